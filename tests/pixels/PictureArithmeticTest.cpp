/*
 * Checks ColorLibrary's two picture operations against their pixel rules. colorize multiplies two
 * pictures channel by channel, shifting each product right by eight, and its row routine
 * colorizeRow must match colorizePixel for every width up to 41. Whole pictures show which columns
 * and paired rows receive the product, that the rest stays black, and that the result takes the
 * second picture's size. negative inverts each channel with opaque alpha, and applied twice it
 * gives the colours back.
 */
#include "pixels/PictureArithmetic.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

// EXPECT rather than ASSERT, because a gtest ASSERT can only return from a function returning
// void.
PicturePtr filled(int w, int h, Color c)
{
    PicturePtr p = Picture::create(w, h, c);
    EXPECT_TRUE(p);
    return p;
}

TEST(Colorize, EveryRowWidthGivesThePixelRulesProduct)
{
    // Widths that end in each part of the row loop: eight, four and single pixels.
    std::vector<uint32_t> a(41), b(41), out(41);
    uint32_t seed = 12345;
    // A linear congruential step in unsigned arithmetic, wrapping modulo 2^32, from a fixed seed,
    // so a failing width repeats on every run.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int n = 0; n <= 41; ++n) {
        for (int x = 0; x < 41; ++x) {
            a[size_t(x)] = next() | 0xFF000000u;
            b[size_t(x)] = next() | 0xFF000000u;
        }
        // Cleared each round, so any pixel past n that the row routine wrote shows up as nonzero.
        std::fill(out.begin(), out.end(), 0u);
        ColorLibrary::colorizeRow(a.data(), b.data(), out.data(), n);
        for (int x = 0; x < 41; ++x)
            ASSERT_EQ(out[size_t(x)], x < n ? ColorLibrary::colorizePixel(a[size_t(x)], b[size_t(x)]) : 0u)
                << n << ": " << x;
    }
}

TEST(Colorize, TwoWhitePicturesGive254WithTheLastColumnAndTwoRowsBlack)
{
    auto a = filled(300, 200, colors::white);
    auto b = filled(300, 200, colors::white);
    PicturePtr r = ColorLibrary::colorize(*a, *b);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->width(), 300);
    ASSERT_EQ(r->height(), 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            // Rows are paired, so a height of 200 gives rows 0 to 197; the last column and rows
            // 198 and 199 stay black.
            const bool visited = x <= 298 && y <= 197;
            ASSERT_EQ(r->pixel(x, y), visited ? Color(254, 254, 254) : colors::black) << x << "," << y;
        }
    // The arguments are left alone.
    EXPECT_EQ(a->pixel(299, 199), colors::white);
    EXPECT_EQ(b->pixel(0, 0), colors::white);
}

TEST(Colorize, EveryChannelProductIsShiftedRightByEight)
{
    // Column x and row y of a visited 256 x 256 block carry the channel values x and y,
    // so every pair of channel values meets once, in every channel.
    auto a = filled(257, 258, colors::black);
    auto b = filled(257, 258, colors::black);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            a->setPixel(x, y, Color(x, y, 255 - x));
            b->setPixel(x, y, Color(y, x, 255 - y));
        }
    PicturePtr r = ColorLibrary::colorize(*a, *b);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(r->pixel(x, y), Color((x * y) >> 8, (y * x) >> 8, ((255 - x) * (255 - y)) >> 8))
                << x << "," << y;
    // Blue at (0, 0) is 255 * 255 = 65025, which shifted by eight is 254; at (128, 255), red is
    // 128 * 255 = 32640, giving 127.
    EXPECT_EQ(r->pixel(0, 0), Color(0, 0, 254));
    EXPECT_EQ(r->pixel(255, 255), Color(254, 254, 0));
    EXPECT_EQ(r->pixel(128, 255), Color(127, 127, 0));
}

TEST(Colorize, ASmallChannelTimesWhiteIsBlack)
{
    auto a = filled(4, 4, Color(0, 0, 1));
    auto b = filled(4, 4, colors::white);
    PicturePtr r = ColorLibrary::colorize(*a, *b);
    // 1 * 255 = 255 is under 256, so the shift leaves 0.
    EXPECT_EQ(r->pixel(0, 0), colors::black);
    EXPECT_EQ(r->pixel(1, 1), colors::black);
}

TEST(Colorize, RowsArePairedSoOddAndTinyHeightsLoseTheirLastRows)
{
    // Height -> rows that receive the product.
    const struct {
        int height;
        int rows;
    } cases[] = {{1, 0}, {2, 0}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 6}};
    // Each height h gives 2 * floor((h - 1) / 2) rows: heights 3 and 4 give 2, and heights 1 and 2
    // give none.
    for (const auto& c : cases) {
        auto a = filled(3, c.height, colors::white);
        auto b = filled(3, c.height, colors::white);
        PicturePtr r = ColorLibrary::colorize(*a, *b);
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(r->pixel(0, y), y < c.rows ? Color(254, 254, 254) : colors::black)
                << "height " << c.height << " row " << y;
            EXPECT_EQ(r->pixel(1, y), r->pixel(0, y));
            // A width of 3 leaves its last column, column 2, black in every row.
            EXPECT_EQ(r->pixel(2, y), colors::black);
        }
    }
    // One column: nothing is visited.
    PicturePtr narrow = ColorLibrary::colorize(*filled(1, 5, colors::white), *filled(1, 5, colors::white));
    EXPECT_EQ(narrow->pixel(0, 0), colors::black);
}

TEST(Colorize, TheResultHasTheSizeOfTheSecondPictureAndASmallerFirstCountsAsBlack)
{
    auto a = filled(4, 4, colors::white);
    auto b = filled(10, 8, colors::white);
    PicturePtr r = ColorLibrary::colorize(*a, *b);
    ASSERT_EQ(r->width(), 10);
    ASSERT_EQ(r->height(), 8);
    // (3, 3) lies inside the 4 x 4 first picture; (4, 3) and (3, 4) lie past it, so the first
    // picture counts as black there.
    EXPECT_EQ(r->pixel(3, 3), Color(254, 254, 254));
    EXPECT_EQ(r->pixel(4, 3), colors::black);
    EXPECT_EQ(r->pixel(3, 4), colors::black);
}

TEST(Negative, InvertsEveryPixelAndTwiceGivesTheColoursBack)
{
    auto p = filled(7, 5, colors::black);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            p->setPixel(x, y, Color(x * 36, y * 60, (x * y * 17) & 0xFF));
    PicturePtr n = ColorLibrary::negative(*p);
    ASSERT_TRUE(n);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Color c = p->pixel(x, y);
            ASSERT_EQ(n->pixel(x, y), Color(255 - c.red, 255 - c.green, 255 - c.blue));
            // Opaque alpha, so the picture survives any conversion.
            ASSERT_EQ(n->row(y)[x] >> 24, 0xFFu);
        }
    PicturePtr back = ColorLibrary::negative(*n);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            ASSERT_EQ(back->pixel(x, y), p->pixel(x, y));
    // (6, 4): 6 * 36 = 216, 4 * 60 = 240, and 6 * 4 * 17 = 408, whose low byte is 152.
    EXPECT_EQ(p->pixel(6, 4), Color(216, 240, (6 * 4 * 17) & 0xFF));
}

} // namespace
