#pragma once
// Screenshots for people to look at: taken only when TVX_SCREENSHOT_DIR names a folder
// and the tests run on a real screen (an X server, e.g. xvfb-run), never offscreen.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

// The folder to save screenshots in, made when missing; empty when this run takes none.
inline QString screenshotFolder()
{
    const QString folder = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen")
        || !QDir().mkpath(folder))
        return QString();
    return folder;
}

// Lets the window system draw what was shown for a while.
inline void letTheScreenSettle(int milliseconds = 1500)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The whole screen as it stands.
inline QPixmap grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0);
}
