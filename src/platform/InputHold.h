#pragma once
#include <QObject>

// Keeps the user's input from every window while it lives, for a loop that runs on
// the main thread and processes events between its steps (the slide show's fade): mouse
// presses, releases and moves, the wheel, keys, shortcuts, context menus, drops and
// close requests are swallowed, while paints and timers go on. Only the mouse button
// is watched: a press that comes after the button was seen up is a new press, which
// ends the loop; the press held when the loop began is not.
class InputHold : public QObject {
public:
    // buttonHeld: whether the mouse button is down as the loop begins.
    explicit InputHold(bool buttonHeld);
    ~InputHold() override;

    // The button's state as the loop polls it (the services' mouse state): a loop
    // reports it at each step, so a press and release that no event carried still count.
    void buttonPolled(bool down);
    // A new press came since the hold began.
    bool newPress() const { return newPress_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool released_;
    bool newPress_ = false;
};
