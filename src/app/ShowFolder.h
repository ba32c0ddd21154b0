#pragma once
#include "pixels/ImageFiles.h"

#include <QByteArray>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class LineReader;

// A show on disk: a folder holding the show file and a folder of JPEG pictures.
namespace showfolder {

inline const QString showFileName = QStringLiteral("TVX3Show.tvx");
inline const QString picturesFolderName = QStringLiteral("TVX3Pics");

// No show comes near this size: a scene block with ten models, each lit from all 70
// positions, takes about 30 KB, so even 10,000 such scenes fill less than a third of
// it. A show file beyond it is refused before it is read.
inline constexpr qint64 largestShowFile = qint64(1) << 30;

// The pictures a show file may name, to be decoded ahead: the lines that name one of
// the files `held` (the pictures folder's), each once, with the mask that goes with
// each. Lines are compared as the file holds them, so a file of millions of lines
// costs one pass over its bytes and no string for each line.
QStringList picturesNamedIn(LineReader lines, const QStringList& held);

// The pictures folder of a show folder, its name compared without regard to letter
// case (the exact name first); empty when there is none.
QString findPicturesFolder(const QString& showFolder);

// Whether a file name is one a save gives a picture or its mask: "tvxpic", a number
// and ".jpg", or that with "m" in front, in any letter case. A save removes no other
// file from a pictures folder.
bool isPictureName(QStringView name);

// The picture names, in lower case, that a save must not give a new picture: those
// that a show file of the folder (a file ending ".tvx") names, with their masks, and
// those of the pictures folder's files.
QSet<QString> picturesTaken(const QString& showFolder);

// Removes files off the calling thread: taking away hundreds of pictures just flushed
// to the disk can take seconds. Every removal is done before the sweeper goes.
class Sweeper {
public:
    Sweeper() = default;
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;
    ~Sweeper() { wait(); }

    void remove(const QStringList& paths);
    void wait();

private:
    std::vector<QFuture<void>> removals_;
};

// Writes a show into an existing show folder so that, whenever the program ends, the
// folder holds either the old show whole or the new one whole. The new pictures, under
// names no show file of the folder uses and no file of the pictures folder has, are
// written beside the old ones and flushed to the disk with the folder; then the show
// file takes the old one's place in one step, the single moment the new show counts.
// Only after that do the pictures that no show file names go, with `sweeper`. What a
// save that ended early left (pictures that no show file names, all of them when the
// folder holds no show file, and the show file under the name it is written to before
// it is put in place) goes at the start of the next save, before anything is written.
// False when anything could not be written, a picture came without bytes or under a
// name taken; the folder is then as it was, but for what earlier saves had left.
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper);
// The same, returning when the old pictures are gone too.
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures);
// The same with the pictures encoded as they are written, each on its own thread.
bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper);

}
