#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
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
// The same file's bytes handed to `take` in order, a megabyte at most at a time, so that
// whoever takes them need not hold them all; false when the file is none that
// readRegularFile reads (what was handed on is then no whole file).
bool readRegularFilePieces(const QString& path, qint64 maxBytes, const std::function<void(QByteArrayView piece)>& take);
}
