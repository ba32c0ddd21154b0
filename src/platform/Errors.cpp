/*
 * Sorts the exception being handled by type, turns it into a RuntimeException and passes it to the
 * application's hook, or to the log when there is no application.
 */
#include "platform/Errors.h"
#include "platform/Application.h"

#include <QtGlobal>

namespace {
void report(const RuntimeException& error)
{
    Application* app = Application::current();
    if (!app) {
        qWarning("Unhandled exception %d %s", error.errorNumber, qPrintable(error.message));
        return;
    }
    try {
        app->UnhandledException(error);
    } catch (...) {
        // The report itself failed; there is nobody left to tell but the log.
        qWarning("Unhandled exception while reporting an unhandled exception");
    }
}
}

void errors::reportCurrentException()
{
    try {
        // Rethrows the current exception so the catch clauses below can sort it; called outside a
        // catch block, a bare throw ends the program with std::terminate.
        throw;
    } catch (const RuntimeException& e) {
        report(e);
    } catch (const std::exception& e) {
        report(RuntimeException(0, QString::fromLocal8Bit(e.what())));
    } catch (...) {
        report(RuntimeException(0, QString()));
    }
}
