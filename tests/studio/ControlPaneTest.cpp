// The control pane's parts on a window of their own that records what they ask of
// it, laid out as the stage's pane: the parts take the window's number, places and
// keys as given, not the studio's.
#include "app/AppFixture.h"

#include "lighting/ColorLibrary.h"
#include "lighting/DragRecord.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/DragDrop.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"
#include "stage/StageWindow.h"
#include "studio/ControlPane.h"
#include "studio/ControlPaneHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>

namespace {

// A window that carries a pane and records every call the pane makes of it.
class PaneWindow : public Window, public ControlPaneHost {
public:
    PaneWindow(const ControlPaneLayout& layout, CommandLine::Keys keys, int number)
        : Window(StageWindow::layoutWidth, StageWindow::layoutHeight), pane(makeControlPane(this, layout), *this, keys),
          number_(number)
    {
        pane.palettes().initColorSel();
    }

    int winNum() const override { return number_; }
    void colorizeSelection(Color c, const QString& name) override
    {
        calls << QStringLiteral("gel %1 %2,%3,%4").arg(name).arg(c.red).arg(c.green).arg(c.blue);
    }
    void setLevel(int level) override { calls << QStringLiteral("level %1").arg(level); }
    void changingLevelDelta(int d) override { calls << QStringLiteral("delta %1").arg(d); }
    void changingLevelsDone() override { calls << QStringLiteral("done"); }
    void quickColorsChanged() override { calls << QStringLiteral("quick colors"); }
    void goboizeSelection(int gobo) override { calls << QStringLiteral("gobo %1").arg(gobo); }
    void deleteSelection() override { calls << QStringLiteral("delete"); }

    // The calls since the last time they were taken.
    QString takeCalls()
    {
        const QString out = calls.join(QLatin1Char('|'));
        calls.clear();
        return out;
    }

    ControlPane pane;
    QStringList calls;

private:
    int number_;
};

class ControlPaneTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        savedNames_ = ColorLibrary::colorSpecialName;
        savedColors_ = ColorLibrary::colorSpecialRGB;
        ColorLibrary::colorSpecialName.fill(QString());
        ColorLibrary::colorSpecialRGB.fill(colors::black);
        ColorLibrary::loadColorList();
        // The stage's pane: the drop lights' drag records carry the stage's number 0.
        w = new PaneWindow(stagePaneLayout, CommandLine::stageKeys, 0);
        w->bringToFront();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        AppTest::TearDown();
        ColorLibrary::colorSpecialName = savedNames_;
        ColorLibrary::colorSpecialRGB = savedColors_;
    }

    const ControlPaneControls& controls() const { return w->pane.controls(); }
    // The middle of a list's cell, in window coordinates.
    static QPoint cellPoint(ListBox* list, int row, int column)
    {
        const QRect r = list->cellRect(row, column);
        return QPoint(list->left() + r.center().x(), list->top() + r.center().y());
    }
    // The first gel of the library, in the first row.
    static int firstGel()
    {
        for (int i = 0; i <= ColorLibrary::colorLast; ++i)
            if (ColorLibrary::colorRGB[size_t(i)] != colors::black)
                return i;
        return -1;
    }
    static QString gel(int cell)
    {
        const Color c = ColorLibrary::colorRGB[size_t(cell)];
        return QStringLiteral("gel %1 %2,%3,%4")
            .arg(ColorLibrary::colorName[size_t(cell)])
            .arg(c.red)
            .arg(c.green)
            .arg(c.blue);
    }
    static QString gelRecord(const char* source, int window)
    {
        DragRecord record;
        record.colorName = QStringLiteral("RED");
        record.theColor = Color(255, 0, 0);
        record.gobo = -1;
        record.source = QLatin1String(source);
        record.lightNum = 2;
        record.window = window;
        return record.makeString();
    }
    // Drops a record on a list with the pointer at `point`, as a drag from `source` would.
    void dropRecord(QWidget* source, ListBox* list, QPoint point, const QString& text)
    {
        DragItem item(source, w->mouseX() - 10, w->mouseY() - 10, 20, 20);
        item.setText(text);
        scripted->dropTargets.push_back({list, point});
        item.drag();
    }
    void pressAndDrag(ListBox* list, int row, int column)
    {
        const QPoint p = cellPoint(list, row, column);
        testinput::press(*w, p);
        testinput::move(*w, p + QPoint(QApplication::startDragDistance() + 5, 0));
        testinput::release(*w, p);
    }

    PaneWindow* w = nullptr;

private:
    std::array<QString, ColorLibrary::specialCount> savedNames_;
    std::array<Color, ColorLibrary::specialCount> savedColors_;
};

TEST_F(ControlPaneTest, DropsOnTheMainPaletteTakeTheGelOffOnlyForThisWindowsOwnLights)
{
    struct Case {
        const char* source;
        int window;
        const char* calls;
    };
    const Case cases[] = {
        {"light", 0, "gel NC 255,255,255"}, // a drop light of this stage
        {"light", 3, ""},                   // a light of studio 3
        {"mainPalette", 0, ""},
        {"newLight", 0, ""},
    };
    ListBox* main = controls().mainPalette;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.source);
        dropRecord(main, main, cellPoint(main, 1, 1), gelRecord(k.source, k.window));
        EXPECT_EQ(w->takeCalls(), QLatin1String(k.calls));
    }
}

TEST_F(ControlPaneTest, QuickColorsDropsCountFromTheListsOwnCorner)
{
    // 40 right of and 10 below the corner of the stage's list: row 1, column 1.
    ListBox* quick = controls().quickColors;
    ASSERT_EQ(QPoint(quick->left(), quick->top()), QPoint(593, 365));
    const int cell = firstGel();
    ListBox* main = controls().mainPalette;
    scripted->dropTargets.push_back({quick, QPoint(593 + 40 + 10, 365 + 10 + 10)});
    pressAndDrag(main, cell / 8, cell % 8);
    EXPECT_EQ(ColorLibrary::colorSpecialName[3], ColorLibrary::colorName[size_t(cell)]);
    EXPECT_EQ(ColorLibrary::colorSpecialRGB[3], ColorLibrary::colorRGB[size_t(cell)]);
    EXPECT_EQ(quick->cell(1, 1), QLatin1Char(' ') + ColorLibrary::colorName[size_t(cell)]);
    EXPECT_EQ(w->takeCalls(), "quick colors");

    // Moved within the list, and deleted on the main palette.
    scripted->dropTargets.push_back({quick, cellPoint(quick, 4, 0)});
    pressAndDrag(quick, 1, 1);
    EXPECT_TRUE(ColorLibrary::colorSpecialName[3].isEmpty());
    EXPECT_EQ(ColorLibrary::colorSpecialName[8], ColorLibrary::colorName[size_t(cell)]);
    scripted->dropTargets.push_back({main, cellPoint(main, 2, 2)});
    pressAndDrag(quick, 4, 0);
    EXPECT_TRUE(ColorLibrary::colorSpecialName[8].isEmpty());
    EXPECT_EQ(w->takeCalls(), "quick colors|quick colors");
}

TEST_F(ControlPaneTest, DoubleClicksGiveTheGelAndBlackCellsNothing)
{
    ListBox* main = controls().mainPalette;
    const int cell = firstGel();
    for (int i = 0; i < 2; ++i)
        testinput::click(*w, cellPoint(main, cell / 8, cell % 8));
    EXPECT_EQ(w->takeCalls(), gel(cell));
    ASSERT_EQ(ColorLibrary::colorRGB[8], colors::black); // a family caption
    for (int i = 0; i < 2; ++i)
        testinput::click(*w, cellPoint(main, 1, 0));
    EXPECT_EQ(w->takeCalls(), "");
}

TEST_F(ControlPaneTest, TheLevelStripAndButtonsDriveTheHost)
{
    const Canvas* strip = controls().levelStrip;
    const auto onStrip = [&](int y) { return QPoint(strip->left() + 15, strip->top() + y); };
    testinput::click(*w, onStrip(54));
    EXPECT_EQ(w->takeCalls(), "level 50|done");

    // Movements count beyond 2 pixels from the last counted one; up raises.
    testinput::press(*w, onStrip(60));
    testinput::move(*w, onStrip(57));
    testinput::move(*w, onStrip(56));
    testinput::move(*w, onStrip(50));
    testinput::move(*w, onStrip(52));
    testinput::release(*w, onStrip(52));
    EXPECT_EQ(w->takeCalls(), "delta 3|delta 7|done");

    const std::pair<int, const char*> buttons[] = {
        {0, "level 0|done"}, {1, "level 25|done"}, {2, "level 50|done"}, {3, "level 75|done"}, {4, "level 100|done"}};
    for (const auto& [index, calls] : buttons) {
        const PushButton* b = controls().levelButtons[size_t(index)];
        testinput::click(*w, QPoint(b->left() + 16, b->top() + 8));
        EXPECT_EQ(w->takeCalls(), QLatin1String(calls)) << index;
    }
}

TEST_F(ControlPaneTest, TypedKeysGoToTheHostTheEchoAndThePalette)
{
    ListBox* main = controls().mainPalette;
    const StaticText* echo = controls().commandLine;
    w->pane.handleKey(QStringLiteral("5"));
    EXPECT_EQ(w->takeCalls(), "level 50|done");
    EXPECT_EQ(echo->text(), "Level: 50%");

    // The stage's keys: "T" opens an entry, Backspace with none open deletes.
    main->setScrollPosition(30);
    w->pane.handleKey(QStringLiteral("t"));
    EXPECT_EQ(w->takeCalls(), "");
    EXPECT_EQ(echo->text(), "Color: T");
    EXPECT_EQ(w->pane.commandLine().colorEntry(), "T");
    EXPECT_NE(main->scrollPosition(), 30);
    w->pane.handleKey(QString(QChar(8)));
    EXPECT_EQ(w->takeCalls(), "");
    EXPECT_EQ(echo->text(), "");
    w->pane.handleKey(QString(QChar(8)));
    EXPECT_EQ(w->takeCalls(), "delete");
    EXPECT_EQ(echo->text(), ""); // unchanged

    w->pane.handleKey(QStringLiteral("n"));
    EXPECT_EQ(w->takeCalls(), "gel NC 255,255,255");
    EXPECT_EQ(echo->text(), "Color: NC");
}

TEST_F(ControlPaneTest, ThePaneIsPaintedAtTheLayoutsPlaces)
{
    PicturePtr shot = Picture::create(StageWindow::layoutWidth, StageWindow::layoutHeight, colors::black);
    w->drawInto(*shot, 0, 0);
    const auto rgb = [&](int x, int y) { return shot->row(y)[x] & 0x00FFFFFFu; };
    // The strip: grey with a tick every 9 pixels.
    const Canvas* strip = controls().levelStrip;
    EXPECT_EQ(rgb(strip->left() + 15, strip->top() + 9), 0xDDDDDDu);
    EXPECT_EQ(rgb(strip->left() + 15, strip->top() + 13), 0x606060u);
    // The first gel's swatch in the main palette.
    ListBox* main = controls().mainPalette;
    const int cell = firstGel();
    const QRect r = main->cellRect(cell / 8, cell % 8);
    EXPECT_EQ(rgb(main->left() + r.right() - 2, main->top() + r.bottom()),
              ColorLibrary::colorRGB[size_t(cell)].rgb() & 0x00FFFFFFu);
}

} // namespace
