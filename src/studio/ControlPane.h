#pragma once
#include "studio/CommandLine.h"
#include "studio/ControlPaneLayout.h"
#include "studio/GelPalettes.h"
#include "studio/LevelControls.h"

#include <QString>

class ControlPaneHost;

// The control pane as one window works it: the gel palettes, the level controls and
// the typed command line, all acting on the window's selection through its host
// interface. The window hands typed keys to handleKey.
class ControlPane {
public:
    ControlPane(const ControlPaneControls& controls, ControlPaneHost& host, CommandLine::Keys keys);
    ControlPane(const ControlPane&) = delete;
    ControlPane& operator=(const ControlPane&) = delete;

    const ControlPaneControls& controls() const { return controls_; }
    GelPalettes& palettes() { return palettes_; }
    const CommandLine& commandLine() const { return commandLine_; }

    // One typed key (its first character counts): the command line's command goes to
    // the selection, the main palette scrolls to the entry and the echo line follows.
    void handleKey(const QString& key);

private:
    void perform(const CommandLine::Command& c);

    ControlPaneControls controls_;
    ControlPaneHost& host_;
    GelPalettes palettes_;
    LevelControls levels_;
    CommandLine commandLine_;
};
