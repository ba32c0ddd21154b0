/*
 * Makes the process's one Qt application on first call, offscreen unless QT_QPA_PLATFORM is
 * already set; later calls return at once.
 */
#include "BenchApplication.h"

#include "platform/GuardedApplication.h"

void ensureBenchApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because Qt's application keeps referring to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "tarvex_bench";
    static char* argv[] = {name, nullptr};
    static GuardedApplication app(argc, argv);
}
