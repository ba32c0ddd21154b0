/*
 * Checks that exceptions thrown from menu handlers, control events, timer actions, paint callbacks
 * and any event sent through the application are caught and recorded in app.errors with a number
 * and a message, after which the program keeps answering. It also checks a Timer's single and
 * multiple modes.
 */
#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "platform/MenuBar.h"
#include "platform/TestInput.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>

namespace {

using ErrorsTest = LayerTest;

TEST_F(ErrorsTest, ExceptionsAreReportedThroughTheApplicationAndTheProgramGoesOn)
{
    MenuBar bar;
    bar.addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"))->append(QStringLiteral("FileSave"), QStringLiteral("&Save"));
    auto* w = new TestWindow(QStringLiteral("w"));
    w->bringToFront();
    w->bindMenuHandler(QStringLiteral("FileSave"), []() -> bool { throw RuntimeException(7, QStringLiteral("disk full")); });
    // The application's handler for the same command would succeed, so a false result shows the
    // command did not fall through to it.
    app.bindMenuHandler(QStringLiteral("FileSave"), [] { return true; });
    // The window's handler failed: the command stops there and reports.
    EXPECT_FALSE(bar.choose(QStringLiteral("FileSave")));
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].errorNumber, 7);
    EXPECT_EQ(app.errors[0].message, "disk full");

    // A control's event.
    auto* canvas = new Canvas(w, 0, 0, 50, 50);
    canvas->onMouseDown = [](int, int) -> bool { throw std::runtime_error("bad press"); };
    w->down = [](int, int) { return true; };
    testinput::click(*w, {10, 10});
    ASSERT_EQ(app.errors.size(), 2u);
    // A standard exception carries no error number, so 0 is recorded along with its text.
    EXPECT_EQ(app.errors[1].errorNumber, 0);
    EXPECT_EQ(app.errors[1].message, "bad press");
    EXPECT_TRUE(std::none_of(w->log.begin(), w->log.end(), [](const QString& s) { return s.startsWith("Mouse"); }))
        << "an abandoned press goes on to nobody";
    EXPECT_FALSE(mouse::gestureOpen());

    // A timer, and something that is no exception class at all.
    Timer timer(w, 100, Timer::Mode::single);
    timer.onAction = [] { throw 42; };
    timer.fire();
    ASSERT_EQ(app.errors.size(), 3u);
    // A thrown value that is not an exception class is still reported, with an empty message.
    EXPECT_EQ(app.errors[2].message, "");

    // A window's paint.
    canvas->onPaint = [](Graphics&) { throw RuntimeException(3, QStringLiteral("paint")); };
    auto pic = Picture::create(60, 60, colors::black);
    // Drawing the window into a picture runs the canvas's paint, which throws.
    w->drawInto(*pic, 0, 0);
    ASSERT_EQ(app.errors.size(), 4u);
    EXPECT_EQ(app.errors[3].errorNumber, 3);

    // Still alive and answering.
    w->menuHandlers().unbind(QStringLiteral("FileSave"));
    EXPECT_TRUE(bar.choose(QStringLiteral("FileSave")));
}

TEST_F(ErrorsTest, AnExceptionFromAnyEventHandlerStopsAtTheEventLoop)
{
    struct Throwing : QObject {
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::User)
                throw RuntimeException(11, QStringLiteral("from an event"));
            return QObject::event(e);
        }
    } object;
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&object, &e); // through the application's notify
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0].errorNumber, 11);
}

TEST_F(ErrorsTest, ATimerFiresOnceInSingleModeAndKeepsFiringInMultipleMode)
{
    int fired = 0;
    Timer timer(nullptr, 100);
    timer.onAction = [&] { ++fired; };
    EXPECT_EQ(timer.mode(), Timer::Mode::off);
    timer.setMode(Timer::Mode::single);
    timer.fire();
    EXPECT_EQ(fired, 1);
    // A single-mode timer turns itself off once it has fired.
    EXPECT_EQ(timer.mode(), Timer::Mode::off);
    // A period of 1 lets the repeating timer fire several times during the wait below.
    timer.setPeriod(1);
    timer.setMode(Timer::Mode::multiple);
    timer.fire();
    EXPECT_EQ(timer.mode(), Timer::Mode::multiple);
    QElapsedTimer t;
    t.start();
    // fired is already 2 here, so two timed firings are needed; the two-second limit makes a
    // stalled timer fail instead of hanging the test.
    while (fired < 4 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(fired, 4);
    timer.setMode(Timer::Mode::off);
}

} // namespace
