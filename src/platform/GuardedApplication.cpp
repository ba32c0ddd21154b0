/*
 * Wraps Qt's event delivery so an escaping exception is reported and the event counts as not
 * handled.
 */
#include "platform/GuardedApplication.h"
#include "platform/Errors.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* e)
{
    try {
        return QApplication::notify(receiver, e);
    } catch (...) {
        errors::reportCurrentException();
    }
    return false;
}
