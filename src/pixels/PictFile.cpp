// Old Macintosh PICT files: one walk over every opcode from the picture's frame to its
// end code, each with the length its kind gives, the bitmaps' rows included. Checking,
// the walk only measures; decoding, it also unpacks each bitmap's rows into the picture
// of the frame. A file that ends before its end code, whose bitmaps cannot fill its
// frame, or whose packed rows do not unpack to their width is refused.
#include "pixels/ByteReader.h"
#include "pixels/PictureCheck.h"
#include "pixels/PictureDecoders.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

using picturecheck::maxSide;

struct Rect {
    qint64 top = 0, left = 0, bottom = 0, right = 0;
    qint64 width() const { return right - left; }
    qint64 height() const { return bottom - top; }
    bool fits() const { return width() > 0 && height() > 0 && width() <= maxSide && height() <= maxSide; }
};

Rect readRect(ByteReader& r)
{
    Rect q;
    q.top = r.s16();
    q.left = r.s16();
    q.bottom = r.s16();
    q.right = r.s16();
    return q;
}

// PackBits: a flag byte n, then n + 1 units as they are (n from 0 to 127), or one unit
// repeated 1 - n times (n from -1 to -127); -128 is nothing. A unit is a byte, or a word
// for 16-bit pixels. The bytes given, or -1 when a run reaches past the data or the row.
qsizetype unpackBits(const uint8_t* in, qsizetype n, uint8_t* out, qsizetype capacity, int unit)
{
    qsizetype i = 0, o = 0;
    while (i < n) {
        const int flag = int8_t(in[i++]);
        if (flag == -128)
            continue;
        if (flag >= 0) {
            const qsizetype length = qsizetype(flag + 1) * unit;
            if (length > n - i || length > capacity - o)
                return -1;
            std::memcpy(out + o, in + i, size_t(length));
            i += length;
            o += length;
        } else {
            const qsizetype count = 1 - flag;
            if (unit > n - i || count * unit > capacity - o)
                return -1;
            for (qsizetype k = 0; k < count; ++k, o += unit)
                std::memcpy(out + o, in + i, size_t(unit));
            i += unit;
        }
    }
    return o;
}

// One bitmap or pixel map of a PICT and how its rows are stored.
struct PixMap {
    uint32_t rowBytes = 0;
    bool isPixMap = false;
    Rect bounds;
    uint32_t packType = 0;
    uint32_t pixelSize = 1;
    uint32_t components = 1;
    bool direct = false;
    bool neverPacked = false; // BitsRect and BitsRgn
    std::array<uint32_t, 256> palette{}; // indexed pixels, as RGB32

    qint64 width() const { return bounds.width(); }
    // 32-bit pixels stored a component at a time (the usual packing) or as whole pixels.
    bool inPlanes() const { return direct && pixelSize == 32 && packType != 1 && packType != 2 && rowBytes >= 8; }
    bool packed() const { return !neverPacked && rowBytes >= 8 && !(direct && (packType == 1 || packType == 2)); }
    // Bytes of one row once unpacked: what the pixels need, and at most what a row holds.
    qint64 needed() const
    {
        if (inPlanes())
            return width() * components;
        if (direct && pixelSize == 32 && packType == 2)
            return width() * 3;
        return (width() * pixelSize + 7) / 8;
    }
    qint64 capacity() const { return std::max<qint64>(rowBytes, needed()); }
    // A row in the file, when not packed.
    qint64 plainRowBytes() const { return direct && pixelSize == 32 && packType == 2 ? width() * 3 : rowBytes; }

    void toPixels(const uint8_t* in, uint32_t* out) const
    {
        const qint64 w = width();
        if (!direct) {
            const int perByte = 8 / int(pixelSize);
            const uint32_t mask = (1u << pixelSize) - 1;
            for (qint64 x = 0; x < w; ++x) {
                const int shift = 8 - int(pixelSize) * (int(x % perByte) + 1);
                out[x] = palette[(in[x / perByte] >> shift) & mask];
            }
        } else if (pixelSize == 16) {
            for (qint64 x = 0; x < w; ++x) {
                const uint32_t v = uint32_t(in[2 * x]) << 8 | in[2 * x + 1];
                const auto five = [v](int shift) {
                    const uint32_t c = (v >> shift) & 31;
                    return (c << 3) | (c >> 2);
                };
                out[x] = 0xFF000000u | five(10) << 16 | five(5) << 8 | five(0);
            }
        } else if (inPlanes()) {
            const uint8_t* red = in + (components == 4 ? w : 0);
            for (qint64 x = 0; x < w; ++x)
                out[x] = 0xFF000000u | uint32_t(red[x]) << 16 | uint32_t(red[w + x]) << 8 | red[2 * w + x];
        } else {
            const int step = packType == 2 ? 3 : 4;
            const uint8_t* p = in + (step == 4 ? 1 : 0);
            for (qint64 x = 0; x < w; ++x, p += step)
                out[x] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    }
};

class PictWalk {
public:
    // With a picture, the walk draws into it; without, it only checks.
    PictWalk(QByteArrayView bytes, QImage* picture) : r_(bytes, true, picturecheck::pictFileHeader), picture_(picture)
    {
    }

    std::optional<QSize> run()
    {
        r_.u16(); // the low 16 bits of the picture's length, of no use for long pictures
        frame_ = readRect(r_);
        if (r_.left() >= 2 && r_.here()[0] == 0x11 && r_.here()[1] == 0x01) {
            version2_ = false;
            r_.skip(2);
        } else if (r_.left() >= 4 && r_.here()[0] == 0x00 && r_.here()[1] == 0x11 && r_.here()[2] == 0x02
                   && r_.here()[3] == 0xFF) {
            version2_ = true;
            r_.skip(4);
        } else {
            return std::nullopt;
        }
        if (!frame_.fits())
            return std::nullopt;
        for (;;) {
            const uint32_t op = version2_ ? r_.u16() : r_.u8();
            if (!r_.ok())
                return std::nullopt; // ends before its end code
            if (op == 0xFF)
                break;
            if (!opcode(op))
                return std::nullopt;
            if (version2_ && (r_.pos() & 1))
                r_.skip(1); // opcodes start on even bytes
        }
        // The bitmaps fill the frame, or part of the picture would be made up.
        if (covered_ < frame_.width() * frame_.height())
            return std::nullopt;
        return QSize(int(frame_.width()), int(frame_.height()));
    }

private:
    bool opcode(uint32_t op)
    {
        // Lengths of the opcodes 0x00 to 0x23: -1 a region, -2 a pixel pattern.
        static constexpr int8_t small[0x24] = {0, -1, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4, 8, 1,
                                               -2, -2, -2, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6, 8, 4, 6, 2};
        if (op < 0x24) {
            if (small[op] == -1)
                return skipRegion();
            if (small[op] == -2)
                return pixelPattern();
            return r_.skip(small[op]);
        }
        if (op <= 0x27 || (op >= 0x2C && op <= 0x2F) || (op >= 0x92 && op <= 0x97) || (op >= 0x9C && op <= 0x9F)
            || (op >= 0xA2 && op <= 0xAF))
            return skipSized16();
        switch (op) {
        case 0x28:
            return r_.skip(4) && skipText(); // LongText
        case 0x29:
        case 0x2A:
            return r_.skip(1) && skipText(); // DHText, DVText
        case 0x2B:
            return r_.skip(2) && skipText(); // DHDVText
        case 0x90:
        case 0x91:
        case 0x98:
        case 0x99:
            return bitmap(op);
        case 0x9A:
        case 0x9B:
            return directBits(op);
        case 0xA0:
            return r_.skip(2); // ShortComment
        case 0xA1:
            return r_.skip(2) && skipSized16(); // LongComment
        case 0x8200:
            return compressedQuickTime();
        }
        if (op >= 0x30 && op <= 0x5F)
            return r_.skip((op & 0x0F) < 8 ? 8 : 0); // rectangles, rounded rectangles, ovals
        if (op >= 0x60 && op <= 0x6F)
            return r_.skip(op < 0x68 ? 12 : 4); // arcs
        if (op >= 0x70 && op <= 0x8F)
            return (op & 0x0F) < 8 ? skipRegion() : true; // polygons and regions
        if (op >= 0xB0 && op <= 0xCF)
            return true;
        if (op >= 0xD0 && op <= 0xFE)
            return skipSized32();
        if (op >= 0x100 && op <= 0x7FFF)
            return r_.skip((op >> 8) * 2);
        if (op >= 0x8000 && op <= 0x80FF)
            return true;
        return skipSized32(); // 0x8100 to 0xFFFF
    }

    // A region or polygon: its first word counts its own bytes.
    bool skipRegion()
    {
        const uint32_t size = r_.u16();
        return r_.ok() && size >= 10 && r_.skip(size - 2);
    }
    bool skipText() { return r_.skip(r_.u8()) && r_.ok(); }
    bool skipSized16() { return r_.skip(r_.u16()) && r_.ok(); }
    bool skipSized32() { return r_.skip(r_.u32()) && r_.ok(); }

    PixMap readPixMap()
    {
        PixMap m;
        const uint32_t rowField = r_.u16();
        m.isPixMap = rowField & 0x8000;
        m.rowBytes = rowField & 0x3FFF;
        m.bounds = readRect(r_);
        if (m.isPixMap) {
            r_.skip(2); // version
            m.packType = r_.u16();
            r_.skip(4 + 4 + 4 + 2); // pack size, resolutions, pixel type
            m.pixelSize = r_.u16();
            m.components = r_.u16();
            r_.skip(2 + 4 + 4 + 4); // component size, plane bytes, table, reserved
        }
        // A plain bitmap: white where a bit is clear, black where it is set.
        m.palette[0] = 0xFFFFFFFFu;
        m.palette[1] = 0xFF000000u;
        return m;
    }
    bool fits(const PixMap& m) const
    {
        return r_.ok() && m.bounds.fits() && m.rowBytes >= (m.width() * m.pixelSize + 7) / 8;
    }
    // A colour table: entries of an index and 16-bit red, green and blue; a device's
    // table gives the entries in index order whatever their index field says. A pixel
    // whose index the table leaves out is opaque black.
    bool readColorTable(PixMap& m)
    {
        m.palette.fill(0xFF000000u);
        r_.skip(4); // seed
        const bool inOrder = r_.u16() & 0x8000;
        const uint32_t entries = r_.u16() + 1;
        for (uint32_t i = 0; i < entries && r_.ok(); ++i) {
            const uint32_t index = r_.u16();
            const auto eight = [](uint32_t sixteen) { return (sixteen * 255 + 32767) / 65535; };
            const uint32_t red = eight(r_.u16()), green = eight(r_.u16()), blue = eight(r_.u16());
            const uint32_t at = inOrder ? i : index;
            if (at < m.palette.size())
                m.palette[at] = 0xFF000000u | red << 16 | green << 8 | blue;
        }
        return r_.ok();
    }

    // Source and destination rectangles, transfer mode and, for the Rgn opcodes, the
    // clipping region (which is not applied); then the rows.
    bool placedRows(const PixMap& m, uint32_t op)
    {
        const Rect source = readRect(r_);
        const Rect destination = readRect(r_);
        r_.skip(2);
        if (!r_.ok() || !source.fits() || !destination.fits())
            return false;
        if ((op & 1) && !skipRegion())
            return false;
        if (!draws(destination.width() * destination.height()))
            return false;
        // After a QuickTime picture, the bitmap that follows is the stand-in for readers
        // without QuickTime: checked, not drawn.
        if (!rows(m, source, destination, !quickTimeDrawn_))
            return false;
        covered_ += m.width() * m.bounds.height();
        return true;
    }

    // BitsRect, BitsRgn, PackBitsRect and PackBitsRgn: 1 to 8 bits a pixel.
    bool bitmap(uint32_t op)
    {
        PixMap m = readPixMap();
        if (m.isPixMap) {
            if ((m.pixelSize != 1 && m.pixelSize != 2 && m.pixelSize != 4 && m.pixelSize != 8)
                || !readColorTable(m))
                return false;
        }
        m.neverPacked = op < 0x98;
        return fits(m) && placedRows(m, op);
    }

    // DirectBitsRect and DirectBitsRgn: pixels of 16 or 32 bits.
    bool directBits(uint32_t op)
    {
        r_.skip(4); // base address
        PixMap m = readPixMap();
        m.direct = true;
        if (!m.isPixMap || (m.pixelSize != 16 && m.pixelSize != 32) || !fits(m))
            return false;
        if (m.pixelSize == 32 && m.inPlanes() && m.components != 3 && m.components != 4)
            return false;
        return placedRows(m, op);
    }

    // BkPixPat, PnPixPat and FillPixPat: an old pattern and, for a colour one, its pixels,
    // which paint nothing here.
    bool pixelPattern()
    {
        const uint32_t kind = r_.u16();
        r_.skip(8);
        if (kind == 2)
            return r_.skip(6); // a dithered colour
        if (kind != 1)
            return r_.ok();
        PixMap m = readPixMap();
        if (!m.isPixMap || !fits(m) || !readColorTable(m))
            return false;
        return skipRows(m);
    }

    bool skipRows(const PixMap& m)
    {
        if (!m.packed())
            return r_.skip(m.bounds.height() * m.plainRowBytes());
        for (qint64 y = 0; y < m.bounds.height(); ++y)
            if (!r_.skip(m.rowBytes > 250 ? r_.u16() : r_.u8()))
                return false;
        return r_.ok();
    }

    // The rows of a bitmap: plain, or packed and led by their length. Drawing, each row
    // is unpacked and put where the destination rectangle maps it, nearest pixel first.
    bool rows(const PixMap& m, const Rect& source, const Rect& destination, bool draw)
    {
        if (!picture_ || !draw) {
            if (!m.packed())
                return skipRows(m);
            // Checking, each packed row must still unpack to its width.
            row_.resize(size_t(m.capacity()));
            for (qint64 y = 0; y < m.bounds.height(); ++y)
                if (!nextRow(m))
                    return false;
            return true;
        }
        row_.resize(size_t(m.capacity()));
        pixels_.resize(size_t(m.width()));
        qint64 nextY = destination.top;
        for (qint64 y = 0; y < m.bounds.height(); ++y) {
            if (!nextRow(m))
                return false;
            m.toPixels(row_.data(), pixels_.data());
            const qint64 sourceY = m.bounds.top + y;
            for (; nextY < destination.bottom; ++nextY) {
                const qint64 mapped = source.top + (nextY - destination.top) * source.height() / destination.height();
                if (mapped > sourceY)
                    break;
                if (mapped == sourceY)
                    place(m, source, destination, nextY);
            }
        }
        return true;
    }

    // Counts pixels about to be drawn: all the bitmaps together may draw the frame a few
    // times over (bands, layers), never far more, whatever their rectangles say, so that
    // drawing costs what the frame does.
    bool draws(qint64 pixels)
    {
        drawn_ += pixels;
        return drawn_ <= 16 * frame_.width() * frame_.height();
    }

    // Reads the next row into row_: false when the file ends or the row does not
    // unpack to the bytes its pixels need.
    bool nextRow(const PixMap& m)
    {
        if (!m.packed()) {
            const qint64 length = m.plainRowBytes();
            if (length > r_.left())
                return false;
            std::memcpy(row_.data(), r_.here(), size_t(std::min<qint64>(length, qint64(row_.size()))));
            return r_.skip(length);
        }
        const qint64 length = m.rowBytes > 250 ? r_.u16() : r_.u8();
        if (!r_.ok() || length > r_.left())
            return false;
        const int unit = m.direct && m.pixelSize == 16 ? 2 : 1;
        const qsizetype given = unpackBits(r_.here(), length, row_.data(), qsizetype(row_.size()), unit);
        return given >= m.needed() && r_.skip(length);
    }

    void place(const PixMap& m, const Rect& source, const Rect& destination, qint64 y)
    {
        const qint64 py = y - frame_.top;
        if (py < 0 || py >= picture_->height())
            return;
        auto* out = reinterpret_cast<uint32_t*>(picture_->scanLine(int(py)));
        const qint64 from = std::max(destination.left, frame_.left);
        const qint64 to = std::min(destination.right, frame_.right);
        for (qint64 x = from; x < to; ++x) {
            const qint64 sx = source.left + (x - destination.left) * source.width() / destination.width();
            const qint64 bx = sx - m.bounds.left;
            if (bx >= 0 && bx < m.width())
                out[x - frame_.left] = pixels_[size_t(bx)];
        }
    }

    // A picture compressed by QuickTime: a JPEG, drawn at the frame's corner.
    bool compressedQuickTime()
    {
        const qint64 length = r_.u32();
        const qsizetype start = r_.pos();
        if (!r_.ok() || length > r_.left())
            return false;
        // Matte and mask sizes, then the image description: its size and codec.
        ByteReader data(QByteArrayView(r_.here(), qsizetype(length)), true, 38);
        const qint64 matte = data.u32();
        data.skip(8 + 2 + 8 + 4); // matte rectangle, mode, source rectangle, accuracy
        const qint64 mask = data.u32();
        const qint64 description = data.pos() + matte + mask;
        if (!data.ok() || !data.seek(description))
            return false;
        const qint64 descriptionSize = data.u32();
        const uint32_t codec = data.u32();
        if (!data.ok() || codec != 0x6A706567u || descriptionSize < 86 || !data.seek(description + descriptionSize))
            return false; // 'jpeg' only
        const QByteArrayView jpeg(data.here(), data.left());
        const std::optional<QSize> size = picturecheck::jpegSize(jpeg);
        if (!size || !draws(qint64(size->width()) * size->height()))
            return false;
        if (picture_) {
            const QImage image = imagefiles::decodeJpeg(jpeg, *size);
            if (image.isNull())
                return false;
            const int w = std::min(image.width(), picture_->width());
            for (int y = 0; y < std::min(image.height(), picture_->height()); ++y)
                std::memcpy(picture_->scanLine(y), image.constScanLine(y), size_t(w) * 4);
        }
        covered_ += qint64(size->width()) * size->height();
        quickTimeDrawn_ = true;
        return r_.seek(start + length);
    }

    ByteReader r_;
    QImage* picture_;
    Rect frame_;
    bool version2_ = true;
    bool quickTimeDrawn_ = false;
    qint64 covered_ = 0;
    qint64 drawn_ = 0;
    std::vector<uint8_t> row_;
    std::vector<uint32_t> pixels_;
};

} // namespace

namespace picturecheck {

std::optional<QSize> pictSize(QByteArrayView bytes)
{
    return PictWalk(bytes, nullptr).run();
}

}

namespace imagefiles {

QImage decodePict(QByteArrayView bytes, QSize expected)
{
    QImage picture(expected, QImage::Format_RGB32);
    if (picture.isNull())
        return QImage();
    picture.fill(0xFFFFFFFFu);
    if (PictWalk(bytes, &picture).run() != expected)
        return QImage();
    return picture;
}

}
