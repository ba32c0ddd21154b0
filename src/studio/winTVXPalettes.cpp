// A studio's two gel palettes: the main palette with the whole gel library and the
// Quick Colors shared by every window. Both paint their cells from the library's
// arrays, so a change of the arrays shows at the next repaint; the cell texts only
// mirror the names.
#include "studio/winTVX.h"

#include "studio/StudioHost.h"
#include "lighting/ColorLibrary.h"
#include "lighting/LightControl.h"
#include "platform/DragDrop.h"
#include "platform/Graphics.h"
#include "platform/ListBox.h"

#include <QLineEdit>
#include <algorithm>

namespace {

constexpr int mainColumns = ColorLibrary::cellsPerRow;
constexpr int quickColumns = 2;
constexpr int quickRows = ColorLibrary::specialCount / quickColumns;
constexpr int paletteRowHeight = 15;
// Drops on the Quick Colors are placed in cells of this width and the row height,
// measured from the list's top-left corner whatever its scroll position.
constexpr int quickDropCellWidth = 47;
// A dragged swatch is this square, centred on the mouse.
constexpr int dragSize = 20;

// Every cell is filled and edged over more than its size; the cell clips.
constexpr int cellPaintSize = 100;
constexpr int nameX = 2;
constexpr int nameBaseline = 12;
constexpr int gelNameSize = 12;
constexpr int smallNameSize = 10;

const QString mainSource = QStringLiteral("mainPalette");
const QString specialSource = QStringLiteral("specialPalette");
const QString quickListName = QStringLiteral("lbColorSpecial");

struct PaletteCell {
    Color color = colors::black;
    QString name;
};

// Cell (row, column) of the main palette; a position past the library's last cell
// reads as an empty cell.
PaletteCell mainCell(int row, int column)
{
    const int i = row * mainColumns + column;
    if (row < 0 || column < 0 || column >= mainColumns || i > ColorLibrary::colorLast || i > ColorLibrary::lastCell)
        return {};
    return {ColorLibrary::colorRGB[size_t(i)], ColorLibrary::colorName[size_t(i)]};
}

int quickSlot(int row, int column)
{
    return row >= 0 && row < quickRows && column >= 0 && column < quickColumns ? row * quickColumns + column : -1;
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

void bindPalette(ListBox& list, int columns, PaletteCell (*cellAt)(int, int), Color edge, int gelTextSize)
{
    list.setColumnCount(columns);
    list.setRowHeight(paletteRowHeight);
    list.acceptTextDrop();
    list.onCellBackgroundPaint = [cellAt, edge](Graphics& g, int row, int column) {
        paintSwatch(g, cellAt(row, column).color, edge);
        return true;
    };
    list.onCellTextPaint = [cellAt, gelTextSize](Graphics& g, int row, int column, int, int) {
        paintName(g, cellAt(row, column), gelTextSize);
        return true;
    };
}

} // namespace

void winTVX::bindPalettes()
{
    bindPalette(*lbColorSel_, mainColumns, mainCell, colors::black, gelNameSize);
    bindPalette(*lbColorSpecial_, quickColumns, quickCell, colors::white, smallNameSize);

    lbColorSel_->onCellClick = [this](int row, int column, int, int) {
        colorRowClicked_ = row;
        colorColClicked_ = column;
        const PaletteCell cell = mainCell(row, column);
        startPaletteDrag(*lbColorSel_, mainSource, cell.color, cell.name);
        return false;
    };
    lbColorSpecial_->onCellClick = [this](int row, int column, int, int) {
        colorRowClicked_ = row;
        colorColClicked_ = column;
        const PaletteCell cell = quickCell(row, column);
        startPaletteDrag(*lbColorSpecial_, specialSource, cell.color, cell.name);
        return false;
    };
    lbColorSel_->onDoubleClick = [this] { lbColorSel_DoubleClick(); };
    lbColorSpecial_->onDoubleClick = [this] { lbColorSpecial_DoubleClick(); };
    lbColorSel_->onDropObject = [this](DragItem& item) { lbColorSel_DropObject(item); };
    lbColorSpecial_->onDropObject = [this](DragItem& item) { lbColorSpecial_DropObject(item); };
}

void winTVX::initColorSel()
{
    initMainColorSel();
    for (int r = 0; r < quickRows; ++r)
        lbColorSpecial_->addRow(QStringList{cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns)]),
                                            cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns + 1)])});
}

void winTVX::initMainColorSel()
{
    lbColorSel_->deleteAllRows();
    lbColorSel_->setColumnCount(mainColumns);
    const int last = std::min(ColorLibrary::colorLast, ColorLibrary::lastCell);
    QStringList row;
    for (int i = 0; i <= last; ++i) {
        row << cellText(ColorLibrary::colorName[size_t(i)]);
        if (row.size() == mainColumns || i == last) {
            lbColorSel_->addRow(row);
            row.clear();
        }
    }
}

void winTVX::colorFamiliesChanged()
{
    initMainColorSel();
    lbColorSel_->update();
}

void winTVX::specialColorChanged()
{
    // The texts follow the shared names, so that every window's list reads alike.
    for (int r = 0; r < std::min(quickRows, lbColorSpecial_->rowCount()); ++r)
        for (int c = 0; c < quickColumns; ++c)
            lbColorSpecial_->setCell(r, c, cellText(ColorLibrary::colorSpecialName[size_t(r * quickColumns + c)]));
    lbColorSpecial_->update();
}

void winTVX::quickColorsChanged()
{
    host_.specialColorChanged();
}

void winTVX::deleteSpecialColor(int row, int column)
{
    const int slot = quickSlot(row, column);
    if (slot < 0)
        return;
    ColorLibrary::colorSpecialName[size_t(slot)].clear();
    ColorLibrary::colorSpecialRGB[size_t(slot)] = colors::black;
    if (row < lbColorSpecial_->rowCount())
        lbColorSpecial_->setCell(row, column, cellText(QString()));
    lbColorSpecial_->update();
}

// Every press starts a drag, also on a black cell: the receivers decide what a
// record without a gel means. Inside the press the drag only waits, so a click or a
// double click stays one.
void winTVX::startPaletteDrag(ListBox& list, const QString& source, Color c, const QString& name)
{
    TVXDrag record;
    record.colorName = name;
    record.theColor = c;
    record.gobo = LightControl::noGobo;
    record.source = source;
    record.window = 0;
    DragItem item(&list, mouseX() - dragSize / 2, mouseY() - dragSize / 2, dragSize, dragSize);
    item.setText(record.makeString());
    item.drag();
}

int winTVX::quickColorSlotOf(const DragItem& item)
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

void winTVX::lbColorSel_DoubleClick()
{
    const PaletteCell cell = mainCell(colorRowClicked_, colorColClicked_);
    if (cell.color != colors::black)
        colorizeSelection(cell.color, cell.name);
}

void winTVX::lbColorSpecial_DoubleClick()
{
    const PaletteCell cell = quickCell(colorRowClicked_, colorColClicked_);
    if (cell.color != colors::black)
        colorizeSelection(cell.color, cell.name);
}

// A light of this window dropped on the palette loses its gel, with every selected
// light; a Quick Color dropped here is deleted from its slot.
void winTVX::lbColorSel_DropObject(DragItem& item)
{
    TVXDrag record;
    if (!record.parseString(item.text()))
        return;
    if (record.source == QLatin1String("light") && record.window == winNum_)
        colorizeSelection(colors::white, QStringLiteral("NC"));
    if (record.source == specialSource) {
        const int from = quickColorSlotOf(item);
        if (from >= 0) {
            deleteSpecialColor(from / quickColumns, from % quickColumns);
            quickColorsChanged();
        }
    }
}

// Any record dropped on a Quick Color slot is stored there (the gobo box's empty
// record empties it); a Quick Color moved within the lists leaves its old slot.
void winTVX::lbColorSpecial_DropObject(DragItem& item)
{
    TVXDrag record;
    if (!record.parseString(item.text()))
        return;
    const int x = item.dropLeft() - lbColorSpecial_->left() + dragSize / 2;
    const int y = item.dropTop() - lbColorSpecial_->top() + dragSize / 2;
    if (x < 0 || y < 0)
        return;
    const int row = y / paletteRowHeight;
    const int column = x / quickDropCellWidth;
    const int target = quickSlot(row, column);
    if (target < 0)
        return;
    const int from = record.source == specialSource ? quickColorSlotOf(item) : -1;
    if (from == target)
        return;
    ColorLibrary::colorSpecialName[size_t(target)] = record.colorName;
    ColorLibrary::colorSpecialRGB[size_t(target)] = record.theColor;
    lbColorSpecial_->setCell(row, column, cellText(record.colorName));
    if (from >= 0)
        deleteSpecialColor(from / quickColumns, from % quickColumns);
    quickColorsChanged();
}
