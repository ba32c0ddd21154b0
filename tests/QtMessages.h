#pragma once
#include <QString>
#include <QtGlobal>
#include <vector>

// Qt's warnings fail the test that causes them (see main.cpp), unless the test expects
// them: while a QtMessageCapture lives, Qt's messages are recorded here instead.
class QtMessageCapture {
public:
    QtMessageCapture() : previous_(qInstallMessageHandler(&record)) { current() = this; }
    ~QtMessageCapture()
    {
        current() = nullptr;
        qInstallMessageHandler(previous_);
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    std::vector<QString> messages;

private:
    static QtMessageCapture*& current()
    {
        static QtMessageCapture* capture = nullptr;
        return capture;
    }
    static void record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (current())
            current()->messages.push_back(text);
    }

    QtMessageHandler previous_;
};
