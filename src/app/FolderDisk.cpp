/*
 * Puts the disk side of a save behind folder descriptors: folders are opened, inspected and listed
 * relative to a descriptor, and files are told apart by device, inode, size and modification time
 * rather than by name. NewFile first asks the services for a file without a name and, where that
 * is unsupported, creates one with O_EXCL under the first free name of a FreshNames. A nameless
 * file is named later by giveName, which links it in through its /proc path. MadeFile::remove
 * removes an entry only while it is still the device and inode recorded at open. step lets the
 * services allow or stop each change, and SaveFailure keeps the first errno.
 */
#include "app/FolderDisk.h"

#include "platform/Services.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace showfolder {

bool step(const QString& what, SaveFailure& failure)
{
    // note() keeps the current errno only when no earlier one was kept, and returns false either
    // way.
    if (!services().diskStep(what))
        return failure.note();
    errno = 0;
    return true;
}

Descriptor::~Descriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Descriptor openFolder(const QString& path)
{
    return Descriptor(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

Descriptor openFolderIn(int folder, const Name& name, bool throughLink)
{
    return Descriptor(
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
}

std::optional<struct stat> statusIn(int folder, const Name& name, bool throughLink)
{
    struct stat status {};
    if (::fstatat(folder, name.constData(), &status, throughLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

bool isRealFolderIn(int folder, const Name& name)
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    return status && S_ISDIR(status->st_mode);
}

QList<Name> entriesOf(int folder)
{
    QList<Name> names;
    // Reopening "." gives a descriptor of its own. fdopendir takes it over and closedir closes it,
    // so the caller's `folder` stays open.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    // fdopendir did not take the descriptor, so it is closed here.
    if (!dir) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const Name name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

Identity Identity::of(const struct stat& status)
{
    // Seconds and nanoseconds become one count: 12 s and 500 ns give 12000000500.
    return {status.st_dev, status.st_ino, status.st_size,
            qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

namespace {

std::optional<PlainFile> plainFileAt(int folder, const char* name, int flags)
{
    struct statx status {};
    // With AT_SYMLINK_NOFOLLOW a link reports itself and fails S_ISREG, so links give nothing, as
    // does a result whose mask lacks STATX_TYPE.
    if (::statx(folder, name, flags | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_BASIC_STATS | STATX_BTIME, &status)
            != 0
        || !(status.stx_mask & STATX_TYPE) || !S_ISREG(status.stx_mode))
        return std::nullopt;
    PlainFile file;
    file.identity = {dev_t(makedev(status.stx_dev_major, status.stx_dev_minor)), ino_t(status.stx_ino),
                     off_t(status.stx_size),
                     qint64(status.stx_mtime.tv_sec) * 1000000000 + status.stx_mtime.tv_nsec};
    // The birth time is used only where the file system filled it in; otherwise born stays 0.
    if (status.stx_mask & STATX_BTIME)
        file.born = qint64(status.stx_btime.tv_sec) * 1000000000 + status.stx_btime.tv_nsec;
    return file;
}

} // namespace

std::optional<PlainFile> plainFileIn(int folder, const Name& name)
{
    return plainFileAt(folder, name.constData(), 0);
}

std::optional<PlainFile> plainFileOpen(int fd)
{
    // An empty name with AT_EMPTY_PATH makes statx describe `fd` itself.
    return plainFileAt(fd, "", AT_EMPTY_PATH);
}

bool FreshNames::takeFirstFree(const std::function<bool(const Name&)>& take) const
{
    // Past this many names taken, something else is wrong.
    constexpr int mostTries = 1 << 20;
    // The search ends after 1 << 20 = 1048576 tries, or at the first empty name. With no `then_`,
    // n == 1 already gives an empty name, so only first_ is tried.
    for (int n = 0; n < mostTries; ++n) {
        const Name name = n == 0 ? first_ : then_ ? then_(n) : Name();
        if (name.isEmpty())
            break;
        if (taken_.contains(name))
            continue;
        if (take(name))
            return true;
        // Only EEXIST moves on to the next name; any other errno from `take` ends the search and
        // is left for the caller.
        if (errno != EEXIST)
            return false;
    }
    // Running out of names reports EEXIST, as if the last name were taken.
    errno = EEXIST;
    return false;
}

bool NewFile::open(const FreshNames& names)
{
    int fd = services().openNameless(folder_);
    // These three errnos mean nameless files are not available here, so creation falls back to
    // names; any other failure ends open with errno as set.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return false;
    if (fd < 0 && !names.takeFirstFree([&](const Name& name) {
            // With O_CREAT | O_EXCL, any existing entry, a link included, fails with EEXIST, which
            // takeFirstFree reads as "try the next name".
            fd = ::openat(folder_, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0)
                name_ = name;
            return fd >= 0;
        }))
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        // errno is saved before close can change it; when nothing set one, EIO stands in so the
        // caller always sees a reason.
        const int error = errno;
        ::close(fd);
        errno = error ? error : EIO;
        return false;
    }
    // Device and inode are kept so that MadeFile::remove can tell this file from a later one under
    // the same name.
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return true;
}

bool NewFile::giveName(const FreshNames& names, const std::function<bool(const Name&)>& naming)
{
    // A file created under a name already has it, so nothing is linked.
    if (name_)
        return true;
    // Linked by the path the kernel gives the open file: linking it by its descriptor
    // alone takes a privilege the program has not.
    const QByteArray path = "/proc/self/fd/" + QByteArray::number(file_.handle());
    return names.takeFirstFree([&](const Name& name) {
        // A refusal with EEXIST would read as "name taken" and try the next; EIO makes it end the
        // search.
        if (!naming(name)) {
            if (errno == EEXIST)
                errno = EIO;
            return false;
        }
        // AT_SYMLINK_FOLLOW makes linkat follow the /proc/self/fd entry to the open file rather
        // than link the entry itself. An EEXIST here moves on to the next name.
        if (::linkat(AT_FDCWD, path.constData(), folder_, name.constData(), AT_SYMLINK_FOLLOW) != 0)
            return false;
        name_ = name;
        return true;
    });
}

std::optional<MadeFile> NewFile::made() const
{
    if (!name_)
        return std::nullopt;
    return MadeFile{*name_, device_, inode_};
}

bool MadeFile::remove(int folder, SaveFailure& failure) const
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    // A missing entry, or another file now under the name, counts as done: there is nothing of
    // this file's to remove.
    if (!status || status->st_dev != device || status->st_ino != inode)
        return true;
    return step(QStringLiteral("remove ") + QString::fromLatin1(name), failure)
        && ::unlinkat(folder, name.constData(), 0) == 0;
}

}
