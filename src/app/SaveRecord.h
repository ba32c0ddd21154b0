#pragma once
// The record a save keeps, hidden beside the show, of the files it makes: the only proof
// by which a later save removes a file. A file is recorded by what it is on the disk as
// soon as it exists, so a file goes only while it is still the very file a save made.
#include "app/FolderDisk.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace showfolder {

// One file a record names: a picture in the pictures folder, or a file beside the show
// under one of the program's hidden names. Never any other name.
struct RecordedFile {
    enum class Kind {
        picture,
        // A show file written under its hidden name, before it takes the show file's place.
        showText,
        // A replaced show file that could not be read: kept under a hidden name, with the
        // pictures it may name, until a save can read it.
        keptShow,
    };
    Kind kind = Kind::picture;
    // Recorded once written whole, and known by its identity and when it was made; or
    // recorded as it was made, before its bytes, and known by its device, inode and when
    // it was made.
    bool whole = true;
    Identity identity;
    qint64 born = 0;
    Name name;

    static RecordedFile wholeFile(Kind kind, const PlainFile& file, const Name& name);
    static RecordedFile madeFile(Kind kind, const PlainFile& file, const Name& name);
    // Whether the file there is this very file.
    bool isFile(const PlainFile& there) const;
    // The record's line for it, and back; nothing for a line no save writes.
    QByteArray line() const;
    static std::optional<RecordedFile> fromLine(QByteArrayView line);
};

// The hidden names beside the show that a save may make: the show file before it takes
// its place, and the records.
bool isSavingShowName(const Name& name);
bool isRecordName(const Name& name);
// The first free name of each, then with ".1", ".2" and on.
FreshNames savingShowNames(const QSet<Name>& entries);
FreshNames recordNames(const QSet<Name>& entries);
// Whether a name is one a save gives a picture, exactly as it gives it.
bool isSavedPictureName(const Name& name);

// The record an earlier save of this folder left: a plain file with one name, whose
// every line is as a save writes it (but for a last one cut short by the end of the
// program), of this very show folder.
struct EarlierRecord {
    Name name;
    Identity identity;
    std::vector<RecordedFile> files;

    static std::optional<EarlierRecord> readIn(int folder, const Name& name, const QByteArray& folderLine);
    // Taken away if it is still the file read.
    void remove(int folder, SaveFailure& failure) const;
};

// The show folder, as a record names it: a record copied into another folder proves
// nothing there.
QByteArray folderLineOf(const struct stat& folder);

// What the records of a folder prove of the files now there.
class Proofs {
public:
    void add(const RecordedFile& file);
    // The record's word for the file now under `name` in `folder` (a picture's in its
    // folder, the others' beside the show): that it is the very file a save made; none
    // when no record says so. A file recorded whole is known only as written: the word
    // that it was made holds only for a file never recorded whole.
    std::optional<RecordedFile> of(RecordedFile::Kind kind, int folder, const Name& name) const;
    // Calls `each` with every name recorded, once a kind.
    void forEachName(const std::function<void(RecordedFile::Kind, const Name&)>& each) const;

private:
    std::map<std::pair<RecordedFile::Kind, Name>, std::vector<RecordedFile>> byName_;
};

// The record of this save, made before its first file, written to as each file is
// made, from any thread. Each line goes straight to the file: what the program has
// written there stays, whenever it ends.
class NewRecord {
public:
    NewRecord(int showFolder, SaveFailure& failure) : folder_(showFolder), failure_(failure) {}

    // Made with its first lines and the files earlier records proved that are still
    // there (`carried`), which this record then stands for.
    bool create(const QByteArray& folderLine, const std::vector<RecordedFile>& carried, const QSet<Name>& entries);
    bool add(const RecordedFile& file);
    // Makes a file of the save in `folder`, named from `names`, its bytes written by
    // `fill`, and records it as `kind`: where it can be made without a name, it is
    // recorded whole before it is given its name; elsewhere it is recorded as soon as it
    // exists, then once whole. `named` learns the file as soon as it has a name, so a
    // failed save can take it away again.
    bool make(int folder, RecordedFile::Kind kind, const FreshNames& names, const std::function<bool(QFile&)>& fill,
              const std::function<void(const MadeFile&)>& named);
    // On the disk before anything it names may be removed.
    bool sync();
    // Taken away after a failed save, when nothing it names is left.
    void remove();

private:
    bool append(const QByteArray& line);

    int folder_;
    SaveFailure& failure_;
    std::mutex mutex_;
    std::optional<NewFile> file_;
    std::optional<MadeFile> made_;
    // Where files are made under their names, one is made and written at a time: the end
    // of the program then finds at most the one being made and not yet recorded, in the
    // instant between its making and its record.
    std::mutex namedFiles_;
    std::atomic<bool> onlyNamed_{false};
};

}
