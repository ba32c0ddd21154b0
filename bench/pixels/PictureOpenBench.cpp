#include "BenchFixtures.h"
#include "GrainyPhoto.h"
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
// as Measure.h says (the picture itself is 9504 x 6336 x 4 bytes, 230 MB). What crafted
// JPEGs cost against photos is measured in JpegWorkBench.cpp.
namespace {

using bench::secondsOf;
using picturefiles::grainyPhoto;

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

} // namespace
