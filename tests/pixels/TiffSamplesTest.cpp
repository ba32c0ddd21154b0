// What a TIFF's samples stand for, drawn as the program draws them: grey of 0 for white
// turned round but never its alpha; a premultiplied colour held to its alpha; alpha the
// extra sample that says so, or the first the file leaves unexplained; palette pictures
// with alpha, and without their colour map refused; YCbCr of every subsampling; CIE
// L*a*b*; fax pages however few bits a row takes; old-style Deflate, and old-style JPEG
// in strips and in tiles; and files whose headers claim more than their data can give,
// or pixels wider than any writer writes, refused.
#include "PictureFiles.h"
#include "PixelsApart.h"
#include "TiffWriter.h"
#include "pixels/ImageFiles.h"
#include "pixels/PictureCheck.h"

#include <Magick++.h>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using tiffwriter::Layout;

uint64_t mostOf(int bits)
{
    return bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << bits) - 1;
}

// A level of `bits` at x, y for sample s: runs through the whole range across a picture.
uint32_t levelAt(int s, int x, int y, int bits)
{
    return uint32_t(uint64_t((x * 7 + y * 5 + s * 29) % 67) * mostOf(bits) / 66);
}

// Alpha at x, y: wholly transparent, opaque and levels between.
uint32_t alphaAt(int x, int y, int bits)
{
    return uint32_t(uint64_t((x * 3 + y * 11) % 41) * mostOf(bits) / 40);
}

// Colour channels of 0 to 1 and their alpha drawn over white, as 8-bit RGB: a
// premultiplied colour counts no more than its alpha.
uint32_t overWhite(std::array<double, 3> c, double a, bool premultiplied)
{
    uint32_t rgb = 0;
    for (double v : c) {
        const double drawn = premultiplied ? std::min(v, a) + 1 - a : v * a + 1 - a;
        rgb = rgb << 8 | uint32_t(std::clamp(drawn, 0.0, 1.0) * 255 + 0.5);
    }
    return rgb;
}

// The picture opened from `file` is `width` x `height` and within `within` of `want`
// everywhere.
template <typename Want>
void expectPixels(const QByteArray& file, int width, int height, int within, Want want)
{
    ASSERT_FALSE(file.isEmpty());
    const PicturePtr opened = imagefiles::pictureFromBytes(file);
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->bounds(), QRect(0, 0, width, height));
    testing::Message first;
    EXPECT_EQ(pixelsOff(*opened, within, want, first), 0) << "pixels off, the first at " << first;
}

// The file refused, from its headers and by the decoder.
void expectRefused(const QByteArray& file)
{
    ASSERT_FALSE(file.isEmpty());
    EXPECT_FALSE(picturecheck::examine(file));
    EXPECT_FALSE(imagefiles::pictureFromBytes(file));
}

// The file as a temporary file of its own, for libtiff to read in a test.
struct TiffOnDisk {
    explicit TiffOnDisk(const QByteArray& bytes)
    {
        if (file.open() && file.write(bytes) == bytes.size() && file.flush())
            tiff = TIFFOpen(file.fileName().toLocal8Bit().constData(), "r");
    }
    ~TiffOnDisk()
    {
        if (tiff)
            TIFFClose(tiff);
    }
    tiffwriter::detail::Quiet quiet;
    QTemporaryFile file;
    TIFF* tiff = nullptr;
};

// libtiff's own RGBA reading of a file, drawn over white; null when it cannot read it.
QImage readByLibtiff(const QByteArray& bytes)
{
    const TiffOnDisk disk(bytes);
    if (!disk.tiff)
        return QImage();
    uint32_t w = 0, h = 0;
    TIFFGetField(disk.tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(disk.tiff, TIFFTAG_IMAGELENGTH, &h);
    std::vector<uint32_t> raster(size_t(w) * h);
    if (!TIFFReadRGBAImageOriented(disk.tiff, w, h, raster.data(), ORIENTATION_TOPLEFT, 1))
        return QImage();
    QImage out(int(w), int(h), QImage::Format_RGB32);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t v = raster[size_t(y) * w + x], a = TIFFGetA(v);
            out.setPixel(int(x), int(y), qRgb(int(TIFFGetR(v) + 255 - a), int(TIFFGetG(v) + 255 - a),
                                              int(TIFFGetB(v) + 255 - a)));
        }
    return out;
}

// --- Grey, RGB and CMYK samples ----------------------------------------------------------

TEST(TiffSamplesTest, GreyOfZeroForWhiteIsTurnedRoundButNotItsAlpha)
{
    // Grey that counts from white to black, of every width of sample, opaque and with
    // alpha, contiguous and in planes: the grey turned round, the alpha as it is.
    for (int bits : {1, 4, 8, 12, 16})
        for (bool withAlpha : {false, true})
            for (bool planar : {false, true}) {
                Layout l;
                l.width = 45;
                l.height = 31;
                l.photometric = PHOTOMETRIC_MINISWHITE;
                l.bits = bits;
                l.planar = planar;
                l.rowsPerStrip = 7;
                l.compression = COMPRESSION_LZW;
                if (withAlpha)
                    l.extra = {EXTRASAMPLE_UNASSALPHA};
                SCOPED_TRACE(testing::Message() << bits << " bits" << (withAlpha ? ", alpha" : "")
                                                << (planar ? ", planes" : ""));
                const auto value = [&](int s, int x, int y) {
                    return s == 1 ? alphaAt(x, y, bits) : levelAt(0, x, y, bits);
                };
                const double most = double(mostOf(bits));
                expectPixels(tiffwriter::write(l, value), l.width, l.height, 1, [&](int x, int y) {
                    const double grey = 1 - value(0, x, y) / most;
                    return overWhite({grey, grey, grey}, withAlpha ? value(1, x, y) / most : 1.0, false);
                });
            }
}

TEST(TiffSamplesTest, APremultipliedColourAboveItsAlphaCountsAsMuchAsItsAlpha)
{
    // Colour premultiplied by its alpha cannot be more than the alpha; where a file has
    // it so, each channel stays within its own 8 bits, as white as the alpha lets it be.
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB})
        for (int bits : {8, 16})
            for (bool planar : {false, true}) {
                Layout l;
                l.width = 37;
                l.height = 29;
                l.photometric = photometric;
                l.bits = bits;
                l.planar = planar;
                l.extra = {EXTRASAMPLE_ASSOCALPHA};
                SCOPED_TRACE(testing::Message() << "photometric " << photometric << ", " << bits << " bits"
                                                << (planar ? ", planes" : ""));
                const int colours = l.colours();
                // Colour of any level, whatever the alpha.
                const auto value = [&](int s, int x, int y) {
                    return s == colours ? alphaAt(x, y, bits) : levelAt(s, x, y, bits);
                };
                const double most = double(mostOf(bits));
                expectPixels(tiffwriter::write(l, value), l.width, l.height, 1, [&](int x, int y) {
                    std::array<double, 3> c;
                    for (int k = 0; k < 3; ++k)
                        c[size_t(k)] = value(colours == 1 ? 0 : k, x, y) / most;
                    return overWhite(c, value(colours, x, y) / most, true);
                });
            }
}

TEST(TiffSamplesTest, AnExtraSampleTheFileLeavesUnexplainedIsAlpha)
{
    // Samples past the colours with no ExtraSamples tag to tell what they are count as of
    // unspecified meaning, and the first of those is alpha, as in a file that says so:
    // grey, RGB and CMYK, 8 and 16 bits, contiguous and in planes, with one such sample
    // and with two (the second stepped over).
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB, PHOTOMETRIC_SEPARATED})
        for (int bits : {8, 16})
            for (bool planar : {false, true})
                for (int extras : {1, 2}) {
                    Layout l;
                    l.width = 41;
                    l.height = 23;
                    l.photometric = photometric;
                    l.bits = bits;
                    l.planar = planar;
                    l.rowsPerStrip = 8;
                    l.extra = std::vector<uint16_t>(size_t(extras), EXTRASAMPLE_UNSPECIFIED);
                    l.extraSamplesTag = false;
                    SCOPED_TRACE(testing::Message() << "photometric " << photometric << ", " << bits << " bits"
                                                    << (planar ? ", planes" : "") << ", " << extras << " extra");
                    const int colours = l.colours();
                    const auto value = [&](int s, int x, int y) -> uint32_t {
                        if (s == colours)
                            return alphaAt(x, y, bits);
                        if (s > colours)
                            return uint32_t(mostOf(bits)) - alphaAt(x, y, bits);
                        return levelAt(s, x, y, bits);
                    };
                    const double most = double(mostOf(bits));
                    expectPixels(tiffwriter::write(l, value), l.width, l.height, 1, [&](int x, int y) {
                        std::array<double, 3> c;
                        if (colours == 4)
                            for (int k = 0; k < 3; ++k)
                                c[size_t(k)] = (1 - value(k, x, y) / most) * (1 - value(3, x, y) / most);
                        else
                            for (int k = 0; k < 3; ++k)
                                c[size_t(k)] = value(colours == 1 ? 0 : k, x, y) / most;
                        return overWhite(c, value(colours, x, y) / most, false);
                    });
                }
}

TEST(TiffSamplesTest, PixelsWiderThanCmykAndAlphaOf32BitsAreRefused)
{
    // CMYK and alpha of 32 bits a sample, 160 bits, is the widest pixel a writer writes.
    Layout widest;
    widest.width = 20;
    widest.height = 10;
    widest.photometric = PHOTOMETRIC_SEPARATED;
    widest.bits = 32;
    widest.extra = {EXTRASAMPLE_UNASSALPHA};
    const auto value = [](int s, int x, int y) { return s == 4 ? 0xFFFFFFFFu : levelAt(s, x, y, 32); };
    expectPixels(tiffwriter::write(widest, value), 20, 10, 1, [&](int x, int y) {
        std::array<double, 3> c;
        for (int k = 0; k < 3; ++k)
            c[size_t(k)] = (1 - value(k, x, y) / 4294967295.0) * (1 - value(3, x, y) / 4294967295.0);
        return overWhite(c, 1, false);
    });
    // Wider: RGB, alpha and two more of 32 bits (192), grey and ten more of 16 (176),
    // sixteen samples of 16 bits (256).
    struct Wide {
        uint16_t photometric;
        int bits, extras;
    };
    for (const Wide& w : {Wide{PHOTOMETRIC_RGB, 32, 3}, Wide{PHOTOMETRIC_MINISBLACK, 16, 10},
                          Wide{PHOTOMETRIC_MINISBLACK, 16, 15}}) {
        Layout l = widest;
        l.photometric = w.photometric;
        l.bits = w.bits;
        l.extra = std::vector<uint16_t>(size_t(w.extras), EXTRASAMPLE_UNSPECIFIED);
        l.extra[0] = EXTRASAMPLE_UNASSALPHA;
        SCOPED_TRACE(testing::Message() << l.samples() << " samples of " << w.bits << " bits");
        expectRefused(tiffwriter::write(l, [](int, int, int) { return 1000u; }));
    }
}

// --- Palette pictures ----------------------------------------------------------------------

// A palette of 2^bits colours, three 16-bit values each; `eightBit`: every value below
// 256, as old writers wrote colour maps of 8 bits.
std::vector<uint16_t> paletteOf(int bits, bool eightBit = false)
{
    std::vector<uint16_t> p;
    for (int i = 0; i < (1 << bits); ++i)
        for (int k = 0; k < 3; ++k) {
            const int level = (i * (37 + 60 * k) + 11 * k) % 256;
            p.push_back(uint16_t(eightBit ? level : level * 257 + (i + k) % 7));
        }
    return p;
}

TEST(TiffSamplesTest, PalettePicturesWithAlphaAreDrawnOverWhite)
{
    // Palettes of 1 to 8 bits and of 12, and an old one of 8-bit colour map values;
    // opaque, with alpha (said, premultiplied, or of unspecified meaning), contiguous and
    // in planes, in strips and in tiles. Indices of 3, 5, 6, 7 and 12 bits come back
    // from their 16-bit scaling only when rounded.
    struct Alpha {
        const char* name;
        std::vector<uint16_t> extra;
    };
    const Alpha alphas[] = {{"opaque", {}},
                            {"alpha", {EXTRASAMPLE_UNASSALPHA}},
                            {"premultiplied alpha", {EXTRASAMPLE_ASSOCALPHA}},
                            {"unspecified, then alpha", {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA}},
                            {"unspecified", {EXTRASAMPLE_UNSPECIFIED}}};
    for (int bits : {1, 2, 3, 4, 5, 6, 7, 8, 12})
        for (const Alpha& alpha : alphas)
            for (bool planar : {false, true})
                for (bool tiled : {false, true})
                    for (bool eightBitMap : {false, true}) {
                        if (eightBitMap && (bits != 8 || planar || tiled))
                            continue;
                        Layout l;
                        l.width = 43;
                        l.height = 35;
                        l.photometric = PHOTOMETRIC_PALETTE;
                        l.bits = bits;
                        l.extra = alpha.extra;
                        l.planar = planar;
                        l.tileWidth = l.tileHeight = tiled ? 16 : 0;
                        l.rowsPerStrip = 6;
                        l.compression = COMPRESSION_ADOBE_DEFLATE;
                        SCOPED_TRACE(testing::Message() << bits << " bits, " << alpha.name << (planar ? ", planes" : "")
                                                        << (tiled ? ", tiles" : "")
                                                        << (eightBitMap ? ", 8-bit colour map" : ""));
                        const int alphaSample = int(alpha.extra.size());
                        const bool premultiplied = !alpha.extra.empty() && alpha.extra.back() == EXTRASAMPLE_ASSOCALPHA;
                        const auto value = [&](int s, int x, int y) -> uint32_t {
                            if (s == 0)
                                return levelAt(0, x, y, bits);
                            const uint32_t a = alphaAt(x, y, bits);
                            return s == alphaSample ? a : uint32_t(mostOf(bits)) - a;
                        };
                        const std::vector<uint16_t> palette = paletteOf(bits, eightBitMap);
                        const double full = eightBitMap ? 255 : 65535, most = double(mostOf(bits));
                        expectPixels(tiffwriter::write(l, value, palette), l.width, l.height, 1, [&](int x, int y) {
                            const size_t i = value(0, x, y);
                            const std::array<double, 3> c{palette[3 * i] / full, palette[3 * i + 1] / full,
                                                          palette[3 * i + 2] / full};
                            return overWhite(c, alpha.extra.empty() ? 1.0 : value(alphaSample, x, y) / most,
                                             premultiplied);
                        });
                    }
}

TEST(TiffSamplesTest, APaletteWithoutItsWholeColourMapIsRefused)
{
    // Without the colour map, or with one of fewer colours than its indices reach, a
    // palette picture cannot be drawn: not as grey, nor as RGB.
    for (int bits : {4, 8})
        for (int samples : {1, 2, 3}) {
            Layout l;
            l.width = 30;
            l.height = 20;
            l.photometric = PHOTOMETRIC_PALETTE;
            l.bits = bits;
            l.extra = std::vector<uint16_t>(size_t(samples - 1), EXTRASAMPLE_UNASSALPHA);
            if (samples == 3)
                l.extra = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNSPECIFIED};
            SCOPED_TRACE(testing::Message() << bits << " bits, " << samples << " samples");
            const auto value = [&](int, int x, int y) { return levelAt(0, x, y, bits); };
            const QByteArray whole = tiffwriter::write(l, value, paletteOf(bits));
            ASSERT_TRUE(imagefiles::pictureFromBytes(whole));
            {
                SCOPED_TRACE("no colour map");
                expectRefused(tiffwriter::write(l, value));
            }
            SCOPED_TRACE("a colour map of half the colours");
            expectRefused(tiffwriter::withCount(whole, TIFFTAG_COLORMAP, 3u << (bits - 1)));
        }
}

// --- YCbCr ---------------------------------------------------------------------------------

// How a YCbCr file's samples become colour: its coefficients (of red, green and blue in
// the brightness) and its reference black and white of each sample.
struct YCbCrCoding {
    std::array<float, 3> luma{0.299f, 0.587f, 0.114f};
    std::array<float, 6> reference{0, 255, 128, 255, 128, 255};
};

// The 8-bit RGB of a brightness and two colour differences, from the formulas.
uint32_t rgbOfYCbCr(const YCbCrCoding& coding, int y, int cb, int cr)
{
    const auto& r = coding.reference;
    const double luma = (y - r[0]) * 255.0 / (r[1] - r[0]);
    const double blueDifference = (cb - r[2]) * 127.0 / (r[3] - r[2]);
    const double redDifference = (cr - r[4]) * 127.0 / (r[5] - r[4]);
    const double red = luma + redDifference * (2 - 2 * coding.luma[0]);
    const double blue = luma + blueDifference * (2 - 2 * coding.luma[2]);
    const double green = (luma - coding.luma[2] * blue - coding.luma[0] * red) / coding.luma[1];
    uint32_t rgb = 0;
    for (double v : {red, green, blue})
        rgb = rgb << 8 | uint32_t(std::clamp(v, 0.0, 255.0) + 0.5);
    return rgb;
}

TEST(TiffSamplesTest, YCbCrOfEverySubsamplingOpensWithTheColoursItsSamplesGive)
{
    // Blocks of 1 x 1 to 4 x 4 pixels sharing their colour differences, on pictures whose
    // sides are and are not whole numbers of blocks, in strips and in tiles larger than
    // the picture or not, uncompressed and LZW; with the coefficients and reference
    // black and white the file gives; and samples in planes.
    const std::array<int, 2> blocks[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {4, 1}, {4, 2}, {4, 4}};
    const std::array<int, 2> sides[] = {{40, 32}, {37, 30}, {39, 31}, {38, 29}, {13, 5}};
    const YCbCrCoding usual;
    // Brightness of 16 to 235, differences of 16 to 240, HDTV's coefficients.
    const YCbCrCoding video{{0.2126f, 0.7152f, 0.0722f}, {16, 235, 128, 240, 128, 240}};
    int tried = 0;
    for (const auto& block : blocks)
        for (const auto& side : sides)
            for (int tile : {0, 16, 64})
                for (uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW})
                    for (const YCbCrCoding* coding : {&usual, &video}) {
                        if (coding == &video && (tile != 0 || compression != COMPRESSION_NONE))
                            continue;
                        Layout l;
                        l.width = side[0];
                        l.height = side[1];
                        l.tileWidth = l.tileHeight = tile;
                        l.rowsPerStrip = 8;
                        l.compression = compression;
                        if (coding == &video)
                            l.moreTags = [&](TIFF* tiff) {
                                TIFFSetField(tiff, TIFFTAG_YCBCRCOEFFICIENTS, video.luma.data());
                                TIFFSetField(tiff, TIFFTAG_REFERENCEBLACKWHITE, video.reference.data());
                            };
                        SCOPED_TRACE(testing::Message() << "blocks of " << block[0] << " x " << block[1] << ", "
                                                        << l.width << " x " << l.height << ", tiles " << tile
                                                        << ", compression " << compression
                                                        << (coding == &video ? ", video levels" : ""));
                        const auto luma = [](int x, int y) { return uint8_t(30 + (x * 37 + y * 53) % 190); };
                        const auto chroma = [](int k, int bx, int by) {
                            return uint8_t(k == 0 ? 70 + (bx * 23 + by * 41) % 110 : 190 - (bx * 31 + by * 17) % 120);
                        };
                        expectPixels(tiffwriter::writeYCbCr(l, block[0], block[1], luma, chroma), l.width, l.height, 1,
                                     [&](int x, int y) {
                                         return rgbOfYCbCr(*coding, luma(x, y), chroma(0, x / block[0], y / block[1]),
                                                           chroma(1, x / block[0], y / block[1]));
                                     });
                        ++tried;
                    }
    EXPECT_EQ(tried, 7 * 5 * (6 + 1));
    // Each sample in a plane of its own, every pixel its own colour differences.
    for (int tile : {0, 16}) {
        Layout l;
        l.width = 37;
        l.height = 30;
        l.photometric = PHOTOMETRIC_YCBCR;
        l.planar = true;
        l.tileWidth = l.tileHeight = tile;
        l.rowsPerStrip = 8;
        l.moreTags = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(1), uint16_t(1)); };
        SCOPED_TRACE(testing::Message() << "planes, tiles " << tile);
        const auto value = [](int s, int x, int y) {
            return uint32_t(s == 0 ? 30 + (x * 37 + y * 53) % 190 : 70 + (x * 23 + y * 41 + s * 50) % 110);
        };
        expectPixels(tiffwriter::write(l, value), l.width, l.height, 1, [&](int x, int y) {
            return rgbOfYCbCr(usual, int(value(0, x, y)), int(value(1, x, y)), int(value(2, x, y)));
        });
    }
}

// --- CIE L*a*b* ----------------------------------------------------------------------------

// The XYZ of a white point given as its chromaticity x, y, of brightness 1.
std::array<double, 3> whiteOf(double x, double y)
{
    return {x / y, 1, (1 - x - y) / y};
}

const std::array<double, 2> d65{0.3127, 0.3290};
const std::array<double, 2> d50{0.3457, 0.3585};

using Matrix = std::array<std::array<double, 3>, 3>;

std::array<double, 3> times(const Matrix& m, const std::array<double, 3>& v)
{
    std::array<double, 3> out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[size_t(i)] += m[size_t(i)][size_t(j)] * v[size_t(j)];
    return out;
}

// An sRGB colour of L*, a*, b* seen against the white point `white`, as a display shows
// a picture: its white shown as the display's white (Bradford's adaptation to D65),
// then sRGB's primaries and curve.
uint32_t srgbOfLab(double l, double a, double b, std::array<double, 2> white)
{
    const auto inverse = [](double t) {
        return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29);
    };
    const double fy = (l + 16) / 116;
    const std::array<double, 3> w = whiteOf(white[0], white[1]);
    const std::array<double, 3> xyz{w[0] * inverse(fy + a / 500), inverse(fy), w[2] * inverse(fy - b / 200)};
    const Matrix bradford{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
    const Matrix fromBradford{{{0.9869929, -0.1470543, 0.1599627},
                               {0.4323053, 0.5183603, 0.0492912},
                               {-0.0085287, 0.0400428, 0.9684867}}};
    const std::array<double, 3> source = times(bradford, w), target = times(bradford, whiteOf(d65[0], d65[1]));
    std::array<double, 3> cone = times(bradford, xyz);
    for (int k = 0; k < 3; ++k)
        cone[size_t(k)] *= target[size_t(k)] / source[size_t(k)];
    const Matrix toLinearSrgb{{{3.2404542, -1.5371385, -0.4985314},
                               {-0.9692660, 1.8760108, 0.0415560},
                               {0.0556434, -0.2040259, 1.0572252}}};
    uint32_t rgb = 0;
    for (double c : times(toLinearSrgb, times(fromBradford, cone))) {
        c = std::clamp(c, 0.0, 1.0);
        const double shown = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        rgb = rgb << 8 | uint32_t(shown * 255 + 0.5);
    }
    return rgb;
}

// The L*, a* and b* a CIELab TIFF's samples give (8 or 16 bits: L* of 0 to 100 over the
// whole range, a* and b* signed, of 1 a level or 1/256), and its alpha of 0 to 1.
struct Lab {
    double l, a, b, alpha;
};
Lab labOf(int bits, uint32_t l, uint32_t a, uint32_t b, uint32_t alpha)
{
    const double most = double(mostOf(bits));
    if (bits == 8)
        return {l * 100 / most, double(int8_t(a)), double(int8_t(b)), alpha / most};
    return {l * 100 / most, int16_t(a) / 256.0, int16_t(b) / 256.0, alpha / most};
}

TEST(TiffSamplesTest, CieLabOpensWithinALevelOfItsColours)
{
    // L*a*b* of 8 and 16 bits, opaque and with alpha, contiguous and in planes, against
    // D65 (the white when the file gives none) or the white point the file gives: every
    // colour within a level of its sRGB.
    for (int bits : {8, 16})
        for (bool withAlpha : {false, true})
            for (bool planar : {false, true})
                for (bool whiteGiven : {false, true}) {
                    Layout l;
                    l.width = 64;
                    l.height = 48;
                    l.photometric = PHOTOMETRIC_CIELAB;
                    l.bits = bits;
                    l.planar = planar;
                    l.rowsPerStrip = 16;
                    l.compression = COMPRESSION_ADOBE_DEFLATE;
                    if (withAlpha)
                        l.extra = {EXTRASAMPLE_UNASSALPHA};
                    float white[2] = {float(d50[0]), float(d50[1])};
                    if (whiteGiven)
                        l.moreTags = [&](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_WHITEPOINT, white); };
                    SCOPED_TRACE(testing::Message() << bits << " bits" << (withAlpha ? ", alpha" : "")
                                                    << (planar ? ", planes" : "") << (whiteGiven ? ", D50" : ", D65"));
                    // L* across the picture, a* and b* from -100 to 100 down and across it.
                    const uint32_t most = uint32_t(mostOf(bits)), mask = most;
                    const double step = bits == 8 ? 1 : 256;
                    const auto value = [&](int s, int x, int y) -> uint32_t {
                        switch (s) {
                        case 0:
                            return uint32_t(uint64_t(x * 48 + y) * most / (64 * 48 - 1));
                        case 1:
                            return uint32_t(int(std::lround((y * 200.0 / 47 - 100) * step))) & mask;
                        case 2:
                            return uint32_t(int(std::lround(((x * 7 + y * 5) % 64 * 200.0 / 63 - 100) * step))) & mask;
                        default:
                            return alphaAt(x, y, bits);
                        }
                    };
                    const std::array<double, 2> whitePoint =
                        whiteGiven ? std::array<double, 2>{white[0], white[1]} : d65;
                    expectPixels(tiffwriter::write(l, value), l.width, l.height, 1, [&](int x, int y) {
                        const Lab c = labOf(bits, value(0, x, y), value(1, x, y), value(2, x, y),
                                            withAlpha ? value(3, x, y) : most);
                        const uint32_t rgb = srgbOfLab(c.l, c.a, c.b, whitePoint);
                        return overWhite({(rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0, (rgb & 255) / 255.0},
                                         c.alpha, false);
                    });
                }
}

// The colours of a contiguous CIELab TIFF's samples, drawn over white, read sample by
// sample with libtiff; null when it cannot be read so.
QImage labColours(const QByteArray& file)
{
    const TiffOnDisk disk(file);
    if (!disk.tiff)
        return QImage();
    uint32_t w = 0, h = 0;
    uint16_t bits = 0, samples = 0;
    TIFFGetField(disk.tiff, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(disk.tiff, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(disk.tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(disk.tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    float* white = nullptr;
    const std::array<double, 2> whitePoint =
        TIFFGetField(disk.tiff, TIFFTAG_WHITEPOINT, &white) ? std::array<double, 2>{white[0], white[1]} : d65;
    if (bits != 8 && bits != 16)
        return QImage();
    QImage out(int(w), int(h), QImage::Format_RGB32);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(disk.tiff)));
    for (uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(disk.tiff, row.data(), y) < 0)
            return QImage();
        for (uint32_t x = 0; x < w; ++x) {
            const auto sample = [&](int s) -> uint32_t {
                const size_t at = size_t(x) * samples + size_t(s);
                return bits == 8 ? row[at] : reinterpret_cast<const uint16_t*>(row.data())[at];
            };
            const uint32_t alpha = samples > 3 ? sample(3) : uint32_t(mostOf(bits));
            const Lab c = labOf(bits, sample(0), sample(1), sample(2), alpha);
            const uint32_t rgb = srgbOfLab(c.l, c.a, c.b, whitePoint);
            out.setPixel(int(x), int(y), overWhite({(rgb >> 16 & 255) / 255.0, (rgb >> 8 & 255) / 255.0,
                                                    (rgb & 255) / 255.0}, c.alpha, false));
        }
    }
    return out;
}

TEST(TiffSamplesTest, ImageMagicksCieLabTiffsOpenWithinALevelOfTheirColours)
{
    // As ImageMagick writes L*a*b*, 8 and 16 bits, opaque and with alpha: the colours of
    // the samples it wrote. (The photo it was given differs by more: its 16-bit a* and b*
    // are 257ths where the format has 256ths, and 8 bits keep little of dark colours.)
    const QImage photo = picturefiles::photo(90, 60);
    for (int depth : {8, 16})
        for (bool withAlpha : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits" << (withAlpha ? ", alpha" : ""));
            const QImage source = withAlpha ? picturefiles::seeThroughPhoto(90, 60) : photo;
            const QByteArray file = picturefiles::writtenByImageMagick(source, "TIFF", [&](Magick::Image& i) {
                i.depth(size_t(depth));
                i.colorSpace(Magick::LabColorspace);
                i.compressType(Magick::NoCompression);
            });
            const QImage theirs = labColours(file);
            ASSERT_EQ(theirs.size(), source.size());
            expectPixels(file, 90, 60, 1, [&](int x, int y) { return theirs.pixel(x, y); });
        }
}

// --- Fax, old-style Deflate and the data each compression must hold --------------------------

TEST(TiffSamplesTest, FaxPagesOpenHoweverFewBitsARowTakes)
{
    // A blank page takes a bit a row in Group 4; a page of a pattern more. Each
    // compression of fax, 1-bit of 0 for white as fax machines write them.
    const uint16_t compressions[] = {COMPRESSION_CCITTRLE, COMPRESSION_CCITTFAX3, COMPRESSION_CCITTFAX4};
    for (uint16_t compression : compressions)
        for (bool twoDimensional : {false, true})
            for (bool blank : {true, false}) {
                if (twoDimensional && compression != COMPRESSION_CCITTFAX3)
                    continue;
                Layout l;
                l.width = 256;
                l.height = 3000;
                l.photometric = PHOTOMETRIC_MINISWHITE;
                l.bits = 1;
                l.rowsPerStrip = 3000;
                l.compression = compression;
                if (twoDimensional)
                    l.moreTags = [](TIFF* tiff) { TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING); };
                SCOPED_TRACE(testing::Message() << "compression " << compression << (twoDimensional ? ", 2-D" : "")
                                                << (blank ? ", blank" : ", a pattern"));
                const auto black = [&](int x, int y) {
                    return !blank && ((x / 3 + y / 7) % 5 == 0 || (x * y) % 11 == 0);
                };
                const QByteArray file = tiffwriter::write(l, [&](int, int x, int y) { return black(x, y) ? 1u : 0u; });
                if (blank && compression == COMPRESSION_CCITTFAX4) {
                    EXPECT_LT(file.size(), l.height); // fewer bytes than rows
                }
                expectPixels(file, l.width, l.height, 0,
                             [&](int x, int y) { return black(x, y) ? 0x000000u : 0xFFFFFFu; });
            }
}

TEST(TiffSamplesTest, OldStyleDeflateIsReadAsDeflate)
{
    // The Deflate of older writers, compression 32946: the same data under another name.
    for (uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_RGB}) {
        Layout l;
        l.width = 50;
        l.height = 40;
        l.photometric = photometric;
        l.rowsPerStrip = 16;
        l.compression = COMPRESSION_ADOBE_DEFLATE;
        const auto value = [](int s, int x, int y) { return levelAt(s, x, y, 8); };
        const QByteArray file = tiffwriter::withValue(tiffwriter::write(l, value), TIFFTAG_COMPRESSION,
                                                      COMPRESSION_DEFLATE);
        SCOPED_TRACE(testing::Message() << "photometric " << photometric);
        expectPixels(file, l.width, l.height, 0, [&](int x, int y) {
            return photometric == PHOTOMETRIC_RGB ? value(0, x, y) << 16 | value(1, x, y) << 8 | value(2, x, y)
                                                  : value(0, x, y) * 0x010101u;
        });
    }
}

TEST(TiffSamplesTest, HeadersClaimingMorePixelsThanTheirDataCanGiveAreRefused)
{
    // A file whose picture is taller than its strip's data can fill: uncompressed data
    // gives a byte a byte, PackBits at most 64 (a run of 128 in two bytes), fax at least
    // a bit a row. The same files with their own height pass.
    struct Case {
        const char* name;
        uint16_t photometric, compression;
        int bits, width, height, claimed;
    };
    const Case cases[] = {
        {"uncompressed, twice as tall", PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 8, 64, 64, 128},
        {"uncompressed RGB, a row more", PHOTOMETRIC_RGB, COMPRESSION_NONE, 8, 64, 64, 65},
        {"PackBits of one colour, twice as tall", PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 8, 256, 256, 512},
        {"a blank Group 4 page, ten times as tall", PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, 1, 256, 3000, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout l;
        l.width = c.width;
        l.height = c.height;
        l.photometric = c.photometric;
        l.bits = c.bits;
        l.rowsPerStrip = 65535; // one strip, however tall the picture is said to be
        l.compression = c.compression;
        const QByteArray file = tiffwriter::write(l, [&](int s, int x, int y) {
            return c.compression == COMPRESSION_NONE ? levelAt(s, x, y, 8) : 0u;
        });
        ASSERT_TRUE(picturecheck::examine(file));
        expectRefused(tiffwriter::withValue(file, TIFFTAG_IMAGELENGTH, uint32_t(c.claimed)));
    }
}

// --- Old-style JPEG --------------------------------------------------------------------------

// A JPEG stream's bytes after its first scan header: the coded data an old-style JPEG
// strip may hold alone.
QByteArray afterFirstScanHeader(const QByteArray& jpeg)
{
    const qsizetype scan = picturefiles::jpegMarker(jpeg, 0xDA);
    return scan < 0 ? QByteArray() : jpeg.mid(scan + 2 + (uint8_t(jpeg[scan + 2]) << 8 | uint8_t(jpeg[scan + 3])));
}

TEST(TiffSamplesTest, OldStyleJpegIsTakenOnlyAsSequentialHuffmanCodedJpeg)
{
    // Old-style JPEG TIFFs as scanners and cameras wrote them open with the colours
    // libtiff's own reading gives them, in blocks of 1 x 1 to 2 x 2 pixels, and near
    // the smooth picture they were made of.
    QImage smooth(48, 37, QImage::Format_RGB32);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, qRgb(20 + x * 4, 230 - y * 5, 60 + (x + y) * 2));
    for (const std::array<int, 2>& block : {std::array<int, 2>{1, 1}, {2, 1}, {2, 2}})
        for (bool bareStrip : {false, true}) {
            SCOPED_TRACE(testing::Message() << "blocks of " << block[0] << " x " << block[1]
                                            << (bareStrip ? ", the strip its scan alone" : ", the strip the stream"));
            jpegwriter::Options o;
            o.h = block[0];
            o.v = block[1];
            const QByteArray jpeg = jpegwriter::write(smooth, o);
            const QByteArray file = tiffwriter::oldStyleJpegTiff(48, 37, block[0], block[1], jpeg,
                                                                 bareStrip ? afterFirstScanHeader(jpeg) : QByteArray());
            const QImage theirs = readByLibtiff(file);
            ASSERT_EQ(theirs.size(), smooth.size());
            expectPixels(file, 48, 37, 1, [&](int x, int y) { return theirs.pixel(x, y); });
            expectPixels(file, 48, 37, 8, [&](int x, int y) { return smooth.pixel(x, y); });
        }
    // Refused from the headers: JPEGProc other than baseline, a stream (the one that
    // JPEGInterchangeFormat points at, or a strip's own) that is progressive or
    // arithmetic coded.
    jpegwriter::Options progressive, arithmetic;
    progressive.progressive = true;
    arithmetic.arithmetic = true;
    const QByteArray baseline = jpegwriter::write(smooth), costly = jpegwriter::write(smooth, progressive),
                     arithmeticCoded = jpegwriter::write(smooth, arithmetic);
    struct Refused {
        const char* name;
        QByteArray file;
    };
    const Refused refused[] = {
        {"lossless JPEGProc", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, baseline, QByteArray(), JPEGPROC_LOSSLESS)},
        {"a progressive stream", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, costly)},
        {"a progressive stream, the strip after its first scan header",
         tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, costly, afterFirstScanHeader(costly))},
        {"an arithmetic-coded stream", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, arithmeticCoded)},
        {"an arithmetic-coded stream, the strip after its first scan header",
         tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, arithmeticCoded, afterFirstScanHeader(arithmeticCoded))},
        {"a progressive strip", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, baseline, costly)},
        {"an arithmetic-coded strip", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, baseline, arithmeticCoded)},
        {"a progressive strip, no stream", tiffwriter::oldStyleJpegTiff(48, 37, 2, 2, QByteArray(), costly)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        expectRefused(r.file);
    }
}

TEST(TiffSamplesTest, OldStyleJpegTilesAreDecodedWholeOneAfterAnother)
{
    // Old-style JPEG tiles are stretches of one stream, each decoded whole, those reaching
    // below the picture too, so that the next begins where its data does: tiles of 16 and
    // 32 a side over a picture no whole number of tiles high, colour in blocks of 1 x 1
    // and 2 x 2, open with the colours libtiff's own reading gives them.
    QImage smooth(53, 37, QImage::Format_RGB32);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, qRgb(20 + x * 3, 230 - y * 5, 60 + (x + y) * 2));
    for (int side : {16, 32})
        for (int block : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "tiles of " << side << ", blocks of " << block);
            const QByteArray file = tiffwriter::oldStyleJpegTiles(smooth, side, block);
            const QImage theirs = readByLibtiff(file);
            ASSERT_EQ(theirs.size(), smooth.size());
            expectPixels(file, smooth.width(), smooth.height(), 1, [&](int x, int y) { return theirs.pixel(x, y); });
            expectPixels(file, smooth.width(), smooth.height(), 8, [&](int x, int y) { return smooth.pixel(x, y); });
        }
    // Being decoded whole, they count whole toward what decoding costs: three tiles of
    // 2048 x 2048 over a picture one row high decode more than twice its samples and
    // 16 MiB, and are refused from the headers.
    expectRefused(tiffwriter::oldStyleJpegTiles(picturefiles::plain(6144, 1, qRgb(90, 120, 30)), 2048, 2));
}

} // namespace
