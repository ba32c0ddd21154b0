#include "pixels/ImageFiles.h"

#include "pixels/ByteSource.h"
#include "pixels/Folders.h"
#include "pixels/PictureCheck.h"
#include "pixels/PictureDecoders.h"
#include "pixels/PictureOrientation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <QSaveFile>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>

namespace imagefiles {

namespace {

using picturecheck::Format;
using picturecheck::maxPixels;

// The largest file read as a picture: the largest picture, 64 Mi pixels, of 16-bit
// RGBA stored without compression, with room for its notes.
constexpr qint64 maxFileBytes = 640LL * 1024 * 1024;

// The bytes of a regular file, or of one of the program's own pictures.
std::optional<QByteArray> readPictureFile(const QString& path)
{
    if (!path.startsWith(QLatin1Char(':')))
        return folders::readRegularFile(path, maxFileBytes);
    QFile resource(path);
    if (!resource.open(QIODevice::ReadOnly) || resource.size() > maxFileBytes)
        return std::nullopt;
    return resource.readAll();
}

// Qt's readers take the largest picture in their widest form (four channels of 32-bit
// floats) and no more: beyond their default, which refuses a 35-megapixel photo, yet
// bounded. The checks before them keep each picture far below.
bool limitQtReaders()
{
    QImageReader::setAllocationLimit(int(maxPixels * 16 / (1024 * 1024)));
    return true;
}

// PNG through Qt's reader, told the format the file was found to hold.
QImage decodeWithQt(const QByteArray& bytes, const char* format, QSize expected)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    if (reader.size() != expected)
        return QImage();
    QImage image = reader.read();
    if (image.size() != expected)
        return QImage();
    return image;
}

bool largerThan(QSize size, QSize largest)
{
    return size.width() > largest.width() || size.height() > largest.height();
}

QImage scaledTo(QImage image, QSize size)
{
    if (image.isNull() || !size.isValid() || image.size() == size)
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QSize anySize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());

// A decoded picture as it stands when it was taken, scaled to `scaled` when that is
// valid: transparency is drawn over white here, on the decoding thread; an RGB32
// picture's alpha is made whole once, as it becomes a Picture.
QImage finished(QImage image, int turn, QSize scaled)
{
    if (image.format() != QImage::Format_RGB32)
        image = Picture::opaque(std::move(image));
    image = scaledTo(orientation::upright(std::move(image), turn), scaled);
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    return image;
}

// The bytes of a picture file decoded as RGB32, on any thread: null when they are not a
// picture of one of the formats the program opens, damaged, larger than the largest
// picture, or larger than `largest`. Whether they are a picture, and its size, are
// decided from the bytes before any pixel is decoded; then the decoder must find every
// pixel whole. The picture stands as it was taken, what transparency it has drawn over
// white. At `scaled` when that is valid: a JPEG of another size is decoded straight at a
// fraction of its own size, and every picture is then scaled to it.
QImage decodeBytes(const QByteArray& bytes, QSize largest, QSize scaled)
{
    static const bool limited = limitQtReaders();
    (void)limited;
    const std::optional<picturecheck::Layout> layout = picturecheck::examine(bytes);
    if (!layout)
        return QImage();
    const int turn = orientation::of(bytes, layout->format);
    const bool quarter = orientation::turnsQuarter(turn);
    if (largerThan(quarter ? layout->size.transposed() : layout->size, largest))
        return QImage();
    QImage image;
    switch (layout->format) {
    case Format::jpeg:
        image = decodeJpeg(bytes, layout->size, quarter ? scaled.transposed() : scaled);
        break;
    case Format::png:
        image = decodeWithQt(bytes, "png", layout->size);
        break;
    case Format::tiff:
        image = decodeTiff(bytes, layout->size);
        break;
    case Format::pict:
        image = decodePict(bytes, layout->size);
        break;
    }
    return finished(std::move(image), turn, scaled);
}

// Whether a file starts as a TIFF does.
bool startsAsTiff(const folders::RegularFile& file)
{
    char head[4];
    const QByteArrayView start(head, std::max<qsizetype>(file.readAt(0, head, 4), 0));
    return start == QByteArrayView("II*\0", 4) || start == QByteArrayView("MM\0*", 4);
}

// A TIFF file decoded as decodeBytes decodes one's bytes, but read part by part where
// they lie: its structure to check it, then each strip or tile as it is decoded; null
// when the file changes between its opening and the end of its decoding.
QImage decodeTiffFile(const folders::RegularFile& file, QSize largest, QSize scaled)
{
    FileBytes parts(file);
    const std::optional<picturecheck::Layout> layout = picturecheck::examineTiff(parts);
    const int turn = orientation::ofTiff(parts);
    if (!layout || largerThan(orientation::turnsQuarter(turn) ? layout->size.transposed() : layout->size, largest))
        return QImage();
    return finished(decodeTiff(parts, layout->size), turn, scaled);
}

// A picture file decoded as decodeBytes does; null too when the file is not a regular
// file.
QImage decodeFile(const QString& path, QSize largest, QSize scaled)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const std::optional<QByteArray> bytes = readPictureFile(path);
        return bytes ? decodeBytes(*bytes, largest, scaled) : QImage();
    }
    std::optional<folders::RegularFile> file = folders::RegularFile::open(path, maxFileBytes);
    if (!file)
        return QImage();
    if (startsAsTiff(*file))
        return decodeTiffFile(*file, largest, scaled);
    const std::optional<QByteArray> bytes = file->readAll();
    return bytes ? decodeBytes(*bytes, largest, scaled) : QImage();
}

} // namespace

PicturePtr openPicture(const QString& path)
{
    return Picture::fromImage(decodeFile(path, anySize, QSize()));
}

PicturePtr pictureFromBytes(const QByteArray& bytes)
{
    return Picture::fromImage(decodeBytes(bytes, anySize, QSize()));
}

namespace {
constexpr int jpegQuality = 90;
}

bool saveJpeg(const Picture& picture, const QString& path)
{
    // Written aside and put in place only when complete: a failed write leaves no
    // partial file and an earlier file of that name untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(picture.image())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray encodeJpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(jpegQuality);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

void JpegBatch::add(const QString& name, PicturePtr picture)
{
    if (picture)
        pending_.push_back({name, [picture = std::move(picture)] { return picture; }, QByteArray()});
}

void JpegBatch::addMade(const QString& name, std::function<PicturePtr()> make)
{
    pending_.push_back({name, std::move(make), QByteArray()});
}

void JpegBatch::addEncoded(const QString& name, QByteArray jpeg)
{
    pending_.push_back({name, nullptr, std::move(jpeg)});
}

JpegBatch::Encoded JpegBatch::encode(const Pending& p)
{
    if (!p.make)
        return {p.name, p.encoded};
    const PicturePtr picture = p.make();
    return {picture ? p.name : QString(), picture ? encodeJpeg(picture->image()) : QByteArray()};
}

std::vector<JpegBatch::Encoded> JpegBatch::encodeAll() const
{
    // Each picture is encoded by one thread on its own; QImage may be read from any
    // thread while no one writes it.
    std::vector<Encoded> out(pending_.size());
    std::vector<char> made(pending_.size(), 0);
    std::vector<size_t> order(pending_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    QtConcurrent::blockingMap(order, [&](size_t i) {
        out[i] = encode(pending_[i]);
        made[i] = !out[i].name.isEmpty();
    });
    // A picture that could not be made writes no file, as a null picture added writes none.
    size_t kept = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (made[i])
            out[kept++] = std::move(out[i]);
    out.resize(kept);
    return out;
}

bool JpegBatch::encodeEach(const std::function<bool(const Encoded&)>& take) const
{
    std::atomic<bool> taken = true;
    QtConcurrent::blockingMap(pending_.begin(), pending_.end(), [&](const Pending& p) {
        if (!taken)
            return;
        const Encoded encoded = encode(p);
        if (!encoded.name.isEmpty() && !take(encoded))
            taken = false;
    });
    return taken;
}

PictureFolder::PictureFolder(QString path) : path_(std::move(path)), resolved_(folders::resolvedFolder(path_)) {}

bool PictureFolder::contains(const QString& name) const
{
    return !folders::regularFileInside(resolved_, name).isEmpty();
}

QStringList PictureFolder::fileNames() const
{
    return resolved_.isEmpty() ? QStringList() : QDir(resolved_).entryList(QDir::Files | QDir::Hidden);
}

namespace {

// The size of a whole JPEG that stands upright as stored; invalid for any other file.
QSize uprightJpegSize(const QByteArray& bytes)
{
    const std::optional<picturecheck::Layout> layout = picturecheck::examine(bytes);
    if (!layout || layout->format != Format::jpeg || orientation::of(bytes, Format::jpeg) != 1)
        return QSize();
    return layout->size;
}

// Whether a picture file's bytes are kept as they are for a picture of `size`: a whole
// JPEG that stands at that size as stored.
bool packs(const QByteArray& bytes, QSize size)
{
    return size.isValid() && uprightJpegSize(bytes) == size;
}

// The same for a picture no larger than `largest`.
bool packsWithin(const QByteArray& bytes, QSize largest)
{
    const QSize size = largest.isValid() ? uprightJpegSize(bytes) : QSize();
    return size.isValid() && !largerThan(size, largest);
}

} // namespace

PictureStamp::PictureStamp(const PicturePtr& picture)
    : picture_(picture), mask_(picture ? picture->mask() : nullptr), stamp_(picture ? picture->writeStamp() : 0)
{
}

bool PictureStamp::unchanged(const PicturePtr& picture) const
{
    // The mask is compared as a picture only: drawing through a mask reads its rows
    // through a writable pointer, which moves its stamp without changing it.
    return picture && picture_.lock() == picture && picture->writeStamp() == stamp_
        && mask_.lock() == picture->mask();
}

PicturePtr PackedPicture::picture() const
{
    if (picture_ || jpeg_.isEmpty())
        return picture_;
    if (PicturePtr held = decoded_.lock())
        return held;
    PicturePtr decoded = Picture::fromImage(decodeBytes(jpeg_, anySize, QSize()));
    decoded_ = decoded;
    return decoded;
}

void PictureFolder::prefetch(const QStringList& names, QSize largest, QSize kept)
{
    struct Work {
        QString name;
        QImage image;
    };
    std::vector<Work> work;
    QSet<QString> queued;
    for (const QString& name : names)
        if (!decoded_.count(name) && !queued.contains(name)) {
            queued.insert(name);
            work.push_back({name, QImage()});
        }
    const QString folder = resolved_;
    QtConcurrent::blockingMap(work, [&folder, largest, kept](Work& item) {
        const QString file = folders::regularFileInside(folder, item.name);
        if (file.isEmpty())
            return;
        if (const std::optional<QByteArray> bytes = readPictureFile(file); bytes && !packsWithin(*bytes, kept))
            item.image = decodeBytes(*bytes, largest, QSize());
    });
    for (Work& item : work)
        if (!item.image.isNull())
            decoded_.emplace(item.name, std::move(item.image));
}

QImage PictureFolder::takeDecoded(const QString& name)
{
    auto it = decoded_.find(name);
    if (it == decoded_.end())
        return QImage();
    QImage image = std::move(it->second);
    decoded_.erase(it);
    return image;
}

PicturePtr PictureFolder::open(const QString& name)
{
    const QString file = folders::regularFileInside(resolved_, name);
    if (file.isEmpty())
        return nullptr;
    if (QImage ahead = takeDecoded(name); !ahead.isNull())
        return Picture::fromImage(std::move(ahead));
    return openPicture(file);
}

QImage PictureFolder::decoded(const QString& name, QSize largest, QSize scaled)
{
    const QString file = folders::regularFileInside(resolved_, name);
    if (file.isEmpty())
        return QImage();
    QImage ahead = takeDecoded(name);
    return ahead.isNull() ? decodeFile(file, largest, scaled) : ahead;
}

PicturePtr PictureFolder::openScaled(const QString& name, QSize size)
{
    return Picture::fromImage(scaledTo(decoded(name, anySize, size), size));
}

PackedPicture PictureFolder::openPacked(const QString& name, QSize size)
{
    const QString file = folders::regularFileInside(resolved_, name);
    if (file.isEmpty())
        return PackedPicture();
    if (QImage ahead = takeDecoded(name); !ahead.isNull())
        return PackedPicture(Picture::fromImage(scaledTo(std::move(ahead), size)));
    const std::optional<QByteArray> bytes = readPictureFile(file);
    if (!bytes)
        return PackedPicture();
    PackedPicture packed;
    if (packs(*bytes, size))
        packed.jpeg_ = *bytes;
    else
        packed.picture_ = Picture::fromImage(scaledTo(decodeBytes(*bytes, anySize, size), size));
    return packed;
}

PackedPicture PictureFolder::openPackedWithin(const QString& name, QSize largest)
{
    const QString file = folders::regularFileInside(resolved_, name);
    if (file.isEmpty())
        return PackedPicture();
    PackedPicture packed;
    if (QImage ahead = takeDecoded(name); !ahead.isNull()) {
        if (!largerThan(ahead.size(), largest))
            packed.picture_ = Picture::fromImage(std::move(ahead));
        return packed;
    }
    const std::optional<QByteArray> bytes = readPictureFile(file);
    if (!bytes)
        return packed;
    if (packsWithin(*bytes, largest))
        packed.jpeg_ = *bytes;
    else
        packed.picture_ = Picture::fromImage(decodeBytes(*bytes, largest, QSize()));
    return packed;
}

PictureAndFile PictureFolder::openWithFile(const QString& name)
{
    const QString file = folders::regularFileInside(resolved_, name);
    if (file.isEmpty())
        return {};
    if (QImage ahead = takeDecoded(name); !ahead.isNull())
        return {Picture::fromImage(std::move(ahead)), QByteArray()};
    const std::optional<QByteArray> bytes = readPictureFile(file);
    if (!bytes)
        return {};
    PictureAndFile opened{Picture::fromImage(decodeBytes(*bytes, anySize, QSize())), QByteArray()};
    if (const std::optional<picturecheck::Layout> layout = picturecheck::examine(*bytes);
        opened.picture && layout && layout->format == Format::jpeg)
        opened.jpeg = *bytes;
    return opened;
}

PicturePtr PictureFolder::openWithin(const QString& name, QSize largest)
{
    QImage image = decoded(name, largest, QSize());
    return largerThan(image.size(), largest) ? nullptr : Picture::fromImage(std::move(image));
}

}
