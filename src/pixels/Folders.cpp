#include "pixels/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

std::optional<RegularFile> RegularFile::open(const QString& path, qint64 maxBytes)
{
    // Opened without waiting for a writer, so a FIFO cannot hold the program; then only
    // a regular file is read, what the descriptor stands on, not what the path named.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    return RegularFile(fd, Stamp{status.st_size, status.st_mtim, status.st_ctim}, maxBytes);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), opened_(other.opened_), maxBytes_(other.maxBytes_), read_(other.read_)
{
}

bool RegularFile::unchanged() const
{
    struct stat status {};
    return ::fstat(fd_, &status) == 0 && status.st_size == opened_.size && sameTime(status.st_mtim, opened_.written)
        && sameTime(status.st_ctim, opened_.changed);
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

qsizetype RegularFile::read(char* to, qsizetype room)
{
    for (;;) {
        const ssize_t n = ::read(fd_, to, size_t(room));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        // A file that grows while it is read is read only as far as maxBytes.
        read_ += n;
        return read_ > maxBytes_ ? -1 : qsizetype(n);
    }
}

qsizetype RegularFile::readAt(qint64 offset, char* to, qsizetype length) const
{
    if (offset < 0 || length < 0)
        return -1;
    // What lies past the size the file was opened at is never read: the file may have
    // grown, or been written over, since.
    const qint64 wanted = offset < opened_.size ? std::min<qint64>(length, opened_.size - offset) : 0;
    qsizetype got = 0;
    while (got < wanted) {
        const ssize_t n = ::pread(fd_, to + got, size_t(wanted - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    // Checked after the bytes are read: a write that came before any of them has set the
    // file's times by then.
    return unchanged() ? got : -1;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    std::optional<RegularFile> file = RegularFile::open(path, maxBytes);
    return file ? file->readAll() : std::nullopt;
}

std::optional<QByteArray> RegularFile::readAll()
{
    // Room for one byte beyond its size shows that the file ends there; one that goes on
    // takes as much again at each step, up to a byte beyond what is allowed.
    const qint64 limit = maxBytes_ < std::numeric_limits<qint64>::max() ? maxBytes_ + 1 : maxBytes_;
    QByteArray bytes(qsizetype(std::min(opened_.size + 1, limit)), Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(qsizetype(std::min<qint64>(qint64(got) * 2, limit)));
        const qsizetype n = read(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

}
