// TIFF files opened where they lie on disk, read part by part as they are decoded: the
// same verdict and pictures as from their bytes, damaged ones too, an uncompressed piece
// giving only what its count says; a file cut short, written over or replaced while it
// is checked or decoded refused, no part read once it has changed; parts that lie past
// a file's end, or past the end of bytes in memory, or that are read short, refused; the
// checks reading no more of a file than they look at, whatever its pieces and fields
// claim.
#include "CostlyTiffs.h"
#include "HostileFixtures.h"
#include "Measure.h"
#include "TiffWriter.h"
#include "pixels/ByteSource.h"
#include "pixels/Folders.h"
#include "pixels/ImageFiles.h"
#include "pixels/PictureCheck.h"
#include "pixels/PictureDecoders.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

namespace {

using tiffwriter::Layout;

uint32_t patternAt(int s, int x, int y)
{
    return uint32_t((x * 7 + y * 3 + s * 50) % 256);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

bool samePixels(const Picture& a, const Picture& b)
{
    if (a.bounds() != b.bounds())
        return false;
    for (int y = 0; y < a.bounds().height(); ++y)
        for (int x = 0; x < a.bounds().width(); ++x)
            if ((a.row(y)[x] & 0xFFFFFFu) != (b.row(y)[x] & 0xFFFFFFu))
                return false;
    return true;
}

struct Kind {
    const char* name;
    Layout layout;
};

Layout layoutOf(uint16_t photometric, int bits, std::vector<uint16_t> extra, int tile, uint16_t compression,
                uint16_t orientation = ORIENTATION_TOPLEFT, bool planar = false)
{
    Layout l;
    l.width = 61;
    l.height = 43;
    l.photometric = photometric;
    l.bits = bits;
    l.extra = std::move(extra);
    l.tileWidth = l.tileHeight = tile;
    l.rowsPerStrip = tile ? 0 : 8;
    l.compression = compression;
    l.orientation = orientation;
    l.planar = planar;
    return l;
}

TEST(TiffFileReadingTest, ATiffOpensFromItsFileAsFromItsBytes)
{
    const Kind kinds[] = {
        {"RGB, LZW strips", layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_LZW)},
        {"RGBA, LZW strips", layoutOf(PHOTOMETRIC_RGB, 8, {EXTRASAMPLE_UNASSALPHA}, 0, COMPRESSION_LZW)},
        {"premultiplied RGBA, strips", layoutOf(PHOTOMETRIC_RGB, 8, {EXTRASAMPLE_ASSOCALPHA}, 0, COMPRESSION_NONE)},
        {"CMYK, uncompressed tiles", layoutOf(PHOTOMETRIC_SEPARATED, 8, {}, 16, COMPRESSION_NONE)},
        {"CMYK, LZW tiles", layoutOf(PHOTOMETRIC_SEPARATED, 8, {}, 32, COMPRESSION_LZW)},
        {"RGB 16-bit, Deflate tiles", layoutOf(PHOTOMETRIC_RGB, 16, {}, 16, COMPRESSION_ADOBE_DEFLATE)},
        {"grey 4-bit, planes of grey and alpha",
         layoutOf(PHOTOMETRIC_MINISBLACK, 4, {EXTRASAMPLE_UNASSALPHA}, 0, COMPRESSION_NONE, ORIENTATION_TOPLEFT, true)},
        {"RGB in JPEG strips", layoutOf(PHOTOMETRIC_YCBCR, 8, {}, 0, COMPRESSION_JPEG)},
        {"RGB turned a quarter", layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_LZW, ORIENTATION_RIGHTTOP)},
        {"RGB mirrored, tiles", layoutOf(PHOTOMETRIC_RGB, 8, {}, 16, COMPRESSION_NONE, ORIENTATION_TOPRIGHT)},
        {"RGB, uncompressed, one tile larger than the picture",
         layoutOf(PHOTOMETRIC_RGB, 8, {}, 256, COMPRESSION_NONE)},
        {"grey 1-bit, uncompressed tiles", layoutOf(PHOTOMETRIC_MINISBLACK, 1, {}, 16, COMPRESSION_NONE)},
        {"CMYK 16-bit, uncompressed tiles in planes",
         layoutOf(PHOTOMETRIC_SEPARATED, 16, {}, 16, COMPRESSION_NONE, ORIENTATION_TOPLEFT, true)},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        Layout l = kind.layout;
        if (l.compression == COMPRESSION_JPEG)
            l.rowsPerStrip = 16;
        const QByteArray bytes = tiffwriter::write(l, patternAt);
        ASSERT_FALSE(bytes.isEmpty());
        const QString path = dir.filePath(QString::fromLatin1(kind.name) + QStringLiteral(".tif"));
        writeFile(path, bytes);
        const PicturePtr fromBytes = imagefiles::pictureFromBytes(bytes);
        const PicturePtr fromFile = imagefiles::openPicture(path);
        ASSERT_TRUE(fromBytes);
        ASSERT_TRUE(fromFile);
        EXPECT_TRUE(samePixels(*fromFile, *fromBytes));
    }
}

TEST(TiffFileReadingTest, EveryHostileTiffGivesTheSameFromItsFileAsFromItsBytes)
{
    // The damaged TIFFs kept for the fuzz target of files read where they lie: the same
    // verdict, and the same pixels, opened from the file as from their bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    for (const hostile::Fixture& f : hostile::fixtures("pixels/tiff_file")) {
        SCOPED_TRACE(f.name.toStdString());
        writeFile(path, f.bytes);
        const PicturePtr fromBytes = imagefiles::pictureFromBytes(f.bytes);
        const PicturePtr fromFile = imagefiles::openPicture(path);
        ASSERT_EQ(bool(fromFile), bool(fromBytes));
        if (fromFile) {
            EXPECT_TRUE(samePixels(*fromFile, *fromBytes));
        }
    }
}

TEST(TiffFileReadingTest, AnUncompressedPieceGivesOnlyWhatItsCountSays)
{
    // An uncompressed strip or tile whose count is short of its samples, though the bytes
    // after it are there: refused from the file as from its bytes, whichever piece falls
    // short, whatever others cover. A count longer than the samples opens, the same from
    // both.
    // The file of a layout in tiles of `tile` (0: strips), `change` given it and the tag of
    // its counts.
    using CountsChange = std::function<QByteArray(const QByteArray&, uint16_t)>;
    const auto counted = [](int tile, bool planar, const CountsChange& change) {
        Layout l = layoutOf(PHOTOMETRIC_RGB, 8, {}, tile, COMPRESSION_NONE, ORIENTATION_TOPLEFT, planar);
        return change(tiffwriter::write(l, patternAt), tile ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS);
    };
    const auto plusAt = [](QByteArray file, uint16_t tag, uint32_t index, int64_t more) {
        return tiffwriter::withValueAt(file, tag, index, uint32_t(tiffwriter::valueAt(file, tag, index) + more));
    };
    // 61 x 43 in strips of 8 rows: 6 strips a plane.
    struct Case {
        const char* name;
        QByteArray file;
        bool opens;
    };
    const Case cases[] = {
        {"the first strip a byte short, the last a byte long", counted(0, false, [&](const QByteArray& f, uint16_t t) {
             return plusAt(plusAt(f, t, 0, -1), t, 5, 1);
         }), false},
        {"the second plane's first strip of no bytes, the first plane's last holding them",
         counted(0, true, [&](const QByteArray& f, uint16_t t) {
             return tiffwriter::withValueAt(plusAt(f, t, 5, tiffwriter::valueAt(f, t, 6)), t, 6, 0);
         }), false},
        {"the first tile a byte short", counted(16, false, [&](const QByteArray& f, uint16_t t) {
             return plusAt(f, t, 0, -1);
         }), false},
        {"the first tile of no bytes", counted(16, false, [&](const QByteArray& f, uint16_t t) {
             return tiffwriter::withValueAt(f, t, 0, 0);
         }), false},
        {"in planes, the first tile a byte short", counted(16, true, [&](const QByteArray& f, uint16_t t) {
             return plusAt(f, t, 0, -1);
         }), false},
        {"the last strip a byte long", counted(0, false, [&](const QByteArray& f, uint16_t t) {
             return plusAt(f, t, 5, 1);
         }), true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path, c.file);
        EXPECT_EQ(bool(picturecheck::examine(c.file)), c.opens);
        const PicturePtr fromBytes = imagefiles::pictureFromBytes(c.file);
        const PicturePtr fromFile = imagefiles::openPicture(path);
        EXPECT_EQ(bool(fromBytes), c.opens);
        EXPECT_EQ(bool(fromFile), c.opens);
        if (fromBytes && fromFile) {
            EXPECT_TRUE(samePixels(*fromFile, *fromBytes));
        }
    }
}

// What happens to a file once it has been opened and checked, before it is decoded.
struct Change {
    const char* name;
    std::function<QByteArray(const QByteArray&)> to; // the file's bytes after; empty: left as it was
};

// A little-endian TIFF of one uncompressed strip, as libtiff writes it (the strip after
// the header, then its directory and the values the directory points to), with the
// directory and its values moved before the strip: a file cut short then keeps its
// directory and loses part of its strip.
QByteArray directoryFirst(const QByteArray& tiff)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(tiff.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(tiff.constData() + at); };
    const qsizetype strip = tiffwriter::entryOf(tiff, TIFFTAG_STRIPOFFSETS);
    const qsizetype count = tiffwriter::entryOf(tiff, TIFFTAG_STRIPBYTECOUNTS);
    if (strip < 0 || count < 0 || u32(strip + 4) != 1 || u32(strip + 8) != 8)
        return QByteArray();
    const qsizetype stripBytes = u32(count + 8);
    const QByteArray rest = tiff.mid(8 + stripBytes);
    QByteArray out = tiff.left(8) + rest + tiff.mid(8, stripBytes);
    const qsizetype directory = u32(4);
    qToLittleEndian<quint32>(quint32(directory - stripBytes), out.data() + 4);
    for (int i = 0; i < u16(directory); ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        const uint32_t type = u16(entry + 2);
        const qint64 width = type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : type == TIFF_RATIONAL ? 8 : 1;
        const qint64 bytes = qint64(u32(entry + 4)) * width;
        const qsizetype moved = entry - stripBytes + 8;
        if (entry == strip)
            qToLittleEndian<quint32>(quint32(8 + rest.size()), out.data() + moved);
        else if (bytes > 4)
            qToLittleEndian<quint32>(quint32(u32(entry + 8) - stripBytes), out.data() + moved);
    }
    return out;
}

TEST(TiffFileReadingTest, ATiffCutShortOrWrittenOverOnceOpenIsRefused)
{
    // Uncompressed, in one strip read as it lies, after the directory: a strip read short
    // would be drawn from whatever its buffer held.
    Layout l = layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_NONE);
    l.rowsPerStrip = l.height;
    const QByteArray bytes = directoryFirst(tiffwriter::write(l, patternAt));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(imagefiles::pictureFromBytes(bytes));
    Layout larger = l;
    larger.bits = 16;
    const QByteArray sixteen = tiffwriter::write(larger, [](int s, int x, int y) { return patternAt(s, x, y) * 257; });
    ASSERT_GT(sixteen.size(), bytes.size());
    const Change changes[] = {
        {"left as it was", nullptr},
        {"cut by a byte", [](const QByteArray& b) { return b.chopped(1); }},
        {"cut to half", [](const QByteArray& b) { return b.left(b.size() / 2); }},
        {"cut to its header", [](const QByteArray& b) { return b.left(8); }},
        {"emptied", [](const QByteArray&) { return QByteArray(); }},
        // The same picture in 16 bits, its directory past the size the file had when it
        // was opened.
        {"written over with a larger file", [&](const QByteArray&) { return sixteen; }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        writeFile(path, bytes);
        std::optional<folders::RegularFile> file = folders::RegularFile::open(path);
        ASSERT_TRUE(file);
        if (change.to) {
            QFile over(path);
            ASSERT_TRUE(over.open(QIODevice::ReadWrite));
            const QByteArray after = change.to(bytes);
            ASSERT_TRUE(over.resize(after.size()));
            ASSERT_EQ(over.write(after), after.size());
        }
        FileBytes parts(*file);
        const QImage image = imagefiles::decodeTiff(parts, QSize(l.width, l.height));
        EXPECT_EQ(image.isNull(), change.to != nullptr);
    }
}

// A file's parts as FileBytes reads them, the file changed just before the first read
// that reaches `at` (or, with `at` past the file, once it is asked whether it is
// unchanged, after its last read); the reads refused after it counted.
class ChangedWhileRead final : public ByteSource {
public:
    ChangedWhileRead(const folders::RegularFile& file, qint64 at, std::function<void()> change)
        : file_(file), at_(at), change_(std::move(change))
    {
    }
    qint64 size() const override { return file_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override
    {
        if (offset + length > at_)
            changeOnce();
        const qsizetype got = file_.read(offset, to, length);
        refused_ += got < 0 ? 1 : 0;
        return got;
    }
    bool unchanged() override
    {
        changeOnce();
        return file_.unchanged();
    }
    int refusedReads() const { return refused_; }

private:
    void changeOnce()
    {
        if (change_)
            std::exchange(change_, nullptr)();
    }
    FileBytes file_;
    qint64 at_;
    std::function<void()> change_;
    int refused_ = 0;
};

TEST(TiffFileReadingTest, ATiffWrittenOverWhileItIsCheckedOrDecodedIsRefused)
{
    // A file last written long ago, written over while its directory is read by the
    // checks, while its strip is read by the decoder, or once its last part is read: in
    // place by another picture of its size, in place by its own bytes, by a larger file,
    // cut short, or replaced under its name by another file. Whichever, the decoding of
    // the picture, read as Import Image reads it, is refused; no part is read once the
    // file has changed, so the checks refuse it when it changes under them. Left as it
    // was, it opens.
    Layout l = layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_NONE);
    l.rowsPerStrip = l.height;
    const QByteArray bytes = directoryFirst(tiffwriter::write(l, patternAt));
    const QByteArray other =
        directoryFirst(tiffwriter::write(l, [](int s, int x, int y) { return 255 - patternAt(s, x, y); }));
    Layout larger = l;
    larger.bits = 16;
    const QByteArray sixteen = tiffwriter::write(larger, [](int s, int x, int y) { return patternAt(s, x, y) * 257; });
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_EQ(other.size(), bytes.size());
    const qint64 directory = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const qint64 strip = tiffwriter::valueAt(bytes, TIFFTAG_STRIPOFFSETS, 0);
    ASSERT_LT(directory, strip);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    const QString beside = dir.filePath(QStringLiteral("other.tif"));
    const auto inPlace = [&path](const QByteArray& with) {
        QFile over(path);
        ASSERT_TRUE(over.open(QIODevice::ReadWrite));
        ASSERT_EQ(over.write(with), with.size());
    };
    struct Writing {
        const char* name;
        std::function<void()> write; // nothing: the file is left as it was
    };
    const Writing writings[] = {
        {"left as it was", nullptr},
        {"written over in place by another picture of its size", [&] { inPlace(other); }},
        {"written over in place by its own bytes", [&] { inPlace(bytes); }},
        {"written over by a larger file", [&] { writeFile(path, sixteen); }},
        {"cut short", [&] { EXPECT_TRUE(QFile::resize(path, bytes.size() / 2)); }},
        {"replaced under its name",
         [&] {
             writeFile(beside, bytes);
             EXPECT_EQ(std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()), 0);
         }},
    };
    struct Moment {
        const char* name;
        qint64 at;
    };
    const Moment moments[] = {{"while its directory is checked", directory},
                              {"while its strip is decoded", strip},
                              {"once its last part is read", std::numeric_limits<qint64>::max()}};
    for (const Writing& writing : writings)
        for (const Moment& moment : moments) {
            SCOPED_TRACE(testing::Message() << writing.name << ", " << moment.name);
            writeFile(path, bytes);
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadWrite));
            const QDateTime longAgo(QDate(2001, 3, 4), QTime(5, 6));
            ASSERT_TRUE(written.setFileTime(longAgo, QFileDevice::FileModificationTime));
            written.close();
            std::optional<folders::RegularFile> file = folders::RegularFile::open(path);
            ASSERT_TRUE(file);
            ChangedWhileRead parts(*file, moment.at, [&] {
                if (writing.write)
                    writing.write();
            });
            const bool changed = writing.write != nullptr;
            const std::optional<picturecheck::Layout> layout = picturecheck::examineTiff(parts);
            EXPECT_EQ(bool(layout), !(changed && moment.at == directory));
            const QImage image = layout ? imagefiles::decodeTiff(parts, layout->size) : QImage();
            EXPECT_EQ(image.isNull(), changed);
            EXPECT_EQ(parts.refusedReads() > 0, changed && moment.at <= strip);
        }
}

// The file with the 32-bit number at `at` made `value`.
QByteArray withNumber(QByteArray file, qsizetype at, uint32_t value)
{
    qToLittleEndian<quint32>(value, file.data() + at);
    return file;
}

TEST(TiffFileReadingTest, PartsOfATiffFilePastItsEndAreRefusedBeforeDecoding)
{
    // One strip, whose place and length lie in its directory's entries.
    Layout l = layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_LZW);
    l.rowsPerStrip = l.height;
    const QByteArray bytes = tiffwriter::write(l, patternAt);
    ASSERT_FALSE(bytes.isEmpty());
    const uint32_t size = uint32_t(bytes.size());
    const qsizetype directory = qsizetype(qFromLittleEndian<quint32>(bytes.constData() + 4));
    const qsizetype bitsEntry = tiffwriter::entryOf(bytes, TIFFTAG_BITSPERSAMPLE);
    ASSERT_GT(bitsEntry, 0);
    const Change changes[] = {
        {"its directory past the end", [&](const QByteArray& b) { return withNumber(b, 4, size); }},
        {"its directory's entries running past the end",
         [&](const QByteArray& b) { return withNumber(b, 4, uint32_t(size - 2 - 12 * 3)); }},
        {"its bits a sample past the end", [&](const QByteArray& b) { return withNumber(b, bitsEntry + 8, size - 4); }},
        {"its strip past the end",
         [&](const QByteArray& b) { return tiffwriter::withValue(b, TIFFTAG_STRIPOFFSETS, size); }},
        {"its strip reaching past the end",
         [&](const QByteArray& b) { return tiffwriter::withValue(b, TIFFTAG_STRIPBYTECOUNTS, size); }},
    };
    ASSERT_GT(directory, 8);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    // What the checks make of the file, read part by part.
    const auto examined = [&path]() -> std::optional<picturecheck::Layout> {
        std::optional<folders::RegularFile> file = folders::RegularFile::open(path);
        if (!file)
            return std::nullopt;
        FileBytes parts(*file);
        return picturecheck::examineTiff(parts);
    };
    writeFile(path, bytes);
    ASSERT_TRUE(examined());
    ASSERT_TRUE(imagefiles::openPicture(path));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        writeFile(path, change.to(bytes));
        EXPECT_FALSE(examined());
        EXPECT_FALSE(imagefiles::openPicture(path));
    }
}

// The file with the values of the entry for `tag` (of more than four bytes) moved to its
// end.
QByteArray withValuesLast(QByteArray tiff, uint16_t tag)
{
    const qsizetype entry = tiffwriter::entryOf(tiff, tag);
    if (entry < 0)
        return QByteArray();
    const uint32_t type = qFromLittleEndian<quint16>(tiff.constData() + entry + 2);
    const qsizetype bytes = qsizetype(qFromLittleEndian<quint32>(tiff.constData() + entry + 4))
        * (type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : 1);
    const qsizetype at = qsizetype(qFromLittleEndian<quint32>(tiff.constData() + entry + 8));
    const QByteArray values = tiff.mid(at, bytes);
    qToLittleEndian<quint32>(quint32(tiff.size()), tiff.data() + entry + 8);
    return tiff + values;
}

// TIFFs whose last part is one the checks read, and how far into it they are cut: the
// last entry of a directory the file ends with; its strip offsets, which libtiff writes
// last; its JPEG tables.
struct CutInItsLastPart {
    const char* name;
    QByteArray whole;
    qsizetype cut; // bytes
};
std::vector<CutInItsLastPart> cutInTheirLastPart()
{
    Layout l = layoutOf(PHOTOMETRIC_RGB, 8, {}, 0, COMPRESSION_NONE);
    const QByteArray rgb = tiffwriter::write(l, patternAt);
    l.photometric = PHOTOMETRIC_YCBCR;
    l.compression = COMPRESSION_JPEG;
    l.rowsPerStrip = 16;
    const QByteArray jpeg = tiffwriter::write(l, patternAt);
    // A directory's entries are followed by where the next directory lies.
    return {{"its last entry", costlytiffs::zeroTiff(costlytiffs::Shape{61, 43, PHOTOMETRIC_RGB, 3}), 4 + 1},
            {"its strip offsets", rgb, 1},
            {"its JPEG tables", withValuesLast(jpeg, TIFFTAG_JPEGTABLES), 1}};
}

TEST(TiffFileReadingTest, PartsOfATiffPastTheEndOfItsBytesAreNeverReadFromTheMemoryBeyond)
{
    // The bytes of a TIFF given cut short in their last part, where the memory after them
    // goes on with the rest of the file, as a view of a larger buffer: the part that
    // begins within the bytes and ends past them is refused, by the checks and by the
    // decoder, never read from beyond.
    for (const CutInItsLastPart& file : cutInTheirLastPart()) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.whole.isEmpty());
        const std::optional<picturecheck::Layout> layout = picturecheck::examine(file.whole);
        ASSERT_TRUE(layout);
        const QByteArrayView bytes = QByteArrayView(file.whole).chopped(file.cut);
        EXPECT_FALSE(picturecheck::examine(bytes));
        EXPECT_TRUE(imagefiles::decodeTiff(bytes, layout->size).isNull());
    }
}

// The bytes of a file whose reading stops short of its size, as a file cut short after
// its size was taken would read.
class BytesReadShort final : public ByteSource {
public:
    BytesReadShort(QByteArrayView bytes, qsizetype readable) : bytes_(bytes), readable_(readable) {}
    qint64 size() const override { return bytes_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override
    {
        return MemoryBytes(bytes_.first(readable_)).read(offset, to, length);
    }

private:
    QByteArrayView bytes_;
    qsizetype readable_;
};

TEST(TiffFileReadingTest, APartReadShortIsNothing)
{
    // A file whose reading stops short in its last part, though its size says more: what
    // lies before is read, a part reaching past it is nothing, and the file is refused.
    for (const CutInItsLastPart& file : cutInTheirLastPart()) {
        SCOPED_TRACE(file.name);
        ASSERT_FALSE(file.whole.isEmpty());
        const qsizetype readable = file.whole.size() - file.cut;
        BytesReadShort cut(file.whole, readable);
        QByteArray room;
        EXPECT_TRUE(cut.at(0, readable, room));
        EXPECT_FALSE(cut.at(0, readable + 1, room));
        EXPECT_FALSE(picturecheck::examineTiff(cut));
        EXPECT_TRUE(imagefiles::decodeTiff(cut, QSize(61, 43)).isNull());
    }
}

// A file's parts as FileBytes reads them, with the bytes read counted.
class CountedFileBytes final : public ByteSource {
public:
    explicit CountedFileBytes(const folders::RegularFile& file) : file_(file) {}
    qint64 size() const override { return file_.size(); }
    qsizetype read(qint64 offset, char* to, qsizetype length) override
    {
        const qsizetype got = file_.read(offset, to, length);
        read_ += std::max<qsizetype>(got, 0);
        return got;
    }
    qint64 bytesRead() const { return read_; }

private:
    FileBytes file_;
    qint64 read_ = 0;
};

TEST(TiffFileReadingTest, TheChecksReadOnlyWhatTheyLookAtWhateverPiecesAndFieldsClaim)
{
    // Strips or tiles that all read one region of a megabyte (a JPEG stream, then zeros),
    // and a directory whose every field the checks read claims the whole file: refused
    // from the file as from their bytes, having read the directory and the values the
    // checks use, and having taken no more memory than opening their bytes does with
    // the bytes held. JPEG pieces padded far past their streams: of each piece only its
    // headers are read. A stream of fill bytes that is every JPEG part of its file: the
    // checks read no more than the file and 16 MiB, however many parts walk it.
    using costlytiffs::Shape;
    constexpr uint16_t rgb = PHOTOMETRIC_RGB;
    constexpr qint64 kilo = 1024, mega = 1024 * 1024;
    struct Case {
        const char* name;
        QByteArray file;
        bool opens;
        qint64 mostRead; // by the checks
    };
    const Case cases[] = {
        {"8192 x 8192 JPEG in 1,024 strips of 8 rows, each the same 1 MB",
         costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 0, 0, 8, true}, mega), false, 16 * kilo},
        {"8192 x 8192 JPEG in 8,192 strips of a row, each the same 1 MB",
         costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 0, 0, 1, true}, mega), false, 80 * kilo},
        {"8192 x 8192 JPEG in 131,072 tiles of 16 x 32, each the same 1 MB",
         costlytiffs::jpegTiff(Shape{8192, 8192, rgb, 3, 8, 16, 32, 0, true}, mega), false, mega + 16 * kilo},
        {"every field the checks read claiming the whole 16 MB file", costlytiffs::fieldsClaimingTheFile(16 * mega),
         false, 16 * kilo},
        {"JPEG tables, interchange stream and strip all one 24 MB stream of fill bytes",
         costlytiffs::oneStreamForEveryJpegPart(24 * mega), false, 24 * mega + 16 * mega + 16 * kilo},
        {"1024 x 1024 JPEG in 16 strips, each its own 1 MB",
         costlytiffs::jpegTiff(Shape{1024, 1024, rgb, 3, 8, 0, 0, 64}, mega), true, 16 * kilo},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.tif"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        writeFile(path, c.file);
        {
            std::optional<folders::RegularFile> file = folders::RegularFile::open(path);
            ASSERT_TRUE(file);
            CountedFileBytes parts(*file);
            EXPECT_EQ(bool(picturecheck::examineTiff(parts)), c.opens);
            EXPECT_LE(parts.bytesRead(), c.mostRead);
        }
        bool fromBytes = false, fromFile = false;
        const double bytesPeak = bench::addedPeakBytes([&] { fromBytes = bool(imagefiles::pictureFromBytes(c.file)); });
        const double filePeak = bench::addedPeakBytes([&] { fromFile = bool(imagefiles::openPicture(path)); });
        EXPECT_EQ(fromBytes, c.opens);
        EXPECT_EQ(fromFile, c.opens);
        // Where the kernel keeps no peak to reset, there is nothing to compare.
        if (bytesPeak >= 0) {
            EXPECT_LE(filePeak, double(c.file.size()) + bytesPeak + 8.0 * mega) << "bytes: " << bytesPeak;
        }
    }
}

} // namespace
