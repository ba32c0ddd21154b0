#pragma once
#include <QApplication>

// The QApplication of the program and of the tests: an exception that escapes an event
// handler or filter is reported through the application object instead of crossing
// Qt's event loop, and the program goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;
};
