#pragma once
// TIFFs of pictures of one colour whose pieces cost more to decode than their pictures
// are worth, put together by hand: tiles reaching far past a small picture, tiles that
// all read one piece, strips of one row each. Every piece is a Deflate stream of zeros.
#include "TiffWriter.h"

#include <QByteArray>
#include <zlib.h>

#include <vector>

namespace costlytiffs {

// A zlib stream of `count` zero bytes, as small as Deflate makes it.
inline QByteArray deflatedZeros(qint64 count)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    const std::vector<Bytef> zeros(1 << 20, 0);
    QByteArray out;
    std::vector<Bytef> chunk(1 << 16);
    qint64 left = count;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 now = std::min<qint64>(left, qint64(zeros.size()));
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = uInt(now);
        left -= now;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = chunk.data();
            z.avail_out = uInt(chunk.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<const char*>(chunk.data()), qsizetype(chunk.size() - z.avail_out));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
    return out;
}

struct Shape {
    int width = 1, height = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    int samples = 1, bits = 8;     // samples past the photometric's colours are alpha
    int tileWidth = 0, tileHeight = 0; // 0: strips
    int rowsPerStrip = 0;          // of strips; 0: the whole picture in one
    bool shared = false;           // every piece the one stream
    int heldRows = 0;              // the rows each piece holds; 0: all of them
};

// The picture of one colour (all samples 0: black, or white in CMYK, or a palette's
// first colour, black; transparent where there is alpha) in that shape, Deflate
// compressed.
inline QByteArray zeroTiff(const Shape& s)
{
    const bool tiled = s.tileWidth > 0;
    const int across = tiled ? s.tileWidth : s.width;
    const int rows = tiled ? s.tileHeight : s.rowsPerStrip > 0 ? s.rowsPerStrip : s.height;
    const int count = tiled ? ((s.width + across - 1) / across) * ((s.height + rows - 1) / rows)
                            : (s.height + rows - 1) / rows;
    const qint64 pieceBytes = (qint64(across) * s.samples * s.bits + 7) / 8 * (s.heldRows > 0 ? s.heldRows : rows);
    const QByteArray piece = deflatedZeros(pieceBytes);
    tiffwriter::HandMadeTiff t;
    QByteArray offsets, counts;
    const auto put = [](QByteArray& to, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            to.append(char((v >> (8 * i)) & 0xFF));
    };
    const uint32_t first = t.add(piece);
    for (int i = 0; i < count; ++i) {
        put(offsets, s.shared || i == 0 ? first : t.add(piece));
        put(counts, uint32_t(piece.size()));
    }
    const auto values = [&](uint16_t tag, const QByteArray& block) {
        t.entry(tag, TIFF_LONG, uint32_t(count), count == 1 ? qFromLittleEndian<quint32>(block.constData()) : t.add(block));
    };
    t.longValue(TIFFTAG_IMAGEWIDTH, uint32_t(s.width));
    t.longValue(TIFFTAG_IMAGELENGTH, uint32_t(s.height));
    t.shorts(TIFFTAG_BITSPERSAMPLE, std::vector<uint16_t>(size_t(s.samples), uint16_t(s.bits)));
    t.shorts(TIFFTAG_COMPRESSION, {COMPRESSION_ADOBE_DEFLATE});
    t.shorts(TIFFTAG_PHOTOMETRIC, {s.photometric});
    t.shorts(TIFFTAG_SAMPLESPERPIXEL, {uint16_t(s.samples)});
    t.shorts(TIFFTAG_PLANARCONFIG, {PLANARCONFIG_CONTIG});
    if (s.photometric == PHOTOMETRIC_PALETTE)
        t.shorts(TIFFTAG_COLORMAP, std::vector<uint16_t>(size_t(3) << s.bits, 0)); // all black
    const int colours = s.photometric == PHOTOMETRIC_RGB ? 3 : s.photometric == PHOTOMETRIC_SEPARATED ? 4 : 1;
    if (s.samples > colours)
        t.shorts(TIFFTAG_EXTRASAMPLES, std::vector<uint16_t>(size_t(s.samples - colours), EXTRASAMPLE_UNASSALPHA));
    if (tiled) {
        t.longValue(TIFFTAG_TILEWIDTH, uint32_t(s.tileWidth));
        t.longValue(TIFFTAG_TILELENGTH, uint32_t(s.tileHeight));
        values(TIFFTAG_TILEOFFSETS, offsets);
        values(TIFFTAG_TILEBYTECOUNTS, counts);
    } else {
        t.longValue(TIFFTAG_ROWSPERSTRIP, uint32_t(rows));
        values(TIFFTAG_STRIPOFFSETS, offsets);
        values(TIFFTAG_STRIPBYTECOUNTS, counts);
    }
    return t.bytes();
}

} // namespace costlytiffs
