#pragma once
// Message boxes as a person sees them, for tests and scenes of the box itself: scripted
// services whose message boxes are the real ones (the texts are recorded too), and a
// look at the box that the next message shows, taken while it stands, which then
// answers it.
#include "QtMessages.h"
#include "platform/QtServices.h"
#include "platform/ScriptedServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class ScriptedServicesWithRealMessages : public ScriptedServices {
public:
    void messageBox(const QString& text) override
    {
        ScriptedServices::messageBox(text);
        real_.messageBox(text);
    }

private:
    QtServices real_;
};

// Calls `look` with the message box that shows next, then presses its OK button. Lives
// as long as the test waits for that box.
class NextMessageBox {
public:
    explicit NextMessageBox(std::function<void(QMessageBox&)> look)
    {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, look = std::move(look)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                timer_.start(); // the box is not up yet
                return;
            }
            ++seen;
            const QPointer<QMessageBox> stillShown(box);
            look(*box);
            if (stillShown)
                box->button(QMessageBox::Ok)->click();
        });
        timer_.start();
    }
    int seen = 0;

private:
    QTimer timer_;
};

// Runs `act`, which shows message boxes, letting pass the one warning that the offscreen
// screen gives for each (it cannot fix a window's size); any other fails the test.
inline void showingMessageBoxes(const std::function<void()>& act)
{
    std::vector<QString> said;
    {
        const QtMessageCapture capture;
        act();
        said = capture.messages;
    }
    for (const QString& m : said)
        EXPECT_EQ(m, QLatin1String("This plugin does not support propagateSizeHints()"));
}
