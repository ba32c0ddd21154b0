#pragma once
#include "pixels/Picture.h"

class QMimeData;

// The picture that a drop or the clipboard carries. A JPEG, PNG or TIFF file's own bytes
// among its data are opened as such a file is (judged whole, the photo standing as it was
// taken, transparency over white); any other picture is taken as Qt decodes it, its
// transparency over white. Null when it carries no picture, or only damaged files.
PicturePtr mimePicture(const QMimeData& mime);
// Whether it carries a picture, as a file's bytes or any other way.
bool carriesPicture(const QMimeData& mime);
