#pragma once
#include "pixels/ImageFiles.h"

#include <QByteArray>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class LineReader;

// A show on disk: a folder holding the show file and a folder of JPEG pictures.
namespace showfolder {

inline const QString showFileName = QStringLiteral("TVX3Show.tvx");
inline const QString picturesFolderName = QStringLiteral("TVX3Pics");
// The name the show file is written under before it takes its place: hidden, with ".1",
// ".2" and on after it when a file of the user's has it.
inline const QString savingShowFileName = QStringLiteral(".TVX3Show.tvx.saving");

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
// that a show file of the folder (any file File > Open Show takes for one) names, with
// their masks, and those of the pictures folder's files.
QSet<QString> picturesTaken(const QString& showFolder);

class Sweeper;

// What the files of a show folder said as a save began, read once for the whole save:
// the picture names its show files name, which pictures the save may remove, and the
// names its new pictures must not take. It holds the folder, so that no other save
// writes there until this save's removals are done.
class FolderReading {
public:
    // Reads the show folder's files, on any thread, once the removals of the save before
    // (those of `sweeper`) are done.
    FolderReading(const QString& showFolder, Sweeper& sweeper);
    ~FolderReading();
    FolderReading(const FolderReading&) = delete;
    FolderReading& operator=(const FolderReading&) = delete;

    // The names a new picture must not take, as picturesTaken gives them.
    QSet<QString> taken() const;
    // Why the save failed, where the system said why (an errno value); 0 otherwise.
    int failure() const;

    struct Held;

private:
    friend bool save(FolderReading&, const QByteArray&, const imagefiles::JpegBatch&, Sweeper&);
    friend bool save(FolderReading&, const QByteArray&, const std::vector<imagefiles::JpegBatch::Encoded>&, Sweeper&);
    std::shared_ptr<Held> held_;
};

// Runs what a save removes after its show is in place off the calling thread: taking
// away hundreds of pictures just flushed to the disk can take seconds. Every removal is
// done before the sweeper goes.
class Sweeper {
public:
    Sweeper() = default;
    Sweeper(const Sweeper&) = delete;
    Sweeper& operator=(const Sweeper&) = delete;
    ~Sweeper() { wait(); }

    void run(std::function<void()> removal);
    void wait();

private:
    std::vector<QFuture<void>> removals_;
};

// Why a save failed, for its message, where the system said why (an errno value): a
// line of its own, or nothing.
QString reasonFor(int error);

// Writes a show into an existing show folder so that, whenever the program ends, the
// folder holds either the old show whole or the new one whole. The show file is written
// first under a hidden name of its own and flushed; the new pictures, under names no
// show file of the folder uses and no file of the pictures folder has, are written
// beside the old ones and flushed to the disk with the folder; the show file then takes
// the old one's place in one step, the single moment the new show counts. A save that
// fails leaves the folder as it was.
//
// A save removes a file only when it can prove that the file there is the very one a
// save made or replaced: each save keeps a record, hidden beside the show, of every file
// it makes (by what identifies it on the disk, taken as soon as it is written) and, on
// the disk before the show file is put in place, of the replaced show's pictures it is
// to remove. Only after the new show is in place does `sweeper` remove those pictures,
// the replaced show file, and staging folders of earlier versions, then the record. A
// picture goes only when no show file of the folder names it (by its exact name), from
// a pictures folder that is a real folder of the show folder (never through a link),
// and none while a file that may be a show file cannot be read: the record then stays
// and a later save finishes. What a save cut short made goes with the next save.
// One save at a time writes a folder. False when anything could not be written, or a
// picture came without bytes or under a name taken.
bool save(FolderReading& folder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper);
bool save(FolderReading& folder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper);
// The same, the folder read first.
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper);
// The same, returning when the old pictures are gone too.
bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures);
// The same with the pictures encoded as they are written, each on its own thread.
bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper);

}
