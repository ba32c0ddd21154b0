#pragma once
#include "pixels/ByteSource.h"

#include <QByteArrayView>
#include <QSize>
#include <optional>
#include <vector>

// What a picture file holds, judged from its bytes before a single pixel is decoded:
// its format and its size, given only when the file is whole (every part it announces
// is there, up to its end mark) and its data can fill the size its header claims. A
// picture refused here costs no decoding: a small file that claims millions of pixels,
// a JPEG whose scans alone would cost the decoder more than twice what a photo of its
// size does (see JpegWork.h), or a TIFF whose strips or tiles would decode more than
// twice its picture's samples, is refused in the time it takes to read its headers.
namespace picturecheck {

enum class Format { jpeg, png, tiff, pict };

struct Layout {
    Format format;
    QSize size;
};

// The largest picture opened: 64 Mi pixels (a 64-megapixel camera's photo, or a
// 9504 x 6336 one of 61 megapixels, fits), and no side beyond what JPEG can hold.
constexpr qint64 maxPixels = 64LL * 1024 * 1024;
constexpr int maxSide = 65535;

// The layout of a JPEG, PNG, TIFF or PICT file (the PICT with its 512-byte file
// header); nothing for any other file, a damaged one, or one beyond the largest size.
std::optional<Layout> examine(QByteArrayView bytes);
// The same for a TIFF whose parts are read as they are needed: its structure, not its
// pixels' data (but for the JPEG streams it holds, whose headers are checked).
std::optional<Layout> examineTiff(ByteSource& file);

// Each format on its own: the size the file's header gives, when the file is whole and
// its data plausible; nothing otherwise. Sides are held to the largest side here, areas
// to nothing.
std::optional<QSize> jpegSize(QByteArrayView bytes);
std::optional<QSize> pngSize(QByteArrayView bytes);
std::optional<QSize> tiffSize(QByteArrayView bytes);
std::optional<QSize> tiffSize(ByteSource& file);
std::optional<QSize> pictSize(QByteArrayView bytes);

// The work of decoding a JPEG that jpegSize takes (see JpegWork.h), as far as the file
// tells it: the least (its scans' passes over their blocks, its bytes) and the most
// (whatever its coefficients hold), against its budget. The least is within the budget;
// once what is done and the most the rest may take are too, the decoder need not count
// what the coefficients cost.
struct JpegWorkBounds {
    qint64 least = 0, most = 0, budget = 0;
    std::vector<qint64> mostFrom; // the most the scans from each on may take, to the end
};
std::optional<JpegWorkBounds> jpegWork(QByteArrayView bytes);

// Where the picture of a PICT file begins: after the file's header of 512 bytes.
constexpr qsizetype pictFileHeader = 512;

}
