/*
 * Binds one window's pane controls to its host. The constructor hands the palettes and level
 * controls their lists, strip, buttons and host, and gives the command line the window's key set.
 * handleKey turns the first character of each key into one command, scrolls the main palette,
 * performs the command on the host and then updates the echo line.
 */
#include "studio/ControlPane.h"

#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "studio/ControlPaneHost.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

ControlPane::ControlPane(const ControlPaneControls& controls, ControlPaneHost& host, CommandLine::Keys keys)
    : controls_(controls),
      host_(host),
      palettes_(*controls.mainPalette, *controls.quickColors, host),
      levels_(*controls.levelStrip, controls.levelButtons, host),
      commandLine_(keys)
{
}

void ControlPane::handleKey(const QString& key)
{
    if (key.isEmpty())
        return;
    // An empty key was already skipped, so front() always has a character.
    const CommandLine::Command c = commandLine_.press(key.front());
    if (c.topRow)
        controls_.mainPalette->setScrollPosition(*c.topRow);
    perform(c);
    if (c.echo)
        controls_.commandLine->setText(*c.echo);
}

void ControlPane::perform(const CommandLine::Command& c)
{
    switch (c.action) {
    case CommandLine::Action::none:
        break;
    case CommandLine::Action::setLevel:
        // A typed level finishes its change at once: changingLevelsDone follows every setLevel, as
        // the host interface requires.
        host_.setLevel(c.level);
        host_.changingLevelsDone();
        break;
    case CommandLine::Action::colorize:
        host_.colorizeSelection(c.color, c.name);
        break;
    case CommandLine::Action::goboize:
        host_.goboizeSelection(c.gobo);
        break;
    case CommandLine::Action::deleteSelection:
        host_.deleteSelection();
        break;
    }
}
