#include "platform/ImageFiles.h"

#include <QImageReader>
#include <QImageWriter>

namespace imagefiles {

PicturePtr openPicture(const QString& path)
{
    QImageReader reader(path);
    // Model files end in ".tmd", which names no format Qt knows.
    reader.setDecideFormatFromContent(true);
    return Picture::fromImage(reader.read());
}

bool saveJpeg(const Picture& picture, const QString& path)
{
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(picture.image());
}

}
