/*
 * Checks the menu bar the app fixture builds. It covers the eight menus in order with their
 * captions, item and separator counts, and item names unique across the bar whatever their letter
 * case. It also checks the captions, shortcuts and platform roles of chosen items, the extra Linux
 * keys, the fixed Windows menu, the starting Model > Add submenu, and that one bar serves the
 * whole run. Each test reaches the bar through the fixture's bar().
 */
#include "AppFixture.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QSet>

namespace {

using MenuBar1Test = AppTest;

// One row describes a menu: its name, caption, item count with separators included, and separator
// count.
struct MenuShape {
    const char* name;
    const char* caption;
    int items;
    int separators;
};

TEST_F(MenuBar1Test, EightMenusInOrderWithTheirItems)
{
    // The items column sums to 76 (13+11+7+16+13+6+7+3) and the separators column to 17, matching
    // the totals checked after the loop.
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
        // Menus themselves are not auto-enabled, while the items checked in the next test are.
        EXPECT_FALSE(menu->autoEnable());
        ASSERT_EQ(menu->count(), shapes[m].items);
        int menuSeparators = 0;
        for (int i = 0; i < menu->count(); ++i) {
            const MenuItem* item = menu->child(i);
            if (item->isSeparator()) {
                ++menuSeparators;
                // A separator has no name and wraps a Qt separator action.
                EXPECT_TRUE(item->name().isEmpty());
                EXPECT_TRUE(item->qAction()->isSeparator());
                continue;
            }
            EXPECT_FALSE(item->name().isEmpty());
            // Names are compared in lower case, so two items differing only by case anywhere on
            // the bar fail.
            EXPECT_FALSE(names.contains(item->name().toLower())) << qPrintable(item->name());
            names.insert(item->name().toLower());
        }
        EXPECT_EQ(menuSeparators, shapes[m].separators);
        separators += menuSeparators;
        // The count includes separators, which is why the total equals the sum of the items
        // column.
        items += menu->count();
    }
    EXPECT_EQ(items, 76);
    EXPECT_EQ(separators, 17);
}

TEST_F(MenuBar1Test, CaptionsShortcutsAndSpecialItems)
{
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    // The shortcut column holds what the item stores, with "" for none. "shift+C" becomes
    // Ctrl+Shift+C on the action.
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
    // Quit, Preferences and About carry the roles Qt uses to place them in the platform's
    // application menu.
    EXPECT_EQ(bar().item("FileQuit")->role(), MenuItem::Role::quit);
    EXPECT_EQ(bar().item("ApplePreferences")->role(), MenuItem::Role::preferences);
    EXPECT_EQ(bar().item("AppleAboutTarvex")->role(), MenuItem::Role::about);
    EXPECT_EQ(bar().item("ModelCopyLighting")->qAction()->shortcut(), QKeySequence("Ctrl+Shift+C"));
    // ">" yields two sequences, the shifted form first, so the menu shows the keys actually
    // pressed.
    EXPECT_EQ(bar().item("ModelMoveToFront")->qAction()->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+>"), QKeySequence("Ctrl+>")}));
}

TEST_F(MenuBar1Test, LinuxKeysBesideTheProgramsOwn)
{
    auto keys = [&](const char* name) { return bar().item(name)->qAction()->shortcuts(); };
    const QList<QKeySequence> undo{QKeySequence("Ctrl+Z")};
    EXPECT_EQ(keys("EditUndo"), undo);
    // The extra keys follow the caption: renaming the item "Redo" adds Ctrl+Shift+Z and Ctrl+Y,
    // and renaming it back removes them.
    bar().item("EditUndo")->setText(QStringLiteral("Redo"));
    EXPECT_EQ(keys("EditUndo"),
              (QList<QKeySequence>{QKeySequence("Ctrl+Z"), QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    bar().item("EditUndo")->setText(QStringLiteral("Undo"));
    EXPECT_EQ(keys("EditUndo"), undo);
    EXPECT_TRUE(keys("HelpHelpWindow").contains(QKeySequence("F1")));
    // The menu shows the keys pressed for a shifted character.
    EXPECT_EQ(keys("HelpHelpWindow").first(), QKeySequence("Ctrl+Shift+?"));
}

TEST_F(MenuBar1Test, WindowsMenuFixedItemsAndModelAddStartWithSphere)
{
    const MenuItem* windows = bar().windowsMenu();
    // The empty names in the list are the two separators.
    ASSERT_EQ(windows->count(), MenuBar1::windowsFixedItems);
    const QStringList names{"WindowsClose", "", "WindowsStage", "WindowsSlideShow", "WindowsMagnify", "", "ApplePreferences"};
    for (int i = 0; i < windows->count(); ++i)
        EXPECT_EQ(windows->child(i)->name(), names[i]);

    // Before the Models folder is read, Model > Add holds "Sphere" alone, index 0.
    MenuItem* add = bar().modelAddMenu();
    ASSERT_EQ(add->count(), 1);
    EXPECT_EQ(add->child(0)->name(), "modelAddName");
    EXPECT_EQ(add->child(0)->index(), 0);
    EXPECT_EQ(add->child(0)->text(), "Sphere");
    // The name-and-index lookup finds the single entry and gives null past it.
    EXPECT_EQ(bar().item("modelAddName", 0), add->child(0));
    EXPECT_EQ(bar().item("modelAddName", 1), nullptr);
    // Its title follows its elements: nobody answers them here.
    bar().update();
    EXPECT_FALSE(add->enabled());
    // The submenu's action must carry its own QMenu so Qt shows it as a submenu.
    EXPECT_EQ(add->qAction()->menu(), add->qMenu());
}

TEST_F(MenuBar1Test, OneInstanceForTheWholeRun)
{
    // The static instance is the very bar the fixture uses, and repeated calls return the same
    // pointer.
    EXPECT_EQ(MenuBar1::instance(), &bar());
    EXPECT_EQ(MenuBar1::instance(), MenuBar1::instance());
}

} // namespace
