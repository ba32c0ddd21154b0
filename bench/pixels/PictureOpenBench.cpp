#include "BenchFixtures.h"
#include "JpegWriter.h"
#include "Measure.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Opening picture files as Import Image does. In one run:
//   (o) a camera's 24-megapixel JPEG (6000 x 4000, of grain like a photo's, about
//       10 MB) opened by the program: read, checked whole, decoded;
//   (q) the same file decoded by a plain QImageReader;
// and reports o / q (goal: at most 1.2); then the refusal of a 554-byte PICT whose frame
// claims 8000 x 8000 pixels (goal: under 0.1 s); then what opening a 61-megapixel photo
// (9504 x 6336, about 20 MB of JPEG) takes in time and at its peak in memory, measured
// as Measure.h says (the picture itself is 9504 x 6336 x 4 bytes, 230 MB).
//
// And progressive JPEGs of 8192 x 8192 (64 megapixels), whose every scan takes the
// decoder over all its blocks again, in processor time, each opened by the program:
//   (p) a photo in libjpeg's own progression (about 13 MB), a real photo of that size;
//   (c) the same photo in one scan, as a camera writes it;
//   (w) a picture of one colour, arithmetic-coded into a few hundred bytes, in as many
//       scans as the program takes, each band of coefficients refined bit by bit;
// and reports w / p (goal: at most 2) and w / c; then (m) a file of 496 such scans
// (about 9 KB), which took seconds to open (goal: under a second; it is refused).
namespace {

using bench::secondsOf;

// Smooth gradients under a grain of noise, as a camera's sensor gives them: JPEG
// packs it to about three bits a pixel, as it does a photo.
QImage grainyPhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 27) - 16;
            const auto channel = [grain](int v) { return uint32_t(std::clamp(v + grain, 0, 255)); };
            row[x] = 0xFF000000u | channel(x * 255 / w) << 16 | channel(y * 255 / h) << 8
                | channel((x + y) * 255 / (w + h));
        }
    }
    return image;
}

void put16(QByteArray& out, int v)
{
    out.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}

// A PICT holding nothing but its file header, its frame of 8000 x 8000, its version,
// its header opcode and its end code: 554 bytes.
QByteArray lyingPict()
{
    QByteArray out(512, '\0');
    put16(out, 0);
    for (int v : {0, 0, 8000, 8000})
        put16(out, v);
    out.append("\x00\x11\x02\xFF\x0C\x00", 6);
    out.append(QByteArray(24, '\0'));
    put16(out, 0xFF);
    return out;
}

void writeJpeg(const QString& path, const QImage& image)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    writer.write(image);
}

class PictureFiles {
public:
    PictureFiles()
    {
        jpeg = dir_.filePath(QStringLiteral("photo24mp.jpg"));
        writeJpeg(jpeg, grainyPhoto(6000, 4000));
        photo61 = dir_.filePath(QStringLiteral("photo61mp.jpg"));
        writeJpeg(photo61, grainyPhoto(9504, 6336));
        pict = dir_.filePath(QStringLiteral("lying.pct"));
        QFile file(pict);
        file.open(QIODevice::WriteOnly);
        file.write(lyingPict());
        file.close();
        std::fprintf(stderr, "photo24mp.jpg: %lld bytes; photo61mp.jpg: %lld bytes; lying.pct: %lld bytes\n",
                     QFile(jpeg).size(), QFile(photo61).size(), QFile(pict).size());
    }
    QString jpeg, photo61, pict;

private:
    QTemporaryDir dir_;
};

PictureFiles& files()
{
    return benchFixture<PictureFiles>();
}

void BM_PictureOpen_Jpeg24MpRatio(benchmark::State& state)
{
    const PictureFiles& f = files();
    constexpr int rounds = 5;
    double o = 1e300, q = 1e300;
    for (auto _ : state) {
        // Interleaved, so that a change of load on the machine touches both alike.
        for (int round = 0; round < rounds; ++round) {
            o = std::min(o, secondsOf([&] { benchmark::DoNotOptimize(imagefiles::openPicture(f.jpeg)); }));
            q = std::min(q, secondsOf([&] { benchmark::DoNotOptimize(QImageReader(f.jpeg).read()); }));
        }
    }
    state.counters["open_ms"] = o * 1000;
    state.counters["qt_ms"] = q * 1000;
    state.counters["open/qt"] = o / q;
}
BENCHMARK(BM_PictureOpen_Jpeg24MpRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_Jpeg24Mp(benchmark::State& state)
{
    const PictureFiles& f = files();
    for (auto _ : state)
        benchmark::DoNotOptimize(imagefiles::openPicture(f.jpeg));
}
BENCHMARK(BM_PictureOpen_Jpeg24Mp)->Unit(benchmark::kMillisecond);

void BM_PictureOpen_RefuseLyingPict(benchmark::State& state)
{
    const PictureFiles& f = files();
    for (auto _ : state)
        if (imagefiles::openPicture(f.pict))
            state.SkipWithError("the lying PICT was opened");
}
BENCHMARK(BM_PictureOpen_RefuseLyingPict)->Unit(benchmark::kMicrosecond);

void BM_PictureOpen_Photo61MpPeakMemory(benchmark::State& state)
{
    const PictureFiles& f = files();
    double seconds = 0, added = 0;
    for (auto _ : state) {
        PicturePtr opened;
        const double bytes =
            bench::addedPeakBytes([&] { seconds = secondsOf([&] { opened = imagefiles::openPicture(f.photo61); }); });
        if (bytes < 0)
            state.SkipWithError("the peak resident set cannot be reset here");
        added = bytes / (1024.0 * 1024.0);
        if (!opened)
            state.SkipWithError("the 61-megapixel photo was not opened");
    }
    state.counters["open_ms"] = seconds * 1000;
    state.counters["peak_added_MB"] = added;
}
BENCHMARK(BM_PictureOpen_Photo61MpPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The files of the progressive benchmark, made once when it first runs: about half a
// minute, the most of it for the 496 scans.
class ProgressiveFiles {
public:
    ProgressiveFiles()
    {
        const QImage photo = grainyPhoto(side, side);
        jpegwriter::Options layered, camera, most, many;
        layered.progressive = true;
        photo_ = write(QStringLiteral("photo-progressive.jpg"), jpegwriter::write(photo, layered));
        camera_ = write(QStringLiteral("photo.jpg"), jpegwriter::write(photo, camera));
        QImage flat(side, side, QImage::Format_RGB32);
        flat.fill(0xFF5A8CC8u);
        // One pass for the DC coefficients, fifteen over each component's blocks after it.
        most.arithmetic = many.arithmetic = true;
        most.scans = jpegwriter::progressiveScans(3, 15);
        worst_ = write(QStringLiteral("most-scans.jpg"), jpegwriter::write(flat, most));
        many.scans = jpegwriter::progressiveScans(3, 165);
        many_ = write(QStringLiteral("496-scans.jpg"), jpegwriter::write(flat, many));
        std::fprintf(stderr, "photo-progressive.jpg: %lld bytes; photo.jpg: %lld; most-scans.jpg: %lld bytes in %zu scans; "
                             "496-scans.jpg: %lld bytes in %zu scans\n",
                     QFile(photo_).size(), QFile(camera_).size(), QFile(worst_).size(), most.scans.size(),
                     QFile(many_).size(), many.scans.size());
    }
    static constexpr int side = 8192;
    QString photo_, camera_, worst_, many_;

private:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

ProgressiveFiles& progressiveFiles()
{
    return benchFixture<ProgressiveFiles>();
}

void BM_PictureOpen_MostScansAgainstAPhoto(benchmark::State& state)
{
    const ProgressiveFiles& f = progressiveFiles();
    constexpr int rounds = 3;
    double w = 1e300, p = 1e300, c = 1e300, m = 1e300;
    bool opened = true, refused = true;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            w = std::min(w, bench::cpuSecondsOf([&] { opened = opened && imagefiles::openPicture(f.worst_); }));
            p = std::min(p, bench::cpuSecondsOf([&] { opened = opened && imagefiles::openPicture(f.photo_); }));
            c = std::min(c, bench::cpuSecondsOf([&] { opened = opened && imagefiles::openPicture(f.camera_); }));
            m = std::min(m, bench::cpuSecondsOf([&] { refused = refused && !imagefiles::openPicture(f.many_); }));
        }
    }
    if (!opened)
        state.SkipWithError("a file the program takes was not opened");
    state.counters["most_scans_ms"] = w * 1000;
    state.counters["progressive_photo_ms"] = p * 1000;
    state.counters["camera_photo_ms"] = c * 1000;
    state.counters["most/progressive"] = w / p;
    state.counters["most/camera"] = w / c;
    state.counters["496_scans_ms"] = m * 1000;
    state.counters["496_scans_refused"] = refused ? 1 : 0;
}
BENCHMARK(BM_PictureOpen_MostScansAgainstAPhoto)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
