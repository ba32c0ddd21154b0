#pragma once
#include "platform/Controls.h"
#include "platform/Window.h"

#include <QPointer>

// Shown at start-up when the cross-fade effect is missing: explains that the program
// cannot run, offers the download page and lets the user quit. The only address it
// opens is the download page fixed by the build, and only through the services.
class MissingFadeWindow : public Window {
public:
    // The window, made when there is none.
    static MissingFadeWindow* get();
    // Shows the window application-modal and returns once the user has dismissed it
    // (its Quit button or its close box); the caller then quits the application.
    static void showModally();

    MissingFadeWindow();

    // The download page: the one address the window shows and opens.
    static QString downloadPage();

    // Opens the download page in the user's web browser; the window stays.
    void pbDownload_Action();
    // Dismisses the window, ending its modal showing; the caller quits.
    void pbQuit_Action();

    StaticText* const StaticText1;
    StaticText* const StaticText2;
    StaticText* const StaticText3;
    PushButton* const pbDownload;
    PushButton* const pbQuit;

private:
    static inline QPointer<MissingFadeWindow> instance_;
};
