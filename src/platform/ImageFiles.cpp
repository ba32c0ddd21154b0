#include "platform/ImageFiles.h"

#include "platform/Folders.h"

#include <Magick++.h>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>
#include <QSaveFile>
#include <atomic>
#include <cstring>
#include <limits>

namespace imagefiles {

namespace {

// As large as Qt's reader takes by default (256 MB of 32-bit pixels).
constexpr qint64 maxPixels = 64LL * 1024 * 1024;
constexpr ssize_t maxSide = 32768;

// Old Macintosh PICT files, which Qt has no reader for, through ImageMagick. Only
// that one format is asked for, so ImageMagick never guesses at other files.
PicturePtr openPict(const QString& path)
{
    static const bool initialised = [] {
        Magick::InitializeMagick(nullptr);
        MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, maxSide);
        MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, maxSide);
        MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, MagickCore::MagickSizeType(maxPixels));
        return true;
    }();
    (void)initialised;
    try {
        Magick::Image image;
        image.quiet(true);
        image.read("PICT:" + path.toStdString());
        const qint64 w = qint64(image.columns());
        const qint64 h = qint64(image.rows());
        if (w <= 0 || h <= 0 || w * h > maxPixels)
            return nullptr;
        QImage out(int(w), int(h), QImage::Format_RGB32);
        if (out.isNull())
            return nullptr;
        // BGRA bytes are the 0xAARRGGBB words of RGB32 on this little-endian machine, and
        // RGB32 rows follow one another without padding: one call takes the whole
        // picture (a tiny file may describe tens of millions of pixels).
        image.write(0, 0, size_t(w), size_t(h), "BGRA", Magick::CharPixel, out.bits());
        auto* px = reinterpret_cast<uint32_t*>(out.bits());
        for (qint64 i = 0, n = w * h; i < n; ++i)
            px[i] |= 0xFF000000u;
        return Picture::fromImage(std::move(out));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

PicturePtr openPicture(const QString& path)
{
    QImageReader reader(path);
    // Model files end in ".tmd", which names no format Qt knows.
    reader.setDecideFormatFromContent(true);
    if (PicturePtr pic = Picture::fromImage(reader.read()))
        return pic;
    return openPict(path);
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
        pending_.push_back({name, [picture = std::move(picture)] { return picture; }});
}

void JpegBatch::addMade(const QString& name, std::function<PicturePtr()> make)
{
    pending_.push_back({name, std::move(make)});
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
        const PicturePtr picture = pending_[i].make();
        if (!picture)
            return;
        made[i] = 1;
        out[i].name = pending_[i].name;
        out[i].bytes = encodeJpeg(picture->image());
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
        const PicturePtr picture = p.make();
        if (picture && !take({p.name, encodeJpeg(picture->image())}))
            taken = false;
    });
    return taken;
}

namespace {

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

// The picture of a file as RGB32; null when the file is no picture or says it is larger
// than `largest`, which is known from its header before anything is decoded. At
// `scaled` when that is valid: a file of another size is decoded straight at that size
// where its format allows (a JPEG file at a fraction of its own size). A format Qt has
// no reader for (PICT) is tried only with `otherFormats`, never off the main thread.
QImage decodeFile(const QString& path, QSize largest, QSize scaled, bool otherFormats)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (reader.canRead()) {
        const QSize declared = reader.size();
        if (declared.isValid() && largerThan(declared, largest))
            return QImage();
        if (scaled.isValid() && declared.isValid() && declared != scaled)
            reader.setScaledSize(scaled);
        image = reader.read();
    } else if (otherFormats) {
        if (const PicturePtr other = openPict(path))
            image = other->image();
    }
    if (image.isNull() || largerThan(image.size(), largest))
        return QImage();
    image = scaledTo(std::move(image), scaled);
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

const QSize anySize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());

} // namespace

PictureFolder::PictureFolder(QString path) : path_(std::move(path)), resolved_(folders::resolvedFolder(path_)) {}

bool PictureFolder::contains(const QString& name) const
{
    return !folders::regularFileInside(resolved_, name).isEmpty();
}

QStringList PictureFolder::fileNames() const
{
    return resolved_.isEmpty() ? QStringList() : QDir(resolved_).entryList(QDir::Files | QDir::Hidden);
}

void PictureFolder::prefetch(const QStringList& names, QSize largest)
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
    QtConcurrent::blockingMap(work, [&folder, largest](Work& item) {
        const QString file = folders::regularFileInside(folder, item.name);
        if (!file.isEmpty())
            item.image = decodeFile(file, largest, QSize(), false);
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
    return ahead.isNull() ? decodeFile(file, largest, scaled, true) : ahead;
}

PicturePtr PictureFolder::openScaled(const QString& name, QSize size)
{
    return Picture::fromImage(scaledTo(decoded(name, anySize, size), size));
}

PicturePtr PictureFolder::openWithin(const QString& name, QSize largest)
{
    QImage image = decoded(name, largest, QSize());
    return largerThan(image.size(), largest) ? nullptr : Picture::fromImage(std::move(image));
}

}
