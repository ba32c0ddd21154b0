#include "app/ShowFolder.h"

#include "platform/Folders.h"
#include "platform/Services.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace showfolder {

namespace {

bool writeWhole(QFileDevice& file, const QByteArray& bytes)
{
    return services().writeBytes(file, bytes) == bytes.size() && file.flush();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, bytes))
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

// Pictures moved into the pictures folder, each with the earlier file of its name
// kept aside, so that the moves can be undone to the last byte.
class PictureMoves {
public:
    PictureMoves(QString staging, QString aside, QString pictures)
        : staging_(std::move(staging)), aside_(std::move(aside)), pictures_(std::move(pictures))
    {
    }

    bool move(const QString& name)
    {
        const QString target = QDir(pictures_).filePath(name);
        const QString staged = QDir(staging_).filePath(name);
        const bool replaces = QFileInfo::exists(target);
        // Swapping the two files in one step halves the renames of a save over a show;
        // the earlier file then waits in the staging folder under its own name.
        if (replaces && canExchange_) {
            switch (services().exchangeFiles(staged, target)) {
            case Services::Exchange::done:
                done_.push_back({name, Undo::exchange});
                return true;
            case Services::Exchange::failed:
                return false;
            case Services::Exchange::unsupported:
                canExchange_ = false;
                break;
            }
        }
        const QString aside = QDir(aside_).filePath(name);
        if (replaces && !services().renameFile(target, aside))
            return false;
        if (!services().renameFile(staged, target)) {
            if (replaces)
                services().renameFile(aside, target);
            return false;
        }
        done_.push_back({name, replaces ? Undo::putBack : Undo::remove});
        return true;
    }

    void undo()
    {
        for (auto it = done_.rbegin(); it != done_.rend(); ++it) {
            const QString target = QDir(pictures_).filePath(it->name);
            if (it->undo == Undo::exchange) {
                services().exchangeFiles(QDir(staging_).filePath(it->name), target);
                continue;
            }
            QFile::remove(target);
            if (it->undo == Undo::putBack)
                services().renameFile(QDir(aside_).filePath(it->name), target);
        }
        done_.clear();
    }

    bool replacedAny() const
    {
        return std::any_of(done_.begin(), done_.end(), [](const Move& m) { return m.undo != Undo::remove; });
    }

private:
    enum class Undo { remove, putBack, exchange };
    struct Move {
        QString name;
        Undo undo;
    };
    QString staging_;
    QString aside_;
    QString pictures_;
    std::vector<Move> done_;
    bool canExchange_ = true;
};

const QString stagingPrefix = QStringLiteral(".TVX3Pics-saving-");

// Staging folders of saves cut short by the end of the program; hidden, and never
// anything the user made.
void removeLeftoverStaging(const QDir& show)
{
    for (const QString& name : show.entryList({stagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        QDir(show.filePath(name)).removeRecursively();
}

// Every picture on disk, written on every core: the time goes into creating files.
bool writeAll(const QString& folder, const std::vector<imagefiles::JpegBatch::Encoded>& pictures)
{
    std::atomic<bool> written = true;
    const QDir dir(folder);
    QtConcurrent::blockingMap(pictures.begin(), pictures.end(), [&](const imagefiles::JpegBatch::Encoded& p) {
        if (written && !writeFile(dir.filePath(p.name), p.bytes))
            written = false;
    });
    return written;
}

// Fills the new pictures folder with links to the files of the earlier one that the
// save does not replace, and swaps the two folders in one step: a save over a show
// of hundreds of pictures is then one rename, not one for each. Unsupported, with
// nothing changed, where the earlier folder holds anything but plain files or the
// file system cannot link or swap; the pictures then move one at a time.
Services::Exchange swapWhole(const QString& fresh, const QString& pictures, const QSet<QString>& replaced)
{
    const QFileInfo folder(pictures);
    if (folder.isSymLink())
        return Services::Exchange::unsupported;
    const QDir into(fresh);
    QStringList linked;
    auto unlinkAll = [&] {
        for (const QString& name : linked)
            QFile::remove(into.filePath(name));
    };
    const QFileInfoList entries =
        QDir(pictures).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (replaced.contains(entry.fileName()))
            continue;
        if (!entry.isFile() || entry.isSymLink()
            || ::link(QFile::encodeName(entry.filePath()).constData(),
                      QFile::encodeName(into.filePath(entry.fileName())).constData())
                   != 0) {
            unlinkAll();
            return Services::Exchange::unsupported;
        }
        linked << entry.fileName();
    }
    QFile::setPermissions(fresh, folder.permissions());
    const Services::Exchange swapped = services().exchangeFiles(fresh, pictures);
    if (swapped != Services::Exchange::done)
        unlinkAll();
    return swapped;
}

// Writes the pictures of a save into a folder, with their names; false on failure.
using PictureWriter = std::function<bool(const QString& folder, QStringList& names)>;

bool saveWith(const QString& showFolder, const QByteArray& showText, Sweeper& sweeper,
              const PictureWriter& writePictures)
{
    const QDir show(showFolder);
    if (showFolder.isEmpty() || !QFileInfo(showFolder).isDir())
        return false;

    // The sweeper may still be removing an earlier save's staging folder.
    sweeper.wait();
    removeLeftoverStaging(show);
    // Removed with everything left in it when the save fails.
    QTemporaryDir staging(show.filePath(stagingPrefix + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        return false;
    const QString fresh = QDir(staging.path()).filePath(QStringLiteral("pictures"));
    const QString aside = QDir(staging.path()).filePath(QStringLiteral("replaced"));
    QStringList names;
    if (!QDir().mkdir(fresh) || !QDir().mkdir(aside) || !writePictures(fresh, names))
        return false;

    QSaveFile showFile(show.filePath(showFileName));
    if (!showFile.open(QIODevice::WriteOnly) || !writeWhole(showFile, showText)) {
        showFile.cancelWriting();
        return false;
    }

    const QString picturesFolder = findPicturesFolder(showFolder);
    if (picturesFolder.isEmpty()) {
        // A first save: the new folder takes its place whole.
        const QString made = show.filePath(picturesFolderName);
        if (!services().renameFile(fresh, made)) {
            showFile.cancelWriting();
            return false;
        }
        if (!showFile.commit()) {
            services().renameFile(made, fresh);
            return false;
        }
        return true;
    }

    switch (swapWhole(fresh, picturesFolder, QSet<QString>(names.begin(), names.end()))) {
    case Services::Exchange::done:
        if (!showFile.commit()) {
            services().exchangeFiles(fresh, picturesFolder);
            return false;
        }
        // The earlier folder now waits in the staging folder.
        staging.setAutoRemove(false);
        sweeper.remove(staging.path());
        return true;
    case Services::Exchange::failed:
        showFile.cancelWriting();
        return false;
    case Services::Exchange::unsupported:
        break;
    }

    PictureMoves moves(fresh, aside, picturesFolder);
    auto undo = [&] {
        moves.undo();
        showFile.cancelWriting();
        return false;
    };
    for (const QString& name : names)
        if (!moves.move(name))
            return undo();
    if (!showFile.commit())
        return undo();
    // Only the earlier pictures take time to delete.
    if (moves.replacedAny()) {
        staging.setAutoRemove(false);
        sweeper.remove(staging.path());
    }
    return true;
}

} // namespace

void Sweeper::remove(const QString& folder)
{
    removals_.push_back(QtConcurrent::run([folder] { QDir(folder).removeRecursively(); }));
}

void Sweeper::wait()
{
    for (QFuture<void>& removal : removals_)
        removal.waitForFinished();
    removals_.clear();
}

QStringList picturesNamedIn(LineReader lines, const QStringList& held)
{
    QHash<QByteArray, QString> heldByBytes;
    qsizetype longest = 0;
    for (const QString& name : held)
        if (const std::optional<QByteArray> bytes = lines.bytesOf(name)) {
            heldByBytes.insert(*bytes, name);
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
    while (!heldByBytes.isEmpty() && !lines.atEnd()) {
        const QByteArrayView line = lines.readLineBytes();
        if (line.isEmpty() || line.size() > longest)
            continue;
        const auto found = heldByBytes.constFind(QByteArray::fromRawData(line.data(), line.size()));
        if (found == heldByBytes.cend())
            continue;
        take(*found);
        if (const QString mask = QLatin1Char('m') + *found; heldNames.contains(mask))
            take(mask);
    }
    return names;
}

QString findPicturesFolder(const QString& showFolder)
{
    const QString found = folders::findChild(showFolder, picturesFolderName);
    return !found.isEmpty() && QFileInfo(found).isDir() ? found : QString();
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
    return saveWith(showFolder, showText, sweeper, [&](const QString& folder, QStringList& names) {
        for (const imagefiles::JpegBatch::Encoded& p : pictures)
            names << p.name;
        return writeAll(folder, pictures);
    });
}

bool save(const QString& showFolder, const QByteArray& showText, const imagefiles::JpegBatch& pictures,
          Sweeper& sweeper)
{
    return saveWith(showFolder, showText, sweeper, [&](const QString& folder, QStringList& names) {
        const QDir dir(folder);
        std::mutex namesMutex;
        const bool written = pictures.encodeEach([&](const imagefiles::JpegBatch::Encoded& p) {
            if (p.bytes.isEmpty() || !folders::isPlainFileName(p.name) || !writeFile(dir.filePath(p.name), p.bytes))
                return false;
            const std::lock_guard<std::mutex> lock(namesMutex);
            names << p.name;
            return true;
        });
        // In a fixed order, as the moves picture by picture are made.
        names.sort();
        return written;
    });
}

}
