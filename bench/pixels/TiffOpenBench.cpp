#include "BenchFixtures.h"
#include "GrainyPhoto.h"
#include "Measure.h"
#include "TiffWriter.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

// 24-megapixel TIFFs (6000 x 4000) of a photo's grain as cameras and editors save them:
// 8-bit RGB, RGBA of unassociated and of associated alpha, each LZW in libtiff's strips,
// and 8-bit CMYK LZW in tiles of 256 x 256; files on disk. In one run, each kind paired:
//   (o) opened as Backdrop > Import Image opens it: the file read, checked and decoded;
//   (l) libtiff's own RGBA reading of the same file (TIFFReadRGBAImageOriented);
//   (q) Qt's reader, where it reads the kind;
// in processor time (user and system, the whole process), and reports o / l (goal: at
// most 1.2) and o / q.
namespace {

using bench::processCpuSecondsOf;

constexpr int width = 6000, height = 4000;

struct TiffFiles {
    TiffFiles()
    {
        const QImage photo = picturefiles::grainyPhoto(width, height);
        const auto channel = [&photo](int s, int x, int y) {
            const QRgb c = reinterpret_cast<const QRgb*>(photo.constScanLine(y))[x];
            return uint32_t(s == 0 ? qRed(c) : s == 1 ? qGreen(c) : qBlue(c));
        };
        const auto alphaAt = [](int x, int y) { return uint32_t((x / 16 + y / 16) * 7 % 256); };
        tiffwriter::Layout l;
        l.width = width;
        l.height = height;
        l.compression = COMPRESSION_LZW;
        rgb = save("rgb.tif", tiffwriter::write(l, channel));
        l.extra = {EXTRASAMPLE_UNASSALPHA};
        const auto rgbaOf = [&](bool associated) {
            return [&, associated](int s, int x, int y) {
                const uint32_t a = alphaAt(x, y);
                return s == 3 ? a : associated ? (channel(s, x, y) * a + 127) / 255 : channel(s, x, y);
            };
        };
        rgba = save("rgba.tif", tiffwriter::write(l, rgbaOf(false)));
        l.extra = {EXTRASAMPLE_ASSOCALPHA};
        premultiplied = save("premultiplied.tif", tiffwriter::write(l, rgbaOf(true)));
        l.extra = {};
        l.photometric = PHOTOMETRIC_SEPARATED;
        l.tileWidth = l.tileHeight = 256;
        cmyk = save("cmyk.tif", tiffwriter::write(l, [&](int s, int x, int y) {
            return s == 3 ? uint32_t((x + y) % 64) : 255 - channel(s, x, y);
        }));
    }
    QString rgb, rgba, premultiplied, cmyk;

private:
    QString save(const char* name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(QLatin1String(name));
        QFile file(path);
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        std::fprintf(stderr, "%s: %lld bytes\n", name, qint64(bytes.size()));
        return path;
    }
    QTemporaryDir dir_;
};

void measure(benchmark::State& state, QString TiffFiles::*kind)
{
    const QString path = benchFixture<TiffFiles>().*kind;
    if (path.isEmpty() || !imagefiles::openPicture(path)) {
        state.SkipWithError("the TIFF was not written or not opened");
        return;
    }
    const bool qtReads = !QImageReader(path).read().isNull();
    constexpr int rounds = 3;
    double o = 1e300, l = 1e300, q = 1e300;
    for (auto _ : state) {
        // Interleaved, so that a change of load on the machine touches all alike.
        for (int round = 0; round < rounds; ++round) {
            o = std::min(o, processCpuSecondsOf([&] { benchmark::DoNotOptimize(imagefiles::openPicture(path)); }));
            l = std::min(l, processCpuSecondsOf([&] { benchmark::DoNotOptimize(tiffwriter::readByLibtiff(path, width, height)); }));
            if (qtReads)
                q = std::min(q, processCpuSecondsOf([&] { benchmark::DoNotOptimize(QImageReader(path).read()); }));
        }
    }
    state.counters["open_ms"] = o * 1000;
    state.counters["libtiff_ms"] = l * 1000;
    state.counters["open/libtiff"] = o / l;
    if (qtReads) {
        state.counters["qt_ms"] = q * 1000;
        state.counters["open/qt"] = o / q;
    }
}

void BM_TiffOpen_Rgb24MpLzwStripsRatio(benchmark::State& state)
{
    measure(state, &TiffFiles::rgb);
}
BENCHMARK(BM_TiffOpen_Rgb24MpLzwStripsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TiffOpen_Rgba24MpLzwStripsRatio(benchmark::State& state)
{
    measure(state, &TiffFiles::rgba);
}
BENCHMARK(BM_TiffOpen_Rgba24MpLzwStripsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TiffOpen_PremultipliedRgba24MpLzwStripsRatio(benchmark::State& state)
{
    measure(state, &TiffFiles::premultiplied);
}
BENCHMARK(BM_TiffOpen_PremultipliedRgba24MpLzwStripsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TiffOpen_Cmyk24MpLzwTilesRatio(benchmark::State& state)
{
    measure(state, &TiffFiles::cmyk);
}
BENCHMARK(BM_TiffOpen_Cmyk24MpLzwTilesRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
