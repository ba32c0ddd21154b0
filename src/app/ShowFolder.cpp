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
#include <map>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>

namespace showfolder {

namespace {

// Each step clears errno, so that what a failing call after it leaves there is its own.
bool step(const QString& what)
{
    const bool go = services().diskStep(what);
    errno = 0;
    return go;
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
// is a picture name, and its mask, as their bytes: File > Open Show opens a picture by
// its exact name. Lines end at CR or LF as the show reader reads them; a line longer
// than any file name names nothing.
class NamedPictures {
public:
    explicit NamedPictures(QSet<Name>& names) : names_(names) {}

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
        if (!tooLong_ && !line_.isEmpty())
            for (const Name& named : {line_, 'm' + line_})
                if (isPictureName(QString::fromLatin1(named)))
                    names_.insert(named);
        line_.clear();
        tooLong_ = false;
    }

private:
    static constexpr qsizetype longestName = 255;
    QSet<Name>& names_;
    QByteArray line_;
    bool tooLong_ = false;
};

QSet<Name> picturesNamedBy(const QByteArray& showText)
{
    QSet<Name> names;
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
        unreadable, // a file that may be a show file but cannot be read
    } kind = noShow;
    QSet<Name> names;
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

// A link leading nowhere under the name of a show file (ending in ".tvx", as Open Show
// lists them) may come to lead to one, a disk not yet mounted, which may name any picture.
bool mayLeadToAShow(int folder, const Name& name)
{
    const std::optional<struct stat> link = statusIn(folder, name, false);
    return link && S_ISLNK(link->st_mode) && name.toLower().endsWith(".tvx");
}

// Reads the entry `name` of a folder (through a link when `throughLink`) as a show file.
// Only a file whose first line is a show file's is read on, in pieces, whatever its size
// up to the largest show file the program opens.
ShowFileRead readShowFileIn(int folder, const Name& name, bool throughLink)
{
    ShowFileRead read;
    const std::optional<struct stat> status = statusIn(folder, name, throughLink);
    if (!status && mayLeadToAShow(folder, name))
        read.kind = ShowFileRead::unreadable;
    if (!status || !S_ISREG(status->st_mode) || status->st_size > largestShowFile)
        return read;
    // Opened without waiting, so that a FIFO put in the file's place cannot hold the save.
    const Descriptor file(services().openToRead(
        folder, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW)));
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

// What tells a file on the disk from any other: another file under its name, or the
// same file written again, differs in one of them.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // in nanoseconds

    static Identity of(const struct stat& status)
    {
        return {status.st_dev, status.st_ino, status.st_size,
                qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
    }
    bool operator==(const Identity&) const = default;
};

// The plain file (not a link) of that name in a folder.
std::optional<Identity> plainFileIn(int folder, const Name& name)
{
    const std::optional<struct stat> status = statusIn(folder, name, false);
    if (!status || !S_ISREG(status->st_mode))
        return std::nullopt;
    return Identity::of(*status);
}

// A file a save made or is about to remove, as its record holds it: in the pictures
// folder or beside the show, by its name and what it was on the disk.
struct RecordedFile {
    bool picture;
    Identity identity;
    Name name;
    // A replaced show file that could not be read: kept, with the pictures it names,
    // until a save can read it.
    bool unreadShow = false;
};

// A save's record, hidden beside the show, of the files that it made and that it
// removes: a first line of its own, the show folder it belongs to, then a line for each
// file. A line is written only once its file is whole, so whatever a save cut short
// left, a file goes only when it is still the very file recorded.
const Name recordName = QByteArrayLiteral(".TVX3Show.tvx.record");
const QByteArray recordFirstLine = QByteArrayLiteral("TVX3 save record 1\n");

QByteArray identityText(const Identity& id)
{
    return QByteArray::number(quint64(id.device)) + ' ' + QByteArray::number(quint64(id.inode)) + ' '
        + QByteArray::number(qint64(id.size)) + ' ' + QByteArray::number(id.modified);
}

QByteArray recordLine(const RecordedFile& file)
{
    return (file.picture ? "p " : file.unreadShow ? "k " : "s ") + identityText(file.identity) + ' ' + file.name + '\n';
}

std::optional<RecordedFile> recordedFile(const QByteArray& line)
{
    // Five fields, then the name.
    QList<QByteArray> fields;
    qsizetype from = 0;
    for (int i = 0; i < 5; ++i) {
        const qsizetype space = line.indexOf(' ', from);
        if (space < 0)
            return std::nullopt;
        fields << line.mid(from, space - from);
        from = space + 1;
    }
    bool ok[4] = {};
    const RecordedFile file{fields[0] == "p",
                            {dev_t(fields[1].toULongLong(&ok[0])), ino_t(fields[2].toULongLong(&ok[1])),
                             off_t(fields[3].toLongLong(&ok[2])), fields[4].toLongLong(&ok[3])},
                            line.mid(from), fields[0] == "k"};
    if ((fields[0] != "p" && fields[0] != "s" && fields[0] != "k") || !(ok[0] && ok[1] && ok[2] && ok[3])
        || !folders::isPlainFileName(QString::fromLatin1(file.name)))
        return std::nullopt;
    return file;
}

bool isRecordName(const Name& name)
{
    return name == recordName
        || (name.startsWith(recordName + '.') && name.size() <= recordName.size() + 3
            && std::all_of(name.begin() + recordName.size() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// A record an earlier save of this folder left: only a plain file whose every line is
// as a save writes it (but for a last one cut short) counts as one.
struct EarlierRecord {
    Name name;
    Identity identity;
    std::vector<RecordedFile> files;
};

std::optional<EarlierRecord> readRecordIn(int folder, const Name& name, const QByteArray& folderLine)
{
    const std::optional<Identity> there = plainFileIn(folder, name);
    if (!there || there->size > largestShowFile)
        return std::nullopt;
    const Descriptor file(services().openToRead(folder, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !(Identity::of(opened) == *there))
        return std::nullopt;
    QByteArray text;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(file.get(), buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + n > there->size)
            return std::nullopt;
        text.append(buffer, n);
    }
    if (!text.startsWith(recordFirstLine + folderLine))
        return std::nullopt;
    EarlierRecord record{name, *there, {}};
    QList<QByteArray> lines = text.sliced(recordFirstLine.size() + folderLine.size()).split('\n');
    lines.removeLast(); // what follows the last line end: empty, or a line cut short
    for (const QByteArray& line : lines) {
        const std::optional<RecordedFile> recorded = recordedFile(line);
        if (!recorded)
            return std::nullopt;
        record.files.push_back(*recorded);
    }
    // The files it names are to be removed: it stays on the disk until they are.
    services().syncFile(file.get());
    return record;
}

// Removes a file beside the show or in the pictures folder `pictures` if it is still the
// very file recorded; a picture only when no show file names it (`named`) and pictures
// may go; a replaced show file kept unread only once it can be read (`readableShows`,
// with the pictures each names), after its pictures. Returns those that are to go but stay.
std::vector<RecordedFile> removeRecorded(int show, int pictures, const std::vector<RecordedFile>& files,
                                         const QSet<Name>& named, bool picturesMayGo,
                                         const std::map<Name, QSet<Name>>& readableShows = {})
{
    std::vector<RecordedFile> left;
    for (const RecordedFile& file : files) {
        if (file.picture && named.contains(file.name))
            continue;
        if (file.picture && !picturesMayGo) {
            left.push_back(file);
            continue;
        }
        const int folder = file.picture ? pictures : show;
        if (folder < 0 || plainFileIn(folder, file.name) != file.identity)
            continue;
        if (file.unreadShow) {
            const auto readable = readableShows.find(file.name);
            if (readable == readableShows.end() || !picturesMayGo || pictures < 0) {
                left.push_back(file);
                continue;
            }
            std::vector<RecordedFile> itsPictures;
            for (const Name& name : readable->second)
                if (const std::optional<Identity> there = plainFileIn(pictures, name))
                    itsPictures.push_back({true, *there, name});
            if (!removeRecorded(show, pictures, itsPictures, named, true).empty()) {
                left.push_back(file);
                continue;
            }
        }
        if (!step(QStringLiteral("remove ") + QString::fromLatin1(file.name))
            || ::unlinkat(folder, file.name.constData(), 0) != 0)
            left.push_back(file);
    }
    return left;
}

void removeRecord(int show, const EarlierRecord& record)
{
    if (plainFileIn(show, record.name) == record.identity
        && step(QStringLiteral("remove ") + QString::fromLatin1(record.name)))
        ::unlinkat(show, record.name.constData(), 0);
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
    // The same under the first of `name`, then `name` with ".1", ".2" and on, that no
    // entry of the folder has: a name the program uses may be taken by a file of the
    // user's, which is left as it is.
    static std::optional<MadeFile> createFresh(int folder, const QString& name, QFile& file)
    {
        for (int n = 0; n < 100; ++n) {
            const QString fresh = n == 0 ? name : name + QLatin1Char('.') + QString::number(n);
            if (std::optional<MadeFile> made = create(folder, fresh, file); made || errno != EEXIST)
                return made;
        }
        return std::nullopt;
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

} // namespace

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

namespace {

// The record of this save, made before its first file and written to as each file is
// made, from any thread.
class NewRecord {
public:
    NewRecord(int showFolder, SaveFailure& failure) : folder_(showFolder), failure_(failure) {}
    ~NewRecord()
    {
        if (made_ && !keep_)
            made_->remove(folder_);
    }

    bool create(const QByteArray& folderLine)
    {
        if (!step(QStringLiteral("write ") + QString::fromLatin1(recordName)))
            return false;
        made_ = MadeFile::createFresh(folder_, QString::fromLatin1(recordName), file_);
        return (made_ || failure_.note()) && append(recordFirstLine + folderLine);
    }
    // The file just made and written, as it is on the disk now.
    bool add(bool picture, int fd, const QString& name)
    {
        struct stat status {};
        return (::fstat(fd, &status) == 0 || failure_.note())
            && add(RecordedFile{picture, Identity::of(status), encoded(name)});
    }
    bool add(const RecordedFile& file) { return append(recordLine(file)); }
    // On the disk before anything it names may be removed.
    bool sync()
    {
        return step(QStringLiteral("sync ") + QString::fromLatin1(recordName))
            && (services().syncFile(file_.handle()) || failure_.note());
    }
    // Taken away once nothing it names is left to remove.
    void remove()
    {
        file_.close();
        if (made_)
            made_->remove(folder_);
        made_.reset();
    }
    // Left where it is: it names files that could not be taken away.
    void keep() { keep_ = true; }

private:
    // Each line goes straight to the file: what the program has written there stays,
    // whenever it ends.
    bool append(const QByteArray& line)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return (services().writeBytes(file_, line) == line.size() && file_.flush()) || failure_.note();
    }

    int folder_;
    SaveFailure& failure_;
    std::mutex mutex_;
    QFile file_;
    std::optional<MadeFile> made_;
    bool keep_ = false;
};

// The pictures a save has made so far, from any thread, so that they reach the disk
// together and a failed save takes them away again.
class NewPictures {
public:
    NewPictures(int folder, NewRecord& record, SaveFailure& failure)
        : folder_(folder), record_(record), failure_(failure)
    {
    }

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
            return failure_.note();
        add(*made);
        if (!(writeWhole(file, picture.bytes) || failure_.note()) || !record_.add(true, file.handle(), picture.name))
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
            if (synced && !(step(QStringLiteral("sync ") + file.name) && (syncFileIn(folder_, file.name) || failure_.note())))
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
    NewRecord& record_;
    SaveFailure& failure_;
    std::mutex mutex_;
    std::vector<MadeFile> made_;
};

// The new show file, written under a hidden name of its own, then put in place.
class NewShowFile {
public:
    NewShowFile(int showFolder, NewRecord& record, SaveFailure& failure)
        : folder_(showFolder), record_(record), failure_(failure)
    {
    }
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
        made_ = MadeFile::createFresh(folder_, savingShowFileName, file);
        if (!made_)
            return failure_.note();
        if (const std::optional<struct stat> old = statusIn(folder_, showFileBytes, false); old && S_ISREG(old->st_mode))
            ::fchmod(file.handle(), (old->st_mode & 07777) | S_IRUSR | S_IWUSR);
        return (writeWhole(file, text) || failure_.note()) && record_.add(false, file.handle(), made_->name)
            && step(QStringLiteral("sync ") + showFileName) && (services().syncFile(file.handle()) || failure_.note());
    }
    // The old show file, a plain file, as it will stand under the hidden name once this
    // one has taken its place.
    std::optional<RecordedFile> oldShowFile() const
    {
        const std::optional<Identity> old = plainFileIn(folder_, showFileBytes);
        if (!old)
            return std::nullopt;
        return RecordedFile{false, *old, encoded(made_->name)};
    }
    // The one moment at which the new show takes the old one's place. An old show file
    // (a plain file, not a link) changes places with it; where the folder's file system
    // cannot do that, it is replaced.
    bool putInPlace()
    {
        placed_ = false;
        if (!step(QStringLiteral("put ") + showFileName + QStringLiteral(" in place")))
            return false;
        const Name name = encoded(made_->name);
        placed_ = (plainFileIn(folder_, showFileBytes)
                   && ::renameat2(folder_, name.constData(), folder_, showFileBytes.constData(), RENAME_EXCHANGE) == 0)
            || ::renameat(folder_, name.constData(), folder_, showFileBytes.constData()) == 0;
        return placed_ || failure_.note();
    }
    // Left where it is: its record names pictures that could not be taken away.
    void keep() { keep_ = true; }

private:
    int folder_;
    NewRecord& record_;
    SaveFailure& failure_;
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
    // The show folder as its records name it.
    QByteArray folderLine;
    // Another save holds the folder.
    bool lockedOut = false;
    // The pictures folder's name; empty when there is none.
    Name picturesName;
    // It is a real folder of the show folder, not reached through a link.
    bool picturesInside = false;
    // The picture names, in lower case, of the pictures folder's files.
    QSet<QString> picturesThere;
    // What the show file about to be replaced names.
    QSet<Name> replaced;
    // What every other show file of the folder names.
    QSet<Name> copies;
    // False when a file that may be a show file could not be read: it may name any picture.
    bool canTell = true;
    // The show file about to be replaced could not be read: it is kept, with its pictures.
    bool replacedUnread = false;
    // Replaced show files earlier saves kept unread that can be read now, with the
    // pictures each names.
    std::map<Name, QSet<Name>> readableShows;
    // The records of earlier saves whose files are not all removed yet.
    std::vector<EarlierRecord> records;
    SaveFailure failure;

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
    struct stat folderStatus {};
    if (::fstat(folder.get(), &folderStatus) != 0) {
        folder = Descriptor();
        return;
    }
    folderLine = "folder " + QByteArray::number(quint64(folderStatus.st_dev)) + ' '
        + QByteArray::number(quint64(folderStatus.st_ino)) + '\n';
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
    // The program's own files beside the show, which the records prove to be its own,
    // name nothing: a show file a save cut short left is about to go.
    QSet<Name> own;
    for (const Name& name : names)
        if (isRecordName(name))
            if (std::optional<EarlierRecord> record = readRecordIn(folder.get(), name, folderLine)) {
                own.insert(name);
                for (const RecordedFile& file : record->files)
                    if (!file.picture && plainFileIn(folder.get(), file.name) == file.identity) {
                        own.insert(file.name);
                        if (file.unreadShow)
                            if (ShowFileRead kept = readShowFileIn(folder.get(), file.name, false);
                                kept.kind != ShowFileRead::unreadable)
                                readableShows[file.name] = kept.names;
                    }
                records.push_back(std::move(*record));
            }
    for (const Name& name : names) {
        if (own.contains(name))
            continue;
        // A link is read as what it leads to, as File > Open Show reads it.
        ShowFileRead read = readShowFileIn(folder.get(), name, true);
        if (read.kind == ShowFileRead::unreadable) {
            canTell = false;
            replacedUnread = replacedUnread || name == showFileBytes;
        }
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
    else
        held_->failure.note();
}

FolderReading::~FolderReading() = default;

QSet<QString> FolderReading::taken() const
{
    QSet<QString> taken = held_->picturesThere;
    for (const Name& name : held_->replaced + held_->copies)
        taken.insert(QString::fromLatin1(name).toLower());
    return taken;
}

int FolderReading::failure() const
{
    return held_->failure.why();
}

namespace {

bool saveWith(const std::shared_ptr<FolderReading::Held>& read, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    if (!read->folder || read->lockedOut)
        return false;
    const int show = read->folder.get();
    SaveFailure& failure = read->failure;
    // Pictures may go only from a real folder of the show folder (one reached through a
    // link may be another show's, or the user's photos), and only those no show file names.
    const bool picturesMayGo = read->canTell && read->picturesInside;
    const QSet<Name> stillNamed = read->copies + picturesNamedBy(showText);

    // What earlier saves left to remove goes first, each record once all it names is gone.
    // What may not go yet passes to this save's record, which then stands for theirs.
    std::vector<RecordedFile> retired;
    std::vector<EarlierRecord> superseded;
    if (!read->records.empty()) {
        const Descriptor pictures = openFolderIn(show, read->picturesName, false);
        for (EarlierRecord& record : read->records) {
            const std::vector<RecordedFile> left =
                removeRecorded(show, pictures.get(), record.files, read->replaced + stillNamed, picturesMayGo,
                               read->readableShows);
            if (left.empty()) {
                removeRecord(show, record);
            } else {
                retired.insert(retired.end(), left.begin(), left.end());
                superseded.push_back(std::move(record));
            }
        }
        read->records.clear();
    }

    Name picturesName = read->picturesName;
    const bool makeFolder = picturesName.isEmpty();
    if (makeFolder) {
        picturesName = encoded(picturesFolderName);
        if (!step(QStringLiteral("make ") + picturesFolderName) || ::mkdirat(show, picturesName.constData(), 0777) != 0)
            return failure.note();
    }
    auto pictures = std::make_shared<Descriptor>(openFolderIn(show, picturesName, true));

    // The record is on the disk before the show file is put in place, with every file
    // the save made and the old show's pictures it is to remove; everything the show file
    // names is on the disk before it is in place: a power cut never leaves a show file
    // naming pictures that are not.
    auto record = std::make_shared<NewRecord>(show, failure);
    NewShowFile showFile(show, *record, failure);
    std::optional<NewPictures> made;
    if (*pictures)
        made.emplace(pictures->get(), *record, failure);
    else
        failure.note();
    const auto recordRetired = [&] {
        if (read->picturesInside)
            if (const Descriptor real = openFolderIn(show, picturesName, false))
                for (const Name& name : read->replaced - stillNamed)
                    if (const std::optional<Identity> there = plainFileIn(real.get(), name))
                        retired.push_back({true, *there, name});
        if (std::optional<RecordedFile> old = showFile.oldShowFile()) {
            old->unreadShow = read->replacedUnread;
            retired.push_back(*old);
        }
        return std::all_of(retired.begin(), retired.end(), [&](const RecordedFile& file) { return record->add(file); });
    };
    const bool placed = made && record->create(read->folderLine) && showFile.write(showText) && writePictures(*made)
        && made->syncAll() && step(QStringLiteral("sync ") + picturesFolderName)
        && (services().syncFolder(pictures->get()) || failure.note())
        && (!makeFolder
            || (step(QStringLiteral("sync show folder with ") + picturesFolderName)
                && (services().syncFolder(show) || failure.note())))
        && recordRetired() && record->sync() && showFile.putInPlace();
    if (!placed) {
        // The record stays while it names a file that stays.
        if (made && !made->removeAll()) {
            showFile.keep();
            record->keep();
        }
        if (makeFolder && step(QStringLiteral("remove ") + picturesFolderName))
            ::unlinkat(show, picturesName.constData(), AT_REMOVEDIR);
        return false;
    }
    // The new show is whole whatever follows.
    if (step(QStringLiteral("sync show folder")))
        services().syncFolder(show);
    for (const EarlierRecord& record : superseded)
        removeRecord(show, record);
    // The record goes once all it names to remove is gone; else a later save finishes.
    // Removing pictures just flushed to the disk can take seconds: the program goes on.
    if (retired.empty())
        record->remove();
    std::shared_ptr<FolderReading::Held> held = read;
    record->keep();
    sweeper.run([held, record, retired, stillNamed, picturesName, picturesMayGo] {
        const Descriptor pictures = openFolderIn(held->folder.get(), picturesName, false);
        if (!retired.empty()
            && removeRecorded(held->folder.get(), pictures.get(), retired, stillNamed, picturesMayGo).empty())
            record->remove();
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

QString reasonFor(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("\rThe disk is full.");
    case EROFS:
        return QStringLiteral("\rThe disk can only be read.");
    case EACCES:
    case EPERM:
        return QStringLiteral("\rYou may not change the show folder.");
    default:
        return QString();
    }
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
