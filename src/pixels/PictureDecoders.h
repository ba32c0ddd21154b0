#pragma once
#include "pixels/ByteSource.h"

#include <QByteArrayView>
#include <QImage>
#include <optional>

// The program's own decoders, for the pictures whose damage, layout or transparency
// Qt's readers lose: each gives an RGB32 picture of the size the checks found, or null when
// it finds the data damaged in any way or memory runs short. They expect bytes that
// passed picturecheck::examine.
namespace imagefiles {
// JPEG through libjpeg: any warning of damaged data (cut short, bad codes, data gone
// wrong in a scan) refuses the picture, where Qt's reader would fill the damage with
// grey. Stray bytes between segments, and a missing end mark after whole data, leave
// the pixels whole and pass, as every viewer lets them. With `atLeast` valid and
// smaller than the picture, it is decoded at the smallest of a half, a quarter or an
// eighth of its size that is still no smaller than `atLeast`, every byte of its data
// checked all the same.
// The decoding stops, the picture refused, once its work passes the picture's budget
// (see JpegWork.h).
QImage decodeJpeg(QByteArrayView bytes, QSize expected, QSize atLeast = QSize());
// An old Macintosh PICT file (with its 512-byte file header): its bitmaps, pixel maps
// of 1 to 32 bits and QuickTime JPEG pictures placed in its frame. Drawing opcodes
// are passed over.
QImage decodePict(QByteArrayView bytes, QSize expected);
// A TIFF's first picture through libtiff: grey, RGB and CMYK of whole samples of 1 to 16
// bits or of 32, contiguous or in planes, in strips or tiles, their alpha (the extra
// sample that says it is alpha) drawn over white; palette, YCbCr (JPEG's among them) and
// the other colour models libtiff's RGBA reading takes. Floating-point and signed
// samples are refused. The pixels come as stored, whatever orientation the file notes.
QImage decodeTiff(QByteArrayView bytes, QSize expected);
// The same from a file read where its parts lie as they are decoded (see FileBytes): a
// file cut short or changed since it was opened, by the end of the decoding, is refused.
QImage decodeTiff(ByteSource& file, QSize expected);
}
