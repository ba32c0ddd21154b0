#include "app/ShowFolder.h"

#include "pixels/Folders.h"
#include "platform/Services.h"
#include "pixels/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <unordered_map>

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

// A file's bytes and size on the disk (its name is its folder's).
bool syncFile(QFileDevice& file)
{
    return services().syncFile(file.handle());
}

// The same for a file named by its path.
bool syncPath(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = services().syncFile(fd);
    ::close(fd);
    return synced;
}

// A folder's entries on the disk, so that files made or renamed in it stay.
bool syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = services().syncFolder(fd);
    ::close(fd);
    return synced;
}

// Adds to `names` what the lines of a show file may name: each line that is a picture
// name, and its mask. Lines end at CR or LF as the show reader reads them; a line
// longer than any file name names nothing. False when the file cannot be read whole.
bool addNamesIn(const QString& path, QSet<QString>& names)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qsizetype longestName = 255;
    QByteArray line;
    bool tooLong = false;
    const auto endLine = [&] {
        if (!tooLong && !line.isEmpty()) {
            const QString name = QString::fromLatin1(line);
            for (const QString& named : {name, QLatin1Char('m') + name})
                if (isPictureName(named))
                    names.insert(named.toLower());
        }
        line.clear();
        tooLong = false;
    };
    char buffer[1 << 16];
    for (qint64 n; (n = file.read(buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (c == '\r' || c == '\n')
                endLine();
            else if (line.size() < longestName)
                line += c;
            else
                tooLong = true;
        }
    }
    endLine();
    return true;
}

// The pictures the show files of a folder name, in lower case: none when the folder
// holds no show file; nothing when one cannot be read, for then any picture may be named.
std::optional<QSet<QString>> picturesNamed(const QString& showFolder)
{
    const QFileInfoList files =
        QDir(showFolder).entryInfoList({QStringLiteral("*.tvx")}, QDir::Files | QDir::Hidden);
    QSet<QString> names;
    for (const QFileInfo& f : files)
        if (!addNamesIn(f.filePath(), names))
            return std::nullopt;
    return names;
}

QFileInfoList picturesIn(const QString& picturesFolder)
{
    QFileInfoList out;
    for (const QFileInfo& f : QDir(picturesFolder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden))
        if (isPictureName(f.fileName()))
            out << f;
    return out;
}

// The pictures that no show file of the folder names: a save's old pictures, or the
// new ones of a save that ended before its show file was in place (all of them when
// that save was the folder's first).
QStringList unnamedPictures(const QString& showFolder, const QString& picturesFolder)
{
    QStringList out;
    if (const std::optional<QSet<QString>> named = picturesNamed(showFolder))
        for (const QFileInfo& f : picturesIn(picturesFolder))
            if (!named->contains(f.fileName().toLower()))
                out << f.filePath();
    return out;
}

void removeFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        if (step(QStringLiteral("remove ") + QFileInfo(path).fileName()))
            QFile::remove(path);
}

const QString stagingPrefix = QStringLiteral(".TVX3Pics-saving-");

// Staging folders that saves of earlier versions of the program left when it ended in
// the middle of one; hidden, and never anything the user made.
void removeLeftoverStaging(const QDir& show)
{
    for (const QString& name : show.entryList({stagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        if (step(QStringLiteral("remove ") + name))
            QDir(show.filePath(name)).removeRecursively();
}

// Whether a name is one that the show file is written under before it is put in place
// (QSaveFile's: the show file's name, a dot and six letters): a save that ended at that
// moment leaves it beside the show file.
bool isTemporaryShowFile(const QString& name)
{
    const QString start = showFileName + QLatin1Char('.');
    return name.size() == start.size() + 6 && name.startsWith(start)
        && std::all_of(name.begin() + start.size(), name.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
           });
}

void removeTemporaryShowFiles(const QDir& show)
{
    for (const QFileInfo& f : show.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!f.isSymLink() && isTemporaryShowFile(f.fileName())
            && step(QStringLiteral("remove ") + f.fileName()))
            QFile::remove(f.filePath());
}

// The files a save has made so far, from any thread, so that they reach the disk
// together and a failed save takes them away again.
class NewFiles {
public:
    void add(const QString& path)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        paths_ << path;
    }
    // Every file's bytes and size on the disk. Flushed only once all are written, all
    // at once: a flush among the writing holds up the making of every other file.
    bool syncAll()
    {
        std::atomic<bool> synced = true;
        QtConcurrent::blockingMap(paths_, [&](const QString& path) {
            if (synced && !(step(QStringLiteral("sync ") + QFileInfo(path).fileName()) && syncPath(path)))
                synced = false;
        });
        return synced;
    }
    void removeAll()
    {
        removeFiles(paths_);
        paths_.clear();
    }

private:
    std::mutex mutex_;
    QStringList paths_;
};

// A new picture, written and on its way to the disk when this returns true; the save
// flushes it with the others. Never written over a file: a name taken may be a picture
// of the old show.
bool writePicture(const QDir& folder, const imagefiles::JpegBatch::Encoded& picture, NewFiles& made)
{
    if (picture.bytes.isEmpty() || !folders::isPlainFileName(picture.name)
        || !step(QStringLiteral("write ") + picture.name))
        return false;
    QFile file(folder.filePath(picture.name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    made.add(file.fileName());
    if (!writeWhole(file, picture.bytes))
        return false;
    // The disk starts on it while the other pictures are encoded, so that the flush
    // finds most of the bytes written. Only a hint: the flush is what counts.
    ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    file.close();
    return file.error() == QFileDevice::NoError;
}

// Writes the pictures of a save into a folder; false on failure.
using PictureWriter = std::function<bool(const QDir& folder, NewFiles& made)>;

bool saveWith(const QString& showFolder, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    if (showFolder.isEmpty() || !QFileInfo(showFolder).isDir())
        return false;
    // An earlier save may still be removing its old pictures.
    sweeper.wait();
    const QDir show(showFolder);
    // What saves that ended early left goes before anything is written, so that the new
    // show has the room it took.
    removeLeftoverStaging(show);
    removeTemporaryShowFiles(show);

    QString pictures = findPicturesFolder(showFolder);
    const bool makeFolder = pictures.isEmpty();
    if (makeFolder) {
        pictures = show.filePath(picturesFolderName);
        if (!step(QStringLiteral("make ") + picturesFolderName) || !QDir().mkdir(pictures))
            return false;
    } else {
        removeFiles(unnamedPictures(showFolder, pictures));
    }

    // Everything the new show file will name is on the disk before it is in place: a
    // power cut never leaves a show file naming pictures that are not.
    NewFiles made;
    QSaveFile showFile(show.filePath(showFileName));
    const bool written = writePictures(QDir(pictures), made) && made.syncAll()
        && step(QStringLiteral("sync ") + picturesFolderName)
        && syncFolder(pictures) && (!makeFolder || (step(QStringLiteral("sync show folder with ") + picturesFolderName)
                                                    && syncFolder(showFolder)))
        && step(QStringLiteral("write ") + showFileName) && showFile.open(QIODevice::WriteOnly)
        && writeWhole(showFile, showText) && step(QStringLiteral("sync ") + showFileName) && syncFile(showFile);
    // The one moment at which the new show takes the old one's place.
    if (!written || !step(QStringLiteral("put ") + showFileName + QStringLiteral(" in place")) || !showFile.commit()) {
        showFile.cancelWriting();
        made.removeAll();
        if (makeFolder && step(QStringLiteral("remove ") + picturesFolderName))
            QDir().rmdir(pictures);
        return false;
    }
    // The new show is whole whatever follows.
    if (step(QStringLiteral("sync show folder")))
        syncFolder(showFolder);
    // Removing pictures just flushed to the disk can take seconds: the program goes on.
    sweeper.remove(unnamedPictures(showFolder, pictures));
    return true;
}

} // namespace

void Sweeper::remove(const QStringList& paths)
{
    if (!paths.isEmpty())
        removals_.push_back(QtConcurrent::run([paths] { removeFiles(paths); }));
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
    QSet<QString> taken = picturesNamed(showFolder).value_or(QSet<QString>());
    const QString pictures = findPicturesFolder(showFolder);
    if (!pictures.isEmpty())
        for (const QFileInfo& f : picturesIn(pictures))
            taken.insert(f.fileName().toLower());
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
    return saveWith(showFolder, showText, sweeper, [&](const QDir& folder, NewFiles& made) {
        // On every core: the time goes into making files.
        std::atomic<bool> written = true;
        QtConcurrent::blockingMap(pictures.begin(), pictures.end(), [&](const imagefiles::JpegBatch::Encoded& p) {
            if (written && !writePicture(folder, p, made))
                written = false;
        });
        return bool(written);
    });
}

bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper)
{
    return saveWith(showFolder, showText, sweeper, [&](const QDir& folder, NewFiles& made) {
        return pictures.encodeEach([&](const imagefiles::JpegBatch::Encoded& p) { return writePicture(folder, p, made); });
    });
}

}
