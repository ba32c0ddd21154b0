#pragma once
#include "lighting/ColorLibrary.h"

#include <QString>

class ControlPaneHost;
class DragItem;
class ListBox;

// A window's two gel palettes: the main palette with the whole gel library eight cells
// a row, and the Quick Colors, the twenty user colours that every window shares, in
// ten rows of two. Both paint their cells from the library's arrays, so a change of
// the arrays shows at the next repaint; the cell texts only mirror the names. A
// double click gives the window's selection the cell's gel, and every press starts a
// drag of a DragRecord record. Drops take the gel off the selection, delete a Quick
// Color or store a colour as one.
class GelPalettes {
public:
    static constexpr int mainColumns = ColorLibrary::cellsPerRow;
    static constexpr int quickColumns = 2;
    static constexpr int quickRows = ColorLibrary::specialCount / quickColumns;
    static constexpr int rowHeight = 15;

    // Binds the two lists, laid out already, to the window that carries them.
    GelPalettes(ListBox& mainPalette, ListBox& quickColors, ControlPaneHost& host);
    GelPalettes(const GelPalettes&) = delete;
    GelPalettes& operator=(const GelPalettes&) = delete;

    // Builds both lists; once, while the window is set up.
    void initColorSel();
    // Empties and refills the main palette from the gel library.
    void initMainColorSel();
    // The gel library was loaded again with other families.
    void colorFamiliesChanged();
    // The Quick Colors changed in some window: the cell texts follow and the list
    // repaints.
    void specialColorChanged();
    // Empties Quick Color slot row * 2 + column (slots outside 0 to 19 are ignored) and
    // repaints this window's list.
    void deleteSpecialColor(int row, int column);

    // The Quick Color slot a drag started from, when it came from a Quick Colors list
    // of this program; -1 otherwise.
    static int quickColorSlotOf(const DragItem& item);

private:
    void startDrag(ListBox& list, int row, int column, int x, int y, const QString& source);
    void mainPalette_DoubleClick();
    void quickColors_DoubleClick();
    void mainPalette_DropObject(const DragItem& item);
    void quickColors_DropObject(const DragItem& item);

    ListBox& main_;
    ListBox& quick_;
    ControlPaneHost& host_;
    // The cell last pressed in either list.
    int colorRowClicked_ = 0;
    int colorColClicked_ = 0;
};
