#include "platform/WorkWait.h"

#include "platform/Application.h"
#include "platform/InputHold.h"
#include "platform/Services.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

BusyCursor::BusyCursor() : app_(Application::current())
{
    if (app_)
        app_->showWatch(true);
}

BusyCursor::~BusyCursor()
{
    if (app_)
        app_->showWatch(false);
}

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

void waitForLongTask(const std::function<void()>& work)
{
    // The cursor first: the paint and the wait show it.
    const BusyCursor busy;
    services().paintBeforeLongTask();
    waitForWork(QtConcurrent::run(work));
}
