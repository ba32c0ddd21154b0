#include "pixels/PixelRows.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A model view of 164 x 150 drawn through its mask, as the studio does at every render
// of a level drag. The mask is a figure-like silhouette: an ellipse, opaque inside
// (28% of the area), transparent outside, with a grey ramp about 4 pixels wide at its
// edge as real model masks have (5% of the pixels, but 13% of the 8-pixel groups).
namespace {

constexpr int kWidth = 164;
constexpr int kHeight = 150;

std::vector<uint32_t> softEdgedMask()
{
    constexpr double rx = 35.0, ry = 67.0, ramp = 4.0;
    std::vector<uint32_t> mask(size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double dx = (x + 0.5 - kWidth / 2.0) / rx;
            const double dy = (y + 0.5 - kHeight / 2.0) / ry;
            // Distance outside the edge in pixels, roughly: the normalised radius
            // scaled by the local radius of the ellipse.
            const double r = std::sqrt(dx * dx + dy * dy);
            const double localRadius = std::hypot(dx * rx, dy * ry) / std::max(r, 1e-9);
            const double outside = (r - 1.0) * localRadius;
            const double t = std::clamp(outside / ramp + 0.5, 0.0, 1.0);
            const uint32_t grey = uint32_t(std::lround(t * 255.0));
            mask[size_t(y) * kWidth + size_t(x)] = 0xFF000000u | grey * 0x010101u;
        }
    }
    return mask;
}

// Argument: the index of the form in pixelrows::available().
void BM_ThroughMask_SoftEdgedModelView(benchmark::State& state)
{
    const auto& forms = pixelrows::available();
    if (size_t(state.range(0)) >= forms.size()) {
        state.SkipWithError("form not available on this processor");
        return;
    }
    const pixelrows::Loops& loops = forms[size_t(state.range(0))];
    state.SetLabel(loops.name);
    const std::vector<uint32_t> mask = softEdgedMask();
    std::vector<uint32_t> src(mask.size()), dst(mask.size());
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
        dst[i] = 0xFF000000u | uint32_t(i * 40503u);
    }
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            const size_t at = size_t(y) * kWidth;
            loops.throughMask(dst.data() + at, src.data() + at, mask.data() + at, kWidth);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kWidth * kHeight);
}
BENCHMARK(BM_ThroughMask_SoftEdgedModelView)->ArgName("form")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

} // namespace
