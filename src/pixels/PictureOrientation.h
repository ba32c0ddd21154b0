#pragma once
#include "pixels/PictureCheck.h"

#include <QByteArrayView>
#include <QImage>

// How a photo stands as it was taken: the orientation that cameras and phones note in
// their files (Exif's, 1 to 8) and that viewers turn the stored picture by. 1 is the
// picture as stored; 2 to 8 mirror it and turn it by quarter turns.
namespace orientation {

// The orientation a picture file notes: a JPEG in its Exif segment, a PNG in its eXIf
// chunk, a TIFF in its first directory; 1 when it notes none, or none of 1 to 8.
int of(QByteArrayView bytes, picturecheck::Format format);
// The same of a TIFF file whose parts are read as they are needed.
int ofTiff(ByteSource& file);
// Whether the orientation turns the picture a quarter, its width becoming its height.
bool turnsQuarter(int orientation);
// The stored picture as it was taken; null when memory runs short.
QImage upright(QImage stored, int orientation);

}
