/*
 * Checks how mouse gestures are routed between canvases and their window. A press goes to the
 * enabled canvas under the pointer, and its MouseDown answer decides whether that canvas keeps the
 * drags and the release that follow. A refused press passes to the enclosing canvas and then to
 * the window's down handler. Points are given in window coordinates, and each receiver gets them
 * relative to its own top-left corner. RecordingCanvas logs every call as text, and before each
 * test the fixture builds one window holding a canvas that takes presses and one that refuses
 * them.
 */
#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

namespace {

// A canvas that records its events and answers presses as told.
class RecordingCanvas : public Canvas {
public:
    // takes is the answer MouseDown gives, so this one class serves as both a taking control and a
    // refusing control.
    RecordingCanvas(QWidget* parent, int l, int t, int w, int h, bool takes) : Canvas(parent, l, t, w, h), takes_(takes) {}
    bool MouseDown(int x, int y) override
    {
        log.push_back(QStringLiteral("down %1,%2").arg(x).arg(y));
        return takes_;
    }
    void MouseDrag(int x, int y) override { log.push_back(QStringLiteral("drag %1,%2").arg(x).arg(y)); }
    void MouseUp(int x, int y) override { log.push_back(QStringLiteral("up %1,%2").arg(x).arg(y)); }
    std::vector<QString> log;

private:
    bool takes_;
};

class MouseTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        w = new TestWindow(QStringLiteral("w"), 400, 300);
        taker = new RecordingCanvas(w, 10, 10, 50, 50, true);
        refuser = new RecordingCanvas(w, 100, 10, 50, 50, false);
        // Emptied after the canvases are built, so each test's window log holds only what the test
        // itself caused.
        w->log.clear();
    }
    TestWindow* w = nullptr;
    RecordingCanvas* taker = nullptr;
    RecordingCanvas* refuser = nullptr;
};

TEST_F(MouseTest, APressTakenByAControlBringsItTheDragsAndTheReleaseEvenOutsideIt)
{
    testinput::press(*w, {20, 25});
    testinput::move(*w, {30, 30});
    testinput::move(*w, {250, 200}); // far outside the canvas
    testinput::release(*w, {260, 210});
    // taker sits at 10,10, so window point 20,25 arrives as 10,15 and 260,210 arrives as 250,200.
    // The drags and the release keep coming even past the canvas's 50 by 50 bounds.
    EXPECT_EQ(taker->log, (std::vector<QString>{"down 10,15", "drag 20,20", "drag 240,190", "up 250,200"}));
    EXPECT_TRUE(w->log.empty());
    EXPECT_FALSE(mouse::gestureOpen());
}

TEST_F(MouseTest, APressNotTakenGoesToTheWindowAndTheControlGetsNoDragOrRelease)
{
    w->down = [](int, int) { return true; };
    testinput::press(*w, {110, 20});
    testinput::move(*w, {120, 40});
    testinput::release(*w, {130, 50});
    // refuser sits at 100,10, so the press at 110,20 reaches it as 10,10. After its refusal, the
    // window's handler gets every event in window coordinates.
    EXPECT_EQ(refuser->log, (std::vector<QString>{"down 10,10"}));
    EXPECT_EQ(w->log, (std::vector<QString>{"MouseDown 110,20", "MouseDrag 120,40", "MouseUp 130,50"}));
}

TEST_F(MouseTest, APressNobodyTakesBringsNoDragOrReleaseAtAll)
{
    w->down = [](int, int) { return false; };
    testinput::press(*w, {110, 20});
    testinput::move(*w, {120, 40});
    testinput::release(*w, {120, 40});
    EXPECT_EQ(refuser->log, (std::vector<QString>{"down 10,10"}));
    // Once the window also refuses, the gesture has no owner, so the move and the release are
    // dropped.
    EXPECT_EQ(w->log, (std::vector<QString>{"MouseDown 110,20"}));
}

TEST_F(MouseTest, NestedControlsArePlacedInWindowCoordinatesAndPassPressesUp)
{
    auto* pane = new RecordingCanvas(w, 200, 100, 150, 150, true);
    auto* inner = new RecordingCanvas(pane, 220, 130, 20, 20, false);
    EXPECT_EQ(inner->left(), 220);
    EXPECT_EQ(inner->top(), 130);
    EXPECT_EQ(inner->x(), 20); // relative to the pane
    inner->moveTo(230, 140);
    // moveTo also takes window coordinates: 230,140 minus the pane's 200,100 gives 30,40 inside
    // the pane.
    EXPECT_EQ(inner->geometry(), QRect(30, 40, 20, 20));
    testinput::press(*w, {235, 145});
    testinput::release(*w, {236, 146});
    EXPECT_EQ(inner->log, (std::vector<QString>{"down 5,5"}));
    // inner refuses the press at 235,145 (local 5,5), so the press passes up to pane, which gets
    // it as 35,45 and then keeps the release at 36,46.
    EXPECT_EQ(pane->log, (std::vector<QString>{"down 35,45", "up 36,46"}));
}

TEST_F(MouseTest, TheSecondPressOfAQuickPairIsAPressTooAndTheProgramTimesIt)
{
    // The program's own double-click test: ticks since the last press.
    int64_t clickTick = 0;
    int doubles = 0;
    taker->onMouseDown = nullptr;
    auto* box = new Canvas(w, 300, 10, 40, 30);
    box->onMouseDown = [&](int, int) {
        // Traced: at tick 100 the test 100 < 0 + 30 is false; at 110 the second press sees 110 <
        // 130 and counts; at 200 it sees 200 < 140, which is false, so the count stays at 1.
        if (scripted->ticks() < clickTick + 30)
            ++doubles;
        clickTick = scripted->ticks();
        return true;
    };
    scripted->tickCount = 100;
    testinput::click(*w, {310, 20});
    scripted->tickCount = 110;
    testinput::doublePress(*w, {310, 20}); // Qt's double-click event
    testinput::release(*w, {310, 20});
    EXPECT_EQ(doubles, 1);
    scripted->tickCount = 200;
    testinput::click(*w, {310, 20});
    EXPECT_EQ(doubles, 1);
}

TEST_F(MouseTest, AGestureWhoseReleaseWasLostIsClosedWhenTheButtonIsSeenUp)
{
    testinput::press(*w, {20, 20});
    ASSERT_TRUE(mouse::gestureOpen());
    // A modal box took the release; the next move arrives with no button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(w->content()->mapToGlobal(QPoint(15, 15))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->content(), &move);
    // The move with no button held closes the open gesture and delivers a release to the canvas
    // that took the press.
    EXPECT_FALSE(mouse::gestureOpen());
    EXPECT_EQ(taker->log, (std::vector<QString>{"down 10,10", "up 5,5"}));
}

TEST_F(MouseTest, AControlMadeWhileItsWindowIsShownAppearsAndTakesPresses)
{
    showAndActivate(w);
    auto* late = new RecordingCanvas(w, 300, 200, 20, 20, true);
    EXPECT_TRUE(late->isVisible());
    testinput::click(*w, {305, 205});
    EXPECT_EQ(late->log, (std::vector<QString>{"down 5,5", "up 5,5"}));
}

TEST_F(MouseTest, ADisabledControlGetsNoMouseEvents)
{
    w->down = [](int, int) { return true; };
    taker->setEnabled(false);
    testinput::click(*w, {20, 20});
    EXPECT_TRUE(taker->log.empty());
    EXPECT_EQ(w->log.front(), "MouseDown 20,20");
}

TEST_F(MouseTest, AHeldPressRepeatsItsDragWhileThePointerStandsStill)
{
    // An interval of 1 makes repeats arrive quickly. It is set back to 0 before the asserts, so a
    // failing assert cannot leave it in force for later tests.
    input::setDragRepeatInterval(1);
    scripted->buttonDown = true;
    testinput::press(*w, {20, 20});
    testinput::move(*w, {25, 30});
    QElapsedTimer t;
    t.start();
    while (taker->log.size() < 4 && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    testinput::release(*w, {25, 30});
    input::setDragRepeatInterval(0);
    ASSERT_GE(taker->log.size(), 4u);
    // log[0] is the press and log[1] is the move to 25,30, so log[2] is the first repeat, at the
    // same local point 15,20.
    EXPECT_EQ(taker->log[2], "drag 15,20"); // the repeat reports the pointer where it stands
}

} // namespace
