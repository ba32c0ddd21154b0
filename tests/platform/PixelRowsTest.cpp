/*
 * Checks each row-loop set from pixelrows::available against rules written out plainly.
 * throughMask must blend source over destination by the mask's grey, and copyOpaque must copy the
 * source with its top byte forced to 0xFF. Random rows are run at lengths 0 to 40 and start
 * offsets 0 to 3, and each result is compared bit for bit with the plain rule.
 */
#include "platform/PixelRows.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The mask rule written out per channel: a = 255 - grey, out = (s a + d (255 - a) + 127) / 255.
uint32_t throughMaskRule(uint32_t d, uint32_t s, uint32_t m)
{
    // The grey weights 11, 16 and 5 sum to 32, and the mask's top byte is ignored. For 0xFF808080,
    // grey is 128 and a is 127.
    const uint32_t grey = ((((m >> 16) & 0xFF) * 11 + ((m >> 8) & 0xFF) * 16 + (m & 0xFF) * 5) / 32);
    const uint32_t a = 255 - grey;
    // A fully transparent pixel leaves the destination as it was, top byte included; any other
    // result is made opaque.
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
    // Mask pixels in runs of black and white, with greys, near-blacks and near-whites
    // between them, so that whole groups, mixed groups and tails all occur.
    const uint32_t special[] = {0xFF000000u, 0x00000000u, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF010000u,
                                0xFFFFFFFEu, 0xFF808080u, 0xFF19FFFFu, 0xFF000001u};
    std::vector<uint32_t> mask(64), src(64), dst(64);
    for (const pixelrows::Loops& loops : pixelrows::available()) {
        SCOPED_TRACE(loops.name);
        for (int trial = 0; trial < 400; ++trial) {
            // The offsets repeat 0..3 every 41 trials. The furthest pixel touched is 3 + 40 = 43,
            // which leaves the slot after the row inside the 64-element buffers.
            const int n = trial % 41;
            const int offset = (trial / 41) % 4;
            uint32_t run = 0;
            for (size_t i = 0; i < mask.size(); ++i) {
                if (random() % 6 == 0)
                    run = random() % 2 ? 0xFF000000u : 0xFFFFFFFFu;
                mask[i] = random() % 9 == 0 ? special[random() % std::size(special)] : run;
                src[i] = any();
                // Every destination is opaque, as the rule's output would be.
                dst[i] = any() | 0xFF000000u;
            }
            std::vector<uint32_t> expected = dst;
            for (int i = 0; i < n; ++i)
                expected[size_t(offset + i)] = throughMaskRule(dst[size_t(offset + i)], src[size_t(offset + i)],
                                                               mask[size_t(offset + i)]);
            std::vector<uint32_t> actual = dst;
            loops.throughMask(actual.data() + offset, src.data() + offset, mask.data() + offset, n);
            ASSERT_EQ(actual, expected) << "length " << n << " at " << offset;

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

} // namespace
