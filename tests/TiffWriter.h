#pragma once
// TIFF files of any layout, written with libtiff from samples of one's choosing: grey
// (either way round), RGB, CMYK or palette, of any whole samples, extra samples of any
// meaning, contiguous or in planes, in strips or tiles, of any compression libtiff
// writes; and a JPEG stream of one's own as the one strip of a TIFF.
#include "JpegWriter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace tiffwriter {

struct Layout {
    int width = 64, height = 64;
    uint16_t photometric = PHOTOMETRIC_RGB;
    int bits = 8;
    std::vector<uint16_t> extra; // the meaning of each extra sample
    bool planar = false;
    int tileWidth = 0, tileHeight = 0; // 0: strips
    int rowsPerStrip = 0; // 0: libtiff's choice
    uint16_t compression = COMPRESSION_NONE;
    uint16_t orientation = ORIENTATION_TOPLEFT;

    int colours() const
    {
        switch (photometric) {
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_YCBCR:
            return 3;
        case PHOTOMETRIC_SEPARATED:
            return 4;
        default:
            return 1;
        }
    }
    int samples() const { return colours() + int(extra.size()); }
};

// Sample s (of the pixel's, 0 up) at x, y, within the layout's bits; for a palette
// picture, the index.
using Samples = std::function<uint32_t(int s, int x, int y)>;

namespace detail {
// libtiff's messages unprinted while it lives, whatever handlers another library (such
// as ImageMagick's TIFF coder) has set, which are set again after.
struct Quiet {
    Quiet() : error(TIFFSetErrorHandler(nullptr)), warning(TIFFSetWarningHandler(nullptr)) {}
    ~Quiet()
    {
        TIFFSetErrorHandler(error);
        TIFFSetWarningHandler(warning);
    }
    TIFFErrorHandler error, warning;
};

// Samples `first` to `first + count - 1` of the pixels from x on, `each` samples a
// pixel, packed first bit first into `out` (16- and 32-bit ones in the machine's order).
inline void pack(const Layout& l, const Samples& value, int y, int x, int pixels, int first, int each,
                 std::vector<uint8_t>& out, size_t at)
{
    // Pixels past the picture stay 0.
    if (y >= l.height)
        return;
    pixels = std::min(pixels, l.width - x);
    uint64_t bit = 0;
    for (int p = 0; p < pixels; ++p)
        for (int s = first; s < first + each; ++s) {
            const uint32_t v = value(s, x + p, y);
            if (l.bits == 16) {
                const uint16_t w = uint16_t(v);
                std::memcpy(&out[at + bit / 8], &w, 2);
            } else if (l.bits == 32) {
                std::memcpy(&out[at + bit / 8], &v, 4);
            } else {
                for (int b = l.bits - 1; b >= 0; --b) {
                    const uint64_t place = bit + uint64_t(l.bits - 1 - b);
                    if (v >> b & 1)
                        out[at + place / 8] |= uint8_t(0x80 >> (place % 8));
                }
            }
            bit += uint64_t(l.bits);
        }
}
// The bytes of the TIFF file that `fill` writes; empty when it fails.
inline QByteArray written(const std::function<bool(TIFF*)>& fill)
{
    const Quiet quiet;
    QTemporaryFile file;
    if (!file.open())
        return QByteArray();
    TIFF* tiff = TIFFOpen(file.fileName().toLocal8Bit().constData(), "w");
    if (!tiff)
        return QByteArray();
    const bool ok = fill(tiff);
    TIFFClose(tiff);
    QFile back(file.fileName());
    if (!ok || !back.open(QIODevice::ReadOnly))
        return QByteArray();
    return back.readAll();
}
} // namespace detail

// The file's bytes; empty when libtiff refuses to write it.
inline QByteArray write(const Layout& l, const Samples& value, const std::vector<uint16_t>& palette = {})
{
    return detail::written([&](TIFF* tiff) {
    const int samples = l.samples();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(l.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(l.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(l.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, l.orientation);
    if (!l.extra.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(l.extra.size()), l.extra.data());
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        const size_t n = size_t(1) << l.bits;
        std::vector<uint16_t> r(n), g(n), b(n);
        for (size_t i = 0; i < n && 3 * i + 2 < palette.size(); ++i) {
            r[i] = palette[3 * i];
            g[i] = palette[3 * i + 1];
            b[i] = palette[3 * i + 2];
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    if (l.compression == COMPRESSION_JPEG) {
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 95);
        if (l.photometric == PHOTOMETRIC_YCBCR)
            TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    }
    const int planes = l.planar ? samples : 1, each = l.planar ? 1 : samples;
    bool ok = true;
    if (l.tileWidth > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(l.tileWidth));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(l.tileHeight));
        const size_t rowBytes = (size_t(l.tileWidth) * size_t(each) * size_t(l.bits) + 7) / 8;
        for (int p = 0; p < planes && ok; ++p)
            for (int top = 0; top < l.height && ok; top += l.tileHeight)
                for (int left = 0; left < l.width && ok; left += l.tileWidth) {
                    std::vector<uint8_t> tile(rowBytes * size_t(l.tileHeight));
                    for (int y = 0; y < l.tileHeight; ++y)
                        detail::pack(l, value, top + y, left, l.tileWidth, l.planar ? p : 0, each, tile,
                                     size_t(y) * rowBytes);
                    ok = TIFFWriteTile(tiff, tile.data(), uint32_t(left), uint32_t(top), 0, uint16_t(p)) >= 0;
                }
    } else {
        const int rows = l.rowsPerStrip > 0 ? l.rowsPerStrip : int(TIFFDefaultStripSize(tiff, 0));
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(rows));
        const size_t rowBytes = (size_t(l.width) * size_t(each) * size_t(l.bits) + 7) / 8;
        for (int p = 0; p < planes && ok; ++p)
            for (int top = 0; top < l.height && ok; top += rows) {
                const int count = std::min(rows, l.height - top);
                std::vector<uint8_t> strip(rowBytes * size_t(count));
                for (int y = 0; y < count; ++y)
                    detail::pack(l, value, top + y, 0, l.width, l.planar ? p : 0, each, strip, size_t(y) * rowBytes);
                ok = TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, uint32_t(top), uint16_t(p)), strip.data(),
                                           tmsize_t(strip.size())) >= 0;
            }
    }
    return ok;
    });
}

// A JPEG stream of one's own as the one strip of a TIFF (compression 7), its frame's
// components as grey, YCbCr (taken as RGB), or CMYK.
inline QByteArray withJpegStrip(int width, int height, int components, const QByteArray& jpeg)
{
    return detail::written([&](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(components));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 components == 1 ? PHOTOMETRIC_MINISBLACK : components == 4 ? PHOTOMETRIC_SEPARATED : PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    return TIFFWriteRawStrip(tiff, 0, const_cast<char*>(jpeg.constData()), tmsize_t(jpeg.size())) >= 0;
    });
}

// A progressive, arithmetic-coded CMYK JPEG of one colour whose last AC coefficient is
// refined bit by bit, in every component: a few hundred bytes that keep the decoder
// passing over every block again and again.
inline QByteArray costlyProgressiveJpeg(int side)
{
    jpegwriter::Frame frame;
    frame.width = frame.height = side;
    frame.colours = JCS_CMYK;
    frame.arithmetic = true;
    for (int c = 0; c < 4; ++c)
        frame.scans.push_back({{c}, 0, 0, 0, 0});
    for (int c = 0; c < 4; ++c) {
        frame.scans.push_back({{c}, 1, 63, 0, 10});
        for (int al = 9; al >= 0; --al)
            frame.scans.push_back({{c}, 63, 63, al + 1, al});
    }
    return jpegwriter::write(frame, [](int, int, int, int k) { return k == 0 ? 64 : 0; });
}

// That stream as the one strip of a TIFF, padded after its end with as many zeros as the
// TIFF check asks of a strip of its size (a byte for 2048 of its pixels' bytes), and more.
inline QByteArray costlyJpegTiff(int side)
{
    const QByteArray jpeg = costlyProgressiveJpeg(side);
    const qsizetype least = qsizetype(side) * side * 4 / 2048 + 7000;
    return withJpegStrip(side, side, 4, jpeg + QByteArray(std::max<qsizetype>(least - jpeg.size(), 0), '\0'));
}

} // namespace tiffwriter
