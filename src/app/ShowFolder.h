#pragma once
#include "platform/ImageFiles.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <vector>

// A show on disk: a folder holding the show file and a folder of JPEG pictures.
namespace showfolder {

inline const QString showFileName = QStringLiteral("TVX3Show.tvx");
inline const QString picturesFolderName = QStringLiteral("TVX3Pics");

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
