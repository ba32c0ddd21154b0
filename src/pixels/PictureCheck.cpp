#include "pixels/PictureCheck.h"

#include "pixels/ByteReader.h"
#include "pixels/JpegWork.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

// One component of a JPEG frame, and what the scans so far have given of it.
struct JpegComponent {
    uint32_t id = 0;
    uint64_t finished = 0; // bit k: the k-th coefficient is decoded down to its last bit
};

// The first bytes of an APP0 or APP14 segment, which the decoder reads for the JFIF and
// Adobe notes that tell its colours; the rest of those and every other note it passes
// over unread.
constexpr qsizetype jpegNoteRead = 14;

// One walk over a JPEG's segments and scans, from its start mark to its end mark,
// counting the work their decoding takes.
class JpegWalk {
public:
    explicit JpegWalk(QByteArrayView bytes)
        : bytes_(bytes), d_(reinterpret_cast<const uint8_t*>(bytes.data())), n_(bytes.size())
    {
    }

    std::optional<QSize> run()
    {
        if (n_ < 4 || d_[0] != 0xFF || d_[1] != 0xD8)
            return std::nullopt;
        qsizetype pos = 2;
        for (;;) {
            const int marker = nextMarker(pos);
            if (marker == endOfData) {
                end_ = n_;
                return wholeWithoutEndMark() && finishedWithinBudget(n_) ? size() : std::nullopt;
            }
            if (marker == cutMarker || marker == 0xD8)
                return std::nullopt;
            if (marker == 0xD9) {
                end_ = pos;
                return finishedWithinBudget(pos) ? size() : std::nullopt;
            }
            if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
                continue; // markers without a segment
            ByteReader segment(bytes_, true, pos);
            const uint32_t length = segment.u16();
            if (!segment.ok() || length < 2 || length > n_ - pos)
                return std::nullopt;
            if (isFrameMarker(uint8_t(marker))) {
                if (!frame(segment, uint8_t(marker), length))
                    return std::nullopt;
            } else if (marker == 0xDA) {
                const qint64 before = done_ + jpegwork::byteCost(work_, pos - unread_) + worst_;
                if (!scan(segment, length) || !withinMostBudget(pos))
                    return std::nullopt;
                mostBefore_.push_back(before);
                pos += length;
                const qsizetype data = pos;
                if (!skipCodedData(pos))
                    return std::nullopt;
                worst_ += jpegwork::worstContentCost(work_, scan_, pos - data);
                continue;
            } else if (marker == 0xC4) {
                if (!huffmanTables(segment, pos + qsizetype(length)))
                    return std::nullopt;
            } else if (marker == 0xDD) {
                restartInterval_ = segment.u16();
            } else if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
                note(uint8_t(marker), pos + 2, length - 2);
            }
            pos += length;
        }
    }

    // The work of decoding the file run() took.
    JpegWorkBounds work() const
    {
        const qint64 least = done_ + jpegwork::byteCost(work_, end_ - unread_);
        JpegWorkBounds work{least, least + worst_, finalBudget(), {}};
        for (qint64 before : mostBefore_)
            work.mostFrom.push_back(work.most - before);
        return work;
    }

private:
    static constexpr int endOfData = -1;
    static constexpr int cutMarker = -2;

    // The next marker from pos on, pos then after it. Bytes that stand between segments
    // and are no marker are passed over, as the decoder does: some cameras and editors
    // leave a few there.
    int nextMarker(qsizetype& pos) const
    {
        for (;;) {
            const void* ff = pos < n_ ? std::memchr(d_ + pos, 0xFF, size_t(n_ - pos)) : nullptr;
            if (!ff)
                return endOfData;
            pos = static_cast<const uint8_t*>(ff) - d_;
            while (pos < n_ && d_[pos] == 0xFF)
                ++pos;
            if (pos >= n_)
                return cutMarker;
            if (d_[pos++] != 0x00)
                return d_[pos - 1];
        }
    }

    // A note: JFIF and Adobe notes before the first scan tell how the colours are coded,
    // as the decoder reads them; all are passed over unread but for their first bytes.
    void note(uint8_t marker, qsizetype at, qsizetype length)
    {
        const bool examined = marker == 0xE0 || marker == 0xEE;
        const qsizetype read = examined ? std::min(length, jpegNoteRead) : 0;
        unread_ += length - read;
        if (scans_ > 0 || !examined)
            return;
        const QByteArrayView data(d_ + at, read);
        if (marker == 0xE0 && read >= 14 && data.startsWith(QByteArrayView("JFIF\0", 5)))
            jfif_ = true;
        if (marker == 0xEE && read >= 12 && data.startsWith(QByteArrayView("Adobe", 5))) {
            adobe_ = true;
            adobeTransform_ = uint8_t(data[11]);
        }
    }

    // Huffman tables: the code length of each symbol, as the decoder reads them.
    bool huffmanTables(ByteReader& segment, qsizetype end)
    {
        while (segment.pos() < end) {
            const uint32_t slot = segment.u8();
            if ((slot >> 4) > 1 || (slot & 15) > 3)
                return false;
            const qsizetype counts = segment.pos();
            int total = 0;
            for (int length = 1; length <= 16; ++length)
                total += int(segment.u8());
            if (!segment.ok() || total > 256 || total > end - segment.pos())
                return false;
            const size_t table = (slot >> 4) * 4 + (slot & 15);
            tables_[table].set(d_ + counts, d_ + segment.pos());
            defined_[table] = true;
            segment.skip(total);
        }
        return segment.ok() && segment.pos() == end;
    }

    bool frame(ByteReader& segment, uint8_t marker, uint32_t length)
    {
        if (!components_.empty() || isUndecodedFrame(marker))
            return false;
        segment.u8(); // sample precision: the decoder refuses what it cannot take
        height_ = segment.u16();
        width_ = segment.u16();
        const uint32_t count = segment.u8();
        if (count < 1 || count > 4 || 8 + 3 * count > length)
            return false;
        int mostH = 1, mostV = 1;
        work_.count = int(count);
        for (uint32_t i = 0; i < count; ++i) {
            JpegComponent c;
            c.id = segment.u8();
            const uint32_t hv = segment.u8();
            segment.u8();
            jpegwork::Component& k = work_.components[i];
            k.h = int(hv >> 4);
            k.v = int(hv & 15);
            if (k.h < 1 || k.h > 4 || k.v < 1 || k.v > 4)
                return false;
            mostH = std::max(mostH, k.h);
            mostV = std::max(mostV, k.v);
            components_.push_back(c);
        }
        // A height given only after the first scan (DNL) is not taken.
        if (!sideFits(width_) || !sideFits(height_))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            jpegwork::Component& k = work_.components[i];
            const qint64 columns = (width_ * k.h + 8 * mostH - 1) / (8 * mostH);
            const qint64 rows = (height_ * k.v + 8 * mostV - 1) / (8 * mostV);
            k.blocks = columns * rows;
        }
        work_.mcus = ((width_ + 8 * mostH - 1) / (8 * mostH)) * ((height_ + 8 * mostV - 1) / (8 * mostV));
        work_.arithmetic = marker >= 0xC9;
        progressive_ = marker == 0xC2 || marker == 0xCA;
        return true;
    }

    // Whether the decoder takes the second and third components for colour differences,
    // from the notes before the first scan and the components' names, as libjpeg does.
    bool colourDifferences() const
    {
        if (components_.size() == 3) {
            if (jfif_)
                return true;
            if (adobe_)
                return adobeTransform_ != 0;
            return !(components_[0].id == 'R' && components_[1].id == 'G' && components_[2].id == 'B');
        }
        return components_.size() == 4 && adobe_ && adobeTransform_ != 0;
    }

    // The decoder's work up to the byte at pos is within the most that any data could
    // earn the picture: a file already past it is refused before reading on.
    bool withinMostBudget(qsizetype pos) const
    {
        return !components_.empty() && done_ + jpegwork::byteCost(work_, pos - unread_) <= mostBudget_;
    }
    // A file that ends at `end` is within the budget its data earned, and its passes over
    // the blocks within what a file of no data may take, as the decoder makes them: it
    // counts what they hold when the most they could hold might pass the budget.
    bool finishedWithinBudget(qsizetype end) const
    {
        if (components_.empty())
            return false;
        const qint64 budget = finalBudget();
        const qint64 least = done_ + jpegwork::byteCost(work_, end - unread_);
        const bool counted = least + worst_ > budget;
        return least <= budget && (counted ? countedPasses_ : done_) <= passBudget_;
    }
    qint64 finalBudget() const { return components_.empty() ? 0 : jpegwork::budget(work_, codedBytes_); }

    // A scan's header: the work of passing over its blocks, and the coefficients it
    // finishes.
    bool scan(ByteReader& segment, uint32_t length)
    {
        if (components_.empty() || ++scans_ > maxJpegScans)
            return false;
        const uint32_t count = segment.u8();
        if (count < 1 || count > 4 || length != 6 + 2 * count)
            return false;
        if (scans_ == 1)
            startWork(progressive_ || count < components_.size());
        jpegwork::Scan& work = scan_;
        work = jpegwork::Scan();
        work.count = int(count);
        std::vector<JpegComponent*> in;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t id = segment.u8();
            const uint32_t tables = segment.u8();
            if (!work_.arithmetic) {
                const size_t dc = (tables >> 4) & 3, ac = 4 + (tables & 3);
                work.dcTables[i] = defined_[dc] ? &tables_[dc] : nullptr;
                work.acTables[i] = defined_[ac] ? &tables_[ac] : nullptr;
            }
            const auto c = std::find_if(components_.begin(), components_.end(),
                                        [id](const JpegComponent& k) { return k.id == id; });
            if (c == components_.end())
                return false;
            in.push_back(&*c);
            work.components[i] = int(c - components_.begin());
        }
        const uint32_t first = segment.u8(), last = segment.u8(), approximation = segment.u8();
        work.progressive = progressive_;
        if (progressive_) {
            work.Ss = int(first);
            work.Se = int(last);
            work.Ah = int(approximation >> 4);
            work.Al = int(approximation & 15);
        }
        work.restartInterval = restartInterval_;
        if (restartInterval_ > 0 && (leastRestartInterval_ == 0 || restartInterval_ < leastRestartInterval_)) {
            leastRestartInterval_ = restartInterval_;
            passBudget_ = jpegwork::passBudget(work_, int(leastRestartInterval_));
        }
        done_ += jpegwork::scanCost(work_, work, false);
        countedPasses_ += jpegwork::scanCost(work_, work, true);
        if (done_ > passBudget_)
            return false;
        // A sequential scan gives its components whole; a progressive one the band it
        // names, finished when it takes the coefficients to their last bit.
        uint64_t band = ~uint64_t(0);
        if (progressive_) {
            if (first > last || last > 63 || (approximation & 15) != 0)
                band = 0;
            else
                band = (last == 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1) & ~((uint64_t(1) << first) - 1);
        }
        for (JpegComponent* c : in)
            c->finished |= band;
        return true;
    }

    // At the first scan the frame and the notes before it are known: the budget, and the
    // work of starting. The decoder keeps the whole picture's coefficients when its scans
    // are progressive or the first leaves out a component.
    void startWork(bool wholeImage)
    {
        work_.wholeImage = wholeImage;
        jpegwork::markColourDifferences(work_, colourDifferences());
        mostBudget_ = jpegwork::mostBudget(work_);
        passBudget_ = jpegwork::passBudget(work_, 0);
        done_ = countedPasses_ = jpegwork::startCost();
    }

    // The coded data after a scan's header runs to the next marker that is not a restart
    // (0xFF 0x00 stands for the byte 0xFF), or to the end of the file.
    bool skipCodedData(qsizetype& pos)
    {
        const qsizetype start = pos;
        for (;;) {
            const void* ff = pos < n_ ? std::memchr(d_ + pos, 0xFF, size_t(n_ - pos)) : nullptr;
            if (!ff) {
                pos = n_;
                break;
            }
            pos = static_cast<const uint8_t*>(ff) - d_;
            if (pos + 1 >= n_)
                return false; // cut in a marker
            const uint8_t next = d_[pos + 1];
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
                pos += 2;
            else if (next == 0xFF)
                pos += 1; // a fill byte before the marker
            else
                break;
        }
        codedBytes_ += pos - start;
        return true;
    }

    // A file that ends without its end mark lacks only that mark when its scans have
    // given every coefficient of every component; the decoder then finds whether the
    // last scan's data is whole. Arithmetic-coded data may end early, so for it the
    // decoder cannot tell: such a file is taken only with its end mark.
    bool wholeWithoutEndMark() const
    {
        if (components_.empty() || work_.arithmetic)
            return false;
        for (const JpegComponent& c : components_)
            if (c.finished != ~uint64_t(0))
                return false;
        return true;
    }

    std::optional<QSize> size() const
    {
        if (components_.empty())
            return std::nullopt;
        // Each 8 x 8 block of the first component takes at least one bit of Huffman-coded
        // data (its first DC code): data too short for that is a header that lies.
        // Arithmetic coding packs a picture of one colour into a few bytes whatever its
        // size, so no such floor holds for it.
        if (!work_.arithmetic && codedBytes_ * 8 < work_.components[0].blocks)
            return std::nullopt;
        return QSize(int(width_), int(height_));
    }

    QByteArrayView bytes_;
    const uint8_t* d_;
    qsizetype n_;
    std::vector<JpegComponent> components_;
    jpegwork::Frame work_;
    qint64 width_ = 0, height_ = 0;
    bool progressive_ = false;
    bool jfif_ = false, adobe_ = false;
    int adobeTransform_ = 0;
    qint64 restartInterval_ = 0;
    std::array<jpegwork::HuffmanTable, 8> tables_{}; // Huffman: DC tables 0 to 3, then AC tables
    std::array<bool, 8> defined_{};
    int scans_ = 0;
    qint64 codedBytes_ = 0;
    qint64 unread_ = 0; // bytes of notes the decoder passes over
    jpegwork::Scan scan_; // the last scan's header
    qint64 done_ = 0; // starting and the scans' passes
    qint64 countedPasses_ = 0; // the same, as the decoder makes them when it counts
    qint64 mostBudget_ = 0, passBudget_ = 0;
    qint64 leastRestartInterval_ = 0; // of the scans so far; 0: none
    qint64 worst_ = 0; // the most the coefficients of the scans so far may cost
    std::vector<qint64> mostBefore_; // the most the file up to each scan may cost
    qsizetype end_ = 0;
};

} // namespace

std::optional<QSize> jpegSize(QByteArrayView bytes)
{
    return JpegWalk(bytes).run();
}

std::optional<JpegWorkBounds> jpegWork(QByteArrayView bytes)
{
    JpegWalk walk(bytes);
    return walk.run() ? std::optional<JpegWorkBounds>(walk.work()) : std::nullopt;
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

// One field of a TIFF directory. Its values lie in its entry when they fit there, else
// elsewhere in the file; of those, only the first few that the checks use are read and
// kept (a directory may name any number of fields of any size), and a field of many
// values is walked through a block at a time.
class TiffField {
public:
    TiffField() = default;
    // The field of the 12 bytes of `entry`, in a file of `fileSize` bytes.
    TiffField(QByteArrayView entry, bool bigEndian, qint64 fileSize) : bigEndian_(bigEndian)
    {
        ByteReader r(entry, bigEndian, 2);
        const uint32_t type = r.u16();
        count_ = r.u32();
        width_ = type == 1 || type == 7 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
        if (bytes() <= 4)
            std::copy_n(entry.data() + r.pos(), 4, first_.data());
        else
            at_ = r.u32();
        valid_ = r.ok() && width_ > 0 && count_ > 0 && (at_ < 0 || bytes() <= fileSize - at_);
    }
    // Reads the first values that lie elsewhere in the file, as many as the checks use;
    // false when the field is not valid or they cannot be read.
    bool load(ByteSource& file)
    {
        if (valid_ && at_ >= 0 && loaded_ == 0) {
            QByteArray room;
            const qint64 length = std::min<qint64>(bytes(), qint64(first_.size()) / width_ * width_);
            const std::optional<QByteArrayView> values = file.at(at_, length, room);
            valid_ = values.has_value();
            if (values)
                std::copy_n(values->data(), values->size(), first_.data());
            loaded_ = length;
        }
        return valid_;
    }
    bool valid() const { return valid_; }
    bool ofShorts() const { return valid_ && width_ == 2; }
    uint32_t count() const { return valid_ ? count_ : 0; }
    // Value i of those loaded (the first 16 at least); 0 past them.
    uint32_t operator[](uint32_t i) const
    {
        const qsizetype held = qsizetype(at_ < 0 ? bytes() : loaded_);
        ByteReader r(QByteArrayView(first_.data(), held), bigEndian_, qsizetype(i) * width_);
        return width_ == 1 ? r.u8() : width_ == 2 ? r.u16() : r.u32();
    }
    // Hands `walk` a reader of the values' bytes, from the entry or from the file a block
    // at a time, that reads numbers in the file's order of bytes (or in big-endian order,
    // the order of a JPEG stream of UNDEFINED bytes); gives back what `walk` gives.
    template <typename Walk>
    auto walkValues(ByteSource& file, Walk walk, bool bigEndian = false) const
    {
        MemoryBytes inEntry(QByteArrayView(first_.data(), first_.size()));
        SourceReader values(at_ < 0 ? inEntry : file, std::max<qint64>(at_, 0), valid_ ? bytes() : 0,
                            bigEndian || bigEndian_);
        return walk(values);
    }
    // The next value from a reader walkValues handed out.
    uint32_t next(SourceReader& values) const
    {
        return width_ == 1 ? values.u8() : width_ == 2 ? values.u16() : values.u32();
    }

private:
    qint64 bytes() const { return qint64(count_) * width_; }

    std::array<char, 64> first_{}; // the values in the entry, or the first loaded from the file
    bool bigEndian_ = false;
    uint32_t count_ = 0;
    int width_ = 0;
    qint64 at_ = -1; // where the values lie in the file; -1: in the entry
    qint64 loaded_ = 0;
    bool valid_ = false;
};

// Tiles are decoded across their whole width, however far they reach past the picture:
// all of them together may cover four times the picture, or as much as the largest
// picture, and one of them, held while it is drawn, four times the picture or this much.
constexpr qint64 mostTileArea = 4 * 1024 * 1024;

// What decoding a file's pieces may cost beyond its picture's own samples, in bytes of
// samples decoded: as much again, and what a small picture in one writer's tile of up
// to 1024 x 1024 pixels of 16 bytes needs. Reading a piece costs its codec's setting up
// besides, counted as this many bytes: a picture of a few pixels a row in strips of one
// row each costs that and little more.
constexpr qint64 spareDecodedBytes = 16LL * 1024 * 1024;
constexpr qint64 bytesAPiece = 1024;

// Reading pieces again that other pieces read costs as much as reading them the first
// time, and is worth nothing: what pieces read more than once may come to this much in
// all (shared pieces of a few blank tiles, a count running into the next piece).
constexpr qint64 spareRereadBytes = 16LL * 1024 * 1024;

// What the checks of a file may read beyond the file's own bytes: the start of a field's
// values read again when they are walked, and the headers of pieces that overlap.
constexpr qint64 spareCheckedBytes = 16LL * 1024 * 1024;

// The bytes of the file that pieces (each its offset and its count of bytes) cover, each
// byte once however many pieces hold it: the data the file gives its picture. The pieces
// are left sorted.
qint64 bytesCovered(std::vector<std::pair<qint64, qint64>>& pieces)
{
    std::sort(pieces.begin(), pieces.end());
    qint64 covered = 0, end = 0;
    for (const auto& [offset, count] : pieces) {
        const qint64 from = std::max(offset, end), to = offset + count;
        if (to > from)
            covered += to - from;
        end = std::max(end, to);
    }
    return covered;
}

// The widest pixel read: five samples (CMYK and alpha) of 32 bits.
constexpr qint64 mostBitsPerPixel = 5 * 32;

// The compressions read: none, CCITT fax, LZW, JPEG (old and new), Deflate and PackBits.
bool readsCompression(uint32_t compression)
{
    return compression == 1 || (compression >= 2 && compression <= 8) || compression == 32773 || compression == 32946;
}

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

// Whether the headers of a JPEG stream inside a TIFF, after its start mark, are those of
// one coded sequentially with Huffman codes (SOF0 or SOF1), whose work its data pays
// for, as far as it names a frame before its first scan. Progressive and
// arithmetic-coded frames, which can cost many times a photo on a few bytes, are
// refused: no encoder writes them into TIFF. `needsFrame`: the stream must name its
// frame (a strip's or tile's), not only tables. Only the headers are read, up to the
// first scan.
bool sequentialHuffmanHeaders(SourceReader& r, bool needsFrame)
{
    bool frame = false;
    for (;;) {
        if (r.u8() != 0xFF)
            return false;
        uint32_t marker = r.u8();
        while (marker == 0xFF && r.ok())
            marker = r.u8();
        if (!r.ok())
            return false;
        if (marker == 0xD9 || marker == 0xDA)
            return frame || !needsFrame;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (isFrameMarker(uint8_t(marker))) {
            if ((marker != 0xC0 && marker != 0xC1) || frame)
                return false;
            frame = true;
        }
        const uint32_t length = r.u16();
        if (!r.ok() || length < 2 || !r.skip(length - 2))
            return false;
    }
}

// The same of a whole stream of tables, from its start mark.
bool sequentialHuffmanJpeg(SourceReader& stream, bool needsFrame)
{
    return stream.u16() == 0xFFD8 && sequentialHuffmanHeaders(stream, needsFrame);
}

} // namespace

std::optional<QSize> tiffSize(QByteArrayView bytes)
{
    MemoryBytes file(bytes);
    return tiffSize(file);
}

std::optional<QSize> tiffSize(ByteSource& source)
{
    // However often its fields and pieces claim the same bytes, the checks read no more
    // than the file and a little.
    AllowedReads file(source, source.size() + spareCheckedBytes);
    // What is read of the file is read a block at a time and let go after its use, but
    // for the fields the checks use and their first values.
    QByteArray headerRoom;
    const std::optional<QByteArrayView> header = file.at(0, 8, headerRoom);
    bool bigEndian;
    if (header && header->startsWith(tiffLittle))
        bigEndian = false;
    else if (header && header->startsWith(tiffBig))
        bigEndian = true;
    else
        return std::nullopt;
    const qint64 directory = ByteReader(*header, bigEndian, 4).u32();
    SourceReader count(file, directory, 2, bigEndian);
    const uint32_t entries = count.u16();
    SourceReader entryBytes(file, directory + 2, qint64(entries) * 12, bigEndian);
    if (directory < 8 || entries == 0 || !entryBytes.ok())
        return std::nullopt;

    enum Tag : uint32_t {
        imageWidth = 256, imageLength = 257, bitsPerSample = 258, compressionTag = 259, photometricTag = 262,
        stripOffsets = 273, samplesPerPixel = 277, rowsPerStrip = 278, stripByteCounts = 279, planarConfig = 284,
        colourMap = 320, tileWidth = 322, tileLength = 323, tileOffsets = 324, tileByteCounts = 325,
        jpegTables = 347, jpegProc = 512, jpegInterchange = 513, jpegInterchangeLength = 514,
        ycbcrSubsampling = 530
    };
    constexpr Tag used[] = {imageWidth,   imageLength,     bitsPerSample, compressionTag, photometricTag,
                            stripOffsets, samplesPerPixel, rowsPerStrip, stripByteCounts, planarConfig, colourMap,
                            tileWidth,  tileLength,  tileOffsets,  tileByteCounts, jpegTables, jpegProc,
                            jpegInterchange, jpegInterchangeLength, ycbcrSubsampling};
    // The fields of the tags used, each in the place of its tag in `used`.
    std::optional<TiffField> fields[std::size(used)];
    const auto place = [&](uint32_t tag) { return size_t(std::find(std::begin(used), std::end(used), tag) - used); };
    for (uint32_t i = 0; i < entries; ++i) {
        std::array<char, 12> bytes;
        for (char& byte : bytes)
            byte = char(entryBytes.u8());
        if (!entryBytes.ok())
            return std::nullopt;
        const QByteArrayView entry(bytes.data(), bytes.size());
        const size_t at = place(ByteReader(entry, bigEndian).u16());
        if (at == std::size(used))
            continue;
        // A tag given twice may be read one way here and the other by the decoder.
        if (fields[at])
            return std::nullopt;
        fields[at] = TiffField(entry, bigEndian, file.size());
    }
    const auto field = [&](Tag tag) -> const std::optional<TiffField>& { return fields[place(tag)]; };
    // A tag read here must be readable when present; a missing one takes its default.
    for (std::optional<TiffField>& f : fields)
        if (f && !f->load(file))
            return std::nullopt;
    const auto value = [&](Tag tag, uint32_t fallback) { return field(tag) ? (*field(tag))[0] : fallback; };

    const qint64 width = value(imageWidth, 0);
    const qint64 height = value(imageLength, 0);
    const qint64 samples = value(samplesPerPixel, 1);
    const uint32_t compression = value(compressionTag, 1);
    const uint32_t planar = value(planarConfig, 1);
    const uint32_t photometric = value(photometricTag, 0);
    if (!sideFits(width) || !sideFits(height) || samples < 1 || samples > 16 || (planar != 1 && planar != 2)
        || !readsCompression(compression))
        return std::nullopt;
    std::array<qint64, 16> sampleBits{};
    qint64 bitsPerPixel = 0;
    for (qint64 s = 0; s < samples; ++s) {
        const qint64 bits = field(bitsPerSample) ? (*field(bitsPerSample))[uint32_t(std::min<qint64>(
                                s, field(bitsPerSample)->count() - 1))]
                                                 : 1;
        if (bits < 1 || bits > 64)
            return std::nullopt;
        sampleBits[size_t(s)] = bits;
        bitsPerPixel += bits;
    }
    // CMYK and alpha of 32 bits a sample, the widest pixel a writer writes.
    if (bitsPerPixel > mostBitsPerPixel)
        return std::nullopt;
    // A palette picture holds a colour for every index its samples can give, as 16-bit
    // values of red, green and blue; a map missing or short is no palette to draw by.
    if (photometric == 3) {
        const qint64 bits = value(bitsPerSample, 1);
        if (bits > 16 || !field(colourMap) || !field(colourMap)->ofShorts() || field(colourMap)->count() != 3u << bits)
            return std::nullopt;
    }

    const qint64 planes = planar == 2 ? samples : 1;
    // What the pieces decode to: tiles across their whole width, and down to the
    // picture's last row but where they are read whole: by libtiff's RGBA reading (which
    // takes new-style JPEG's YCbCr), and in old-style JPEG.
    const bool wholeTiles = compression == 6 || (compression == 7 && photometric == 6);
    qint64 decodedWidth = width, decodedHeight = height;
    qint64 pieces, across = width, down;
    Tag offsetsTag, countsTag;
    const bool tiled = field(tileWidth) || field(tileLength);
    if (tiled) {
        across = value(tileWidth, 0);
        down = value(tileLength, 0);
        if (across <= 0 || down <= 0)
            return std::nullopt;
        const qint64 tilesAcross = (width + across - 1) / across, tilesDown = (height + down - 1) / down;
        const qint64 area = width * height;
        const qint64 most = std::max(4 * area, maxPixels), mostTile = std::max(4 * area, mostTileArea);
        const qint64 coveredWidth = tilesAcross * across, coveredHeight = tilesDown * down;
        if (across > most || down > most || across * down > mostTile || coveredWidth > most || coveredHeight > most
            || coveredWidth * coveredHeight > most)
            return std::nullopt;
        decodedWidth = coveredWidth;
        if (wholeTiles)
            decodedHeight = coveredHeight;
        pieces = tilesAcross * tilesDown * planes;
        offsetsTag = tileOffsets;
        countsTag = tileByteCounts;
    } else {
        down = std::min<qint64>(value(rowsPerStrip, uint32_t(height)), height);
        if (down <= 0)
            return std::nullopt;
        pieces = ((height + down - 1) / down) * planes;
        offsetsTag = stripOffsets;
        countsTag = stripByteCounts;
    }
    if (!field(offsetsTag) || !field(countsTag) || field(offsetsTag)->count() < pieces
        || field(countsTag)->count() < pieces)
        return std::nullopt;
    // The bytes of samples decoded from `across` x `down` pixels: YCbCr in blocks (but
    // new-style JPEG's, which libjpeg gives as RGB) decodes to each block's brightness
    // and the two colour differences its pixels share.
    const auto sampleBytes = [&](qint64 across, qint64 down) {
        if (photometric == 6 && planar == 1 && compression != 7 && samples == 3) {
            const qint64 blockWidth = field(ycbcrSubsampling) ? (*field(ycbcrSubsampling))[0] : 2;
            const qint64 blockHeight = field(ycbcrSubsampling) && field(ycbcrSubsampling)->count() > 1
                ? (*field(ycbcrSubsampling))[1] : 2;
            const auto blockSide = [](qint64 side) { return side == 1 || side == 2 || side == 4; };
            if (blockSide(blockWidth) && blockSide(blockHeight))
                return ((across + blockWidth - 1) / blockWidth) * ((down + blockHeight - 1) / blockHeight)
                    * (blockWidth * blockHeight + 2) * (bitsPerPixel / 3) / 8;
        }
        return down * ((across * bitsPerPixel + 7) / 8);
    };
    const qint64 pixelBytes = sampleBytes(decodedWidth, decodedHeight);
    // The decoding costs no more than twice the picture's own samples, and a little.
    if (pixelBytes + pieces * bytesAPiece > 2 * sampleBytes(width, height) + spareDecodedBytes)
        return std::nullopt;
    // A strip or tile gives only the bytes its count says, as the decoder reads it from
    // the file as from bytes in memory: uncompressed, it must give all its samples, a
    // tile's whole, a strip's own rows (the last strip the rows left), of every sample
    // or of its plane's one.
    const qint64 piecesAPlane = pieces / planes;
    const auto uncompressedBytes = [&](qint64 piece) {
        const qint64 rows = tiled ? down : std::min(down, height - piece % piecesAPlane * down);
        return planar == 2 ? rows * ((across * sampleBits[size_t(piece / piecesAPlane)] + 7) / 8)
                           : sampleBytes(across, rows);
    };
    // Every piece of data lies in the file; a piece that several strips or tiles read,
    // or that overlaps another, gives its data once, and what they read again is held to
    // a little.
    std::vector<std::pair<qint64, qint64>> ranges;
    ranges.reserve(size_t(pieces));
    qint64 read = 0;
    const bool whole = field(offsetsTag)->walkValues(file, [&](SourceReader& offsets) {
        return field(countsTag)->walkValues(file, [&](SourceReader& counts) {
            for (qint64 i = 0; i < pieces; ++i) {
                const qint64 offset = field(offsetsTag)->next(offsets), count = field(countsTag)->next(counts);
                if (!offsets.ok() || !counts.ok() || offset + count > file.size()
                    || (compression == 1 && count < uncompressedBytes(i)))
                    return false;
                ranges.emplace_back(offset, count);
                read += count;
            }
            return true;
        });
    });
    if (!whole)
        return std::nullopt;
    const qint64 data = bytesCovered(ranges);
    if (read - data > spareRereadBytes)
        return std::nullopt;
    // Fax coding spends at least a bit on a row; the others fill at most so many bytes a byte.
    const bool fax = compression >= 2 && compression <= 4;
    if (fax ? data * 8 < decodedHeight : pixelBytes > data * mostPixelBytesPerByte(compression))
        return std::nullopt;
    if (compression == 6 || compression == 7) {
        // Every JPEG stream the file holds, its tables and each piece's, is one whose
        // work its data pays for; of each, only the headers before its first scan are read.
        if (field(jpegProc) && (*field(jpegProc))[0] != 1)
            return std::nullopt;
        if (field(jpegTables)
            && !field(jpegTables)->walkValues(
                file, [](SourceReader& tables) { return sequentialHuffmanJpeg(tables, false); }, true))
            return std::nullopt;
        if (field(jpegInterchange)) {
            const qint64 offset = (*field(jpegInterchange))[0];
            const qint64 length =
                field(jpegInterchangeLength) ? (*field(jpegInterchangeLength))[0] : file.size() - offset;
            SourceReader stream(file, offset, length, true);
            if (!sequentialHuffmanJpeg(stream, false))
                return std::nullopt;
        }
        // Each piece once, however many strips or tiles read it.
        ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
        for (const auto& [offset, count] : ranges) {
            SourceReader stream(file, offset, count, true);
            // Old-style JPEG may hold bare coded data, which libtiff heads with the frame it
            // reads from the tags: sequential and Huffman coded.
            const bool headed = stream.u16() == 0xFFD8;
            if (compression == 7 ? !headed || !sequentialHuffmanHeaders(stream, true)
                                 : headed && !sequentialHuffmanHeaders(stream, false))
                return std::nullopt;
        }
    }
    return QSize(int(width), int(height));
}

namespace {

std::optional<Layout> layoutOf(Format format, std::optional<QSize> size)
{
    if (!size || size->isEmpty() || qint64(size->width()) * size->height() > maxPixels)
        return std::nullopt;
    return Layout{format, *size};
}

} // namespace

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
    return layoutOf(format, size);
}

std::optional<Layout> examineTiff(ByteSource& file)
{
    return layoutOf(Format::tiff, tiffSize(file));
}

}
