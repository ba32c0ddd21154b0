#pragma once
#include <QByteArray>
#include <QString>
#include <ctime>
#include <limits>
#include <optional>

// Where the program finds its data and keeps its preferences.
namespace folders {
// The folder beside the program, holding "Models", "Help" and "colorlib3.txt".
QString appFolder();
// The user's preferences folder ($XDG_CONFIG_HOME, else ~/.config).
QString prefsFolder();
// Tests point these elsewhere; an empty path restores the default.
void setAppFolderOverride(const QString& path);
void setPrefsFolderOverride(const QString& path);

// The child of `folder` named `name`, ignoring letter case and preferring the exact
// name; empty when there is none.
QString findChild(const QString& folder, const QString& name);
// Whether a name read from a file is a plain file name: not empty, no separators,
// not "." or "..". Only such names may be joined to a folder.
bool isPlainFileName(const QString& name);
// The folder with every symbolic link on its path followed; empty when it is missing.
QString resolvedFolder(const QString& folder);
// Where the file of plain name `name` in `resolved` (a folder from resolvedFolder)
// really is, links followed, when that is a regular file inside `resolved`: a link
// that leads out of the folder, or to anything but a regular file, gives "" as a
// missing file does.
QString regularFileInside(const QString& resolved, const QString& name);
// The bytes of a regular file; nothing when it cannot be read or holds more than
// maxBytes, and nothing for a FIFO, a device or a folder, which are never read: a FIFO
// would hold the reader for good, a device may never end. A file that grows while it
// is read is read only as far as maxBytes allows.
std::optional<QByteArray> readRegularFile(const QString& path,
                                          qint64 maxBytes = std::numeric_limits<qint64>::max());
// A regular file opened for reading as readRegularFile opens one (never a FIFO, a device
// or a folder), read on into memory its reader gives: so a reader that keeps the bytes
// in its own form reads them once, straight into it.
class RegularFile {
public:
    // Nothing when the file is none that readRegularFile reads.
    static std::optional<RegularFile> open(const QString& path, qint64 maxBytes = std::numeric_limits<qint64>::max());
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    // Its size when it was opened: where reading starts, since a file may grow or shrink
    // while it is read.
    qint64 size() const { return opened_.size; }
    // Reads on into `to`, `room` bytes at most: how many came, 0 at the end, -1 when the
    // file cannot be read or goes on past maxBytes.
    qsizetype read(char* to, qsizetype room);
    // Reads on to the end, as readRegularFile does.
    std::optional<QByteArray> readAll();
    // Reads the `length` bytes at `offset` into `to`, without moving where read() goes on,
    // and never past the size the file had when it was opened: how many came (fewer when
    // the file ends before them), -1 when it cannot be read or has changed since it was
    // opened (see unchanged), so that what it gives is of the file as it was opened.
    qsizetype readAt(qint64 offset, char* to, qsizetype length) const;
    // Whether the file is as it was when it was opened, as far as the system tells: of the
    // same size, written and changed last at the same times to the nanosecond. A write
    // sets them before its bytes are in the file, and on systems that tell changes in one
    // tick of their clock apart, a time once read is never given to a later change; a
    // file replaced under its name changes too, losing the name. The file read is the
    // one opened throughout, whatever its name comes to stand for.
    bool unchanged() const;

private:
    // What tells a file as it is: its size and the times it was last written and changed.
    struct Stamp {
        qint64 size;
        struct timespec written, changed;
    };
    RegularFile(int fd, const Stamp& opened, qint64 maxBytes) : fd_(fd), opened_(opened), maxBytes_(maxBytes) {}

    int fd_;
    Stamp opened_;
    qint64 maxBytes_;
    qint64 read_ = 0;
};
}
