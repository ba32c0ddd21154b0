// The scenes run on a real screen, one after the other, each saving its pictures.
#include "Screenshots.h"

#include "platform/GuardedApplication.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QString folder = screenshotFolder();
    // An unset variable or a folder that cannot be made ends the run with exit code 2 before any
    // application object exists.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "Set TVX_SCREENSHOT_DIR to the folder for the pictures "
                             "(scripts/screenshots.sh does this and starts a screen).\n");
        return 2;
    }
    QTemporaryDir runtimeDir;
    // Set before the application object is built, and only when absent; the temporary folder lasts
    // until main returns.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    GuardedApplication app(argc, argv);
    // This check comes after the application is built, since only then is the platform name known.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fprintf(stderr, "The scenes need a real screen: run them under an X server.\n");
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest takes its own flags out of argv before the scenes run.
    return RUN_ALL_TESTS();
}
