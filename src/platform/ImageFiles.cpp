#include "platform/ImageFiles.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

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
