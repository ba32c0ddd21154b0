#include "pixels/PictureCheck.h"

#include "pixels/ByteReader.h"

#include <cstring>

namespace picturecheck {

namespace {

constexpr uint32_t chunkType(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8
        | uint32_t(uint8_t(name[3]));
}

bool sideFits(qint64 side)
{
    return side > 0 && side <= maxSide;
}

const QByteArrayView pngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArrayView tiffLittle("II*\0", 4);
const QByteArrayView tiffBig("MM\0*", 4);

// As many scans as libjpeg-turbo's makers advise a program to allow.
constexpr int maxJpegScans = 500;

// JPEG frame markers: SOF0 to SOF15 but for DHT, JPG and DAC, which share the range.
bool isFrameMarker(uint8_t m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// Lossless and hierarchical frames, which the decoder does not take.
bool isUndecodedFrame(uint8_t m)
{
    return m == 0xC3 || (m >= 0xC5 && m <= 0xC7) || m == 0xCB || m >= 0xCD;
}

} // namespace

std::optional<QSize> jpegSize(QByteArrayView bytes)
{
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::nullopt;
    struct Sampling {
        uint32_t h = 1, v = 1;
    };
    Sampling first, most;
    qint64 width = 0, height = 0;
    bool frame = false, arithmetic = false;
    qint64 entropyBytes = 0;
    int scans = 0;
    qsizetype pos = 2;
    for (;;) {
        // A segment follows a segment directly: anything else between them, or the end
        // of the file before the end mark, is damage.
        if (pos >= n || d[pos] != 0xFF)
            return std::nullopt;
        while (pos < n && d[pos] == 0xFF)
            ++pos;
        if (pos >= n)
            return std::nullopt;
        const uint8_t marker = d[pos++];
        if (marker == 0xD9)
            break;
        if (marker == 0x00 || marker == 0xD8)
            return std::nullopt;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a segment
        ByteReader segment(bytes, true, pos);
        const uint32_t length = segment.u16();
        if (!segment.ok() || length < 2 || length > n - pos)
            return std::nullopt;
        const qsizetype end = pos + length;
        if (isFrameMarker(marker)) {
            if (frame || isUndecodedFrame(marker))
                return std::nullopt;
            segment.u8(); // sample precision: the decoder refuses what it cannot take
            height = segment.u16();
            width = segment.u16();
            const uint32_t components = segment.u8();
            if (components < 1 || components > 4 || 8 + 3 * components > length)
                return std::nullopt;
            for (uint32_t i = 0; i < components; ++i) {
                segment.u8();
                const uint32_t hv = segment.u8();
                segment.u8();
                const Sampling s{hv >> 4, hv & 15};
                if (s.h < 1 || s.h > 4 || s.v < 1 || s.v > 4)
                    return std::nullopt;
                if (i == 0)
                    first = s;
                most = {std::max(most.h, s.h), std::max(most.v, s.v)};
            }
            // A height given only after the first scan (DNL) is not taken.
            if (!sideFits(width) || !sideFits(height))
                return std::nullopt;
            arithmetic = marker >= 0xC9;
            frame = true;
            pos = end;
        } else if (marker == 0xDA) {
            // Each scan passes over all its blocks again: far more of them than any
            // encoder writes would make the decoding endless.
            if (!frame || ++scans > maxJpegScans)
                return std::nullopt;
            pos = end;
            // The coded data runs to the next marker that is not a restart; 0xFF 0x00
            // stands for the byte 0xFF.
            const qsizetype start = pos;
            for (;;) {
                const void* ff = pos < n ? std::memchr(d + pos, 0xFF, size_t(n - pos)) : nullptr;
                if (!ff)
                    return std::nullopt;
                pos = static_cast<const uint8_t*>(ff) - d;
                if (pos + 1 >= n)
                    return std::nullopt;
                const uint8_t next = d[pos + 1];
                if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                    pos += 2;
                else if (next == 0xFF)
                    pos += 1; // a fill byte before the marker
                else
                    break;
            }
            entropyBytes += pos - start;
        } else {
            pos = end;
        }
    }
    if (!frame || entropyBytes == 0)
        return std::nullopt;
    // Each 8 x 8 block of the first component takes at least one bit of Huffman-coded
    // data (its first DC code); arithmetic coding packs far tighter, yet still needs a
    // bit per 64 blocks. Data too short for that is a header that lies.
    const qint64 columns = (width * first.h + most.h - 1) / most.h;
    const qint64 rows = (height * first.v + most.v - 1) / most.v;
    const qint64 blocks = ((columns + 7) / 8) * ((rows + 7) / 8);
    const qint64 bits = entropyBytes * 8;
    if (arithmetic ? bits * 64 < blocks : bits < blocks)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> pngSize(QByteArrayView bytes)
{
    if (!bytes.startsWith(pngSignature))
        return std::nullopt;
    ByteReader r(bytes, true, pngSignature.size());
    if (r.u32() != 13 || r.u32() != chunkType("IHDR"))
        return std::nullopt;
    const qint64 width = r.u32();
    const qint64 height = r.u32();
    const uint32_t depth = r.u8();
    const uint32_t colour = r.u8();
    r.skip(2); // compression and filter method, which the decoder checks
    const uint32_t interlace = r.u8();
    r.skip(4); // CRC
    if (!r.ok() || !sideFits(width) || !sideFits(height) || interlace > 1)
        return std::nullopt;
    int channels = 0;
    switch (colour) {
    case 0:
        channels = (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16) ? 1 : 0;
        break;
    case 3:
        channels = (depth == 1 || depth == 2 || depth == 4 || depth == 8) ? 1 : 0;
        break;
    case 2:
    case 4:
    case 6:
        channels = (depth == 8 || depth == 16) ? (colour == 2 ? 3 : colour == 4 ? 2 : 4) : 0;
        break;
    }
    if (channels == 0)
        return std::nullopt;
    qint64 data = 0;
    for (;;) {
        const uint32_t length = r.u32();
        const uint32_t type = r.u32();
        if (!r.ok() || length > 0x7FFFFFFFu || !r.skip(qint64(length) + 4))
            return std::nullopt;
        if (type == chunkType("IDAT"))
            data += length;
        else if (type == chunkType("IEND"))
            break;
    }
    // Deflate packs at most 1032 bytes into one: each row is a filter byte and its pixels.
    const qint64 rowBytes = 1 + (width * channels * depth + 7) / 8;
    if (rowBytes * height > data * 1032)
        return std::nullopt;
    return QSize(int(width), int(height));
}

namespace {

// One field of a TIFF directory: its values, which lie in the file.
class TiffField {
public:
    TiffField() = default;
    TiffField(QByteArrayView bytes, bool bigEndian, qsizetype entry) : bytes_(bytes), bigEndian_(bigEndian)
    {
        ByteReader r(bytes, bigEndian, entry + 2);
        const uint32_t type = r.u16();
        count_ = r.u32();
        width_ = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
        const qint64 total = qint64(count_) * width_;
        at_ = total <= 4 ? r.pos() : qsizetype(r.u32());
        valid_ = r.ok() && width_ > 0 && count_ > 0 && at_ >= 0 && total <= bytes.size() - at_;
    }
    bool valid() const { return valid_; }
    uint32_t count() const { return valid_ ? count_ : 0; }
    uint32_t operator[](uint32_t i) const
    {
        ByteReader r(bytes_, bigEndian_, at_ + qsizetype(i) * width_);
        return width_ == 1 ? r.u8() : width_ == 2 ? r.u16() : r.u32();
    }

private:
    QByteArrayView bytes_;
    bool bigEndian_ = false;
    uint32_t count_ = 0;
    int width_ = 0;
    qsizetype at_ = 0;
    bool valid_ = false;
};

// How many bytes of pixels one byte of each compression can give at most.
qint64 mostPixelBytesPerByte(uint32_t compression)
{
    switch (compression) {
    case 1:
        return 1; // none
    case 32773:
        return 64; // PackBits: two bytes give a run of 128
    default:
        return 2048; // LZW, Deflate and JPEG stay below this
    }
}

} // namespace

std::optional<QSize> tiffSize(QByteArrayView bytes)
{
    bool bigEndian;
    if (bytes.startsWith(tiffLittle))
        bigEndian = false;
    else if (bytes.startsWith(tiffBig))
        bigEndian = true;
    else
        return std::nullopt;
    ByteReader r(bytes, bigEndian, 4);
    const qint64 directory = r.u32();
    if (directory < 8 || !r.seek(directory))
        return std::nullopt;
    const uint32_t entries = r.u16();
    if (!r.ok() || entries == 0 || qint64(entries) * 12 > r.left())
        return std::nullopt;

    enum Tag : uint32_t {
        imageWidth = 256, imageLength = 257, bitsPerSample = 258, compressionTag = 259, stripOffsets = 273,
        samplesPerPixel = 277, rowsPerStrip = 278, stripByteCounts = 279, planarConfig = 284, tileWidth = 322,
        tileLength = 323, tileOffsets = 324, tileByteCounts = 325
    };
    constexpr Tag used[] = {imageWidth,   imageLength,     bitsPerSample, compressionTag, stripOffsets,
                            samplesPerPixel, rowsPerStrip, stripByteCounts, planarConfig, tileWidth,
                            tileLength,  tileOffsets,  tileByteCounts};
    std::optional<TiffField> fields[tileByteCounts - imageWidth + 1];
    for (uint32_t i = 0; i < entries; ++i) {
        const qsizetype entry = r.pos() + qsizetype(i) * 12;
        const uint32_t tag = ByteReader(bytes, bigEndian, entry).u16();
        if (tag >= imageWidth && tag <= tileByteCounts)
            fields[tag - imageWidth] = TiffField(bytes, bigEndian, entry);
    }
    const auto field = [&](Tag tag) -> const std::optional<TiffField>& { return fields[tag - imageWidth]; };
    // A tag read here must be readable when present; a missing one takes its default.
    for (Tag tag : used)
        if (field(tag) && !field(tag)->valid())
            return std::nullopt;
    const auto value = [&](Tag tag, uint32_t fallback) { return field(tag) ? (*field(tag))[0] : fallback; };

    const qint64 width = value(imageWidth, 0);
    const qint64 height = value(imageLength, 0);
    const qint64 samples = value(samplesPerPixel, 1);
    const uint32_t compression = value(compressionTag, 1);
    const uint32_t planar = value(planarConfig, 1);
    if (!sideFits(width) || !sideFits(height) || samples < 1 || samples > 16 || (planar != 1 && planar != 2))
        return std::nullopt;
    qint64 bitsPerPixel = 0;
    for (qint64 s = 0; s < samples; ++s) {
        const qint64 bits = field(bitsPerSample) ? (*field(bitsPerSample))[uint32_t(std::min<qint64>(
                                s, field(bitsPerSample)->count() - 1))]
                                                 : 1;
        if (bits < 1 || bits > 64)
            return std::nullopt;
        bitsPerPixel += bits;
    }

    const qint64 planes = planar == 2 ? samples : 1;
    qint64 pieces;
    Tag offsetsTag, countsTag;
    if (field(tileWidth) || field(tileLength)) {
        const qint64 across = value(tileWidth, 0), down = value(tileLength, 0);
        if (across <= 0 || down <= 0)
            return std::nullopt;
        pieces = ((width + across - 1) / across) * ((height + down - 1) / down) * planes;
        offsetsTag = tileOffsets;
        countsTag = tileByteCounts;
    } else {
        const qint64 rows = std::min<qint64>(value(rowsPerStrip, uint32_t(height)), height);
        if (rows <= 0)
            return std::nullopt;
        pieces = ((height + rows - 1) / rows) * planes;
        offsetsTag = stripOffsets;
        countsTag = stripByteCounts;
    }
    if (!field(offsetsTag) || !field(countsTag) || field(offsetsTag)->count() < pieces
        || field(countsTag)->count() < pieces)
        return std::nullopt;
    // Every piece of data lies in the file.
    qint64 data = 0;
    for (uint32_t i = 0; i < uint32_t(pieces); ++i) {
        const qint64 offset = (*field(offsetsTag))[i];
        const qint64 count = (*field(countsTag))[i];
        if (offset + count > bytes.size())
            return std::nullopt;
        data += count;
    }
    const qint64 pixelBytes = height * ((width * bitsPerPixel + 7) / 8);
    // Fax coding spends at least a bit on a row; the others fill at most so many bytes a byte.
    const bool fax = compression >= 2 && compression <= 4;
    if (fax ? data * 8 < height : pixelBytes > data * mostPixelBytesPerByte(compression))
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<Layout> examine(QByteArrayView bytes)
{
    Format format;
    std::optional<QSize> size;
    if (bytes.startsWith(QByteArrayView("\xFF\xD8\xFF", 3))) {
        format = Format::jpeg;
        size = jpegSize(bytes);
    } else if (bytes.startsWith(pngSignature)) {
        format = Format::png;
        size = pngSize(bytes);
    } else if (bytes.startsWith(tiffLittle) || bytes.startsWith(tiffBig)) {
        format = Format::tiff;
        size = tiffSize(bytes);
    } else {
        format = Format::pict;
        size = pictSize(bytes);
    }
    if (!size || size->isEmpty() || qint64(size->width()) * size->height() > maxPixels)
        return std::nullopt;
    return Layout{format, *size};
}

}
