// TIFF pictures, through libtiff, which unpacks every compression and layout: grey, RGB,
// CMYK and palette pictures of any integer samples up to 16 bits (or 32, but a palette's),
// YCbCr in blocks and CIE L*a*b* are drawn here sample by sample, their alpha (the extra
// sample that says it is alpha, or else the first of no said meaning) over white;
// new-style JPEG's YCbCr and the other colour models libtiff knows come from its own
// RGBA reading, drawn over white too. Each strip or tile is read and drawn on its own,
// so that no more than one of them is held beside the picture.
#include "pixels/ByteSource.h"
#include "pixels/PictureCheck.h"
#include "pixels/PictureDecoders.h"

#include <QtEndian>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace {

// A file libtiff reads and cannot write: the bytes of one in memory, or an open file read
// where libtiff asks, never past the size it had when it was opened.
struct Memory {
    const char* data;
    toff_t size;
    toff_t pos = 0;

    tmsize_t read(void* out, tmsize_t n)
    {
        const toff_t count = n > 0 && pos < size ? std::min<toff_t>(toff_t(n), size - pos) : 0;
        if (count == 0)
            return 0;
        std::memcpy(out, data + pos, size_t(count));
        pos += count;
        return tmsize_t(count);
    }
};

struct OpenFile {
    ByteSource& file;
    toff_t size;
    toff_t pos = 0;

    tmsize_t read(void* out, tmsize_t n)
    {
        if (n <= 0)
            return 0;
        const qsizetype got = file.read(qint64(pos), static_cast<char*>(out), qsizetype(n));
        if (got < 0)
            return -1;
        pos += toff_t(got);
        return tmsize_t(got);
    }
};

template <typename Source>
tmsize_t readSource(thandle_t handle, void* out, tmsize_t n)
{
    return static_cast<Source*>(handle)->read(out, n);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

// Offsets back from the current place or the end come as unsigned numbers that wrap.
template <typename Source>
toff_t seekSource(thandle_t handle, toff_t offset, int whence)
{
    auto* s = static_cast<Source*>(handle);
    const toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? s->size : 0;
    s->pos = base + offset;
    return s->pos;
}

int closeNothing(thandle_t)
{
    return 0;
}

template <typename Source>
toff_t sizeOfSource(thandle_t handle)
{
    return static_cast<Source*>(handle)->size;
}

// The bytes in memory are mapped as they lie, for libtiff to read strips and tiles in
// place: it never writes into a mapped file opened for reading. Uncompressed tiles are
// read this way only: libtiff refuses some that it would read through Memory::read
// ("Invalid tile byte count").
int mapMemory(thandle_t handle, void** base, toff_t* size)
{
    auto* m = static_cast<Memory*>(handle);
    *base = const_cast<char*>(m->data);
    *size = m->size;
    return 1;
}

// An open file is not mapped: one cut short while mapped would end the program.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// An error refuses the picture; a warning (a tag libtiff does not know) does not.
// Either way libtiff's own handlers, which print, are not called.
int onError(TIFF*, void* failed, const char*, const char*, va_list)
{
    *static_cast<bool*>(failed) = true;
    return 1;
}

int onWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct FreeOptions {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
using Tiff = std::unique_ptr<TIFF, CloseTiff>;

template <typename Source>
Tiff open(Source& source, TIFFMapFileProc map, bool& failed)
{
    const std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(2 * picturecheck::maxPixels * 8));
    return Tiff(TIFFClientOpenExt("picture", "r", &source, readSource<Source>, writeNothing, seekSource<Source>,
                                  closeNothing, sizeOfSource<Source>, map, unmapNothing, options.get()));
}

// How the samples of a grey, RGB or CMYK picture lie.
struct SampleLayout {
    uint32_t width = 0, height = 0;
    int colours = 1;          // grey, red, green and blue, cyan, magenta, yellow and black, or a palette's index
    bool whiteIsZero = false; // grey of 0 for white
    int bits = 8;             // a sample's: 1 to 16, or 32
    int samples = 1;          // a pixel's, colours, alpha and any others
    int alpha = -1;           // which sample is alpha; -1: none
    bool associated = false;  // colour already multiplied by alpha
    bool separate = false;    // each sample in a plane of its own
};

uint16_t fieldOr(TIFF* tiff, uint32_t tag, uint16_t fallback)
{
    uint16_t value = fallback;
    TIFFGetFieldDefaulted(tiff, tag, &value);
    return value;
}

// Samples are whole numbers without sign (or of no format named), as every picture
// writer writes them; floating point and signed samples are not read.
bool unsignedSamples(TIFF* tiff)
{
    const uint16_t format = fieldOr(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    return format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_VOID;
}

// The layout of a picture of `colours` colour samples (one for a palette's index) and
// any extra samples, all whole numbers of up to 16 bits or of 32; nothing for any other.
// Alpha is the first extra sample that says it is alpha; when none says so, a first one
// of unspecified meaning is taken for alpha, as other programs take it, and so is one the
// file does not describe at all (no ExtraSamples tag).
std::optional<SampleLayout> layoutWith(TIFF* tiff, int colours)
{
    SampleLayout layout;
    layout.colours = colours;
    layout.samples = fieldOr(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    layout.bits = fieldOr(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    layout.separate = fieldOr(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    if (layout.samples < layout.colours || layout.bits < 1 || (layout.bits > 16 && layout.bits != 32))
        return std::nullopt;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) && extra) {
        for (int k = 0; k < extraCount && layout.alpha < 0; ++k)
            if (extra[k] == EXTRASAMPLE_ASSOCALPHA || extra[k] == EXTRASAMPLE_UNASSALPHA) {
                layout.alpha = layout.colours + k;
                layout.associated = extra[k] == EXTRASAMPLE_ASSOCALPHA;
            }
        if (layout.alpha < 0 && extraCount > 0 && extra[0] == EXTRASAMPLE_UNSPECIFIED)
            layout.alpha = layout.colours;
    } else if (layout.samples > layout.colours) {
        layout.alpha = layout.colours;
    }
    if (layout.alpha >= layout.samples)
        return std::nullopt;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    return layout;
}

// The layout of a grey, RGB or CMYK picture; nothing for any other, which another
// decoder or libtiff's RGBA reading may take.
std::optional<SampleLayout> sampleLayoutOf(TIFF* tiff)
{
    const uint16_t photometric = fieldOr(tiff, TIFFTAG_PHOTOMETRIC, 0xFFFF);
    int colours;
    if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE)
        colours = 1;
    else if (photometric == PHOTOMETRIC_RGB)
        colours = 3;
    else if (photometric == PHOTOMETRIC_SEPARATED && fieldOr(tiff, TIFFTAG_INKSET, INKSET_CMYK) == INKSET_CMYK)
        colours = 4;
    else
        return std::nullopt;
    std::optional<SampleLayout> layout = layoutWith(tiff, colours);
    if (layout)
        layout->whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
    return layout;
}

// A sample full at `most` in 8 bits.
template <typename Sample>
uint32_t eightBits(uint32_t v)
{
    constexpr uint32_t most = (1u << (8 * sizeof(Sample))) - 1;
    if constexpr (most == 255)
        return v;
    else
        return (v * 255 + most / 2) / most;
}

enum class Alpha { none, unassociated, associated };

// A byte for each of 65536 numbers: looked up, it spares the drawing of samples a
// division a sample.
using ByteTable = std::array<uint8_t, 65536>;

// Of every 8-bit c and a, at [a * 256 + c].
template <typename F>
ByteTable tableOf(F f)
{
    ByteTable t{};
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t c = 0; c < 256; ++c)
            t[a * 256 + c] = uint8_t(f(c, a));
    return t;
}

// What white keeps under ink c and black a.
const ByteTable& underInk255()
{
    static const ByteTable table = tableOf([](uint32_t c, uint32_t a) { return ((255 - c) * (255 - a) + 127) / 255; });
    return table;
}

// c of alpha a drawn over white.
const ByteTable& overWhite255()
{
    static const ByteTable table = tableOf([](uint32_t c, uint32_t a) { return 255 - a + (c * a + 127) / 255; });
    return table;
}

// Every 16-bit sample in 8 bits.
const ByteTable& eightBitsOf16()
{
    static const ByteTable table = [] {
        ByteTable t{};
        for (uint32_t v = 0; v < t.size(); ++v)
            t[v] = uint8_t(eightBits<uint16_t>(v));
        return t;
    }();
    return table;
}

// f(0), f(1), ... f(n - 1), written out: a pixel's few samples then stay in registers.
template <int n, typename F>
void unrolled(F f)
{
    [&]<int... k>(std::integer_sequence<int, k...>) { (f(k), ...); }(std::make_integer_sequence<int, n>());
}

// A row of `count` pixels drawn over white: each colour sample at sample[k] (k from 0
// to colours - 1) and its alpha at sample[colours], a pixel `step` samples on. CMYK
// inks take away from white: cyan from red, magenta from green, yellow from blue, black
// from all three. With `packed` (the step, of colours and alpha or of one more), each
// sample lies k after the pixel's first: the samples of most files, which are then
// read from places known here.
template <typename Sample, int colours, Alpha alpha, int packed>
void drawRow(const Sample* const sample[5], int step, uint32_t count, uint32_t* out)
{
    constexpr uint32_t most = (1u << (8 * sizeof(Sample))) - 1;
    const Sample* const first = sample[0];
    const auto at = [&](int k, uint32_t x) -> uint32_t {
        if constexpr (packed > 0)
            return first[size_t(x) * packed + size_t(k)];
        else
            return sample[k][size_t(x) * size_t(step)];
    };
    constexpr bool eight = most == 255;
    const uint8_t* const under = eight && colours == 4 ? underInk255().data() : nullptr;
    const uint8_t* const over = eight && alpha == Alpha::unassociated ? overWhite255().data() : nullptr;
    // c * a / most, rounded: 65535 * 65535 + 32767 still fits 32 bits.
    const auto times = [](uint32_t c, uint32_t a) { return (c * a + most / 2) / most; };
    const auto underInk = [&times, under](uint32_t ink, uint32_t black) {
        if constexpr (eight)
            return uint32_t(under[black * 256 + ink]);
        else
            return times(most - ink, most - black);
    };
    const auto overWhite = [&times, over](uint32_t c, uint32_t a) {
        if constexpr (eight)
            return uint32_t(over[a * 256 + c]);
        else
            return most - a + times(c, a);
    };
    const uint8_t* const to8 = eight ? nullptr : eightBitsOf16().data();
    const auto level = [to8](uint32_t v) {
        if constexpr (eight)
            return v;
        else
            return uint32_t(to8[v]);
    };
    constexpr int drawn = std::min(colours, 3);
    uint32_t x = 0;
    if constexpr (eight && colours == 3 && alpha == Alpha::none && packed == 3) {
        // Red, green and blue read as one number of four bytes, the next pixel's red
        // dropped: every pixel but the last, whose next byte may lie past the row.
        for (; x + 1 < count; ++x)
            out[x] = 0xFF000000u | qFromBigEndian<quint32>(first + size_t(x) * 3) >> 8;
    }
    for (; x < count; ++x) {
        uint32_t c[3];
        if constexpr (colours == 4) {
            const uint32_t black = at(3, x);
            unrolled<3>([&](int k) { c[k] = underInk(at(k, x), black); });
        } else {
            unrolled<colours>([&](int k) { c[k] = at(k, x); });
        }
        // Alpha draws the colour over white, each sample still at `most`.
        if constexpr (alpha == Alpha::associated) {
            const uint32_t a = at(colours, x);
            unrolled<drawn>([&](int k) { c[k] = std::min(c[k], a) + most - a; });
        } else if constexpr (alpha == Alpha::unassociated) {
            const uint32_t a = at(colours, x);
            unrolled<drawn>([&](int k) { c[k] = overWhite(c[k], a); });
        }
        if constexpr (colours == 1)
            out[x] = 0xFF000000u | level(c[0]) * 0x010101u;
        else
            out[x] = 0xFF000000u | level(c[0]) << 16 | level(c[1]) << 8 | level(c[2]);
    }
}

using RowDrawer8 = void (*)(const uint8_t* const[5], int, uint32_t, uint32_t*);
using RowDrawer16 = void (*)(const uint16_t* const[5], int, uint32_t, uint32_t*);

template <typename Sample, int colours, Alpha alpha>
auto rowDrawerOf(bool packed, int step)
{
    constexpr int drawn = colours + (alpha == Alpha::none ? 0 : 1);
    return !packed                ? drawRow<Sample, colours, alpha, 0>
        : step == drawn           ? drawRow<Sample, colours, alpha, drawn>
        : step == drawn + 1       ? drawRow<Sample, colours, alpha, drawn + 1>
                                  : drawRow<Sample, colours, alpha, 0>;
}

template <typename Sample, int colours>
auto rowDrawerOf(Alpha alpha, bool packed, int step)
{
    return alpha == Alpha::none           ? rowDrawerOf<Sample, colours, Alpha::none>(packed, step)
        : alpha == Alpha::associated      ? rowDrawerOf<Sample, colours, Alpha::associated>(packed, step)
                                          : rowDrawerOf<Sample, colours, Alpha::unassociated>(packed, step);
}

// The row drawer for the layout's colours and alpha; `packed` when each drawn sample
// lies k after its pixel's first, a pixel `step` samples on.
template <typename Sample>
auto rowDrawer(const SampleLayout& layout, bool packed, int step)
{
    const Alpha alpha = layout.alpha < 0 ? Alpha::none : layout.associated ? Alpha::associated : Alpha::unassociated;
    return layout.colours == 1 ? rowDrawerOf<Sample, 1>(alpha, packed, step)
        : layout.colours == 3  ? rowDrawerOf<Sample, 3>(alpha, packed, step)
                               : rowDrawerOf<Sample, 4>(alpha, packed, step);
}

// Samples of any other width, packed first bit first (libtiff has put 32-bit ones in the
// machine's order), scaled to 16 bits; grey of 0 for white turned round.
void unpackRow(const uint8_t* in, int bits, uint32_t count, bool invert, uint16_t* out)
{
    if (bits == 32) {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t v;
            std::memcpy(&v, in + 4 * size_t(i), 4);
            out[i] = uint16_t((uint64_t(v) * 65535 + 0x7FFFFFFFu) / 0xFFFFFFFFu);
        }
    } else if (bits == 16) {
        std::memcpy(out, in, size_t(count) * 2);
    } else if (bits == 8) {
        // 255 to 65535 exactly: a byte's 257 times.
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint16_t(in[i] * 257u);
    } else {
        const uint32_t most = (1u << bits) - 1;
        uint64_t at = 0;
        for (uint32_t i = 0; i < count; ++i, at += uint64_t(bits)) {
            // The sample's bits lie within three bytes from its first.
            const uint8_t* p = in + at / 8;
            const uint32_t shift = uint32_t(at % 8);
            const uint32_t span = (shift + uint32_t(bits) + 7) / 8;
            uint32_t word = 0;
            for (uint32_t b = 0; b < 3; ++b)
                word = word << 8 | (b < span ? p[b] : 0u);
            const uint32_t v = (word >> (24 - shift - uint32_t(bits))) & most;
            out[i] = uint16_t((v * 65535 + most / 2) / most);
        }
    }
    if (invert)
        for (uint32_t i = 0; i < count; ++i)
            out[i] = uint16_t(65535 - out[i]);
}

// The most bytes of a strip's or tile's samples held at once.
constexpr qint64 largestPieceBytes = picturecheck::maxPixels * 8;

// Whether a tile is decoded whole. Only down to the picture's last row, but for old-style
// JPEG, whose decoder is not asked to stop inside a piece: a tile reaching far below the
// picture costs nothing there.
bool readsTilesWhole(TIFF* tiff)
{
    return fieldOr(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) == COMPRESSION_OJPEG;
}

// The bytes of a piece's planes, each made once for every piece of a picture, as zeros
// the system hands out without filling them (calloc writes only what it reuses, not
// fresh pages). libtiff leaves a few bytes of a piece unwritten in some damaged files
// (Deflate data running past the piece), which are then what the piece before left there,
// or 0, however the file was read. Nothing when memory runs short.
struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};
using PlaneBytes = std::vector<std::unique_ptr<uint8_t[], FreeBytes>>;

// Bytes of a piece this large are asked of the system in pages of 2 MiB, where it gives
// them: a piece of hundreds of megabytes is touched once a page as it is decoded, and
// pages of 4 KiB made that a third of the decoding's time.
constexpr qint64 largePieceBytes = 32LL * 1024 * 1024;
constexpr uintptr_t hugePage = 2 * 1024 * 1024;

std::optional<PlaneBytes> planeBytes(int planes, qint64 bytes)
{
    PlaneBytes made;
    for (int p = 0; p < planes; ++p) {
        made.emplace_back(static_cast<uint8_t*>(std::calloc(size_t(bytes), 1)));
        if (!made.back())
            return std::nullopt;
        if (bytes >= largePieceBytes) {
            const uintptr_t start = (uintptr_t(made.back().get()) + hugePage - 1) & ~(hugePage - 1);
            const uintptr_t end = (uintptr_t(made.back().get()) + uintptr_t(bytes)) & ~(hugePage - 1);
            ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
        }
    }
    return made;
}

// One strip or tile as read: the part of the picture it covers, and the bytes of each
// plane read, `width` pixels a row (a tile's whole width, or the picture's).
struct Piece {
    uint32_t top, left, rows, columns, width;
    const PlaneBytes& planes;
    const uint8_t* plane(size_t p) const { return planes[p].get(); }
};

// Reads every strip or tile of a `width` x `height` picture in turn, of each of its first
// `planes` planes, and hands it to `draw`. `bytesFor(width, rows)`: the bytes of a piece
// of so many pixels a row and rows, which a piece read must hold whole. One piece is held
// at a time. False when a piece is larger than a piece may be or cannot be read whole.
template <typename BytesFor, typename Draw>
bool forEachPiece(TIFF* tiff, uint32_t width, uint32_t height, int planes, BytesFor bytesFor, bool& failed,
                  Draw draw)
{
    const bool tiled = TIFFIsTiled(tiff);
    uint32_t pieceWidth = width, pieceHeight = height;
    if (tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &pieceWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &pieceHeight);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &pieceHeight);
        pieceHeight = std::min(pieceHeight, height);
    }
    const quint64 pieceArea = quint64(pieceWidth) * pieceHeight;
    if (pieceArea == 0 || pieceArea > quint64(picturecheck::maxPixels) * 4)
        return false;
    const bool whole = tiled && readsTilesWhole(tiff);
    const qint64 pieceBytes = bytesFor(pieceWidth, whole ? pieceHeight : std::min(pieceHeight, height));
    if (pieceBytes <= 0 || pieceBytes * planes > largestPieceBytes)
        return false;
    const std::optional<PlaneBytes> piece = planeBytes(planes, pieceBytes);
    if (!piece)
        return false;
    for (uint32_t top = 0; top < height; top += pieceHeight) {
        const uint32_t rows = std::min(pieceHeight, height - top);
        // Only the picture's rows of a piece are decoded (but of a tile read whole).
        const qint64 needed = whole ? pieceBytes : bytesFor(pieceWidth, rows);
        for (uint32_t left = 0; left < width; left += pieceWidth) {
            for (int p = 0; p < planes; ++p) {
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, uint16_t(p)), (*piece)[p].get(),
                                          tmsize_t(needed))
                    : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, uint16_t(p)), (*piece)[p].get(),
                                           tmsize_t(pieceBytes));
                if (failed || got < needed)
                    return false;
            }
            draw(Piece{top, left, rows, std::min(pieceWidth, width - left), pieceWidth, *piece});
        }
    }
    return true;
}

// The bytes of `rows` rows of `width` pixels of a layout's samples: all of them, or one
// plane's.
qint64 sampleBytes(const SampleLayout& layout, uint32_t width, uint32_t rows)
{
    const int step = layout.separate ? 1 : layout.samples;
    return (qint64(width) * step * layout.bits + 7) / 8 * rows;
}

// How many planes hold a layout's colour and alpha: those and the planes before them.
int planesDrawn(const SampleLayout& layout)
{
    return layout.separate ? std::max(layout.colours - 1, layout.alpha) + 1 : 1;
}

// Every strip or tile of a layout's colour and alpha planes, as forEachPiece hands them.
template <typename Draw>
bool forEachPieceOf(TIFF* tiff, const SampleLayout& layout, bool& failed, Draw draw)
{
    return forEachPiece(
        tiff, layout.width, layout.height, planesDrawn(layout),
        [&](uint32_t width, uint32_t rows) { return sampleBytes(layout, width, rows); }, failed, draw);
}

// Every strip or tile read and drawn: the planes of a piece, then its pixels row by row.
QImage decodeSamples(TIFF* tiff, const SampleLayout& layout, bool& failed)
{
    if (!TIFFIsTiled(tiff)) {
        uint32_t rowsPerStrip = layout.height;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        if (TIFFStripSize(tiff) > sampleBytes(layout, layout.width, std::min(rowsPerStrip, layout.height)))
            return QImage();
    }
    QImage out(int(layout.width), int(layout.height), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    const int step = layout.separate ? 1 : layout.samples;
    const bool direct = (layout.bits == 8 || layout.bits == 16) && !layout.whiteIsZero;
    // Colour samples first and alpha after them, one after the other in the one plane.
    const bool packed = !layout.separate && (layout.alpha < 0 || layout.alpha == layout.colours);
    const auto drawEight = rowDrawer<uint8_t>(layout, packed, step);
    const auto drawSixteen = rowDrawer<uint16_t>(layout, packed, step);
    // The samples of one row of a piece, each unpacked to 16 bits.
    std::vector<uint16_t> unpacked[5];
    // The samples drawn: the colours, then alpha.
    int drawn[5] = {0, 1, 2, 3, 0};
    drawn[layout.colours] = std::max(layout.alpha, 0);
    const int drawnCount = layout.colours + (layout.alpha < 0 ? 0 : 1);
    const bool whole = forEachPieceOf(tiff, layout, failed, [&](const Piece& piece) {
        const qint64 rowBytes = sampleBytes(layout, piece.width, 1);
        for (uint32_t y = 0; y < piece.rows; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(piece.top + y))) + piece.left;
            // Where each drawn sample of the row's first pixel lies: in its own
            // plane, or one after the other in the one plane.
            if (direct) {
                const int sampleBytes = layout.bits / 8;
                const uint8_t* first[5] = {};
                for (int k = 0; k < drawnCount; ++k)
                    first[k] = layout.separate ? piece.plane(size_t(drawn[k])) + y * rowBytes
                                               : piece.plane(0) + y * rowBytes + drawn[k] * sampleBytes;
                if (layout.bits == 16) {
                    const uint16_t* sample[5];
                    for (int k = 0; k < 5; ++k)
                        sample[k] = reinterpret_cast<const uint16_t*>(first[k]);
                    drawSixteen(sample, step, piece.columns, line);
                } else {
                    drawEight(first, step, piece.columns, line);
                }
                continue;
            }
            const uint16_t* sample[5] = {};
            if (layout.separate) {
                for (int k = 0; k < drawnCount; ++k) {
                    unpacked[k].resize(piece.columns);
                    unpackRow(piece.plane(size_t(drawn[k])) + y * rowBytes, layout.bits, piece.columns,
                              layout.whiteIsZero && k == 0, unpacked[k].data());
                    sample[k] = unpacked[k].data();
                }
            } else {
                unpacked[0].resize(size_t(piece.columns) * size_t(step));
                unpackRow(piece.plane(0) + y * rowBytes, layout.bits, piece.columns * uint32_t(step), false,
                          unpacked[0].data());
                if (layout.whiteIsZero)
                    for (uint32_t x = 0; x < piece.columns; ++x)
                        unpacked[0][size_t(x) * size_t(step)] = uint16_t(65535 - unpacked[0][size_t(x) * size_t(step)]);
                for (int k = 0; k < drawnCount; ++k)
                    sample[k] = unpacked[0].data() + drawn[k];
            }
            drawSixteen(sample, layout.separate ? 1 : step, piece.columns, line);
        }
    });
    return whole ? out : QImage();
}

// The colour and alpha samples of one row of a piece, each scaled to 16 bits: colour
// sample k (or alpha, at k = colours) of pixel x at sample(k)[x * step()].
class RowSamples {
public:
    explicit RowSamples(const SampleLayout& layout) : layout_(layout) {}

    void read(const Piece& piece, uint32_t y)
    {
        const qint64 rowBytes = sampleBytes(layout_, piece.width, 1);
        const int drawn = layout_.colours + (layout_.alpha < 0 ? 0 : 1);
        if (!layout_.separate) {
            unpacked_[0].resize(size_t(piece.columns) * size_t(layout_.samples));
            unpackRow(piece.plane(0) + y * rowBytes, layout_.bits, piece.columns * uint32_t(layout_.samples),
                      false, unpacked_[0].data());
            for (int k = 0; k < drawn; ++k)
                sample_[k] = unpacked_[0].data() + (k < layout_.colours ? k : layout_.alpha);
            return;
        }
        for (int k = 0; k < drawn; ++k) {
            unpacked_[k].resize(piece.columns);
            unpackRow(piece.plane(size_t(k < layout_.colours ? k : layout_.alpha)) + y * rowBytes,
                      layout_.bits, piece.columns, false, unpacked_[k].data());
            sample_[k] = unpacked_[k].data();
        }
    }
    const uint16_t* sample(int k) const { return sample_[k]; }
    int step() const { return layout_.separate ? 1 : layout_.samples; }

private:
    const SampleLayout& layout_;
    std::vector<uint16_t> unpacked_[4];
    const uint16_t* sample_[4] = {};
};

// Pixels of colours worked out here, red, green, blue and alpha of 16 bits each, drawn
// over white as a colour picture's samples are.
class ColourRow {
public:
    explicit ColourRow(const SampleLayout& layout) : draw_(rowDrawer<uint16_t>(colourLayout(layout), true, 4)) {}
    uint16_t* pixels(uint32_t count)
    {
        rgba_.resize(size_t(count) * 4);
        return rgba_.data();
    }
    void draw(uint32_t count, uint32_t* out) const
    {
        const uint16_t* sample[5] = {rgba_.data(), rgba_.data() + 1, rgba_.data() + 2, rgba_.data() + 3, nullptr};
        draw_(sample, 4, count, out);
    }

private:
    static SampleLayout colourLayout(SampleLayout layout)
    {
        layout.colours = 3;
        return layout;
    }
    RowDrawer16 draw_;
    std::vector<uint16_t> rgba_;
};

// A palette picture: each pixel an index into its colour map, drawn over white by its
// alpha as a colour picture is. A colour map whose every value is below 256 is one of
// 8-bit values, as old writers wrote them and other readers take them.
QImage decodePalette(TIFF* tiff, bool& failed)
{
    const std::optional<SampleLayout> layout = layoutWith(tiff, 1);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!layout || layout->bits > 16 || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue))
        return QImage();
    const uint32_t most = (1u << layout->bits) - 1;
    const auto below256 = [](uint16_t v) { return v < 256; };
    const bool eightBit = std::all_of(red, red + most + 1, below256) && std::all_of(green, green + most + 1, below256)
        && std::all_of(blue, blue + most + 1, below256);
    const uint16_t scale = eightBit ? 257 : 1;
    QImage out(int(layout->width), int(layout->height), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    // Opaque, each index's colour is drawn once, and 8-bit indices are read as they lie.
    std::vector<uint32_t> drawn;
    if (layout->alpha < 0)
        for (uint32_t i = 0; i <= most; ++i)
            drawn.push_back(0xFF000000u | eightBits<uint16_t>(red[i] * scale) << 16
                            | eightBits<uint16_t>(green[i] * scale) << 8 | eightBits<uint16_t>(blue[i] * scale));
    RowSamples samples(*layout);
    ColourRow colours(*layout);
    const bool whole = forEachPieceOf(tiff, *layout, failed, [&](const Piece& piece) {
        const size_t step = size_t(samples.step());
        const qint64 rowBytes = sampleBytes(*layout, piece.width, 1);
        for (uint32_t y = 0; y < piece.rows; ++y) {
            auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(piece.top + y))) + piece.left;
            if (!drawn.empty() && layout->bits == 8) {
                const uint8_t* index = piece.plane(0) + y * rowBytes;
                for (uint32_t x = 0; x < piece.columns; ++x)
                    line[x] = drawn[index[x * step]];
                continue;
            }
            samples.read(piece, y);
            // Samples come scaled to 16 bits; rounding gives the index back exactly.
            const uint16_t *indices = samples.sample(0), *alpha = samples.sample(1);
            const auto indexAt = [&](uint32_t x) { return (uint32_t(indices[x * step]) * most + 32767) / 65535; };
            if (!drawn.empty()) {
                for (uint32_t x = 0; x < piece.columns; ++x)
                    line[x] = drawn[indexAt(x)];
                continue;
            }
            uint16_t* pixel = colours.pixels(piece.columns);
            for (uint32_t x = 0; x < piece.columns; ++x, pixel += 4) {
                const uint32_t index = indexAt(x);
                pixel[0] = uint16_t(red[index] * scale);
                pixel[1] = uint16_t(green[index] * scale);
                pixel[2] = uint16_t(blue[index] * scale);
                pixel[3] = alpha[x * step];
            }
            colours.draw(piece.columns, line);
        }
    });
    return whole ? out : QImage();
}

// CIE L*a*b* seen against a white point, as sRGB: the white point's white shown as the
// display's white (Bradford's adaptation to D65, sRGB's white), then sRGB's primaries and
// curve, the curve from a table of every 16-bit level of light.
class LabColours {
public:
    // The white point as its chromaticity x, y.
    LabColours(double x, double y) : curve_(65536), curve8_(65536)
    {
        using Matrix = std::array<std::array<double, 3>, 3>;
        const auto times = [](const Matrix& m, const std::array<double, 3>& v) {
            std::array<double, 3> out{};
            for (size_t i = 0; i < 3; ++i)
                out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
            return out;
        };
        const Matrix bradford{{{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
        const Matrix fromBradford{{{0.9869929, -0.1470543, 0.1599627},
                                   {0.4323053, 0.5183603, 0.0492912},
                                   {-0.0085287, 0.0400428, 0.9684867}}};
        const Matrix toLinearSrgb{{{3.2404542, -1.5371385, -0.4985314},
                                   {-0.9692660, 1.8760108, 0.0415560},
                                   {0.0556434, -0.2040259, 1.0572252}}};
        const std::array<double, 3> white{x / y, 1, (1 - x - y) / y};
        const std::array<double, 3> d65{0.3127 / 0.3290, 1, (1 - 0.3127 - 0.3290) / 0.3290};
        const std::array<double, 3> source = times(bradford, white), target = times(bradford, d65);
        // Each of X, Y and Z over the white's (what L*a*b* gives) to linear sRGB.
        for (size_t k = 0; k < 3; ++k) {
            std::array<double, 3> unit{};
            unit[k] = white[k];
            std::array<double, 3> cone = times(bradford, unit);
            for (size_t c = 0; c < 3; ++c)
                cone[c] *= target[c] / source[c];
            const std::array<double, 3> linear = times(toLinearSrgb, times(fromBradford, cone));
            for (size_t c = 0; c < 3; ++c)
                toLinear_[c][k] = linear[c];
        }
        for (size_t i = 0; i < curve_.size(); ++i) {
            const double light = double(i) / 65535;
            const double shown = light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
            curve_[i] = uint16_t(shown * 65535 + 0.5);
            curve8_[i] = uint8_t(shown * 255 + 0.5);
        }
    }

    // The 16-bit sRGB of L* (0 to 100), a* and b*.
    void rgb16(double l, double a, double b, uint16_t* out) const
    {
        const std::array<size_t, 3> light = lightOf(l, a, b);
        for (size_t c = 0; c < 3; ++c)
            out[c] = curve_[light[c]];
    }
    // The same as an opaque pixel of 8-bit sRGB.
    uint32_t rgb32(double l, double a, double b) const
    {
        const std::array<size_t, 3> light = lightOf(l, a, b);
        return 0xFF000000u | uint32_t(curve8_[light[0]]) << 16 | uint32_t(curve8_[light[1]]) << 8 | curve8_[light[2]];
    }

private:
    // Each colour's light, of 0 to 65535.
    std::array<size_t, 3> lightOf(double l, double a, double b) const
    {
        const double fy = (l + 16) / 116;
        const double relative[3] = {inverse(fy + a / 500), inverse(fy), inverse(fy - b / 200)};
        std::array<size_t, 3> light;
        for (size_t c = 0; c < 3; ++c) {
            const double v =
                toLinear_[c][0] * relative[0] + toLinear_[c][1] * relative[1] + toLinear_[c][2] * relative[2];
            light[c] = size_t(std::clamp(v, 0.0, 1.0) * 65535 + 0.5);
        }
        return light;
    }
    static double inverse(double t)
    {
        constexpr double edge = 6.0 / 29;
        return t > edge ? t * t * t : 3 * edge * edge * (t - 4.0 / 29);
    }
    std::array<std::array<double, 3>, 3> toLinear_{};
    std::vector<uint16_t> curve_;
    std::vector<uint8_t> curve8_;
};

// A CIE L*a*b* picture of 8 or 16 bits a sample: L* from 0 to 100 over the sample's
// range, a* and b* signed (in 256ths at 16 bits), against the white point the file gives
// or else D65; drawn over white by its alpha as a colour picture is.
QImage decodeLab(TIFF* tiff, bool& failed)
{
    const std::optional<SampleLayout> layout = layoutWith(tiff, 3);
    if (!layout || (layout->bits != 8 && layout->bits != 16))
        return QImage();
    double x = 0.3127, y = 0.3290;
    float* white = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_WHITEPOINT, &white) && white) {
        x = white[0];
        y = white[1];
    }
    QImage out(int(layout->width), int(layout->height), QImage::Format_RGB32);
    if (!(std::isfinite(x) && std::isfinite(y) && x > 0 && y > 0 && x + y < 1) || out.isNull())
        return QImage();
    const LabColours lab(x, y);
    const bool sixteen = layout->bits == 16;
    RowSamples samples(*layout);
    ColourRow colours(*layout);
    const bool whole = forEachPieceOf(tiff, *layout, failed, [&](const Piece& piece) {
        const size_t step = size_t(samples.step());
        for (uint32_t row = 0; row < piece.rows; ++row) {
            samples.read(piece, row);
            const uint16_t *l = samples.sample(0), *a = samples.sample(1), *b = samples.sample(2),
                           *alpha = samples.sample(3);
            // Samples come scaled to 16 bits: an 8-bit one 257 times its own.
            const auto signedOf = [&](uint16_t v) {
                return sixteen ? int16_t(v) / 256.0 : double(int8_t(v / 257));
            };
            auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(piece.top + row))) + piece.left;
            if (layout->alpha < 0) {
                for (uint32_t i = 0; i < piece.columns; ++i) {
                    const size_t at = i * step;
                    line[i] = lab.rgb32(l[at] * (100.0 / 65535), signedOf(a[at]), signedOf(b[at]));
                }
                continue;
            }
            uint16_t* pixel = colours.pixels(piece.columns);
            for (uint32_t i = 0; i < piece.columns; ++i, pixel += 4) {
                const size_t at = i * step;
                lab.rgb16(l[at] * (100.0 / 65535), signedOf(a[at]), signedOf(b[at]), pixel);
                pixel[3] = alpha[at];
            }
            colours.draw(piece.columns, line);
        }
    });
    return whole ? out : QImage();
}

// The RGB of an 8-bit brightness and two colour differences, by the share of red, green
// and blue in the brightness and the reference black and white of each sample that a
// file gives (by default, those of JPEG's colours): tables of what each sample adds to
// each colour, in 65536ths of a level.
class YCbCrColours {
public:
    explicit YCbCrColours(TIFF* tiff)
    {
        float* luma = nullptr;
        float* reference = nullptr;
        if (!TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRCOEFFICIENTS, &luma)
            || !TIFFGetFieldDefaulted(tiff, TIFFTAG_REFERENCEBLACKWHITE, &reference) || !luma || !reference)
            return;
        const double red = luma[0], green = luma[1], blue = luma[2];
        const double brightnessRange = reference[1] - reference[0], blueRange = reference[3] - reference[2],
                     redRange = reference[5] - reference[4];
        if (!(std::isfinite(red) && std::isfinite(green) && std::isfinite(blue) && green != 0
              && std::isfinite(brightnessRange) && brightnessRange != 0 && std::isfinite(blueRange) && blueRange != 0
              && std::isfinite(redRange) && redRange != 0 && std::isfinite(reference[0])
              && std::isfinite(reference[2]) && std::isfinite(reference[4])))
            return;
        for (int v = 0; v < 256; ++v) {
            const double brightness = (v - reference[0]) * 255 / brightnessRange;
            const double blueDifference = (v - reference[2]) * 127 / blueRange;
            const double redDifference = (v - reference[4]) * 127 / redRange;
            // Rounded once, where every colour starts.
            brightness_[v] = fixed(brightness) + half;
            greenBrightness_[v] = fixed(brightness * (1 - blue - red) / green) + half;
            redFromCr_[v] = fixed(redDifference * (2 - 2 * red));
            blueFromCb_[v] = fixed(blueDifference * (2 - 2 * blue));
            greenFromCb_[v] = fixed(-blueDifference * (2 - 2 * blue) * blue / green);
            greenFromCr_[v] = fixed(-redDifference * (2 - 2 * red) * red / green);
        }
        valid_ = true;
    }
    bool valid() const { return valid_; }

    uint32_t rgb(uint8_t y, uint8_t cb, uint8_t cr) const
    {
        return 0xFF000000u | level(brightness_[y] + redFromCr_[cr]) << 16
            | level(greenBrightness_[y] + greenFromCb_[cb] + greenFromCr_[cr]) << 8
            | level(brightness_[y] + blueFromCb_[cb]);
    }

private:
    static constexpr int32_t half = 1 << 15;
    // A share of a colour within what three of them can add up to and still fit.
    static int32_t fixed(double levels) { return int32_t(std::clamp(levels, -4096.0, 4096.0) * 65536); }
    static uint32_t level(int32_t v) { return v <= 0 ? 0 : std::min<uint32_t>(uint32_t(v) >> 16, 255); }

    bool valid_ = false;
    std::array<int32_t, 256> brightness_{}, greenBrightness_{}, redFromCr_{}, blueFromCb_{}, greenFromCb_{},
        greenFromCr_{};
};

// A YCbCr picture of 8-bit samples not coded as new-style JPEG (whose colours libjpeg
// gives): each block of `across` x `down` pixels holds their brightness, row by row, then
// the two colour differences they share; the blocks' pixels past the picture are passed
// over. In planes, each sample has a plane of its own, of every pixel.
QImage decodeYCbCr(TIFF* tiff, bool& failed)
{
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    uint16_t across = 2, down = 2;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_YCBCRSUBSAMPLING, &across, &down);
    const bool separate = fieldOr(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == PLANARCONFIG_SEPARATE;
    const auto blockSide = [](uint16_t side) { return side == 1 || side == 2 || side == 4; };
    if (fieldOr(tiff, TIFFTAG_BITSPERSAMPLE, 1) != 8 || fieldOr(tiff, TIFFTAG_SAMPLESPERPIXEL, 1) != 3
        || !blockSide(across) || !blockSide(down) || (separate && (across != 1 || down != 1)))
        return QImage();
    const YCbCrColours colours(tiff);
    QImage out(int(width), int(height), QImage::Format_RGB32);
    if (!colours.valid() || out.isNull())
        return QImage();
    const int unit = across * down + 2;
    const auto bytesFor = [&](uint32_t pieceWidth, uint32_t rows) {
        return separate ? qint64(pieceWidth) * rows
                        : qint64((pieceWidth + across - 1) / across) * ((rows + down - 1) / down) * unit;
    };
    const bool whole = forEachPiece(tiff, width, height, separate ? 3 : 1, bytesFor, failed, [&](const Piece& piece) {
        const auto line = [&](uint32_t y) {
            return reinterpret_cast<uint32_t*>(out.scanLine(int(piece.top + y))) + piece.left;
        };
        if (separate) {
            for (uint32_t y = 0; y < piece.rows; ++y) {
                const size_t at = size_t(y) * piece.width;
                const uint8_t *luma = piece.plane(0) + at, *cb = piece.plane(1) + at, *cr = piece.plane(2) + at;
                uint32_t* row = line(y);
                for (uint32_t x = 0; x < piece.columns; ++x)
                    row[x] = colours.rgb(luma[x], cb[x], cr[x]);
            }
            return;
        }
        const uint32_t blocksAcross = (piece.width + across - 1) / across;
        for (uint32_t top = 0; top < piece.rows; top += down) {
            const uint8_t* block = piece.plane(0) + size_t(top / down) * blocksAcross * size_t(unit);
            const uint32_t rows = std::min<uint32_t>(down, piece.rows - top);
            for (uint32_t left = 0; left < piece.columns; left += across, block += unit) {
                const uint32_t columns = std::min<uint32_t>(across, piece.columns - left);
                const uint8_t cb = block[unit - 2], cr = block[unit - 1];
                for (uint32_t dy = 0; dy < rows; ++dy) {
                    uint32_t* row = line(top + dy) + left;
                    for (uint32_t dx = 0; dx < columns; ++dx)
                        row[dx] = colours.rgb(block[dy * across + dx], cb, cr);
                }
            }
        }
    });
    return whole ? out : QImage();
}

// Any other picture libtiff's RGBA reading takes (new-style JPEG's YCbCr, ...),
// read into the picture's own pixels as libtiff gives them (red in the lowest byte,
// colour multiplied by alpha) and drawn over white. libtiff reads one strip or tile at a
// time; the pixels stay as stored, the orientation the file notes left to the caller.
QImage decodeRgba(TIFF* tiff, QSize expected)
{
    char message[1024];
    if (!TIFFRGBAImageOK(tiff, message))
        return QImage();
    QImage out(expected, QImage::Format_RGB32);
    if (out.isNull() || out.bytesPerLine() != qsizetype(expected.width()) * 4)
        return QImage();
    auto* raster = reinterpret_cast<uint32_t*>(out.bits());
    const int stored = fieldOr(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (!TIFFReadRGBAImageOriented(tiff, uint32_t(expected.width()), uint32_t(expected.height()), raster, stored, 1))
        return QImage();
    const qsizetype count = qsizetype(expected.width()) * expected.height();
    for (qsizetype i = 0; i < count; ++i) {
        const uint32_t v = raster[i];
        const uint32_t a = TIFFGetA(v), white = 255 - a;
        const uint32_t r = std::min(TIFFGetR(v), a) + white, g = std::min(TIFFGetG(v), a) + white,
                       b = std::min(TIFFGetB(v), a) + white;
        raster[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return out;
}

} // namespace

namespace imagefiles {

namespace {

// The first picture of a TIFF libtiff has opened, of the size the checks found.
QImage decodeOpened(const Tiff& tiff, QSize expected, bool& failed)
{
    if (!tiff || failed || !unsignedSamples(tiff.get()))
        return QImage();
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (QSize(int(width), int(height)) != expected)
        return QImage();
    const uint16_t compression = fieldOr(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const uint16_t photometric = fieldOr(tiff.get(), TIFFTAG_PHOTOMETRIC, 0xFFFF);
    QImage image;
    if (photometric == PHOTOMETRIC_PALETTE) {
        image = decodePalette(tiff.get(), failed);
    } else if (photometric == PHOTOMETRIC_YCBCR) {
        // New-style JPEG's YCbCr comes out of libjpeg as RGB, through the RGBA reading;
        // old-style JPEG gives its blocks as they are.
        image = compression == COMPRESSION_JPEG ? decodeRgba(tiff.get(), expected) : decodeYCbCr(tiff.get(), failed);
    } else if (photometric == PHOTOMETRIC_CIELAB) {
        image = decodeLab(tiff.get(), failed);
    } else {
        const std::optional<SampleLayout> layout = sampleLayoutOf(tiff.get());
        image = layout ? decodeSamples(tiff.get(), *layout, failed) : decodeRgba(tiff.get(), expected);
    }
    return failed ? QImage() : image;
}

} // namespace

QImage decodeTiff(QByteArrayView bytes, QSize expected)
{
    Memory memory{bytes.data(), toff_t(bytes.size())};
    bool failed = false;
    const Tiff tiff = open(memory, mapMemory, failed);
    return decodeOpened(tiff, expected, failed);
}

QImage decodeTiff(ByteSource& file, QSize expected)
{
    OpenFile reading{file, toff_t(file.size())};
    bool failed = false;
    QImage image = decodeOpened(open(reading, mapNothing, failed), expected, failed);
    // Every part was read as the file was when the checks began (see FileBytes); a file
    // that has changed since the last was read is refused all the same.
    return file.unchanged() ? image : QImage();
}

}
