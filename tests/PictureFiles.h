#pragma once
// Picture files of every type the program opens, made at test time: whole ones like a
// camera's photo, and the same files damaged as files get damaged (cut short, headers
// that claim more than the file holds, a lying name). Nothing of this is committed.
#include "GrainyPhoto.h"

#include <Magick++.h>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QtEndian>
#include <functional>
#include <vector>

namespace picturefiles {

enum class Type { jpeg, png, tiff, pict };

inline const char* name(Type t)
{
    switch (t) {
    case Type::jpeg:
        return "jpeg";
    case Type::png:
        return "png";
    case Type::tiff:
        return "tiff";
    case Type::pict:
        return "pict";
    }
    return "";
}

inline QString extension(Type t)
{
    switch (t) {
    case Type::jpeg:
        return QStringLiteral("jpg");
    case Type::png:
        return QStringLiteral("png");
    case Type::tiff:
        return QStringLiteral("tif");
    case Type::pict:
        return QStringLiteral("pct");
    }
    return QString();
}

// A picture like a photo: smooth gradients under fine ripples, so that encoders give
// files of about a photo's size for its pixels.
inline QRgb photoPixel(int x, int y, int w, int h)
{
    const uint32_t r = uint32_t(x) * 255 / uint32_t(w);
    const uint32_t g = uint32_t(y) * 255 / uint32_t(h);
    const uint32_t ripple = uint32_t((x * 7 + y * 13) % 23);
    return 0xFF000000u | (r << 16) | (g << 8) | ((r + g) * 2 / 5 + ripple);
}

inline QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = photoPixel(x, y, w, h);
    }
    return image;
}

// A picture of one colour.
inline QImage plain(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

namespace detail {

inline QByteArray withQt(const QImage& image, const char* format, int quality = -1, int compression = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (compression >= 0)
        writer.setCompression(compression);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

inline void put16(QByteArray& out, int v)
{
    out.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}
inline void put32(QByteArray& out, uint32_t v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xFFFF));
}
inline void putRect(QByteArray& out, int top, int left, int bottom, int right)
{
    put16(out, top);
    put16(out, left);
    put16(out, bottom);
    put16(out, right);
}

// PackBits: runs of one byte repeated, and literal stretches, of up to 128 bytes each.
inline QByteArray packBits(const uint8_t* in, int n)
{
    QByteArray out;
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && in[i + run] == in[i])
            ++run;
        if (run >= 3) {
            out.append(char(1 - run)).append(char(in[i]));
            i += run;
            continue;
        }
        int literal = 0;
        while (i + literal < n && literal < 128
               && !(i + literal + 2 < n && in[i + literal] == in[i + literal + 1]
                    && in[i + literal] == in[i + literal + 2]))
            ++literal;
        out.append(char(literal - 1)).append(reinterpret_cast<const char*>(in + i), literal);
        i += literal;
    }
    return out;
}

// A PICT version 2 of 32-bit pixels, as ImageMagick writes one, but in stripes side by
// side: a PICT row holds at most 4095 such pixels, fewer than a photo's width.
inline QByteArray pictInStripes(const QImage& image)
{
    const int w = image.width(), h = image.height();
    QByteArray out(512, '\0');
    put16(out, 0);
    putRect(out, 0, 0, h, w);
    out.append("\x00\x11\x02\xFF\x0C\x00", 6);
    put32(out, 0xFFFE0000u);
    put32(out, 0x00480000u);
    put32(out, 0x00480000u);
    putRect(out, 0, 0, h, w);
    put32(out, 0);
    std::vector<uint8_t> planes;
    for (int left = 0; left < w; left += 4000) {
        const int sw = std::min(4000, w - left);
        put16(out, 0x9A);
        put32(out, 0xFF);
        put16(out, 0x8000 | (sw * 4));
        putRect(out, 0, left, h, left + sw);
        put16(out, 0);      // version
        put16(out, 4);      // packed a component at a time
        put32(out, 0);      // pack size
        put32(out, 0x00480000u);
        put32(out, 0x00480000u);
        put16(out, 16);     // direct pixels
        put16(out, 32);
        put16(out, 3);
        put16(out, 8);
        put32(out, 0);
        put32(out, 0);
        put32(out, 0);
        putRect(out, 0, left, h, left + sw); // source
        putRect(out, 0, left, h, left + sw); // destination
        put16(out, 0x40);   // ditherCopy
        planes.resize(size_t(sw) * 3);
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y)) + left;
            for (int x = 0; x < sw; ++x) {
                planes[size_t(x)] = uint8_t(row[x] >> 16);
                planes[size_t(sw + x)] = uint8_t(row[x] >> 8);
                planes[size_t(2 * sw + x)] = uint8_t(row[x]);
            }
            const QByteArray packed = packBits(planes.data(), int(planes.size()));
            put16(out, int(packed.size()));
            out.append(packed);
        }
        if (out.size() & 1)
            out.append('\0');
    }
    put16(out, 0xFF);
    return out;
}

} // namespace detail

// The file of the picture in the type, as the usual writers of the type write it:
// Qt's for JPEG, PNG and TIFF, ImageMagick's for PICT (wider than one PICT row holds,
// stripes written here the way ImageMagick writes one).
inline QByteArray encode(const QImage& image, Type t)
{
    switch (t) {
    case Type::jpeg:
        return detail::withQt(image, "jpeg", 90);
    case Type::png:
        return detail::withQt(image, "png", 90); // light compression, quick to write
    case Type::tiff:
        return detail::withQt(image, "tiff", -1, 1); // LZW
    case Type::pict: {
        if (image.width() > 4000)
            return detail::pictInStripes(image);
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        Magick::InitializeMagick(nullptr);
        Magick::Image written(size_t(rgb.width()), size_t(rgb.height()), "BGRA", Magick::CharPixel,
                              rgb.constBits());
        written.magick("PICT");
        Magick::Blob blob;
        written.write(&blob);
        return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
    }
    }
    return QByteArray();
}

// The picture of a file of the type as ImageMagick reads it, a decoder that is not the
// program's, what transparency it has drawn over white (convert -background white
// -flatten); null when it cannot.
inline QImage readByImageMagick(const QByteArray& bytes, Type t)
{
    Magick::InitializeMagick(nullptr);
    Magick::Image image;
    image.magick(t == Type::jpeg ? "JPEG" : t == Type::png ? "PNG" : t == Type::tiff ? "TIFF" : "PICT");
    try {
        image.read(Magick::Blob(bytes.constData(), size_t(bytes.size())));
    } catch (const Magick::Exception&) {
        return QImage();
    }
    image.colorSpace(Magick::sRGBColorspace);
    image.backgroundColor(Magick::Color("white"));
    image.alphaChannel(Magick::RemoveAlphaChannel);
    QImage out(int(image.columns()), int(image.rows()), QImage::Format_RGB32);
    if (out.isNull() || out.bytesPerLine() != out.width() * 4)
        return QImage();
    image.write(0, 0, image.columns(), image.rows(), "BGRA", Magick::CharPixel, out.bits());
    return out;
}

// The picture written by ImageMagick as a file of `format`, as `set` tells it to write one.
inline QByteArray writtenByImageMagick(const QImage& image, const char* format,
                                       const std::function<void(Magick::Image&)>& set)
{
    Magick::InitializeMagick(nullptr);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Magick::Image written(size_t(argb.width()), size_t(argb.height()), "BGRA", Magick::CharPixel, argb.constBits());
    set(written);
    written.magick(format);
    Magick::Blob blob;
    written.write(&blob);
    return QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length()));
}

// A photo with transparency: its alpha runs through every level from wholly transparent
// to opaque across the picture.
inline QImage seeThroughPhoto(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = (photoPixel(x, y, w, h) & 0x00FFFFFFu) | uint32_t((x + 3 * y) * 7 % 256) << 24;
    }
    return image;
}

// A TIFF (of Intel's byte order) of 8-bit colour, w x h, in tiles of tw x th, deflated:
// each tile a few bytes of its own, a tile of black, as writers write them.
inline QByteArray tiledTiff(int w, int h, int tw, int th)
{
    const QByteArray tile = qCompress(QByteArray(qsizetype(tw) * th * 3, '\0')).mid(4); // zlib data
    const quint32 tiles = quint32((w + tw - 1) / tw) * quint32((h + th - 1) / th);
    QByteArray out("II*\0\0\0\0\0", 8);
    const auto put = [&](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    for (quint32 i = 0; i < tiles; ++i)
        out.append(tile);
    const quint32 offsets = quint32(out.size());
    for (quint32 i = 0; i < tiles; ++i)
        put(8 + i * quint32(tile.size()), 4);
    const quint32 counts = quint32(out.size());
    for (quint32 i = 0; i < tiles; ++i)
        put(quint32(tile.size()), 4);
    const quint32 bits = quint32(out.size());
    for (int channel = 0; channel < 3; ++channel)
        put(8, 2);
    const quint32 directory = quint32(out.size());
    qToLittleEndian<quint32>(directory, out.data() + 4);
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    const Entry entries[] = {{256, 4, 1, quint32(w)},     {257, 4, 1, quint32(h)},   {258, 3, 3, bits},
                             {259, 3, 1, 8},              {262, 3, 1, 2},            {277, 3, 1, 3},
                             {322, 4, 1, quint32(tw)},    {323, 4, 1, quint32(th)},
                             {324, 4, tiles, tiles == 1 ? 8 : offsets},
                             {325, 4, tiles, tiles == 1 ? quint32(tile.size()) : counts}};
    put(std::size(entries), 2);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.type, 2);
        put(e.count, 4);
        put(e.value, 4); // a single short stands first, in Intel order
    }
    put(0, 4);
    return out;
}

// The TIFF (of Intel's byte order) with the byte count of each of its strips halved: its
// data cut short inside, its directory whole.
inline QByteArray withStripsCut(QByteArray tiff)
{
    auto* p = reinterpret_cast<uchar*>(tiff.data());
    const quint32 ifd = qFromLittleEndian<quint32>(p + 4);
    const quint16 entries = qFromLittleEndian<quint16>(p + ifd);
    for (quint16 i = 0; i < entries; ++i) {
        uchar* e = p + ifd + 2 + 12 * i;
        if (qFromLittleEndian<quint16>(e) != 279)
            continue;
        const bool shorts = qFromLittleEndian<quint16>(e + 2) == 3;
        const quint32 count = qFromLittleEndian<quint32>(e + 4);
        uchar* values = count * (shorts ? 2 : 4) <= 4 ? e + 8 : p + qFromLittleEndian<quint32>(e + 8);
        for (quint32 k = 0; k < count; ++k) {
            if (shorts)
                qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(values + 2 * k) / 2), values + 2 * k);
            else
                qToLittleEndian<quint32>(qFromLittleEndian<quint32>(values + 4 * k) / 2, values + 4 * k);
        }
    }
    return tiff;
}

// The file's headers and its end mark, with no picture data between them (a TIFF: its
// first header alone, naming a directory past its end).
inline QByteArray headerOnly(const QByteArray& bytes, Type t)
{
    switch (t) {
    case Type::jpeg: {
        const qsizetype sos = bytes.indexOf(QByteArray("\xFF\xDA", 2));
        const int length = uchar(bytes[sos + 2]) << 8 | uchar(bytes[sos + 3]);
        return bytes.left(sos + 2 + length) + QByteArray("\xFF\xD9", 2);
    }
    case Type::png:
        return bytes.left(8 + 25) + QByteArray("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    case Type::tiff:
        return bytes.left(8);
    case Type::pict:
        // File header, length, frame, version, header opcode: then the end code.
        return bytes.left(512 + 2 + 8 + 4 + 2 + 24) + QByteArray("\x00\xFF", 2);
    }
    return QByteArray();
}

// Where the `nth` (from 0) of the JPEG's markers `marker` (0xFF then the code) stands;
// -1 when it has fewer.
inline qsizetype jpegMarker(const QByteArray& jpeg, uchar marker, int nth = 0)
{
    const char pair[2] = {char(0xFF), char(marker)};
    qsizetype at = -1;
    for (int k = 0; k <= nth; ++k)
        if ((at = jpeg.indexOf(QByteArrayView(pair, 2), at + 1)) < 0)
            return -1;
    return at;
}

// The JPEG with `stray` bytes (no marker among them) before the `nth` of its markers
// `marker`, as some cameras and editors leave them between segments.
inline QByteArray withStrayBytes(QByteArray jpeg, uchar marker, int nth = 0,
                                 const QByteArray& stray = QByteArray("\x00\x5A\xA5", 3))
{
    return jpeg.insert(jpegMarker(jpeg, marker, nth), stray);
}

// The JPEG without its end mark.
inline QByteArray withoutEndMark(const QByteArray& jpeg)
{
    return jpeg.endsWith("\xFF\xD9") ? jpeg.chopped(2) : jpeg;
}

// Exif data noting an orientation (1 to 8: how the stored picture is turned to stand
// as it was taken), laid out as a TIFF structure of either byte order.
inline QByteArray exifOrientation(int orientation, bool bigEndian = true)
{
    QByteArray tiff;
    const auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            tiff.append(char(bigEndian ? v >> (8 * (bytes - 1 - i)) : v >> (8 * i)));
    };
    tiff.append(bigEndian ? "MM" : "II");
    put(42, 2);
    put(8, 4); // the first directory
    put(1, 2); // of one entry: Orientation, one SHORT
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    put(uint32_t(orientation), 2);
    put(0, 2);
    put(0, 4); // no next directory
    return tiff;
}

// The JPEG with an Exif segment noting the orientation, where cameras put it.
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian = true)
{
    const QByteArray exif = QByteArray("Exif\0\0", 6) + exifOrientation(orientation, bigEndian);
    QByteArray segment("\xFF\xE1", 2);
    detail::put16(segment, int(exif.size()) + 2);
    return QByteArray(jpeg).insert(2, segment + exif);
}

// The PNG with an eXIf chunk noting the orientation, after its header.
inline QByteArray pngWithOrientation(const QByteArray& png, int orientation)
{
    const QByteArray body = QByteArray("eXIf") + exifOrientation(orientation);
    QByteArray chunk;
    detail::put32(chunk, uint32_t(body.size() - 4));
    chunk += body;
    detail::put32(chunk, uint32_t(qChecksum(QByteArrayView(body), Qt::ChecksumItuV41)));
    return QByteArray(png).insert(8 + 25, chunk);
}

// A header that claims `factor` times the width and height the data was made for: the
// file holds no more than before, so its data cannot fill what the header claims.
inline QByteArray claimLarger(QByteArray bytes, Type t, int factor)
{
    auto scale16 = [&](qsizetype at) {
        const int v = (uchar(bytes[at]) << 8 | uchar(bytes[at + 1])) * factor;
        bytes[at] = char((v >> 8) & 0xFF);
        bytes[at + 1] = char(v & 0xFF);
    };
    switch (t) {
    case Type::jpeg: {
        // The frame header (SOF0 from Qt's writer): height, then width.
        const qsizetype sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        scale16(sof + 5);
        scale16(sof + 7);
        break;
    }
    case Type::png: {
        // IHDR's width and height; its CRC is put right too, so only the size lies.
        auto* p = reinterpret_cast<uchar*>(bytes.data());
        qToBigEndian<quint32>(qFromBigEndian<quint32>(p + 16) * uint32_t(factor), p + 16);
        qToBigEndian<quint32>(qFromBigEndian<quint32>(p + 20) * uint32_t(factor), p + 20);
        qToBigEndian<quint32>(quint32(qChecksum(QByteArrayView(bytes.constData() + 12, 17), Qt::ChecksumItuV41)),
                              p + 29);
        break;
    }
    case Type::tiff: {
        // Qt writes a little-endian TIFF: ImageWidth and ImageLength as the first entries.
        auto* p = reinterpret_cast<uchar*>(bytes.data());
        const quint32 ifd = qFromLittleEndian<quint32>(p + 4);
        const quint16 entries = qFromLittleEndian<quint16>(p + ifd);
        for (quint16 i = 0; i < entries; ++i) {
            uchar* e = p + ifd + 2 + 12 * i;
            const quint16 tag = qFromLittleEndian<quint16>(e);
            if (tag != 256 && tag != 257)
                continue;
            if (qFromLittleEndian<quint16>(e + 2) == 3)
                qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(e + 8) * factor), e + 8);
            else
                qToLittleEndian<quint32>(qFromLittleEndian<quint32>(e + 8) * quint32(factor), e + 8);
        }
        break;
    }
    case Type::pict:
        // The frame, after the file header and the picture's length word.
        scale16(512 + 2 + 4);
        scale16(512 + 2 + 6);
        break;
    }
    return bytes;
}

}
