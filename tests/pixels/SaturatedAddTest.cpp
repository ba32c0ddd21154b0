/*
 * Tests of addPicture, addPixelsSaturated and every row adder from rowAdders(). addPicture is
 * compared with a plain walk in 4 x 2 blocks that adds source to target pixels, clipped only to
 * the picture. The row adders are compared with adding each row in turn through Color, whose
 * constructor clamps every channel at 255. The adders are checked both in place and as sums onto a
 * separate row, the target itself, or black.
 */
#include "pixels/SaturatedAdd.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// A picture whose every pixel differs, so a pixel added twice or not at all shows.
PicturePtr ramp()
{
    // Every channel is at least 1, so each addition changes the target pixel.
    auto p = Picture::create(300, 200, colors::black);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            p->setPixel(x, y, Color(x % 7 + 1, y % 5 + 1, 3));
    return p;
}

// The block walk written out plainly, as the reference.
void addPictureReference(Picture& dest, const Picture& src, int left, int right, int top, int bottom)
{
    // Blocks start at every second row and every fourth column while the start lies before bottom
    // or right. Each block is added whole, even past right or bottom. For example, {5, 14, 7, 12}
    // covers columns 5 to 16 and rows 7 to 12.
    for (int y = top; y <= bottom - 1; y += 2)
        for (int x = left; x <= right - 1; x += 4)
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const int px = x + dx, py = y + dy;
                    // Only the picture's own edges clip a block.
                    if (px < 0 || py < 0 || px >= dest.width() || py >= dest.height())
                        continue;
                    const Color d = dest.pixel(px, py), s = src.pixel(px, py);
                    dest.setPixel(px, py, Color(d.red + s.red, d.green + s.green, d.blue + s.blue));
                }
}

TEST(AddPicture, MatchesTheBlockWalkOnEveryRectangleShape)
{
    const struct {
        int left, right, top, bottom;
    } cases[] = {
        {0, 300, 150, 200},  // the floor strip
        {77, 222, 40, 149},  // a rounded model box
        {3, 300, 0, 149},    // a box reaching the right edge: the block at 299 stops there
        {10, 11, 10, 11},    // one block
        {10, 10, 10, 10},    // empty
        {5, 14, 7, 12},      // remainders on both axes
        {-6, 20, -3, 9},     // starting outside the picture
        {296, 400, 198, 300} // ending outside it
    };
    const PicturePtr src = ramp();
    for (const auto& c : cases) {
        // A red of 250 makes most sums pass 255, so saturation is tested as well.
        auto expected = Picture::create(300, 200, Color(250, 10, 100));
        auto actual = expected->clone();
        addPictureReference(*expected, *src, c.left, c.right, c.top, c.bottom);
        addPicture(*actual, *src, c.left, c.right, c.top, c.bottom);
        int differences = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                differences += (expected->row(y)[x] & 0xFFFFFF) != (actual->row(y)[x] & 0xFFFFFF);
        EXPECT_EQ(differences, 0) << c.left << " " << c.right << " " << c.top << " " << c.bottom;
    }
}

TEST(AddPicture, SaturatesEachChannelAndKeepsPixelsOpaque)
{
    // Each pair probes one case: a full channel plus one, 0x80 plus 0x80 = 0x100 clamped, 0xFE
    // plus 3 clamped, small sums, and zero plus zero.
    uint32_t dest[6] = {0xFF0000FF, 0xFFFFFFFF, 0xFF808080, 0xFF010203, 0xFFFE0000, 0xFF000000};
    const uint32_t src[6] = {0xFF000001, 0xFF010101, 0xFF808080, 0xFF030201, 0xFF030000, 0xFF000000};
    addPixelsSaturated(dest, src, 6);
    EXPECT_EQ(dest[0], 0xFF0000FFu);
    EXPECT_EQ(dest[1], 0xFFFFFFFFu);
    EXPECT_EQ(dest[2], 0xFFFFFFFFu);
    EXPECT_EQ(dest[3], 0xFF040404u);
    EXPECT_EQ(dest[4], 0xFFFF0000u);
    EXPECT_EQ(dest[5], 0xFF000000u);
}

TEST(AddPicture, EveryRowAdderSumsAnyNumberOfRowsAsAddingThemInTurn)
{
    // Channels near 255 and near 0, so sums both stay below and pass the limit.
    std::mt19937 random(11);
    // Channels fall either in 200 to 255 or in 0 to 39, so sums both pass and stay under 255.
    const auto channel = [&] { return uint32_t(random() % 3 == 0 ? 200 + random() % 56 : random() % 40); };
    const auto pixel = [&] { return 0xFF000000u | channel() << 16 | channel() << 8 | channel(); };
    const auto row = [&](int n) {
        // One pixel past the n being added serves as a guard that must stay untouched.
        std::vector<uint32_t> r(size_t(n) + 1);
        for (uint32_t& p : r)
            p = pixel();
        return r;
    };
    // In place, or onto a base (apart, the destination itself, or black).
    enum class Form { inPlace, apart, ontoItself, black };
    for (const RowAdder& adder : rowAdders()) {
        SCOPED_TRACE(adder.name);
        for (Form form : {Form::inPlace, Form::apart, Form::ontoItself, Form::black})
            for (int count : {0, 1, 2, 3, 7, 70})
                for (int n = 0; n <= 41; ++n) {
                    std::vector<std::vector<uint32_t>> rows;
                    std::vector<const uint32_t*> srcs;
                    for (int k = 0; k < count; ++k)
                        srcs.push_back(rows.emplace_back(row(n)).data());
                    std::vector<uint32_t> dest = row(n);
                    const std::vector<uint32_t> apart = row(n);
                    // inPlace and ontoItself both use the target as their base, and black passes a
                    // null base. The expected row starts from the base, or from opaque black.
                    const uint32_t* base = form == Form::apart ? apart.data() : form == Form::black ? nullptr : dest.data();
                    std::vector<uint32_t> expected = base ? std::vector<uint32_t>(base, base + n + 1)
                                                          : std::vector<uint32_t>(size_t(n) + 1, 0xFF000000u);
                    for (int i = 0; i < n; ++i)
                        for (const auto& r : rows) {
                            const Color d = Color::fromRgb32(expected[size_t(i)]), s = Color::fromRgb32(r[size_t(i)]);
                            expected[size_t(i)] = Color(d.red + s.red, d.green + s.green, d.blue + s.blue).argb();
                        }
                    // The pixel after the row is left alone.
                    expected[size_t(n)] = dest[size_t(n)];
                    // add works on the target in place; sum writes base plus all rows into the
                    // target.
                    if (form == Form::inPlace)
                        adder.add(dest.data(), srcs.data(), count, n);
                    else
                        adder.sum(dest.data(), base, srcs.data(), count, n);
                    ASSERT_EQ(dest, expected) << count << " rows of " << n;
                }
    }
}

}
