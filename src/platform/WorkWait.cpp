#include "platform/WorkWait.h"

#include "platform/InputHold.h"
#include "platform/Services.h"

#include <QEventLoop>
#include <QFutureWatcher>

void waitForWork(QFuture<void> work)
{
    if (work.isFinished())
        return;
    const InputHold hold(services().mouseButtonDown());
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(work);
    // The work may have ended before the watcher watched it.
    if (!work.isFinished())
        loop.exec();
    work.waitForFinished();
}
