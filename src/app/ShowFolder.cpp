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
#include <cstdio>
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

// Names on the disk are taken as their bytes: a name that is no UTF-8 decodes to a
// string that would not lead back to it.
using Name = QByteArray;

const Name showFileBytes = encoded(showFileName);
const Name savingBytes = encoded(savingShowFileName);

Descriptor openFolder(const QString& path)
{
    return Descriptor(::open(encoded(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A folder inside another; through a link only when `throughLink`.
Descriptor openFolderIn(int folder, const Name& name, bool throughLink)
{
    return Descriptor(
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
}

// What an entry of a folder is: the entry itself, or with `throughLink` what it leads to.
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

bool isPlainFileIn(int folder, const Name& name)
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    return status && S_ISREG(status->st_mode);
}

// The names of a folder's entries but "." and "..", read through a descriptor of its
// own so that no other reader's place in the folder moves.
QList<Name> entriesOf(int folder)
{
    QList<Name> names;
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return names;
    DIR* dir = ::fdopendir(own);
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

// A file's bytes and size on the disk, the file named in a folder.
bool syncFileIn(int folder, const QString& name)
{
    const Descriptor file(::openat(folder, encoded(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    return file && services().syncFile(file.get());
}

// A picture name in lower case, for a name on the disk that is one; empty otherwise.
QString pictureNameOf(const Name& name)
{
    const QString text = QString::fromLatin1(name);
    return isPictureName(text) ? text.toLower() : QString();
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

QSet<QString> picturesNamedBy(const QByteArray& showText)
{
    QSet<QString> names;
    NamedPictures lines(names);
    lines.feed(showText.constData(), showText.size());
    lines.endLine();
    return names;
}

// What one entry of a show folder is, read as File > Open Show reads a show file.
struct ShowFileRead {
    enum Kind {
        noShow,     // no show file: nothing, a link leading nowhere, no regular file, too large
        show,       // a show file, with the pictures it names
        unreadable, // a regular file that may be a show file but cannot be read
    } kind = noShow;
    QSet<QString> names;
};

// Whether a file's first bytes begin a show file's first line: the line as the show
// reader reads it (a byte-order mark skipped, CR, LF or CR LF ending it), looked at as
// far as the header's fields go.
bool beginsShowFile(QByteArrayView head)
{
    qsizetype end = 0;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n')
        ++end;
    // The header's two fields take 12 characters; a longer line is cut between two
    // characters, which leaves the fields it holds as they are.
    constexpr qsizetype enough = 64;
    QByteArray line = head.first(end).toByteArray();
    if (line.size() > enough) {
        line.truncate(enough);
        while (!line.isEmpty() && uchar(line.back()) >= 0x80)
            line.chop(1);
    }
    return StageWindow::isShowHeader(LineReader(line).readLine());
}

// Reads the entry `name` of a folder (through a link when `throughLink`) as a show file.
// Only a file whose first line is a show file's is read on, in pieces, whatever its size
// up to the largest show file the program opens.
ShowFileRead readShowFileIn(int folder, const Name& name, bool throughLink)
{
    ShowFileRead read;
    const std::optional<struct stat> status = statusIn(folder, name, throughLink);
    if (!status || !S_ISREG(status->st_mode) || status->st_size > largestShowFile)
        return read;
    // Opened without waiting, so that a FIFO put in the file's place cannot hold the save.
    const Descriptor file(::openat(folder, name.constData(),
                                   O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0) {
        read.kind = ShowFileRead::unreadable;
        return read;
    }
    if (!S_ISREG(opened.st_mode))
        return read;
    NamedPictures lines(read.names);
    QByteArray head;
    qint64 total = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.kind = ShowFileRead::unreadable;
            return read;
        }
        total += n;
        // Only the first line's start tells whether the file is read on.
        if (head.size() < 128 && n > 0) {
            head.append(buffer, std::min<qsizetype>(n, 128 - head.size()));
            if (head.size() >= 128 || head.contains('\n') || head.contains('\r'))
                if (!beginsShowFile(head))
                    return read;
        }
        if (n == 0 || total > largestShowFile)
            break;
        lines.feed(buffer, n);
    }
    if (total > largestShowFile || !beginsShowFile(head)) {
        read.names.clear();
        return read;
    }
    lines.endLine();
    read.kind = ShowFileRead::show;
    return read;
}

// Staging folders that saves of earlier versions of the program made beside the pictures
// folder (the prefix and six letters or digits) and left when the program ended in the
// middle of one.
const QByteArray stagingPrefix = QByteArrayLiteral(".TVX3Pics-saving-");

bool isStagingName(const Name& name)
{
    return name.size() == stagingPrefix.size() + 6 && name.startsWith(stagingPrefix)
        && std::all_of(name.begin() + stagingPrefix.size(), name.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

// Removes a real folder and what it holds, taking links away as links and following
// none. Those folders held pictures and one folder of them; anything deeper is left,
// and with it the folders above it.
void removeFolder(int parent, const Name& name, int depth = 0)
{
    constexpr int deepest = 4;
    const Descriptor folder = openFolderIn(parent, name, false);
    if (!folder)
        return;
    for (const Name& entry : entriesOf(folder.get())) {
        if (isRealFolderIn(folder.get(), entry)) {
            if (depth < deepest)
                removeFolder(folder.get(), entry, depth + 1);
        } else {
            ::unlinkat(folder.get(), entry.constData(), 0);
        }
    }
    ::unlinkat(parent, name.constData(), AT_REMOVEDIR);
}

void removeLeftoverStaging(int showFolder)
{
    for (const Name& name : entriesOf(showFolder))
        if (isStagingName(name) && isRealFolderIn(showFolder, name)
            && step(QStringLiteral("remove ") + QString::fromLatin1(name)))
            removeFolder(showFolder, name);
}

// Removes the plain files of a pictures folder whose picture names are in `names`;
// false when one of them could not be removed.
bool removePictures(int pictures, const QSet<QString>& names)
{
    bool removed = true;
    if (names.isEmpty())
        return removed;
    for (const Name& name : entriesOf(pictures)) {
        const QString picture = pictureNameOf(name);
        if (!picture.isEmpty() && names.contains(picture) && isPlainFileIn(pictures, name))
            removed = step(QStringLiteral("remove ") + QString::fromLatin1(name))
                && ::unlinkat(pictures, name.constData(), 0) == 0 && removed;
    }
    return removed;
}

// A file known by the file it is: a name may come to stand for another.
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
    // Takes the file away if its name still stands for it; false when it stays.
    bool remove(int folder) const
    {
        const std::optional<struct stat> status = statusIn(folder, encoded(name), false);
        if (!status || status->st_dev != device || status->st_ino != inode)
            return true;
        return step(QStringLiteral("remove ") + name) && ::unlinkat(folder, encoded(name).constData(), 0) == 0;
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
    // False when one of them stays.
    bool removeAll()
    {
        bool removed = true;
        for (const MadeFile& file : made_)
            removed = file.remove(folder_) && removed;
        made_.clear();
        return removed;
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

// The show file under the program's own hidden name. Written whole and flushed before
// the first new picture, it records what the save makes: should the program end before
// the show file is in place, the next save finds there the pictures to clear. Put in
// place, it changes places with the old show file, which then records in its turn the
// pictures to clear until they are gone.
class NewShowFile {
public:
    explicit NewShowFile(int showFolder) : folder_(showFolder) {}
    ~NewShowFile()
    {
        if (made_ && !placed_ && !keep_)
            made_->remove(folder_);
    }

    // Written and flushed to the disk, with the show file's permissions when it has one,
    // and always readable and writable by its owner.
    bool write(const QByteArray& text)
    {
        if (!step(QStringLiteral("write ") + showFileName))
            return false;
        QFile file;
        made_ = MadeFile::create(folder_, savingShowFileName, file);
        if (!made_)
            return false;
        if (const std::optional<struct stat> old = statusIn(folder_, showFileBytes, false); old && S_ISREG(old->st_mode))
            ::fchmod(file.handle(), (old->st_mode & 07777) | S_IRUSR | S_IWUSR);
        return writeWhole(file, text) && step(QStringLiteral("sync ") + showFileName)
            && services().syncFile(file.handle());
    }
    // The one moment at which the new show takes the old one's place. An old show file
    // (a regular file, not a link) changes places with it; where the folder's file system
    // cannot do that, it is replaced. Returns the old show file now under the hidden name.
    std::optional<MadeFile> putInPlace()
    {
        placed_ = false;
        if (!step(QStringLiteral("put ") + showFileName + QStringLiteral(" in place")))
            return std::nullopt;
        const std::optional<struct stat> old = statusIn(folder_, showFileBytes, false);
        if (old && S_ISREG(old->st_mode)
            && ::renameat2(folder_, savingBytes.constData(), folder_, showFileBytes.constData(), RENAME_EXCHANGE) == 0) {
            placed_ = true;
            return MadeFile{savingShowFileName, old->st_dev, old->st_ino};
        }
        placed_ = ::renameat(folder_, savingBytes.constData(), folder_, showFileBytes.constData()) == 0;
        return std::nullopt;
    }
    bool placed() const { return placed_; }
    // Left where it is: it records pictures that could not be taken away.
    void keep() { keep_ = true; }

private:
    int folder_;
    std::optional<MadeFile> made_;
    bool placed_ = false;
    bool keep_ = false;
};

// Writes the pictures of a save; false on failure.
using PictureWriter = std::function<bool(NewPictures& pictures)>;

} // namespace

struct FolderReading::Held {
    QString path;
    Descriptor folder;
    // Another save holds the folder.
    bool lockedOut = false;
    // The pictures folder's name; empty when there is none.
    Name picturesName;
    // It is a real folder of the show folder, not reached through a link.
    bool picturesInside = false;
    // The picture names of the pictures folder's files.
    QSet<QString> picturesThere;
    // What the show file about to be replaced names.
    QSet<QString> replaced;
    // What a save cut short recorded under the hidden name, when it left a regular file there.
    bool leftover = false;
    QSet<QString> recorded;
    // Something not of the program's making stands under the hidden name.
    bool hiddenNameTaken = false;
    // What every other show file of the folder names.
    QSet<QString> copies;
    // False when a file that may be a show file could not be read: it may name any picture.
    bool canTell = true;

    void read();
};

void FolderReading::Held::read()
{
    // One save at a time in a folder: another's new pictures would look unnamed to this
    // one's clean-up. The lock lasts until the removals after this save are done.
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        lockedOut = true;
        return;
    }
    const QList<Name> names = entriesOf(folder.get());
    // The pictures folder, its name compared without regard to letter case (the exact name first).
    const Name picturesBytes = encoded(picturesFolderName);
    for (const Name& name : names) {
        const std::optional<struct stat> status = statusIn(folder.get(), name, true);
        if (status && S_ISDIR(status->st_mode) && name.compare(picturesBytes, Qt::CaseInsensitive) == 0
            && (picturesName.isEmpty() || name == picturesBytes))
            picturesName = name;
    }
    if (!picturesName.isEmpty()) {
        picturesInside = isRealFolderIn(folder.get(), picturesName);
        if (const Descriptor pictures = openFolderIn(folder.get(), picturesName, true))
            for (const Name& name : entriesOf(pictures.get()))
                if (const QString picture = pictureNameOf(name); !picture.isEmpty())
                    picturesThere.insert(picture);
    }
    for (const Name& name : names) {
        if (name == savingBytes) {
            // Only a regular file there is the program's own; its pictures are its own too.
            const std::optional<struct stat> status = statusIn(folder.get(), name, false);
            hiddenNameTaken = !status || !S_ISREG(status->st_mode);
            leftover = !hiddenNameTaken;
            if (leftover)
                recorded = readShowFileIn(folder.get(), name, false).names;
            continue;
        }
        // A link is read as what it leads to, as File > Open Show reads it.
        ShowFileRead read = readShowFileIn(folder.get(), name, true);
        if (read.kind == ShowFileRead::unreadable)
            canTell = false;
        (name == showFileBytes ? replaced : copies).unite(read.names);
    }
}

FolderReading::FolderReading(const QString& showFolder, Sweeper& sweeper) : held_(std::make_shared<Held>())
{
    // An earlier save may still be removing its old pictures, holding the folder.
    sweeper.wait();
    held_->path = showFolder;
    if (showFolder.isEmpty())
        return;
    held_->folder = openFolder(showFolder);
    if (held_->folder)
        held_->read();
}

FolderReading::~FolderReading() = default;

QSet<QString> FolderReading::taken() const
{
    return held_->picturesThere + held_->replaced + held_->copies + held_->recorded;
}

namespace {

bool saveWith(const std::shared_ptr<FolderReading::Held>& read, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    if (!read->folder || read->lockedOut || read->hiddenNameTaken)
        return false;
    const int show = read->folder.get();
    const QSet<QString> named = picturesNamedBy(showText);
    // Pictures may go only from a real folder of the show folder (one reached through a
    // link may be another show's, or the user's photos), and only those no show file names.
    const bool picturesMayGo = read->canTell && read->picturesInside;
    const QSet<QString> stillNamed = read->copies + named;

    // What a save cut short made and recorded goes first, then its record: its name is
    // where this save's show file is written.
    if (read->leftover) {
        if (picturesMayGo)
            if (const Descriptor pictures = openFolderIn(show, read->picturesName, false))
                removePictures(pictures.get(), read->recorded - read->replaced - stillNamed);
        if (!step(QStringLiteral("remove ") + savingShowFileName) || ::unlinkat(show, savingBytes.constData(), 0) != 0)
            return false;
        read->leftover = false;
    }

    Name picturesName = read->picturesName;
    const bool makeFolder = picturesName.isEmpty();
    if (makeFolder) {
        picturesName = encoded(picturesFolderName);
        if (!step(QStringLiteral("make ") + picturesFolderName) || ::mkdirat(show, picturesName.constData(), 0777) != 0)
            return false;
    }
    auto pictures = std::make_shared<Descriptor>(openFolderIn(show, picturesName, true));

    // The show file, flushed, records the pictures before any is made; everything it
    // names is on the disk before it is in place: a power cut never leaves a show file
    // naming pictures that are not.
    NewShowFile showFile(show);
    std::optional<NewPictures> made;
    if (*pictures)
        made.emplace(pictures->get());
    std::optional<MadeFile> oldShowFile;
    const bool placed = made && showFile.write(showText) && writePictures(*made) && made->syncAll()
        && step(QStringLiteral("sync ") + picturesFolderName) && services().syncFolder(pictures->get())
        && (!makeFolder
            || (step(QStringLiteral("sync show folder with ") + picturesFolderName) && services().syncFolder(show)))
        && ((oldShowFile = showFile.putInPlace()), showFile.placed());
    if (!placed) {
        // The show file under the hidden name stays while it names a picture that stays.
        if (made && !made->removeAll())
            showFile.keep();
        if (makeFolder && step(QStringLiteral("remove ") + picturesFolderName))
            ::unlinkat(show, picturesName.constData(), AT_REMOVEDIR);
        return false;
    }
    // The new show is whole whatever follows.
    if (step(QStringLiteral("sync show folder")))
        services().syncFolder(show);
    // Removing pictures just flushed to the disk can take seconds: the program goes on.
    const QSet<QString> retired = picturesMayGo ? read->replaced - stillNamed : QSet<QString>();
    std::shared_ptr<FolderReading::Held> held = read;
    sweeper.run([held, pictures, retired, oldShowFile] {
        const bool gone = removePictures(pictures->get(), retired);
        // The old show file records the pictures until they are gone.
        if (gone && oldShowFile)
            oldShowFile->remove(held->folder.get());
        removeLeftoverStaging(held->folder.get());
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
    Sweeper none;
    return FolderReading(showFolder, none).taken();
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
    FolderReading folder(showFolder, sweeper);
    return save(folder, showText, pictures, sweeper);
}

bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper)
{
    FolderReading folder(showFolder, sweeper);
    return save(folder, showText, pictures, sweeper);
}

bool save(FolderReading& folder, const QByteArray& showText,
          const std::vector<imagefiles::JpegBatch::Encoded>& pictures, Sweeper& sweeper)
{
    for (const imagefiles::JpegBatch::Encoded& p : pictures)
        if (p.bytes.isEmpty() || !folders::isPlainFileName(p.name))
            return false;
    return saveWith(folder.held_, showText, sweeper, [&](NewPictures& made) {
        // On every core: the time goes into making files.
        std::atomic<bool> written = true;
        QtConcurrent::blockingMap(pictures.begin(), pictures.end(), [&](const imagefiles::JpegBatch::Encoded& p) {
            if (written && !made.write(p))
                written = false;
        });
        return bool(written);
    });
}

bool save(FolderReading& folder, const QByteArray& showText, const imagefiles::JpegBatch& pictures, Sweeper& sweeper)
{
    return saveWith(folder.held_, showText, sweeper, [&](NewPictures& made) {
        return pictures.encodeEach([&](const imagefiles::JpegBatch::Encoded& p) { return made.write(p); });
    });
}

}
