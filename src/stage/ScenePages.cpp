/*
 * Prints the scene list as a grid of framed scene pictures with their notes below. The constructor
 * works out the picture size and the cell spacing once from the page size. print builds that
 * layout for the surface's page and walks the rows page by page from the first page asked for. It
 * hands each cell's rectangle to printAScene, which draws one picture and its note.
 */
#include "stage/ScenePages.h"

#include "pixels/Graphics.h"
#include "platform/Printing.h"
#include "stage/StageWindow.h"

namespace {

// A note starts this far below its picture, in upright type of this size.
constexpr int noteGap = 20;
constexpr int noteTextSize = 10;

} // namespace

ScenePages::ScenePages(int pageWidth, int pageHeight) : portrait_(pageWidth < pageHeight)
{
    // The gaps between the columns are taken from the pictures' width.
    pictureWidth_ = portrait_ ? pageWidth / 2 - 40 : pageWidth / 3 - 60;
    pictureHeight_ = pictureWidth_ * StageWindow::dropHeight / StageWindow::dropWidth;
    // On a portrait page 612 wide, columns are 612 / 2 + 20 = 326 apart.
    columnStep_ = pageWidth / columns() + 20;
    rowStep_ = pageHeight / rows();
}

QPoint ScenePages::cellOrigin(int i) const
{
    return {i % columns() * columnStep_, i / columns() * rowStep_};
}

void ScenePages::print(PrintSurface& page, const SceneRows& scenes)
{
    const ScenePages layout(page.width(), page.height());
    const int rows = scenes.rowCount();
    // With 8 cells to a page, first page 2 starts at row 8.
    for (int first = layout.firstRowOfPage(page.firstPage()); first < rows;) {
        // Cells past the last row draw nothing, since printAScene returns for them.
        for (int cell = 0; cell < layout.perPage(); ++cell)
            printAScene(page, scenes, first + cell,
                      QRect(layout.cellOrigin(cell), QSize(layout.pictureWidth(), layout.pictureHeight())));
        printing::drawFooter(page);
        first += layout.perPage();
        // A new page starts only while rows remain, so no blank page is left at the end.
        if (first < rows)
            page.newPage();
    }
}

void ScenePages::printAScene(PrintSurface& page, const SceneRows& scenes, int row, const QRect& r)
{
    if (row < 0 || row >= scenes.rowCount())
        return;
    Graphics& g = page.graphics();
    g.foreColor = colors::black;
    if (const PicturePtr pic = scenes.picture(row))
        page.drawPicture(*pic, r);
    else
        g.fillRect(r.x(), r.y(), r.width(), r.height());
    g.drawRect(r.x(), r.y(), r.width(), r.height());
    g.italic = false;
    g.textSize = noteTextSize;
    // The note's first baseline sits noteGap below the picture's bottom edge.
    g.drawString(scenes.note(row), r.x(), r.bottom() + 1 + noteGap, r.width());
}
