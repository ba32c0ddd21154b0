#include "platform/Application.h"
#include "platform/Window.h"

#include <QApplication>
#include <QGuiApplication>

namespace {
Application* currentApp = nullptr;
}

Application::Application() : previous_(currentApp)
{
    currentApp = this;
}

Application::~Application()
{
    if (currentApp == this)
        currentApp = previous_;
    if (watchDepth_ > 0)
        QGuiApplication::restoreOverrideCursor();
}

Application* Application::current()
{
    return currentApp;
}

void Application::UnhandledException(const RuntimeException& error)
{
    qWarning("Unhandled exception %d %s", error.errorNumber, qPrintable(error.message));
}

void Application::quit()
{
    if (quitting_)
        return;
    quitting_ = true;
    // Every window is asked before any closes, so a refusal leaves them all open.
    const auto all = windows::list();
    for (const QPointer<Window>& w : all) {
        if (!w || w->isClosing())
            continue;
        if (guarded([&] { return w->CancelClose(); }, true)) {
            quitting_ = false;
            return;
        }
    }
    // Read again: a window made while they were asked (the question itself) closes too.
    for (const QPointer<Window>& w : windows::list())
        if (w && !w->isClosing())
            w->closeWithoutAsking();
    guarded([&] { Close(); });
    exitEventLoop();
}

void Application::exitEventLoop()
{
    QCoreApplication::quit();
}

void Application::showWatch(bool on)
{
    const int before = watchDepth_;
    watchDepth_ = on ? watchDepth_ + 1 : std::max(0, watchDepth_ - 1);
    // Qt's override cursor is a stack: push once on the way up, pop once on the way down.
    if (before == 0 && watchDepth_ > 0)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else if (before > 0 && watchDepth_ == 0)
        QGuiApplication::restoreOverrideCursor();
}
