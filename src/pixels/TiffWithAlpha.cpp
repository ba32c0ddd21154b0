// TIFF pictures with an alpha channel. Qt's reader gives those of grey without their
// alpha (the colours under transparent pixels show), and those of 16-bit colour in
// planes with their alpha wrong, so they are decoded here through libtiff, which unpacks
// every compression and layout, and drawn over white as every other picture with
// transparency is.
#include "pixels/PictureCheck.h"
#include "pixels/PictureDecoders.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The file's bytes, which libtiff reads as a file it cannot write.
struct Memory {
    const char* data;
    toff_t size;
    toff_t pos = 0;
};

tmsize_t readMemory(thandle_t handle, void* out, tmsize_t n)
{
    auto* m = static_cast<Memory*>(handle);
    const toff_t left = m->pos < m->size ? m->size - m->pos : 0;
    const toff_t count = n > 0 ? std::min<toff_t>(toff_t(n), left) : 0;
    if (count == 0)
        return 0;
    std::memcpy(out, m->data + m->pos, size_t(count));
    m->pos += count;
    return tmsize_t(count);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return 0;
}

// Offsets back from the current place or the end come as unsigned numbers that wrap.
toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* m = static_cast<Memory*>(handle);
    const toff_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    m->pos = base + offset;
    return m->pos;
}

int closeNothing(thandle_t)
{
    return 0;
}

toff_t sizeOfMemory(thandle_t handle)
{
    return static_cast<Memory*>(handle)->size;
}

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

// The most bytes of strips or tiles held at once: the largest picture's pixels of four
// 16-bit samples. libtiff's own buffers (of a strip's compressed data) are held below
// twice that.
constexpr qint64 largestPieceBytes = picturecheck::maxPixels * 8;

Tiff open(Memory& memory, bool& failed)
{
    const std::unique_ptr<TIFFOpenOptions, FreeOptions> options(TIFFOpenOptionsAlloc());
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onError, &failed);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onWarning, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(2 * largestPieceBytes));
    return Tiff(TIFFClientOpenExt("picture", "rm", &memory, readMemory, writeNothing, seekMemory, closeNothing,
                                  sizeOfMemory, mapNothing, unmapNothing, options.get()));
}

// How the colour and alpha samples of the first picture lie.
struct AlphaLayout {
    uint32_t width = 0, height = 0;
    int channels = 1;        // grey, or red, green and blue
    bool sixteen = false;    // 16 bits a sample, else 8
    bool associated = false; // colour already multiplied by alpha
    bool separate = false;   // each sample in a plane of its own
    int samples = 2;         // a pixel's samples, colour, alpha and any others
};

// The layout when the TIFF is grey (0 for black) or RGB of 8 or 16 bits whose first
// extra sample is alpha. Extra samples of unspecified meaning are taken as alpha too, as other programs
// take them.
std::optional<AlphaLayout> alphaLayoutOf(TIFF* tiff)
{
    uint16_t photometric = 0, samples = 1, bits = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    uint16_t extraCount = 0;
    uint16_t* extra = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)
        || !TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) || extraCount < 1 || !extra
        || extra[0] > EXTRASAMPLE_UNASSALPHA)
        return std::nullopt;
    AlphaLayout layout;
    if (photometric == PHOTOMETRIC_MINISBLACK)
        layout.channels = 1;
    else if (photometric == PHOTOMETRIC_RGB)
        layout.channels = 3;
    else
        return std::nullopt;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (samples != layout.channels + extraCount || (bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT)
        return std::nullopt;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &layout.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &layout.height);
    layout.sixteen = bits == 16;
    layout.associated = extra[0] == EXTRASAMPLE_ASSOCALPHA;
    layout.separate = planar == PLANARCONFIG_SEPARATE;
    layout.samples = samples;
    return layout;
}

// One sample c of alpha a, each full at the sample's largest value, drawn over white,
// in 8 bits.
template <typename Sample, bool associated>
uint32_t overWhite(uint32_t c, uint32_t a)
{
    // 65535 * 65535 + 32767 still fits 32 bits.
    constexpr uint32_t most = (1u << (8 * sizeof(Sample))) - 1;
    const uint32_t v = associated ? std::min(c, a) + most - a : most - a + (c * a + most / 2) / most;
    if constexpr (most == 255)
        return v;
    else
        return uint32_t((v * 255 + most / 2) / most);
}

// A row of `count` pixels drawn over white: each colour sample at sample[k] (k from 0
// to channels - 1) and its alpha at sample[channels], a pixel `step` samples on.
template <typename Sample, int channels, bool associated>
void drawRow(const Sample* const sample[4], int step, uint32_t count, uint32_t* out)
{
    for (uint32_t x = 0; x < count; ++x) {
        const size_t at = size_t(x) * size_t(step);
        const uint32_t a = sample[channels][at];
        if constexpr (channels == 1) {
            out[x] = 0xFF000000u | overWhite<Sample, associated>(sample[0][at], a) * 0x010101u;
        } else {
            out[x] = 0xFF000000u | overWhite<Sample, associated>(sample[0][at], a) << 16
                | overWhite<Sample, associated>(sample[1][at], a) << 8 | overWhite<Sample, associated>(sample[2][at], a);
        }
    }
}

// The row drawer for the layout's samples.
template <typename Sample>
auto rowDrawer(const AlphaLayout& layout)
{
    if (layout.channels == 1)
        return layout.associated ? drawRow<Sample, 1, true> : drawRow<Sample, 1, false>;
    return layout.associated ? drawRow<Sample, 3, true> : drawRow<Sample, 3, false>;
}

// Every strip or tile read and drawn: the planes of a piece that hold colour and alpha,
// then its pixels.
QImage decode(TIFF* tiff, const AlphaLayout& layout, bool& failed)
{
    const bool tiled = TIFFIsTiled(tiff);
    uint32_t pieceWidth = layout.width, pieceHeight = layout.height;
    if (tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &pieceWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &pieceHeight);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &pieceHeight);
        pieceHeight = std::min(pieceHeight, layout.height);
    }
    // The checks held the tiles to four times the largest picture.
    const quint64 pieceArea = quint64(pieceWidth) * pieceHeight;
    if (pieceArea == 0 || pieceArea > quint64(4 * picturecheck::maxPixels))
        return QImage();
    const int sampleBytes = layout.sixteen ? 2 : 1;
    const int step = layout.separate ? 1 : layout.samples;
    const qint64 rowBytes = qint64(pieceWidth) * step * sampleBytes;
    const qint64 pieceBytes = rowBytes * pieceHeight;
    const int planes = layout.separate ? layout.channels + 1 : 1;
    if (pieceBytes * planes > largestPieceBytes)
        return QImage();
    QImage out(int(layout.width), int(layout.height), QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    const auto drawEight = rowDrawer<uint8_t>(layout);
    const auto drawSixteen = rowDrawer<uint16_t>(layout);
    std::vector<uint8_t> piece[4];
    for (int p = 0; p < planes; ++p)
        piece[p].resize(size_t(pieceBytes));
    for (uint32_t top = 0; top < layout.height; top += pieceHeight) {
        const uint32_t rows = std::min(pieceHeight, layout.height - top);
        for (uint32_t left = 0; left < layout.width; left += pieceWidth) {
            const uint32_t columns = std::min(pieceWidth, layout.width - left);
            for (int p = 0; p < planes; ++p) {
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, uint16_t(p)), piece[p].data(),
                                          tmsize_t(pieceBytes))
                    : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, uint16_t(p)), piece[p].data(),
                                           tmsize_t(pieceBytes));
                if (failed || got < (tiled ? pieceBytes : rowBytes * rows))
                    return QImage();
            }
            for (uint32_t y = 0; y < rows; ++y) {
                // Where each sample of the row's first pixel lies: in its own plane, or
                // one after the other in the one plane.
                const uint8_t* first[4] = {};
                for (int k = 0; k <= layout.channels; ++k)
                    first[k] = layout.separate ? piece[k].data() + y * rowBytes
                                               : piece[0].data() + y * rowBytes + k * sampleBytes;
                auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(top + y))) + left;
                if (layout.sixteen) {
                    const uint16_t* sample[4];
                    for (int k = 0; k < 4; ++k)
                        sample[k] = reinterpret_cast<const uint16_t*>(first[k]);
                    drawSixteen(sample, step, columns, line);
                } else {
                    drawEight(first, step, columns, line);
                }
            }
        }
    }
    return out;
}

} // namespace

namespace imagefiles {

std::optional<QImage> decodeTiffWithAlpha(QByteArrayView bytes, QSize expected)
{
    Memory memory{bytes.data(), toff_t(bytes.size())};
    bool failed = false;
    const Tiff tiff = open(memory, failed);
    if (!tiff)
        return std::nullopt;
    const std::optional<AlphaLayout> layout = alphaLayoutOf(tiff.get());
    if (!layout)
        return std::nullopt;
    if (failed || QSize(int(layout->width), int(layout->height)) != expected)
        return QImage();
    return decode(tiff.get(), *layout, failed);
}

}
