#pragma once
#include <QFuture>

#include <functional>

class Application;

// The application's busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    Application* app_;
};

// Waits on the main thread for work running on another thread, without freezing the
// windows: the event loop runs, so they paint and their timers fire, while the user's
// input is held back (InputHold), until the work is done.
void waitForWork(QFuture<void> work);

// Runs `work` on another thread as a task the user waits for: the busy cursor comes on
// at once, every window paints what a dialog just closed covered (paintBeforeLongTask),
// and the main thread waits for the work as waitForWork does; the cursor goes when the
// work is done.
void waitForLongTask(const std::function<void()>& work);
