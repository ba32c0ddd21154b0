#include "pixels/CrossFade.h"

#include <QSize>

#include <array>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The blend written out per colour channel: (a (128 - w) + b w + 64) / 128, and
// alpha opaque whatever the pictures hold there.
uint32_t blendRule(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0})
        out |= ((((a >> shift) & 0xFF) * (128 - w) + ((b >> shift) & 0xFF) * w + 64) / 128) << shift;
    return out;
}

TEST(CrossFade, EveryFormFollowsTheRuleAtEveryLengthWeightAndStart)
{
    std::mt19937 random(11);
    // Room for runs of up to 80 pixels starting up to 7 pixels past a 64-byte boundary,
    // so every head before the wide stores' boundary and every tail after them is met.
    constexpr int most = 80, room = most + 16;
    alignas(64) std::array<uint32_t, room> a{}, b{}, out{};
    std::vector<uint8_t> kept;
    for (const crossfade::Loop& loop : crossfade::available()) {
        for (crossfade::Stores stores : {crossfade::Stores::cached, crossfade::Stores::streamed}) {
            for (uint32_t w : {1u, 2u, 63u, 64u, 65u, 126u, 127u}) {
                for (int n = 0; n <= most; ++n) {
                    for (int start = 0; start < 8; ++start) {
                        // The pictures start apart from the frame: loads and stores
                        // are not aligned alike.
                        const int from = (start + 3) % 8;
                        for (size_t i = 0; i < room; ++i) {
                            a[i] = uint32_t(random());
                            b[i] = uint32_t(random());
                            out[i] = 0x12345678u;
                        }
                        kept.assign(loop.keptBytes ? loop.keptBytes(n) : 0, 0);
                        if (loop.keep)
                            loop.keep(kept.data(), a.data() + from, b.data() + from, n);
                        loop.blend(out.data() + start, a.data() + from, b.data() + from, kept.data(), n, w,
                                   stores);
                        for (int i = 0; i < room; ++i) {
                            const bool inRun = i >= start && i < start + n;
                            const uint32_t expected =
                                inRun ? blendRule(a[size_t(i - start + from)], b[size_t(i - start + from)], w)
                                      : 0x12345678u;
                            ASSERT_EQ(out[size_t(i)], expected)
                                << loop.name << (stores == crossfade::Stores::streamed ? " streamed" : " cached")
                                << " w " << w << " n " << n << " start " << start << " at " << i;
                        }
                    }
                }
            }
        }
    }
}

// Whole frames, small enough to be written through the cache and large enough to be
// streamed past it, with odd widths so no row is a whole number of wide stores, and
// pictures whose rows are padded apart, which are blended a row at a time.
TEST(CrossFade, WholeFramesFollowTheRuleAtEverySize)
{
    std::mt19937 random(5);
    struct Case {
        QSize size;
        int padding; // pixels after each row of the two pictures
    };
    for (const Case& c : {Case{{481, 7}, 0}, Case{{1101, 1021}, 0}, Case{{37, 5}, 3}}) {
        const int width = c.size.width(), height = c.size.height(), stride = width + c.padding;
        // Padded pictures are images over buffers of their own, which outlive them.
        std::vector<uint32_t> bufferA(size_t(stride) * size_t(height)), bufferB(bufferA.size());
        auto picture = [&](std::vector<uint32_t>& buffer) {
            if (c.padding == 0)
                return Picture::create(width, height, colors::black);
            return Picture::fromImage(QImage(reinterpret_cast<uchar*>(buffer.data()), width, height,
                                             qsizetype(stride) * 4, QImage::Format_RGB32));
        };
        auto a = picture(bufferA);
        auto b = picture(bufferB);
        ASSERT_EQ(a->stride(), stride);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                a->row(y)[x] = uint32_t(random());
                b->row(y)[x] = uint32_t(random());
            }
        }
        // Frame f of 128 weighs B by f.
        auto effect = CrossFadeEffect::make(a, b, 128);
        ASSERT_TRUE(effect);
        for (uint32_t w : {1u, 37u, 127u}) {
            const Picture& frame = *effect->frame(w);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(frame.row(y)[x], blendRule(a->row(y)[x], b->row(y)[x], w))
                        << width << " x " << height << " padded by " << c.padding << " w " << w << " at " << x
                        << ", " << y;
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
    EXPECT_EQ(CrossFadeEffect::weightOf(day / 2, day), 64u);
    EXPECT_EQ(CrossFadeEffect::weightOf(day - 1, day), 127u);
    EXPECT_EQ(CrossFadeEffect::weightOf(int64_t(1) << 40, int64_t(1) << 41), 64u);
    EXPECT_EQ(CrossFadeEffect::weightOf(-3, 10), 0u);
    EXPECT_EQ(CrossFadeEffect::weightOf(INT64_MAX - 1, INT64_MAX), 127u);
}

} // namespace
