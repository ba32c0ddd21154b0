#include "app/ShowFolder.h"

#include "pixels/Folders.h"
#include "pixels/TextFile.h"
#include "platform/Services.h"
#include "stage/StageWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace showfolder {

namespace {

bool step(const QString& what)
{
    return services().diskStep(what);
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    return services().writeBytes(file, bytes) == bytes.size() && file.flush();
}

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
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

Descriptor openFolder(const QString& path)
{
    return Descriptor(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder inside another; through a link only when `throughLink`.
Descriptor openFolderIn(int folder, const QString& name, bool throughLink)
{
    return Descriptor(::openat(folder, encoded(name).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
}

// What an entry of a folder is: the entry itself, or with `throughLink` what it leads to.
std::optional<struct stat> statusIn(int folder, const QString& name, bool throughLink)
{
    struct stat status {};
    if (::fstatat(folder, encoded(name).constData(), &status, throughLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

bool isRealFolderIn(int folder, const QString& name)
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    return status && S_ISDIR(status->st_mode);
}

bool isPlainFileIn(int folder, const QString& name)
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    return status && S_ISREG(status->st_mode);
}

// The names of a folder's entries but "." and "..", read through a descriptor of its
// own so that no other reader's place in the folder moves.
QStringList entriesOf(int folder)
{
    QStringList names;
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(dir);
    return names;
}

// A file's bytes and size on the disk, the file named in a folder.
bool syncFileIn(int folder, const QString& name)
{
    const Descriptor file(::openat(folder, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file && services().syncFile(file.get());
}

// The picture names in a show file's lines, fed to it as they are read: each line that
// is a picture name, and its mask, in lower case. Lines end at CR or LF as the show
// reader reads them; a line longer than any file name names nothing.
class NamedPictures {
public:
    explicit NamedPictures(QSet<QString>& names) : names_(names) {}

    void feed(const char* bytes, qsizetype count)
    {
        for (qsizetype i = 0; i < count; ++i) {
            const char c = bytes[i];
            if (c == '\r' || c == '\n')
                endLine();
            else if (line_.size() < longestName)
                line_ += c;
            else
                tooLong_ = true;
        }
    }
    void endLine()
    {
        if (!tooLong_ && !line_.isEmpty()) {
            const QString name = QString::fromLatin1(line_);
            for (const QString& named : {name, QLatin1Char('m') + name})
                if (isPictureName(named))
                    names_.insert(named.toLower());
        }
        line_.clear();
        tooLong_ = false;
    }

private:
    static constexpr qsizetype longestName = 255;
    QSet<QString>& names_;
    QByteArray line_;
    bool tooLong_ = false;
};

// Reads a file to its end; false when a read fails.
bool readAll(int fd, const std::function<void(const char*, qsizetype)>& take)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        take(buffer, n);
    }
}

// Reads the entry `name` of the show folder as a show file may be read: a regular file
// (through a link too) whose first line is a show file's first line. Its picture names
// go into `names`; with no `names`, only whether it can be read is found. Anything else
// (a folder, a FIFO, any other file) names nothing and is read no further than its
// first bytes. False when the entry is or may be a show file that cannot be read: a
// link that leads nowhere, a file the program may not open, a read that fails, and
// anything but a regular file under the show file's own name.
bool readShowFileIn(int folder, const QString& name, QSet<QString>* names)
{
    const std::optional<struct stat> status = statusIn(folder, name, true);
    if (!status)
        return false;
    if (!S_ISREG(status->st_mode))
        return name != showFileName;
    // Opened without waiting, so that a FIFO put in the file's place cannot hold the save.
    const Descriptor file(::openat(folder, encoded(name).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0)
        return false;
    if (!S_ISREG(opened.st_mode) || !names)
        return true;
    // A show file's first line starts "TVX3 format=": its first bytes tell.
    char start[64];
    ssize_t got;
    do
        got = ::read(file.get(), start, sizeof start);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    const QByteArrayView bytes(start, got);
    qsizetype lineEnd = 0;
    while (lineEnd < bytes.size() && bytes[lineEnd] != '\r' && bytes[lineEnd] != '\n')
        ++lineEnd;
    if (!StageWindow::isShowHeader(QString::fromLatin1(bytes.first(lineEnd))))
        return true;
    // The names come only from a file read whole.
    QSet<QString> found;
    NamedPictures lines(found);
    lines.feed(start + lineEnd, got - lineEnd);
    if (!readAll(file.get(), [&](const char* more, qsizetype count) { lines.feed(more, count); }))
        return false;
    lines.endLine();
    names->unite(found);
    return true;
}

// The pictures the show files of a folder name, in lower case; nothing when one that is
// or may be a show file cannot be read, for then any picture may be named.
std::optional<QSet<QString>> picturesNamed(int showFolder)
{
    QSet<QString> names;
    for (const QString& name : entriesOf(showFolder))
        if (!readShowFileIn(showFolder, name, &names))
            return std::nullopt;
    return names;
}

// Whether every entry of a folder that is or may be a show file can be read.
bool showFilesReadable(int showFolder)
{
    const QStringList names = entriesOf(showFolder);
    return std::all_of(names.begin(), names.end(),
                       [&](const QString& name) { return readShowFileIn(showFolder, name, nullptr); });
}

// Staging folders that saves of earlier versions of the program made beside the pictures
// folder (the prefix and six letters or digits) and left when the program ended in the
// middle of one.
const QString stagingPrefix = QStringLiteral(".TVX3Pics-saving-");

bool isStagingName(const QString& name)
{
    return name.size() == stagingPrefix.size() + 6 && name.startsWith(stagingPrefix)
        && std::all_of(name.begin() + stagingPrefix.size(), name.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
           });
}

// Removes a real folder and what it holds, taking links away as links and following
// none. Those folders held pictures and one folder of them; anything deeper is left,
// and with it the folders above it.
void removeFolder(int parent, const QString& name, int depth = 0)
{
    constexpr int deepest = 4;
    const Descriptor folder = openFolderIn(parent, name, false);
    if (!folder)
        return;
    for (const QString& entry : entriesOf(folder.get())) {
        if (isRealFolderIn(folder.get(), entry)) {
            if (depth < deepest)
                removeFolder(folder.get(), entry, depth + 1);
        } else {
            ::unlinkat(folder.get(), encoded(entry).constData(), 0);
        }
    }
    ::unlinkat(parent, encoded(name).constData(), AT_REMOVEDIR);
}

void removeLeftoverStaging(int showFolder)
{
    for (const QString& name : entriesOf(showFolder))
        if (isStagingName(name) && isRealFolderIn(showFolder, name) && step(QStringLiteral("remove ") + name))
            removeFolder(showFolder, name);
}

// The pictures that no show file of the folder names go: a save's old pictures, or the
// new ones of a save that ended before its show file was in place. Only plain files of
// the program's naming, and nothing when a show file cannot be read.
void removeUnnamedPictures(int showFolder, int pictures)
{
    const std::optional<QSet<QString>> named = picturesNamed(showFolder);
    if (!named)
        return;
    for (const QString& name : entriesOf(pictures))
        if (isPictureName(name) && !named->contains(name.toLower()) && isPlainFileIn(pictures, name)
            && step(QStringLiteral("remove ") + name))
            ::unlinkat(pictures, encoded(name).constData(), 0);
}

// A file a save made, known by the file it is: a name may come to stand for another.
struct MadeFile {
    QString name;
    dev_t device;
    ino_t inode;

    // A new file made in a folder and opened into `file` for writing: never over a file
    // there, nor through a link.
    static std::optional<MadeFile> create(int folder, const QString& name, QFile& file)
    {
        const int fd = ::openat(folder, encoded(name).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return std::nullopt;
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            ::close(fd);
            return std::nullopt;
        }
        const MadeFile made{name, status.st_dev, status.st_ino};
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            made.remove(folder);
            return std::nullopt;
        }
        return made;
    }
    // Takes the file away if its name still stands for it.
    void remove(int folder) const
    {
        const std::optional<struct stat> status = statusIn(folder, name, false);
        if (status && status->st_dev == device && status->st_ino == inode && step(QStringLiteral("remove ") + name))
            ::unlinkat(folder, encoded(name).constData(), 0);
    }
};

// The pictures a save has made so far, from any thread, so that they reach the disk
// together and a failed save takes them away again.
class NewPictures {
public:
    explicit NewPictures(int folder) : folder_(folder) {}

    // A new picture, written and on its way to the disk when this returns true; the save
    // flushes it with the others. Never written over a file, nor through a link: a name
    // taken may be a picture of the old show.
    bool write(const imagefiles::JpegBatch::Encoded& picture)
    {
        if (picture.bytes.isEmpty() || !folders::isPlainFileName(picture.name)
            || !step(QStringLiteral("write ") + picture.name))
            return false;
        QFile file;
        const std::optional<MadeFile> made = MadeFile::create(folder_, picture.name, file);
        if (!made)
            return false;
        add(*made);
        if (!writeWhole(file, picture.bytes))
            return false;
        // The disk starts on it while the other pictures are encoded, so that the flush
        // finds most of the bytes written. Only a hint: the flush is what counts.
        ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
        file.close();
        return file.error() == QFileDevice::NoError;
    }
    // Every picture's bytes and size on the disk. Flushed only once all are written, all
    // at once: a flush among the writing holds up the making of every other file.
    bool syncAll()
    {
        std::atomic<bool> synced = true;
        QtConcurrent::blockingMap(made_, [&](const MadeFile& file) {
            if (synced && !(step(QStringLiteral("sync ") + file.name) && syncFileIn(folder_, file.name)))
                synced = false;
        });
        return synced;
    }
    void removeAll()
    {
        for (const MadeFile& file : made_)
            file.remove(folder_);
        made_.clear();
    }

private:
    void add(const MadeFile& file)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        made_.push_back(file);
    }

    int folder_;
    std::mutex mutex_;
    std::vector<MadeFile> made_;
};

// The show file under the program's own name until it takes its place.
class NewShowFile {
public:
    explicit NewShowFile(int showFolder) : folder_(showFolder) {}
    ~NewShowFile()
    {
        if (made_ && !placed_)
            made_->remove(folder_);
    }

    // A show file that a save cut short left under that name goes; anything else there is
    // not the program's, and the save cannot go on.
    bool clearName() const
    {
        const std::optional<struct stat> status = statusIn(folder_, savingShowFileName, false);
        if (!status)
            return errno == ENOENT;
        return S_ISREG(status->st_mode) && step(QStringLiteral("remove ") + savingShowFileName)
            && ::unlinkat(folder_, encoded(savingShowFileName).constData(), 0) == 0;
    }
    // Written and flushed to the disk, with the show file's permissions when it has one.
    bool write(const QByteArray& text)
    {
        if (!step(QStringLiteral("write ") + showFileName))
            return false;
        QFile file;
        made_ = MadeFile::create(folder_, savingShowFileName, file);
        if (!made_)
            return false;
        if (const std::optional<struct stat> old = statusIn(folder_, showFileName, false); old && S_ISREG(old->st_mode))
            ::fchmod(file.handle(), old->st_mode & 07777);
        return writeWhole(file, text) && step(QStringLiteral("sync ") + showFileName)
            && services().syncFile(file.handle());
    }
    // The one moment at which the new show takes the old one's place.
    bool putInPlace()
    {
        placed_ = step(QStringLiteral("put ") + showFileName + QStringLiteral(" in place"))
            && ::renameat(folder_, encoded(savingShowFileName).constData(), folder_, encoded(showFileName).constData())
                == 0;
        return placed_;
    }

private:
    int folder_;
    std::optional<MadeFile> made_;
    bool placed_ = false;
};

// Writes the pictures of a save; false on failure.
using PictureWriter = std::function<bool(NewPictures& pictures)>;

bool saveWith(const QString& showFolder, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    if (showFolder.isEmpty())
        return false;
    // An earlier save may still be removing its old pictures.
    sweeper.wait();
    auto show = std::make_shared<Descriptor>(openFolder(showFolder));
    if (!*show)
        return false;
    // One save at a time in a folder: another's new pictures would look unnamed to this
    // one's clean-up. The lock lasts until the removals after this save are done.
    if (::flock(show->get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    NewShowFile showFile(show->get());
    if (!showFile.clearName())
        return false;
    // The show file about to be replaced may name any picture when it cannot be read:
    // then this save removes none.
    const bool mayRemovePictures = showFilesReadable(show->get());

    QString picturesName = QFileInfo(findPicturesFolder(showFolder)).fileName();
    const bool makeFolder = picturesName.isEmpty();
    if (makeFolder) {
        picturesName = picturesFolderName;
        if (!step(QStringLiteral("make ") + picturesFolderName)
            || ::mkdirat(show->get(), encoded(picturesName).constData(), 0777) != 0)
            return false;
    }
    auto pictures = std::make_shared<Descriptor>(openFolderIn(show->get(), picturesName, true));
    // Pictures are removed only from a real folder of the show folder: one reached
    // through a link may be another show's, or the user's photos.
    const bool picturesInside = isRealFolderIn(show->get(), picturesName);

    // Everything the new show file will name is on the disk before it is in place: a
    // power cut never leaves a show file naming pictures that are not.
    std::optional<NewPictures> made;
    if (*pictures)
        made.emplace(pictures->get());
    const bool placed = made && writePictures(*made) && made->syncAll()
        && step(QStringLiteral("sync ") + picturesFolderName) && services().syncFolder(pictures->get())
        && (!makeFolder
            || (step(QStringLiteral("sync show folder with ") + picturesFolderName)
                && services().syncFolder(show->get())))
        && showFile.write(showText) && showFile.putInPlace();
    if (!placed) {
        if (made)
            made->removeAll();
        if (makeFolder && step(QStringLiteral("remove ") + picturesFolderName))
            ::unlinkat(show->get(), encoded(picturesName).constData(), AT_REMOVEDIR);
        return false;
    }
    // The new show is whole whatever follows.
    if (step(QStringLiteral("sync show folder")))
        services().syncFolder(show->get());
    // Removing pictures just flushed to the disk can take seconds: the program goes on.
    const bool picturesMayGo = mayRemovePictures && picturesInside;
    sweeper.run([show, pictures, picturesMayGo] {
        if (picturesMayGo)
            removeUnnamedPictures(show->get(), pictures->get());
        removeLeftoverStaging(show->get());
    });
    return true;
}

} // namespace

void Sweeper::run(std::function<void()> removal)
{
    removals_.push_back(QtConcurrent::run(std::move(removal)));
}

void Sweeper::wait()
{
    for (QFuture<void>& removal : removals_)
        removal.waitForFinished();
    removals_.clear();
}

QStringList picturesNamedIn(LineReader lines, const QStringList& held)
{
    // Looked up by the bytes of every line of the file, with the standard hash, which is
    // quick on short keys: a file of millions of short lines asks millions of times.
    QList<QByteArray> heldBytes;
    std::unordered_map<std::string_view, QString> heldByBytes;
    qsizetype longest = 0;
    for (const QString& name : held)
        if (std::optional<QByteArray> bytes = lines.bytesOf(name)) {
            heldBytes << *bytes;
            heldByBytes.emplace(std::string_view(heldBytes.constLast().constData(), size_t(bytes->size())), name);
            longest = std::max(longest, bytes->size());
        }
    const QSet<QString> heldNames(held.begin(), held.end());
    QSet<QString> taken;
    QStringList names;
    auto take = [&](const QString& name) {
        if (!taken.contains(name)) {
            taken.insert(name);
            names << name;
        }
    };
    while (!heldByBytes.empty() && !lines.atEnd()) {
        const QByteArrayView line = lines.readLineBytes(longest);
        if (line.isEmpty() || line.size() > longest)
            continue;
        const auto found = heldByBytes.find(std::string_view(line.data(), size_t(line.size())));
        if (found == heldByBytes.end())
            continue;
        // Each name is taken once; the lines that name it again cost a look-up that fails.
        const QString name = found->second;
        heldByBytes.erase(found);
        take(name);
        if (const QString mask = QLatin1Char('m') + name; heldNames.contains(mask))
            take(mask);
    }
    return names;
}

QString findPicturesFolder(const QString& showFolder)
{
    const QString found = folders::findChild(showFolder, picturesFolderName);
    return !found.isEmpty() && QFileInfo(found).isDir() ? found : QString();
}

bool isPictureName(QStringView name)
{
    if (name.startsWith(u'm', Qt::CaseInsensitive))
        name = name.sliced(1);
    const QLatin1String start("tvxpic");
    const QLatin1String end(".jpg");
    if (name.size() <= start.size() + end.size() || !name.startsWith(start, Qt::CaseInsensitive)
        || !name.endsWith(end, Qt::CaseInsensitive))
        return false;
    const QStringView number = name.sliced(start.size(), name.size() - start.size() - end.size());
    return std::all_of(number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QSet<QString> picturesTaken(const QString& showFolder)
{
    const Descriptor show = openFolder(showFolder);
    if (!show)
        return {};
    QSet<QString> taken = picturesNamed(show.get()).value_or(QSet<QString>());
    const QString pictures = findPicturesFolder(showFolder);
    if (!pictures.isEmpty())
        for (const QString& name : QDir(pictures).entryList(QDir::AllEntries | QDir::System | QDir::Hidden))
            if (isPictureName(name))
                taken.insert(name.toLower());
    return taken;
}

bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures)
{
    Sweeper sweeper;
    return save(showFolder, showText, pictures, sweeper);
}

bool save(const QString& showFolder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper)
{
    for (const imagefiles::JpegBatch::Encoded& p : pictures)
        if (p.bytes.isEmpty() || !folders::isPlainFileName(p.name))
            return false;
    return saveWith(showFolder, showText, sweeper, [&](NewPictures& made) {
        // On every core: the time goes into making files.
        std::atomic<bool> written = true;
        QtConcurrent::blockingMap(pictures.begin(), pictures.end(), [&](const imagefiles::JpegBatch::Encoded& p) {
            if (written && !made.write(p))
                written = false;
        });
        return bool(written);
    });
}

bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper)
{
    return saveWith(showFolder, showText, sweeper, [&](NewPictures& made) {
        return pictures.encodeEach([&](const imagefiles::JpegBatch::Encoded& p) { return made.write(p); });
    });
}

}
