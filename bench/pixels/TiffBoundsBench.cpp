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

// TIFFs whose pieces cost more to decode or to read than their pictures are worth, each
// opened by the program as Import Image opens a file, beside an 8192 x 8192 camera photo
// (a photo-like picture, 4:2:0, quality 90, in libjpeg's own progression) opened at the
// start of the same run:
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
//   (lab), (pal) 8192 x 8192 L*a*b* of 8 bits and alpha, and palette of 16 bits and
//       alpha, in one tile of 16384 x 16384: a piece of 512 MiB;
// all Deflate at its best ratio; and
//   (j1), (j8) 8192 x 8192 RGB in JPEG strips of 8 rows and of one, and (jt) in JPEG
//       tiles of 16 x 32, every piece the same megabyte: a JPEG stream of the piece's
//       size and zeros;
//   (f) a file of 20 MB whose every field the checks read claims the whole file;
//   (one) a JPEG TIFF of 24 MB whose tables, interchange stream and strip are all one
//       stream of fill bytes.
// Reports for each whether it opened, its processor time and its peak memory added, and
// the photo's (goal: refused in milliseconds, or at most twice the photo's time and
// memory within the picture and one piece).
namespace {

using costlytiffs::Shape;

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

class BoundsFiles {
public:
    BoundsFiles()
    {
        jpegwriter::Options camera;
        camera.quality = 90;
        camera.progressive = true;
        photo = open(written("camera.jpg", jpegwriter::write(picturefiles::grainyPhoto(8192, 8192), camera)));
    }
    QString of(const char* name, const QByteArray& bytes)
    {
        std::fprintf(stderr, "%s: %lld bytes\n", name, static_cast<long long>(bytes.size()));
        return written(QString::fromLatin1(name) + ".tif", bytes);
    }
    Opening photo;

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

void BM_TiffBounds(benchmark::State& state, const char* name, QByteArray (*make)())
{
    BoundsFiles& files = benchFixture<BoundsFiles>();
    const QString path = files.of(name, make());
    for (auto _ : state) {
        const Opening tiff = open(path);
        state.counters["opened"] = tiff.opened ? 1 : 0;
        state.counters["tiff_ms"] = tiff.cpu * 1000;
        state.counters["tiff_MB"] = tiff.peak / 1e6;
        state.counters["photo_ms"] = files.photo.cpu * 1000;
        state.counters["photo_MB"] = files.photo.peak / 1e6;
        state.counters["tiff/photo"] = tiff.cpu / files.photo.cpu;
        state.counters["file_KB"] = double(QFile(path).size()) / 1024.0;
    }
}

constexpr uint16_t grey = PHOTOMETRIC_MINISBLACK, cmyk = PHOTOMETRIC_SEPARATED, rgb = PHOTOMETRIC_RGB;
constexpr qint64 mega = 1024 * 1024;

#define BOUNDS(label, name, file)                                                                                      \
    BENCHMARK_CAPTURE(BM_TiffBounds, label, name, +[] { return file; })->Iterations(1)->Unit(benchmark::kMillisecond)

BOUNDS(a_grey_alpha_in_a_tile_four_times_the_picture, "a",
       costlytiffs::zeroTiff(Shape{8192, 8192, grey, 2, 8, 16384, 16384, 0, false}));
BOUNDS(b_one_pixel_in_a_2048_tile, "b", costlytiffs::zeroTiff(Shape{1, 1, cmyk, 5, 32, 2048, 2048, 0, false}));
BOUNDS(s_sixteen_tiles_of_one_piece, "s", costlytiffs::zeroTiff(Shape{1, 32768, cmyk, 5, 32, 2048, 2048, 0, true}));
BOUNDS(t_thin_in_1024_tiles, "t", costlytiffs::zeroTiff(Shape{16, 65535, rgb, 3, 8, 1024, 1024, 0, false}));
BOUNDS(r_strips_of_one_row, "r", costlytiffs::zeroTiff(Shape{1, 65535, rgb, 3, 8, 0, 0, 1, false}));
BOUNDS(w_tiles_twice_the_width, "w", costlytiffs::zeroTiff(Shape{8192, 8192, grey, 2, 8, 16384, 8192, 0, false}));
BOUNDS(l_widest_pixel_in_strips, "l", costlytiffs::zeroTiff(Shape{8192, 8192, cmyk, 5, 32, 0, 0, 16, false}));
BOUNDS(x_widest_pixel_in_tiles_twice_the_width, "x",
       costlytiffs::zeroTiff(Shape{4096, 16384, cmyk, 5, 32, 8192, 16, 0, false}));
BOUNDS(lab_lab_alpha_in_a_tile_four_times_the_picture, "lab",
       costlytiffs::zeroTiff(Shape{8192, 8192, PHOTOMETRIC_CIELAB, 4, 8, 16384, 16384, 0, false}));
BOUNDS(pal_palette16_alpha_in_a_tile_four_times_the_picture, "pal",
       costlytiffs::zeroTiff(Shape{8192, 8192, PHOTOMETRIC_PALETTE, 2, 16, 16384, 16384, 0, false}));
BOUNDS(j1_jpeg_strips_of_8_rows_reading_one_megabyte, "j1",
       costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 0, 0, 8, true}, mega));
BOUNDS(j8_jpeg_strips_of_a_row_reading_one_megabyte, "j8",
       costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 0, 0, 1, true}, mega));
BOUNDS(jt_jpeg_tiles_of_16_x_32_reading_one_megabyte, "jt",
       costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 16, 32, 0, true}, mega));
BOUNDS(f_fields_claiming_the_whole_file, "f", costlytiffs::fieldsClaimingTheFile(20 * mega));
BOUNDS(one_jpeg_stream_for_every_part, "one", costlytiffs::oneStreamForEveryJpegPart(24 * mega));

} // namespace
