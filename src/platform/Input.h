#pragma once
#include <QPoint>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QWidget;
class DragItem;

// The layer's input state and its application-wide handling of input: every input
// event updates the pointer position; keys typed without Command, Control or Option go
// to the window's KeyDown before any child sees them; a drag registered by a press
// starts once the pointer has moved past the drag distance.
namespace input {
// Installs the layer's application-wide event handling; windows do it when made.
void install();

// The pointer's last position on the screen, from the latest input event. Tests and
// the in-process drag runner set it.
QPoint globalPosition();
void setGlobalPosition(QPoint p);

// The program's character code of a typed key: Return 13, Enter 3, Backspace 8,
// Tab (and Shift+Tab) 9, Escape 27, Left 28, Right 29, Up 30, Down 31, Delete 127,
// otherwise the first character of the typed text; empty when the key types nothing.
QString keyCode(int qtKey, const QString& text);
QString keyCode(const QKeyEvent& e);

// The double-click interval for lists, in ticks; the program sets it at start-up.
int doubleClickTicks();
void setDoubleClickTicks(int ticks);

// While a taken press is held, drag events repeat at this interval (ms) even when the
// pointer stands still; 0 turns the repeat off.
void setDragRepeatInterval(int ms);
}

// The press, drag and release protocol of controls and windows.
namespace mouse {
// Something that takes part in the protocol, in its own (local) coordinates.
class Target {
public:
    virtual ~Target() = default;
    // The press: true takes the drag events and the release of this press.
    virtual bool pressAt(QPoint local) = 0;
    virtual void dragAt(QPoint local) = 0;
    virtual void releaseAt(QPoint local) = 0;
    // Asked again after a drag begun by this press has ended, the release having gone
    // to the drag: true delivers the release at the pointer's position.
    virtual bool takesReleaseAfterDrag() { return true; }
};

// Call from the widget's own mouse event handlers. A press that the target does not
// take is ignored, so Qt passes it to the parent; moves and the release go to the
// widget that took the press.
void pressEvent(QWidget* self, Target& target, QMouseEvent* e);
void moveEvent(QWidget* self, Target& target, QMouseEvent* e);
void releaseEvent(QWidget* self, Target& target, QMouseEvent* e);

// True while a press handler runs: a drag begun then waits for the pointer to move.
bool inPress();
// Registers a drag begun inside a press handler.
void setPendingDrag(const DragItem& item);
// Runs a drag now and ends the press gesture it came from, if any: the drag took the
// release (see Target::takesReleaseAfterDrag).
void runDrag(DragItem& item);
// Whether a press gesture is open (for tests).
bool gestureOpen();
}
