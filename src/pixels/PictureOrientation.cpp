/*
 * Finds the orientation a JPEG, PNG or TIFF notes, and turns a stored picture upright by it. The
 * JPEG and PNG walks stop at the first Exif segment or eXIf chunk and hand its bytes to the same
 * directory reader that TIFF files use. That reader works on a ByteSource, so it serves bytes in
 * memory and files read part by part alike. Every failure along the way gives 1, the picture as
 * stored.
 */
#include "pixels/PictureOrientation.h"

#include "pixels/ByteReader.h"

#include <QTransform>
#include <algorithm>

namespace orientation {

namespace {

// The Orientation tag of a TIFF structure's first directory: a TIFF file, or the Exif
// data of a JPEG or PNG, which is laid out as one.
int tiffOrientation(ByteSource& tiff)
{
    // The eight header bytes hold a byte-order mark and, at byte 4, the first directory's offset,
    // read in the order that mark gives.
    QByteArray room;
    const std::optional<QByteArrayView> header = tiff.at(0, 8, room);
    bool bigEndian;
    if (header && header->startsWith(QByteArrayView("MM\0*", 4)))
        bigEndian = true;
    else if (header && header->startsWith(QByteArrayView("II*\0", 4)))
        bigEndian = false;
    else
        return 1;
    const qint64 directory = ByteReader(*header, bigEndian, 4).u32();
    SourceReader count(tiff, directory, 2, bigEndian);
    // As many entries as the file holds whole.
    const qint64 entries = std::min<qint64>(count.u16(), (tiff.size() - directory - 2) / 12);
    if (!count.ok() || entries <= 0)
        return 1;
    SourceReader r(tiff, directory + 2, entries * 12, bigEndian);
    for (qint64 i = 0; i < entries && r.ok(); ++i) {
        // Each entry is 12 bytes: tag, type, count, then four value bytes. A single SHORT sits in
        // the first two of these, so the last two are skipped. Tag 0x0112 is Orientation.
        const uint32_t tag = r.u16(), type = r.u16(), count = r.u32();
        const uint32_t value = r.u16();
        r.skip(2);
        if (r.ok() && tag == 0x0112 && type == 3 && count >= 1)
            return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

int tiffOrientation(QByteArrayView tiff)
{
    MemoryBytes bytes(tiff);
    return tiffOrientation(bytes);
}

// A JPEG's first Exif segment, before its first scan.
int jpegOrientation(QByteArrayView bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    // Starts past the two-byte start mark; each marker is found after any stray bytes and 0xFF
    // fill bytes before it.
    qsizetype pos = 2;
    for (;;) {
        while (pos < n && d[pos] != 0xFF)
            ++pos; // stray bytes between segments
        while (pos < n && d[pos] == 0xFF)
            ++pos;
        // pos is the marker's index, so the marker and both length bytes lie in the data only
        // while pos + 2 is below n.
        if (pos + 2 >= n)
            return 1;
        const uint8_t marker = d[pos++];
        if (marker == 0xDA || marker == 0xD9)
            return 1;
        // These markers carry no length: 0x01, the restarts 0xD0 to 0xD7 and the start mark 0xD8.
        // A 0x00 is a stuffed byte.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue;
        // The length counts its own two bytes: a length of 16 holds 14 bytes of data, which must
        // end within the file.
        const qsizetype length = d[pos] << 8 | d[pos + 1];
        if (length < 2 || length > n - pos)
            return 1;
        const QByteArrayView segment = bytes.sliced(pos + 2, length - 2);
        if (marker == 0xE1 && segment.startsWith(QByteArrayView("Exif\0\0", 6)))
            return tiffOrientation(segment.sliced(6));
        pos += length;
    }
}

// A PNG's eXIf chunk.
int pngOrientation(QByteArrayView bytes)
{
    // Reads big-endian from byte 8, past the signature. Each chunk is length, type, data and a
    // 4-byte CRC, so the next one lies length + 4 bytes on.
    ByteReader r(bytes, true, 8);
    for (;;) {
        const uint32_t length = r.u32();
        const uint32_t type = r.u32();
        if (!r.ok() || length > r.left())
            return 1;
        if (type == 0x65584966u) // eXIf
            return tiffOrientation(QByteArrayView(r.here(), qsizetype(length)));
        if (type == 0x49454E44u || !r.skip(qint64(length) + 4)) // IEND
            return 1;
    }
}

} // namespace

int of(QByteArrayView bytes, picturecheck::Format format)
{
    switch (format) {
    case picturecheck::Format::jpeg:
        return jpegOrientation(bytes);
    case picturecheck::Format::png:
        return pngOrientation(bytes);
    case picturecheck::Format::tiff:
        return tiffOrientation(bytes);
    case picturecheck::Format::pict:
        break;
    }
    return 1;
}

int ofTiff(ByteSource& file)
{
    return tiffOrientation(file);
}

bool turnsQuarter(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// 2 to 4 only mirror; 5 to 8 turn a quarter first, and 5 and 7 then mirror. Any other value
// returns the picture unchanged.
QImage upright(QImage stored, int orientation)
{
    // Qt turns a picture by a quarter in blocks of pixels, and mirrors it in place.
    const auto quarter = [&](qreal degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2:
        return std::move(stored).mirrored(true, false);
    case 3:
        return std::move(stored).mirrored(true, true);
    case 4:
        return std::move(stored).mirrored(false, true);
    case 5:
        return quarter(90).mirrored(true, false);
    case 6:
        return quarter(90);
    case 7:
        return quarter(90).mirrored(false, true);
    case 8:
        return quarter(270);
    default:
        return stored;
    }
}

}
