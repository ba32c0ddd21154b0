// The printed scene list: where the scene pictures stand on portrait and landscape
// pages, what one cell holds, and which rows each page prints.
#include "PdfPrinting.h"

#include "pixels/Graphics.h"
#include "platform/Printing.h"
#include "stage/ScenePages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t black = 0x000000u;
constexpr uint32_t white = 0xFFFFFFu;

uint32_t rgb(const Picture& p, int x, int y)
{
    return p.row(y)[x] & 0x00FFFFFFu;
}

// --- Layout ------------------------------------------------------------------------------------

struct PageCase {
    int width;
    int height;
    bool portrait;
    int perPage;
    int pictureWidth;
    int pictureHeight;
    std::vector<int> columnsX;
    std::vector<int> rowsY;
};

const PageCase pageCases[] = {
    {576, 734, true, 8, 248, 136, {0, 308}, {0, 183, 366, 549}},
    {734, 576, false, 9, 184, 101, {0, 264, 528}, {0, 192, 384}},
    // A square page is laid out as a landscape one.
    {600, 600, false, 9, 140, 77, {0, 220, 440}, {0, 200, 400}},
};

class ScenePagesLayoutTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScenePagesLayoutTest, CellsStandInReadingOrderAtTheListedPlaces)
{
    const PageCase& c = GetParam();
    const ScenePages pages(c.width, c.height);
    EXPECT_EQ(pages.isPortrait(), c.portrait);
    EXPECT_EQ(pages.perPage(), c.perPage);
    EXPECT_EQ(pages.pictureWidth(), c.pictureWidth);
    EXPECT_EQ(pages.pictureHeight(), c.pictureHeight);
    int cell = 0;
    for (int y : c.rowsY)
        for (int x : c.columnsX)
            EXPECT_EQ(pages.cellOrigin(cell++), QPoint(x, y)) << cell;
    EXPECT_EQ(cell, c.perPage);
    EXPECT_EQ(pages.firstRowOfPage(1), 0);
    EXPECT_EQ(pages.firstRowOfPage(3), 2 * c.perPage);
}

INSTANTIATE_TEST_SUITE_P(Pages, ScenePagesLayoutTest, ::testing::ValuesIn(pageCases));

// --- Printing -----------------------------------------------------------------------------------

// n scenes, each a stage-sized picture of a colour of its own with a white square in
// its upper left, noted "Scene 1", "Scene 2" and so on; scene `missing` has no picture.
class Scenes : public SceneRows {
public:
    explicit Scenes(int n, int missing = -1)
    {
        for (int i = 0; i < n; ++i) {
            PicturePtr p = i == missing ? nullptr : Picture::create(480, 264, colorOf(i));
            if (p) {
                Graphics g(*p);
                g.foreColor = colors::white;
                g.fillRect(40, 40, 100, 100);
            }
            pictures.push_back(p);
            notes.push_back(QStringLiteral("Scene %1").arg(i + 1));
        }
    }
    static Color colorOf(int i) { return Color(20 + 20 * i, 230 - 20 * i, 128); }
    int rowCount() const override { return int(pictures.size()); }
    PicturePtr picture(int row) const override { return pictures.at(size_t(row)); }
    QString note(int row) const override { return notes.at(size_t(row)); }

    std::vector<PicturePtr> pictures;
    std::vector<QString> notes;
};

QPageLayout portraitSetup()
{
    return printing::defaultPageSetup();
}

QPageLayout landscapeSetup()
{
    // The portrait page's printable area turned: 734 x 576 points.
    QPageLayout setup = printing::defaultPageSetup();
    setup.setOrientation(QPageLayout::Landscape);
    setup.setMargins(QMarginsF(29, 18, 29, 18));
    return setup;
}

// The pages printed from `firstPage` on.
std::vector<PicturePtr> printed(const SceneRows& scenes, const QPageLayout& setup, int firstPage = 1)
{
    std::vector<PicturePtr> pages;
    {
        PicturePrintSurface surface(setup, firstPage, [&](PicturePtr p) { pages.push_back(std::move(p)); });
        ScenePages::print(surface, scenes);
    }
    return pages;
}

bool anyBlack(const Picture& page, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (rgb(page, x, y) == black)
                return true;
    return false;
}

bool allWhite(const Picture& page, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (rgb(page, x, y) != white)
                return false;
    return true;
}

bool hasFooter(const Picture& page)
{
    return anyBlack(page, QRect(2, page.height() - 22, 60, 12));
}

// The cell at `at` shows row `row`: its picture scaled, inside a black frame, and its
// note below.
void expectCell(const Picture& page, const ScenePages& layout, QPoint at, const Scenes& scenes, int row)
{
    const int w = layout.pictureWidth();
    const int h = layout.pictureHeight();
    const PicturePtr want = Picture::create(w, h, colors::black);
    if (const PicturePtr pic = scenes.picture(row))
        Graphics(*want).drawPicture(*pic, want->bounds(), pic->bounds());
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            wrong += rgb(page, at.x() + x, at.y() + y) != (frame ? black : rgb(*want, x, y));
        }
    EXPECT_EQ(wrong, 0) << "row " << row;
    EXPECT_TRUE(anyBlack(page, QRect(at.x(), at.y() + h + 10, w, 14))) << "note of row " << row;
}

TEST(ScenePagesTest, TenScenesFillAPortraitPageOfEightAndTwoCellsOfTheNext)
{
    const Scenes scenes(10);
    const std::vector<PicturePtr> pages = printed(scenes, portraitSetup());
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0]->bounds(), QRect(0, 0, 576, 734));
    const ScenePages layout(576, 734);
    for (int cell = 0; cell < 8; ++cell)
        expectCell(*pages[0], layout, layout.cellOrigin(cell), scenes, cell);
    for (int cell = 0; cell < 2; ++cell)
        expectCell(*pages[1], layout, layout.cellOrigin(cell), scenes, 8 + cell);
    // The cells past the last row stay empty; both pages carry the footer.
    const QPoint third = layout.cellOrigin(2);
    EXPECT_TRUE(allWhite(*pages[1], QRect(0, third.y(), 576, 734 - 30 - third.y())));
    EXPECT_TRUE(hasFooter(*pages[0]));
    EXPECT_TRUE(hasFooter(*pages[1]));
}

TEST(ScenePagesTest, ALandscapePageHoldsNineScenes)
{
    const Scenes scenes(10);
    const std::vector<PicturePtr> pages = printed(scenes, landscapeSetup());
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0]->bounds(), QRect(0, 0, 734, 576));
    const ScenePages layout(734, 576);
    for (int cell = 0; cell < 9; ++cell)
        expectCell(*pages[0], layout, layout.cellOrigin(cell), scenes, cell);
    expectCell(*pages[1], layout, layout.cellOrigin(0), scenes, 9);
    const QPoint second = layout.cellOrigin(1);
    EXPECT_TRUE(allWhite(*pages[1], QRect(second.x(), 0, 734 - second.x(), 576 - 30)));
}

struct FirstPageCase {
    int rows;
    int firstPage;
    std::vector<int> firstRowOfEachPage; // empty: one blank page, nothing drawn
};

class ScenePagesFirstPageTest : public ::testing::TestWithParam<FirstPageCase> {};

TEST_P(ScenePagesFirstPageTest, PrintingStartsAtTheFirstPageAskedForAndRunsToTheLastRow)
{
    const FirstPageCase& c = GetParam();
    const Scenes scenes(c.rows);
    const std::vector<PicturePtr> pages = printed(scenes, portraitSetup(), c.firstPage);
    if (c.firstRowOfEachPage.empty()) {
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(allWhite(*pages[0], pages[0]->bounds()));
        return;
    }
    ASSERT_EQ(pages.size(), c.firstRowOfEachPage.size());
    const ScenePages layout(576, 734);
    for (size_t p = 0; p < pages.size(); ++p) {
        expectCell(*pages[p], layout, layout.cellOrigin(0), scenes, c.firstRowOfEachPage[p]);
        EXPECT_TRUE(hasFooter(*pages[p]));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenePagesFirstPageTest,
                         ::testing::Values(FirstPageCase{8, 1, {0}}, FirstPageCase{20, 2, {8, 16}},
                                           FirstPageCase{20, 4, {}}, FirstPageCase{0, 1, {}}));

TEST(ScenePagesTest, ASceneWithoutAPictureIsABlackFrame)
{
    const Scenes scenes(3, 1);
    const std::vector<PicturePtr> pages = printed(scenes, portraitSetup());
    ASSERT_EQ(pages.size(), 1u);
    const ScenePages layout(576, 734);
    expectCell(*pages[0], layout, layout.cellOrigin(1), scenes, 1);
    EXPECT_EQ(rgb(*pages[0], 308 + 124, 68), black);
}

// The smallest rectangle holding every pixel of `area` that is not white; empty when all are.
QRect inkBox(const Picture& page, const QRect& area)
{
    QRect r;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (rgb(page, x, y) != white)
                r |= QRect(x, y, 1, 1);
    return r;
}

// The lines of text in `area`: the ink of each run of rows that hold ink, from the top.
std::vector<QRect> inkLines(const Picture& page, const QRect& area)
{
    std::vector<QRect> lines;
    int first = -1;
    for (int y = area.top(); y <= area.bottom() + 1; ++y) {
        const bool ink = y <= area.bottom() && !inkBox(page, QRect(area.left(), y, area.width(), 1)).isEmpty();
        if (ink && first < 0)
            first = y;
        if (!ink && first >= 0) {
            lines.push_back(inkBox(page, QRect(area.left(), first, area.width(), y - first)));
            first = -1;
        }
    }
    return lines;
}

// Where the ink of `text` lies when it is drawn in upright 10-point type on one line,
// starting at x with its baseline at y.
QRect inkOf(const QString& text, int x, int y)
{
    const PicturePtr p = Picture::create(400, 40, colors::white);
    {
        Graphics g(*p);
        g.textSize = 10;
        g.drawString(text, 10, 30);
    }
    return inkBox(*p, p->bounds()).translated(x - 10, y - 30);
}
// The width of `text` in that type.
int widthOf(const QString& text)
{
    const PicturePtr p = Picture::create(1, 1, colors::white);
    Graphics g(*p);
    g.textSize = 10;
    return g.stringWidth(text);
}

TEST(ScenePagesTest, NotesArePrintedUprightAndWrappedToTheirPicture)
{
    // A note of one word over and over: every full line holds as many words as fit in
    // the picture's width of 248, the last line the rest.
    const QString word = QStringLiteral("Scene");
    constexpr int words = 17;
    QStringList all;
    for (int i = 0; i < words; ++i)
        all << word;
    int perLine = 1;
    while (widthOf(all.mid(0, perLine + 1).join(' ')) <= 248)
        ++perLine;
    ASSERT_GE(perLine, 2);
    ASSERT_GT(words, 2 * perLine) << "two full lines and a part";
    const int lineCount = (words + perLine - 1) / perLine;
    const QString full = all.mid(0, perLine).join(' ');
    const QString rest = all.mid(0, words - (lineCount - 1) * perLine).join(' ');

    Scenes scenes(2);
    scenes.notes[1] = all.join(' ');
    const std::vector<PicturePtr> pages = printed(scenes, portraitSetup());
    ASSERT_EQ(pages.size(), 1u);
    // The second cell's picture stands at (308, 0), 248 x 136; its note starts at
    // x 308 with its first baseline at y 156, and runs down to the next row of cells at
    // y 183.
    const std::vector<QRect> lines = inkLines(*pages[0], QRect(308, 137, 576 - 308, 183 - 137));
    ASSERT_EQ(int(lines.size()), lineCount);
    EXPECT_EQ(lines[0], inkOf(full, 308, 156));
    const int spacing = lines[1].top() - lines[0].top();
    EXPECT_GT(spacing, lines[0].height());
    for (int i = 1; i + 1 < lineCount; ++i)
        EXPECT_EQ(lines[i], lines[0].translated(0, i * spacing)) << "line " << i;
    EXPECT_EQ(lines.back(), inkOf(rest, 308, 156 + (lineCount - 1) * spacing));
    EXPECT_LT(lines[0].right(), 308 + 248);
}

// A scene's picture prints whole: the printer scales it up into its 248-point cell at its
// own resolution, rather than taking a copy first reduced to 248 pixels, which keeps
// only about every second column of the stage's 480. Columns of one pixel each, black
// and white by turns, stay so on a page printed to PDF and read at 300 dpi.
TEST(ScenePagesPdf, EveryColumnOfASceneReachesThePrintedPage)
{
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Scenes scenes(1);
    Picture& stripes = *scenes.pictures[0];
    for (int x = 0; x < stripes.width(); ++x)
        for (int y = 0; y < stripes.height(); ++y)
            stripes.setPixel(x, y, x % 2 ? colors::white : colors::black);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("scenes.pdf"));
    {
        PdfServices services(pdf);
        const std::unique_ptr<PrintSurface> surface = services.printDialog(portraitSetup());
        ScenePages::print(*surface, scenes);
    }
    std::string error;
    const std::vector<QImage> pages = pdfpages::render(pdf, dir.path(), error, 300);
    ASSERT_EQ(pages.size(), 1u) << error;

    // The first cell, 248 x 136 points, at the printable area's corner (18, 29); the
    // middle of each of the picture's pixels, away from the frame, as dark or as light
    // as the pixel itself.
    int wrong = 0;
    int looked = 0;
    for (int y = 4; y < 260; y += 16)
        for (int x = 4; x < 476; ++x, ++looked) {
            const double px = (18 + (x + 0.5) * 248.0 / 480.0) * 300.0 / 72.0;
            const double py = (29 + (y + 0.5) * 136.0 / 264.0) * 300.0 / 72.0;
            const Color printed = Color::fromRgb32(pages[0].pixel(int(px), int(py)));
            wrong += (printed.red < 128) != (stripes.pixel(x, y).red < 128);
        }
    EXPECT_LE(wrong, looked / 50) << "of " << looked;
}

} // namespace
