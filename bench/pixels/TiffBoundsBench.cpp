#include "BenchFixtures.h"
#include "CostlyTiffs.h"
#include "GrainyPhoto.h"
#include "JpegWriter.h"
#include "Measure.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// TIFFs whose pieces cost more to decode than their pictures are worth, each opened by
// the program as Import Image opens a file, beside (c) an 8192 x 8192 camera photo (a
// photo-like picture, 4:2:0, quality 90, in libjpeg's own progression) in the same run:
//   (a) 8192 x 8192 grey and alpha in one tile of 16384 x 16384;
//   (b) 1 x 1 CMYK and alpha of 32 bits in one tile of 2048 x 2048;
//   (s) 1 x 32768 CMYK and alpha of 32 bits in 16 tiles of 2048 x 2048 that all read one
//       piece;
//   (t) 16 x 65535 RGB in tiles of 1024 x 1024, each its own piece;
//   (r) 1 x 65535 RGB in strips of one row, each its own piece;
//   (w) 8192 x 8192 grey and alpha in tiles of 16384 x 8192, twice the picture's width:
//       the most waste the program takes on a picture this large;
//   (l) 8192 x 8192 CMYK and alpha of 32 bits in strips, no waste: the widest pixel's
//       own cost;
//   (x) 4096 x 16384 CMYK and alpha of 32 bits in tiles of 8192 x 16, twice the
//       picture's width: the widest pixel at the most waste taken;
// all Deflate at its best ratio. Reports for each whether it opened, its processor time
// and its peak memory added, and the photo's (goal: at most twice the photo's time;
// memory within the picture and one piece).
namespace {

using costlytiffs::Shape;

class BoundsFiles {
public:
    BoundsFiles()
    {
        jpegwriter::Options camera;
        camera.quality = 90;
        camera.progressive = true;
        photo = written("camera.jpg", jpegwriter::write(picturefiles::grainyPhoto(8192, 8192), camera));
    }
    QString of(const char* name, const Shape& shape)
    {
        const QByteArray bytes = costlytiffs::zeroTiff(shape);
        std::fprintf(stderr, "%s: %lld bytes\n", name, static_cast<long long>(bytes.size()));
        return written(QString::fromLatin1(name) + ".tif", bytes);
    }
    QString photo;

private:
    QString written(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

struct Opening {
    double cpu = 1e300, peak = 0;
    bool opened = false;
};

// The least processor time of two openings of a file, and the most memory one adds.
Opening open(const QString& path)
{
    Opening o;
    for (int round = 0; round < 2; ++round) {
        double cpu = 0;
        const double peak = bench::addedPeakBytes(
            [&] { cpu = bench::processCpuSecondsOf([&] { o.opened = imagefiles::openPicture(path) != nullptr; }); });
        o.cpu = std::min(o.cpu, cpu);
        o.peak = std::max(o.peak, peak);
    }
    return o;
}

void BM_TiffBounds(benchmark::State& state, const char* name, Shape shape)
{
    BoundsFiles& files = benchFixture<BoundsFiles>();
    const QString path = files.of(name, shape);
    for (auto _ : state) {
        const Opening photo = open(files.photo);
        const Opening tiff = open(path);
        state.counters["opened"] = tiff.opened ? 1 : 0;
        state.counters["tiff_ms"] = tiff.cpu * 1000;
        state.counters["tiff_MB"] = tiff.peak / 1e6;
        state.counters["photo_ms"] = photo.cpu * 1000;
        state.counters["photo_MB"] = photo.peak / 1e6;
        state.counters["tiff/photo"] = tiff.cpu / photo.cpu;
        state.counters["file_KB"] = double(QFile(path).size()) / 1024.0;
    }
}

constexpr uint16_t grey = PHOTOMETRIC_MINISBLACK, cmyk = PHOTOMETRIC_SEPARATED, rgb = PHOTOMETRIC_RGB;
BENCHMARK_CAPTURE(BM_TiffBounds, a_grey_alpha_in_a_tile_four_times_the_picture, "a",
                  Shape{8192, 8192, grey, 2, 8, 16384, 16384, 0, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, b_one_pixel_in_a_2048_tile, "b", Shape{1, 1, cmyk, 5, 32, 2048, 2048, 0, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, s_sixteen_tiles_of_one_piece, "s", Shape{1, 32768, cmyk, 5, 32, 2048, 2048, 0, true})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, t_thin_in_1024_tiles, "t", Shape{16, 65535, rgb, 3, 8, 1024, 1024, 0, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, r_strips_of_one_row, "r", Shape{1, 65535, rgb, 3, 8, 0, 0, 1, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, w_tiles_twice_the_width, "w", Shape{8192, 8192, grey, 2, 8, 16384, 8192, 0, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, l_widest_pixel_in_strips, "l", Shape{8192, 8192, cmyk, 5, 32, 0, 0, 16, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TiffBounds, x_widest_pixel_in_tiles_twice_the_width, "x",
                  Shape{4096, 16384, cmyk, 5, 32, 8192, 16, 0, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
