#include "app/ShowFolder.h"

#include "app/SaveRecord.h"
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

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    return services().writeBytes(file, bytes) == bytes.size() && file.flush();
}

const Name showFileBytes = encoded(showFileName);

// A file's bytes and size on the disk, the file named in a folder.
bool syncFileIn(int folder, const Name& name)
{
    const Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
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

// Removes a file a record proves the save's own, if it is still that very file.
void removeIfStill(int folder, const RecordedFile& file, SaveFailure& failure)
{
    if (folder < 0)
        return;
    const std::optional<PlainFile> there = plainFileIn(folder, file.name);
    if (there && file.isFile(*there) && step(QStringLiteral("remove ") + QString::fromLatin1(file.name), failure))
        ::unlinkat(folder, file.name.constData(), 0);
}

// The pictures a save has made so far, from any thread, so that they reach the disk
// together and a failed save takes them away again.
class NewPictures {
public:
    NewPictures(int folder, NewRecord& record, SaveFailure& failure)
        : folder_(folder), record_(record), failure_(failure)
    {
    }

    // A new picture, written, recorded and on its way to the disk when this returns
    // true; the save flushes it with the others. Never written over a file, nor through
    // a link: a name taken may be a picture of the old show.
    bool write(const imagefiles::JpegBatch::Encoded& picture)
    {
        if (picture.bytes.isEmpty() || !folders::isPlainFileName(picture.name))
            return false;
        const auto fill = [&](QFile& file) {
            if (!step(QStringLiteral("write ") + picture.name, failure_)
                || !(writeWhole(file, picture.bytes) || failure_.note()))
                return false;
            // The disk starts on it while the other pictures are encoded, so that the
            // flush finds most of the bytes written. Only a hint: the flush is what counts.
            ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
            return true;
        };
        return record_.make(folder_, RecordedFile::Kind::picture, FreshNames(encoded(picture.name)), fill,
                            [this](const MadeFile& made) { add(made); });
    }
    // Every picture's bytes and size on the disk. Flushed only once all are written, all
    // at once: a flush among the writing holds up the making of every other file.
    bool syncAll()
    {
        std::atomic<bool> synced = true;
        QtConcurrent::blockingMap(made_, [&](const MadeFile& file) {
            if (synced
                && !(step(QStringLiteral("sync ") + QString::fromLatin1(file.name), failure_)
                     && (syncFileIn(folder_, file.name) || failure_.note())))
                synced = false;
        });
        return synced;
    }
    // False when one of them stays.
    bool removeAll()
    {
        bool removed = true;
        for (const MadeFile& file : made_)
            removed = file.remove(folder_, failure_) && removed;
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

    // Written and flushed to the disk, with the show file's permissions when it has one,
    // and always readable and writable by its owner.
    bool write(const QByteArray& text, const QSet<Name>& entries)
    {
        const auto fill = [&](QFile& file) {
            if (!step(QStringLiteral("write ") + showFileName, failure_))
                return false;
            const std::optional<struct stat> old = statusIn(folder_, showFileBytes, false);
            if (old && S_ISREG(old->st_mode))
                ::fchmod(file.handle(), (old->st_mode & 07777) | S_IRUSR | S_IWUSR);
            return (writeWhole(file, text) || failure_.note()) && step(QStringLiteral("sync ") + showFileName, failure_)
                && (services().syncFile(file.handle()) || failure_.note());
        };
        return record_.make(folder_, RecordedFile::Kind::showText, savingShowNames(entries), fill,
                            [this](const MadeFile& made) { made_ = made; });
    }
    // The name it is written under, until it takes the show file's place.
    const Name& hiddenName() const { return made_->name; }
    // The one moment at which the new show takes the old one's place. With `keepOld`, an
    // old show file (a plain file, not a link) changes places with it and stays under its
    // hidden name; where the folder's file system cannot do that, it is replaced.
    bool putInPlace(bool keepOld)
    {
        if (!step(QStringLiteral("put ") + showFileName + QStringLiteral(" in place"), failure_))
            return false;
        const Name& name = made_->name;
        placed_ = (keepOld && plainFileIn(folder_, showFileBytes)
                   && ::renameat2(folder_, name.constData(), folder_, showFileBytes.constData(), RENAME_EXCHANGE) == 0)
            || ::renameat(folder_, name.constData(), folder_, showFileBytes.constData()) == 0;
        return placed_ || failure_.note();
    }
    // Taken away, unless it is in place; false when it stays.
    bool remove()
    {
        return placed_ || !made_ || made_->remove(folder_, failure_);
    }

private:
    int folder_;
    NewRecord& record_;
    SaveFailure& failure_;
    std::optional<MadeFile> made_;
    bool placed_ = false;
};

// A show file the program did not read whole when it opened it, kept beside the new one
// under a name of its own: the scenes it was not read for, and the pictures it names,
// stay the user's.
class KeptShowFile {
public:
    KeptShowFile(int showFolder, SaveFailure& failure) : folder_(showFolder), failure_(failure) {}

    bool make(const QSet<Name>& entries)
    {
        if (!step(QStringLiteral("keep ") + showFileName, failure_))
            return false;
        const Descriptor old(services().openToRead(folder_, showFileBytes, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!old || ::fstat(old.get(), &status) != 0)
            return failure_.note();
        const FreshNames names(keptName(1), [](int n) { return keptName(n + 1); }, entries);
        NewFile file(folder_);
        if (!file.open(names))
            return failure_.note();
        made_ = file.made();
        ::fchmod(file.file().handle(), (status.st_mode & 07777) | S_IRUSR | S_IWUSR);
        char buffer[1 << 16];
        for (ssize_t n; (n = ::read(old.get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || !writeWhole(file.file(), QByteArray::fromRawData(buffer, n)))
                return failure_.note();
        }
        if (!(services().syncFile(file.file().handle()) || failure_.note())
            || !(file.giveName(names, [](const Name&) { return true; }) || failure_.note()))
            return false;
        made_ = file.made();
        return true;
    }
    QString name() const { return made_ ? QFile::decodeName(made_->name) : QString(); }
    // A failed save takes it away again.
    void remove()
    {
        if (made_)
            made_->remove(folder_, failure_);
    }

private:
    static Name keptName(int n)
    {
        const QString number = n == 1 ? QString() : QStringLiteral(" %1").arg(n);
        return encoded(QStringLiteral("TVX3Show (read in part%1).tvx").arg(number));
    }

    int folder_;
    SaveFailure& failure_;
    std::optional<MadeFile> made_;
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
    // The names of the show folder's entries.
    QSet<Name> entries;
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
    // The show file about to be replaced could not be read: it is kept, hidden.
    bool replacedUnread = false;
    // The show file about to be replaced was not read whole when it was opened: it is kept
    // beside the new one, and `keptAs` says under which name.
    std::vector<Identity> readInPart;
    bool keepReplaced = false;
    QString keptAs;
    // The files earlier saves made that their records prove are still there, and the
    // replaced show files kept hidden that can be read now.
    std::vector<RecordedFile> proven;
    QSet<Name> readableKept;
    // The records of earlier saves, which the new record stands for once it is in place.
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
        failure.note();
        folder = Descriptor();
        return;
    }
    folderLine = folderLineOf(folderStatus);
    const QList<Name> names = entriesOf(folder.get());
    entries = QSet<Name>(names.begin(), names.end());
    // The pictures folder, its name compared without regard to letter case (the exact
    // name first), as File > Open Show finds it.
    const Name picturesBytes = encoded(picturesFolderName);
    for (const Name& name : names) {
        const std::optional<struct stat> status = statusIn(folder.get(), name, true);
        if (status && S_ISDIR(status->st_mode) && name.compare(picturesBytes, Qt::CaseInsensitive) == 0
            && (picturesName.isEmpty() || name == picturesBytes))
            picturesName = name;
    }
    Descriptor pictures;
    if (!picturesName.isEmpty()) {
        picturesInside = isRealFolderIn(folder.get(), picturesName);
        pictures = openFolderIn(folder.get(), picturesName, true);
        if (pictures)
            for (const Name& name : entriesOf(pictures.get()))
                if (const QString picture = pictureNameOf(name); !picture.isEmpty())
                    picturesThere.insert(picture);
    }
    // What the records of earlier saves prove: the program's own files beside the show,
    // which name nothing (a show file a save cut short left is about to go), and the
    // pictures earlier saves made.
    Proofs proofs;
    QSet<Name> own;
    for (const Name& name : names)
        if (isRecordName(name))
            if (std::optional<EarlierRecord> record = EarlierRecord::readIn(folder.get(), name, folderLine)) {
                own.insert(name);
                for (const RecordedFile& file : record->files)
                    proofs.add(file);
                records.push_back(std::move(*record));
            }
    proofs.forEachName([&](RecordedFile::Kind kind, const Name& name) {
        const bool picture = kind == RecordedFile::Kind::picture;
        const std::optional<RecordedFile> file = proofs.of(kind, picture ? pictures.get() : folder.get(), name);
        if (!file)
            return;
        proven.push_back(*file);
        if (picture)
            return;
        own.insert(name);
        // A replaced show file kept because it could not be read still may name any picture.
        if (kind == RecordedFile::Kind::keptShow) {
            if (readShowFileIn(folder.get(), name, false).kind == ShowFileRead::unreadable)
                canTell = false;
            else
                readableKept.insert(name);
        }
    });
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
    // One that cannot be read now is kept hidden, as any is.
    if (const std::optional<PlainFile> show = plainFileIn(folder.get(), showFileBytes); show && !replacedUnread)
        keepReplaced = std::find(readInPart.begin(), readInPart.end(), show->identity) != readInPart.end();
}

FolderReading::FolderReading(const QString& showFolder, Sweeper& sweeper, std::vector<Identity> readInPart)
    : held_(std::make_shared<Held>())
{
    // An earlier save may still be removing its old pictures, holding the folder.
    sweeper.wait();
    held_->path = showFolder;
    held_->readInPart = std::move(readInPart);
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

QString FolderReading::keptAs() const
{
    return held_->keptAs;
}

namespace {

// After the new show is in place: the files earlier saves made that no show file names
// now, each while it is still the very file recorded, then the earlier records, for
// which the new record stands.
void removeOldFiles(const FolderReading::Held& read, const QSet<Name>& stillNamed, const Name& picturesName)
{
    SaveFailure ignored;
    const int show = read.folder.get();
    // Pictures go only from a real folder of the show folder (one reached through a link
    // may be another show's, or the user's photos), and none while a file that may be a
    // show file cannot be read.
    const bool picturesMayGo = read.canTell && read.picturesInside;
    const Descriptor pictures = openFolderIn(show, picturesName, false);
    for (const RecordedFile& file : read.proven)
        if (file.kind == RecordedFile::Kind::picture && picturesMayGo && !stillNamed.contains(file.name))
            removeIfStill(pictures.get(), file, ignored);
    // A replaced show file kept unread goes once it can be read, after the pictures.
    for (const RecordedFile& file : read.proven)
        if (file.kind == RecordedFile::Kind::showText
            || (file.kind == RecordedFile::Kind::keptShow && picturesMayGo && read.readableKept.contains(file.name)))
            removeIfStill(show, file, ignored);
    for (const EarlierRecord& record : read.records)
        record.remove(show, ignored);
}

bool saveWith(const std::shared_ptr<FolderReading::Held>& read, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    if (!read->folder || read->lockedOut)
        return false;
    const int show = read->folder.get();
    SaveFailure& failure = read->failure;

    Name picturesName = read->picturesName;
    const bool makeFolder = picturesName.isEmpty();
    if (makeFolder) {
        picturesName = encoded(picturesFolderName);
        if (!step(QStringLiteral("make ") + picturesFolderName, failure)
            || ::mkdirat(show, picturesName.constData(), 0777) != 0)
            return failure.note();
    }
    const Descriptor pictures = openFolderIn(show, picturesName, true);

    // The record is on the disk before the show file is put in place, with every file
    // the save made and every file earlier saves made that is still there; everything
    // the show file names is on the disk before it is in place: a power cut never leaves
    // a show file naming pictures that are not.
    NewRecord record(show, failure);
    NewShowFile showFile(show, record, failure);
    NewPictures made(pictures.get(), record, failure);
    KeptShowFile kept(show, failure);
    // A replaced show file that cannot be read changes places with the new one and is
    // kept under its hidden name, recorded as such.
    const auto recordUnreadShow = [&] {
        const std::optional<PlainFile> old = plainFileIn(show, showFileBytes);
        return !read->replacedUnread || !old
            || record.add(RecordedFile::wholeFile(RecordedFile::Kind::keptShow, *old, showFile.hiddenName()));
    };
    const bool placed = (pictures || failure.note()) && record.create(read->folderLine, read->proven, read->entries)
        && showFile.write(showText, read->entries) && writePictures(made) && made.syncAll()
        && step(QStringLiteral("sync ") + picturesFolderName, failure)
        && (services().syncFolder(pictures.get()) || failure.note())
        && (!makeFolder
            || (step(QStringLiteral("sync show folder with ") + picturesFolderName, failure)
                && (services().syncFolder(show) || failure.note())))
        && (!read->keepReplaced || kept.make(read->entries)) && recordUnreadShow() && record.sync()
        && showFile.putInPlace(read->replacedUnread);
    if (!placed) {
        // The record stays while it names a file that stays.
        kept.remove();
        const bool allGone = made.removeAll() && showFile.remove();
        if (allGone)
            record.remove();
        if (makeFolder && step(QStringLiteral("remove ") + picturesFolderName, failure))
            ::unlinkat(show, picturesName.constData(), AT_REMOVEDIR);
        return false;
    }
    // The new show is whole whatever follows.
    if (step(QStringLiteral("sync show folder"), failure))
        services().syncFolder(show);
    read->keptAs = kept.name();
    // What no show file names now: the pictures the replaced show named (but for one
    // kept beside it), those of saves cut short, and the hidden files those left. Removing
    // pictures just flushed to the disk can take seconds: the program goes on.
    QSet<Name> stillNamed = read->copies + picturesNamedBy(showText);
    if (read->keepReplaced)
        stillNamed += read->replaced;
    std::shared_ptr<FolderReading::Held> held = read;
    sweeper.run([held, stillNamed, picturesName] { removeOldFiles(*held, stillNamed, picturesName); });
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

int makeFolder(const QString& path)
{
    SaveFailure failure;
    if (!step(QStringLiteral("make ") + QFileInfo(path).fileName(), failure)
        || ::mkdir(encoded(path).constData(), 0777) != 0)
        return errno ? errno : EIO;
    return 0;
}

std::optional<Identity> identityOf(const QString& path)
{
    struct stat status {};
    if (::stat(encoded(path).constData(), &status) != 0)
        return std::nullopt;
    return Identity::of(status);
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
