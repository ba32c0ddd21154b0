// TIFF files as the program opens them: every layout libtiff writes, in strips and in
// tiles of any size writers choose, with the pixels their samples say; alpha is the
// extra sample that says it is alpha; tiles bounded by what reading them costs; and
// JPEG streams inside TIFF held to what their data pays for.
#include "CostlyTiffs.h"
#include "PictureFiles.h"
#include "PixelsApart.h"
#include "TiffWriter.h"
#include "pixels/ImageFiles.h"
#include "pixels/PictureCheck.h"

#include <Magick++.h>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tiffwriter::Layout;
using picturefiles::tiledTiff;

// A sample's value at x, y: a pattern that runs through every level of its bits.
uint32_t patternAt(int s, int x, int y, int bits)
{
    const uint64_t most = bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
    const uint64_t t = uint64_t((x * 5 + y * 3 + s * 41) % 97);
    return uint32_t(t * most / 96);
}

// Alpha: wholly transparent, opaque and levels between, across the picture.
uint32_t alphaAt(int x, int y, int bits)
{
    const uint64_t most = bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
    return uint32_t(uint64_t((x * 11 + y * 7) % 61) * most / 60);
}

uint64_t mostOf(int bits)
{
    return bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
}

// Which extra samples a picture has, and which of them is alpha.
struct Extras {
    const char* name;
    std::vector<uint16_t> kinds;
    int alpha; // index among the extra samples; -1: none
};

const Extras noExtra{"opaque", {}, -1};
const Extras unassociated{"alpha", {EXTRASAMPLE_UNASSALPHA}, 0};
const Extras associated{"associated alpha", {EXTRASAMPLE_ASSOCALPHA}, 0};
const Extras unspecifiedThenAlpha{"unspecified, then alpha", {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA}, 1};
const Extras alphaThenUnspecified{"alpha, then unspecified", {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED}, 0};

// The samples of a layout: colour in the pattern, alpha where the extras say, any other
// extra sample anything but alpha; associated colour multiplied by its alpha.
tiffwriter::Samples samplesOf(const Layout& l, const Extras& extras)
{
    const int colours = l.colours();
    return [=](int s, int x, int y) -> uint32_t {
        const int alpha = extras.alpha < 0 ? -1 : colours + extras.alpha;
        if (s == alpha)
            return alphaAt(x, y, l.bits);
        if (s >= colours)
            return uint32_t(mostOf(l.bits) - alphaAt(x, y, l.bits)); // far from the alpha
        const uint32_t c = patternAt(s, x, y, l.bits);
        if (alpha >= 0 && extras.kinds[size_t(extras.alpha)] == EXTRASAMPLE_ASSOCALPHA)
            return uint32_t(uint64_t(c) * alphaAt(x, y, l.bits) / mostOf(l.bits));
        return c;
    };
}

// The palette of a palette picture: index i of 2^bits.
std::vector<uint16_t> paletteOf(int bits)
{
    std::vector<uint16_t> p;
    for (int i = 0; i < (1 << bits); ++i) {
        p.push_back(uint16_t((i * 97 % 256) * 257));
        p.push_back(uint16_t((i * 31 % 256) * 257));
        p.push_back(uint16_t((255 - i * 13 % 256) * 257));
    }
    return p;
}

// The RGB a pixel's samples stand for, drawn over white: worked out here from the samples
// as written, sample by sample, as the TIFF format defines them.
uint32_t expectedAt(const Layout& l, const Extras& extras, const tiffwriter::Samples& value, int x, int y)
{
    const double most = double(mostOf(l.bits));
    double c[3];
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        static const std::vector<uint16_t> p4 = paletteOf(4), p8 = paletteOf(8);
        const std::vector<uint16_t>& p = l.bits == 4 ? p4 : p8;
        const uint32_t i = value(0, x, y);
        for (int k = 0; k < 3; ++k)
            c[k] = p[3 * i + size_t(k)] / 65535.0;
    } else if (l.photometric == PHOTOMETRIC_SEPARATED) {
        const double k = value(3, x, y) / most;
        for (int n = 0; n < 3; ++n)
            c[n] = (1 - value(n, x, y) / most) * (1 - k);
    } else if (l.photometric == PHOTOMETRIC_RGB) {
        for (int n = 0; n < 3; ++n)
            c[n] = value(n, x, y) / most;
    } else {
        const double g = value(0, x, y) / most;
        c[0] = c[1] = c[2] = l.photometric == PHOTOMETRIC_MINISWHITE ? 1 - g : g;
    }
    if (extras.alpha >= 0) {
        const double a = value(l.colours() + extras.alpha, x, y) / most;
        const bool premultiplied = extras.kinds[size_t(extras.alpha)] == EXTRASAMPLE_ASSOCALPHA;
        for (double& v : c)
            v = premultiplied ? v + 1 - a : v * a + 1 - a;
    }
    uint32_t rgb = 0;
    for (double v : c)
        rgb = rgb << 8 | uint32_t(std::clamp(v, 0.0, 1.0) * 255 + 0.5);
    return rgb;
}

// libtiff's own RGBA reading of a file, drawn over white; null when it cannot read it.
QImage readByLibtiff(const QByteArray& bytes)
{
    QTemporaryFile file;
    if (!file.open() || file.write(bytes) != bytes.size())
        return QImage();
    file.flush();
    const tiffwriter::detail::Quiet quiet;
    TIFF* tiff = TIFFOpen(file.fileName().toLocal8Bit().constData(), "r");
    if (!tiff)
        return QImage();
    uint32_t w = 0, h = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(size_t(w) * h);
    QImage out;
    if (TIFFReadRGBAImageOriented(tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 1)) {
        out = QImage(int(w), int(h), QImage::Format_RGB32);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t v = raster[size_t(y) * w + x], a = TIFFGetA(v);
                out.setPixel(int(x), int(y),
                             qRgb(int(TIFFGetR(v) + 255 - a), int(TIFFGetG(v) + 255 - a), int(TIFFGetB(v) + 255 - a)));
            }
    }
    TIFFClose(tiff);
    return out;
}

struct Kind {
    const char* name;
    uint16_t photometric;
    int bits;
    bool withAlpha; // whether the kind is also tried with alpha
};

struct Shape {
    const char* name;
    int width, height, tileWidth, tileHeight, rowsPerStrip;
    bool planar;
};

TEST(TiffFileTest, EveryLayoutLibtiffWritesOpensWithThePixelsItsSamplesGive)
{
    // Grey of 1, 4, 8, 12, 16 and 32 bits (and 1-bit of 0 for white), palette, RGB of 8
    // and 16 bits and CMYK, opaque and with alpha; in strips, in planes, in tiles larger
    // than the picture, in 16 x 16 tiles and in writers' tiles on pictures a few pixels
    // thin; uncompressed, LZW, Deflate and JPEG: as their samples give them, or, for
    // JPEG, as libtiff's own RGBA reading gives them.
    const Kind kinds[] = {
        {"grey 1-bit", PHOTOMETRIC_MINISBLACK, 1, false},   {"1-bit, 0 for white", PHOTOMETRIC_MINISWHITE, 1, false},
        {"grey 4-bit", PHOTOMETRIC_MINISBLACK, 4, false},   {"grey 8-bit", PHOTOMETRIC_MINISBLACK, 8, true},
        {"grey 12-bit", PHOTOMETRIC_MINISBLACK, 12, false}, {"grey 16-bit", PHOTOMETRIC_MINISBLACK, 16, true},
        {"grey 32-bit", PHOTOMETRIC_MINISBLACK, 32, false}, {"palette 4-bit", PHOTOMETRIC_PALETTE, 4, false},
        {"palette 8-bit", PHOTOMETRIC_PALETTE, 8, false},   {"RGB 8-bit", PHOTOMETRIC_RGB, 8, true},
        {"RGB 12-bit", PHOTOMETRIC_RGB, 12, false},         {"RGB 16-bit", PHOTOMETRIC_RGB, 16, true},
        {"CMYK 8-bit", PHOTOMETRIC_SEPARATED, 8, true},     {"CMYK 16-bit", PHOTOMETRIC_SEPARATED, 16, false},
    };
    const Shape shapes[] = {
        {"strips", 37, 23, 0, 0, 5, false},
        {"planes", 37, 23, 0, 0, 7, true},
        {"one tile larger than the picture", 100, 60, 256, 256, 0, false},
        {"16 x 16 tiles", 45, 37, 16, 16, 0, false},
        {"10 wide in 256 x 256 tiles", 10, 3000, 256, 256, 0, false},
        {"10 high in 1024 x 1024 tiles", 3000, 10, 1024, 1024, 0, false},
    };
    const uint16_t compressions[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_JPEG};
    int tried = 0;
    for (const Kind& kind : kinds)
        for (const Shape& shape : shapes)
            for (uint16_t compression : compressions)
                for (const Extras* extras : {&noExtra, &unassociated}) {
                    if (extras != &noExtra && !kind.withAlpha)
                        continue;
                    const bool jpeg = compression == COMPRESSION_JPEG;
                    // libtiff writes JPEG of 8-bit grey, RGB (as YCbCr) and CMYK, opaque, in
                    // strips of whole rows of blocks.
                    if (jpeg && (kind.bits != 8 || kind.photometric == PHOTOMETRIC_PALETTE || extras != &noExtra
                                 || shape.planar))
                        continue;
                    Layout l;
                    l.width = shape.width;
                    l.height = shape.height;
                    l.photometric = jpeg && kind.photometric == PHOTOMETRIC_RGB ? PHOTOMETRIC_YCBCR : kind.photometric;
                    l.bits = kind.bits;
                    l.extra = extras->kinds;
                    l.planar = shape.planar;
                    l.tileWidth = shape.tileWidth;
                    l.tileHeight = shape.tileHeight;
                    l.rowsPerStrip = jpeg && shape.rowsPerStrip ? 16 : shape.rowsPerStrip;
                    l.compression = compression;
                    SCOPED_TRACE(testing::Message() << kind.name << ", " << extras->name << ", " << shape.name
                                                    << ", compression " << compression);
                    const tiffwriter::Samples value = samplesOf(l, *extras);
                    const bool palette = kind.photometric == PHOTOMETRIC_PALETTE;
                    const QByteArray file =
                        tiffwriter::write(l, value, palette ? paletteOf(kind.bits) : std::vector<uint16_t>());
                    ASSERT_FALSE(file.isEmpty());
                    const PicturePtr opened = imagefiles::pictureFromBytes(file);
                    ASSERT_TRUE(opened);
                    ASSERT_EQ(opened->bounds(), QRect(0, 0, l.width, l.height));
                    testing::Message first;
                    int off;
                    if (jpeg) {
                        const QImage theirs = readByLibtiff(file);
                        ASSERT_EQ(theirs.size(), QSize(l.width, l.height));
                        off = pixelsOff(*opened, 1, [&](int x, int y) { return theirs.pixel(x, y); }, first);
                    } else {
                        off = pixelsOff(*opened, 1, [&](int x, int y) { return expectedAt(l, *extras, value, x, y); },
                                        first);
                    }
                    EXPECT_EQ(off, 0) << "pixels off, the first at " << first;
                    ++tried;
                }
    EXPECT_GT(tried, 200);
}

TEST(TiffFileTest, AlphaIsTheExtraSampleThatSaysItIsAlpha)
{
    // Extra samples of other meanings stand before or after the alpha, each pixel then
    // holding more samples than its colour and alpha: grey and RGB, 8 and 16 bits,
    // contiguous and in planes, in strips and tiles.
    for (const Extras* extras : {&unspecifiedThenAlpha, &alphaThenUnspecified, &associated})
        for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB})
            for (int bits : {8, 16})
                for (bool planar : {false, true})
                    for (bool tiled : {false, true}) {
                        Layout l;
                        l.width = 53;
                        l.height = 41;
                        l.photometric = photometric;
                        l.bits = bits;
                        l.extra = extras->kinds;
                        l.planar = planar;
                        l.tileWidth = l.tileHeight = tiled ? 32 : 0;
                        l.rowsPerStrip = 9;
                        l.compression = COMPRESSION_ADOBE_DEFLATE;
                        SCOPED_TRACE(testing::Message() << extras->name << ", photometric " << photometric << ", "
                                                        << bits << " bits" << (planar ? ", planes" : "")
                                                        << (tiled ? ", tiles" : ""));
                        const tiffwriter::Samples value = samplesOf(l, *extras);
                        const PicturePtr opened = imagefiles::pictureFromBytes(tiffwriter::write(l, value));
                        ASSERT_TRUE(opened);
                        testing::Message first;
                        EXPECT_EQ(pixelsOff(*opened, 1,
                                            [&](int x, int y) { return expectedAt(l, *extras, value, x, y); }, first),
                                  0)
                            << "pixels off, the first at " << first;
                    }
}

TEST(TiffFileTest, AlphaInAPlaneFarDownThePicturesSamplesIsFound)
{
    // Grey and RGB of 8 bits whose alpha stands after twelve extra samples of no
    // meaning, in planes: 14 and 16 planes, the most a picture may have.
    Extras farAlpha{"alpha after twelve unspecified", std::vector<uint16_t>(12, EXTRASAMPLE_UNSPECIFIED), 12};
    farAlpha.kinds.push_back(EXTRASAMPLE_UNASSALPHA);
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB})
        for (bool tiled : {false, true}) {
            Layout l;
            l.width = 40;
            l.height = 33;
            l.photometric = photometric;
            l.extra = farAlpha.kinds;
            l.planar = true;
            l.tileWidth = l.tileHeight = tiled ? 16 : 0;
            l.rowsPerStrip = 8;
            SCOPED_TRACE(testing::Message() << "photometric " << photometric << (tiled ? ", tiles" : ", strips"));
            const tiffwriter::Samples value = samplesOf(l, farAlpha);
            const PicturePtr opened = imagefiles::pictureFromBytes(tiffwriter::write(l, value));
            ASSERT_TRUE(opened);
            testing::Message first;
            EXPECT_EQ(pixelsOff(*opened, 1, [&](int x, int y) { return expectedAt(l, farAlpha, value, x, y); }, first),
                      0)
                << "pixels off, the first at " << first;
        }
}

TEST(TiffFileTest, AContiguousRgbaTiffWithASecondExtraSampleStepsOverIt)
{
    // Each pixel holds red, green, blue, alpha and one more sample: the next pixel's red
    // lies five samples on, not four. A picture of pure green, opaque, whose extra sample
    // is 0: stepping four samples would read the extra sample of one pixel as the next
    // one's red.
    Layout l;
    l.width = 8;
    l.height = 2;
    l.extra = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED};
    const auto green = [](int s, int, int) -> uint32_t { return s == 1 || s == 3 ? 255 : 0; };
    const PicturePtr opened = imagefiles::pictureFromBytes(tiffwriter::write(l, green));
    ASSERT_TRUE(opened);
    for (int y = 0; y < l.height; ++y)
        for (int x = 0; x < l.width; ++x)
            EXPECT_EQ(opened->row(y)[x] & 0xFFFFFFu, 0x00FF00u) << x << "," << y;
}

TEST(TiffFileTest, TiffsOfFloatingPointOrSignedSamplesAreRefused)
{
    for (uint16_t format : {SAMPLEFORMAT_IEEEFP, SAMPLEFORMAT_INT}) {
        Layout l;
        l.photometric = PHOTOMETRIC_MINISBLACK;
        l.bits = 32;
        QByteArray file = tiffwriter::write(l, [](int, int, int) { return 0x3F000000u; });
        ASSERT_FALSE(file.isEmpty());
        // SampleFormat given after the fact: the directory's last entry before the
        // next directory's offset is replaced by one.
        QTemporaryDir dir;
        const QString path = dir.filePath("f.tif");
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        const tiffwriter::detail::Quiet quiet;
        TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r+");
        ASSERT_TRUE(tiff);
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, format);
        TIFFRewriteDirectory(tiff);
        TIFFClose(tiff);
        QFile in(path);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_FALSE(imagefiles::pictureFromBytes(in.readAll())) << format;
    }
}

TEST(TiffFileTest, WritersTilesOnAnyPictureWithinTheSizeLimitPassAndCostlyTilesAreRefused)
{
    // Tiles are decoded across their whole width: all of them together may cover four
    // times the picture or as much as the largest picture, and each of them four times
    // the picture or 4 Mi pixels; and what they decode, down to the picture's last row,
    // twice the picture's samples and 16 MiB.
    const auto passes = [](int w, int h, int tw, int th) { return bool(picturecheck::examine(tiledTiff(w, h, tw, th))); };
    for (int tile : {256, 1024}) {
        SCOPED_TRACE(tile);
        EXPECT_TRUE(passes(30000, 10, tile, tile));
        EXPECT_TRUE(passes(65535, 16, tile, tile));
        EXPECT_TRUE(passes(1, 1, tile, tile));
        EXPECT_TRUE(passes(8192, 8192, tile, tile));
        // A picture a few pixels wide and tens of thousands high in them decodes tens of
        // times its own samples.
        EXPECT_FALSE(passes(10, 30000, tile, tile));
        EXPECT_FALSE(passes(16, 65535, tile, tile));
    }
    EXPECT_TRUE(passes(16, 4097, 1024, 1024));
    // Past the largest picture's cover: one column of tiles wider than 1024.
    EXPECT_FALSE(passes(16, 65535, 1040, 1024));
    EXPECT_FALSE(passes(65535, 16, 1024, 1040));
    // One tile of 4 Mi pixels over a picture of one pixel passes, one more row of it not.
    EXPECT_TRUE(passes(1, 1, 2048, 2048));
    EXPECT_FALSE(passes(1, 1, 2048, 2064));
    // A larger picture counts itself: 1536 x 1024 in one tile of four times its height.
    EXPECT_TRUE(passes(1536, 1024, 1536, 4096));
    EXPECT_FALSE(passes(1536, 1024, 1536, 4112));
    // A file of a megapixel in 4095 tiles of 65520 x 16.
    EXPECT_FALSE(passes(16, 65520, 65520, 16));
    // A thin picture in writers' tiles opens.
    const PicturePtr thin = imagefiles::pictureFromBytes(tiledTiff(16, 5000, 1024, 1024));
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->bounds(), QRect(0, 0, 16, 5000));
}

TEST(TiffFileTest, AJpegInsideATiffIsTakenOnlyWhenSequentialAndHuffmanCoded)
{
    // The JPEG check refuses the costly stream on its own; as the one strip of a TIFF it
    // is refused too, from the headers. So is any progressive or arithmetic-coded stream.
    const QByteArray costly = tiffwriter::costlyProgressiveJpeg(256);
    ASSERT_FALSE(costly.isEmpty());
    EXPECT_FALSE(picturecheck::examine(costly));
    const QByteArray wrapped = tiffwriter::costlyJpegTiff(256);
    ASSERT_FALSE(wrapped.isEmpty());
    EXPECT_FALSE(picturecheck::examine(wrapped));
    EXPECT_FALSE(imagefiles::pictureFromBytes(wrapped));
    const QImage photo = picturefiles::photo(96, 64).convertToFormat(QImage::Format_Grayscale8);
    for (bool arithmetic : {false, true})
        for (bool progressive : {false, true}) {
            SCOPED_TRACE(testing::Message() << (arithmetic ? "arithmetic" : "Huffman") << ", "
                                            << (progressive ? "progressive" : "sequential"));
            jpegwriter::Options o;
            o.arithmetic = arithmetic;
            o.progressive = progressive;
            const QByteArray jpeg = jpegwriter::write(photo, o);
            ASSERT_TRUE(picturecheck::examine(jpeg));
            const QByteArray tiff = tiffwriter::withJpegStrip(96, 64, 1, jpeg);
            const PicturePtr opened = imagefiles::pictureFromBytes(tiff);
            EXPECT_EQ(bool(opened), !arithmetic && !progressive);
        }
    // What encoders write: libtiff (as tiffcp -c jpeg does) in strips and tiles, grey,
    // YCbCr and CMYK, and ImageMagick's JPEG-compressed TIFF.
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_YCBCR, PHOTOMETRIC_SEPARATED})
        for (int tile : {0, 64}) {
            Layout l;
            l.width = 150;
            l.height = 100;
            l.photometric = photometric;
            l.compression = COMPRESSION_JPEG;
            l.tileWidth = l.tileHeight = tile;
            const QByteArray file = tiffwriter::write(l, [&](int s, int x, int y) { return patternAt(s, x, y, 8); });
            EXPECT_TRUE(imagefiles::pictureFromBytes(file)) << photometric << " " << tile;
        }
    for (const char* type : {"TrueColor", "ColorSeparation", "Grayscale"}) {
        const QByteArray file = picturefiles::writtenByImageMagick(picturefiles::photo(120, 80), "TIFF", [&](Magick::Image& i) {
            i.compressType(Magick::JPEGCompression);
            if (std::string(type) == "ColorSeparation")
                i.type(Magick::ColorSeparationType);
            else if (std::string(type) == "Grayscale")
                i.type(Magick::GrayscaleType);
        });
        const PicturePtr opened = imagefiles::pictureFromBytes(file);
        ASSERT_TRUE(opened) << type;
        const QImage theirs = picturefiles::readByImageMagick(file, picturefiles::Type::tiff);
        testing::Message first;
        // ImageMagick's CMYK to RGB and libjpeg's upsampling differ from libtiff's a little.
        EXPECT_LT(pixelsOff(*opened, 6, [&](int x, int y) { return theirs.pixel(x, y); }, first), 120 * 80 / 100)
            << type << ", the first at " << first;
    }
}

TEST(TiffFileTest, ImageMagicksTiffsOfEveryDepthAndColourOpen)
{
    // As ImageMagick writes them: CMYK in strips, grey and colour of 4, 12 and 32 bits,
    // small tiled pictures; as ImageMagick reads them back.
    const QImage source = picturefiles::photo(70, 50);
    struct Case {
        const char* name;
        std::function<void(Magick::Image&)> set;
    };
    const Case cases[] = {
        {"CMYK", [](Magick::Image& i) { i.type(Magick::ColorSeparationType); }},
        {"grey 4-bit", [](Magick::Image& i) { i.type(Magick::GrayscaleType); i.depth(4); }},
        {"grey 12-bit", [](Magick::Image& i) { i.type(Magick::GrayscaleType); i.depth(12); }},
        {"colour 12-bit", [](Magick::Image& i) { i.depth(12); }},
        {"colour 32-bit", [](Magick::Image& i) { i.depth(32); }},
        {"small, tiled", [](Magick::Image& i) { i.defineValue("tiff", "tile-geometry", "256x256"); }},
        {"16 x 16 tiles", [](Magick::Image& i) { i.defineValue("tiff", "tile-geometry", "16x16"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = picturefiles::writtenByImageMagick(source, "TIFF", c.set);
        const PicturePtr opened = imagefiles::pictureFromBytes(file);
        ASSERT_TRUE(opened);
        const QImage theirs = picturefiles::readByImageMagick(file, picturefiles::Type::tiff);
        ASSERT_EQ(theirs.size(), source.size());
        testing::Message first;
        EXPECT_EQ(pixelsOff(*opened, 1, [&](int x, int y) { return theirs.pixel(x, y); }, first), 0)
            << "the first at " << first;
    }
}

} // namespace

TEST(TiffFileTest, APicturesPiecesCostNoMoreToDecodeThanTwiceItsSamples)
{
    // Tiles are decoded across their whole width but only down to the picture's last
    // row; all the pieces together may decode twice the picture's samples and 16 MiB,
    // each piece read counted as 1 KiB more; data that several pieces read counts once.
    // What is within opens, of one colour here; what is past it is refused from the
    // headers.
    using costlytiffs::Shape;
    constexpr uint16_t grey = PHOTOMETRIC_MINISBLACK, rgb = PHOTOMETRIC_RGB, cmyk = PHOTOMETRIC_SEPARATED;
    constexpr uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu;
    struct Case {
        const char* name;
        Shape shape;
        std::optional<uint32_t> colour; // nothing: refused
    };
    const Case cases[] = {
        {"one pixel in one 256 x 256 tile, CMYK and alpha of 32 bits", {1, 1, cmyk, 5, 32, 256, 256}, white},
        {"one pixel in one 1024 x 1024 tile, RGB and alpha of 16 bits", {1, 1, rgb, 4, 16, 1024, 1024}, white},
        {"300 x 10 in 1024 x 1024 tiles", {300, 10, rgb, 3, 8, 1024, 1024}, black},
        {"one pixel in one 65520 x 16 tile, CMYK and alpha of 32 bits", {1, 1, cmyk, 5, 32, 65520, 16}, white},
        {"2048 x 2048 in one tile of four times its area", {2048, 2048, grey, 2, 8, 4096, 4096}, white},
        {"300 x 10 in 1024 x 1024 tiles holding the picture's rows only", {300, 10, rgb, 3, 8, 1024, 1024, 0, false, 10},
         black},
        {"300 x 10 palette in 1024 x 1024 tiles holding the picture's rows only",
         {300, 10, PHOTOMETRIC_PALETTE, 1, 8, 1024, 1024, 0, false, 10}, black},
        {"1 x 300 in strips of one row", {1, 300, rgb, 3, 8, 0, 0, 1}, black},
        {"one pixel in one 2048 x 2048 tile, CMYK and alpha of 32 bits", {1, 1, cmyk, 5, 32, 2048, 2048}, white},
        {"1 x 32768 in 16 tiles of 2048 x 2048 that read one piece", {1, 32768, cmyk, 5, 32, 2048, 2048, 0, true}, {}},
        {"16 x 65535 in 1024 x 1024 tiles", {16, 65535, rgb, 3, 8, 1024, 1024}, {}},
        {"520 x 65535 in 1024 x 1024 tiles, within twice its samples", {520, 65535, rgb, 3, 8, 1024, 1024}, black},
        {"300 x 65535 in 1024 x 1024 tiles, 3.4 times its samples", {300, 65535, rgb, 3, 8, 1024, 1024}, {}},
        {"1 x 65535 in strips of one row", {1, 65535, rgb, 3, 8, 0, 0, 1}, {}},
        {"8192 x 8192 in strips of one row that read one piece", {8192, 8192, rgb, 3, 8, 0, 0, 1, true}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = costlytiffs::zeroTiff(c.shape);
        const std::optional<picturecheck::Layout> layout = picturecheck::examine(file);
        EXPECT_EQ(bool(layout), bool(c.colour));
        if (!layout || !c.colour)
            continue;
        const PicturePtr opened = imagefiles::pictureFromBytes(file);
        ASSERT_TRUE(opened);
        const QRect bounds(0, 0, c.shape.width, c.shape.height);
        ASSERT_EQ(opened->bounds(), bounds);
        for (const QPoint at : {bounds.topLeft(), bounds.center(), bounds.bottomRight()})
            EXPECT_EQ(opened->image().pixel(at), *c.colour) << at.x() << ", " << at.y();
    }
    // JPEG tiles of a picture 16 rows high and 65535 wide: grey ones are decoded down to
    // its last row, and open; libtiff's RGBA reading, which takes YCbCr ones, decodes
    // every tile whole, 64 times the picture.
    Layout l;
    l.width = 65535;
    l.height = 16;
    l.tileWidth = l.tileHeight = 1024;
    l.compression = COMPRESSION_JPEG;
    l.photometric = PHOTOMETRIC_MINISBLACK;
    const PicturePtr thin = imagefiles::pictureFromBytes(tiffwriter::write(l, [](int, int, int) { return 0u; }));
    ASSERT_TRUE(thin);
    EXPECT_EQ(thin->bounds(), QRect(0, 0, 65535, 16));
    EXPECT_EQ(thin->image().pixel(65534, 15), black);
    l.photometric = PHOTOMETRIC_YCBCR;
    EXPECT_FALSE(picturecheck::examine(tiffwriter::write(l, [](int, int, int) { return 0u; })));
}
