/*
 * Tests AboutWindow, the program's About box, which also serves as the start-up splash.
 * versionLine builds the caption from a version string, a release stage and a non-release number,
 * and placement computes the window's origin for a screen size. get hands out one shared window
 * until it is closed and deleted; the next get then makes, places and fills a new one. startingUp
 * shows or hides a blue "Starting up..." line, which is checked by counting blue pixels in a drawn
 * copy of the window.
 */
#include "app/AboutWindow.h"
#include "BuildInfo.h"
#include "platform/LayerFixture.h"
#include "platform/MenuBar.h"
#include "platform/TestInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <functional>

namespace {

using AboutTest = LayerTest;

TEST_F(AboutTest, TheVersionLineNamesTheReleaseStageOutsideFinalBuilds)
{
    // One expected caption per stage: stages 0 to 2 add a word and the non-release number (zero is
    // printed too), stage 3 gives the version alone, and stages outside 0 to 3, such as 4 or -1,
    // give just "v".
    struct Case {
        int stage;
        int nonRelease;
        const char* line;
    };
    const Case cases[] = {
        {0, 7, "v3.1.2 development 7"},
        {1, 7, "v3.1.2 alpha 7"},
        {2, 7, "v3.1.2 beta 7"},
        {2, 0, "v3.1.2 beta 0"},
        {3, 7, "v3.1.2"},
        {4, 7, "v"},
        {-1, 7, "v"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AboutWindow::versionLine(QStringLiteral("3.1.2"), c.stage, c.nonRelease), c.line)
            << "stage " << c.stage;
}

TEST_F(AboutTest, TheWindowShowsThisBuildsVersionAndStandsAThirdDownTheMainScreen)
{
    // The window is centred across and put a third of the way down: (1024-360)/2 = 332 and
    // (768-273)/3 = 495/3 = 165. On the small screen (300-360)/2 = -30 and (200-273)/3 = -73/3
    // gives -24.
    EXPECT_EQ(AboutWindow::placement({1024, 768}, {360, 273}), QPoint(332, 165));
    // On a screen smaller than the window each quotient is truncated toward zero.
    EXPECT_EQ(AboutWindow::placement({300, 200}, {360, 273}), QPoint(-30, -24));

    AboutWindow* about = AboutWindow::get();
    EXPECT_EQ(about->title(), "About TVX");
    EXPECT_EQ(about->contentWidth(), 360);
    EXPECT_EQ(about->contentHeight(), 273);
    EXPECT_EQ(about->StaticText1->text(), "Tarvex 3");
    EXPECT_EQ(about->stVersion->text(),
              AboutWindow::versionLine(QString::fromUtf8(buildinfo::versionText), buildinfo::releaseStage,
                                    buildinfo::nonReleaseVersion));
    EXPECT_TRUE(about->stVersion->text().startsWith(QLatin1Char('v') + QString::fromUtf8(buildinfo::versionText)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The origin is the primary screen's top-left plus placement, so a screen that does not start
    // at 0,0 shifts the window with it.
    EXPECT_EQ(QPoint(about->left(), about->top()), screen.topLeft() + AboutWindow::placement(screen.size(), {360, 273}));
    EXPECT_FALSE(about->isVisible()); // shown only by its callers
}

// Pixels of the blue "Starting up..." line in its place on the window.
int bluePixelsOfTheStartupLine(AboutWindow& about)
{
    // Draws the window at the origin of a white picture of its own content size, then counts pure
    // blue pixels in rows 233 to 252 and columns 20 to 329, the band where the start-up line sits;
    // a count of zero means the line is hidden.
    PicturePtr shot = Picture::create(360, 273, colors::white);
    about.drawInto(*shot, 0, 0);
    int blue = 0;
    for (int y = 233; y < 253; ++y)
        for (int x = 20; x < 330; ++x)
            blue += shot->pixel(x, y) == Color(0, 0, 255);
    return blue;
}

TEST_F(AboutTest, TheStartupLineShowsOnlyWhileAsked)
{
    AboutWindow* about = AboutWindow::get();
    EXPECT_FALSE(about->isStartingUp());
    EXPECT_EQ(bluePixelsOfTheStartupLine(*about), 0);
    about->startingUp(true);
    EXPECT_TRUE(about->isStartingUp());
    EXPECT_EQ(about->stStartingup->text(), "Starting up...");
    EXPECT_GT(bluePixelsOfTheStartupLine(*about), 0);
    about->startingUp(false);
    EXPECT_FALSE(about->isStartingUp());
    EXPECT_EQ(bluePixelsOfTheStartupLine(*about), 0);
}

TEST_F(AboutTest, TheSplashIsTheAboutWindowUntilClosedThenANewOneIsMade)
{
    MenuBar bar;
    bar.addMenu(QStringLiteral("Windows"), QStringLiteral("Windows"))
        ->append(QStringLiteral("WindowsClose"), QStringLiteral("Close"), QStringLiteral("W"));

    // Start-up: the splash, hidden again at its end.
    QPointer<AboutWindow> splash = AboutWindow::get();
    splash->startingUp(true);
    splash->bringToFront();
    EXPECT_EQ(splash->contentWidth(), 360);
    EXPECT_EQ(splash->contentHeight(), 273);
    splash->hide();
    splash->startingUp(false);

    // The About command shows the same window; Windows > Close closes it.
    AboutWindow* about = AboutWindow::get();
    EXPECT_EQ(about, splash);
    about->bringToFront();
    EXPECT_FALSE(about->isStartingUp());
    EXPECT_TRUE(bar.choose(QStringLiteral("WindowsClose")));
    EXPECT_TRUE(about->isClosing());
    // isClosing is already true, but the object is deleted only when the posted DeferredDelete
    // events are delivered here; only then does the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(splash);

    // The next About makes a new window, placed and filled afresh.
    QPointer<AboutWindow> again = AboutWindow::get();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(QPoint(again->left(), again->top()), screen.topLeft() + AboutWindow::placement(screen.size(), {360, 273}));
    EXPECT_EQ(again->stVersion->text(), AboutWindow::versionLine(QString::fromUtf8(buildinfo::versionText),
                                                              buildinfo::releaseStage, buildinfo::nonReleaseVersion));
    // Closed by its close box while the line shows: the window after it has the line hidden.
    again->startingUp(true);
    again->bringToFront();
    EXPECT_TRUE(again->close());
    AboutWindow* third = AboutWindow::get();
    EXPECT_NE(third, again.data());
    EXPECT_FALSE(third->isStartingUp());
}

TEST_F(AboutTest, TheAboutWindowIsADialogThatEscapeAndItsCloseButtonClose)
{
    MenuBar bar;
    bar.addMenu(QStringLiteral("Windows"), QStringLiteral("Windows"))
        ->append(QStringLiteral("WindowsClose"), QStringLiteral("Close"), QStringLiteral("W"));
    struct Case {
        const char* way;
        std::function<void(AboutWindow&)> close;
    };
    // Three ways to close the window, each given the window under test; the menu way captures the
    // local bar by reference and ignores its argument.
    const Case cases[] = {
        {"Escape", [](AboutWindow& a) { testinput::key(a, Qt::Key_Escape, QStringLiteral("\x1b")); }},
        {"close button", [](AboutWindow& a) { testinput::click(a, a.pbClose->geometry().center()); }},
        {"Windows > Close", [&](AboutWindow&) { EXPECT_TRUE(bar.choose(QStringLiteral("WindowsClose"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // A new window on every pass, since the one from the previous pass was deleted by the
        // deferred-delete delivery at the end of that pass.
        QPointer<AboutWindow> about = AboutWindow::get();
        about->bringToFront();
        // No menu bar: the window's content is the whole window.
        EXPECT_EQ(about->qMenuBar(), nullptr);
        // The full height is the 273 pixel content height because no menu bar takes room.
        EXPECT_EQ(about->height(), 273);
        EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        c.close(*about);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(about);
    }
}

} // namespace
