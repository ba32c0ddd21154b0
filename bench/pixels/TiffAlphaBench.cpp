#include "BenchFixtures.h"
#include "Measure.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstdio>

// A TIFF with an alpha channel, 6000 x 4000 (24 megapixels), as Qt writes one (8-bit
// colour and unassociated alpha, LZW), in one run:
//   (o) opened by the program from its bytes: checked, decoded through libtiff sample
//       by sample and drawn over white, made a picture;
//   (q) what the program did before it decoded such files itself: Qt's reader, then its
//       transparency drawn over white;
// and reports o / q (goal: at most 1.2).
namespace {

using bench::secondsOf;

struct TiffWithAlpha {
    TiffWithAlpha()
    {
        constexpr int w = 6000, h = 4000;
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                row[x] = qRgba(x * 255 / w, y * 255 / h, (x + y) % 256, (x * 3 + y) % 256);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(1);
        writer.write(image);
        std::fprintf(stderr, "tiff with alpha, 6000 x 4000: %lld bytes\n", qint64(bytes.size()));
    }
    QByteArray bytes;
};

void BM_PictureOpen_TiffWithAlpha24MpRatio(benchmark::State& state)
{
    const QByteArray& bytes = benchFixture<TiffWithAlpha>().bytes;
    constexpr int rounds = 3;
    double o = 1e300, q = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            o = std::min(o, secondsOf([&] { benchmark::DoNotOptimize(imagefiles::pictureFromBytes(bytes)); }));
            q = std::min(q, secondsOf([&] {
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                benchmark::DoNotOptimize(Picture::fromImage(QImageReader(&buffer, "tiff").read()));
            }));
        }
    }
    state.counters["open_ms"] = o * 1000;
    state.counters["qt_ms"] = q * 1000;
    state.counters["open/qt"] = o / q;
}
BENCHMARK(BM_PictureOpen_TiffWithAlpha24MpRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
