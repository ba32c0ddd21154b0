#pragma once
#include "platform/ImageFiles.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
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

// Removes folders off the calling thread, so that a save need not wait for the
// earlier pictures it set aside to be deleted. Every removal is done before the
// sweeper goes.
class Sweeper {
public:
    Sweeper() = default;
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;
    ~Sweeper() { wait(); }

    void remove(const QString& folder);
    void wait();

private:
    std::vector<QFuture<void>> removals_;
};

// Writes a show into an existing show folder so that a failure anywhere leaves the
// folder exactly as it was. Every picture is written first into a new pictures folder
// inside a staging folder in the show folder, and the show file through a temporary
// file beside it; only when all of it is on disk does the new folder, with links to
// the earlier pictures it does not replace, swap places with the pictures folder
// (found ignoring case) in one step, or, where that cannot be done, the pictures move
// in one by one, each replacing a file of its name; then the show file takes its
// place. Pictures of the folder that the show does not name stay. False when anything
// could not be written, a picture came without bytes included. The earlier pictures
// set aside go before it returns, or with `sweeper` later. Staging folders that a save
// left behind when the program ended in the middle of it go too.
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures);
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper);
// The same with the pictures encoded as they are written, each on its own thread.
bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper);

}
