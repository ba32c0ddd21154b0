// The preferences window: its boxes, OK and Cancel, and the gel library reloaded for
// every palette only when a box changed.
#include "AppFixture.h"

#include "app/AboutWindow.h"
#include "app/PreferencesWindow.h"
#include "lighting/ColorLibrary.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"
#include "studio/StudioWindow.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>

namespace {

// Opens the preferences as a user would, through the menu bar, and clicks controls at their
// centres. The colour library is static, so a marker written into it shows whether OK reloaded it.
class PrefsWindowTest : public AppTest {
protected:
    // Windows > Preferences: the one preferences window, shown.
    PreferencesWindow* choosePreferences()
    {
        EXPECT_TRUE(enabled(QStringLiteral("ApplePreferences")));
        EXPECT_TRUE(bar().choose(QStringLiteral("ApplePreferences")));
        // Choosing must leave exactly one preferences window; null comes back only when there is
        // none, so callers can stop with ASSERT_TRUE.
        const std::vector<PreferencesWindow*> found = all<PreferencesWindow>();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
    static void click(PreferencesWindow* w, QWidget* control)
    {
        // A box may sit inside the tab panel, so its top-left is mapped into the window's content
        // before half its size is added to reach the centre.
        const QPoint topLeft = control->mapTo(w->content(), QPoint(0, 0));
        testinput::click(*w, topLeft + QPoint(control->width() / 2, control->height() / 2));
    }
    // A cell of the library changed by hand: a reload of the library restores it.
    static void markLibrary() { ColorLibrary::colorName[0] = QStringLiteral("untouched"); }
    static bool libraryReloaded() { return ColorLibrary::colorName[0] != QLatin1String("untouched"); }

    // Every family on: the flags the tests start from, which an OK with no changed box must leave.
    bool allFamiliesOn() const
    {
        return app->showApollo && app->showGAM && app->showLEE && app->showRoscolux && app->showPermacolor
            && app->showCXI;
    }
};

TEST_F(PrefsWindowTest, ShowsOneBoxPerFamilyFromTheFlags)
{
    // The flags are set before the window is made, because its boxes are filled from them.
    app->showGAM = false;
    app->showCXI = false;
    PreferencesWindow* w = choosePreferences();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(windows::front(), w);
    EXPECT_EQ(w->title(), "TVX Preferences");
    EXPECT_EQ(w->contentWidth(), 432);
    EXPECT_EQ(w->contentHeight(), 306);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The place comes from AboutWindow::placement for the screen and content sizes, offset by the
    // screen's top-left.
    EXPECT_EQ(QPoint(w->left(), w->top()), screen.topLeft() + AboutWindow::placement(screen.size(), QSize(432, 306)));
    ASSERT_EQ(w->TabPanel1->count(), 1);
    EXPECT_EQ(w->TabPanel1->findChild<QTabBar*>()->tabText(0), "Colors");

    // Boxes stand 32 apart from 57 (57, 89, … 217) at left 48; the two longer captions are 108
    // wide.
    const struct {
        CheckBox* box;
        const char* caption;
        int top, width;
        bool value;
    } table[] = {
        {w->cbApollo, "Apollo", 57, 80, true},          {w->cbGAM, "GAM", 89, 80, false},
        {w->cbLEE, "LEE", 121, 80, true},               {w->cbLux, "Roscolux", 153, 80, true},
        {w->cbPermacolor, "Permacolor", 185, 108, true}, {w->cbCXI, "Wybron CXI", 217, 108, false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.box->text(), row.caption);
        EXPECT_EQ(row.box->left(), 48);
        EXPECT_EQ(row.box->top(), row.top);
        EXPECT_EQ(row.box->width(), row.width);
        EXPECT_EQ(row.box->value(), row.value);
    }
    EXPECT_EQ(QRect(w->pbCancel->left(), w->pbCancel->top(), w->pbCancel->width(), w->pbCancel->height()),
              QRect(20, 266, 69, 20));
    EXPECT_EQ(QRect(w->pbOK->left(), w->pbOK->top(), w->pbOK->width(), w->pbOK->height()), QRect(343, 266, 69, 20));
    // OK answers Return and Cancel answers Escape, as the key test relies on.
    EXPECT_TRUE(w->pbOK->isDefaultButton());
    EXPECT_TRUE(w->pbCancel->isCancelButton());
}

TEST_F(PrefsWindowTest, OkWithoutAChangedBoxReloadsNothing)
{
    PreferencesWindow* w = choosePreferences();
    ASSERT_TRUE(w);
    markLibrary();
    click(w, w->pbOK);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(libraryReloaded());
    EXPECT_TRUE(allFamiliesOn());

    // A box switched off and on again is no change either.
    w = choosePreferences();
    // OK reloads only when a box's value differs from its flag, so two clicks that restore the
    // value reload nothing.
    click(w, w->cbLEE);
    click(w, w->cbLEE);
    click(w, w->pbOK);
    EXPECT_FALSE(libraryReloaded());
}

TEST_F(PrefsWindowTest, CancelKeepsTheFlagsAndTheBoxesAsLeftThenOkStoresThem)
{
    PreferencesWindow* w = choosePreferences();
    ASSERT_TRUE(w);
    // Cancel leaves the flag as it was, but the box keeps its cleared state, which a later OK
    // stores.
    click(w, w->cbLux);
    EXPECT_FALSE(w->cbLux->value());
    markLibrary();
    click(w, w->pbCancel);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app->showRoscolux);
    EXPECT_FALSE(libraryReloaded());

    // The same window comes back with the box still cleared.
    EXPECT_EQ(choosePreferences(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->cbLux->value());
    click(w, w->pbOK);
    EXPECT_FALSE(app->showRoscolux);
    EXPECT_TRUE(libraryReloaded());
}

TEST_F(PrefsWindowTest, ReturnAnswersOkAndEscapeCancel)
{
    PreferencesWindow* w = choosePreferences();
    ASSERT_TRUE(w);
    click(w, w->cbApollo);
    testinput::key(*w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(app->showApollo);
    choosePreferences();
    // choosePreferences brings back the same window, so w still points to it; Return stores the
    // Apollo box left cleared before Escape.
    testinput::key(*w, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(app->showApollo);
}

TEST_F(PrefsWindowTest, ClosedAnyOtherWayTheWindowIsMadeAfreshFromTheFlags)
{
    QPointer<PreferencesWindow> w = choosePreferences();
    ASSERT_TRUE(w);
    click(w, w->cbGAM);
    // Closing other than by OK or Cancel deletes the window once deferred deletes run, and its box
    // change is lost.
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_TRUE(app->showGAM);
    // A new window, built from the flags, shows GAM on again.
    PreferencesWindow* again = choosePreferences();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->cbGAM->value());
}

TEST_F(PrefsWindowTest, QuitWithThePreferencesInFrontQuits)
{
    ASSERT_TRUE(choosePreferences());
    bar().choose(QStringLiteral("FileQuit"));
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(app->exited);
    // Quitting writes the preferences file.
    EXPECT_TRUE(QFile::exists(App::prefsFilePath()));
}

// The whole program: a family switched off leaves every studio's main palette.
class PrefsPaletteTest : public PrefsWindowTest {
protected:
    void SetUp() override
    {
        PrefsWindowTest::SetUp();
        // Cleared before Open, as in TearDown, so the library is loaded again.
        ColorLibrary::colorIsLoaded = false;
        app->Open();
        app->showDefaultWindow();
    }
    void TearDown() override
    {
        // Base teardown runs first; the static library is then reloaded, since this test left LEE
        // out of it.
        PrefsWindowTest::TearDown();
        // Later tests start from every family.
        ColorLibrary::colorIsLoaded = false;
        ColorLibrary::loadColorList();
    }
    static QStringList paletteCells(StudioWindow* studio)
    {
        QStringList cells;
        const ListBox* list = studio->findChild<ListBox*>(QStringLiteral("lbColorSel"));
        // A studio without the list gives no cells, so the contains checks fail rather than crash.
        for (int r = 0; list && r < list->rowCount(); ++r)
            for (int c = 0; c < ColorLibrary::cellsPerRow; ++c)
                cells << list->cell(r, c).trimmed();
        return cells;
    }
};

TEST_F(PrefsPaletteTest, OkAfterSwitchingAFamilyOffRebuildsEveryPaletteWithoutIt)
{
    const std::vector<StudioWindow*> studios = all<StudioWindow>();
    ASSERT_GE(studios.size(), 2u); // the face server and the default model's studio
    // L201 stands for LEE here: it goes when that family is switched off, while R80 stays.
    for (StudioWindow* s : studios)
        ASSERT_TRUE(paletteCells(s).contains("L201"));

    PreferencesWindow* w = choosePreferences();
    ASSERT_TRUE(w);
    click(w, w->cbLEE);
    click(w, w->pbOK);
    EXPECT_FALSE(app->showLEE);
    // These are the same windows as before: their palettes are rebuilt in place.
    for (StudioWindow* s : studios) {
        const QStringList cells = paletteCells(s);
        EXPECT_FALSE(cells.contains("L201"));
        EXPECT_TRUE(cells.contains("R80")); // the other families stay
    }
}

}
