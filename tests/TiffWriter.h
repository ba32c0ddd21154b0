#pragma once
// TIFF files of any layout, written with libtiff from samples of one's choosing: grey
// (either way round), RGB, CMYK, CIE L*a*b* or palette, of any whole samples, extra
// samples of any meaning (or of none the file tells), contiguous or in planes, in strips
// or tiles, of any compression libtiff writes; YCbCr in blocks of any subsampling; a JPEG
// stream of one's own as the one strip of a TIFF; old-style JPEG TIFFs in strips or tiles
// put together by hand; and a written file with one entry of its directory changed.
#include "JpegWriter.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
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
    bool extraSamplesTag = true; // false: the extra samples are written, the tag telling them is not
    std::function<void(TIFF*)> moreTags; // any other tags, set before the pixels are written

    int colours() const
    {
        switch (photometric) {
        case PHOTOMETRIC_RGB:
        case PHOTOMETRIC_YCBCR:
        case PHOTOMETRIC_CIELAB:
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
// picture, the index; a signed sample (CIE a* and b*) as its bits in two's complement.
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

// The file's bytes; empty when libtiff refuses to write it. A palette picture without a
// palette (three 16-bit values an index) has no colour map.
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
    if (!l.extra.empty() && l.extraSamplesTag)
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(l.extra.size()), l.extra.data());
    if (l.moreTags)
        l.moreTags(tiff);
    if (l.photometric == PHOTOMETRIC_PALETTE && !palette.empty()) {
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

// A YCbCr picture of 8-bit samples, as its file holds it: blocks of `across` x `down`
// pixels, each block's brightness samples row by row and then its two colour differences,
// in the layout's strips (of a multiple of `down` rows) or tiles, of its compression.
// `luma(x, y)` for any pixel of the blocks, those past the picture too; `chroma(k, bx, by)`
// for block bx, by: k 0 for Cb, 1 for Cr.
inline QByteArray writeYCbCr(const Layout& l, int across, int down, const std::function<uint8_t(int, int)>& luma,
                             const std::function<uint8_t(int, int, int)>& chroma)
{
    return detail::written([&](TIFF* tiff) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(l.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(l.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, uint16_t(across), uint16_t(down));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.compression);
    if (l.moreTags)
        l.moreTags(tiff);
    // The blocks of a piece `width` pixels wide whose top left pixel is at left, top.
    const auto blocks = [&](int left, int top, int width, int rows) {
        std::vector<uint8_t> out;
        for (int by = 0; by < (rows + down - 1) / down; ++by)
            for (int bx = 0; bx < (width + across - 1) / across; ++bx) {
                for (int dy = 0; dy < down; ++dy)
                    for (int dx = 0; dx < across; ++dx)
                        out.push_back(luma(left + bx * across + dx, top + by * down + dy));
                for (int k = 0; k < 2; ++k)
                    out.push_back(chroma(k, left / across + bx, top / down + by));
            }
        return out;
    };
    bool ok = true;
    if (l.tileWidth > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(l.tileWidth));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(l.tileHeight));
        for (int top = 0; top < l.height && ok; top += l.tileHeight)
            for (int left = 0; left < l.width && ok; left += l.tileWidth) {
                std::vector<uint8_t> tile = blocks(left, top, l.tileWidth, l.tileHeight);
                ok = TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, uint32_t(left), uint32_t(top), 0, 0), tile.data(),
                                          tmsize_t(tile.size())) >= 0;
            }
    } else {
        const int rows = l.rowsPerStrip > 0 ? l.rowsPerStrip : l.height;
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(rows));
        for (int top = 0; top < l.height && ok; top += rows) {
            std::vector<uint8_t> strip = blocks(0, top, l.width, std::min(rows, l.height - top));
            ok = TIFFWriteEncodedStrip(tiff, TIFFComputeStrip(tiff, uint32_t(top), 0), strip.data(),
                                       tmsize_t(strip.size())) >= 0;
        }
    }
    return ok;
    });
}

// Where the entry for `tag` lies in the first directory of a little-endian TIFF (as
// libtiff writes them here); -1 when there is none.
inline qsizetype entryOf(const QByteArray& file, uint16_t tag)
{
    const auto u16 = [&](qsizetype at) { return uint16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8); };
    const qsizetype directory = qsizetype(qFromLittleEndian<quint32>(file.constData() + 4));
    for (int i = 0; i < u16(directory); ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        if (u16(entry) == tag)
            return entry;
    }
    return -1;
}

// The file with the entry for `tag` given another count (of values at the same place).
inline QByteArray withCount(QByteArray file, uint16_t tag, uint32_t count)
{
    const qsizetype entry = entryOf(file, tag);
    if (entry >= 0)
        qToLittleEndian<quint32>(count, file.data() + entry + 4);
    return file;
}

// The file with the entry for `tag`, of one value, given another value.
inline QByteArray withValue(QByteArray file, uint16_t tag, uint32_t value)
{
    const qsizetype entry = entryOf(file, tag);
    if (entry >= 0) {
        const bool shortValue = uint8_t(file[entry + 2]) == TIFF_SHORT;
        if (shortValue)
            qToLittleEndian<quint16>(quint16(value), file.data() + entry + 8);
        else
            qToLittleEndian<quint32>(value, file.data() + entry + 8);
    }
    return file;
}

// Where value `index` of the entry for `tag` (of shorts or longs) lies, and its bytes;
// -1 where there is no such entry.
inline std::pair<qsizetype, int> placeOfValue(const QByteArray& file, uint16_t tag, uint32_t index)
{
    const qsizetype entry = entryOf(file, tag);
    if (entry < 0)
        return {-1, 0};
    const int width = uint8_t(file[entry + 2]) == TIFF_SHORT ? 2 : 4;
    const qsizetype values = qFromLittleEndian<quint32>(file.constData() + entry + 4) * width <= 4
        ? entry + 8
        : qsizetype(qFromLittleEndian<quint32>(file.constData() + entry + 8));
    return {values + qsizetype(width) * index, width};
}

inline uint32_t valueAt(const QByteArray& file, uint16_t tag, uint32_t index)
{
    const auto [at, width] = placeOfValue(file, tag, index);
    return at < 0 ? 0
        : width == 2 ? qFromLittleEndian<quint16>(file.constData() + at)
                     : qFromLittleEndian<quint32>(file.constData() + at);
}

// The file with that value made `value`.
inline QByteArray withValueAt(QByteArray file, uint16_t tag, uint32_t index, uint32_t value)
{
    const auto [at, width] = placeOfValue(file, tag, index);
    if (at >= 0 && width == 2)
        qToLittleEndian<quint16>(quint16(value), file.data() + at);
    else if (at >= 0)
        qToLittleEndian<quint32>(value, file.data() + at);
    return file;
}

// A little-endian TIFF put together by hand: blocks of bytes after the header, then one
// directory of the entries given (in the order of their tags), whose values are numbers
// or the places of blocks.
class HandMadeTiff {
public:
    // Puts a block of bytes in the file: where it lies.
    uint32_t add(const QByteArray& block)
    {
        const uint32_t at = uint32_t(bytes_.size());
        bytes_.append(block);
        if (bytes_.size() % 2)
            bytes_.append('\0');
        return at;
    }
    // Short values, in the entry when they fit and in a block of their own else.
    void shorts(uint16_t tag, const std::vector<uint16_t>& values)
    {
        QByteArray block;
        for (uint16_t v : values)
            block.append(char(v & 0xFF)).append(char(v >> 8));
        entry(tag, TIFF_SHORT, uint32_t(values.size()),
              values.size() <= 2 ? qFromLittleEndian<quint32>((block + QByteArray(4, '\0')).constData()) : add(block));
    }
    void longValue(uint16_t tag, uint32_t value) { entry(tag, TIFF_LONG, 1, value); }
    void entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        entries_.push_back({tag, type, count, value});
    }

    QByteArray bytes() const
    {
        QByteArray out = bytes_;
        qToLittleEndian<quint32>(quint32(out.size()), out.data() + 4);
        std::vector<Entry> sorted = entries_;
        std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        const auto put = [&](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                out.append(char((v >> (8 * i)) & 0xFF));
        };
        put(uint32_t(sorted.size()), 2);
        for (const Entry& e : sorted) {
            put(e.tag, 2);
            put(e.type, 2);
            put(e.count, 4);
            put(e.value, 4);
        }
        put(0, 4);
        return out;
    }

private:
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    QByteArray bytes_ = QByteArray("II*\0\0\0\0\0", 8);
    std::vector<Entry> entries_;
};

// An old-style JPEG TIFF (compression 6) of 8-bit YCbCr in one strip, as old scanners
// and cameras wrote them. JPEGInterchangeFormat points at the JPEG stream `interchange`
// (its tables, frame and scan) unless it is empty; the strip holds `strip`, or that same
// stream when `strip` is empty. `across` x `down` is the subsampling the tags tell.
inline QByteArray oldStyleJpegTiff(int width, int height, int across, int down, const QByteArray& interchange,
                                   const QByteArray& strip = QByteArray(), uint16_t jpegProc = JPEGPROC_BASELINE)
{
    HandMadeTiff t;
    const uint32_t stream = interchange.isEmpty() ? 0 : t.add(interchange);
    const uint32_t stripAt = strip.isEmpty() ? stream : t.add(strip);
    t.longValue(TIFFTAG_IMAGEWIDTH, uint32_t(width));
    t.longValue(TIFFTAG_IMAGELENGTH, uint32_t(height));
    t.shorts(TIFFTAG_BITSPERSAMPLE, {8, 8, 8});
    t.shorts(TIFFTAG_COMPRESSION, {COMPRESSION_OJPEG});
    t.shorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_YCBCR});
    t.longValue(TIFFTAG_STRIPOFFSETS, stripAt);
    t.shorts(TIFFTAG_SAMPLESPERPIXEL, {3});
    t.longValue(TIFFTAG_ROWSPERSTRIP, uint32_t(height));
    t.longValue(TIFFTAG_STRIPBYTECOUNTS, uint32_t(strip.isEmpty() ? interchange.size() : strip.size()));
    t.shorts(TIFFTAG_PLANARCONFIG, {PLANARCONFIG_CONTIG});
    t.shorts(TIFFTAG_JPEGPROC, {jpegProc});
    if (!interchange.isEmpty()) {
        t.longValue(TIFFTAG_JPEGIFOFFSET, stream);
        t.longValue(TIFFTAG_JPEGIFBYTECOUNT, uint32_t(interchange.size()));
    }
    t.shorts(TIFFTAG_YCBCRSUBSAMPLING, {uint16_t(across), uint16_t(down)});
    return t.bytes();
}

// An old-style JPEG TIFF of 8-bit YCbCr in tiles of `side` x `side`, colour in blocks of
// `block` x `block`, as libtiff reads one: a single JPEG stream `side` wide that holds the
// tiles one under the other in their order, restarted at each tile; JPEGInterchangeFormat
// points at the whole stream and each tile at its own stretch of data, its restart mark
// left out. Tiles reaching past the picture repeat its last column and row.
inline QByteArray oldStyleJpegTiles(const QImage& picture, int side, int block)
{
    const int across = (picture.width() + side - 1) / side, down = (picture.height() + side - 1) / side;
    QImage stacked(side, side * across * down, QImage::Format_RGB32);
    for (int tile = 0; tile < across * down; ++tile)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                stacked.setPixel(x, tile * side + y,
                                 picture.pixel(std::min((tile % across) * side + x, picture.width() - 1),
                                               std::min((tile / across) * side + y, picture.height() - 1)));
    jpegwriter::Options o;
    o.h = o.v = block;
    o.restartUnits = (side / (8 * block)) * (side / (8 * block));
    const QByteArray jpeg = jpegwriter::write(stacked, o);
    // Each tile's data runs to the next restart mark, the last tile's to the end mark.
    std::vector<QByteArray> tiles;
    qsizetype start = 2;
    for (bool scan = false; !scan && start + 3 < jpeg.size();) {
        scan = uint8_t(jpeg[start + 1]) == 0xDA;
        start += 2 + (uint8_t(jpeg[start + 2]) << 8 | uint8_t(jpeg[start + 3]));
    }
    for (qsizetype i = start; i + 1 < jpeg.size(); ++i) {
        const uint8_t marker = uint8_t(jpeg[i + 1]);
        if (uint8_t(jpeg[i]) == 0xFF && ((marker >= 0xD0 && marker <= 0xD7) || marker == 0xD9)) {
            tiles.push_back(jpeg.mid(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    if (jpeg.isEmpty() || tiles.size() != size_t(across * down))
        return QByteArray();
    HandMadeTiff t;
    const uint32_t stream = t.add(jpeg);
    QByteArray offsets, counts;
    for (const QByteArray& tile : tiles) {
        offsets.append(QByteArray(4, '\0'));
        qToLittleEndian<quint32>(t.add(tile), offsets.data() + offsets.size() - 4);
        counts.append(QByteArray(4, '\0'));
        qToLittleEndian<quint32>(quint32(tile.size()), counts.data() + counts.size() - 4);
    }
    t.longValue(TIFFTAG_IMAGEWIDTH, uint32_t(picture.width()));
    t.longValue(TIFFTAG_IMAGELENGTH, uint32_t(picture.height()));
    t.shorts(TIFFTAG_BITSPERSAMPLE, {8, 8, 8});
    t.shorts(TIFFTAG_COMPRESSION, {COMPRESSION_OJPEG});
    t.shorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_YCBCR});
    t.shorts(TIFFTAG_SAMPLESPERPIXEL, {3});
    t.shorts(TIFFTAG_PLANARCONFIG, {PLANARCONFIG_CONTIG});
    t.longValue(TIFFTAG_TILEWIDTH, uint32_t(side));
    t.longValue(TIFFTAG_TILELENGTH, uint32_t(side));
    const auto longs = [&](uint16_t tag, const QByteArray& values) {
        t.entry(tag, TIFF_LONG, uint32_t(tiles.size()),
                tiles.size() == 1 ? qFromLittleEndian<quint32>(values.constData()) : t.add(values));
    };
    longs(TIFFTAG_TILEOFFSETS, offsets);
    longs(TIFFTAG_TILEBYTECOUNTS, counts);
    t.shorts(TIFFTAG_JPEGPROC, {JPEGPROC_BASELINE});
    t.longValue(TIFFTAG_JPEGIFOFFSET, stream);
    t.longValue(TIFFTAG_JPEGIFBYTECOUNT, uint32_t(jpeg.size()));
    t.shorts(TIFFTAG_YCBCRSUBSAMPLING, {uint16_t(block), uint16_t(block)});
    return t.bytes();
}

// libtiff's own RGBA reading of a `width` x `height` TIFF file: the yardstick the
// program's TIFF reading is measured against. False when libtiff cannot read it.
inline bool readByLibtiff(const QString& path, uint32_t width, uint32_t height)
{
    const detail::Quiet quiet;
    TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tiff)
        return false;
    std::vector<uint32_t> raster(size_t(width) * height);
    const bool read = TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1);
    TIFFClose(tiff);
    return read;
}

} // namespace tiffwriter
