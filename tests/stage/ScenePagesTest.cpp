// Where the scene pictures of a printed scene list stand on portrait and landscape pages.
#include "stage/ScenePages.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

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

class ScenePagesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ScenePagesTest, CellsStandInReadingOrderAtTheListedPlaces)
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

INSTANTIATE_TEST_SUITE_P(Pages, ScenePagesTest, ::testing::ValuesIn(pageCases));

} // namespace
