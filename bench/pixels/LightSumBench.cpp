/*
 * Sums 70 generated light pictures into one 300 x 200 picture over a model box and the floor strip
 * below it, in three ways. The first uses addPicture, the second pixman's ADD on images that wrap
 * the same pixels, and the third memcpy of the same rectangles as a floor. Each iteration clears
 * the sum to black first, so every pass starts from the same picture.
 */
#include "BenchFixtures.h"
#include "pixels/SaturatedAdd.h"

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <cstring>
#include <vector>

// Summing 70 lights over a model box and the floor strip: our block adder against
// pixman's saturating ADD of the same pictures over the same rectangles, and against
// a plain copy of the same bytes.
namespace {

constexpr int W = 300, H = 200, Lights = 70;
// A typical rounded model box (columns 101..200 as the blocks cover them) and the strip.
constexpr int BoxLeft = 101, BoxRight = 198, BoxTop = 20, DeckY = 149;

struct Scene {
    std::vector<PicturePtr> lights;
    PicturePtr sum = Picture::create(W, H, colors::black);
    Scene()
    {
        // The channels stay small (red up to 63, green 31, blue 15), but 70 lights pass 255. Blue
        // alone sums to 495: four cycles of 0..15 make 480, then 0..5 add 15, so the adds
        // saturate.
        for (int i = 0; i < Lights; ++i) {
            auto p = Picture::create(W, H, colors::black);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    p->row(y)[x] = 0xFF000000u | uint32_t(((x + i) & 0x3F) << 16 | ((y + i) & 0x1F) << 8 | (i & 0xF));
            lights.push_back(p);
        }
    }
};

Scene& scene()
{
    return benchFixture<Scene>();
}

void BM_LightSum_Blocks(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.sum->fill(colors::black);
        for (const PicturePtr& light : s.lights) {
            addPicture(*s.sum, *light, BoxLeft, BoxRight, BoxTop, DeckY);
            addPicture(*s.sum, *light, 0, W, DeckY + 1, H);
        }
        benchmark::DoNotOptimize(s.sum->row(0));
    }
}
BENCHMARK(BM_LightSum_Blocks);

pixman_image_t* wrap(Picture& p)
{
    // The pixman image uses the picture's own rows and stride, so compositing into dest writes
    // straight into s.sum; the x8 format ignores the alpha byte.
    return pixman_image_create_bits(PIXMAN_x8r8g8b8, p.width(), p.height(), p.row(0), int(p.image().bytesPerLine()));
}

void BM_LightSum_PixmanAdd(benchmark::State& state)
{
    Scene& s = scene();
    pixman_image_t* dest = wrap(*s.sum);
    std::vector<pixman_image_t*> srcs;
    for (const PicturePtr& light : s.lights)
        srcs.push_back(wrap(*light));
    // This is the box width the blocks reach. (198 - 1 - 101) / 4 gives 24 whole blocks of four,
    // plus one more makes 100 columns, 101 to 200.
    const int boxWidth = BoxLeft + ((BoxRight - 1 - BoxLeft) / 4) * 4 + 4 - BoxLeft;
    // The box covers rows 20 to 149, 130 in all; the strip below is rows 150 to 199.
    const int boxHeight = DeckY + 1 - BoxTop;
    for (auto _ : state) {
        s.sum->fill(colors::black);
        for (pixman_image_t* src : srcs) {
            pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dest, BoxLeft, BoxTop, 0, 0, BoxLeft, BoxTop,
                                     boxWidth, boxHeight);
            pixman_image_composite32(PIXMAN_OP_ADD, src, nullptr, dest, 0, DeckY + 1, 0, 0, 0, DeckY + 1, W,
                                     H - DeckY - 1);
        }
        benchmark::DoNotOptimize(s.sum->row(0));
    }
    // Only the pixman wrappers are released; the pixels stay with the scene's pictures.
    for (pixman_image_t* src : srcs)
        pixman_image_unref(src);
    pixman_image_unref(dest);
}
BENCHMARK(BM_LightSum_PixmanAdd);

void BM_LightSum_PlainCopy(benchmark::State& state)
{
    Scene& s = scene();
    const int boxWidth = BoxLeft + ((BoxRight - 1 - BoxLeft) / 4) * 4 + 4 - BoxLeft;
    for (auto _ : state) {
        s.sum->fill(colors::black);
        for (const PicturePtr& light : s.lights) {
            for (int y = BoxTop; y <= DeckY; ++y)
                std::memcpy(s.sum->row(y) + BoxLeft, light->row(y) + BoxLeft, size_t(boxWidth) * 4);
            for (int y = DeckY + 1; y < H; ++y)
                std::memcpy(s.sum->row(y), light->row(y), size_t(W) * 4);
        }
        benchmark::DoNotOptimize(s.sum->row(0));
    }
}
BENCHMARK(BM_LightSum_PlainCopy);

}
