#include "pixels/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file's bytes, read from a descriptor opened on it; null when they cannot be read
// or are more than maxBytes. A file may grow while it is read, so its size on disk,
// `expected`, is only where reading starts.
std::optional<QByteArray> readAtMost(int fd, qint64 expected, qint64 maxBytes)
{
    // Room for one byte beyond what is allowed shows that the file goes on.
    const qint64 limit = maxBytes < std::numeric_limits<qint64>::max() ? maxBytes + 1 : maxBytes;
    qint64 capacity = std::min(expected + 1, limit);
    qint64 got = 0;
    QByteArray bytes;
    bytes.resize(qsizetype(capacity));
    for (;;) {
        if (got == capacity) {
            if (capacity >= limit)
                return std::nullopt;
            capacity = capacity > limit / 2 ? limit : capacity * 2;
            bytes.resize(qsizetype(capacity));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(capacity - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(qsizetype(got));
    return bytes;
}

// The overrides belong to the test hook only; the program itself never sets them.
QString& appOverride()
{
    static QString s;
    return s;
}
QString& prefsOverride()
{
    static QString s;
    return s;
}
}

namespace folders {

QString appFolder()
{
    return appOverride().isEmpty() ? QCoreApplication::applicationDirPath() : appOverride();
}

QString prefsFolder()
{
    return prefsOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                     : prefsOverride();
}

void setAppFolderOverride(const QString& path) { appOverride() = path; }
void setPrefsFolderOverride(const QString& path) { prefsOverride() = path; }

QString findChild(const QString& folder, const QString& name)
{
    if (!isPlainFileName(name))
        return QString();
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString resolvedFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString regularFileInside(const QString& resolved, const QString& name)
{
    if (resolved.isEmpty() || !isPlainFileName(name))
        return QString();
    const QString real = QFileInfo(QDir(resolved).filePath(name)).canonicalFilePath();
    const QString within = resolved.endsWith(QLatin1Char('/')) ? resolved : resolved + QLatin1Char('/');
    if (real.isEmpty() || !real.startsWith(within) || !QFileInfo(real).isFile())
        return QString();
    return real;
}

namespace {

// Runs `read` on a descriptor of the file at path when it is a regular file of at most
// maxBytes (its size then); false when it is none or cannot be opened.
bool withRegularFile(const QString& path, qint64 maxBytes, const std::function<void(int fd, qint64 size)>& read)
{
    // Opened without waiting for a writer, so a FIFO cannot hold the program; then only
    // a regular file is read, what the descriptor stands on, not what the path named.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxBytes;
    if (regular)
        read(fd, status.st_size);
    ::close(fd);
    return regular;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    std::optional<QByteArray> bytes;
    withRegularFile(path, maxBytes, [&](int fd, qint64 size) { bytes = readAtMost(fd, size, maxBytes); });
    return bytes;
}

bool readRegularFilePieces(const QString& path, qint64 maxBytes, const std::function<void(QByteArrayView piece)>& take)
{
    bool read = false;
    withRegularFile(path, maxBytes, [&](int fd, qint64 size) {
        // A small file takes a buffer of its own size.
        QByteArray buffer(qsizetype(std::clamp<qint64>(size + 1, 1, qint64(1) << 20)), Qt::Uninitialized);
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return;
            if (n == 0)
                break;
            // A file that grows while it is read is read only as far as maxBytes.
            total += n;
            if (total > maxBytes)
                return;
            take(QByteArrayView(buffer.constData(), n));
        }
        read = true;
    });
    return read;
}

}
