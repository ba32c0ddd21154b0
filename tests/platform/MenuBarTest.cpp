#include "LayerFixture.h"
#include "platform/MenuBar.h"
#include "platform/TestInput.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// A small menu model like the program's: a File menu with a quit item, an Edit menu
// with an item nobody answers, and a submenu holding an item set.
class MenuBarTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        bar = std::make_unique<MenuBar>();
        MenuItem* file = bar->addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
        file->append(QStringLiteral("FileOpen"), QStringLiteral("&Open Show"), QStringLiteral("O"));
        file->append(QString(), QStringLiteral("-"));
        file->append(QStringLiteral("FileQuit"), QStringLiteral("Quit"), QStringLiteral("Q"))->setRole(MenuItem::Role::quit);
        MenuItem* edit = bar->addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        edit->append(QStringLiteral("EditCut"), QStringLiteral("&Cut"), QStringLiteral("X"));
        edit->append(QStringLiteral("EditCopy"), QStringLiteral("C&opy"), QStringLiteral("C"));
        MenuItem* lights = bar->addMenu(QStringLiteral("ModelMenu"), QStringLiteral("&Lights"));
        lights->append(QStringLiteral("LightsSolo"), QStringLiteral("&Solo"));
        lights->append(QStringLiteral("LightsShowInfo"), QStringLiteral("Show &Info"), QStringLiteral("I"));
        MenuItem* models = bar->addMenu(QStringLiteral("ModelsMenu"), QStringLiteral("Model"));
        MenuItem* add = models->append(QStringLiteral("ModelAdd"), QStringLiteral("Add"));
        for (const char* caption : {"Sphere", "Torsa", "-", "Dancer"})
            add->appendToSet(std::make_unique<MenuItem>(QStringLiteral("modelAddName"), QString::fromLatin1(caption)));

        a = new TestWindow(QStringLiteral("A"));
        b = new TestWindow(QStringLiteral("B"));
        a->setMenuBar(bar.get());
        b->setMenuBar(bar.get());
    }
    void TearDown() override
    {
        LayerTest::TearDown();
        bar.reset();
    }

    std::vector<QString> ran;
    auto handler(const QString& who, bool result)
    {
        return [this, who, result](int index) {
            ran.push_back(index < 0 ? who : who + QLatin1Char(' ') + QString::number(index));
            return result;
        };
    }

    std::unique_ptr<MenuBar> bar;
    TestWindow* a = nullptr;
    TestWindow* b = nullptr;
};

TEST_F(MenuBarTest, FrontWindowHandlerComesFirstAndFalsePassesToTheApplication)
{
    a->bindMenuHandler(QStringLiteral("FileOpen"), handler(QStringLiteral("A"), true));
    b->bindMenuHandler(QStringLiteral("FileOpen"), handler(QStringLiteral("B"), false));
    app.bindMenuHandler(QStringLiteral("FileOpen"), handler(QStringLiteral("app"), true));
    app.bindMenuHandler(QStringLiteral("EditCopy"), handler(QStringLiteral("app copy"), true));
    a->bringToFront();
    b->bringToFront();

    // B is in front; its handler passes the command on.
    EXPECT_TRUE(bar->choose(QStringLiteral("FileOpen")));
    EXPECT_EQ(ran, (std::vector<QString>{"B", "app"}));
    // A window without a handler of that name leaves the command to the application.
    ran.clear();
    EXPECT_TRUE(bar->choose(QStringLiteral("EditCopy")));
    EXPECT_EQ(ran, (std::vector<QString>{"app copy"}));
    // With A in front, A deals with it and the application hears nothing.
    ran.clear();
    a->bringToFront();
    EXPECT_TRUE(bar->choose(QStringLiteral("FileOpen")));
    EXPECT_EQ(ran, (std::vector<QString>{"A"}));
    // A hidden front window gives way to the next shown one.
    ran.clear();
    a->hide();
    bar->choose(QStringLiteral("FileOpen"));
    EXPECT_EQ(ran, (std::vector<QString>{"B", "app"}));
}

TEST_F(MenuBarTest, AnItemIsEnabledExactlyWhenSomeoneAnswersIt)
{
    b->bringToFront();
    app.bindMenuHandler(QStringLiteral("fileopen"), handler(QStringLiteral("app"), true));
    bar->update();
    EXPECT_TRUE(bar->item(QStringLiteral("FileOpen"))->enabled());
    EXPECT_FALSE(bar->item(QStringLiteral("EditCut"))->enabled());
    EXPECT_FALSE(bar->item(QStringLiteral("EditCut"))->qAction()->isEnabled());
    // Menu titles are left alone.
    EXPECT_TRUE(bar->menu(1)->enabled());
    // A disabled item cannot be chosen: nothing runs.
    EXPECT_FALSE(bar->choose(QStringLiteral("EditCut")));

    // A handler bound in another letter case answers the item, from the next update on.
    b->bindMenuHandler(QStringLiteral("editcut"), handler(QStringLiteral("B cut"), true));
    EXPECT_TRUE(bar->choose(QStringLiteral("EDITCUT")));
    EXPECT_EQ(ran, (std::vector<QString>{"B cut"}));
    EXPECT_TRUE(bar->item(QStringLiteral("EditCut"))->enabled());

    // The handler belongs to B: with A in front the item is disabled again.
    a->bringToFront();
    bar->update();
    EXPECT_FALSE(bar->item(QStringLiteral("EditCut"))->enabled());
}

TEST_F(MenuBarTest, TheApplicationEnablesFirstAndTheFrontWindowLast)
{
    b->bringToFront();
    MenuItem* copy = bar->item(QStringLiteral("EditCopy"));
    app.onEnable = [&] { copy->setEnabled(false); };
    b->enable = [&] { copy->setEnabled(true); };
    app.log.clear();
    b->log.clear();
    bar->update();
    EXPECT_TRUE(copy->enabled()); // the window's word stands
    ASSERT_EQ(app.log.size(), 1u);
    EXPECT_EQ(b->log, (std::vector<QString>{"EnableMenuItems"}));
    // Only the front window is asked.
    EXPECT_TRUE(std::none_of(a->log.begin(), a->log.end(), [](const QString& s) { return s == "EnableMenuItems"; }));
    // Opening a menu brings the menus up to date too.
    b->log.clear();
    emit bar->menu(0)->qMenu()->aboutToShow();
    EXPECT_EQ(b->log, (std::vector<QString>{"EnableMenuItems"}));
}

TEST_F(MenuBarTest, ItemSetsPassTheElementIndex)
{
    b->bringToFront();
    b->bindMenuHandler(QStringLiteral("modeladdname"), handler(QStringLiteral("add"), true));
    MenuItem* add = bar->item(QStringLiteral("ModelAdd"));
    ASSERT_EQ(add->count(), 4);
    EXPECT_EQ(add->child(3)->index(), 3);
    EXPECT_TRUE(add->child(2)->isSeparator()); // separators count as positions
    EXPECT_EQ(bar->item(QStringLiteral("modelAddName"), 3)->text(), "Dancer");
    EXPECT_EQ(bar->item(QStringLiteral("modelAddName"), 9), nullptr);
    EXPECT_TRUE(bar->choose(QStringLiteral("modelAddName"), 1));
    EXPECT_EQ(ran, (std::vector<QString>{"add 1"}));
    // Elements come and go; a new one takes the index above the highest.
    add->remove(3);
    MenuItem* added = add->appendToSet(std::make_unique<MenuItem>(QStringLiteral("modelAddName"), QStringLiteral("Y")));
    EXPECT_EQ(added->index(), 3);
}

TEST_F(MenuBarTest, CheckMarksAreTheProgramsToSet)
{
    b->bringToFront();
    MenuItem* solo = bar->item(QStringLiteral("LightsSolo"));
    bool soloOn = false;
    b->bindMenuHandler(QStringLiteral("LightsSolo"), [&] {
        soloOn = !soloOn;
        return true;
    });
    solo->setChecked(false);
    bar->update();
    // Triggered the way a click triggers it: Qt would toggle a checkable action itself.
    solo->qAction()->trigger();
    EXPECT_TRUE(soloOn);
    EXPECT_FALSE(solo->checked());
    EXPECT_FALSE(solo->qAction()->isChecked());
    solo->setChecked(true);
    solo->qAction()->trigger();
    EXPECT_TRUE(solo->checked());
    EXPECT_TRUE(solo->qAction()->isChecked());
    // Check marks stay whichever window is in front.
    a->bringToFront();
    bar->update();
    EXPECT_TRUE(solo->checked());
}

TEST_F(MenuBarTest, CaptionsMnemonicsAndSeparators)
{
    MenuItem* file = bar->menu(0);
    EXPECT_TRUE(file->child(1)->qAction()->isSeparator());
    EXPECT_EQ(file->child(0)->qAction()->text(), "&Open Show");
    // An item whose caption becomes "-" turns into a separator, and back.
    MenuItem* dancer = bar->item(QStringLiteral("modelAddName"), 3);
    dancer->setText(QStringLiteral("-"));
    EXPECT_TRUE(dancer->qAction()->isSeparator());
    dancer->setText(QStringLiteral("Dancer"));
    EXPECT_FALSE(dancer->qAction()->isSeparator());
    EXPECT_EQ(bar->item(QStringLiteral("fileopen")), file->child(0));
    EXPECT_EQ(bar->item(QStringLiteral("Nothing")), nullptr);
}

TEST_F(MenuBarTest, ShortcutsMapToControlKeys)
{
    struct Case {
        const char* shortcut;
        QStringList sequences;
    };
    const Case cases[] = {
        {"O", {"Ctrl+O"}},
        {"q", {"Ctrl+Q"}},
        {"shift+C", {"Ctrl+Shift+C"}},
        {"shift+V", {"Ctrl+Shift+V"}},
        {".", {"Ctrl+."}},
        {",", {"Ctrl+,"}},
        // Shown as pressed: Shift first.
        {">", {"Ctrl+Shift+>", "Ctrl+>"}},
        {"<", {"Ctrl+Shift+<", "Ctrl+<"}},
        {"?", {"Ctrl+Shift+?", "Ctrl+?"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuItem::keySequencesFor(QString::fromLatin1(c.shortcut)), c.sequences) << c.shortcut;
    QAction* quit = bar->item(QStringLiteral("FileQuit"))->qAction();
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    EXPECT_EQ(quit->shortcutContext(), Qt::ApplicationShortcut);
}

TEST_F(MenuBarTest, EveryWindowShowsTheSameMenusAndActions)
{
    ASSERT_TRUE(a->qMenuBar() && b->qMenuBar());
    EXPECT_EQ(a->qMenuBar()->actions(), b->qMenuBar()->actions());
    EXPECT_EQ(a->qMenuBar()->actions().size(), 4);
    // A menu added later reaches every bar; content stays below the bar.
    bar->addMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    EXPECT_EQ(a->qMenuBar()->actions().size(), 5);
    EXPECT_EQ(b->qMenuBar()->actions().size(), 5);
    EXPECT_EQ(a->contentWidth(), 400);
    EXPECT_EQ(a->contentHeight(), 300);
    EXPECT_GT(a->content()->y(), 0);
}

TEST_F(MenuBarTest, EnablingIsRefreshedBeforeAShortcutIsMatched)
{
    int shown = 0;
    showAndActivate(a);
    bar->update();
    ASSERT_FALSE(bar->item(QStringLiteral("LightsShowInfo"))->qAction()->isEnabled());
    // The handler appears after the last update; the key itself must bring the item
    // up to date before Qt matches the shortcut.
    a->bindMenuHandler(QStringLiteral("LightsShowInfo"), [&] {
        ++shown;
        return true;
    });
    testinput::key(*a, Qt::Key_I, QStringLiteral("i"), Qt::ControlModifier);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(a->keys.empty()); // the command key never reached KeyDown

    // And the other way: a handler gone since the last update no longer fires.
    a->menuHandlers().unbind(QStringLiteral("LightsShowInfo"));
    ASSERT_TRUE(bar->item(QStringLiteral("LightsShowInfo"))->qAction()->isEnabled());
    testinput::key(*a, Qt::Key_I, QStringLiteral("i"), Qt::ControlModifier);
    EXPECT_EQ(shown, 1);
}

TEST_F(MenuBarTest, ConventionalKeysChooseAnItemAlwaysOrWhileItReadsACaption)
{
    MenuItem* cut = bar->item(QStringLiteral("EditCut"));
    cut->addConventionalKeys({QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Ctrl+Y")}, QStringLiteral("Redo"));
    bar->item(QStringLiteral("LightsSolo"))->addConventionalKeys({QStringLiteral("F1")});
    showAndActivate(a);
    int cuts = 0;
    int solos = 0;
    a->bindMenuHandler(QStringLiteral("EditCut"), [&] { return ++cuts > 0; });
    a->bindMenuHandler(QStringLiteral("LightsSolo"), [&] { return ++solos > 0; });
    auto typeAll = [&] {
        testinput::key(*a, Qt::Key_Z, QStringLiteral("Z"), Qt::ControlModifier | Qt::ShiftModifier);
        testinput::key(*a, Qt::Key_Y, QStringLiteral("y"), Qt::ControlModifier);
    };
    typeAll();
    EXPECT_EQ(cuts, 0);
    cut->setText(QStringLiteral("Redo"));
    typeAll();
    EXPECT_EQ(cuts, 2);
    testinput::key(*a, Qt::Key_X, QStringLiteral("x"), Qt::ControlModifier); // its own key stays
    EXPECT_EQ(cuts, 3);
    cut->setText(QStringLiteral("&Cut"));
    typeAll();
    EXPECT_EQ(cuts, 3);
    testinput::key(*a, Qt::Key_F1, QString());
    EXPECT_EQ(solos, 1);
}

TEST_F(MenuBarTest, ShortcutsWorkInAWindowWithoutAMenuBar)
{
    showAndActivate(b);
    auto* plain = new TestWindow(QStringLiteral("about"));
    showAndActivate(plain);
    ASSERT_EQ(windows::front(), plain);
    int copies = 0;
    plain->bindMenuHandler(QStringLiteral("EditCopy"), [&] {
        ++copies;
        return true;
    });
    testinput::key(*plain, Qt::Key_C, QStringLiteral("c"), Qt::ControlModifier);
    EXPECT_EQ(copies, 1);
}

TEST_F(MenuBarTest, AnUnansweredQuitItemQuits)
{
    b->bringToFront();
    // A window's handler that passes the command on still lets the quit happen.
    bool flagSet = false;
    b->bindMenuHandler(QStringLiteral("FileQuit"), [&] {
        flagSet = true;
        return false;
    });
    QPointer<TestWindow> watch(b);
    EXPECT_FALSE(bar->choose(QStringLiteral("FileQuit")));
    EXPECT_TRUE(flagSet);
    EXPECT_TRUE(app.isQuitting());
    EXPECT_TRUE(app.closed);
    EXPECT_TRUE(app.exited);
    ASSERT_TRUE(watch);
    EXPECT_TRUE(watch->isClosing());
}

TEST_F(MenuBarTest, AQuitItemAnsweredByAWindowDoesNotQuit)
{
    b->bringToFront();
    b->bindMenuHandler(QStringLiteral("FileQuit"), [] { return true; });
    EXPECT_TRUE(bar->choose(QStringLiteral("FileQuit")));
    EXPECT_FALSE(app.isQuitting());
    EXPECT_FALSE(app.closed);
}

// An entry of the Windows menu: it answers itself and shows its window.
class WindowEntry : public MenuItem {
public:
    explicit WindowEntry(Window* w) : MenuItem(QString(), w->title()), window_(w) {}
    bool answersItself() const override { return true; }
    bool Action() override
    {
        window_->bringToFront();
        return true;
    }

private:
    QPointer<Window> window_;
};

TEST_F(MenuBarTest, ItemsOfTheirOwnClassAnswerThemselvesFirst)
{
    MenuItem* windowsMenu = bar->addMenu(QStringLiteral("WindowsMenu"), QStringLiteral("&Windows"));
    MenuItem* entry = windowsMenu->append(std::make_unique<WindowEntry>(a));
    a->hide();
    b->bringToFront();
    bar->update();
    EXPECT_TRUE(entry->enabled());
    EXPECT_TRUE(bar->choose(entry));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(windows::front(), a);
}

} // namespace
