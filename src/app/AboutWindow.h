#pragma once
#include "platform/Controls.h"
#include "platform/Window.h"

#include <QPoint>
#include <QPointer>
#include <QSize>

// The about window: the product's name and version, framed as a dialog without a menu
// bar. During start-up it is the splash screen, with the line "Starting up..." shown
// instead of its Close button. Closing it (Windows > Close, Escape, the Close button
// or its close box) destroys it; the next get() makes a new one, placed and filled
// afresh, with that line hidden.
class AboutWindow : public Window {
public:
    // The about window, made when there is none.
    static AboutWindow* get();

    AboutWindow();

    // The version line: "v", the version text and, in a development, alpha or beta
    // build, the stage word framed by blanks and the non-release number; an unknown
    // stage leaves "v" alone.
    static QString versionLine(const QString& versionText, int releaseStage, int nonReleaseVersion);
    // Where a window of `window` size stands on a main screen of `screen` size: centred
    // across and a third of the free height down, each truncated toward zero.
    static QPoint placement(QSize screen, QSize window);

    // Shows or hides the line "Starting up..."; the Close button shows when it does not.
    void startingUp(bool on);
    bool isStartingUp() const { return !stStartingup->isHidden(); }

    // Fills the version line from the build and places the window on the main screen.
    void Open() override;
    // Windows > Close: closes the window.
    bool WindowsClose_Action();

    StaticText* const StaticText1;
    StaticText* const stVersion;
    StaticText* const stStartingup;
    PushButton* const pbClose; // the cancel button: Escape

private:
    static inline QPointer<AboutWindow> instance_;
};
