#include "platform/MimePicture.h"

#include "pixels/ImageFiles.h"

#include <QMimeData>

namespace {

// The types of the picture files whose bytes the program opens itself: Qt's own
// reading of them would pass over damage and the orientation a photo notes.
bool isPictureFile(const QString& mimeType)
{
    for (const char* type : {"image/jpeg", "image/png", "image/tiff"})
        if (mimeType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

PicturePtr mimePicture(const QMimeData& mime)
{
    bool files = false;
    for (const QString& type : mime.formats())
        if (isPictureFile(type)) {
            files = true;
            if (PicturePtr picture = imagefiles::pictureFromBytes(mime.data(type)))
                return picture;
        }
    if (files || !mime.hasImage())
        return nullptr;
    return Picture::fromImage(qvariant_cast<QImage>(mime.imageData()));
}

bool carriesPicture(const QMimeData& mime)
{
    if (mime.hasImage())
        return true;
    for (const QString& type : mime.formats())
        if (isPictureFile(type))
            return true;
    return false;
}
