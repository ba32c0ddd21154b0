#include "platform/ImageFiles.h"

#include <Magick++.h>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <cstring>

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
        for (int y = 0; y < out.height(); ++y) {
            // BGRA bytes are the 0xAARRGGBB words of RGB32 on this little-endian machine.
            image.write(0, y, size_t(w), 1, "BGRA", Magick::CharPixel, out.scanLine(y));
            auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        return Picture::fromImage(out);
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

bool saveJpeg(const Picture& picture, const QString& path)
{
    // Written aside and put in place only when complete: a failed write leaves no
    // partial file and an earlier file of that name untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(90);
    if (!writer.write(picture.image())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}
