#include "BenchFixtures.h"
#include "GrainyPhoto.h"
#include "JpegWriter.h"
#include "Measure.h"
#include "pixels/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The JPEG work bound against what photos cost, in processor time, every file opened by
// the program as Import Image opens it. In one run, at 4096 x 4096 (16.7 megapixels):
//   (c) a camera's common photo, the floor of the budget: a photo-like picture
//       (grainyPhoto: smooth gradients under a sensor's grain) in 4:2:0 colour,
//       Huffman-coded, in libjpeg's own progression at quality 90;
// and for each kind of frame (grey; colour as brightness and colour differences at full
// resolution, 4:4:4; CMYK) in each coding (Huffman, arithmetic):
//   (p) the picture of that kind in libjpeg's own progression at quality 98, whose work
//       bounds what any amount of coded data can buy, and (q) at quality 90;
//   (b) the same picture in one scan (baseline) at quality 98;
//   (n) noise (every pixel of every channel at random) in libjpeg's own progression at
//       quality 100: the densest picture an encoder makes, and its most work a byte;
//   (w) the costliest files of that kind the program takes, one for each way a file can
//       spend the decoder's work: a scan repeated as often as the program still opens the
//       file (found by opening it), of empty AC bands, of every AC coefficient 1,
//       refinements of each block's last coefficient bit by bit, or interleaved DC
//       scans, and empty AC bands again with 4 MiB that the decoder passes over before
//       the end (a quarter of a byte a pixel) or with a restart marker after every unit; files of no picture, a few bytes to a few tens of megabytes;
// and reports each w in milliseconds, its coded size, and w / c (goal: at most 2 for a
// file of little data; more only as far as its data pays, as a picture's does), w / p,
// w / q, w / b and w / n. Then (m) a file of 496 scans of a picture of one colour, refused (goal:
// under a second), and (l) a CMYK photo of the largest size (8192 x 8192) in libjpeg's
// own progression, which keeps half a gigabyte of coefficients: opened, in time and at
// its peak in memory.
namespace {

constexpr int side = 4096;

QString written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

bool opens(const QTemporaryDir& dir, const QByteArray& bytes)
{
    return imagefiles::openPicture(written(dir, QStringLiteral("probe.jpg"), bytes)) != nullptr;
}

// A crafted file of `repeats` scans more.
using Repeated = std::function<QByteArray(int side, int repeats)>;

// The most repeats at `side` that still open: searched at a small side, where the
// counts are nearly the same, then settled at `side`.
int mostRepeats(const QTemporaryDir& dir, const Repeated& file)
{
    constexpr int small = 512;
    if (!opens(dir, file(small, 0)))
        return -1;
    int taken = 0, refused = 1;
    while (refused < 4096 && opens(dir, file(small, refused))) {
        taken = refused;
        refused *= 2;
    }
    while (refused - taken > 1) {
        const int middle = (taken + refused) / 2;
        (opens(dir, file(small, middle)) ? taken : refused) = middle;
    }
    while (taken >= 0 && !opens(dir, file(side, taken)))
        --taken;
    while (opens(dir, file(side, taken + 1)))
        ++taken;
    return taken;
}

struct Family {
    std::string name;
    Repeated file;
};

// The frame of a kind, of coefficients chosen one by one.
jpegwriter::Frame frameOf(J_COLOR_SPACE colours, bool arithmetic, int size)
{
    jpegwriter::Frame frame;
    frame.width = frame.height = size;
    frame.colours = colours;
    frame.arithmetic = arithmetic;
    return frame;
}

int componentsOf(J_COLOR_SPACE colours)
{
    return colours == JCS_GRAYSCALE ? 1 : colours == JCS_CMYK ? 4 : 3;
}

// A file of scans `first`, then `again` repeated.
Repeated repeated(J_COLOR_SPACE colours, bool arithmetic, std::vector<jpegwriter::Scan> scans,
                  jpegwriter::Coefficients value, std::vector<int> first, std::vector<int> again, int restartUnits = 0)
{
    return [=](int size, int repeats) {
        jpegwriter::Frame frame = frameOf(colours, arithmetic, size);
        frame.scans = scans;
        frame.restartUnits = restartUnits;
        std::vector<int> order = first;
        for (int i = 0; i < repeats; ++i)
            order.insert(order.end(), again.begin(), again.end());
        return jpegwriter::withScans(jpegwriter::write(frame, value), order);
    };
}

// The ways a file of a kind spends the decoder's work.
std::vector<Family> familiesOf(J_COLOR_SPACE colours, bool arithmetic)
{
    const int n = componentsOf(colours);
    std::vector<int> all;
    for (int c = 0; c < n; ++c)
        all.push_back(c);
    const jpegwriter::Coefficients nothing = [](int, int, int, int) { return 0; };
    const jpegwriter::Coefficients dense = [](int, int, int, int k) { return k ? 1 : 0; };
    const jpegwriter::Coefficients last = [](int, int, int, int k) { return k == 63 ? 1024 : 0; };
    // DC of all components at once, then each component's AC band.
    std::vector<jpegwriter::Scan> plain = {{all, 0, 0, 0, 0}};
    for (int c = 0; c < n; ++c)
        plain.push_back({{c}, 1, 63, 0, 0});
    std::vector<int> plainOrder;
    for (int i = 0; i <= n; ++i)
        plainOrder.push_back(i);
    // Each component's last coefficient taken from its tenth bit, bit by bit.
    std::vector<jpegwriter::Scan> refined = {{all, 0, 0, 0, 0}};
    std::vector<int> cycle;
    for (int c = 0; c < n; ++c) {
        refined.push_back({{c}, 1, 63, 0, 10});
        for (int bit = 9; bit >= 0; --bit)
            refined.push_back({{c}, 1, 63, bit + 1, bit});
    }
    for (int i = 1; i < int(refined.size()); ++i)
        cycle.push_back(i);
    const Repeated emptyAc = repeated(colours, arithmetic, plain, nothing, plainOrder, {1});
    // The same with bytes that would pay for passes if bytes the decoder passes over did:
    // a quarter of a byte a pixel.
    const Repeated emptyAcPassedOver = [emptyAc](int size, int repeats) {
        QByteArray bytes = emptyAc(size, repeats);
        return bytes.insert(bytes.lastIndexOf("\xFF\xD9"), QByteArray(size * size / 4, char(0x5A)));
    };
    std::vector<Family> families = {
        {"interleaved-dc", repeated(colours, arithmetic, plain, nothing, plainOrder, {0})},
        {"empty-ac", emptyAc},
        {"empty-ac+junk", emptyAcPassedOver},
        {"empty-ac+restarts", repeated(colours, arithmetic, plain, nothing, plainOrder, {1}, 1)},
        {"dense-ac", repeated(colours, arithmetic, plain, dense, plainOrder, {1})},
        {"last-refined", repeated(colours, arithmetic, refined, last, {0}, cycle)},
    };
    if (n == 1)
        families.erase(families.begin()); // one component: no interleaved scan
    return families;
}

struct Kind {
    const char* name;
    J_COLOR_SPACE colours;
    bool arithmetic;
};

// Each kind's photos and costliest files, made once when first needed: a few minutes,
// the most of it for the searches.
class WorkFiles {
public:
    WorkFiles()
        : photo_(picturefiles::grainyPhoto(side, side)), grey_(photo_.convertToFormat(QImage::Format_Grayscale8)),
          noise_(picturefiles::noisePicture(side, side)), greyNoise_(noise_.convertToFormat(QImage::Format_Grayscale8))
    {
        jpegwriter::Options camera;
        camera.quality = 90;
        camera.progressive = true;
        cameraPhoto = written(dir_, QStringLiteral("camera.jpg"), jpegwriter::write(photo_, camera));
    }

    struct Files {
        QString photo98, photo90, baseline98, noise100;
        std::vector<std::pair<std::string, QString>> costliest;
    };

    const Files& of(const Kind& k)
    {
        auto it = files_.find(k.name);
        if (it != files_.end())
            return it->second;
        Files f;
        const bool grey = k.colours == JCS_GRAYSCALE;
        const auto photo = [&](int quality, bool progressive, const QImage& picture) {
            jpegwriter::Options o;
            o.colours = k.colours;
            o.h = o.v = 1;
            o.quality = quality;
            o.arithmetic = k.arithmetic;
            o.progressive = progressive;
            return jpegwriter::write(picture, o);
        };
        const std::string prefix = k.name;
        const QImage& picture = grey ? grey_ : photo_;
        f.photo98 = written(dir_, QString::fromStdString(prefix + "-98.jpg"), photo(98, true, picture));
        f.photo90 = written(dir_, QString::fromStdString(prefix + "-90.jpg"), photo(90, true, picture));
        f.baseline98 = written(dir_, QString::fromStdString(prefix + "-baseline.jpg"), photo(98, false, picture));
        f.noise100 = written(dir_, QString::fromStdString(prefix + "-noise.jpg"), photo(100, true, grey ? greyNoise_ : noise_));
        for (const Family& family : familiesOf(k.colours, k.arithmetic)) {
            const int repeats = mostRepeats(dir_, family.file);
            if (repeats < 0)
                continue; // not even once
            const QByteArray bytes = family.file(side, repeats);
            std::fprintf(stderr, "%s %s: %d repeats, %lld bytes\n", k.name, family.name.c_str(), repeats,
                         static_cast<long long>(bytes.size()));
            f.costliest.push_back(
                {family.name, written(dir_, QString::fromStdString(prefix + "-" + family.name + ".jpg"), bytes)});
        }
        return files_.emplace(k.name, f).first->second;
    }

    QString cameraPhoto;

private:
    QTemporaryDir dir_;
    QImage photo_, grey_, noise_, greyNoise_;
    std::map<std::string, Files> files_;
};

WorkFiles& workFiles()
{
    return benchFixture<WorkFiles>();
}

// The least processor time of two openings of a file; `opened` false when one fails.
double cpuOfOpening(const QString& path, bool& opened)
{
    double best = 1e300;
    for (int round = 0; round < 2; ++round)
        best = std::min(best, bench::cpuSecondsOf([&] { opened = imagefiles::openPicture(path) && opened; }));
    return best;
}

void BM_JpegWork_CostliestAgainstThePhoto(benchmark::State& state, Kind kind)
{
    WorkFiles& files = workFiles();
    const WorkFiles::Files& f = files.of(kind);
    bool opened = true;
    for (auto _ : state) {
        const double p = cpuOfOpening(f.photo98, opened);
        const double q = cpuOfOpening(f.photo90, opened);
        const double b = cpuOfOpening(f.baseline98, opened);
        const double c = cpuOfOpening(files.cameraPhoto, opened);
        const double n = cpuOfOpening(f.noise100, opened);
        state.counters["photo98_ms"] = p * 1000;
        state.counters["photo90_ms"] = q * 1000;
        state.counters["baseline98_ms"] = b * 1000;
        state.counters["camera_ms"] = c * 1000;
        state.counters["noise100_ms"] = n * 1000;
        state.counters["noise100_KB"] = double(QFile(f.noise100).size()) / 1024.0;
        double most = 0;
        for (const auto& [name, path] : f.costliest) {
            const double w = cpuOfOpening(path, opened);
            state.counters[name + "_ms"] = w * 1000;
            state.counters[name + "_KB"] = double(QFile(path).size()) / 1024.0;
            state.counters[name + "/p"] = w / p;
            state.counters[name + "/q"] = w / q;
            state.counters[name + "/b"] = w / b;
            state.counters[name + "/c"] = w / c;
            state.counters[name + "/n"] = w / n;
            most = std::max(most, w / c);
        }
        state.counters["most/c"] = most;
    }
    if (!opened)
        state.SkipWithError("a file the program takes was not opened");
}
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, grey_huffman, Kind{"grey-huffman", JCS_GRAYSCALE, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, grey_arithmetic, Kind{"grey-arithmetic", JCS_GRAYSCALE, true})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, colour444_huffman, Kind{"444-huffman", JCS_YCbCr, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, colour444_arithmetic, Kind{"444-arithmetic", JCS_YCbCr, true})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, cmyk_huffman, Kind{"cmyk-huffman", JCS_CMYK, false})
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegWork_CostliestAgainstThePhoto, cmyk_arithmetic, Kind{"cmyk-arithmetic", JCS_CMYK, true})
    ->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JpegWork_ManyScansRefused(benchmark::State& state)
{
    QTemporaryDir dir;
    jpegwriter::Options many;
    many.arithmetic = true;
    many.scans = jpegwriter::progressiveScans(3, 165);
    QImage flat(8192, 8192, QImage::Format_RGB32);
    flat.fill(0xFF5A8CC8u);
    const QString path = written(dir, QStringLiteral("496-scans.jpg"), jpegwriter::write(flat, many));
    bool refused = true;
    double m = 0;
    for (auto _ : state)
        m = bench::cpuSecondsOf([&] { refused = imagefiles::openPicture(path) == nullptr; });
    state.counters["496_scans_ms"] = m * 1000;
    if (!refused)
        state.SkipWithError("the file of 496 scans was opened");
}
BENCHMARK(BM_JpegWork_ManyScansRefused)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JpegWork_LargestCmykProgressive(benchmark::State& state)
{
    QTemporaryDir dir;
    jpegwriter::Options layered;
    layered.colours = JCS_CMYK;
    layered.progressive = true;
    const QString path = written(dir, QStringLiteral("cmyk.jpg"),
                                 jpegwriter::write(picturefiles::grainyPhoto(8192, 8192), layered));
    double seconds = 0, added = 0;
    for (auto _ : state) {
        PicturePtr opened;
        const double bytes =
            bench::addedPeakBytes([&] { seconds = bench::cpuSecondsOf([&] { opened = imagefiles::openPicture(path); }); });
        if (bytes < 0)
            state.SkipWithError("the peak resident set cannot be reset here");
        added = bytes / (1024.0 * 1024.0);
        if (!opened)
            state.SkipWithError("the CMYK photo of the largest size was not opened");
    }
    state.counters["open_ms"] = seconds * 1000;
    state.counters["peak_added_MB"] = added;
    state.counters["file_MB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_JpegWork_LargestCmykProgressive)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
