/*
 * Checks the cross-fade blend: every form that crossfade::available() lists must match a
 * per-channel rounding rule on unaligned rows of any length without touching the pixels around the
 * row. CrossFadeEffect must step from the first picture to the second, refuse pictures that are
 * missing or differ in size, and turn frame positions into weights of 0 to 127 without overflow.
 */
#include "platform/CrossFade.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The blend written out per channel: (a (128 - w) + b w + 64) / 128.
uint32_t blendRule(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t out = 0;
    // Each of the four bytes is blended on its own, the top byte included; for a = 255, b = 0 and
    // w = 127 a channel gives (255 + 64) / 128 = 2.
    for (int shift : {24, 16, 8, 0})
        out |= ((((a >> shift) & 0xFF) * (128 - w) + ((b >> shift) & 0xFF) * w + 64) / 128) << shift;
    return out;
}

TEST(CrossFade, EveryFormFollowsTheRuleAtEveryLengthAndWeight)
{
    // A fixed seed makes a failing row repeat on every run.
    std::mt19937 random(11);
    std::vector<uint32_t> a(40), b(40), out(40);
    for (const crossfade::Loop& loop : crossfade::available()) {
        for (uint32_t w : {1u, 2u, 63u, 64u, 65u, 126u, 127u}) {
            for (int n = 0; n <= 37; ++n) {
                for (int i = 0; i < 40; ++i) {
                    a[size_t(i)] = uint32_t(random());
                    b[size_t(i)] = uint32_t(random());
                    // A marker value that the blend must leave alone outside the row it was given.
                    out[size_t(i)] = 0x12345678u;
                }
                // Start one pixel in, so the rows are not aligned.
                loop.blend(out.data() + 1, a.data() + 1, b.data() + 1, n, w);
                for (int i = 1; i <= n; ++i)
                    ASSERT_EQ(out[size_t(i)], blendRule(a[size_t(i)], b[size_t(i)], w))
                        << loop.name << " w " << w << " n " << n << " at " << i;
                EXPECT_EQ(out[0], 0x12345678u) << loop.name;
                // With n = 37 this guard sits at index 38, still inside the 40 pixels.
                EXPECT_EQ(out[size_t(n) + 1], 0x12345678u) << loop.name << " wrote past the row";
            }
        }
    }
}

TEST(CrossFade, FramesRunFromTheFirstPictureToTheSecond)
{
    auto a = Picture::create(5, 3, Color(200, 0, 40));
    auto b = Picture::create(5, 3, Color(0, 100, 240));
    auto effect = CrossFadeEffect::make(a, b, 40);
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->frameCount(), 40);
    EXPECT_EQ(effect->frame(0)->pixel(4, 2), Color(200, 0, 40));
    // Half way: w = 64, (200 * 64 + 64) / 128 = 100.
    EXPECT_EQ(effect->frame(20)->pixel(0, 0), Color(100, 50, 140));
    EXPECT_EQ(effect->frame(40)->pixel(2, 1), Color(0, 100, 240));
    // Frames beyond the ends show the ends; a fade of no frames shows the first picture.
    EXPECT_EQ(effect->frame(99)->pixel(2, 1), Color(0, 100, 240));
    EXPECT_EQ(CrossFadeEffect::make(a, b, 0)->frame(0)->pixel(0, 0), Color(200, 0, 40));
}

TEST(CrossFade, PicturesOfDifferentSizesOrNoneMakeNoFade)
{
    auto a = Picture::create(5, 3, colors::black);
    EXPECT_FALSE(CrossFadeEffect::make(a, Picture::create(5, 4, colors::black), 8));
    EXPECT_FALSE(CrossFadeEffect::make(a, nullptr, 8));
}

TEST(CrossFade, WeightsOfHugeFrameCountsDoNotOverflow)
{
    const int64_t day = int64_t(24) * 3600 * 8;
    // The expected weights are frame * 128 / count rounded down, so day - 1 of day gives 127.
    // INT64_MAX - 1 of INT64_MAX must give the same without the product overflowing, and a
    // negative frame gives 0.
    EXPECT_EQ(CrossFadeEffect::weightOf(day / 2, day), 64u);
    EXPECT_EQ(CrossFadeEffect::weightOf(day - 1, day), 127u);
    EXPECT_EQ(CrossFadeEffect::weightOf(int64_t(1) << 40, int64_t(1) << 41), 64u);
    EXPECT_EQ(CrossFadeEffect::weightOf(-3, 10), 0u);
    EXPECT_EQ(CrossFadeEffect::weightOf(INT64_MAX - 1, INT64_MAX), 127u);
}

} // namespace
