#pragma once
// TIFFs whose pieces cost more to decode or to read than their pictures are worth, put
// together by hand: pictures of one colour in tiles reaching far past a small picture,
// tiles that all read one piece, strips of one row each, every piece a Deflate stream
// of zeros; JPEG pieces padded far past their streams, or all reading one region; a
// directory whose fields each claim the whole file; and one JPEG stream that is every
// JPEG part of its file.
#include "JpegWriter.h"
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

// A TIFF of that shape whose every piece is `piece`, of that compression (written once
// when the pieces are shared, else once a piece).
inline QByteArray tiffOfPieces(const Shape& s, uint16_t compression, const QByteArray& piece)
{
    const bool tiled = s.tileWidth > 0;
    const int across = tiled ? s.tileWidth : s.width;
    const int rows = tiled ? s.tileHeight : s.rowsPerStrip > 0 ? s.rowsPerStrip : s.height;
    const int count = tiled ? ((s.width + across - 1) / across) * ((s.height + rows - 1) / rows)
                            : (s.height + rows - 1) / rows;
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
    t.shorts(TIFFTAG_COMPRESSION, {compression});
    t.shorts(TIFFTAG_PHOTOMETRIC, {s.photometric});
    t.shorts(TIFFTAG_SAMPLESPERPIXEL, {uint16_t(s.samples)});
    t.shorts(TIFFTAG_PLANARCONFIG, {PLANARCONFIG_CONTIG});
    if (s.photometric == PHOTOMETRIC_PALETTE)
        t.shorts(TIFFTAG_COLORMAP, std::vector<uint16_t>(size_t(3) << s.bits, 0)); // all black
    const int colours = s.photometric == PHOTOMETRIC_RGB || s.photometric == PHOTOMETRIC_YCBCR
            || s.photometric == PHOTOMETRIC_CIELAB ? 3
        : s.photometric == PHOTOMETRIC_SEPARATED ? 4
                                                 : 1;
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

// The picture of one colour (all samples 0: black, or white in CMYK, or a palette's
// first colour, black; transparent where there is alpha) in that shape, Deflate
// compressed.
inline QByteArray zeroTiff(const Shape& s)
{
    const bool tiled = s.tileWidth > 0;
    const int across = tiled ? s.tileWidth : s.width;
    const int rows = tiled ? s.tileHeight : s.rowsPerStrip > 0 ? s.rowsPerStrip : s.height;
    const qint64 pieceBytes = (qint64(across) * s.samples * s.bits + 7) / 8 * (s.heldRows > 0 ? s.heldRows : rows);
    return tiffOfPieces(s, COMPRESSION_ADOBE_DEFLATE, deflatedZeros(pieceBytes));
}

// An RGB picture coded as JPEG, YCbCr in blocks of 2 x 2, in that shape: each piece a JPEG
// stream of one plain colour of a piece's size, then zeros up to `pieceBytes`.
inline QByteArray jpegTiff(const Shape& s, qint64 pieceBytes)
{
    const bool tiled = s.tileWidth > 0;
    const int rows = tiled ? s.tileHeight : s.rowsPerStrip > 0 ? s.rowsPerStrip : s.height;
    QImage plain(tiled ? s.tileWidth : s.width, rows, QImage::Format_RGB32);
    plain.fill(qRgb(70, 130, 180));
    QByteArray piece = jpegwriter::write(plain);
    piece.append(QByteArray(std::max<qsizetype>(qsizetype(pieceBytes) - piece.size(), 0), '\0'));
    Shape ycbcr = s;
    ycbcr.photometric = PHOTOMETRIC_YCBCR;
    ycbcr.samples = 3;
    ycbcr.bits = 8;
    return tiffOfPieces(ycbcr, COMPRESSION_JPEG, piece);
}

// A file of `bytes` whose directory gives each of the fields a TIFF's checks read (size,
// samples, compression, colours, strips and tiles, palette, JPEG streams) values that fill
// the whole file: each value 1, as a byte, a short or a long.
inline QByteArray fieldsClaimingTheFile(qint64 bytes)
{
    tiffwriter::HandMadeTiff t;
    const uint32_t at = t.add(QByteArray(qsizetype(bytes), '\1'));
    const uint16_t shorts[] = {TIFFTAG_IMAGEWIDTH, TIFFTAG_IMAGELENGTH, TIFFTAG_BITSPERSAMPLE, TIFFTAG_COMPRESSION,
                               TIFFTAG_PHOTOMETRIC, TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_ROWSPERSTRIP,
                               TIFFTAG_PLANARCONFIG, TIFFTAG_COLORMAP, TIFFTAG_TILEWIDTH, TIFFTAG_TILELENGTH,
                               TIFFTAG_JPEGPROC, TIFFTAG_YCBCRSUBSAMPLING};
    for (uint16_t tag : shorts)
        t.entry(tag, TIFF_SHORT, uint32_t(bytes / 2), at);
    const uint16_t longs[] = {TIFFTAG_STRIPOFFSETS, TIFFTAG_STRIPBYTECOUNTS, TIFFTAG_TILEOFFSETS,
                              TIFFTAG_TILEBYTECOUNTS, TIFFTAG_JPEGIFOFFSET, TIFFTAG_JPEGIFBYTECOUNT};
    for (uint16_t tag : longs)
        t.entry(tag, TIFF_LONG, uint32_t(bytes / 4), at);
    t.entry(TIFFTAG_JPEGTABLES, TIFF_UNDEFINED, uint32_t(bytes), at);
    return t.bytes();
}

// A 16 x 16 JPEG TIFF whose tables, interchange stream and one strip are all one stream of
// `bytes`: its start, fill bytes and a scan's mark, whose headers are read to its end.
inline QByteArray oneStreamForEveryJpegPart(qint64 bytes)
{
    QByteArray stream(qsizetype(bytes), char(0xFF));
    stream[1] = char(0xD8);
    stream.back() = char(0xDA);
    tiffwriter::HandMadeTiff t;
    const uint32_t at = t.add(stream);
    t.longValue(TIFFTAG_IMAGEWIDTH, 16);
    t.longValue(TIFFTAG_IMAGELENGTH, 16);
    t.shorts(TIFFTAG_BITSPERSAMPLE, {8, 8, 8});
    t.shorts(TIFFTAG_COMPRESSION, {COMPRESSION_JPEG});
    t.shorts(TIFFTAG_PHOTOMETRIC, {PHOTOMETRIC_YCBCR});
    t.shorts(TIFFTAG_SAMPLESPERPIXEL, {3});
    t.longValue(TIFFTAG_STRIPOFFSETS, at);
    t.longValue(TIFFTAG_STRIPBYTECOUNTS, uint32_t(bytes));
    t.entry(TIFFTAG_JPEGTABLES, TIFF_UNDEFINED, uint32_t(bytes), at);
    t.longValue(TIFFTAG_JPEGIFOFFSET, at);
    t.longValue(TIFFTAG_JPEGIFBYTECOUNT, uint32_t(bytes));
    return t.bytes();
}

} // namespace costlytiffs
