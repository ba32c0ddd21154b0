#pragma once
#include "pixels/Picture.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace imagefiles {
// Opens a JPEG, PNG, TIFF or PICT picture file by its content, whatever its name ends
// with; null when the file is missing, no regular file, of another format, damaged in
// any part (cut short, a header claiming more than the file holds, data the decoder
// finds bad), or larger than the largest picture (picturecheck::maxPixels). A photo
// stands as it was taken (the orientation its file notes), and what transparency a
// picture has is drawn over white.
PicturePtr openPicture(const QString& path);
// The same for the bytes of such a file, as a drop or the clipboard may carry them.
PicturePtr pictureFromBytes(const QByteArray& bytes);
// Writes the colour pixels as a JPEG file of fixed quality; false on failure, which
// leaves no partial file.
bool saveJpeg(const Picture& picture, const QString& path);
// The JPEG file of a picture, as saveJpeg writes it; empty when it cannot be encoded.
QByteArray encodeJpeg(const QImage& image);

// A picture kept as the bytes of its JPEG file until it is drawn, or as its pixels when
// it has no file: a show's stage picture takes some kilobytes so where its pixels take
// half a megabyte, and a show of a thousand scenes holds them all.
class PackedPicture {
public:
    PackedPicture() = default;
    explicit PackedPicture(PicturePtr picture) : picture_(std::move(picture)) {}
    explicit operator bool() const { return picture_ || !jpeg_.isEmpty(); }
    // The pixels, decoded from the file's bytes when they are kept so: the same picture
    // again while the last one handed out is held anywhere, else decoded anew; null when
    // there is none or the bytes do not decode.
    PicturePtr picture() const;
    // The JPEG file's bytes, to be written as they are; empty when the pixels are kept.
    const QByteArray& jpeg() const { return jpeg_; }

private:
    friend class PictureFolder;
    PicturePtr picture_;
    QByteArray jpeg_;
    mutable std::weak_ptr<Picture> decoded_;
};

// What a picture was at one moment: the picture itself, the stamp of its pixels and its
// mask. It tells whether a picture is still that one, its pixels not written and its
// mask not replaced since, as a file kept with the picture must be to stand for it.
class PictureStamp {
public:
    PictureStamp() = default;
    explicit PictureStamp(const PicturePtr& picture);
    bool unchanged(const PicturePtr& picture) const;

private:
    std::weak_ptr<Picture> picture_;
    std::weak_ptr<Picture> mask_;
    qint64 stamp_ = 0;
};

// A picture with the JPEG file it was read from, while the file gives the same picture
// again: a picture coded anew at every save loses a little each time.
struct PictureAndFile {
    PicturePtr picture;
    QByteArray jpeg; // empty when the file is no JPEG or the picture was decoded ahead
};

// Pictures bound for JPEG files, held until they are encoded all together on every
// core. The batch holds the pictures themselves, not copies: they must not change
// until they are encoded.
class JpegBatch {
public:
    struct Encoded {
        QString name;
        QByteArray bytes; // empty when the picture could not be encoded
    };

    // A null picture writes no file.
    void add(const QString& name, PicturePtr picture);
    // A picture made only when the batch is encoded, on the encoding thread: work on
    // pictures (drawing, filling) is shared across the cores too. It may return null,
    // which writes no file.
    void addMade(const QString& name, std::function<PicturePtr()> make);
    // A JPEG file's bytes, written as they are.
    void addEncoded(const QString& name, QByteArray jpeg);
    int size() const { return int(pending_.size()); }
    // Every picture encoded, in the order they were added.
    std::vector<Encoded> encodeAll() const;
    // Every picture encoded on every core and handed to `take` on its encoding thread,
    // so that work on the bytes is shared too; a picture that could not be made is
    // skipped. False, with the remaining pictures left alone, as soon as `take` refuses.
    bool encodeEach(const std::function<bool(const Encoded&)>& take) const;

private:
    struct Pending {
        QString name;
        std::function<PicturePtr()> make;
        QByteArray encoded; // the file's bytes, when they came ready
    };
    static Encoded encode(const Pending& p);
    std::vector<Pending> pending_;
};

// The pictures of one folder, opened by plain file name only: a name with a folder in
// it, or "." or "..", opens nothing, and neither does a link that leads out of the
// folder (the folder's own path may run through links) or to anything but a regular
// file. Pictures can be decoded ahead on every core; each is handed out once from
// there, later opens decode the file again.
class PictureFolder {
public:
    explicit PictureFolder(QString path = QString());
    const QString& path() const { return path_; }

    // Decodes, on every core, those of the named pictures that the folder holds and
    // whose files say they are no larger than `largest`: what is larger is decoded only
    // when it is opened, as what it is. Whole JPEGs standing upright no larger than
    // `kept` are not decoded: they are kept as their files until they are shown.
    void prefetch(const QStringList& names, QSize largest, QSize kept = QSize());
    // The named file's picture; null when the name is not plain, or the file is missing,
    // outside the folder or no picture.
    PicturePtr open(const QString& name);
    // The same at exactly `size`: a picture of another size is scaled to it as it is
    // decoded, so a file claiming any size costs no more than a picture of `size`.
    PicturePtr openScaled(const QString& name, QSize size);
    // The same when the picture is no larger than `largest`; a larger one is not
    // decoded and opens nothing.
    PicturePtr openWithin(const QString& name, QSize largest);
    // The picture as openScaled opens it, kept as its file's bytes when the file is a
    // whole JPEG standing at exactly `size`, as the program writes its stage pictures.
    PackedPicture openPacked(const QString& name, QSize size);
    // The picture as openWithin opens it, kept as its file's bytes when the file is a
    // whole JPEG standing upright and no larger than `largest`, as the program writes
    // its models' pictures, and was not decoded ahead.
    PackedPicture openPackedWithin(const QString& name, QSize largest);
    // The picture as open opens it, with its file's bytes when the file is a whole JPEG
    // that was not decoded ahead.
    PictureAndFile openWithFile(const QString& name);
    // Whether the folder holds a picture file of that plain name that it would open.
    bool contains(const QString& name) const;
    // The plain names of the folder's entries.
    QStringList fileNames() const;

private:
    // The picture decoded ahead under that name, handed over once; null when none is.
    QImage takeDecoded(const QString& name);
    // The picture decoded ahead, or else the file decoded as decodeFile does; null
    // when the name opens nothing.
    QImage decoded(const QString& name, QSize largest, QSize scaled);

    QString path_;
    QString resolved_;
    std::map<QString, QImage> decoded_;
};
}
