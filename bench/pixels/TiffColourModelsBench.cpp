#include "BenchFixtures.h"
#include "Measure.h"
#include "TiffWriter.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <vector>

// TIFFs of the colour models the program draws itself besides grey, RGB and CMYK, 6000 x
// 4000 (24 megapixels), LZW in libtiff's strips: an 8-bit palette, YCbCr in blocks of
// 2 x 2, and 8-bit CIE L*a*b*. In one run:
//   (o) opened by the program from its bytes: checked, decoded and made a picture;
//   (l) libtiff's own RGBA reading of the same file, which the program used before;
// and reports o / l for each.
namespace {

using bench::secondsOf;

constexpr int width = 6000, height = 4000;

struct ColourModelTiffs {
    ColourModelTiffs()
    {
        tiffwriter::Layout l;
        l.width = width;
        l.height = height;
        l.compression = COMPRESSION_LZW;
        l.photometric = PHOTOMETRIC_PALETTE;
        std::vector<uint16_t> palette;
        for (int i = 0; i < 256; ++i)
            palette.insert(palette.end(), {uint16_t(i * 257), uint16_t((255 - i) * 257), uint16_t(i * 97 % 256 * 257)});
        palette8 = tiffwriter::write(l, [](int, int x, int y) { return uint32_t((x / 7 + y / 5) % 256); }, palette);
        l.photometric = PHOTOMETRIC_CIELAB;
        lab8 = tiffwriter::write(l, [](int s, int x, int y) {
            return s == 0 ? uint32_t(y * 255 / height)
                          : uint32_t(int8_t(s == 1 ? x * 200 / width - 100 : y * 200 / height - 100)) & 255;
        });
        l.rowsPerStrip = 16;
        ycbcr22 = tiffwriter::writeYCbCr(
            l, 2, 2, [](int x, int y) { return uint8_t((x + y) * 255 / (width + height)); },
            [](int k, int bx, int by) { return uint8_t(k == 0 ? bx * 2 * 255 / width : by * 2 * 255 / height); });
        std::fprintf(stderr, "palette %lld, YCbCr %lld, L*a*b* %lld bytes\n", qint64(palette8.size()),
                     qint64(ycbcr22.size()), qint64(lab8.size()));
    }
    QByteArray palette8, ycbcr22, lab8;
};

void measure(benchmark::State& state, const QByteArray& bytes)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        state.SkipWithError("no temporary file");
        return;
    }
    constexpr int rounds = 3;
    double o = 1e300, l = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            o = std::min(o, secondsOf([&] { benchmark::DoNotOptimize(imagefiles::pictureFromBytes(bytes)); }));
            l = std::min(l, secondsOf([&] { benchmark::DoNotOptimize(tiffwriter::readByLibtiff(file.fileName(), width, height)); }));
        }
    }
    state.counters["open_ms"] = o * 1000;
    state.counters["libtiff_ms"] = l * 1000;
    state.counters["open/libtiff"] = o / l;
}

void BM_PictureOpen_TiffPalette24MpRatio(benchmark::State& state)
{
    measure(state, benchFixture<ColourModelTiffs>().palette8);
}
BENCHMARK(BM_PictureOpen_TiffPalette24MpRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_TiffYCbCr24MpRatio(benchmark::State& state)
{
    measure(state, benchFixture<ColourModelTiffs>().ycbcr22);
}
BENCHMARK(BM_PictureOpen_TiffYCbCr24MpRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_TiffLab24MpRatio(benchmark::State& state)
{
    measure(state, benchFixture<ColourModelTiffs>().lab8);
}
BENCHMARK(BM_PictureOpen_TiffLab24MpRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
