#include "AppFixture.h"
#include "stage/ScriptedQuestions.h"

#include "app/AboutWindow.h"
#include "app/MissingFadeWindow.h"

#include "lighting/ColorLibrary.h"
#include "lighting/Globals.h"
#include "lighting/LightControl.h"
#include "platform/Resources.h"
#include "stage/StageWindow.h"
#include "studio/StudioWindow.h"

#include <QFile>
#include <QLabel>
#include <QWindow>
#include <QTimer>
#include <set>

namespace {

// The program's start-up as main() runs it, on the offscreen platform, with the models
// built beside the test program.
class StartUpTest : public AppTest {
protected:
    void start()
    {
        ColorLibrary::colorIsLoaded = false;
        app->Open();
        app->showDefaultWindow();
    }
};

TEST_F(StartUpTest, FaceServerIsWindowOneHiddenAndUnlistedAndTheStageIsInFront)
{
    start();
    EXPECT_FALSE(app->isQuitting());

    StageWindow* stage = StageWindow::existing();
    ASSERT_TRUE(stage);
    EXPECT_TRUE(stage->isVisible());
    EXPECT_EQ(windows::front(), stage);

    StudioWindow* face = app->faceServer;
    ASSERT_TRUE(face);
    EXPECT_EQ(face->winNum(), 1);
    EXPECT_TRUE(face->isFaceServer());
    EXPECT_FALSE(face->isVisible());
    EXPECT_TRUE(face->hasModel());
    EXPECT_EQ(app->getStudioWindowByNumber(1), face);
    // Every studio window made so far has its number; only the face server is unlisted.
    const std::vector<StudioWindow*> studios = all<StudioWindow>();
    EXPECT_EQ(int(studios.size()), app->TVXwindowCount);
    QStringList listed;
    for (StudioWindow* s : studios)
        if (s != face)
            listed << s->title();
    EXPECT_EQ(windowsMenuEntries(), listed);

    // The splash is hidden, its start-up line too; About shows that same window.
    const std::vector<AboutWindow*> abouts = all<AboutWindow>();
    ASSERT_EQ(abouts.size(), 1u);
    EXPECT_FALSE(abouts[0]->isVisible());
    EXPECT_FALSE(abouts[0]->isStartingUp());

    // Start-up leaves no busy cursor behind.
    EXPECT_EQ(app->watchDepth(), 0);
    EXPECT_EQ(face->watchDepth(), 0);
}

TEST_F(StartUpTest, ModelsGelsGridAndGoboAreReadyBeforeTheFirstStudioWindow)
{
    start();
    EXPECT_FALSE(app->modelMsg());
    QStringList items;
    for (int i = 0; i <= app->modelNameMaxIndex(); ++i)
        items << bar().item("modelAddName", i)->text();
    // By file name ("Torsa-" sorts before "Torsa."), grouped by the text before "-".
    EXPECT_EQ(items, (QStringList{"Sphere", "-", "Set-Column", "Set-Steps", "-", "Torsa-Arms Wide", "Torsa-Reaching",
                                  "Torsa"}));
    EXPECT_TRUE(ColorLibrary::colorIsLoaded);
    EXPECT_GT(ColorLibrary::colorLast, 0);
    EXPECT_EQ(Globals::gDoubleClickTicks, 30);
    EXPECT_EQ(LightControl::goboPicture(), resourcePicture(176));
}

TEST_F(StartUpTest, TheFaceServerLightsACopyOfTheBuiltInFace)
{
    const PicturePtr face = resourcePicture(177);
    ASSERT_TRUE(face);
    const PicturePtr before = face->clone();
    start();
    // The shared built-in picture is untouched.
    for (int y = 0; y < face->height(); y += 7)
        for (int x = 0; x < face->width(); x += 7)
            ASSERT_EQ(face->pixel(x, y), before->pixel(x, y));
}

TEST_F(StartUpTest, PreferencesReadAtStartUpKeepAFamilyOutOfTheFirstPalette)
{
    QFile f(App::prefsFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><tvxprefs version=\"x\"><prefs apollo=\"T\" gam=\"T\" lee=\"F\" "
            "roscolux=\"T\" permacolor=\"T\" cxi=\"T\"/></tvxprefs>");
    f.close();
    start();
    EXPECT_FALSE(app->showLEE);
    EXPECT_TRUE(app->showGAM);
    bool inLee = false;
    int leeGels = 0;
    for (int i = 0; i <= ColorLibrary::colorLast; ++i) {
        const bool header = ColorLibrary::colorRGB[size_t(i)] == colors::black && !ColorLibrary::colorName[size_t(i)].isEmpty();
        if (header)
            inLee = ColorLibrary::colorName[size_t(i)].startsWith("LEE", Qt::CaseInsensitive);
        else if (inLee && ColorLibrary::colorRGB[size_t(i)] != colors::black)
            ++leeGels;
    }
    EXPECT_EQ(leeGels, 0);
}

TEST_F(StartUpTest, WithoutTheCrossFadeTheProgramQuitsBeforeAnyStudioWindow)
{
    scripted->crossFade = false;
    // The user reads the explanation, once it is shown, and presses its Quit button.
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        const std::vector<MissingFadeWindow*> shownNow = all<MissingFadeWindow>();
        if (shownNow.empty() || !shownNow[0]->isVisible())
            return;
        answer.stop();
        MissingFadeWindow* w = shownNow[0];
        shown = w->StaticText1->text();
        // The splash still says it is starting up.
        EXPECT_TRUE(AboutWindow::get()->isVisible());
        EXPECT_TRUE(AboutWindow::get()->isStartingUp());
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(app->faceServer == nullptr);
        w->pbQuit_Action();
    });
    answer.start(0);
    start();
    EXPECT_EQ(shown, "QuickTime not detected.");
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(app->appIsQuitting);
    EXPECT_TRUE(app->exited);
    EXPECT_EQ(app->faceServer, nullptr);
    EXPECT_EQ(app->TVXwindowCount, 0);
    EXPECT_EQ(StageWindow::existing(), nullptr);
    EXPECT_TRUE(all<StudioWindow>().empty());
}

TEST_F(StartUpTest, TheApplicationShowsTheStageAndTheAboutWindowWhateverIsInFront)
{
    start();
    StageWindow* stage = StageWindow::existing();
    StudioWindow* face = app->faceServer;
    face->bringToFront(); // as if a studio window were in front; it passes these on
    EXPECT_TRUE(bar().choose("AppleAboutTarvex"));
    AboutWindow* about = all<AboutWindow>().at(0);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(windows::front(), about);
    EXPECT_FALSE(about->isStartingUp());
    stage->hide();
    EXPECT_TRUE(bar().choose("WindowsStage"));
    EXPECT_TRUE(stage->isVisible());
    EXPECT_EQ(windows::front(), stage);
    EXPECT_EQ(StageWindow::existing(), stage); // the same stage, never a second one
}

TEST_F(StartUpTest, QuitAfterStartUpClosesEveryWindowHiddenOnesIncluded)
{
    start();
    QPointer<StudioWindow> face = app->faceServer;
    QPointer<StageWindow> stage = StageWindow::existing();
    // The face server's model counts as a change of the stage: the user lets it go.
    ScriptedQuestions questions({true});
    EXPECT_TRUE(bar().choose("FileQuit"));
    EXPECT_EQ(questions.texts(), QStringList{"Discard STAGE changes?"});
    EXPECT_TRUE(app->exited);
    EXPECT_TRUE(QFile::exists(App::prefsFilePath()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hidden face server closed instead of hiding, since the flag was set first.
    EXPECT_FALSE(face);
    EXPECT_FALSE(stage);
    EXPECT_TRUE(windows::list().empty());
}

TEST_F(StartUpTest, ACancelledQuitLeavesEveryStudioWindowAliveAndClosingHidesAgain)
{
    start();
    StudioWindow* studio = StudioWindow::create(*app);
    // A window at the back asks a question and the user cancels it.
    class Refusing : public Window {
    public:
        Refusing() : Window(100, 100) {}
        bool CancelClose() override { return true; }
    };
    auto* question = new Refusing;
    question->show();
    studio->bringToFront();
    QPointer<StudioWindow> face = app->faceServer;
    EXPECT_TRUE(bar().choose("FileQuit"));
    EXPECT_FALSE(app->appIsQuitting);
    EXPECT_FALSE(app->exited);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->isClosing());
    EXPECT_FALSE(studio->isClosing());
    EXPECT_TRUE(studio->isVisible());
    EXPECT_EQ(app->getStudioWindowByNumber(studio->winNum()), studio);
    // With the quit over, closing a studio window only hides it again.
    studio->close();
    EXPECT_FALSE(studio->isVisible());
    EXPECT_FALSE(studio->isClosing());
}

// A handler bound under a name no menu item carries can never run: every name the
// application and its windows bind must be an item of the menu bar.
TEST_F(StartUpTest, EveryBoundMenuHandlerNamesAMenuItem)
{
    start();
    auto expectItems = [&](const MenuHandlers& handlers, const QString& owner) {
        for (const QString& name : handlers.names())
            EXPECT_TRUE(bar().item(name)) << qPrintable(owner + ": " + name);
    };
    expectItems(app->menuHandlers(), QStringLiteral("the application"));
    for (const QPointer<Window>& w : windows::list())
        if (w && !w->menuHandlers().names().isEmpty())
            expectItems(w->menuHandlers(), w->title());
}

// What a window draws now: its content with its controls.
PicturePtr contentOf(Window& w)
{
    PicturePtr p = Picture::create(w.contentWidth(), w.contentHeight(), colors::black);
    w.drawInto(*p, 0, 0);
    return p;
}

int differingPixels(const Picture& a, const Picture& b)
{
    if (a.bounds() != b.bounds())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Every window shown, with its title and what it would draw at that moment, and whether
// start-up was still at work then: the splash still up.
class ShowRecorder : public QObject {
public:
    struct Shown {
        QPointer<Window> window;
        QString title;
        PicturePtr content;
        bool duringStartUp;
    };
    std::vector<Shown> shown;

    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = dynamic_cast<Window*>(watched))
                shown.push_back({w, w->title(), contentOf(*w), AboutWindow::get()->isVisible()});
        return false;
    }
};

// A window reaches the screen only once it is drawn: each window that start-up leaves
// on the screen was shown with the title and the picture it shows once start-up is
// done, never first as an empty frame whose model and title come a moment later; and
// only when start-up's work is done, so that the event loop paints it at once.
TEST_F(StartUpTest, EveryWindowIsShownWithItsTitleAndItsPicture)
{
    ShowRecorder recorder;
    start();
    QCoreApplication::processEvents();
    std::set<Window*> checked;
    for (const ShowRecorder::Shown& s : recorder.shown) {
        if (!s.window || !s.window->isVisible())
            continue; // the splash, hidden again
        checked.insert(s.window);
        EXPECT_FALSE(s.duringStartUp) << qPrintable(s.window->title());
        EXPECT_EQ(s.title, s.window->title());
        EXPECT_EQ(differingPixels(*s.content, *contentOf(*s.window)), 0) << qPrintable(s.window->title());
    }
    EXPECT_EQ(checked.size(), 2u); // the stage and the studio of Torsa
}

// Services that look at the splash while start-up asks whether the cross-fade runs,
// after the splash was shown and before the studio windows are made: whether the
// window system shows it, and which of its lines were painted by then.
class SplashWatchingServices : public ScriptedServices, public QObject {
public:
    SplashWatchingServices() { qApp->installEventFilter(this); }
    bool splashShown = false;
    QStringList linesPainted;
    QStringList linesPaintedWhenAsked;

    bool crossFadeAvailable() override
    {
        qApp->removeEventFilter(this);
        for (const QPointer<Window>& w : windows::list())
            if (dynamic_cast<AboutWindow*>(w.data()) && w->isVisible())
                splashShown = w->windowHandle() && w->windowHandle()->isExposed();
        linesPaintedWhenAsked = linesPainted;
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* label = qobject_cast<QLabel*>(watched);
        if (e->type() == QEvent::Paint && label && dynamic_cast<AboutWindow*>(label->window())
            && !linesPainted.contains(label->text()))
            linesPainted << label->text();
        return false;
    }
};

// Start-up runs before the event loop: the splash must have been painted on the screen
// by then, with its title, version and "Starting up..." lines.
TEST_F(StartUpTest, TheSplashIsOnTheScreenWithItsThreeLinesWhileStartUpRuns)
{
    auto watching = std::make_unique<SplashWatchingServices>();
    SplashWatchingServices* services = watching.get();
    std::unique_ptr<Services> old = installServices(std::move(watching));
    start();
    const QString version = all<AboutWindow>().at(0)->stVersion->text();
    EXPECT_TRUE(services->splashShown);
    QStringList painted = services->linesPaintedWhenAsked;
    painted.sort();
    QStringList expected{"Tarvex 3", version, "Starting up..."};
    expected.sort();
    EXPECT_EQ(painted, expected);
    installServices(std::move(old));
}

} // namespace
