#pragma once
#include "platform/Controls.h"
#include "platform/Window.h"

#include <QPointer>
#include <array>
#include <utility>

class App;
class MenuBar;

// The preferences window: which makers' gel families the palettes show. One shared
// window, made at the first Preferences command with its boxes set from the
// application's flags. OK and Cancel only hide it, so it shows the boxes as they were
// last left, also after Cancel; closing it any other way ends it, and the next get()
// makes it afresh from the flags.
class PreferencesWindow : public Window {
public:
    // The window, made when there is none. A new window works on `app`'s flags and shows
    // `bar`, the shared menu bar, when one is given.
    static PreferencesWindow* get(App& app, MenuBar* bar = nullptr);

    PreferencesWindow(App& app, MenuBar* bar);

    // Sets every box from its flag and places the window on the main screen.
    void Open() override;
    // Every box that differs from its flag sets the flag; when any flag changed, the gel
    // library is loaded again once and every palette rebuilt. Then the window hides.
    void pbOK_Action();
    // Hides the window; the flags stay as they are.
    void pbCancel_Action();

    TabPanel* const TabPanel1;
    CheckBox* const cbApollo;
    CheckBox* const cbGAM;
    CheckBox* const cbLEE;
    CheckBox* const cbLux;
    CheckBox* const cbPermacolor;
    CheckBox* const cbCXI;
    PushButton* const pbCancel; // the cancel button: Escape
    PushButton* const pbOK;     // the default button: Return and Enter

private:
    // Each box with the flag it edits.
    std::array<std::pair<CheckBox*, bool App::*>, 6> boxes() const;

    static inline QPointer<PreferencesWindow> instance_;
    App& app_;
};
