#pragma once
#include "platform/Picture.h"

#include <QString>

namespace imagefiles {
// Opens a picture file by its content, whatever its name ends with; null when the
// file is missing, not a picture Qt can decode, or too large to hold.
PicturePtr openPicture(const QString& path);
// Writes the colour pixels as a JPEG file of fixed quality; false on failure, which
// leaves no partial file.
bool saveJpeg(const Picture& picture, const QString& path);
}
