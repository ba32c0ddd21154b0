#include "pixels/PixelRows.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <vector>

namespace {

// The mask rule written out per channel: a = 255 - grey, out = (s a + d (255 - a) + 127) / 255.
uint32_t throughMaskRule(uint32_t d, uint32_t s, uint32_t m)
{
    const uint32_t grey = ((((m >> 16) & 0xFF) * 11 + ((m >> 8) & 0xFF) * 16 + (m & 0xFF) * 5) / 32);
    const uint32_t a = 255 - grey;
    if (a == 0)
        return d;
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0})
        out |= ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * (255 - a) + 127) / 255) << shift;
    return out;
}

TEST(PixelRows, EveryFormFollowsTheRulesAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    const auto any = [&] { return uint32_t(random()); };
    // Mask pixels in runs of black and white, with other values between them (near-blacks,
    // near-whites, greys of every level, colours), from sparse to dense, so that whole
    // groups, mixed groups, soft groups and tails all occur.
    const uint32_t special[] = {0xFF000000u, 0x00000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF010000u,
                                0xFFFFFFFEu, 0xFF808080u, 0xFF19FFFFu, 0xFF000001u};
    const auto other = [&]() -> uint32_t {
        switch (random() % 3) {
        case 0: return special[random() % std::size(special)];
        case 1: return (any() & 0xFF000000u) | (random() % 256) * 0x010101u;
        default: return any();
        }
    };
    std::vector<uint32_t> mask(64), src(64), dst(64);
    for (const pixelrows::Loops& loops : pixelrows::available()) {
        SCOPED_TRACE(loops.name);
        for (int trial = 0; trial < 1000; ++trial) {
            const int n = trial % 41;
            const int offset = (trial / 41) % 4;
            const uint32_t otherEvery = 1u << (trial % 4);
            uint32_t run = 0;
            for (size_t i = 0; i < mask.size(); ++i) {
                if (random() % 6 == 0)
                    run = random() % 2 ? 0xFF000000u : 0xFFFFFFFFu;
                mask[i] = random() % otherEvery == 0 ? other() : run;
                src[i] = any();
                dst[i] = any(); // any alpha byte: a white mask pixel must keep it
            }
            std::vector<uint32_t> expected = dst;
            for (int i = 0; i < n; ++i)
                expected[size_t(offset + i)] = throughMaskRule(dst[size_t(offset + i)], src[size_t(offset + i)],
                                                               mask[size_t(offset + i)]);
            std::vector<uint32_t> actual = dst;
            loops.throughMask(actual.data() + offset, src.data() + offset, mask.data() + offset, n);
            ASSERT_EQ(actual, expected) << "length " << n << " at " << offset;
            // Over a row of its own or over black, into a row that is only written.
            for (bool black : {false, true}) {
                std::vector<uint32_t> over = expected;
                for (int i = 0; i < n; ++i)
                    over[size_t(offset + i)] = throughMaskRule(black ? 0xFF000000u : dst[size_t(offset + i)],
                                                               src[size_t(offset + i)], mask[size_t(offset + i)]);
                std::vector<uint32_t> written(dst.size(), 0x12345678u);
                loops.throughMaskOnto(written.data() + offset, src.data() + offset, black ? nullptr : dst.data() + offset,
                                      mask.data() + offset, n);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(written[size_t(offset + i)], over[size_t(offset + i)]) << "over " << (black ? "black" : "a row") << " at " << i;
                ASSERT_EQ(written[size_t(offset + n)], 0x12345678u); // nothing past the row
            }

            for (int i = 0; i < n; ++i)
                expected[size_t(offset + i)] = src[size_t(offset + i)] | 0xFF000000u;
            actual = dst;
            loops.copyOpaque(actual.data() + offset, src.data() + offset, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(actual[size_t(offset + i)], expected[size_t(offset + i)]) << i;
            ASSERT_EQ(actual[size_t(offset + n)], dst[size_t(offset + n)]); // nothing past the row
        }
    }
}

// Every mask level against every pair of source and target channel values, and every
// mask colour: pages of 65536 pixels, each compared with the rule pixel by pixel.
TEST(PixelRows, EveryFormBlendsExactlyAtEveryMaskValue)
{
    constexpr uint32_t kPage = 65536;
    // Random pixels (any alpha bytes), read from a different place on every page.
    std::mt19937 random(11);
    std::vector<uint32_t> noise(2 * kPage);
    for (uint32_t& v : noise)
        v = uint32_t(random());
    const auto randomPixel = [&](uint32_t page, uint32_t i) { return noise[(i + page * 4099) & (2 * kPage - 1)]; };

    struct Sweep {
        const char* what;
        // Sets mask pixel i of page (0 .. 255), and may replace the random src and dst.
        void (*fill)(uint32_t page, uint32_t i, uint32_t& mask, uint32_t& src, uint32_t& dst);
    };
    const Sweep sweeps[] = {
        {"grey level = page; red and green take every (src, dst) pair",
         [](uint32_t page, uint32_t i, uint32_t& mask, uint32_t& src, uint32_t& dst) {
             mask = (src & 0xFF000000u) | page * 0x010101u;
             const uint32_t s = i & 0xFF, d = i >> 8;
             src = (src & 0xFF0000FFu) | s << 16 | d << 8;
             dst = (dst & 0xFF0000FFu) | d << 16 | s << 8;
         }},
        {"every mask colour, red = page",
         [](uint32_t page, uint32_t i, uint32_t& mask, uint32_t&, uint32_t& dst) {
             mask = (dst & 0xFF000000u) | page << 16 | i;
         }},
    };
    std::vector<uint32_t> mask(kPage), src(kPage), dst(kPage), expected(kPage), actual(kPage);
    for (const Sweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.what);
        for (uint32_t page = 0; page < 256; ++page) {
            for (uint32_t i = 0; i < kPage; ++i) {
                src[i] = randomPixel(page, i);
                dst[i] = randomPixel(page, i + kPage);
                sweep.fill(page, i, mask[i], src[i], dst[i]);
                expected[i] = throughMaskRule(dst[i], src[i], mask[i]);
            }
            for (const pixelrows::Loops& loops : pixelrows::available()) {
                actual = dst;
                loops.throughMask(actual.data(), src.data(), mask.data(), int(kPage));
                const auto i =
                    size_t(std::mismatch(actual.begin(), actual.end(), expected.begin()).first - actual.begin());
                ASSERT_EQ(i, kPage) << loops.name << " page " << page << " pixel " << i << std::hex << ": mask "
                                    << mask[i] << " src " << src[i] << " dst " << dst[i] << " gives " << actual[i]
                                    << ", not " << expected[i];
            }
        }
    }
}

} // namespace
