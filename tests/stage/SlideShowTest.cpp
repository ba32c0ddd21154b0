#include "ScriptedQuestions.h"
#include "SlideShowFixture.h"

#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "stage/FadeTime.h"

#include <QLineEdit>
#include <QMouseEvent>

namespace {

TEST(SlideShowLayout, TheCanvasKeepsTheStagesProportionCentredInTheWindow)
{
    struct Case {
        int w, h;
        QRect canvas;
    };
    for (const Case& c : {Case{521, 370, QRect(20, 20, 481, 264)}, Case{1000, 370, QRect(245, 20, 509, 280)},
                          Case{521, 600, QRect(20, 20, 481, 264)}, Case{2000, 1200, QRect(20, 20, 1960, 1078)},
                          // No height left: a canvas of one pixel all the same.
                          Case{521, 90, QRect(260, 20, 1, 1)}, Case{64, 64, QRect(20, 20, 24, 13)}})
        EXPECT_EQ(SlideShowWindow::canvasBounds(c.w, c.h), c.canvas) << c.w << " x " << c.h;
}

TEST_F(SlideShowTest, IsMadeHiddenWithTheStageAndResizesWithItsCanvasRule)
{
    EXPECT_FALSE(show->isVisible());
    EXPECT_EQ(show->title(), QStringLiteral("Slideshow"));
    // At its first size the canvas is the stage's, a scene's picture one to one.
    EXPECT_EQ(show->canvas1()->geometry(), QRect(20, 20, 480, 264));
    EXPECT_EQ(show->currentPic()->width(), 480);
    haveRows(2);
    show->bringToFront();
    show->setContentSize(1000, 370);
    EXPECT_EQ(show->canvas1()->geometry(), QRect(245, 20, 509, 280));
    EXPECT_EQ(show->currentPic()->width(), 509);
    EXPECT_EQ(show->currentPic()->height(), 280);
    EXPECT_EQ(shown(), sceneColor(0)); // the scene drawn again at the new size
    // The buttons keep their distance from the right and bottom edges, the caption
    // widens.
    EXPECT_EQ(show->button(SlideShowWindow::first)->geometry().topLeft(), QPoint(243 + 479, 313));
    EXPECT_EQ(show->efCaption()->geometry(), QRect(20, 313, 211 + 479, 40));
    show->setContentSize(521, 90);
    EXPECT_EQ(show->canvas1()->geometry().size(), QSize(1, 1));
    EXPECT_EQ(show->currentPic()->width(), 1);
    EXPECT_EQ(show->button(SlideShowWindow::play)->geometry().topLeft(), QPoint(352, 313 - 280));
}

TEST_F(SlideShowTest, ButtonsAreOnWhereTheyLead)
{
    struct Case {
        int rows, row;
        std::vector<bool> on; // First, Back, Play, Next, Final
    };
    for (const Case& c : {Case{3, 0, {false, false, true, true, true}}, Case{3, 1, {true, true, true, true, true}},
                          Case{3, 2, {true, true, false, false, false}},
                          Case{1, 0, {false, false, false, false, false}}}) {
        scenes.rows.clear();
        haveRows(c.rows);
        show->cutTo(c.row);
        EXPECT_EQ(enables(), c.on) << c.rows << " rows, on row " << c.row;
    }
}

TEST_F(SlideShowTest, ADisabledButtonIsABlackSquareInAWhiteFrame)
{
    haveRows(1);
    Canvas* next = show->button(SlideShowWindow::next);
    const QImage look = next->grab().toImage();
    EXPECT_EQ(look.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(look.pixel(39, 39) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(look.pixel(20, 20) & 0xFFFFFFu, 0u);
    EXPECT_EQ(look.pixel(1, 20) & 0xFFFFFFu, 0u);
}

TEST_F(SlideShowTest, ButtonsCutAndTheCaptionFollowsWithoutWritingBack)
{
    haveRows(4);
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("scene 0"));
    click(SlideShowWindow::next);
    EXPECT_EQ(show->currentRow(), 1);
    click(SlideShowWindow::final_);
    EXPECT_EQ(show->currentRow(), 3);
    EXPECT_EQ(shown(), sceneColor(3));
    click(SlideShowWindow::back);
    EXPECT_EQ(show->currentRow(), 2);
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("scene 2"));
    click(SlideShowWindow::first);
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_EQ(shown(), sceneColor(0));
    EXPECT_EQ(scenes.notesWritten, 0);
    // A cut to a row the list does not have changes nothing.
    show->cutTo(4);
    EXPECT_EQ(show->currentRow(), 0);
}

TEST_F(SlideShowTest, TypingInTheCaptionWritesTheCurrentRowsNote)
{
    haveRows(2);
    show->cutTo(1);
    show->bringToFront();
    show->efCaption()->setFocus();
    QTest::keyClicks(show->efCaption(), QStringLiteral("!"));
    EXPECT_TRUE(scenes.rows[1].note.contains(QLatin1Char('!')));
    EXPECT_EQ(scenes.rows[1].note, show->efCaption()->text());
    EXPECT_EQ(scenes.rows[0].note, QStringLiteral("scene 0"));
    EXPECT_GT(scenes.notesWritten, 0);
}

TEST_F(SlideShowTest, ASceneWithoutAPictureShowsBlack)
{
    haveRows(2);
    scenes.rows[1].picture = nullptr;
    click(SlideShowWindow::next);
    EXPECT_EQ(shown(), colors::black);
}

TEST_F(SlideShowTest, PlayOnTheLastRowOrAnEmptyListSaysLastScene)
{
    show->bringToFront();
    show->playFadeQT();
    haveRows(2);
    show->cutTo(1);
    show->playFadeQT();
    EXPECT_EQ(scripted->messages, (std::vector<QString>{QStringLiteral("Last scene."), QStringLiteral("Last scene.")}));
    EXPECT_EQ(show->currentRow(), 1);
    EXPECT_EQ(shown(), sceneColor(1));
}

TEST_F(SlideShowTest, WindowsSlideshowShowsTheCurrentRowAgainAndClosingHidesIt)
{
    haveRows(3);
    show->cutTo(2);
    scenes.rows[2].note = QStringLiteral("changed meanwhile");
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->currentRow(), 2);
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("changed meanwhile"));
    // In front, the slide show keeps the stage's backdrop and the magnifier off.
    EXPECT_FALSE(enabled(menuitem::BackdropBlack));
    EXPECT_FALSE(enabled(menuitem::WindowsMagnify));
    ASSERT_TRUE(bar().choose(menuitem::WindowsClose));
    EXPECT_FALSE(show->isVisible());
    show->bringToFront();
    show->close();
    EXPECT_FALSE(show->isVisible());
    EXPECT_EQ(SlideShowWindow::existing(), show);
}

// ---- The cross-fade ---------------------------------------------------------------

TEST(FadeTime, EightFramesToTheSecondAndNoFadeForTimesThatAreNotPositive)
{
    struct Case {
        const char* text;
        int64_t frames;
        int64_t duration;
    };
    for (const Case& c : {Case{"5", 40, 5'000'000}, Case{"2.5", 20, 2'500'000}, Case{"0.1", 0, 100'000},
                          Case{"0.125", 1, 125'000}, Case{"0", 0, 0}, Case{"-3", 0, 0}, Case{"abc", 0, 0},
                          Case{"", 0, 0}, Case{"1e999", 0, 0}, Case{"7 secs", 56, 7'000'000},
                          // A day at most.
                          Case{"1e12", 691'200, 86'400'000'000}}) {
        const FadeTime t = FadeTime::ofText(QString::fromLatin1(c.text));
        EXPECT_EQ(t.frames, c.frames) << c.text;
        EXPECT_EQ(t.durationMicroseconds, c.duration) << c.text;
    }
    const FadeTime day = FadeTime::ofSeconds(1e300);
    EXPECT_EQ(day.frameAt(day.durationMicroseconds - 1), day.frames - 1);
    EXPECT_EQ(day.frameAt(day.durationMicroseconds / 2), day.frames / 2);
}

TEST(FadeTime, FramesRunFromTheFirstToTheOneBeforeTheLast)
{
    const FadeTime t = FadeTime::ofSeconds(5);
    EXPECT_EQ(t.frameAt(0), 0);
    EXPECT_EQ(t.frameAt(124'999), 0);
    EXPECT_EQ(t.frameAt(125'000), 1);
    EXPECT_EQ(t.frameAt(4'999'999), 39);
    EXPECT_EQ(t.frameAt(9'000'000), 39);
}

// A clock for the fade: each reading moves time on by the next of a few step lengths,
// as a loaded machine's uneven steps would, and records what the slide show showed.
struct FadeWatch {
    int64_t now = 1'000'000;
    std::vector<int64_t> steps{13'000, 41'000, 2'000, 27'000};
    size_t reads = 0;
    int64_t started = -1;
    int64_t lastRead = 0;
    // Per reading after the first: the time of the reading before and the frame the
    // progress bar then showed.
    std::vector<std::pair<int64_t, int>> frames;
    std::function<void(int64_t elapsed)> atTime;

    int64_t read(SlideShowWindow& show)
    {
        if (started < 0)
            started = now;
        else
            frames.push_back({lastRead - started, show.fadeProgress()->value()});
        lastRead = now;
        if (atTime)
            atTime(now - started);
        now += steps[reads++ % steps.size()];
        return lastRead;
    }
};

class SlideShowFadeTest : public SlideShowTest {
protected:
    void SetUp() override
    {
        SlideShowTest::SetUp();
        scripted->microsecondClock = [this] { return watch.read(*show); };
    }
    // Play, clicked as the user does: the press starts the fade, which runs to its end
    // before the press handler returns.
    void pressPlay()
    {
        scripted->buttonDown = true;
        QTest::mousePress(show->button(SlideShowWindow::play), Qt::LeftButton, {}, QPoint(20, 20));
        scripted->buttonDown = false;
        QTest::mouseRelease(show->button(SlideShowWindow::play), Qt::LeftButton, {}, QPoint(20, 20));
    }
    FadeWatch watch;
};

TEST_F(SlideShowFadeTest, FadesLastTheirTimeAndShowTheFrameOfEachReading)
{
    for (const char* seconds : {"5", "2.5", "0.1"}) {
        scenes.rows.clear();
        haveRows(2);
        scenes.rows[1].seconds = QString::fromLatin1(seconds);
        const FadeTime time = FadeTime::ofText(scenes.rows[1].seconds);
        watch = FadeWatch();
        pressPlay();
        // The fade ends at the first reading past its time, however uneven the steps:
        // a five-second fade within 2 %.
        const int64_t lasted = watch.lastRead - watch.started;
        EXPECT_GE(lasted, time.durationMicroseconds) << seconds;
        EXPECT_LT(lasted, time.durationMicroseconds + 41'000) << seconds;
        if (time.durationMicroseconds == 5'000'000) {
            EXPECT_LE(lasted, 5'100'000);
        }
        // Each step showed the frame of its time, up to the one before the last.
        ASSERT_FALSE(watch.frames.empty()) << seconds;
        for (const auto& [elapsed, frame] : watch.frames)
            ASSERT_EQ(frame, time.frameAt(elapsed)) << seconds << " at " << elapsed;
        EXPECT_EQ(watch.frames.back().second, std::max<int64_t>(time.frames - 1, 0)) << seconds;
        EXPECT_EQ(show->fadeProgress()->maximum(), std::max<int64_t>(time.frames, 1)) << seconds;
        // It ends on the next scene itself, one row on.
        EXPECT_EQ(show->currentRow(), 1);
        EXPECT_EQ(shown(), sceneColor(1));
        EXPECT_FALSE(show->playing());
        EXPECT_FALSE(show->fadeProgress()->isVisibleTo(show));
        EXPECT_EQ(enables(), (std::vector<bool>{true, true, false, false, false}));
    }
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(SlideShowFadeTest, HalfWayThroughTheCanvasShowsHalfOfEach)
{
    haveRows(2);
    Color mid;
    bool playingThen = false;
    QString captionThen;
    watch.steps = {10'000};
    watch.atTime = [&](int64_t elapsed) {
        if (elapsed == 2'510'000) { // frame 20 of 40 shown at the reading before
            mid = shown();
            playingThen = show->playing();
            captionThen = show->efCaption()->text();
        }
    };
    pressPlay();
    const Color a = sceneColor(0), b = sceneColor(1);
    EXPECT_EQ(mid, Color((a.red + b.red + 1) / 2, (a.green + b.green + 1) / 2, (a.blue + b.blue + 1) / 2));
    EXPECT_TRUE(playingThen);
    // The caption is on the next note from the start; the note left is untouched.
    EXPECT_EQ(captionThen, QStringLiteral("scene 1"));
    EXPECT_EQ(scenes.rows[0].note, QStringLiteral("scene 0"));
    EXPECT_EQ(scenes.notesWritten, 0);
}

TEST_F(SlideShowFadeTest, TimesThatAreNotPositiveNumbersEndOnTheNextSceneAtOnce)
{
    for (const char* seconds : {"0", "-3", "abc"}) {
        scenes.rows.clear();
        haveRows(3);
        scenes.rows[1].seconds = QString::fromLatin1(seconds);
        watch = FadeWatch();
        pressPlay();
        EXPECT_EQ(watch.reads, 1u) << seconds; // the start, and no step
        EXPECT_EQ(show->currentRow(), 1) << seconds;
        EXPECT_EQ(shown(), sceneColor(1)) << seconds;
        EXPECT_EQ(show->efCaption()->text(), QStringLiteral("scene 1"));
    }
}

TEST_F(SlideShowFadeTest, ANewPressEndsTheFadeOnTheNextSceneAndReachesNoButton)
{
    haveRows(4);
    int64_t pressedAt = -1;
    watch.atTime = [&](int64_t elapsed) {
        // The held press of Play never ends the fade; a release and a new press, here
        // on Final, do, and Final itself never sees them.
        if (pressedAt < 0 && elapsed >= 2'000'000) {
            pressedAt = elapsed;
            Canvas* finalButton = show->button(SlideShowWindow::final_);
            const QPoint p(20, 20);
            const QPoint g = finalButton->mapToGlobal(p);
            QCoreApplication::postEvent(finalButton, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(finalButton, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(finalButton, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
        }
    };
    pressPlay();
    ASSERT_GE(pressedAt, 0);
    // Stopped at the step that saw the press, long before the five seconds.
    EXPECT_LT(watch.lastRead - watch.started, 2'100'000);
    EXPECT_EQ(show->currentRow(), 1);
    EXPECT_EQ(shown(), sceneColor(1));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("scene 1"));
    EXPECT_FALSE(show->playing());
    EXPECT_TRUE(show->button(SlideShowWindow::play)->isEnabled());
}

TEST_F(SlideShowFadeTest, TheButtonHeldWhenPlayWasPressedDoesNotEndTheFadeButANewOneDoes)
{
    haveRows(2);
    // The button stays down through the first second, comes up, and goes down again
    // at three seconds: no event carries it, only the state read at each step.
    watch.atTime = [&](int64_t elapsed) { scripted->buttonDown = elapsed < 1'000'000 || elapsed >= 3'000'000; };
    scripted->buttonDown = true;
    show->playFadeQT();
    EXPECT_GE(watch.lastRead - watch.started, 3'000'000);
    EXPECT_LT(watch.lastRead - watch.started, 3'100'000);
    EXPECT_EQ(show->currentRow(), 1);
}

TEST_F(SlideShowFadeTest, KeysAndClosingWaitOutTheFadeUnseen)
{
    haveRows(2);
    show->bringToFront();
    bool posted = false;
    watch.atTime = [&](int64_t elapsed) {
        if (!posted && elapsed >= 1'000'000) {
            posted = true;
            QCoreApplication::postEvent(show->efCaption(),
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
            QCoreApplication::postEvent(show, new QCloseEvent);
        }
    };
    pressPlay();
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("scene 1"));
    EXPECT_EQ(scenes.notesWritten, 0);
    EXPECT_EQ(show->currentRow(), 1);
}

} // namespace

namespace {

TEST_F(SlideShowTest, QuitWithTheSlideShowInFrontClosesIt)
{
    haveRows(2);
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    ASSERT_TRUE(bar().choose(menuitem::FileQuit));
    EXPECT_TRUE(app->exited);
    EXPECT_FALSE(SlideShowWindow::existing());
}

} // namespace

namespace {

// The stage's own scene list: rows of scene number, picture, note and seconds.
TEST_F(SlideShowTest, ACaptionEditChangesTheStagesNoteAndQuittingAsksBeforeItIsLost)
{
    ListBox* list = stage->ListBox1();
    list->addRow(QStringList{"0", "", "first note", "5"});
    list->addRow(QStringList{"1", "", "second note", "5"});
    show->haveList(stage->slideShowRows());
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("first note"));
    EXPECT_FALSE(stage->dirtyScenes());
    show->efCaption()->setFocus();
    QTest::keyClicks(show->efCaption(), QStringLiteral("!"));
    EXPECT_TRUE(list->cell(0, 2).contains(QLatin1Char('!')));
    EXPECT_EQ(list->cell(1, 2), QStringLiteral("second note"));
    EXPECT_TRUE(stage->dirtyScenes());
    ScriptedQuestions questions({false});
    ASSERT_TRUE(bar().choose(menuitem::FileQuit));
    EXPECT_EQ(questions.texts(), QStringList{QStringLiteral("Discard SCENE LIST changes?")});
    EXPECT_FALSE(app->exited);
    EXPECT_TRUE(show->isVisible());
}

} // namespace

namespace {

TEST_F(SlideShowTest, RecordedScenesPlayWithTheirPicturesAndAnUpdateShowsAtOnce)
{
    stage->bringToFront();
    stage->dropSelect(1); // white
    ASSERT_TRUE(bar().choose(menuitem::SceneRecord));
    stage->dropSelect(3); // black
    ASSERT_TRUE(bar().choose(menuitem::SceneRecord));
    show->haveList(stage->slideShowRows());
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    // The canvas at its first size shows the scene's picture pixel for pixel.
    const auto scenePicture = [&](int row) {
        const SceneList& list = stage->sceneList();
        return list.getScenePicture(list.sceneNumber(row));
    };
    const auto scenePixel = [&](int row) { return scenePicture(row)->pixel(240, 132); };
    ASSERT_EQ(show->currentPic()->width(), scenePicture(0)->width());
    ASSERT_EQ(show->currentPic()->height(), scenePicture(0)->height());
    for (int y = 0; y < show->currentPic()->height(); ++y)
        for (int x = 0; x < show->currentPic()->width(); ++x)
            ASSERT_EQ(show->currentPic()->pixel(x, y), scenePicture(0)->pixel(x, y)) << x << ", " << y;
    const Color whiteLit = scenePixel(0);
    EXPECT_NE(whiteLit, colors::black);
    EXPECT_EQ(shown(), whiteLit);
    click(SlideShowWindow::next);
    EXPECT_EQ(show->currentRow(), 1);
    EXPECT_EQ(shown(), colors::black);
    EXPECT_EQ(enables(), (std::vector<bool>{true, true, false, false, false}));
    // The stage's Update of the row shown shows in the slide show at once.
    stage->dropSelect(4); // grey
    stage->updateSceneRow(1);
    EXPECT_NE(shown(), colors::black);
    EXPECT_EQ(shown(), scenePixel(1));
}

} // namespace
