#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "platform/MenuBar.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QExposeEvent>
#include <QTimer>
#include <QWindow>

namespace {

using WindowTest = LayerTest;

std::vector<QString> names(const std::vector<QPointer<Window>>& list)
{
    std::vector<QString> out;
    for (const auto& w : list)
        out.push_back(w ? w->title() : QStringLiteral("(gone)"));
    return out;
}

TEST_F(WindowTest, OpenRunsOnceAfterConstructionAndContentHasTheAskedSize)
{
    auto* w = new TestWindow(QStringLiteral("W"), 320, 200);
    EXPECT_TRUE(w->log.empty()); // nothing of the program ran in the constructor
    EXPECT_FALSE(w->isVisible());
    w->open();
    w->open();
    EXPECT_EQ(w->log, (std::vector<QString>{"Open"}));
    EXPECT_EQ(w->contentWidth(), 320);
    EXPECT_EQ(w->contentHeight(), 200);
    w->setPosition(50, 90);
    EXPECT_EQ(w->left(), 50);
    EXPECT_EQ(w->top(), 90);
    // A fixed-size window keeps its content size when it takes a menu bar.
    MenuBar bar;
    w->setResizable(false);
    w->setMenuBar(&bar);
    EXPECT_EQ(w->contentWidth(), 320);
    EXPECT_EQ(w->contentHeight(), 200);
    EXPECT_EQ(w->top(), 90 + w->content()->y()); // the bar came in above the content
    w->setPosition(50, 90);
    EXPECT_EQ(w->top(), 90);
}

TEST_F(WindowTest, TheListRunsFrontToBackWithHiddenWindowsAndTheFrontIsTheFirstShown)
{
    auto* a = new TestWindow(QStringLiteral("a"));
    auto* b = new TestWindow(QStringLiteral("b"));
    new TestWindow(QStringLiteral("c"));
    EXPECT_EQ(windows::front(), nullptr);
    a->show();
    b->show();
    // c is newest but hidden: listed first, yet not the front window.
    EXPECT_EQ(names(windows::list()), (std::vector<QString>{"b", "a", "c"}));
    EXPECT_EQ(windows::front(), b);
    a->bringToFront();
    EXPECT_EQ(windows::front(), a);
    EXPECT_EQ(names(windows::list()), (std::vector<QString>{"a", "b", "c"}));
    a->hide();
    EXPECT_EQ(windows::front(), b);
    EXPECT_EQ(names(windows::list()), (std::vector<QString>{"a", "b", "c"})); // hiding keeps the place
    delete b;
    EXPECT_EQ(names(windows::list()), (std::vector<QString>{"a", "c"}));
    EXPECT_EQ(windows::front(), nullptr);
}

TEST_F(WindowTest, AWalkGoesOverASnapshotEachWindowOnce)
{
    new TestWindow(QStringLiteral("a"));
    new TestWindow(QStringLiteral("b"));
    std::vector<QString> visited;
    for (const QPointer<Window>& w : windows::list()) {
        visited.push_back(w->title());
        // Windows made or brought forward during the walk do not disturb it.
        auto* made = new TestWindow(QStringLiteral("made"));
        made->bringToFront();
    }
    EXPECT_EQ(visited, (std::vector<QString>{"b", "a"}));
    EXPECT_EQ(windows::list().size(), 4u);
}

TEST_F(WindowTest, ActivateRunsWhenAWindowComesToTheFront)
{
    auto* a = new TestWindow(QStringLiteral("a"));
    auto* b = new TestWindow(QStringLiteral("b"));
    a->show();
    b->show();
    a->log.clear();
    b->log.clear();
    a->bringToFront();
    a->bringToFront(); // already in front: no second Activate
    EXPECT_EQ(a->log, (std::vector<QString>{"Activate"}));
    EXPECT_TRUE(b->log.empty());
}

// Windows of a start-up in which getters are asked again while their window opens:
// the face server's Open asks for the stage, whose Open makes a studio that asks for
// the stage again and must get the one still opening.
int stagesMade = 0;
class StageWindow;
class StudioWindow : public Window {
public:
    StudioWindow() : Window(100, 100) {}
    void Open() override;
    StageWindow* stageSeen = nullptr;
};
class StageWindow : public Window {
public:
    StageWindow() : Window(100, 100, QStringLiteral("Stage")) { ++stagesMade; }
    static StageWindow* get()
    {
        return openSingleInstance(instance);
    }
    void Open() override
    {
        studio = new StudioWindow;
        studio->open();
        opened = true;
    }
    static inline QPointer<StageWindow> instance;
    StudioWindow* studio = nullptr;
    bool opened = false;
};
void StudioWindow::Open()
{
    stageSeen = StageWindow::get();
}

TEST_F(WindowTest, ASingleInstanceIsReachableWhileItsOpenRuns)
{
    stagesMade = 0;
    auto* face = new StudioWindow;
    face->open();
    StageWindow* stage = StageWindow::get();
    EXPECT_EQ(stagesMade, 1);
    EXPECT_EQ(face->stageSeen, stage);
    EXPECT_EQ(stage->studio->stageSeen, stage);
    EXPECT_TRUE(stage->opened);
}

TEST_F(WindowTest, AClosedSingleInstanceIsMadeAgainByItsGetter)
{
    stagesMade = 0;
    StageWindow* first = StageWindow::get();
    QPointer<StageWindow> watch(first);
    EXPECT_TRUE(first->close());
    EXPECT_TRUE(first->isClosing());
    StageWindow* second = StageWindow::get();
    EXPECT_NE(second, first);
    EXPECT_EQ(stagesMade, 2);
    EXPECT_TRUE(second->opened);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch); // a closed window is gone
}

TEST_F(WindowTest, AHideOnlyWindowHidesInsteadOfClosingUntilTheApplicationQuits)
{
    auto* studio = new TestWindow(QStringLiteral("studio"));
    studio->cancelClose = [&] {
        if (app.isQuitting())
            return false;
        studio->hide();
        return true;
    };
    studio->show();
    EXPECT_FALSE(studio->close());
    EXPECT_FALSE(studio->isVisible());
    EXPECT_FALSE(studio->isClosing());
    EXPECT_EQ(windows::list().size(), 1u); // still listed, hidden
    EXPECT_EQ(std::count(studio->log.begin(), studio->log.end(), "Close"), 0);
    studio->show(); // shown again, as the Windows menu does
    EXPECT_TRUE(studio->isVisible());

    app.quit();
    EXPECT_TRUE(studio->isClosing());
    EXPECT_EQ(std::count(studio->log.begin(), studio->log.end(), "Close"), 1);
    EXPECT_TRUE(app.closed);
}

TEST_F(WindowTest, QuitAsksEveryWindowBeforeAnyCloses)
{
    auto* a = new TestWindow(QStringLiteral("a"));
    auto* b = new TestWindow(QStringLiteral("b"));
    a->show();
    b->show();
    // The back window refuses (as the stage does when its question is cancelled).
    a->cancelClose = [] { return true; };
    app.quit();
    EXPECT_FALSE(app.isQuitting());
    EXPECT_FALSE(app.closed);
    EXPECT_FALSE(a->isClosing());
    EXPECT_FALSE(b->isClosing());
    EXPECT_EQ(std::count(b->log.begin(), b->log.end(), "CancelClose"), 1);
    // A second attempt that nobody refuses closes them, asking each once more only.
    a->cancelClose = nullptr;
    app.quit();
    EXPECT_TRUE(a->isClosing());
    EXPECT_TRUE(b->isClosing());
    EXPECT_EQ(std::count(b->log.begin(), b->log.end(), "CancelClose"), 2);
    EXPECT_TRUE(app.closed);
    EXPECT_TRUE(app.exited);
}

TEST_F(WindowTest, AWindowMadeWhileTheWindowsAreAskedClosesWithThem)
{
    // The stage's question is made the first time the stage asks it, during the quit.
    QPointer<TestWindow> question;
    auto* stage = new TestWindow(QStringLiteral("stage"));
    stage->cancelClose = [&] {
        question = new TestWindow(QStringLiteral("question"));
        return false;
    };
    stage->show();
    app.quit();
    EXPECT_TRUE(app.closed);
    EXPECT_TRUE(stage->isClosing());
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->isClosing());
}

TEST_F(WindowTest, AWindowWhoseCloseQuitsIsAskedAndClosedOnce)
{
    // The stage closes by the user's hand and its Close quits the application.
    class ClosingStage : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void Close() override
        {
            TestWindow::Close();
            Application::current()->quit();
        }
    };
    auto* stage = new ClosingStage(QStringLiteral("stage"));
    auto* other = new TestWindow(QStringLiteral("other"));
    stage->show();
    other->show();
    EXPECT_TRUE(stage->close());
    EXPECT_TRUE(app.closed);
    EXPECT_TRUE(other->isClosing());
    EXPECT_EQ(std::count(stage->log.begin(), stage->log.end(), "CancelClose"), 1);
    EXPECT_EQ(std::count(stage->log.begin(), stage->log.end(), "Close"), 1);
}

TEST_F(WindowTest, BusyCursorCountsNeverGoBelowZero)
{
    auto* w = new TestWindow(QStringLiteral("w"));
    w->showWatch(false);
    EXPECT_EQ(w->watchDepth(), 0);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    w->showWatch(true);
    w->showWatch(true);
    w->showWatch(false);
    EXPECT_EQ(w->watchDepth(), 1);
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    w->showWatch(false);
    w->showWatch(false);
    EXPECT_EQ(w->watchDepth(), 0);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    app.showWatch(false);
    EXPECT_EQ(app.watchDepth(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    app.showWatch(true);
    app.showWatch(true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    app.showWatch(false);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    app.showWatch(false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // pushed once, popped once
}

TEST_F(WindowTest, AWindowDrawsIntoAPictureWithItsControls)
{
    auto* w = new TestWindow(QStringLiteral("w"), 60, 40);
    w->setBackgroundColor(Color(0, 0, 255));
    auto* canvas = new Canvas(w, 10, 10, 20, 10);
    canvas->onPaint = [](Graphics& g) {
        g.foreColor = Color(255, 0, 0);
        g.fillRect(0, 0, 20, 10);
    };
    auto* hidden = new Canvas(w, 40, 10, 10, 10);
    hidden->onPaint = [](Graphics& g) {
        g.foreColor = Color(0, 255, 0);
        g.fillRect(0, 0, 10, 10);
    };
    hidden->hide();
    auto pic = Picture::create(70, 50, colors::black);
    w->drawInto(*pic, 5, 5); // never shown, drawn all the same
    EXPECT_EQ(pic->pixel(2, 2), colors::black);
    EXPECT_EQ(pic->pixel(5, 5), Color(0, 0, 255));
    EXPECT_EQ(pic->pixel(15, 15), Color(255, 0, 0));
    EXPECT_EQ(pic->pixel(34, 24), Color(255, 0, 0));
    EXPECT_EQ(pic->pixel(35, 25), Color(0, 0, 255));
    EXPECT_EQ(pic->pixel(47, 17), Color(0, 0, 255)); // the hidden control is not drawn
}

TEST_F(WindowTest, ResizedRunsWhenTheContentChangesSize)
{
    class Resizing : public TestWindow {
    public:
        using TestWindow::TestWindow;
        void Resized() override { sizes.push_back(QSize(contentWidth(), contentHeight())); }
        std::vector<QSize> sizes;
    };
    auto* w = new Resizing(QStringLiteral("w"), 200, 100);
    w->open();
    w->show();
    w->resize(300, 150);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->sizes.empty());
    EXPECT_EQ(w->sizes.back(), QSize(300, 150));
}

// The window system puts a newly shown window on the screen some time after show(),
// and a window manager then puts it over the others and gives it the focus. A window
// brought to the front meanwhile stays in front: it comes to the front again when the
// late window appears.
TEST_F(WindowTest, AWindowBroughtToTheFrontStaysThereWhenAWindowShownBeforeItAppearsLater)
{
    auto* front = new TestWindow(QStringLiteral("front"), 200, 100);
    front->open();
    front->bringToFront();
    auto* late = new TestWindow(QStringLiteral("late"), 200, 100);
    late->open();
    // The test plays the window system's part for this window.
    late->setAttribute(Qt::WA_DontShowOnScreen);
    late->bringToFront();
    front->bringToFront();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), front);

    // The window manager shows the late window: the focus (which makes it the front
    // window of the list), then the first exposure.
    const auto appears = [](Window* w) {
        QApplication::setActiveWindow(w);
        QExposeEvent shown(QRegion(0, 0, w->width(), w->height()));
        QCoreApplication::sendEvent(w->windowHandle(), &shown);
        QCoreApplication::processEvents();
    };
    appears(late);
    EXPECT_EQ(windows::front(), front);

    // Once it has appeared, bringing another window to the front is final; a window
    // brought to the front after the late one was shown is not undone by it.
    late->bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(windows::front(), late);

    auto* third = new TestWindow(QStringLiteral("third"), 200, 100);
    third->open();
    third->setAttribute(Qt::WA_DontShowOnScreen);
    third->bringToFront();
    front->bringToFront();
    late->bringToFront();
    QCoreApplication::processEvents();
    appears(third);
    EXPECT_NE(windows::front(), front);
}

// A window that reaches the screen long after another was brought to the front (restored
// from an icon, or on a desktop the user switched to) is the user's doing: it stays in
// front. However often a window is brought to the front meanwhile, a late window keeps
// one wait for its appearance.
TEST_F(WindowTest, AWindowThatAppearsLongAfterwardsStaysInFrontAndKeepsOneWait)
{
    auto* front = new TestWindow(QStringLiteral("front"), 200, 100);
    front->open();
    auto* late = new TestWindow(QStringLiteral("late"), 200, 100);
    late->open();
    late->setAttribute(Qt::WA_DontShowOnScreen);
    late->bringToFront();
    front->bringToFront();
    const auto waits = [late] {
        return late->windowHandle()->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly).size();
    };
    const auto waitsAfterOne = waits();
    for (int i = 0; i < 50; ++i)
        front->bringToFront();
    QCoreApplication::processEvents();
    EXPECT_EQ(waits(), waitsAfterOne);

    scripted->tickCount += 3 * 60;
    QApplication::setActiveWindow(late);
    QExposeEvent shown(QRegion(0, 0, late->width(), late->height()));
    QCoreApplication::sendEvent(late->windowHandle(), &shown);
    QCoreApplication::processEvents();
    EXPECT_EQ(windows::front(), late);
}

// A window the user minimised comes back from its icon when the program brings it to the
// front: raised alone it would stay an icon, which no one can reach without a task bar.
// A window maximised before it was minimised comes back maximised.
TEST_F(WindowTest, AMinimisedWindowBroughtToTheFrontIsRestored)
{
    auto* other = new TestWindow(QStringLiteral("other"), 200, 100);
    other->open();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised);
        auto* w = new TestWindow(QStringLiteral("w"), 200, 100);
        w->open();
        maximised ? w->showMaximized() : w->show();
        w->showMinimized();
        other->bringToFront();
        ASSERT_TRUE(w->isMinimized());

        w->bringToFront();
        EXPECT_FALSE(w->isMinimized());
        EXPECT_EQ(w->isMaximized(), maximised);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(windows::front(), w);
    }
}

// While showing is held, windows brought to the front wait hidden and come to the front
// in the same order when the hold ends; one hidden meanwhile stays hidden, and a modal
// question is answered at once.
TEST_F(WindowTest, WindowsBroughtToTheFrontWhileShowingIsHeldComeUpInOrderWhenItEnds)
{
    auto* a = new TestWindow(QStringLiteral("a"), 200, 100);
    auto* b = new TestWindow(QStringLiteral("b"), 200, 100);
    auto* gone = new TestWindow(QStringLiteral("gone"), 200, 100);
    auto* question = new TestWindow(QStringLiteral("question"), 200, 100);
    for (Window* w : {a, b, gone, question})
        w->open();
    {
        const windows::ShowingHeld held;
        b->bringToFront();
        gone->bringToFront();
        a->bringToFront();
        QTimer::singleShot(0, question, [question] { question->hide(); });
        question->showModal();
        EXPECT_FALSE(question->isVisible()); // it was shown, answered and hidden
        gone->hide();
        {
            const windows::ShowingHeld inner; // a hold within a hold ends with the outer one
        }
        EXPECT_FALSE(a->isVisible());
        EXPECT_FALSE(b->isVisible());
        EXPECT_EQ(windows::front(), nullptr);
    }
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(names(windows::list()), (std::vector<QString>{"a", "b", "question", "gone"}));
}

// Windows are placed by their frame, which the window system gives them once they are
// on the screen: a window placed partly past the screen's edges moves within its
// available area, and one larger than the area keeps its title bar on it.
TEST_F(WindowTest, AWindowShownPartlyOffTheScreenMovesWithinItsAvailableArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint contentAt;
        QSize size;
        QPoint frameAt; // where the frame's top-left lands, from the area's top-left
    };
    const Case cases[] = {
        {"past the lower right", area.bottomRight() - QPoint(100, 50), {200, 100}, {-1, -1}},
        {"past the upper left", area.topLeft() - QPoint(30, 30), {200, 100}, {0, 0}},
        {"larger than the area", area.topLeft() + QPoint(40, 40), area.size() + QSize(100, 100), {0, 0}},
        {"within the area", area.topLeft() + QPoint(60, 70), {200, 100}, {-2, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = new TestWindow(QStringLiteral("w"), c.size.width(), c.size.height());
        w->open();
        w->setPosition(c.contentAt.x(), c.contentAt.y());
        w->bringToFront();
        QCoreApplication::processEvents();
        ASSERT_TRUE(w->windowHandle()->isExposed());
        const QMargins m = w->windowHandle()->frameMargins();
        const QRect frame = w->geometry().marginsAdded(m);
        if (c.frameAt == QPoint(-1, -1)) {
            EXPECT_EQ(frame.bottomRight(), area.bottomRight());
        } else if (c.frameAt == QPoint(-2, -2)) {
            EXPECT_EQ(QPoint(w->left(), w->top()), c.contentAt); // left where it was
        } else {
            EXPECT_EQ(frame.topLeft(), area.topLeft() + c.frameAt);
        }
        delete w;
    }
}

} // namespace
