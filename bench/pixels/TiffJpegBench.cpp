#include "BenchFixtures.h"
#include "GrainyPhoto.h"
#include "JpegWriter.h"
#include "Measure.h"
#include "TiffWriter.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

// JPEG inside TIFF against the JPEG work bound, in processor time, every file opened by
// the program as Import Image opens it. In one run, at 4096 x 4096:
//   (c) the camera's common photo as the JPEG work benchmark makes it (4:2:0, Huffman,
//       libjpeg's progression, quality 90), a JPEG file;
//   (t) the same photo as tiffcp -c jpeg writes it: YCbCr in strips, quality 95;
//   (s) the same in tiles of 16 x 16, the smallest a TIFF has: a JPEG stream a tile;
//   (k) a CMYK photo as ImageMagick writes one, JPEG in strips;
//   (x) the costly stream, a progressive arithmetic-coded CMYK JPEG of one colour
//       refining its last coefficient bit by bit (40 KB with what pads it to pass the
//       TIFF check), as the one strip of a TIFF: refused, in milliseconds;
// and reports each in milliseconds and t / c, s / c, k / c (goal: what a JPEG of the same
// picture costs, a few times the camera photo at most).
namespace {

constexpr int side = 4096;

struct TiffJpegFiles {
    TiffJpegFiles()
    {
        const QImage photo = picturefiles::grainyPhoto(side, side);
        jpegwriter::Options o;
        o.quality = 90;
        o.progressive = true;
        const auto pixel = [&](int s, int x, int y) -> uint32_t {
            const QRgb p = photo.pixel(x, y);
            return uint32_t(s == 0 ? qRed(p) : s == 1 ? qGreen(p) : qBlue(p));
        };
        tiffwriter::Layout l;
        l.width = l.height = side;
        l.photometric = PHOTOMETRIC_YCBCR;
        l.compression = COMPRESSION_JPEG;
        l.rowsPerStrip = 16;
        tiffwriter::Layout tiled = l;
        tiled.tileWidth = tiled.tileHeight = 16;
        tiffwriter::Layout inks = l;
        inks.photometric = PHOTOMETRIC_SEPARATED;
        const std::pair<QString*, QByteArray> files[] = {
            {&camera, jpegwriter::write(photo, o)},
            {&strips, tiffwriter::write(l, pixel)},
            {&tiles, tiffwriter::write(tiled, pixel)},
            {&cmyk, tiffwriter::write(inks, [&](int s, int x, int y) { return s == 3 ? 0u : 255u - pixel(s, x, y); })},
            {&costly, tiffwriter::costlyJpegTiff(side)},
        };
        int n = 0;
        for (const auto& [path, bytes] : files) {
            *path = dir.filePath(QString::number(n++));
            QFile file(*path);
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
        std::fprintf(stderr, "JPEG in TIFF, %d x %d: costly %lld bytes\n", side, side,
                     static_cast<long long>(QFile(costly).size()));
    }
    QTemporaryDir dir;
    QString camera, strips, tiles, cmyk, costly;
};

double cpuOfOpening(const QString& path, bool& opened)
{
    double best = 1e300;
    for (int round = 0; round < 2; ++round)
        best = std::min(best, bench::cpuSecondsOf([&] { opened = imagefiles::openPicture(path) != nullptr; }));
    return best;
}

void BM_JpegWork_InsideTiffAgainstThePhoto(benchmark::State& state)
{
    const TiffJpegFiles& f = benchFixture<TiffJpegFiles>();
    bool all = true, opened = true;
    for (auto _ : state) {
        const double c = cpuOfOpening(f.camera, opened);
        all = all && opened;
        const double t = cpuOfOpening(f.strips, opened);
        all = all && opened;
        const double s = cpuOfOpening(f.tiles, opened);
        all = all && opened;
        const double k = cpuOfOpening(f.cmyk, opened);
        all = all && opened;
        const double x = cpuOfOpening(f.costly, opened);
        if (opened)
            state.SkipWithError("the costly stream inside a TIFF was opened");
        state.counters["camera_ms"] = c * 1000;
        state.counters["strips_ms"] = t * 1000;
        state.counters["tiles16_ms"] = s * 1000;
        state.counters["cmyk_ms"] = k * 1000;
        state.counters["costly_refused_ms"] = x * 1000;
        state.counters["strips/c"] = t / c;
        state.counters["tiles16/c"] = s / c;
        state.counters["cmyk/c"] = k / c;
    }
    if (!all)
        state.SkipWithError("a JPEG in TIFF as encoders write it was not opened");
}
BENCHMARK(BM_JpegWork_InsideTiffAgainstThePhoto)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
