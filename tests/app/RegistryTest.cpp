#include "AppFixture.h"

#include "lighting/ColorLibrary.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "stage/StageWindow.h"
#include "studio/StudioWindow.h"

namespace {

// Studio windows made as the program makes them, with the application object serving
// them: numbers, Windows-menu entries, look-up and broadcasts.
class RegistryTest : public AppTest {
protected:
    void SetUp() override
    {
        // The studio windows here are the tests' own: the stage makes none.
        stageStart = App::StageStart::empty;
        AppTest::SetUp();
        Grid::initGrid(800);
        Globals::initGlobals();
        app->createModelsMenu();
    }
    QStringList entries()
    {
        QStringList out;
        MenuItem* menu = bar().windowsMenu();
        for (int p = AppMenuBar::windowsFixedItems; p < menu->count(); ++p)
            out << menu->child(p)->text();
        return out;
    }
    MenuItem* entry(int n) { return bar().windowsMenu()->child(AppMenuBar::windowsFixedItems + n); }
    StudioWindow* studio(const char* model)
    {
        StudioWindow* w = StudioWindow::create(*app);
        w->loadMenuModel(app->getModelIndexFromName(QString::fromLatin1(model)), false);
        return w;
    }
};

TEST_F(RegistryTest, StudioWindowsAreNumberedInOrderAndListedByTitle)
{
    StudioWindow* a = studio("Torsa");
    StudioWindow* b = studio("Sphere");
    StudioWindow* c = StudioWindow::create(*app);
    EXPECT_EQ(a->winNum(), 1);
    EXPECT_EQ(b->winNum(), 2);
    EXPECT_EQ(c->winNum(), 3);
    EXPECT_EQ(entries(), (QStringList{"Torsa lighting", "Sphere lighting", " lighting"}));
    EXPECT_EQ(static_cast<StudioWindowMenuItem*>(entry(0))->getWindow(), a);
    // Entries have no name of their own: only their own action answers them.
    EXPECT_TRUE(entry(0)->name().isEmpty());

    // A new title reaches the window's own entry only.
    c->loadMenuModel(app->getModelIndexFromName("Set-Steps"), false);
    EXPECT_EQ(entries(), (QStringList{"Torsa lighting", "Sphere lighting", "Set-Steps lighting"}));

    // Hiding frees no number; the next window is 4.
    b->close();
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(StudioWindow::create(*app)->winNum(), 4);
    EXPECT_EQ(entries().size(), 4);
}

TEST_F(RegistryTest, ChoosingAnEntryShowsItsWindowAlsoAfterItWasClosed)
{
    StudioWindow* a = studio("Torsa");
    StudioWindow* b = studio("Sphere");
    a->close(); // closing a studio only hides it while the program is not quitting
    ASSERT_FALSE(a->isVisible());
    ASSERT_FALSE(a->isClosing());
    EXPECT_EQ(windows::front(), b);
    bar().update();
    EXPECT_TRUE(entry(0)->enabled());
    EXPECT_TRUE(bar().choose(entry(0)));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(windows::front(), a);
    // Choosing the front window's entry keeps it in front.
    EXPECT_TRUE(bar().choose(entry(0)));
    EXPECT_EQ(windows::front(), a);
}

TEST_F(RegistryTest, ADeletedEntryIsGoneForGoodButItsWindowLivesOn)
{
    StudioWindow* a = studio("Torsa");
    StudioWindow* b = studio("Sphere");
    app->lightingWindowDelete(*a);
    app->lightingWindowDelete(*a); // twice changes nothing more
    EXPECT_EQ(entries(), QStringList{"Sphere lighting"});
    EXPECT_EQ(bar().windowsMenu()->count(), AppMenuBar::windowsFixedItems + 1);
    EXPECT_EQ(bar().windowsMenu()->child(0)->name(), "WindowsClose");
    EXPECT_EQ(bar().windowsMenu()->child(6)->name(), "ApplePreferences");
    // A later title change of the deleted window changes no entry.
    a->loadMenuModel(app->getModelIndexFromName("Set-Column"), false);
    EXPECT_EQ(entries(), QStringList{"Sphere lighting"});
    a->hide();
    EXPECT_EQ(app->getStudioWindowByNumber(1), a);
    EXPECT_EQ(app->getStudioWindowByNumber(2), b);
}

TEST_F(RegistryTest, LookUpByNumberFindsHiddenWindowsAndNothingForUnknownNumbers)
{
    StudioWindow* a = studio("Torsa");
    StudioWindow* b = studio("Sphere");
    a->hide();
    EXPECT_EQ(app->getStudioWindowByNumber(1), a);
    EXPECT_EQ(app->getStudioWindowByNumber(2), b); // the front window is searched too
    EXPECT_EQ(app->getStudioWindowByNumber(0), nullptr);
    EXPECT_EQ(app->getStudioWindowByNumber(-1), nullptr);
    EXPECT_EQ(app->getStudioWindowByNumber(99), nullptr);
}

TEST_F(RegistryTest, TheBackdropReachesEveryStudioWindowHiddenOrInFront)
{
    StudioWindow* front = studio("Torsa");
    StudioWindow* hidden = studio("Sphere");
    StudioWindow* closed = StudioWindow::create(*app);
    hidden->hide();
    closed->close();
    front->bringToFront();
    ASSERT_EQ(windows::front(), front);
    const PicturePtr drop = Picture::create(480, 264, Color(10, 20, 30));
    app->stageDropChanged(drop);
    for (StudioWindow* w : {front, hidden, closed})
        EXPECT_EQ(w->stageDropPic(), drop) << w->winNum(); // the picture itself, no copy
    // The walk changed neither the list nor the stacking.
    EXPECT_EQ(windows::front(), front);
    EXPECT_FALSE(hidden->isVisible());
}

TEST_F(RegistryTest, ChangedGelFamiliesReloadTheLibraryOnce)
{
    studio("Torsa")->hide();
    const int all = ColorLibrary::colorLast;
    app->showLEE = false;
    app->colorFamiliesChanged();
    EXPECT_TRUE(ColorLibrary::colorIsLoaded);
    EXPECT_LT(ColorLibrary::colorLast, all);
    app->showLEE = true;
    app->colorFamiliesChanged();
    EXPECT_EQ(ColorLibrary::colorLast, all);
}

} // namespace
