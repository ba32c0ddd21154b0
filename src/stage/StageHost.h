#pragma once
#include "pixels/Picture.h"

#include <QString>
#include <memory>

class MenuBar;
class StudioHost;
class Window;
class StudioWindow;
class LightingSnapshot;

// What the stage needs of the program around it. The application implements it and
// hands it to the stage when it makes it; the stage reaches the studio windows it does
// not hold and the application's state only through it.
class StageHost {
public:
    // The one menu bar that every window shows.
    virtual MenuBar& menuBar() = 0;
    // What the stage hands to the studio windows it makes.
    virtual StudioHost& studioHost() = 0;

    // The lit backdrop changed: every studio window, shown or hidden, takes it.
    virtual void stageDropChanged(const PicturePtr& pic) = 0;
    // The Quick Colors changed: the stage and every studio window show them anew.
    virtual void specialColorChanged() = 0;
    // The studio window numbered n, shown or hidden; null when there is none.
    virtual StudioWindow* getStudioWindowByNumber(int n) const = 0;
    // Takes a studio window's entry out of the Windows menu.
    virtual void lightingWindowDelete(StudioWindow& w) = 0;

    // The lighting clipboard holds a studio's lighting.
    virtual bool hasLightingClip() const = 0;
    // The lighting clipboard itself (null when empty); models copy what they take.
    virtual std::shared_ptr<LightingSnapshot> lightingClip() const = 0;
    virtual void setLightingClip(std::shared_ptr<LightingSnapshot> s) = 0;
    // The name of the next picture file of a show being saved.
    virtual QString newPictureFileName() = 0;
    // A show folder is set, so File > Save can write to it.
    virtual bool canEnableFileSave() const = 0;
    // Model > Add: the message that stands in for a missing Models folder is never chosen.
    virtual void enableModelAdd() = 0;

    // Turns the application's Backdrop commands off for this menu update.
    virtual void disableAppBackdropCommands() = 0;

    // Asks a yes-or-no question in a sheet on `on`; true for OK.
    virtual bool confirm(const QString& question, Window& on) = 0;
    // Asks a yes-or-no question in front of every window, standing over `over`; true
    // for OK.
    virtual bool confirmModal(const QString& question, Window& over) = 0;
    // The fade time, in seconds, that a newly recorded scene takes.
    virtual QString sceneFadeTime() const = 0;

    // Quitting: a quit is announced before the windows are asked, and the user's Cancel
    // of one of the stage's questions cancels it.
    virtual void beginQuit() = 0;
    virtual void cancelQuit() = 0;
    // The stage closed: the program quits, unless a quit is under way already.
    virtual void stageClosed() = 0;
    // The stage agreed to close: the help window, if shown, is hidden.
    virtual void hideHelpWindow() = 0;

protected:
    ~StageHost() = default;
};
