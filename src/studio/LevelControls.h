#pragma once
#include "studio/ControlPaneLayout.h"

class ControlPaneHost;
class Graphics;

// A window's level controls: the strip that sets the selection's level with a click
// and moves it with a drag, and the five level buttons. The strip is read in twelve
// bands, FULL at the top and 0 at the bottom; a drag moves the levels one percent a
// pixel.
class LevelControls {
public:
    // Binds the strip and the buttons, laid out already, to the window that carries them.
    LevelControls(Canvas& strip, const std::array<PushButton*, levelButtonCount>& buttons, ControlPaneHost& host);
    LevelControls(const LevelControls&) = delete;
    LevelControls& operator=(const LevelControls&) = delete;

private:
    bool canvLevel_MouseDown(int y);
    void canvLevel_MouseDrag(int y);
    void canvLevel_MouseUp(int y);
    static void canvLevel_Paint(Graphics& g);
    void pbLevel_Action(int index);

    Canvas& strip_;
    ControlPaneHost& host_;
    // The y of the last movement the strip counted, and whether the press has dragged.
    int lastLevelY_ = 0;
    bool levelDrag_ = false;
};
