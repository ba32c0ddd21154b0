#pragma once
// Scenes of the program on a real screen, saved as pictures for people to look at. They
// check nothing and are not tests: the program tarvex_screenshots runs them under an X
// server (scripts/screenshots.sh starts one with a window manager) and saves what they
// show into the folder that TVX_SCREENSHOT_DIR names.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

// The folder the pictures go to; main() has made it before any scene runs.
inline QString screenshotFolder()
{
    return qEnvironmentVariable("TVX_SCREENSHOT_DIR");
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
