// Picture files as the program opens them: only regular files; every flavour of the
// four types written by other programs' writers, with the colours those programs read
// back; JPEG files with the harmless quirks of some writers, and arithmetic-coded ones;
// transparency drawn over white as other programs draw it; PICT pixel maps of every
// depth; every picture opaque, whatever path opens it; and headers that claim more than
// their files hold, or tiles that reach far past their picture, refused from the bytes
// alone before any decoding.
#include "HostileFixtures.h"
#include "JpegWriter.h"
#include "PictureFiles.h"
#include "QtMessages.h"
#include "pixels/ImageFiles.h"
#include "pixels/PictureCheck.h"

#include <Magick++.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace picturefiles;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

uint32_t rgbAt(const Picture& p, int x, int y)
{
    return p.row(y)[x] & 0x00FFFFFFu;
}

TEST(PictureFileTest, OnlyRegularFilesAreReadAsPictures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    const QString fifo = d.filePath(QStringLiteral("fifo.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(d.filePath(QStringLiteral("zero.jpg"))).constData()), 0);
    ASSERT_EQ(::symlink("fifo.jpg", QFile::encodeName(d.filePath(QStringLiteral("to-fifo.jpg"))).constData()), 0);
    ASSERT_TRUE(d.mkdir(QStringLiteral("folder.jpg")));
    const QStringList names{QStringLiteral("fifo.jpg"), QStringLiteral("zero.jpg"), QStringLiteral("to-fifo.jpg"),
                            QStringLiteral("folder.jpg")};

    // Opened off this thread: a reader that blocks on the FIFO is set free, as often as
    // it blocks, by a writer that comes and goes after the wait; the test then fails
    // instead of hanging.
    const auto refusedInTime = [&](const std::function<bool()>& open) {
        auto result = std::async(std::launch::async, open);
        if (result.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            return result.get();
        const QByteArray name = QFile::encodeName(fifo);
        while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        return false;
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = d.filePath(name);
        EXPECT_TRUE(refusedInTime([path] { return imagefiles::openPicture(path) == nullptr; }));
        EXPECT_TRUE(refusedInTime([&] {
            imagefiles::PictureFolder pics(dir.path());
            pics.prefetch({name}, QSize(480, 264));
            return pics.open(name) == nullptr;
        }));
    }
}

// --- Every flavour of every type -------------------------------------------------------------

struct Flavour {
    const char* name;
    const char* format;
    std::function<void(Magick::Image&)> set;
    int tolerance; // against ImageMagick's own reading of the file
};

TEST(PictureFileTest, EveryFlavourOfEveryTypeOpensWithTheColoursOtherProgramsReadFromIt)
{
    Magick::InitializeMagick(nullptr);
    const auto define = [](const char* format, const char* key, const char* value) {
        return [=](Magick::Image& i) { i.defineValue(format, key, value); };
    };
    const auto palette = [](Magick::Image& i) {
        i.quantizeColors(200);
        i.quantize();
        i.type(Magick::PaletteType);
    };
    const std::vector<Flavour> flavours = {
        {"baseline", "JPEG", [](Magick::Image&) {}, 0},
        {"progressive", "JPEG", [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, 0},
        {"grey", "JPEG", [](Magick::Image& i) { i.type(Magick::GrayscaleType); }, 0},
        {"cmyk", "JPEG", [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }, 4},
        {"444", "JPEG", define("jpeg", "sampling-factor", "1x1"), 0},
        {"restarts", "JPEG", define("jpeg", "restart-interval", "3"), 0},
        {"palette", "PNG", palette, 0},
        {"grey16", "PNG",
         [](Magick::Image& i) {
             i.type(Magick::GrayscaleType);
             i.depth(16);
         },
         1},
        {"rgb16", "PNG", [](Magick::Image& i) { i.depth(16); }, 1},
        {"alpha", "PNG", [](Magick::Image& i) { i.type(Magick::TrueColorMatteType); }, 0},
        {"interlaced", "PNG", [](Magick::Image& i) { i.interlaceType(Magick::LineInterlace); }, 0},
        {"plain", "TIFF", [](Magick::Image& i) { i.compressType(Magick::NoCompression); }, 0},
        {"lzw", "TIFF", [](Magick::Image& i) { i.compressType(Magick::LZWCompression); }, 0},
        {"deflate", "TIFF", [](Magick::Image& i) { i.compressType(Magick::ZipCompression); }, 0},
        {"packbits", "TIFF", [](Magick::Image& i) { i.compressType(Magick::RLECompression); }, 0},
        {"jpeg", "TIFF", [](Magick::Image& i) { i.compressType(Magick::JPEGCompression); }, 3},
        {"tiled", "TIFF", define("tiff", "tile-geometry", "32x32"), 0},
        {"planar", "TIFF", [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, 0},
        {"big-endian", "TIFF", define("tiff", "endian", "msb"), 0},
        {"16-bit", "TIFF", [](Magick::Image& i) { i.depth(16); }, 1},
        {"fax", "TIFF",
         [](Magick::Image& i) {
             i.type(Magick::BilevelType);
             i.compressType(Magick::Group4Compression);
         },
         0},
        {"direct", "PICT", [](Magick::Image&) {}, 0},
        {"palette", "PICT", palette, 0},
        {"bilevel", "PICT", [](Magick::Image& i) { i.type(Magick::BilevelType); }, 0},
        {"quicktime", "PICT", [](Magick::Image& i) { i.compressType(Magick::JPEGCompression); }, 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage source = photo(123, 77);
    const QtMessageCapture decoderNotes; // Qt's TIFF reader notes tags it does not know
    for (const Flavour& f : flavours) {
        SCOPED_TRACE(std::string(f.format) + " " + f.name);
        Magick::Image image(size_t(source.width()), size_t(source.height()), "BGRA", Magick::CharPixel,
                            source.constBits());
        f.set(image);
        image.magick(f.format);
        Magick::Blob blob;
        image.write(&blob);
        const QString path = dir.filePath(QStringLiteral("picture"));
        writeFile(path, QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));

        const PicturePtr opened = imagefiles::openPicture(path);
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->bounds(), QRect(0, 0, 123, 77));
        Magick::Image back;
        back.read(blob);
        back.colorSpace(Magick::sRGBColorspace); // a CMYK JPEG's inks as colours
        std::vector<uint8_t> rgb(size_t(123 * 77 * 3));
        back.write(0, 0, 123, 77, "RGB", Magick::CharPixel, rgb.data());
        for (int y = 0; y < 77; ++y)
            for (int x = 0; x < 123; ++x) {
                const uint8_t* theirs = &rgb[size_t((y * 123 + x) * 3)];
                const Color ours = opened->pixel(x, y);
                ASSERT_LE(std::abs(ours.red - theirs[0]), f.tolerance) << x << "," << y;
                ASSERT_LE(std::abs(ours.green - theirs[1]), f.tolerance) << x << "," << y;
                ASSERT_LE(std::abs(ours.blue - theirs[2]), f.tolerance) << x << "," << y;
            }
    }
}

// --- JPEG files as cameras and other programs write them ----------------------------------

// The picture of the bytes, opened as Import Image opens a file; null when refused.
PicturePtr openBytes(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("picture"));
    writeFile(path, bytes);
    return imagefiles::openPicture(path);
}

int differingPixels(const Picture& a, const Picture& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += rgbAt(a, x, y) != rgbAt(b, x, y);
    return n;
}

TEST(PictureFileTest, JpegsWithStrayBytesBetweenSegmentsOrNoEndMarkOpenWithTheWholeFilesPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage source = photo(123, 77);
    jpegwriter::Options progressive, restarts;
    progressive.progressive = true;
    restarts.restartRows = 1;
    const QByteArray baseline = jpegwriter::write(source);
    const QByteArray layered = jpegwriter::write(source, progressive);
    const QByteArray restarted = jpegwriter::write(source, restarts);
    struct Case {
        const char* name;
        QByteArray whole, quirky;
    };
    const Case cases[] = {
        {"stray bytes before a quantization table", baseline, withStrayBytes(baseline, 0xDB)},
        {"stray bytes before the second quantization table", baseline, withStrayBytes(baseline, 0xDB, 1)},
        {"stray bytes before a Huffman table", baseline, withStrayBytes(baseline, 0xC4)},
        {"stray bytes before the scan", baseline, withStrayBytes(baseline, 0xDA)},
        {"stray bytes before the end mark", baseline, withStrayBytes(baseline, 0xD9)},
        {"stray bytes between progressive scans", layered, withStrayBytes(layered, 0xDA, 4)},
        {"stray bytes before a progressive scan's table", layered, withStrayBytes(layered, 0xC4, 3)},
        {"a run of stray bytes", baseline, withStrayBytes(baseline, 0xDA, 0, QByteArray(200, 'x'))},
        {"no end mark", baseline, withoutEndMark(baseline)},
        {"no end mark, progressive", layered, withoutEndMark(layered)},
        {"no end mark, restart markers", restarted, withoutEndMark(restarted)},
        {"stray bytes and no end mark", layered, withoutEndMark(withStrayBytes(layered, 0xDA, 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.whole, c.quirky);
        const PicturePtr whole = openBytes(dir, c.whole);
        ASSERT_TRUE(whole);
        const PicturePtr quirky = openBytes(dir, c.quirky);
        ASSERT_TRUE(quirky);
        ASSERT_EQ(quirky->bounds(), whole->bounds());
        EXPECT_EQ(differingPixels(*quirky, *whole), 0);
    }
}

TEST(PictureFileTest, ArithmeticCodedJpegsOpenWithThePixelsOfTheirHuffmanCodedTwins)
{
    // The same picture coded both ways holds the same coefficients, so it decodes to the
    // same pixels; pictures of one colour code to a few bytes whatever their size.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    jpegwriter::Options plain, arithmetic, arithmeticProgressive;
    plain.quality = arithmetic.quality = arithmeticProgressive.quality = 75; // as cjpeg writes
    arithmetic.arithmetic = arithmeticProgressive.arithmetic = true;
    arithmeticProgressive.progressive = true;
    struct Case {
        const char* name;
        QImage picture;
        jpegwriter::Options options;
        qsizetype mostBytes;
    };
    const Case cases[] = {
        {"640 x 480 white", picturefiles::plain(640, 480, qRgb(255, 255, 255)), arithmetic, 250},
        {"1920 x 1080 black", picturefiles::plain(1920, 1080, qRgb(0, 0, 0)), arithmetic, 250},
        {"4000 x 4000 of one colour", picturefiles::plain(4000, 4000, qRgb(90, 140, 200)), arithmetic, 250},
        {"a photo", photo(123, 77), arithmetic, 100000},
        {"a photo, progressive", photo(123, 77), arithmeticProgressive, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray coded = jpegwriter::write(c.picture, c.options);
        ASSERT_FALSE(coded.isEmpty());
        EXPECT_LE(coded.size(), c.mostBytes);
        const PicturePtr opened = openBytes(dir, coded);
        ASSERT_TRUE(opened);
        jpegwriter::Options huffman = c.options;
        huffman.arithmetic = false;
        const PicturePtr twin = openBytes(dir, jpegwriter::write(c.picture, huffman));
        ASSERT_TRUE(twin);
        ASSERT_EQ(opened->bounds(), twin->bounds());
        EXPECT_EQ(differingPixels(*opened, *twin), 0);
    }
}

TEST(PictureFileTest, AJpegWhoseScansPassOverItsBlocksFarMoreOftenThanAnEncodersIsRefusedFromItsHeaders)
{
    // Each scan takes the decoder over the blocks it holds once more, however little data
    // it carries: hundreds of scans of a picture of one colour make a file of a few
    // kilobytes cost many times what a photo of its size does.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage flat = picturefiles::plain(512, 512, qRgb(90, 140, 200));
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    for (bool arithmetic : {true, false})
        for (const QImage& picture : {flat, grey}) {
            const int components = picture.format() == QImage::Format_Grayscale8 ? 1 : 3;
            SCOPED_TRACE(std::string(arithmetic ? "arithmetic, " : "Huffman, ") + std::to_string(components));
            jpegwriter::Options many;
            many.arithmetic = arithmetic;
            many.scans = jpegwriter::progressiveScans(components, 495 / components);
            const QByteArray file = jpegwriter::write(picture, many);
            ASSERT_FALSE(file.isEmpty());
            EXPECT_FALSE(picturecheck::examine(file));
            EXPECT_FALSE(openBytes(dir, file));
        }
    // The scans encoders write: libjpeg's own progression, and the deepest an encoder that
    // searches for the smallest file takes (brightness split in two bands and refined from
    // its third bit, colour differences from their second). They open with the pixels of
    // the same picture in one scan.
    const QImage picture = photo(123, 77);
    jpegwriter::Options own, searched;
    own.progressive = true;
    searched.scans = {{{0, 1, 2}, 0, 0, 0, 1}, {{0}, 1, 8, 0, 3},  {{0}, 9, 63, 0, 3}, {{0}, 1, 63, 3, 2},
                      {{0}, 1, 63, 2, 1},      {{0}, 1, 63, 1, 0}, {{1}, 1, 63, 0, 2},  {{1}, 1, 63, 2, 1},
                      {{1}, 1, 63, 1, 0},      {{2}, 1, 63, 0, 2}, {{2}, 1, 63, 2, 1},  {{2}, 1, 63, 1, 0},
                      {{0, 1, 2}, 0, 0, 1, 0}};
    for (const jpegwriter::Options& o : {own, searched}) {
        const PicturePtr progressive = openBytes(dir, jpegwriter::write(picture, o));
        ASSERT_TRUE(progressive);
        const PicturePtr sequential = openBytes(dir, jpegwriter::write(picture));
        ASSERT_TRUE(sequential);
        EXPECT_EQ(differingPixels(*progressive, *sequential), 0);
    }
}

// The most times a file of some kind may hold a scan again and still open, searched by
// opening it; -1 when even the file without it does not open.
int mostRepeatsTaken(const QTemporaryDir& dir, const std::function<QByteArray(int)>& file)
{
    const auto opens = [&](int repeats) { return openBytes(dir, file(repeats)) != nullptr; };
    if (!opens(0))
        return -1;
    int taken = 0, refused = 1;
    while (opens(refused)) {
        taken = refused;
        refused *= 2;
    }
    while (refused - taken > 1) {
        const int middle = (taken + refused) / 2;
        (opens(middle) ? taken : refused) = middle;
    }
    return taken;
}

TEST(PictureFileTest, TheCostliestJpegOfAKindTheWorkBoundTakesOpensAndOneMoreScanIsRefused)
{
    // Files that pass over their blocks again and again on little data, each kind with a
    // scan repeated as often as the budget allows a file that pays for nothing with its
    // data (twice a camera's photo of the picture's size): the last file taken opens, and
    // the same with the scan once more is refused (from its headers, or by the decoder
    // counting what its coefficients hold; the arithmetic-coded refinements are taken only
    // without the repeat). The counts are the budget's: a budget twice as large, an
    // interleaved scan counted as a scan of its first component alone or without the
    // blocks it codes past the picture's edge, sequential scans of one component taken
    // for a decoder that keeps no more than a row of units, or passes bought with bytes
    // the decoder passes over, moves them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto repeated = [](const jpegwriter::Frame& frame, const jpegwriter::Coefficients& value,
                             std::vector<int> first, std::vector<int> again) {
        const QByteArray file = jpegwriter::write(frame, value);
        return [file, first, again](int repeats) {
            std::vector<int> order = first;
            for (int i = 0; i < repeats; ++i)
                order.insert(order.end(), again.begin(), again.end());
            return jpegwriter::withScans(file, order);
        };
    };
    // The same with a megabyte that the decoder passes over before the end: bytes that cost
    // it next to nothing buy no passes.
    const auto passedOver = [](std::function<QByteArray(int)> file) {
        return [file](int repeats) {
            QByteArray bytes = file(repeats);
            return bytes.insert(bytes.lastIndexOf("\xFF\xD9"), QByteArray(1 << 20, char(0x5A)));
        };
    };
    const jpegwriter::Coefficients nothing = [](int, int, int, int) { return 0; };
    // Only each block's last coefficient, 1024: every refinement decides at each place.
    const jpegwriter::Coefficients last = [](int, int, int, int k) { return k == 63 ? 1024 : 0; };
    jpegwriter::Frame grey, colour, colourApart, arithmeticGrey, arithmeticCmyk, arithmeticCmykBands;
    grey.width = grey.height = colour.width = colour.height = colourApart.width = colourApart.height = 256;
    arithmeticGrey.width = arithmeticGrey.height = arithmeticCmyk.width = arithmeticCmyk.height = 256;
    grey.scans = {{{0}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}};
    colour.colours = colourApart.colours = JCS_YCbCr;
    colour.scans = {{{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    colourApart.scans = {{{0}, 0, 0, 0, 0},  {{1}, 0, 0, 0, 0},  {{2}, 0, 0, 0, 0},
                         {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    arithmeticGrey.arithmetic = arithmeticCmyk.arithmetic = true;
    arithmeticGrey.scans = {{{0}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 10}};
    for (int bit = 9; bit >= 0; --bit)
        arithmeticGrey.scans.push_back({{0}, 1, 63, bit + 1, bit});
    arithmeticCmyk.colours = JCS_CMYK;
    arithmeticCmyk.scans = {{{0, 1, 2, 3}, 0, 0, 0, 0}};
    for (int c = 0; c < 4; ++c) {
        arithmeticCmyk.scans.push_back({{c}, 1, 63, 0, 10});
        for (int bit = 9; bit >= 0; --bit)
            arithmeticCmyk.scans.push_back({{c}, 1, 63, bit + 1, bit});
    }
    arithmeticCmykBands.width = arithmeticCmykBands.height = 256;
    arithmeticCmykBands.colours = JCS_CMYK;
    arithmeticCmykBands.arithmetic = true;
    arithmeticCmykBands.scans = {{{0, 1, 2, 3}, 0, 0, 0, 0}};
    for (int c = 0; c < 4; ++c)
        arithmeticCmykBands.scans.push_back({{c}, 1, 63, 0, 0});
    jpegwriter::Frame arithmeticCmykRestarts = arithmeticCmykBands;
    arithmeticCmykRestarts.restartUnits = 1;
    // 4:2:0 colour ending inside a unit: an interleaved scan codes whole units, past the
    // picture's edge.
    jpegwriter::Frame colourUnitsPastTheEdge = colour;
    colourUnitsPastTheEdge.width = colourUnitsPastTheEdge.height = 248;
    colourUnitsPastTheEdge.sampling = {{2, 2}};
    // Sequential scans of one component each: the decoder keeps the whole picture's
    // coefficients, passing over them in memory scan after scan.
    jpegwriter::Frame colourSequentialApart;
    colourSequentialApart.width = colourSequentialApart.height = 256;
    colourSequentialApart.colours = JCS_YCbCr;
    colourSequentialApart.scans = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};
    std::vector<int> greyCycle, cmykCycle;
    for (int i = 1; i <= 11; ++i)
        greyCycle.push_back(i);
    for (int i = 1; i <= 44; ++i)
        cmykCycle.push_back(i);
    struct Case {
        const char* name;
        std::function<QByteArray(int)> file;
        int most;
    };
    const Case cases[] = {
        {"grey, Huffman: a scan of an empty AC band", repeated(grey, nothing, {0, 1}, {1}), 78},
        {"4:4:4 colour, Huffman: an interleaved DC scan", repeated(colour, nothing, {0, 1, 2, 3}, {0}), 16},
        {"4:4:4 colour, Huffman: a DC scan of the first component",
         repeated(colourApart, nothing, {0, 1, 2, 3, 4, 5}, {0}), 32},
        {"4:2:0 colour of 248 x 248, Huffman: an interleaved DC scan",
         repeated(colourUnitsPastTheEdge, nothing, {0, 1, 2, 3}, {0}), 38},
        {"4:4:4 colour, Huffman, sequential: a scan of the first component",
         repeated(colourSequentialApart, nothing, {0, 1, 2}, {0}), 25},
        {"CMYK, arithmetic: a scan of an empty AC band, a megabyte passed over",
         passedOver(repeated(arithmeticCmykBands, nothing, {0, 1, 2, 3, 4}, {1})), 27},
        {"CMYK, arithmetic: a scan of an empty AC band, a restart marker after every unit",
         repeated(arithmeticCmykRestarts, nothing, {0, 1, 2, 3, 4}, {1}), 22},
        {"grey, arithmetic: the last coefficient refined from its tenth bit, then again",
         repeated(arithmeticGrey, last, {0}, greyCycle), 0},
        {"CMYK, arithmetic: each component's last coefficient refined from its tenth bit, then again",
         repeated(arithmeticCmyk, last, {0}, cmykCycle), 0},
    };
    std::map<std::string, int> most;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int taken = mostRepeatsTaken(dir, c.file);
        EXPECT_EQ(taken, c.most);
        if (taken < 0)
            continue;
        most[c.name] = taken;
        EXPECT_TRUE(openBytes(dir, c.file(taken)));
        EXPECT_FALSE(openBytes(dir, c.file(taken + 1)));
    }
    // An interleaved scan passes over the blocks of all its components.
    EXPECT_LT(most[cases[1].name], most[cases[2].name]);
}

TEST(PictureFileTest, AJpegWhoseCoefficientsCostTheDecoderMoreThanItsBudgetIsRefusedWhileDecoding)
{
    // Arithmetic coding packs a value's every bit into nearly nothing when all values are
    // alike, while the decoder still decides each bit: one sequential scan of large
    // coefficients costs many times a photo's decoding, and only decoding tells. The same
    // file with small coefficients opens.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    jpegwriter::Frame frame;
    frame.width = frame.height = 256;
    frame.colours = JCS_YCbCr;
    frame.arithmetic = true;
    for (int value : {1024, 16384, -1024}) {
        SCOPED_TRACE(value);
        const QByteArray large = jpegwriter::write(frame, [value](int, int, int, int k) { return k ? value : 0; });
        ASSERT_FALSE(large.isEmpty());
        EXPECT_LT(large.size(), 256 * 256); // under a byte a pixel
        EXPECT_TRUE(picturecheck::examine(large));
        EXPECT_FALSE(openBytes(dir, large));
    }
    const QByteArray small = jpegwriter::write(frame, [](int, int, int, int k) { return k ? 1 : 0; });
    EXPECT_TRUE(openBytes(dir, small));
}

TEST(PictureFileTest, EveryJpegAnEncoderWritesOfAPictureOpens)
{
    // libjpeg's own coding of a photo's worth of grain, of smooth gradients (little data
    // to pay for the work of every block) and of noise (the densest), from a low quality
    // to the highest, each way an encoder codes a picture by itself, with no restart
    // markers or one after every unit: the work bound leaves them all room. So it does
    // noise in pictures that end inside a unit, where the encoder codes the blocks past
    // the edge too.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Colours {
        const char* name;
        J_COLOR_SPACE colours;
        int h, v;
    };
    const auto opensEveryCoding = [&](const QImage& picture, const Colours& k, int quality, const std::string& name) {
        for (int coding = 0; coding < 8; ++coding) {
            jpegwriter::Options o;
            o.colours = k.colours;
            o.h = k.h;
            o.v = k.v;
            o.quality = quality;
            o.arithmetic = coding & 1;
            o.progressive = coding & 2;
            o.restartUnits = coding & 4 ? 1 : 0;
            SCOPED_TRACE(name + ", " + k.name + (o.arithmetic ? ", arithmetic" : ", Huffman")
                         + (o.progressive ? ", progressive, " : ", sequential, ") + std::to_string(quality)
                         + (o.restartUnits ? ", a restart marker after every unit" : ""));
            const QImage source = k.colours == JCS_GRAYSCALE ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
            const QByteArray file = jpegwriter::write(source, o);
            ASSERT_FALSE(file.isEmpty());
            EXPECT_TRUE(openBytes(dir, file));
        }
    };
    const Colours kinds[] = {{"4:2:0", JCS_YCbCr, 2, 2}, {"4:2:2", JCS_YCbCr, 2, 1}, {"4:4:4", JCS_YCbCr, 1, 1},
                             {"RGB", JCS_RGB, 1, 1},     {"CMYK", JCS_CMYK, 1, 1},  {"YCCK", JCS_YCCK, 1, 1},
                             {"grey", JCS_GRAYSCALE, 1, 1}};
    const std::pair<const char*, QImage> pictures[] = {
        {"grain", grainyPhoto(256, 192)}, {"smooth", smoothPicture(256, 192)}, {"noise", noisePicture(256, 192)}};
    for (const auto& [name, picture] : pictures)
        for (const Colours& k : kinds)
            for (int quality : {50, 90, 100})
                opensEveryCoding(picture, k, quality, name);
    opensEveryCoding(noisePicture(3000, 8), {"4:4:0", JCS_YCbCr, 1, 2}, 100, "noise of 3000 x 8");
    opensEveryCoding(noisePicture(8, 3000), {"4:1:1", JCS_YCbCr, 4, 1}, 100, "noise of 8 x 3000");
}

TEST(PictureFileTest, AProgressiveCmykJpegOfTheLargestSizeOpens)
{
    // libjpeg's own progression keeps every coefficient of four components, 64 Mi pixels'
    // worth: half a gigabyte, and the decoder's rows besides. Opened scaled, as a scene's
    // picture is, so that only the coefficients take that much.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    jpegwriter::Frame frame;
    frame.width = frame.height = 8192;
    frame.colours = JCS_CMYK;
    frame.progressive = true;
    const QByteArray file = jpegwriter::write(frame, [](int c, int x, int y, int k) { return k ? 0 : (x + y + c) % 64; });
    ASSERT_FALSE(file.isEmpty());
    writeFile(dir.filePath(QStringLiteral("cmyk.jpg")), file);
    imagefiles::PictureFolder folder(dir.path());
    const PicturePtr opened = folder.openScaled(QStringLiteral("cmyk.jpg"), QSize(1024, 1024));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->bounds(), QRect(0, 0, 1024, 1024));
}

// --- Transparency ---------------------------------------------------------------------------

// Four pixels of a picture with transparency: red wholly transparent, blue half, green
// nearly, and an opaque grey; and what each is over white, 255 - a + (c * a + 127) / 255.
const QRgb seeThrough[4] = {qRgba(255, 0, 0, 0), qRgba(0, 0, 255, 128), qRgba(0, 255, 0, 10), qRgba(90, 60, 30, 255)};
const uint32_t seeThroughOverWhite[4] = {0xFFFFFF, 0x7F7FFF, 0xF5FFF5, 0x5A3C1E};

QImage seeThroughPicture(QImage::Format format)
{
    QImage image(4, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, seeThrough[x]);
    return image.convertToFormat(format);
}

TEST(PictureFileTest, PicturesWithTransparencyAreDrawnOverWhite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto written = [](const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
        return bytes;
    };
    struct Case {
        const char* name;
        QByteArray file;
        int tolerance;
    };
    const Case cases[] = {
        {"PNG", written(seeThroughPicture(QImage::Format_ARGB32), "png"), 0},
        {"PNG of 16 bits a channel", written(seeThroughPicture(QImage::Format_RGBA64), "png"), 1},
        {"TIFF", written(seeThroughPicture(QImage::Format_ARGB32), "tiff"), 0},
        {"TIFF, premultiplied", written(seeThroughPicture(QImage::Format_ARGB32_Premultiplied), "tiff"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PicturePtr opened = openBytes(dir, c.file);
        ASSERT_TRUE(opened);
        for (int x = 0; x < 4; ++x) {
            const Color got = opened->pixel(x, 0), want = Color::fromRgb32(seeThroughOverWhite[x]);
            EXPECT_LE(std::max({std::abs(got.red - want.red), std::abs(got.green - want.green),
                                std::abs(got.blue - want.blue)}),
                      c.tolerance)
                << "pixel " << x << " is " << got << ", over white " << want;
        }
    }
    // A picture handed over as it is, as a drop or the clipboard brings one.
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied}) {
        const PicturePtr taken = Picture::fromImage(seeThroughPicture(format));
        ASSERT_TRUE(taken);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(taken->pixel(x, 0), Color::fromRgb32(seeThroughOverWhite[x])) << x;
    }
}

TEST(PictureFileTest, TiffsWithAlphaAreDrawnOverWhiteAsOtherProgramsDrawThem)
{
    // Grey and colour, of 8 and 16 bits a sample, the alpha associated, unassociated or of
    // unspecified meaning, in every layout: as ImageMagick draws each over white, on
    // import and from the bytes a drop or a paste carries.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage source = seeThroughPhoto(123, 77);
    struct Layout {
        const char* name;
        std::function<void(Magick::Image&)> set;
    };
    const Layout layouts[] = {
        {"strips", [](Magick::Image& i) { i.compressType(Magick::NoCompression); }},
        {"planes", [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }},
        {"tiles", [](Magick::Image& i) { i.defineValue("tiff", "tile-geometry", "32x32"); }},
        {"LZW with a predictor",
         [](Magick::Image& i) {
             i.compressType(Magick::LZWCompression);
             i.defineValue("tiff", "predictor", "2");
         }},
        {"deflate, big-endian",
         [](Magick::Image& i) {
             i.compressType(Magick::ZipCompression);
             i.defineValue("tiff", "endian", "msb");
         }},
    };
    const QtMessageCapture decoderNotes; // Qt's TIFF reader notes tags it does not know
    for (bool grey : {true, false})
        for (int depth : {8, 16})
            for (const char* alpha : {"unassociated", "associated", "unspecified"})
                for (const Layout& layout : layouts) {
                    SCOPED_TRACE(testing::Message() << (grey ? "grey" : "colour") << ", " << depth << " bits, "
                                                    << alpha << " alpha, " << layout.name);
                    const QByteArray file = writtenByImageMagick(source, "TIFF", [&](Magick::Image& i) {
                        i.type(grey ? Magick::GrayscaleMatteType : Magick::TrueColorMatteType);
                        i.depth(size_t(depth));
                        i.defineValue("tiff", "alpha", alpha);
                        layout.set(i);
                    });
                    const QImage theirs = readByImageMagick(file, Type::tiff);
                    ASSERT_EQ(theirs.size(), source.size());
                    for (const PicturePtr& opened : {openBytes(dir, file), imagefiles::pictureFromBytes(file)}) {
                        ASSERT_TRUE(opened);
                        ASSERT_EQ(opened->bounds().size(), source.size());
                        int off = 0;
                        testing::Message first;
                        for (int y = 0; y < source.height(); ++y)
                            for (int x = 0; x < source.width(); ++x) {
                                const Color ours = opened->pixel(x, y), want = Color::fromRgb32(theirs.pixel(x, y));
                                const int apart = std::max({std::abs(ours.red - want.red),
                                                            std::abs(ours.green - want.green),
                                                            std::abs(ours.blue - want.blue)});
                                if (apart > 1 && off++ == 0)
                                    first << x << "," << y << ": " << ours << ", over white " << want;
                            }
                        EXPECT_EQ(off, 0) << "pixels off, the first at " << first;
                    }
                }
}

// --- Orientation --------------------------------------------------------------------------

// Where the pixel (x, y) of a picture standing as it was taken lies in the stored one of
// w x h, for each Exif orientation: by the meaning of its first row and column.
QPoint storedPixel(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - 1 - x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {w - 1 - y, x};
    default:
        return {x, y};
    }
}

TEST(PictureFileTest, PhotosStandAsTheyWereTaken)
{
    // Six cells of 16 x 16 of colours far apart, three across and two down: each cell's
    // middle tells where it went, through JPEG too.
    const QRgb cells[6] = {qRgb(230, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 230),
                           qRgb(230, 230, 40), qRgb(40, 220, 220), qRgb(20, 20, 20)};
    constexpr int w = 48, h = 32;
    QImage stored(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            stored.setPixel(x, y, cells[(y / 16) * 3 + x / 16]);
    const QByteArray jpeg = encode(stored, Type::jpeg), png = encode(stored, Type::png);
    Magick::InitializeMagick(nullptr);
    const auto tiff = [&](int orientation) {
        Magick::Image image(size_t(w), size_t(h), "BGRA", Magick::CharPixel, stored.constBits());
        image.orientation(Magick::OrientationType(orientation));
        image.magick("TIFF");
        Magick::Blob blob;
        image.write(&blob);
        return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::pair<const char*, QByteArray> files[] = {
            {"JPEG", withOrientation(jpeg, orientation)},
            {"JPEG, Exif of Intel order", withOrientation(jpeg, orientation, false)},
            {"PNG", pngWithOrientation(png, orientation)},
            {"TIFF", tiff(orientation)},
        };
        for (const auto& [kind, file] : files) {
            SCOPED_TRACE(std::string(kind) + ", orientation " + std::to_string(orientation));
            const PicturePtr opened = openBytes(dir, file);
            ASSERT_TRUE(opened);
            const QSize shown = orientation >= 5 ? QSize(h, w) : QSize(w, h);
            ASSERT_EQ(opened->bounds().size(), shown);
            for (int y = 8; y < shown.height(); y += 16)
                for (int x = 8; x < shown.width(); x += 16) {
                    const QPoint at = storedPixel(orientation, x, y, w, h);
                    const Color want = Color::fromRgb32(stored.pixel(at)), got = opened->pixel(x, y);
                    EXPECT_LE(std::max({std::abs(got.red - want.red), std::abs(got.green - want.green),
                                        std::abs(got.blue - want.blue)}),
                              8)
                        << "at " << x << "," << y << ": " << got << ", taken " << want;
                }
        }
    }
}

// --- PICT pixel maps -----------------------------------------------------------------------

// A PICT file written word by word: its file header, its frame and the version it
// begins with, then the opcodes given.
class PictWriter {
public:
    PictWriter(int w, int h, bool version2 = true) : version2_(version2), bytes_(512, '\0')
    {
        words({0, 0, 0, h, w});
        if (version2) {
            bytes_.append("\x00\x11\x02\xFF\x0C\x00", 6);
            bytes_.append(QByteArray(24, '\0'));
        } else {
            bytes_.append("\x11\x01", 2);
        }
    }
    PictWriter& words(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes_.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
        return *this;
    }
    PictWriter& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes_.append(char(v));
        return *this;
    }
    PictWriter& op(int code)
    {
        if (version2_ && (bytes_.size() & 1))
            bytes_.append('\0');
        return version2_ ? words({code}) : raw({code});
    }
    QByteArray end()
    {
        op(0xFF);
        return bytes_;
    }

private:
    bool version2_;
    QByteArray bytes_;
};

struct PictCase {
    const char* name;
    QByteArray file;
    QSize size;
    std::vector<uint32_t> pixels; // row by row
};

std::vector<PictCase> pictCases()
{
    std::vector<PictCase> out;
    // Version 1, a plain bitmap of 8 x 2 (BitsRect, rows of 2 bytes, unpacked): set bits black.
    out.push_back({"bitmap v1",
                   PictWriter(8, 2, false)
                       .op(0x90)
                       .words({2, 0, 0, 2, 8, 0, 0, 2, 8, 0, 0, 2, 8, 0})
                       .raw({0xA0, 0, 0x0F, 0})
                       .end(),
                   {8, 2},
                   {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000}});
    // 8 bits a pixel, 10 x 1, packed (PackBitsRect), its colour table given out of order:
    // index 2 is red, 0 green, 1 blue. The row: 0, 1, then eight 2s.
    out.push_back({"indexed",
                   PictWriter(10, 1)
                       .op(0x98)
                       .words({0x8000 | 10, 0, 0, 1, 10, 0, 0, 0, 0, 0x48, 0, 0x48, 0, 0, 8, 1, 8, 0, 0, 0, 0, 0, 0})
                       .words({0, 0, 0, 2})
                       .words({2, 0xFFFF, 0, 0, 0, 0, 0xFFFF, 0, 1, 0, 0, 0xFFFF})
                       .words({0, 0, 1, 10, 0, 0, 1, 10, 0})
                       .raw({5, 1, 0, 1, 0xF9, 2})
                       .end(),
                   {10, 1},
                   {0x00FF00, 0x0000FF, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,
                    0xFF0000}});
    // 16 bits a pixel (5 bits a channel), 5 x 1, packed by words: pure red, then four
    // of 0x03E0, pure green. 31 in five bits is 255 in eight.
    out.push_back({"direct 16",
                   PictWriter(5, 1)
                       .op(0x9A)
                       .words({0, 0xFF, 0x8000 | 10, 0, 0, 1, 5, 0, 3, 0, 0, 0, 0x48, 0, 0x48, 16, 16, 3, 5, 0, 0,
                               0, 0, 0, 0})
                       .words({0, 0, 1, 5, 0, 0, 1, 5, 0})
                       .raw({6, 0, 0x7C, 0x00, 0xFD, 0x03, 0xE0})
                       .end(),
                   {5, 1},
                   {0xFF0000, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}});
    // 32 bits a pixel in four planes (alpha first), 3 x 1, a picture scaled down: its
    // 3 x 2 pixels drawn into a 3 x 1 frame take every other row.
    out.push_back({"direct 32, scaled",
                   PictWriter(3, 1)
                       .op(0x9A)
                       .words({0, 0xFF, 0x8000 | 12, 0, 0, 2, 3, 0, 4, 0, 0, 0, 0x48, 0, 0x48, 16, 32, 4, 8, 0, 0,
                               0, 0, 0, 0})
                       .words({0, 0, 2, 3, 0, 0, 1, 3, 0})
                       .raw({13, 11, 0x11, 0x22, 0x33, 1, 2, 3, 4, 5, 6, 7, 8, 9})
                       .raw({13, 11, 0, 0, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9})
                       .end(),
                   {3, 1},
                   {0x010407, 0x020508, 0x030609}});
    return out;
}

TEST(PictureFileTest, PictPixelMapsOfEveryDepthGiveTheirColours)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const PictCase& c : pictCases()) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("picture.pct"));
        writeFile(path, c.file);
        const PicturePtr opened = imagefiles::openPicture(path);
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->bounds(), QRect(QPoint(0, 0), c.size));
        for (int y = 0; y < c.size.height(); ++y)
            for (int x = 0; x < c.size.width(); ++x)
                EXPECT_EQ(opened->row(y)[x], 0xFF000000u | c.pixels[size_t(y * c.size.width() + x)]) << x << "," << y;
        // Every cut of it is refused, and so is a packed run that reaches past its row.
        for (qsizetype n = 512; n < c.file.size(); ++n) {
            writeFile(path, c.file.left(n));
            ASSERT_FALSE(imagefiles::openPicture(path)) << n;
        }
    }
    QByteArray overrun = pictCases()[1].file;
    overrun[overrun.indexOf(QByteArray("\x05\x01\x00\x01\xF9\x02", 6)) + 4] = char(0xF0); // 17 repeats, not 8
    writeFile(dir.filePath(QStringLiteral("overrun.pct")), overrun);
    EXPECT_FALSE(imagefiles::openPicture(dir.filePath(QStringLiteral("overrun.pct"))));
}

// The PICT a fuzzer found: 40 x 30 pixels of 8 bits whose colour table has 16 entries
// (entry i red 17 i, green 255 - 17 i, blue 128), the pixel at x, y holding the index
// (x + 40 y) mod 256, most of them past the table. A missing entry is opaque black.
uint32_t pastItsTablePixel(int x, int y)
{
    const int index = (x + 40 * y) % 256;
    return index < 16 ? 0xFF000000u | uint32_t(17 * index) << 16 | uint32_t(255 - 17 * index) << 8 | 0x80u
                      : 0xFF000000u;
}

TEST(PictureFileTest, EveryPathOpensAPictureOpaque)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("past-its-table.pct");
    const QByteArray bytes = hostile::fixture("pixels/backdrop_picture", "pict-indexes-beyond-its-colour-table");
    writeFile(dir.filePath(name), bytes);
    imagefiles::PictureFolder folder(dir.path());
    const QSize size(40, 30);
    struct Path {
        const char* name;
        std::function<PicturePtr()> open;
        QSize size;
    };
    const Path paths[] = {
        {"import", [&] { return imagefiles::openPicture(dir.filePath(name)); }, size},
        {"dropped or pasted bytes", [&] { return imagefiles::pictureFromBytes(bytes); }, size},
        {"model picture", [&] { return folder.openWithin(name, size); }, size},
        {"scene picture", [&] { return folder.openScaled(name, size); }, size},
        {"scene picture, scaled", [&] { return folder.openScaled(name, QSize(20, 15)); }, QSize(20, 15)},
        {"decoded ahead",
         [&] {
             folder.prefetch({name}, size);
             return folder.open(name);
         },
         size},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const PicturePtr opened = p.open();
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->bounds().size(), p.size);
        for (int y = 0; y < p.size.height(); ++y)
            for (int x = 0; x < p.size.width(); ++x) {
                const uint32_t got = opened->row(y)[x];
                if (p.size == size)
                    ASSERT_EQ(got, pastItsTablePixel(x, y)) << x << "," << y;
                else
                    ASSERT_EQ(got >> 24, 0xFFu) << x << "," << y;
            }
    }
}

// --- Headers that claim more than the file holds -------------------------------------------

TEST(PictureFileTest, HeadersThatClaimMoreThanTheFileHoldsAreRefusedFromTheBytesAlone)
{
    // The old program's worst: a 554-byte PICT whose frame claims 8000 x 8000 pixels.
    PictWriter lying(8000, 8000);
    const QByteArray pict = lying.end();
    ASSERT_EQ(pict.size(), 554);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"pict 8000 x 8000", pict},
        {"jpeg 4800 x 4800", claimLarger(encode(photo(16, 16), Type::jpeg), Type::jpeg, 300)},
        {"png 4800 x 4800", claimLarger(encode(photo(16, 16), Type::png), Type::png, 300)},
        {"tiff 4800 x 4800", claimLarger(encode(photo(16, 16), Type::tiff), Type::tiff, 300)},
        {"pict 4800 x 4800", claimLarger(encode(photo(16, 16), Type::pict), Type::pict, 300)},
        // Beyond the largest picture, however much data there is.
        {"png 65535 x 65535", claimLarger(encode(photo(257, 257), Type::png), Type::png, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(picturecheck::examine(c.bytes));
    }
    // A PICT whose bitmaps fill its 64 x 64 frame, then draw one pixel stretched over the
    // whole frame again and again: a few layers are a picture, many would make drawing
    // cost far more than the frame.
    const auto layered = [](int layers) {
        PictWriter w(64, 64);
        w.op(0x90).words({8, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0});
        for (int row = 0; row < 64; ++row)
            w.raw({0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0});
        for (int k = 0; k < layers; ++k)
            w.op(0x90).words({2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 64, 64, 0}).raw({0x80, 0});
        return w.end();
    };
    EXPECT_TRUE(picturecheck::examine(layered(10)));
    EXPECT_FALSE(picturecheck::examine(layered(20)));
    // The same files as they were written are pictures.
    for (Type t : {Type::jpeg, Type::png, Type::tiff, Type::pict}) {
        const std::optional<picturecheck::Layout> layout = picturecheck::examine(encode(photo(16, 16), t));
        ASSERT_TRUE(layout) << name(t);
        EXPECT_EQ(layout->size, QSize(16, 16)) << name(t);
    }
}

TEST(PictureFileTest, TilesThatReachFarPastTheirPictureAreRefusedFromTheHeaders)
{
    // Every tile is decoded across its whole width, however far it reaches past the
    // picture: all of them together may cover four times the picture, or as much as the
    // largest picture, and decode twice the picture's samples and 16 MiB. A picture of
    // 16 x 5000 in tiles of 1024 x 1024 decodes that much; of 16 x 65535, tens of times
    // its samples; in tiles a little wider it covers more than the largest picture.
    const std::optional<picturecheck::Layout> thin = picturecheck::examine(tiledTiff(16, 5000, 1024, 1024));
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->size, QSize(16, 5000));
    EXPECT_FALSE(picturecheck::examine(tiledTiff(16, 65535, 1024, 1024)));
    EXPECT_FALSE(picturecheck::examine(tiledTiff(16, 65535, 1040, 1024)));
    // A larger picture counts itself: 1536 x 1024 in one tile of four times its height.
    EXPECT_TRUE(picturecheck::examine(tiledTiff(1536, 1024, 1536, 4096)));
    EXPECT_FALSE(picturecheck::examine(tiledTiff(1536, 1024, 1536, 4112)));
    // A file of a megapixel in 4095 tiles of 65520 x 16, which took Qt's reader seconds
    // to decode.
    EXPECT_FALSE(picturecheck::examine(tiledTiff(16, 65520, 65520, 16)));
    // Tiles given a second size, which a decoder might take instead of the first.
    QByteArray twice = tiledTiff(300, 200, 256, 256);
    const qsizetype directory = qFromLittleEndian<quint32>(twice.constData() + 4);
    const qsizetype tileWidthEntry = twice.indexOf(QByteArray("\x42\x01\x04\x00", 4), directory);
    ASSERT_GT(tileWidthEntry, directory);
    twice.insert(tileWidthEntry, QByteArray("\x42\x01\x04\x00\x01\x00\x00\x00\xF0\xFF\x00\x00", 12));
    twice[directory] = char(twice[directory] + 1);
    EXPECT_FALSE(picturecheck::examine(twice));
    // Tiles as writers lay them out open, all black here.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PicturePtr opened = openBytes(dir, tiledTiff(300, 200, 256, 256));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->bounds(), QRect(0, 0, 300, 200));
    EXPECT_EQ(rgbAt(*opened, 299, 199), 0u);
}

// --- The largest picture -------------------------------------------------------------------

TEST(PictureFileTest, APictureOfTheLargestSideOpensAndOneLongerIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The largest side, what JPEG can hold, as a row and as a column, in the types whose
    // sides may be longer.
    for (Type t : {Type::png, Type::tiff})
        for (const QSize& size : {QSize(65535, 1), QSize(1, 65535), QSize(65536, 1), QSize(1, 65536)}) {
            SCOPED_TRACE(testing::Message() << name(t) << " " << size.width() << " x " << size.height());
            const QString path = dir.filePath(QStringLiteral("long.") + extension(t));
            writeFile(path, encode(photo(size.width(), size.height()), t));
            const PicturePtr opened = imagefiles::openPicture(path);
            if (std::max(size.width(), size.height()) > 65535) {
                EXPECT_FALSE(opened);
                continue;
            }
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->bounds().size(), size);
            const int x = size.width() - 1, y = size.height() - 1;
            EXPECT_EQ(rgbAt(*opened, x, y), photoPixel(x, y, size.width(), size.height()) & 0x00FFFFFFu);
        }
}

// A PNG file of a grey picture of one bit a pixel whose header gives `size`, followed by
// `data` bytes standing for its compressed pixels: enough for the size to count.
QByteArray pngOfSize(QSize size, int data)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    const auto put32 = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((v >> shift) & 0xFF));
    };
    const auto chunk = [&](const char* type, const QByteArray& body) {
        put32(uint32_t(body.size()));
        const QByteArray typed = QByteArray(type) + body;
        bytes.append(typed);
        put32(uint32_t(qChecksum(QByteArrayView(typed), Qt::ChecksumItuV41)));
    };
    QByteArray header;
    for (int v : {size.width(), size.height()})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.append(char((v >> shift) & 0xFF));
    header.append("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, no filter, no interlace
    chunk("IHDR", header);
    chunk("IDAT", QByteArray(data, '\0'));
    chunk("IEND", QByteArray());
    return bytes;
}

TEST(PictureFileTest, APictureOfTheLargestAreaIsTakenAndOneOfAPixelRowMoreRefused)
{
    // 64 Mi pixels: 8192 x 8192; a row or a column more is beyond. Each file's data could
    // fill its size, so only the area decides.
    const int data = 10000;
    const std::optional<picturecheck::Layout> largest = picturecheck::examine(pngOfSize(QSize(8192, 8192), data));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->size, QSize(8192, 8192));
    EXPECT_FALSE(picturecheck::examine(pngOfSize(QSize(8192, 8193), data)));
    EXPECT_FALSE(picturecheck::examine(pngOfSize(QSize(8193, 8192), data)));
}

} // namespace
