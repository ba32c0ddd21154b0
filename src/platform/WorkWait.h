#pragma once
#include <QFuture>

// Waits on the main thread for work running on another thread, without freezing the
// windows: the event loop runs, so they paint and their timers fire, while the user's
// input is held back (InputHold), until the work is done.
void waitForWork(QFuture<void> work);
