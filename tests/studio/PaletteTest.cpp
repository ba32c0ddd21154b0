// A studio's gel palettes: their cells painted from the gel library and the Quick
// Colors, gels applied by double click, the drags they start, and the Quick Colors
// taking, moving and deleting colours in every window at once.
#include "SelectionFixture.h"

#include "lighting/ColorLibrary.h"
#include "lighting/DragRecord.h"
#include "platform/DragDrop.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

namespace {

const Color gelA(200, 40, 90);
const Color gelB(30, 180, 220);

class PaletteTest : public SelectionTest {
protected:
    void SetUp() override
    {
        clearQuickColors();
        SelectionTest::SetUp();
    }
    void TearDown() override
    {
        SelectionTest::TearDown();
        clearQuickColors();
    }
    static void clearQuickColors()
    {
        ColorLibrary::colorSpecialName.fill(QString());
        ColorLibrary::colorSpecialRGB.fill(colors::black);
    }
    static void setQuickColor(int slot, Color c, const QString& name)
    {
        ColorLibrary::colorSpecialRGB[size_t(slot)] = c;
        ColorLibrary::colorSpecialName[size_t(slot)] = name;
    }
    static Color quickColor(int slot) { return ColorLibrary::colorSpecialRGB[size_t(slot)]; }
    static QString quickName(int slot) { return ColorLibrary::colorSpecialName[size_t(slot)]; }

    static ListBox* mainPalette(StudioWindow* win) { return win->findChild<ListBox*>(QStringLiteral("lbColorSel")); }
    static ListBox* quickColors(StudioWindow* win) { return win->findChild<ListBox*>(QStringLiteral("lbColorSpecial")); }

    // The middle of a list's cell, in window coordinates.
    static QPoint cellPoint(ListBox* list, int row, int column)
    {
        const QRect r = list->cellRect(row, column);
        return QPoint(list->left() + r.center().x(), list->top() + r.center().y());
    }
    void doubleClick(ListBox* list, int row, int column)
    {
        const QPoint p = cellPoint(list, row, column);
        testinput::click(*w, p);
        testinput::click(*w, p);
    }
    // Presses a cell and moves past the drag distance: the drag runs to its scripted drop.
    void dragFrom(StudioWindow* win, ListBox* list, int row, int column)
    {
        const QPoint p = cellPoint(list, row, column);
        testinput::press(*win, p);
        testinput::move(*win, p + QPoint(QApplication::startDragDistance() + 5, 0));
        testinput::release(*win, p);
    }
    // The pointer's place over the Quick Colors, measured from the list's corner.
    void dropOnQuickColors(StudioWindow* win, int dx, int dy)
    {
        ListBox* q = quickColors(win);
        scripted->dropTargets.push_back({q, QPoint(q->left() + dx, q->top() + dy)});
    }
    void dropOnMainPalette(StudioWindow* win)
    {
        ListBox* m = mainPalette(win);
        scripted->dropTargets.push_back({m, QPoint(m->left() + 30, m->top() + 30)});
    }
    static PicturePtr picture(ListBox* list)
    {
        PicturePtr pic = Picture::create(list->width(), list->height(), Color(1, 2, 3));
        QPainter p(&pic->image());
        list->render(&p);
        return pic;
    }
    // The first gel of the library whose name is at most `length` characters long.
    static int shortGel(int length, int after = -1)
    {
        for (int i = after + 1; i <= ColorLibrary::colorLast; ++i)
            if (ColorLibrary::colorRGB[size_t(i)] != colors::black && ColorLibrary::colorName[size_t(i)].size() <= length)
                return i;
        return -1;
    }
    static int cellOf(const QString& name)
    {
        for (int i = 0; i <= ColorLibrary::colorLast; ++i)
            if (ColorLibrary::colorName[size_t(i)] == name)
                return i;
        return -1;
    }
    static QString dragText(const QString& name, Color c, const char* source)
    {
        return QStringLiteral("TVXDrag$%1$%2$%3$%4$0$-1$%5$0$0")
            .arg(name)
            .arg(c.red)
            .arg(c.green)
            .arg(c.blue)
            .arg(QLatin1String(source));
    }
    // A 20-pixel drag item centred on the pointer, as the palettes and lights make them.
    DragItem swatchAtPointer(QWidget* source) const
    {
        return DragItem(source, w->mouseX() - 10, w->mouseY() - 10, 20, 20);
    }
    RigLight& light2() const { return *w->light(2); }
};

// --- Building and painting ---------------------------------------------------------------

TEST_F(PaletteTest, PalettesHoldTheLibraryInRowsOfEightAndTheQuickColorsInTenRowsOfTwo)
{
    ListBox* m = mainPalette(w);
    ListBox* q = quickColors(w);
    EXPECT_EQ(m->columnCount(), 8);
    EXPECT_EQ(m->rowCount(), (ColorLibrary::colorLast + 8) / 8);
    EXPECT_EQ(m->rowHeight(), 15);
    EXPECT_EQ(m->cell(0, 0), QLatin1Char(' ') + ColorLibrary::colorName[0]);
    EXPECT_EQ(m->cell(1, 0), QLatin1Char(' ') + ColorLibrary::colorName[8]);
    EXPECT_EQ(q->columnCount(), 2);
    EXPECT_EQ(q->rowCount(), 10);

    // Fewer families: the palette is built again from the reloaded library.
    const int before = m->rowCount();
    ColorLibrary::colorLast = 63;
    w->colorFamiliesChanged();
    EXPECT_EQ(m->rowCount(), 8);
    ColorLibrary::colorLast = (before * 8) - 1;
    w->colorFamiliesChanged();
    EXPECT_EQ(m->rowCount(), before);
}

TEST_F(PaletteTest, CellsArePaintedAsSwatchesWithEdgeLinesAndNames)
{
    ListBox* m = mainPalette(w);
    const int gel = shortGel(4);
    ASSERT_EQ(gel / 8, 0); // the first row holds short names (NC, RED ...)
    PicturePtr pic = picture(m);
    const QRect g = m->cellRect(0, gel % 8);
    const Color swatch = ColorLibrary::colorRGB[size_t(gel)];
    // The swatch right of the short name and below the top edge.
    EXPECT_EQ(pic->pixel(g.right() - 2, g.top() + 4), swatch);
    EXPECT_EQ(pic->pixel(g.right() - 2, g.bottom()), swatch);
    // Black edge lines down the left and along the top.
    EXPECT_EQ(pic->pixel(g.left(), g.top() + 8), colors::black);
    EXPECT_EQ(pic->pixel(g.right() - 2, g.top()), colors::black);
    // The name in black on the gel.
    int dark = 0;
    for (int y = g.top() + 1; y <= g.bottom(); ++y)
        for (int x = g.left() + 1; x < g.left() + 25; ++x)
            dark += pic->pixel(x, y) == colors::black;
    EXPECT_GT(dark, 5);

    // A family's caption row: black, with its caption in white.
    const QRect c = m->cellRect(1, 0);
    ASSERT_EQ(ColorLibrary::colorRGB[8], colors::black);
    ASSERT_FALSE(ColorLibrary::colorName[8].isEmpty());
    int light = 0;
    for (int y = c.top() + 1; y <= c.bottom(); ++y)
        for (int x = c.left() + 1; x < c.right(); ++x)
            light += (pic->pixel(x, y).rgb() & 0xFFFFFFu) != 0;
    EXPECT_GT(light, 5);
    EXPECT_EQ(pic->pixel(c.right() - 2, c.bottom()), colors::black);

    // The Quick Colors: white edges; a free slot is black.
    setQuickColor(3, gelA, QString());
    w->specialColorChanged();
    ListBox* q = quickColors(w);
    PicturePtr qp = picture(q);
    const QRect s = q->cellRect(1, 1);
    EXPECT_EQ(qp->pixel(s.left() + 5, s.top() + 5), gelA);
    EXPECT_EQ(qp->pixel(s.left(), s.top() + 5), colors::white);
    EXPECT_EQ(qp->pixel(s.left() + 5, s.top()), colors::white);
    const QRect free = q->cellRect(0, 0);
    EXPECT_EQ(qp->pixel(free.left() + 5, free.top() + 5), colors::black);
    EXPECT_EQ(qp->pixel(free.left(), free.top() + 5), colors::white);
}

TEST_F(PaletteTest, TheQuickColorsScrollBarCoversNoCellAndNamesShowWhole)
{
    ListBox* q = quickColors(w);
    const auto* bar = q->findChild<QScrollBar*>();
    ASSERT_TRUE(bar && bar->isVisibleTo(q)); // ten rows do not fit
    for (int column = 0; column < 2; ++column)
        EXPECT_FALSE(q->cellRect(0, column).intersects(bar->geometry())) << column;

    // The last character of a long name shows: the cell looks otherwise without it.
    const Color pale(250, 240, 160);
    auto withName = [&](const QString& name) {
        setQuickColor(1, pale, name);
        w->specialColorChanged();
        return picture(q);
    };
    const PicturePtr whole = withName(QStringLiteral("AP3500"));
    const PicturePtr cut = withName(QStringLiteral("AP350"));
    EXPECT_FALSE(whole->image() == cut->image()) << "the name's last character is hidden";
}

// --- Double clicks -------------------------------------------------------------------------

TEST_F(PaletteTest, ADoubleClickGivesTheSelectedLightsTheGelAndBlackCellsDoNothing)
{
    ListBox* m = mainPalette(w);
    const int gel = shortGel(20);
    ASSERT_GE(gel, 0);
    doubleClick(m, gel / 8, gel % 8);
    EXPECT_EQ(light2().getFilterColor(), ColorLibrary::colorRGB[size_t(gel)]);
    EXPECT_EQ(light2().getColorName(), ColorLibrary::colorName[size_t(gel)]);
    ASSERT_NE(w->undoState(), nullptr); // the change can be undone

    // A family caption, an empty cell past a family's gels and an empty Quick Color.
    light2().haveColor(gelB, QStringLiteral("B"));
    doubleClick(m, 1, 0);
    doubleClick(m, 0, 7);
    doubleClick(quickColors(w), 0, 0);
    EXPECT_EQ(light2().getColorName(), "B");
    EXPECT_TRUE(scripted->drags.empty()); // clicks in place start no drag

    setQuickColor(5, gelA, QStringLiteral("Mine"));
    doubleClick(quickColors(w), 2, 1);
    EXPECT_EQ(light2().getFilterColor(), gelA);
    EXPECT_EQ(light2().getColorName(), "Mine");
}

// --- Drags -----------------------------------------------------------------------------------

TEST_F(PaletteTest, PressAndMoveDragsTheCellsRecordFromEitherPalette)
{
    const int gel = shortGel(20);
    dragFrom(w, mainPalette(w), gel / 8, gel % 8);
    dragFrom(w, mainPalette(w), 1, 0); // a caption drags too: receivers decide
    setQuickColor(2, gelA, QStringLiteral("My Blue"));
    dragFrom(w, quickColors(w), 1, 0);
    ASSERT_EQ(scripted->drags.size(), 3u);
    EXPECT_EQ(scripted->drags[0].text(),
              dragText(ColorLibrary::colorName[size_t(gel)], ColorLibrary::colorRGB[size_t(gel)], "mainPalette"));
    EXPECT_EQ(scripted->drags[1].text(), dragText(ColorLibrary::colorName[8], colors::black, "mainPalette"));
    EXPECT_EQ(scripted->drags[2].text(), dragText(QStringLiteral("My Blue"), gelA, "specialPalette"));
    // A 20-pixel swatch centred on the press.
    const QPoint p = cellPoint(quickColors(w), 1, 0);
    EXPECT_EQ(scripted->drags[2].rect(), QRect(p.x() - 10, p.y() - 10, 20, 20));
}

// --- Quick Colors drops ------------------------------------------------------------------------

TEST_F(PaletteTest, DropsOnTheQuickColorsLandInTheSlotUnderTheDropPoint)
{
    const int gel = shortGel(20);
    const Color c = ColorLibrary::colorRGB[size_t(gel)];
    const QString name = ColorLibrary::colorName[size_t(gel)];
    const int cw = quickColors(w)->columnWidth(0); // both columns alike, left of the scroll bar
    struct Case {
        int dx, dy, slot; // slot -1: the drop is ignored
    };
    const Case cases[] = {
        {5, 5, 0},      {cw + 3, 20, 3},   {cw - 1, 14, 0},   {cw, 15, 3},        {2 * cw - 1, 107, 15},
        {5, 149, 18},   {cw + 13, 149, 19}, {2 * cw, 5, -1}, // right of the second column
        {5, 150, -1},   // below the tenth row
        // Offsets are truncated toward zero: only a cell or more outside the list is ignored.
        {-3, 5, 0},     {5, -2, 0},        {1 - cw, 20, 2},  {cw + 13, -14, 1},  {-cw, 5, -1},  {5, -15, -1},
    };
    for (const Case& k : cases) {
        clearQuickColors();
        dropOnQuickColors(w, k.dx, k.dy);
        dragFrom(w, mainPalette(w), gel / 8, gel % 8);
        for (int s = 0; s < ColorLibrary::specialCount; ++s) {
            const bool hit = s == k.slot;
            EXPECT_EQ(quickColor(s), hit ? c : colors::black) << k.dx << "," << k.dy << " slot " << s;
            EXPECT_EQ(quickName(s), hit ? name : QString()) << k.dx << "," << k.dy << " slot " << s;
        }
        if (k.slot >= 0) {
            EXPECT_EQ(quickColors(w)->cell(k.slot / 2, k.slot % 2), QLatin1Char(' ') + name);
        }
    }
    // A text that is no drag record changes nothing.
    DragItem foreign = swatchAtPointer(mainPalette(w));
    foreign.setText(QStringLiteral("hello"));
    dropOnQuickColors(w, 5, 5);
    foreign.drag();
    EXPECT_EQ(quickColor(0), colors::black);
}

TEST_F(PaletteTest, ADropOnAScrolledQuickColorsListLandsInTheSlotUnderThePointer)
{
    ListBox* q = quickColors(w);
    q->setScrollPosition(3); // the last rows in view
    ASSERT_EQ(q->scrollPosition(), 3);
    const QPoint pointer = cellPoint(q, 4, 1) - QPoint(q->left(), q->top());
    dropOnQuickColors(w, pointer.x(), pointer.y());
    dragFrom(w, mainPalette(w), 0, 0);
    const QString name = ColorLibrary::colorName[0];
    EXPECT_EQ(quickName(9), name);
    EXPECT_EQ(q->cell(4, 1), QLatin1Char(' ') + name);
    EXPECT_EQ(quickName(3), QString()); // the slot the unscrolled list has there

    // A row or more above the list is no slot, not the row scrolled out of view.
    clearQuickColors();
    dropOnQuickColors(w, 5, -15);
    dragFrom(w, mainPalette(w), 0, 0);
    for (int s = 0; s < ColorLibrary::specialCount; ++s)
        EXPECT_EQ(quickName(s), QString()) << s;
}

TEST_F(PaletteTest, QuickColorsMoveWithinTheListAndAreDeletedOnTheMainPalette)
{
    ListBox* q = quickColors(w);
    setQuickColor(0, gelA, QStringLiteral("A"));
    setQuickColor(19, gelB, QStringLiteral("B"));
    w->specialColorChanged();

    // Slot 0 onto slot 3: moved.
    dropOnQuickColors(w, 50, 20);
    dragFrom(w, q, 0, 0);
    EXPECT_EQ(quickName(0), QString());
    EXPECT_EQ(quickColor(0), colors::black);
    EXPECT_EQ(q->cell(0, 0), " "); // a free slot's text, as when the list was built
    EXPECT_EQ(quickName(3), "A");
    EXPECT_EQ(quickColor(3), gelA);

    // Onto its own cell: nothing.
    dropOnQuickColors(w, 50, 20);
    dragFrom(w, q, 1, 1);
    EXPECT_EQ(quickName(3), "A");

    // Slot 19, scrolled into view, onto the main palette: deleted.
    q->setScrollPosition(9);
    dropOnMainPalette(w);
    dragFrom(w, q, 9, 1);
    EXPECT_EQ(quickName(19), QString());
    EXPECT_EQ(quickColor(19), colors::black);
    EXPECT_EQ(quickName(3), "A");

    // A gel dragged on the main palette, or onto it, deletes no Quick Color.
    dropOnMainPalette(w);
    dragFrom(w, mainPalette(w), 0, 1);
    EXPECT_EQ(quickName(3), "A");
}

TEST_F(PaletteTest, ADeleteOrMoveTouchesOnlyTheSlotTheDragCarries)
{
    setQuickColor(11, gelA, QStringLiteral("Eleven"));
    setQuickColor(0, gelB, QStringLiteral("Zero"));
    // The last press was on the main palette, far past the twenty slots.
    testinput::click(*w, cellPoint(mainPalette(w), 5, 5));
    // A record that says it is a Quick Color but comes from no Quick Colors list.
    DragRecord record;
    record.colorName = QStringLiteral("Stray");
    record.theColor = gelA;
    record.gobo = -1;
    record.source = QStringLiteral("specialPalette");
    DragItem stray = swatchAtPointer(mainPalette(w));
    stray.setText(record.makeString());
    dropOnMainPalette(w);
    stray.drag();
    DragItem strayAgain = swatchAtPointer(mainPalette(w));
    strayAgain.setText(record.makeString());
    dropOnQuickColors(w, 5, 20); // slot 2: stored as a copy
    strayAgain.drag();
    EXPECT_EQ(quickName(11), "Eleven");
    EXPECT_EQ(quickName(0), "Zero");
    EXPECT_EQ(quickName(2), "Stray");
    EXPECT_EQ(quickColor(2), gelA);

    // A Quick Color dragged from another window's list moves out of its own slot.
    StudioWindow* other = StudioWindow::create(*app);
    ASSERT_TRUE(other->isInited());
    QCoreApplication::processEvents();
    dropOnQuickColors(w, 60, 35); // slot 5
    dragFrom(other, quickColors(other), 0, 0);
    EXPECT_EQ(quickName(5), "Zero");
    EXPECT_EQ(quickName(0), QString());
}

TEST_F(PaletteTest, EveryWindowRepaintsItsQuickColorsAfterADrop)
{
    StudioWindow* other = StudioWindow::create(*app);
    ASSERT_TRUE(other->isInited());
    QCoreApplication::processEvents();
    ListBox* theirs = quickColors(other);
    int repainted = 0;
    auto previous = theirs->onCellBackgroundPaint;
    theirs->onCellBackgroundPaint = [&](Graphics& g, int row, int column) {
        ++repainted;
        return previous(g, row, column);
    };

    const int gel = shortGel(20);
    dropOnQuickColors(w, 5, 35); // slot 4
    dragFrom(w, mainPalette(w), gel / 8, gel % 8);
    QCoreApplication::processEvents();
    EXPECT_GT(repainted, 0);
    EXPECT_EQ(theirs->cell(2, 0), QLatin1Char(' ') + ColorLibrary::colorName[size_t(gel)]);
    PicturePtr pic = picture(theirs);
    const QRect s = theirs->cellRect(2, 0);
    EXPECT_EQ(pic->pixel(s.left() + 5, s.bottom()), ColorLibrary::colorRGB[size_t(gel)]);

    // Deleted through the other window's main palette: this window's list follows.
    dropOnMainPalette(other);
    dragFrom(w, quickColors(w), 2, 0);
    EXPECT_EQ(quickName(4), QString());
    EXPECT_EQ(theirs->cell(2, 0), " ");
    EXPECT_EQ(quickColors(w)->cell(2, 0), " ");
}

TEST_F(PaletteTest, ALightOfThisWindowDroppedOnTheMainPaletteLosesItsGel)
{
    auto dropLightRecord = [&](int window) {
        DragRecord record;
        record.colorName = QStringLiteral("G2");
        record.theColor = Color(60, 0, 0);
        record.source = QStringLiteral("light");
        record.lightNum = 2;
        record.window = window;
        DragItem item = swatchAtPointer(w->light(2));
        item.setText(record.makeString());
        dropOnMainPalette(w);
        item.drag();
    };
    dropLightRecord(w->winNum() + 1); // another window's light: nothing
    EXPECT_EQ(light2().getColorName(), "G2");
    dropLightRecord(w->winNum());
    EXPECT_EQ(light2().getColorName(), "NC");
    EXPECT_EQ(light2().getFilterColor(), colors::white);
}

} // namespace
