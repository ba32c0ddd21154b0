/*
 * Checks AppMenuBar, the application's one menu bar as built by the AppTest fixture. The tests
 * cover its eight menus with their item counts, separators, names and captions, then shortcuts and
 * the quit, preferences and about roles, and the extra Linux keys that follow a caption. They also
 * check the fixed part of the Windows menu and the starting Model > Add submenu. Last, they check
 * that the stage, studio and preferences windows show the very same QActions as the bar, so a
 * change made under one window shows under the others. Enabled states are read after update(), as
 * a menu opening would do.
 */
#include "AppFixture.h"

#include "app/PreferencesWindow.h"
#include "lighting/ColorLibrary.h"
#include "stage/StageWindow.h"
#include "studio/StudioWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

using AppMenuBarTest = AppTest;

// One expected menu: its item name, its caption with the & mnemonic marker, its count of children
// with separators included, and how many of those are separators.
struct MenuShape {
    const char* name;
    const char* caption;
    int items;
    int separators;
};

TEST_F(AppMenuBarTest, EightMenusInOrderWithTheirItems)
{
    // The counts add up to the totals checked at the end: 13+11+7+16+13+6+7+3 = 76 items, and
    // 2+3+2+3+2+2+2+1 = 17 separators.
    const MenuShape shapes[] = {
        {"FileMenu", "&File", 13, 2},     {"EditMenu", "&Edit", 11, 3},      {"ModelMenu", "&Lights", 7, 2},
        {"ModelsMenu", "Model", 16, 3},   {"BackdropsMenu", "&Backdrop", 13, 2}, {"LooksMenu", "&Scene", 6, 2},
        {"WindowsMenu", "&Windows", 7, 2}, {"HelpMenu", "&Help", 3, 1},
    };
    ASSERT_EQ(bar().menuCount(), 8);
    int items = 0;
    int separators = 0;
    QSet<QString> names;
    for (int m = 0; m < 8; ++m) {
        const MenuItem* menu = bar().menu(m);
        SCOPED_TRACE(shapes[m].name);
        EXPECT_EQ(menu->name(), shapes[m].name);
        EXPECT_EQ(menu->text(), QString::fromUtf8(shapes[m].caption));
        // The menus themselves are not auto-enabled; each named item is, as the next test checks.
        EXPECT_FALSE(menu->autoEnable());
        ASSERT_EQ(menu->count(), shapes[m].items);
        int menuSeparators = 0;
        for (int i = 0; i < menu->count(); ++i) {
            const MenuItem* item = menu->child(i);
            if (item->isSeparator()) {
                ++menuSeparators;
                EXPECT_TRUE(item->name().isEmpty());
                EXPECT_TRUE(item->qAction()->isSeparator());
                continue;
            }
            EXPECT_FALSE(item->name().isEmpty());
            // Names are compared in lower case, so two items whose names differ only in case count
            // as a duplicate.
            EXPECT_FALSE(names.contains(item->name().toLower())) << qPrintable(item->name());
            names.insert(item->name().toLower());
        }
        EXPECT_EQ(menuSeparators, shapes[m].separators);
        separators += menuSeparators;
        items += menu->count();
    }
    EXPECT_EQ(items, 76);
    EXPECT_EQ(separators, 17);
}

TEST_F(AppMenuBarTest, CaptionsShortcutsAndSpecialItems)
{
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // The shortcut column holds the key as the item stores it: a bare character, "shift+" for a
    // shifted one, or empty for no key.
    const Row rows[] = {
        {"FileOpen", "&Open Show", "O"},          {"FileAdd", "A&dd Show", ""},
        {"FileSaveAs", "Save &As…", ""},          {"FilePageSetup", "Pa&ge Setup", ""},
        {"FileQuit", "Quit", "Q"},                {"EditCut", "&Cut", "X"},
        {"EditCopy", "C&opy", "C"},               {"LightsShowInfo", "Show &Info", "I"},
        {"ModelCopyLighting", "&Copy Lighting", "shift+C"}, {"ModelPasteLighting", "&Paste Lighting", "shift+V"},
        {"ModelMoveToFront", "Move To Front", ">"}, {"ModelMoveBack", "Move Back", ","},
        {"ModelPaint", "Paint &Model…", ""},      {"BackdropCustom", "Image", ""},
        {"SceneLoad", "&Load", ""},               {"WindowsStage", "Sta&ge", "G"},
        {"WindowsMagnify", "Magnify", "M"},       {"ApplePreferences", "Preferences", ""},
        {"HelpHelpWindow", "&Help Window", "?"},  {"AppleAboutTarvex", "&About Tarvex…", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MenuItem* item = bar().item(QString::fromLatin1(r.name));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QString::fromUtf8(r.caption));
        EXPECT_EQ(item->shortcut(), QString::fromLatin1(r.shortcut));
        EXPECT_TRUE(item->autoEnable());
    }
    EXPECT_EQ(bar().item("FileQuit")->role(), MenuItem::Role::quit);
    EXPECT_EQ(bar().item("ApplePreferences")->role(), MenuItem::Role::preferences);
    EXPECT_EQ(bar().item("AppleAboutTarvex")->role(), MenuItem::Role::about);
    // The stored "shift+C" becomes a Qt sequence with Ctrl added.
    EXPECT_EQ(bar().item("ModelCopyLighting")->qAction()->shortcut(), QKeySequence("Ctrl+Shift+C"));
    // A ">" key is given two sequences, Ctrl+Shift+> first and Ctrl+> second.
    EXPECT_EQ(bar().item("ModelMoveToFront")->qAction()->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+>"), QKeySequence("Ctrl+>")}));
}

TEST_F(AppMenuBarTest, LinuxKeysBesideTheProgramsOwn)
{
    auto keys = [&](const char* name) { return bar().item(name)->qAction()->shortcuts(); };
    const QList<QKeySequence> undo{QKeySequence("Ctrl+Z")};
    EXPECT_EQ(keys("EditUndo"), undo);
    // The item's keys follow its caption: captioned "Redo", it gains Ctrl+Shift+Z and Ctrl+Y
    // beside Ctrl+Z, and it drops them again once it reads "Undo".
    bar().item("EditUndo")->setText(QStringLiteral("Redo"));
    EXPECT_EQ(keys("EditUndo"),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    bar().item("EditUndo")->setText(QStringLiteral("Undo"));
    EXPECT_EQ(keys("EditUndo"), undo);
    EXPECT_TRUE(keys("HelpHelpWindow").contains(QKeySequence("F1")));
    // The menu shows the keys pressed for a shifted character.
    EXPECT_EQ(keys("HelpHelpWindow").first(), QKeySequence("Ctrl+Shift+?"));
}

TEST_F(AppMenuBarTest, WindowsMenuFixedItemsAndModelAddStartWithSphere)
{
    const MenuItem* windows = bar().windowsMenu();
    ASSERT_EQ(windows->count(), AppMenuBar::windowsFixedItems);
    // The two empty names are the separators; the seven entries make up windowsFixedItems, after
    // which the studio entries follow.
    const QStringList names{"WindowsClose", "", "WindowsStage", "WindowsSlideShow", "WindowsMagnify", "", "ApplePreferences"};
    for (int i = 0; i < windows->count(); ++i)
        EXPECT_EQ(windows->child(i)->name(), names[i]);

    // Before the Models folder is read, Model > Add holds "Sphere" alone, index 0.
    MenuItem* add = bar().modelAddMenu();
    ASSERT_EQ(add->count(), 1);
    EXPECT_EQ(add->child(0)->name(), "modelAddName");
    EXPECT_EQ(add->child(0)->index(), 0);
    EXPECT_EQ(add->child(0)->text(), "Sphere");
    EXPECT_EQ(bar().item("modelAddName", 0), add->child(0));
    EXPECT_EQ(bar().item("modelAddName", 1), nullptr);
    // Its title follows its elements: nobody answers them here.
    bar().update();
    EXPECT_FALSE(add->enabled());
    // The item's QAction opens the same QMenu object that the item holds.
    EXPECT_EQ(add->qAction()->menu(), add->qMenu());
}

// The action that a window's own Qt menu bar shows under the menu at `menu` for the item
// of that caption, or null.
QAction* shownIn(const Window& w, int menu, const QString& caption)
{
    // The menus are read from the window's own Qt bar in bar order (3 is Model, 4 Backdrop, 6
    // Windows); an index past the end, or an action with no menu, gives null.
    const QList<QAction*> menus = w.qMenuBar()->actions();
    if (menu >= menus.size() || !menus[menu]->menu())
        return nullptr;
    for (QAction* a : menus[menu]->menu()->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

TEST_F(AppMenuBarTest, OneInstanceForTheWholeRun)
{
    ColorLibrary::colorIsLoaded = false;
    app->Open();
    app->showDefaultWindow();
    StageWindow* stage = StageWindow::existing();
    StudioWindow* studio = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(stage && studio);

    // The stage, the studio and a window made later, the preferences, show the
    // application's bar itself: its menus, not copies.
    ASSERT_TRUE(bar().choose(QStringLiteral("ApplePreferences")));
    const std::vector<PreferencesWindow*> preferences = all<PreferencesWindow>();
    ASSERT_EQ(preferences.size(), 1u);
    QList<QAction*> menus;
    for (int m = 0; m < bar().menuCount(); ++m)
        menus << bar().menu(m)->qAction();
    for (const Window* w : {static_cast<const Window*>(stage), static_cast<const Window*>(studio),
                            static_cast<const Window*>(preferences[0])}) {
        SCOPED_TRACE(qPrintable(w->title()));
        ASSERT_TRUE(w->qMenuBar());
        // Equal action lists mean the same QAction objects, so the windows share the bar's menus.
        EXPECT_EQ(w->qMenuBar()->actions(), menus);
        EXPECT_EQ(w->menuItem(QStringLiteral("BackdropLock")), bar().item(QStringLiteral("BackdropLock")));
        // The entry that the application gave the studio in the Windows menu.
        EXPECT_TRUE(shownIn(*w, 6, studio->title()));
    }

    // A mark set with the studio in front shows in the stage's bar when it comes to the
    // front; an element added to Model > Add with the stage in front shows in the studio's.
    studio->bringToFront();
    // The mark is set through the studio, yet the check below finds it in the stage's bar, because
    // both bars hold one QAction.
    studio->checkMenuItem(QStringLiteral("BackdropLock"), true);
    stage->bringToFront();
    bar().update();
    QAction* lock = shownIn(*stage, 4, QStringLiteral("Lock"));
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->isChecked());
    // The element is added while the stage is in front and is looked for under the studio's Model
    // menu.
    ModelAddItem::appendTo(bar(), QStringLiteral("Late Model"));
    studio->bringToFront();
    bar().update();
    QAction* add = shownIn(*studio, 3, QStringLiteral("Add"));
    ASSERT_TRUE(add && add->menu());
    EXPECT_EQ(add->menu()->actions().last()->text(), "Late Model");
}

} // namespace
