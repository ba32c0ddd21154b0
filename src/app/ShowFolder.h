#pragma once
#include "app/FolderDisk.h"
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
// The record a save keeps beside the show of the files it made, with ".1" and on after
// it when a file has it.
inline const QString recordFileName = QStringLiteral(".TVX3Show.tvx.record");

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
    // (those of `sweeper`) are done. A show file in place that is one of `readInPart`,
    // files File > Open Show or Add Show did not read whole, is kept beside the new one.
    FolderReading(const QString& showFolder, Sweeper& sweeper, std::vector<Identity> readInPart = {});
    ~FolderReading();
    FolderReading(const FolderReading&) = delete;
    FolderReading& operator=(const FolderReading&) = delete;

    // The names a new picture must not take, as picturesTaken gives them.
    QSet<QString> taken() const;
    // Why the save failed, where the system said why (an errno value); 0 otherwise.
    int failure() const;
    // After a save: the name under which the show file it replaced, one not read whole,
    // is kept beside the new one; empty when none was.
    QString keptAs() const;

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

// Makes the folder a show is saved into: 0 when it made it, EEXIST when something has
// its name already, else why it could not.
int makeFolder(const QString& path);
// What the file at `path` (or what a link there leads to) is on the disk.
std::optional<Identity> identityOf(const QString& path);

// Writes a show into an existing show folder so that, whenever the program ends, the
// folder holds either the old show whole or the new one whole. The show file is written
// first under a hidden name of its own and flushed; the new pictures, under names no
// show file of the folder uses and no file of the pictures folder has, are written
// beside the old ones and flushed to the disk with the folder; the show file then takes
// the old one's place in one step, the single moment the new show counts. A save that
// fails leaves the folder as it was.
//
// A save removes a file only when a record that a save wrote as it made the file proves
// that the file there is that very one. Each save keeps a record, hidden beside the
// show, of every file it makes (by what identifies it on the disk: where the file system
// can make a file without a name, taken once it is whole and before it has its name;
// elsewhere as soon as it exists, then once whole) and of every file earlier records
// proved that is still there, which it then stands for. Only after the new show is in
// place does `sweeper` remove the files earlier saves made that no show file names now
// (the old show's pictures, and what a save cut short left), then the earlier records.
// A picture goes only from a pictures folder that is a real folder of the show folder
// (never through a link), and none while a file that may be a show file cannot be read.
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
