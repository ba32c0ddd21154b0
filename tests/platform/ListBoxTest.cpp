#include "LayerFixture.h"
#include "pixels/Graphics.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QLineEdit>
#include <QScrollBar>

namespace {

class ListBoxTest : public LayerTest {
protected:
    void SetUp() override
    {
        LayerTest::SetUp();
        w = new TestWindow(QStringLiteral("stage"), 800, 400);
        // The scene list: a hidden number column, a picture, a note and seconds.
        scenes = new ListBox(w, 530, 39, 254, 264);
        scenes->setColumnCount(4);
        scenes->setColumnWidths(QStringLiteral("0,120, *,25"));
        scenes->setRowHeight(66);
        scenes->setColumnEditable(2, true);
        scenes->setColumnEditable(3, true);
        for (int i = 0; i < 3; ++i)
            scenes->addRow(QStringList{QString::number(i), QString(), QStringLiteral("note %1").arg(i), QStringLiteral("5")});
    }
    QPoint cellCentre(ListBox* list, int row, int column)
    {
        return QPoint(list->left(), list->top()) + list->cellRect(row, column).center();
    }
    TestWindow* w = nullptr;
    ListBox* scenes = nullptr;
};

TEST_F(ListBoxTest, ColumnWidthsFollowTheirTextAndAHiddenColumnIsNeverHit)
{
    EXPECT_EQ(scenes->columnWidth(0), 0);
    EXPECT_EQ(scenes->columnWidth(1), 120);
    EXPECT_EQ(scenes->columnWidth(2), 254 - 145);
    EXPECT_EQ(scenes->columnWidth(3), 25);
    EXPECT_EQ(scenes->columnLeft(3), 229);
    EXPECT_EQ(scenes->columnAt(0), 1);
    EXPECT_EQ(scenes->cell(1, 0), "1");
    // Without widths, every column gets an equal share of the width, from the left edge.
    auto* quick = new ListBox(w, 593, 365, 95, 108);
    quick->setColumnCount(2);
    EXPECT_EQ(quick->columnWidth(0), 47);
    EXPECT_EQ(quick->columnLeft(1), 47);
}

TEST_F(ListBoxTest, APressSelectsItsRowUnlessCellClickDealtWithIt)
{
    std::vector<QString> clicks;
    bool handled = false;
    scenes->onCellClick = [&](int row, int column, int x, int y) {
        clicks.push_back(QStringLiteral("%1 %2 %3 %4").arg(row).arg(column).arg(x).arg(y));
        return handled;
    };
    testinput::click(*w, {530 + 130, 39 + 66 + 5});
    EXPECT_EQ(clicks, (std::vector<QString>{"1 2 10 5"})); // cell coordinates
    EXPECT_EQ(scenes->listIndex(), 1);
    EXPECT_EQ(scenes->selectedCount(), 1);
    handled = true;
    testinput::click(*w, cellCentre(scenes, 2, 1));
    EXPECT_EQ(scenes->listIndex(), 1);
    // A press below the rows selects nothing.
    handled = false;
    testinput::click(*w, {600, 39 + 3 * 66 + 10});
    EXPECT_EQ(scenes->listIndex(), -1);
}

TEST_F(ListBoxTest, DoubleClicksAreTwoPressesOnOneCellWithinTheTicks)
{
    int doubles = 0;
    scenes->onDoubleClick = [&] { ++doubles; };
    const QPoint p = cellCentre(scenes, 0, 1);
    scripted->tickCount = 1000;
    testinput::click(*w, p);
    scripted->tickCount = 1029;
    testinput::doublePress(*w, p);
    testinput::release(*w, p);
    EXPECT_EQ(doubles, 1);
    // Thirty ticks apart is too slow; another cell is no pair either.
    scripted->tickCount = 2000;
    testinput::click(*w, p);
    scripted->tickCount = 2030;
    testinput::click(*w, p);
    scripted->tickCount = 2031;
    testinput::click(*w, cellCentre(scenes, 1, 1));
    EXPECT_EQ(doubles, 1);
    // The program's interval is the layer's.
    input::setDoubleClickTicks(60);
    scripted->tickCount = 2050;
    testinput::click(*w, cellCentre(scenes, 1, 1));
    input::setDoubleClickTicks(30);
    EXPECT_EQ(doubles, 2);
}

TEST_F(ListBoxTest, EditableCellsEditInPlaceAndCellKeyDownSeesKeysFirst)
{
    std::vector<QString> changes;
    scenes->onCellTextChange = [&](int row, int column) { changes.push_back(QStringLiteral("%1,%2").arg(row).arg(column)); };
    std::vector<QString> focus;
    scenes->onCellGotFocus = [&](int row, int column) { focus.push_back(QStringLiteral("%1,%2").arg(row).arg(column)); };
    // Return moves the editing one row down, as the scene list does.
    scenes->onCellKeyDown = [&](int row, int column, const QString& key) {
        if (key == QString(QChar(13))) {
            if (row + 1 < scenes->rowCount())
                scenes->editCell(row + 1, column);
            return true;
        }
        return false;
    };
    showAndActivate(w);
    const QPoint note = cellCentre(scenes, 0, 2);
    testinput::click(*w, note); // selects the row
    EXPECT_FALSE(scenes->isEditing());
    scripted->tickCount = 100; // not so fast as to make a double click
    testinput::click(*w, note); // a press on the selected row's editable cell opens it
    ASSERT_TRUE(scenes->isEditing());
    EXPECT_EQ(focus, (std::vector<QString>{"0,2"}));
    QLineEdit* editor = scenes->editor();
    testinput::keyAt(editor, Qt::Key_X, QStringLiteral("x")); // replaces the selected text
    EXPECT_EQ(scenes->cell(0, 2), "x");
    EXPECT_EQ(changes, (std::vector<QString>{"0,2"}));
    EXPECT_TRUE(w->keys.empty()); // the editor keeps its keys from the window
    testinput::keyAt(editor, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(scenes->editingRow(), 1);
    EXPECT_EQ(scenes->editingColumn(), 2);
    // A column that is not editable opens only on request.
    testinput::click(*w, cellCentre(scenes, 2, 1));
    scripted->tickCount = 200;
    testinput::click(*w, cellCentre(scenes, 2, 1));
    EXPECT_FALSE(scenes->isEditing());
    scenes->editCell(2, 1);
    EXPECT_EQ(scenes->editingRow(), 2);
}

TEST_F(ListBoxTest, TheScrollPositionStaysWithinTheRowsThatCanScrollIntoView)
{
    for (int i = 3; i < 10; ++i)
        scenes->addRow(QString::number(i));
    // 264 pixels hold four rows of 66.
    scenes->setScrollPosition(3);
    EXPECT_EQ(scenes->scrollPosition(), 3);
    scenes->setScrollPosition(99);
    EXPECT_EQ(scenes->scrollPosition(), 6);
    scenes->setScrollPosition(-4);
    EXPECT_EQ(scenes->scrollPosition(), 0);
    scenes->setScrollPosition(2);
    EXPECT_EQ(scenes->rowAt(0), 2);
    EXPECT_EQ(scenes->cellRect(3, 1).top(), 66);
}

TEST_F(ListBoxTest, TheProgramPaintsCellsInCellCoordinates)
{
    auto* palette = new ListBox(w, 20, 20, 160, 45);
    palette->setColumnCount(8);
    palette->setRowHeight(15);
    for (int r = 0; r < 5; ++r)
        palette->addRow(QStringLiteral(" name"));
    std::vector<QString> textCalls;
    palette->onCellBackgroundPaint = [](Graphics& g, int row, int column) {
        g.foreColor = Color(row * 40, column * 30, 200);
        g.fillRect(0, 0, 100, 100); // the cell clips it
        g.foreColor = colors::black;
        g.drawLine(0, 0, 0, 100);
        return true;
    };
    palette->onCellTextPaint = [&](Graphics&, int row, int column, int x, int y) {
        textCalls.push_back(QStringLiteral("%1,%2").arg(row).arg(column));
        EXPECT_EQ(x, 2);
        EXPECT_GT(y, 0);
        return true;
    };
    palette->setScrollPosition(1);
    auto pic = Picture::create(160, 45, colors::white);
    {
        QPainter p(&pic->image());
        palette->render(&p);
    }
    // Eight equal columns left of the scroll bar; row 1 is on top after scrolling.
    const int columnWidth = palette->columnWidth(0);
    EXPECT_EQ(columnWidth, (160 - palette->findChild<QScrollBar*>()->width()) / 8);
    EXPECT_EQ(pic->pixel(columnWidth + 5, 5), Color(40, 30, 200));
    EXPECT_EQ(pic->pixel(columnWidth, 5), colors::black); // the cell's own left edge
    EXPECT_EQ(pic->pixel(7 * columnWidth + 5, 40), Color(120, 210, 200));
    EXPECT_EQ(textCalls.size(), 24u); // three rows of eight cells in view
}

} // namespace
