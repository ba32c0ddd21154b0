#pragma once
// How a save of a show reaches the disk: everything through the descriptor of a folder,
// names taken as their bytes, files known by what they are on the disk, not by name.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace showfolder {

// Names on the disk are taken as their bytes: a name that is no UTF-8 decodes to a
// string that would not lead back to it.
using Name = QByteArray;

inline Name encoded(const QString& name)
{
    return QFile::encodeName(name);
}

// Why a save failed, when the system said why: the first errno noted, from any thread.
class SaveFailure {
public:
    // Notes errno; false, for the step that failed.
    bool note()
    {
        int none = 0;
        if (const int error = errno)
            why_.compare_exchange_strong(none, error);
        return false;
    }
    int why() const { return why_; }

private:
    std::atomic<int> why_{0};
};

// Each step of a save that changes the disk asks the services first (tests fail or stop
// a save there). False when the step may not go on, with why noted in `failure`; errno
// is cleared for a step that goes on, so that what a failing call after it leaves
// there is its own.
bool step(const QString& what, SaveFailure& failure);

// A descriptor that closes itself. Everything a save reads, writes or removes is
// reached from the descriptor of its folder, so a folder that is renamed or replaced by
// a link while the save runs never leads it elsewhere.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

Descriptor openFolder(const QString& path);
// A folder inside another; through a link only when `throughLink`.
Descriptor openFolderIn(int folder, const Name& name, bool throughLink);
// What an entry of a folder is: the entry itself, or with `throughLink` what it leads to.
std::optional<struct stat> statusIn(int folder, const Name& name, bool throughLink);
bool isRealFolderIn(int folder, const Name& name);
// The names of a folder's entries but "." and "..", read through a descriptor of its
// own so that no other reader's place in the folder moves.
QList<Name> entriesOf(int folder);

// What tells a whole file on the disk from any other: another file under its name, or
// the same file written again, differs in one of them.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // in nanoseconds

    static Identity of(const struct stat& status);
    bool operator==(const Identity&) const = default;
};

// A plain file (not a link): what it is now, and when it was made (in nanoseconds; 0
// where the file system does not keep it). A file made later under the same inode
// number was made at another time.
struct PlainFile {
    Identity identity;
    qint64 born = 0;
};

// The plain file of that name in a folder; nothing for a link or anything else.
std::optional<PlainFile> plainFileIn(int folder, const Name& name);
// The plain file open as `fd`.
std::optional<PlainFile> plainFileOpen(int fd);

// The names a file of the program's may take, in order: the first that no entry of its
// folder has is taken.
class FreshNames {
public:
    // `name` alone.
    explicit FreshNames(Name name) : first_(std::move(name)) {}
    // `first`, then each of `then(n)` for n from 1 on, skipping the names of `taken`.
    FreshNames(Name first, std::function<Name(int)> then, QSet<Name> taken)
        : first_(std::move(first)), then_(std::move(then)), taken_(std::move(taken))
    {
    }
    // Calls `take` with each name in turn but those of `taken`, until it takes one (true)
    // or fails other than for the name being taken (errno EEXIST); false, errno telling
    // why, when it took none.
    bool takeFirstFree(const std::function<bool(const Name&)>& take) const;

private:
    Name first_;
    std::function<Name(int)> then_;
    QSet<Name> taken_;
};

// A file a save makes, never over an entry of its folder nor through a link. Where the
// file system can, it is made without a name and given its name only once it is whole,
// so that the end of the program never leaves part of a file under a name; elsewhere it
// is made under its name, to be recorded before its bytes are written.
class NewFile {
public:
    explicit NewFile(int folder) : folder_(folder) {}
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Opens the new file for writing: without a name, or under the first free name of
    // `names`. False, errno telling why, when neither can be made.
    bool open(const FreshNames& names);
    QFile& file() { return file_; }
    // Its name, once it has one: at once when it was made under it.
    const std::optional<Name>& name() const { return name_; }
    // What the file is now.
    std::optional<PlainFile> status() const { return plainFileOpen(file_.handle()); }
    // Gives a file made without a name the first free name of `names`, calling
    // `naming(name)` before each try so that a record names it before it has the name;
    // false, errno telling why, when none can be given or `naming` refuses.
    bool giveName(const FreshNames& names, const std::function<bool(const Name&)>& naming);
    // The file under its name, once it has one.
    std::optional<struct MadeFile> made() const;

private:
    int folder_;
    QFile file_;
    std::optional<Name> name_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// A file the program made, known by the file it is: a name may come to stand for
// another, which is left.
struct MadeFile {
    Name name;
    dev_t device = 0;
    ino_t inode = 0;

    // Takes the file away if its name still stands for it; false when it could not.
    bool remove(int folder, SaveFailure& failure) const;
};

}
