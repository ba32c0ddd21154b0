#pragma once
#include "pixels/Color.h"

#include <QString>

// What the control pane's palettes, level controls and typed command line ask of the
// window that carries them: operations on the window's selection of lights, and the
// little the pane must know of the window. A studio acts on its rig's lights, the
// stage on its drop lights.
class ControlPaneHost {
public:
    virtual ~ControlPaneHost() = default;

    // The number a light dragged from this window carries in its drag record.
    virtual int winNum() const = 0;

    // Every selected light takes the gel.
    virtual void colorizeSelection(Color c, const QString& name) = 0;
    // Every selected light takes the level (limited to 0 to 100); changingLevelsDone
    // always follows.
    virtual void setLevel(int level) = 0;
    // One counted step of a drag on the level strip: d percent up or down.
    virtual void changingLevelDelta(int d) = 0;
    // Ends a level change made by setLevel or by a drag.
    virtual void changingLevelsDone() = 0;

    // The shared Quick Colors changed: every window's list shows them anew.
    virtual void quickColorsChanged() = 0;

    // Typed commands of some windows only (see CommandLine::Keys): the others never
    // receive them.
    virtual void goboizeSelection(int gobo) {}
    virtual void deleteSelection() {}
};
