#include "studio/GelPalettes.h"

#include "lighting/LightControl.h"
#include "lighting/DragRecord.h"
#include "platform/DragDrop.h"
#include "pixels/Graphics.h"
#include "platform/ListBox.h"
#include "studio/ControlPaneHost.h"

#include <QLineEdit> // the list box's editor pointer needs the full type
#include <algorithm>

namespace {

// A dragged swatch is this square, centred on the mouse.
constexpr int dragSize = 20;

// Every cell is filled and edged over more than its size; the cell clips.
constexpr int cellPaintSize = 100;
constexpr int nameX = 2;
constexpr int nameBaseline = 12;
constexpr int gelNameSize = 12;
constexpr int smallNameSize = 10;

const QString quickListName = QStringLiteral("lbColorSpecial");

struct PaletteCell {
    Color color = colors::black;
    QString name;
};

// Cell (row, column) of the main palette; a position past the library's last cell
// reads as an empty cell.
PaletteCell mainCell(int row, int column)
{
    const int i = row * GelPalettes::mainColumns + column;
    if (row < 0 || column < 0 || column >= GelPalettes::mainColumns || i > ColorLibrary::colorLast
        || i > ColorLibrary::lastCell)
        return {};
    return {ColorLibrary::colorRGB[size_t(i)], ColorLibrary::colorName[size_t(i)]};
}

int quickSlot(int row, int column)
{
    return row >= 0 && row < GelPalettes::quickRows && column >= 0 && column < GelPalettes::quickColumns
        ? row * GelPalettes::quickColumns + column
        : -1;
}

PaletteCell quickCell(int row, int column)
{
    const int slot = quickSlot(row, column);
    if (slot < 0)
        return {};
    return {ColorLibrary::colorSpecialRGB[size_t(slot)], ColorLibrary::colorSpecialName[size_t(slot)]};
}

QString cellText(const QString& name)
{
    return QLatin1Char(' ') + name;
}

// The swatch: the cell's colour with a line down its left edge and along its top.
void paintSwatch(Graphics& g, Color c, Color edge)
{
    g.foreColor = c;
    g.fillRect(0, 0, cellPaintSize, cellPaintSize);
    g.foreColor = edge;
    g.drawLine(0, 0, 0, cellPaintSize);
    g.drawLine(0, 0, cellPaintSize, 0);
}

// Names stand in black on a gel and in small white type on a black cell.
void paintName(Graphics& g, const PaletteCell& cell, int gelTextSize)
{
    const bool black = cell.color == colors::black;
    g.foreColor = black ? colors::white : colors::black;
    g.textSize = black ? smallNameSize : gelTextSize;
    g.drawString(cell.name, nameX, nameBaseline);
}

// The look of one list: where its cells come from, its edge colour and its gel names' size.
struct PaletteLook {
    PaletteCell (*cellAt)(int, int);
    Color edge;
    int gelTextSize;
};
const PaletteLook mainLook{mainCell, colors::black, gelNameSize};
const PaletteLook quickLook{quickCell, colors::white, smallNameSize};

void bindPainting(ListBox& list, const PaletteLook& look)
{
    list.acceptTextDrop();
    list.onCellBackgroundPaint = [look](Graphics& g, int row, int column) {
        paintSwatch(g, look.cellAt(row, column).color, look.edge);
        return true;
    };
    list.onCellTextPaint = [look](Graphics& g, int row, int column, int, int) {
        paintName(g, look.cellAt(row, column), look.gelTextSize);
        return true;
    };
}

} // namespace

GelPalettes::GelPalettes(ListBox& mainPalette, ListBox& quickColors, ControlPaneHost& host)
    : main_(mainPalette), quick_(quickColors), host_(host)
{
    bindPainting(main_, mainLook);
    bindPainting(quick_, quickLook);
    main_.onCellClick = [this](int row, int column, int x, int y) {
        startDrag(main_, row, column, x, y, dragsource::mainPalette);
        return false;
    };
    quick_.onCellClick = [this](int row, int column, int x, int y) {
        startDrag(quick_, row, column, x, y, dragsource::specialPalette);
        return false;
    };
    main_.onDoubleClick = [this] { mainPalette_DoubleClick(); };
    quick_.onDoubleClick = [this] { quickColors_DoubleClick(); };
    main_.onDropObject = [this](DragItem& item) { mainPalette_DropObject(item); };
    quick_.onDropObject = [this](DragItem& item) { quickColors_DropObject(item); };
}

void GelPalettes::initColorSel()
{
    initMainColorSel();
    for (int r = 0; r < quickRows; ++r)
        quick_.addRow(QStringList{cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns)]),
                                  cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns + 1)])});
}

void GelPalettes::initMainColorSel()
{
    main_.deleteAllRows();
    main_.setColumnCount(mainColumns);
    const int last = std::min(ColorLibrary::colorLast, ColorLibrary::lastCell);
    QStringList row;
    for (int i = 0; i <= last; ++i) {
        row << cellText(ColorLibrary::colorName[size_t(i)]);
        if (row.size() == mainColumns || i == last) {
            main_.addRow(row);
            row.clear();
        }
    }
}

void GelPalettes::colorFamiliesChanged()
{
    initMainColorSel();
    main_.update();
}

void GelPalettes::specialColorChanged()
{
    // The texts follow the shared names, so that every window's list reads alike.
    for (int r = 0; r < std::min(quickRows, quick_.rowCount()); ++r)
        for (int c = 0; c < quickColumns; ++c)
            quick_.setCell(r, c, cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns + c)]));
    quick_.update();
}

void GelPalettes::deleteSpecialColor(int row, int column)
{
    const int slot = quickSlot(row, column);
    if (slot < 0)
        return;
    ColorLibrary::colorSpecialName[size_t(slot)].clear();
    ColorLibrary::colorSpecialRGB[size_t(slot)] = colors::black;
    if (row < quick_.rowCount())
        quick_.setCell(row, column, cellText(QString()));
    quick_.update();
}

// Every press starts a drag, also on a black cell: the receivers decide what a
// record without a gel means. Inside the press the drag only waits, so a click or a
// double click stays one.
void GelPalettes::startDrag(ListBox& list, int row, int column, int x, int y, const QString& source)
{
    colorRowClicked_ = row;
    colorColClicked_ = column;
    const PaletteCell cell = &list == &main_ ? mainCell(row, column) : quickCell(row, column);
    DragRecord record;
    record.colorName = cell.name;
    record.theColor = cell.color;
    record.gobo = LightControl::noGobo;
    record.source = source;
    record.window = 0;
    // The press, in window coordinates, is the swatch's centre.
    const QRect r = list.cellRect(row, column);
    const QPoint press(list.left() + r.x() + x, list.top() + r.y() + y);
    DragItem item(&list, press.x() - dragSize / 2, press.y() - dragSize / 2, dragSize, dragSize);
    item.setText(record.makeString());
    item.drag();
}

int GelPalettes::quickColorSlotOf(const DragItem& item)
{
    const auto* list = dynamic_cast<const ListBox*>(item.source());
    if (!list || list->objectName() != quickListName)
        return -1;
    // The press that started the drag, in the source window's coordinates.
    const QPoint press = item.rect().topLeft() + item.hotspot();
    const int row = list->rowAt(press.y() - list->top());
    const int column = list->columnAt(press.x() - list->left());
    return row < 0 || column < 0 ? -1 : quickSlot(row, column);
}

void GelPalettes::mainPalette_DoubleClick()
{
    const PaletteCell cell = mainCell(colorRowClicked_, colorColClicked_);
    if (cell.color != colors::black)
        host_.colorizeSelection(cell.color, cell.name);
}

void GelPalettes::quickColors_DoubleClick()
{
    const PaletteCell cell = quickCell(colorRowClicked_, colorColClicked_);
    if (cell.color != colors::black)
        host_.colorizeSelection(cell.color, cell.name);
}

// A light of this window dropped on the palette loses its gel, with every selected
// light; a Quick Color dropped here is deleted from its slot.
void GelPalettes::mainPalette_DropObject(const DragItem& item)
{
    DragRecord record;
    if (!record.parseString(item.text()))
        return;
    if (record.source == dragsource::light && record.window == host_.winNum())
        host_.colorizeSelection(colors::white, QStringLiteral("NC"));
    if (record.source == dragsource::specialPalette) {
        const int from = quickColorSlotOf(item);
        if (from >= 0) {
            deleteSpecialColor(from / quickColumns, from % quickColumns);
            host_.quickColorsChanged();
        }
    }
}

// Any record dropped on a Quick Color slot is stored there (the gobo box's empty
// record empties it); a Quick Color moved within the lists leaves its old slot.
void GelPalettes::quickColors_DropObject(const DragItem& item)
{
    DragRecord record;
    if (!record.parseString(item.text()))
        return;
    const int x = item.dropLeft() - quick_.left() + dragSize / 2;
    const int y = item.dropTop() - quick_.top() + dragSize / 2;
    // The slot under the pointer, counted from the top row in view. Division truncates
    // toward zero, so a point just above or left of the list still lands in the first
    // row or column; a cell or more outside gives no slot.
    const int rowInView = y / rowHeight;
    const int row = rowInView < 0 ? -1 : quick_.scrollPosition() + rowInView;
    const int column = x / std::max(1, quick_.columnWidth(0));
    const int target = quickSlot(row, column);
    if (target < 0)
        return;
    const int from = record.source == dragsource::specialPalette ? quickColorSlotOf(item) : -1;
    if (from == target)
        return;
    ColorLibrary::colorSpecialName[size_t(target)] = record.colorName;
    ColorLibrary::colorSpecialRGB[size_t(target)] = record.theColor;
    quick_.setCell(row, column, cellText(record.colorName));
    if (from >= 0)
        deleteSpecialColor(from / quickColumns, from % quickColumns);
    host_.quickColorsChanged();
}
