#pragma once
#include "pixels/Picture.h"

#include <QString>

class MenuBar;
class StudioWindow;

// The stage's backdrop as the Backdrop menu shows it: the worklight, the backdrop kind
// (1 white to 6 the custom picture) and whether a custom picture is held.
struct StageBackdropState {
    bool worklight = false;
    int dropNum = 0;
    bool anyDropCustom = false;
};

// What a studio window needs of the program around it. The application implements it
// and hands it to every studio window that it or the stage makes; a studio reaches the
// stage and the other windows only through it.
class StudioHost {
public:
    // The one menu bar that every window shows.
    virtual MenuBar& menuBar() = 0;

    // Window numbers: 1, 2, 3 ... in the order of the calls, never given twice.
    virtual int getNextWindowNumber() = 0;
    // The studio's Windows-menu entry: added when the studio is set up, captioned with
    // its title whenever the title changes.
    virtual void lightingWindowAdd(StudioWindow& w) = 0;
    virtual void lightingWindowTitle(StudioWindow& w) = 0;

    // Model > Add: the picture of item i, opened afresh (null, after telling the user
    // where that helps, when there is none); the item's text; the item of a name.
    virtual PicturePtr getMenuModel(int i) = 0;
    virtual QString modelItemText(int i) const = 0;
    virtual int getModelIndexFromName(const QString& name) const = 0;

    // The stage's lit backdrop: the same picture for the whole run. The stage is made
    // when it does not exist yet.
    virtual PicturePtr stageDropImage() = 0;
    // What the studio's Backdrop menu marks.
    virtual StageBackdropState stageBackdropState() = 0;
    // Shows the stage window in front.
    virtual void showStage() = 0;
    // A studio's freshly lit model picture, for the stage.
    virtual void studioLightingChanged(const PicturePtr& pic, int winNum) = 0;
    // A studio installed a model.
    virtual void modelChanged(StudioWindow& w) = 0;
    // The Quick Colors changed: every window redraws its list.
    virtual void specialColorChanged() = 0;

    // The hidden studio that lights the built-in face for every face view; null while
    // there is none.
    virtual StudioWindow* getFaceServer() = 0;

    // A quit is about to be asked for: from now on no studio refuses to close.
    virtual void beginQuit() = 0;
    virtual bool quitting() const = 0;
    // The program cannot go on: quits at once.
    virtual void quitNow() = 0;

protected:
    ~StudioHost() = default;
};
