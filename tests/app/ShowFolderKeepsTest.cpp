// A save removes only what it provably made: the pictures the show file it replaces
// named, and those a save cut short recorded, when no show file of the folder names them,
// from a pictures folder that is a real folder of the show folder; the show file it left
// under its own hidden name; and staging folders of its own. Never a user's file, whatever
// its name, nothing through a link, and nothing when it cannot tell what a file of the
// folder names. Each case runs through
// File > Save, Save As into the folder, and a Save that fails as the show file is put in
// place, and the test folder (the show folder and a folder outside it) is checked byte
// for byte.
#include "FolderContents.h"
#include "SaveRecords.h"
#include "stage/StageFixture.h"

#include "app/ShowFolder.h"
#include "platform/MenuNames.h"
#include "platform/ScriptedServices.h"
#include "stage/SceneList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The show folder, holding a saved show, and a folder beside it outside the show.
struct Place {
    QString show;
    QString outside;
    QString inShow(const QString& rel) const { return QDir(show).filePath(rel); }
    QString out(const QString& rel) const { return QDir(outside).filePath(rel); }
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

void makeLink(const QString& target, const QString& at)
{
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
}

// The show's own pictures folder replaced by a link to a folder elsewhere.
void linkPicturesTo(const Place& place, const QString& target)
{
    ASSERT_TRUE(QDir(place.inShow(showfolder::picturesFolderName)).removeRecursively());
    makeLink(target, place.inShow(showfolder::picturesFolderName));
}

void replaceShowFile(const Place& place, const std::function<void(const QString&)>& with)
{
    const QString path = place.inShow(showfolder::showFileName);
    ASSERT_TRUE(QFile::remove(path));
    with(path);
}

// What happens to the old show's pictures once the new show is in place.
enum class OldPictures {
    go,   // nothing else names them
    stay, // something names them, or may
    // the old show file cannot be read by a user but can by root, whom permissions do
    // not stop: they stay when it could not be read, and go when it could
    stayUnlessReadable,
};

// What a case does through the program before the save it checks.
struct Driver {
    ScriptedServices& scripted;
    std::function<void(const QString& folder)> saveAs = {}; // File > Save As into that folder
    std::function<void()> save = {};                        // File > Save of scenes changed
    // File > Save of scenes changed, the program ending at the first disk step whose
    // name begins with `step`.
    std::function<void(const QString& step)> saveEndingAt = {};
    std::function<void(const QString& showFile)> open = {}; // File > Open Show
    // What the saves since the case began left in the show folder that no show names:
    // new files under the program's hidden names, and pictures that neither this show nor
    // the linked show names, new ones and this show's own.
    std::function<std::vector<QString>()> leftovers = {};
};

struct Case {
    const char* name;
    std::function<void(const Place&)> plant;
    bool saveFails = false;      // no save can go on here without harm: it says so and leaves all
    OldPictures old = OldPictures::go;
    const char* picturesAt = "show/TVX3Pics/"; // where the new pictures go, from the top
    // A show in "outside/linked" whose pictures folder is a link to this show's, saved
    // before this show: its pictures, beside this show's, stay, and it opens whole.
    bool linkedShow = false;
    // Done through the program before the files are planted; returns what the saves it
    // made left that goes with the next save that works.
    std::function<std::vector<QString>(Driver&, const Place&)> before = {};
    // The save may not remove the old pictures yet: it keeps its record of them, hidden
    // beside the show, for a later save.
    bool blocked = false;
    // After a Save or Save As that worked: what follows, and its checks.
    std::function<void(Driver&, const Place&)> then = {};
    // An old picture the files planted changed: no record proves it any longer, and it stays.
    const char* changedOldPicture = nullptr;
    // The show file replaced was not read whole: the save keeps it under this name beside
    // the new one, says so, and its pictures stay.
    const char* keptAs = nullptr;
};

// A name that is no UTF-8 (Latin-1 "café.txt"), which Qt cannot reach to remove.
const QByteArray latin1Name = QByteArrayLiteral("caf\xE9.txt");

struct RemovesLatin1Name {
    QString folder;
    ~RemovesLatin1Name()
    {
        ::unlink((QFile::encodeName(folder) + '/' + latin1Name).constData());
        ::unlink((QFile::encodeName(folder) + "/" + stagingName + "/" + latin1Name).constData());
    }
    static constexpr const char* stagingName = ".TVX3Pics-saving-Lt1Nm9";
};

void writeLatin1NamedFile(const QString& folder)
{
    const QByteArray latin1 = QFile::encodeName(folder) + '/' + latin1Name;
    const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "notes", 5), 5);
    ::close(fd);
}

// A show file as the user's editor may save it: a byte-order mark, CR LF line ends.
QByteArray asEditorSavesIt(QByteArray text)
{
    return "\xEF\xBB\xBF" + text.replace("\n", "\r\n");
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The picture names a show file names, with their masks.
QSet<QString> picturesNamedIn(const QString& showFile)
{
    QSet<QString> names;
    for (const QByteArray& line : bytesOf(showFile).split('\n'))
        for (const QString& name : {QString::fromUtf8(line), QLatin1Char('m') + QString::fromUtf8(line)})
            if (showfolder::isPictureName(name))
                names.insert(name);
    return names;
}

QString linkedShowFile(const Place& p)
{
    return p.out(QStringLiteral("linked/") + showfolder::showFileName);
}

// The pictures of the show folder, by name.
QStringList picturesIn(const Place& p)
{
    return QDir(p.inShow(showfolder::picturesFolderName)).entryList(QDir::Files);
}

// The program's hidden files beside the show.
QStringList hiddenFilesIn(const Place& p)
{
    return QDir(p.show).entryList({QStringLiteral(".TVX3Show.tvx*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// The same, each record as "(record)": one stays beside every saved show.
QStringList hiddenFilesNamingRecords(const Place& p)
{
    QStringList names = hiddenFilesIn(p);
    for (QString& name : names)
        if (isRecordPath(name))
            name = QStringLiteral("(record)");
    return names;
}

// The old show file a save kept hidden, since it could not be read: the one hidden file
// beside the show that is no record; nothing when there is not exactly one.
QString keptShowFileIn(const Place& p)
{
    QStringList kept = hiddenFilesIn(p);
    kept.removeIf([](const QString& name) { return isRecordPath(name); });
    return kept.size() == 1 ? kept[0] : QString();
}

// The first lines of a record the program writes in this show folder.
QByteArray recordStartIn(const Place& p)
{
    struct stat status {};
    if (::stat(QFile::encodeName(p.show).constData(), &status) != 0)
        return QByteArray("(no folder)");
    return "TVX3 save record 2\nfolder " + QByteArray::number(quint64(status.st_dev)) + ' '
        + QByteArray::number(quint64(status.st_ino)) + '\n';
}

// A record made by hand in the program's form, this folder's first lines (`format` the
// record's version), then a line for each file, of the given kind, with what it is on
// the disk: lines no save writes, for files no save made.
void writeHandMadeRecord(const Place& p, const QString& name, int format,
                         const std::vector<std::pair<QByteArray, QString>>& files)
{
    QByteArray text = recordStartIn(p);
    text.replace("record 2", "record " + QByteArray::number(format));
    for (const auto& [kind, path] : files) {
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(p.inShow(path)).constData(), &status), 0) << path.toStdString();
        struct statx born {};
        ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(p.inShow(path)).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME,
                          &born),
                  0);
        text += kind + ' ' + QByteArray::number(quint64(status.st_dev)) + ' ' + QByteArray::number(quint64(status.st_ino))
            + (format == 1 ? QByteArray()
                           : ' ' + QByteArray::number(qint64(born.stx_btime.tv_sec) * 1000000000 + born.stx_btime.tv_nsec))
            + ' ' + QByteArray::number(qint64(status.st_size)) + ' '
            + QByteArray::number(qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec) + ' '
            + QFile::encodeName(path.section(QLatin1Char('/'), -1)) + '\n';
    }
    writeFile(p.inShow(name), text);
}

struct timespec modifiedOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

void setModified(const QString& path, const struct timespec& when)
{
    const struct timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A show of 1,200 scenes, more than the scene list holds, made from the show of one
// scene in the folder: that scene, then its block without models 1,199 times, each
// naming a picture of its own, the scenes past the first thousand with theirs there.
void writeShowOf1200Scenes(const Place& p)
{
    QFile f(p.inShow(showfolder::showFileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    // Header, count, row, seconds, note, picture, backdrop and eight drop lights.
    ASSERT_GT(lines.size(), 15);
    ASSERT_TRUE(lines[1].endsWith(" scenes"));
    const QByteArray picture = bytesOf(p.inShow(QStringLiteral("TVX3Pics/") + QString::fromUtf8(lines[5])));
    ASSERT_FALSE(picture.isEmpty());
    qsizetype end = 0;
    while (end < lines.size() && lines[end] != "endObjects")
        ++end;
    ASSERT_LT(end, lines.size());
    QByteArray text = lines[0] + "\n1200 scenes\n" + lines.mid(2, end - 1).join('\n') + '\n';
    for (int n = 1; n < 1200; ++n) {
        const QByteArray name = QStringLiteral("tvxpic%1.jpg").arg(n + 100, 6, 10, QLatin1Char('0')).toUtf8();
        text += QByteArray::number(n) + " scene#\n" + lines[3] + '\n' + lines[4] + '\n' + name + '\n';
        for (int i = 6; i < 15; ++i)
            text += lines[i] + '\n';
        text += "endObjects\n";
        if (n >= 1000)
            writeFile(p.inShow(QStringLiteral("TVX3Pics/") + QString::fromUtf8(name)), picture);
    }
    while (end < lines.size() && !lines[end].endsWith(" #drops"))
        ++end;
    ASSERT_LT(end, lines.size());
    text += lines.mid(end).join('\n');
    writeFile(p.inShow(showfolder::showFileName), text);
}

// Once what kept the old pictures is gone, the next save removes them and its record.
void theNextSaveFinishesTheRemovals(Driver& d, const Place& p, const std::function<void()>& causeGone)
{
    const QStringList kept = picturesIn(p);
    causeGone();
    d.save();
    EXPECT_TRUE(d.scripted.messages.empty());
    const QSet<QString> named = picturesNamedIn(p.inShow(showfolder::showFileName));
    for (const QString& name : picturesIn(p))
        EXPECT_TRUE(named.contains(name)) << name.toStdString() << " is left";
    EXPECT_EQ(hiddenFilesNamingRecords(p), QStringList{QStringLiteral("(record)")});
    EXPECT_FALSE(kept.isEmpty());
}

const Case cases[] = {
    {"namesNearTheTemporaryName",
     [](const Place& p) {
         for (const char* name : {"TVX3Show.tvx.backup", "TVX3Show.tvx.before", "TVX3Show.tvx.bAcKuPs",
                                  "TVX3Show.tvx.bak", "TVX3Show.tvx.qWeRtY", "TVX3Show.tvx.saving",
                                  ".TVX3Show.tvx.saving2", ".tvx3show.tvx.saving"})
             writeFile(p.inShow(QLatin1String(name)), QByteArray("the user's ") + name);
         writeFile(p.inShow(QStringLiteral("TVX3Show.tvx.AsDfGh/inside.txt")), "the user's folder");
         writeFile(p.out(QStringLiteral("target.txt")), "outside");
         makeLink(p.out(QStringLiteral("target.txt")), p.inShow(QStringLiteral("TVX3Show.tvx.ZxCvBn")));
         ASSERT_EQ(::mkfifo(QFile::encodeName(p.inShow(QStringLiteral("TVX3Show.tvx.pipe"))).constData(), 0644), 0);
     }},
    {"aFolderUnderTheTemporaryName",
     [](const Place& p) {
         writeFile(QDir(p.inShow(showfolder::savingShowFileName)).filePath(QStringLiteral("inside.txt")),
                   "the user's");
     },
     false},
    {"aLinkUnderTheTemporaryName",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("target.txt")), "outside");
         makeLink(p.out(QStringLiteral("target.txt")), p.inShow(showfolder::savingShowFileName));
     },
     false},
    {"aLinkLeadingNowhereUnderTheTemporaryName",
     [](const Place& p) { makeLink(p.out(QStringLiteral("nowhere")), p.inShow(showfolder::savingShowFileName)); },
     false},
    {"aLinkUnderTheStagingName",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("elsewhere/tvxpic000001.jpg")), "a photo");
         writeFile(p.out(QStringLiteral("elsewhere/letter.txt")), "a letter");
         makeLink(p.out(QStringLiteral("elsewhere")), p.inShow(QStringLiteral(".TVX3Pics-saving-Ab12Cd")));
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-my notes/tvxpic000001.jpg")), "the user's");
     }},
    // Earlier versions staged pictures in such folders; nothing proves one the program's.
    {"aUsersFolderUnderTheOldStagingName",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-photos/holiday.jpg")), "the user's photo");
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/tvxpic000001.jpg")), "left behind");
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/.replaced/tvxpic000002.jpg")), "left behind");
         writeFile(p.out(QStringLiteral("kept/photo.jpg")), "a photo");
         makeLink(p.out(QStringLiteral("kept")), p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/kept")));
         makeLink(p.out(QStringLiteral("kept/photo.jpg")),
                  p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/.replaced/tvxpic000003.jpg")));
     },
     false, OldPictures::go},
    {"aLinkAmongThePictures",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("photo.jpg")), "a photo");
         makeLink(p.out(QStringLiteral("photo.jpg")), p.inShow(QStringLiteral("TVX3Pics/tvxpic000099.jpg")));
     }},
    {"picturesLinkedToAnotherShow",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("other/TVX3Show.tvx")),
                   "TVX3 format= 8 1\n1 scenes\ntvxpic000001.jpg\ntvxpic000002.jpg\n");
         for (const char* name : {"tvxpic000001.jpg", "tvxpic000002.jpg", "mtvxpic000002.jpg", "tvxpic000003.jpg"})
             writeFile(p.out(QStringLiteral("other/TVX3Pics/") + QLatin1String(name)),
                       QByteArray("the other show's ") + name);
         linkPicturesTo(p, p.out(QStringLiteral("other/TVX3Pics")));
     },
     false, OldPictures::go, "outside/other/TVX3Pics/"},
    {"picturesLinkedToPhotos",
     [](const Place& p) {
         for (const char* name : {"tvxpic000001.jpg", "mtvxpic000007.jpg", "beach.jpg"})
             writeFile(p.out(QStringLiteral("photos/") + QLatin1String(name)), QByteArray("a photo ") + name);
         linkPicturesTo(p, p.out(QStringLiteral("photos")));
     },
     false, OldPictures::go, "outside/photos/"},
    {"picturesAFile",
     [](const Place& p) {
         ASSERT_TRUE(QDir(p.inShow(showfolder::picturesFolderName)).removeRecursively());
         writeFile(p.inShow(showfolder::picturesFolderName), "the user's notes");
     },
     true},
    {"picturesALinkLeadingNowhere",
     [](const Place& p) { linkPicturesTo(p, p.out(QStringLiteral("nowhere"))); },
     true},
    {"showFileALinkLeadingNowhere",
     [](const Place& p) {
         replaceShowFile(p, [&](const QString& at) { makeLink(p.out(QStringLiteral("nowhere.tvx")), at); });
     },
     false, OldPictures::stay},
    // The save puts its show file in the link's place and leaves the show it led to as it
    // was; that show's pictures are looked for beside it, so these are the save's old ones.
    {"showFileALinkToAShowElsewhere",
     [](const Place& p) {
         ASSERT_TRUE(QFile::copy(p.inShow(showfolder::showFileName), p.out(QStringLiteral("elsewhere.tvx"))));
         replaceShowFile(p, [&](const QString& at) { makeLink(p.out(QStringLiteral("elsewhere.tvx")), at); });
     }},
    {"showFileAFolder",
     [](const Place& p) {
         replaceShowFile(p, [](const QString& at) { writeFile(QDir(at).filePath(QStringLiteral("x")), "inside"); });
     },
     true},
    // The old show file gone, and no show file naming the old pictures: the records prove
    // them the program's, and they go; the FIFO, never opened, is replaced.
    {"showFileAFifo",
     [](const Place& p) {
         replaceShowFile(p, [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0644), 0); });
     }},
    {"showFileUnreadable",
     [](const Place& p) {
         ASSERT_TRUE(QFile::setPermissions(p.inShow(showfolder::showFileName), QFileDevice::Permissions()));
     },
     false, OldPictures::stayUnlessReadable},
    {"copiesOfTheShowFileUnderOtherNames",
     [](const Place& p) {
         const QString show = p.inShow(showfolder::showFileName);
         for (const char* name : {"TVX3Show.tvx.bak", "Backup of my show"})
             ASSERT_TRUE(QFile::copy(show, p.inShow(QLatin1String(name))));
     },
     false, OldPictures::stay},
    {"aCopyOfTheShowFileEndingInTvx",
     [](const Place& p) {
         ASSERT_TRUE(QFile::copy(p.inShow(showfolder::showFileName), p.inShow(QStringLiteral("TVX3Show copy.tvx"))));
     },
     false, OldPictures::stay},
    // Unreadable also when the tests run as root, who reads anything.
    {.name = "anUnreadableCopy",
     .plant = [](const Place& p) {
         ASSERT_TRUE(QFile::copy(p.inShow(showfolder::showFileName), p.inShow(QStringLiteral("backup"))));
     },
     .old = OldPictures::stay,
     .before = [](Driver& d, const Place& p) {
         d.scripted.unreadableNames.insert("backup");
         return std::vector<QString>();
     },
     .blocked = true,
     // Readable again, it names the old pictures: they stay, and the record goes.
     .then = [](Driver& d, const Place& p) {
         const QStringList there = picturesIn(p);
         d.scripted.unreadableNames.clear();
         d.save();
         EXPECT_TRUE(d.scripted.messages.empty());
         EXPECT_EQ(hiddenFilesNamingRecords(p), QStringList{QStringLiteral("(record)")});
         for (const QString& name : picturesNamedIn(p.inShow(QStringLiteral("backup"))))
             if (there.contains(name)) {
                 EXPECT_TRUE(QFile::exists(p.inShow(QStringLiteral("TVX3Pics/") + name))) << name.toStdString();
             }
     }},
    // An unreadable file, then made readable: the pictures the save could not remove go
    // with the next one.
    {.name = "removalsBlockedThenTheCauseGone",
     .plant = [](const Place& p) { writeFile(p.inShow(QStringLiteral("letter")), "the user's letter"); },
     .old = OldPictures::stay,
     .before = [](Driver& d, const Place& p) {
         d.scripted.unreadableNames.insert("letter");
         return std::vector<QString>();
     },
     .blocked = true,
     .then = [](Driver& d, const Place& p) {
         // Another save while the cause stays: one record holds what both may not remove.
         d.save();
         EXPECT_EQ(hiddenFilesNamingRecords(p), QStringList{QStringLiteral("(record)")});
         theNextSaveFinishesTheRemovals(d, p, [&] { d.scripted.unreadableNames.clear(); });
         EXPECT_EQ(bytesOf(p.inShow(QStringLiteral("letter"))), QByteArray("the user's letter"));
     }},
    // The show file replaced cannot be read, so what it names is not known: it is kept,
    // hidden, with its pictures, until a save can read it; then they go.
    {.name = "anUnreadableOldShowFileThenMadeReadable",
     .plant = [](const Place&) {},
     .old = OldPictures::stay,
     .before = [](Driver& d, const Place&) {
         d.scripted.unreadableNames.insert(showfolder::showFileName.toUtf8());
         return std::vector<QString>();
     },
     .blocked = true,
     .then = [](Driver& d, const Place& p) {
         const QString kept = keptShowFileIn(p);
         ASSERT_FALSE(kept.isEmpty());
         EXPECT_EQ(picturesNamedIn(p.inShow(kept)).isEmpty(), false);
         // Still unreadable under its hidden name: it stays, and so do its pictures.
         const QStringList there = picturesIn(p);
         d.scripted.unreadableNames = {kept.toUtf8()};
         d.save();
         EXPECT_TRUE(d.scripted.messages.empty());
         EXPECT_TRUE(hiddenFilesIn(p).contains(kept));
         for (const QString& name : picturesNamedIn(p.inShow(kept)))
             if (there.contains(name)) {
                 EXPECT_TRUE(QFile::exists(p.inShow(QStringLiteral("TVX3Pics/") + name))) << name.toStdString();
             }
         theNextSaveFinishesTheRemovals(d, p, [&] { d.scripted.unreadableNames.clear(); });
     }},
    // A link leading nowhere under a show file's name may come to lead to a show (a disk
    // not mounted yet) that names any picture: it counts as a file that cannot be read.
    {.name = "aLinkLeadingNowhereNamedLikeAShow",
     .plant = [](const Place& p) { makeLink(p.out(QStringLiteral("gone.tvx")), p.inShow(QStringLiteral("old.tvx"))); },
     .old = OldPictures::stay,
     .blocked = true,
     .then = [](Driver& d, const Place& p) {
         theNextSaveFinishesTheRemovals(d, p, [&] { ASSERT_TRUE(QFile::remove(p.inShow(QStringLiteral("old.tvx")))); });
     }},
    {"aCopyWithAByteOrderMarkAndCrLf",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral("TVX3Show backup.tvx")),
                   asEditorSavesIt(bytesOf(p.inShow(showfolder::showFileName))));
     },
     false, OldPictures::stay},
    {"aShowLinkedToThesePicturesSavedFirst", [](const Place&) {}, false, OldPictures::go, "show/TVX3Pics/", true},
    {"aUsersPictureNamedFileAndAStagingLikeFolder",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral("TVX3Pics/tvxpic000555.jpg")), "the user's photo");
         writeFile(p.inShow(QStringLiteral("TVX3Pics/MTVXPIC000556.JPG")), "the user's photo");
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Abc1234/tvxpic000001.jpg")), "the user's");
     }},
    {"aNameNoUtf8AndALinkLeadingNowhere",
     [](const Place& p) {
         writeLatin1NamedFile(p.show);
         makeLink(p.out(QStringLiteral("gone")), p.inShow(QStringLiteral("gone")));
     }},
    // A save that the end of the program cut short as its show file was put in place, and
    // one cut short as it removed the old pictures: what they left goes with the next save.
    {.name = "aSaveCutShortBeforeItsShowWasInPlace",
     .plant = [](const Place&) {},
     .before = [](Driver& d, const Place&) {
         d.saveEndingAt(QStringLiteral("put TVX3Show.tvx in place"));
         return d.leftovers();
     }},
    {.name = "aSaveCutShortAmongItsRemovals",
     .plant = [](const Place&) {},
     .before = [](Driver& d, const Place&) {
         d.saveEndingAt(QStringLiteral("remove mtvxpic"));
         return d.leftovers();
     }},
    // A save cut short before its first picture, then the show linked to these pictures
    // saved: it may take the names the save cut short meant to give its pictures.
    {.name = "aSaveCutShortThenALinkedShowSaved",
     .plant = [](const Place&) {},
     .linkedShow = true,
     .before = [](Driver& d, const Place& p) {
         d.saveEndingAt(QStringLiteral("write tvxpic"));
         d.open(linkedShowFile(p));
         d.save();
         d.open(p.inShow(showfolder::showFileName));
         return d.leftovers();
     }},
    // The old pictures removed, the program ending before the save's own hidden files
    // went; then the linked show saved, taking the names now free.
    {.name = "aSaveCutShortAfterItsRemovalsThenALinkedShowSaved",
     .plant = [](const Place&) {},
     .linkedShow = true,
     .before = [](Driver& d, const Place& p) {
         d.saveEndingAt(QStringLiteral("remove .TVX3Show.tvx"));
         d.open(linkedShowFile(p));
         d.save();
         d.open(p.inShow(showfolder::showFileName));
         return d.leftovers();
     }},
    // The hidden files a save cut short left in another show folder, copied here: they
    // name nothing of this folder's, and stay.
    {.name = "hiddenFilesCopiedFromAnotherShowFolder",
     .plant = [](const Place&) {},
     .linkedShow = true,
     .before = [](Driver& d, const Place& p) {
         const QString other = p.out(QStringLiteral("other"));
         d.saveAs(other);
         d.saveEndingAt(QStringLiteral("put TVX3Show.tvx in place"));
         for (const QString& name : QDir(other).entryList(QDir::Files | QDir::Hidden)) {
             // Beside this folder's own record.
             const QString to = QFile::exists(p.inShow(name)) ? name + QStringLiteral(".7") : name;
             if (name.startsWith(QLatin1Char('.'))) {
                 EXPECT_TRUE(QFile::copy(QDir(other).filePath(name), p.inShow(to))) << name.toStdString();
             }
         }
         d.open(p.inShow(showfolder::showFileName));
         return std::vector<QString>();
     }},
    // Files of the user's whose names differ from the show's pictures' only in letter case.
    {.name = "usersFilesInCapitalsBesideThePictures",
     .plant = [](const Place& p) {
         for (const QString& name : picturesIn(p))
             if (!name.startsWith(QLatin1Char('m'))) {
                 writeFile(p.inShow(QStringLiteral("TVX3Pics/") + name.toUpper()), "the user's");
                 writeFile(p.inShow(QStringLiteral("TVX3Pics/M") + name.toUpper()), "the user's");
             }
     }},
    {.name = "oldPicturesRenamedToCapitals",
     .plant = [](const Place& p) {
         const QDir pictures(p.inShow(showfolder::picturesFolderName));
         for (const QString& name : picturesIn(p))
             ASSERT_TRUE(QFile::rename(pictures.filePath(name), pictures.filePath(name.toUpper())));
     }},
    // Under the program's hidden name, a show file of the user's that names files of the
    // user's, and a file that is no show at all: the program never takes them for its own.
    {.name = "aUsersShowUnderTheHiddenName",
     .plant = [](const Place& p) {
         writeFile(p.inShow(showfolder::savingShowFileName),
                   "TVX3 format= 8 1\n1 scenes\nTVXPIC000900.JPG\ntvxpic000901.jpg\nmtvxpic000902.jpg\n");
         for (const char* name : {"TVXPIC000900.JPG", "tvxpic000901.jpg", "mtvxpic000902.jpg", "tvxpic000903.jpg"})
             writeFile(p.inShow(QStringLiteral("TVX3Pics/") + QLatin1String(name)), "the user's photo");
     }},
    {.name = "aUsersFileUnderTheHiddenName",
     .plant = [](const Place& p) { writeFile(p.inShow(showfolder::savingShowFileName), "the user's notes"); }},
    {.name = "aFifoUnderTheHiddenName",
     .plant = [](const Place& p) {
         ASSERT_EQ(::mkfifo(QFile::encodeName(p.inShow(showfolder::savingShowFileName)).constData(), 0644), 0);
     }},
    // A link in an old picture's place is left, and what it leads to.
    {.name = "aLinkInPlaceOfAnOldPicture",
     .plant = [](const Place& p) {
         const QString first = picturesIn(p).first();
         writeFile(p.out(QStringLiteral("photo.jpg")), "a photo");
         ASSERT_TRUE(QFile::remove(p.inShow(QStringLiteral("TVX3Pics/") + first)));
         makeLink(p.out(QStringLiteral("photo.jpg")), p.inShow(QStringLiteral("TVX3Pics/") + first));
     }},
    // An old picture deleted by hand; the show whose pictures folder is a link to these
    // pictures saved, its new picture taking the free name; then this show opened and
    // saved: the linked show's picture is no file this show's saves made, and stays.
    {.name = "aMissingPictureTakenByTheLinkedShow",
     .plant = [](const Place&) {},
     .linkedShow = true,
     .before = [](Driver& d, const Place& p) {
         const QString first = p.inShow(QStringLiteral("TVX3Pics/tvxpic000001.jpg"));
         EXPECT_TRUE(picturesNamedIn(p.inShow(showfolder::showFileName)).contains(QStringLiteral("tvxpic000001.jpg")));
         EXPECT_TRUE(QFile::remove(first));
         d.open(linkedShowFile(p));
         d.save();
         EXPECT_TRUE(picturesNamedIn(linkedShowFile(p)).contains(QStringLiteral("tvxpic000001.jpg")));
         EXPECT_TRUE(QFile::exists(first));
         d.open(p.inShow(showfolder::showFileName));
         return std::vector<QString>();
     }},
    // Records made by hand, in the program's form and its earlier one, with this folder's
    // first lines, naming files no save makes: a file of the user's among the pictures,
    // one beside the show, and the show file. And one naming a photo of the user's under a
    // picture's name, as a save would, but under two names, which no record of a save
    // has. Nothing of theirs goes, and a save that fails leaves the show file where it was.
    {.name = "handMadeRecordsNamingTheUsersFilesAndTheShowFile",
     .plant = [](const Place& p) {
         writeFile(p.inShow(QStringLiteral("TVX3Pics/notes.txt")), "the user's notes");
         writeFile(p.inShow(QStringLiteral("notes.txt")), "the user's notes");
         for (const int format : {1, 2}) {
             const QByteArray picture = format == 1 ? "p" : "picture";
             const QByteArray show = format == 1 ? "s" : "show";
             writeHandMadeRecord(p, QStringLiteral(".TVX3Show.tvx.record.%1").arg(40 + format), format,
                                 {{picture, QStringLiteral("TVX3Pics/notes.txt")},
                                  {show, QStringLiteral("notes.txt")},
                                  {show, showfolder::showFileName}});
         }
         ASSERT_TRUE(QFile::link(QStringLiteral(".TVX3Show.tvx.record.42"), p.inShow(QStringLiteral("linkto.record"))));
         writeFile(p.inShow(QStringLiteral("TVX3Pics/tvxpic000777.jpg")), "the user's photo");
         writeHandMadeRecord(p, QStringLiteral(".TVX3Show.tvx.record.43"), 2,
                             {{"picture", QStringLiteral("TVX3Pics/tvxpic000777.jpg")}});
         ASSERT_EQ(::link(QFile::encodeName(p.inShow(QStringLiteral(".TVX3Show.tvx.record.43"))).constData(),
                          QFile::encodeName(p.inShow(QStringLiteral(".TVX3Show.tvx.record.44"))).constData()),
                   0);
     }},
    // A show the version before saved: no record of this version's proves its pictures,
    // and its record, of another form, is not read. Its pictures stay, and it opens whole.
    {.name = "aShowSavedByTheVersionBefore",
     .plant = [](const Place& p) {
         for (const QString& record : recordsIn(p.show))
             ASSERT_TRUE(QFile::remove(p.inShow(record)));
         std::vector<std::pair<QByteArray, QString>> pictures;
         for (const QString& name : picturesIn(p))
             pictures.push_back({"p", QStringLiteral("TVX3Pics/") + name});
         writeHandMadeRecord(p, QStringLiteral(".TVX3Show.tvx.record"), 1, pictures);
     },
     .old = OldPictures::stay},
    // The hidden names a save writes under, taken by files of the user's as far as the
    // hundredth: the save writes under others, and theirs stay.
    {.name = "theHiddenNamesTakenByTheUsersFiles",
     .plant = [](const Place& p) {
         for (const QString& base : {QStringLiteral(".TVX3Show.tvx.saving"), QStringLiteral(".TVX3Show.tvx.record")})
             for (int n = 0; n < 100; ++n) {
                 const QString name = n == 0 ? base : base + QLatin1Char('.') + QString::number(n);
                 if (!QFile::exists(p.inShow(name)))
                     writeFile(p.inShow(name), "the user's");
             }
     }},
    // A copy of the show file whose name differs from it only in letter case.
    {.name = "aCopyNamedLikeTheShowFileInOtherLetters",
     .plant = [](const Place& p) {
         ASSERT_TRUE(QFile::copy(p.inShow(showfolder::showFileName), p.inShow(QStringLiteral("tvx3show.tvx"))));
     },
     .old = OldPictures::stay},
    // Folders of the user's named like the pictures folder in other letters, one made
    // before the pictures folder's name and one after: the exact name is the pictures
    // folder, as File > Open Show finds it, and the new pictures go there.
    {.name = "foldersNamedLikeThePicturesFolderInOtherLetters",
     .plant = [](const Place& p) {
         ASSERT_TRUE(QDir(p.show).rename(QStringLiteral("TVX3Pics"), QStringLiteral("away")));
         writeFile(p.inShow(QStringLiteral("TVX3PICS/photo.jpg")), "the user's photo");
         ASSERT_TRUE(QDir(p.show).rename(QStringLiteral("away"), QStringLiteral("TVX3Pics")));
         writeFile(p.inShow(QStringLiteral("tvx3pics/photo.jpg")), "the user's photo");
     }},
    // The old show file could not be read, so it was kept hidden with its pictures; then
    // it can be read again while another file of the folder cannot: it stays, with them.
    {.name = "aKeptShowFileReadableAgainWhileAnotherFileIsNot",
     .plant = [](const Place& p) { writeFile(p.inShow(QStringLiteral("letter")), "the user's letter"); },
     .old = OldPictures::stay,
     .before = [](Driver& d, const Place&) {
         d.scripted.unreadableNames.insert(showfolder::showFileName.toUtf8());
         return std::vector<QString>();
     },
     .blocked = true,
     .then = [](Driver& d, const Place& p) {
         const QString kept = keptShowFileIn(p);
         ASSERT_FALSE(kept.isEmpty());
         const QStringList there = picturesIn(p);
         d.scripted.unreadableNames = {"letter"};
         d.save();
         EXPECT_TRUE(d.scripted.messages.empty());
         EXPECT_TRUE(hiddenFilesIn(p).contains(kept));
         for (const QString& name : there)
             EXPECT_TRUE(QFile::exists(p.inShow(QStringLiteral("TVX3Pics/") + name))) << name.toStdString();
         theNextSaveFinishesTheRemovals(d, p, [&] { d.scripted.unreadableNames.clear(); });
     }},
    // An old picture changed since its save made it: another file in its place of its
    // size and time; the file written in place, longer, its time set back; the file
    // written in place, of its size.
    {.name = "anOldPictureReplacedByAFileOfItsSizeAndTime",
     .plant = [](const Place& p) {
         const QString path = p.inShow(QStringLiteral("TVX3Pics/tvxpic000001.jpg"));
         const struct timespec when = modifiedOf(path);
         QByteArray bytes = bytesOf(path);
         bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
         ASSERT_TRUE(QFile::remove(path));
         writeFile(path, bytes);
         setModified(path, when);
     },
     .changedOldPicture = "tvxpic000001.jpg"},
    {.name = "anOldPictureWrittenInPlaceLongerItsTimeSetBack",
     .plant = [](const Place& p) {
         const QString path = p.inShow(QStringLiteral("TVX3Pics/tvxpic000001.jpg"));
         const struct timespec when = modifiedOf(path);
         QFile f(path);
         ASSERT_TRUE(f.open(QIODevice::Append));
         f.write("x");
         f.close();
         setModified(path, when);
     },
     .changedOldPicture = "tvxpic000001.jpg"},
    {.name = "anOldPictureWrittenInPlaceOfItsSize",
     .plant = [](const Place& p) {
         QFile f(p.inShow(QStringLiteral("TVX3Pics/tvxpic000001.jpg")));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         const QByteArray bytes = f.readAll();
         ASSERT_TRUE(f.seek(bytes.size() / 2));
         f.write(QByteArray(1, char(bytes[bytes.size() / 2] ^ 1)));
     },
     .changedOldPicture = "tvxpic000001.jpg"},
    // A show of more scenes than the list holds, opened: the rest of it was not read. Its
    // file is kept beside the new one, with every picture it names.
    {.name = "aShowOf1200ScenesOpenedAndSaved",
     .plant = [](const Place&) {},
     .old = OldPictures::stay,
     .before = [](Driver& d, const Place& p) {
         writeShowOf1200Scenes(p);
         d.open(p.inShow(showfolder::showFileName));
         EXPECT_EQ(d.scripted.messages, std::vector<QString>{StageWindow::sceneListFullMessage});
         return std::vector<QString>();
     },
     .keptAs = "TVX3Show (read in part).tvx"},
    // A folder under the name earlier versions staged pictures in, holding a name that is
    // no UTF-8: nothing proves it the program's, and it stays.
    {.name = "aStagingFolderHoldingANameNoUtf8",
     .plant = [](const Place& p) {
         writeFile(p.inShow(QLatin1String(RemovesLatin1Name::stagingName) + QStringLiteral("/tvxpic000001.jpg")),
                   "left behind");
         writeLatin1NamedFile(p.inShow(QLatin1String(RemovesLatin1Name::stagingName)));
     }},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

enum class Action { save, saveAs, failedSave };

class ShowFolderKeepsTest : public StageTest, public ::testing::WithParamInterface<Case> {
protected:
    void act(Action action, const QString& folder)
    {
        if (action == Action::failedSave)
            scripted->diskStepFailingNamed = QStringLiteral("put TVX3Show.tvx in place");
        if (action == Action::saveAs)
            scripted->saveAnswers.push_back(folder);
        ASSERT_TRUE(bar().choose(QString(action == Action::saveAs ? menuitem::FileSaveAs : menuitem::FileSave)));
        app->showSweeper.wait();
        scripted->diskStepFailingNamed.reset();
    }
};

TEST_P(ShowFolderKeepsTest, ASaveRemovesOnlyWhatItMadeAndNothingThroughALink)
{
    const Case& c = GetParam();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    stage->recordNewScene();
    for (const Action action : {Action::save, Action::saveAs, Action::failedSave}) {
        SCOPED_TRACE(action == Action::save ? "Save" : action == Action::saveAs ? "Save As" : "a Save that fails");
        // One scene, whatever the case before opened.
        if (stage->sceneList().rowCount() != 1) {
            stage->clearScenes();
            stage->recordNewScene();
        }
        QTemporaryDir top;
        ASSERT_TRUE(top.isValid());
        const Place place{top.filePath(QStringLiteral("show")), top.filePath(QStringLiteral("outside"))};
        const RemovesLatin1Name latin1{place.show};
        ASSERT_TRUE(QDir().mkdir(place.outside));
        scripted->messages.clear();
        scripted->saveAnswers.push_back(place.show);
        ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
        app->showSweeper.wait();
        ASSERT_TRUE(scripted->messages.empty());
        ASSERT_GE(picturesIn(place).size(), 3);

        if (c.linkedShow) {
            // Saved as a show of its own, then its pictures folder made a link to this
            // show's, and saved again: its pictures go through the link, beside these.
            const QString linked = place.out(QStringLiteral("linked"));
            scripted->saveAnswers.push_back(linked);
            ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
            app->showSweeper.wait();
            ASSERT_TRUE(QDir(QDir(linked).filePath(showfolder::picturesFolderName)).removeRecursively());
            makeLink(place.inShow(showfolder::picturesFolderName), QDir(linked).filePath(showfolder::picturesFolderName));
            stage->touchScenes();
            ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
            app->showSweeper.wait();
            ASSERT_TRUE(scripted->messages.empty());
            ASSERT_GT(picturesIn(place).size(), picturesNamedIn(place.inShow(showfolder::showFileName)).size());
            // Back to this show, as the user would come back to it.
            scripted->openAnswers.push_back(place.inShow(showfolder::showFileName));
            ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
            ASSERT_TRUE(scripted->messages.empty());
        }
        scripted->unreadableNames.clear();
        const std::map<QString, QByteArray> beforeDriving = contentsOf(top.path());
        const QSet<QString> ownBeforeDriving = picturesNamedIn(place.inShow(showfolder::showFileName));
        Driver driver{*scripted};
        driver.saveAs = [&](const QString& folder) {
            scripted->saveAnswers.push_back(folder);
            ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
            app->showSweeper.wait();
        };
        driver.save = [&] {
            stage->touchScenes();
            scripted->messages.clear();
            ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
            app->showSweeper.wait();
        };
        driver.saveEndingAt = [&](const QString& step) {
            scripted->diskStepStoppingAt = step;
            driver.save();
            scripted->diskStepStoppingAt.reset();
            scripted->diskStepStopping.reset();
        };
        driver.open = [&](const QString& showFile) {
            scripted->openAnswers.push_back(showFile);
            ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
        };
        driver.leftovers = [&] {
            const QSet<QString> named = picturesNamedIn(place.inShow(showfolder::showFileName))
                + picturesNamedIn(linkedShowFile(place));
            std::vector<QString> left;
            for (const auto& [path, bytes] : contentsOf(top.path())) {
                const bool isNew = !beforeDriving.count(path);
                if (path.startsWith(QStringLiteral("show/.TVX3Show.tvx")) && isNew)
                    left.push_back(path);
                const QString picture = path.section(QLatin1Char('/'), 2);
                if (path.startsWith(QStringLiteral("show/TVX3Pics/")) && !named.contains(picture)
                    && (isNew || ownBeforeDriving.contains(picture)))
                    left.push_back(path);
            }
            return left;
        };
        std::vector<QString> cutShort;
        if (c.before)
            cutShort = c.before(driver, place);
        // The records of this folder's saves so far, which a save that works takes away:
        // the new record stands for them.
        const QByteArray recordStart = recordStartIn(place);
        std::map<QString, QByteArray> ownRecords;
        for (const auto& [path, bytes] : contentsOf(top.path()))
            if (path.startsWith(QStringLiteral("show/")) && isRecordPath(path) && bytes.startsWith(recordStart))
                ownRecords[path] = bytes;
        // The pictures of the show about to be replaced.
        QStringList oldPictures;
        for (const QString& name : picturesNamedIn(place.inShow(showfolder::showFileName)))
            if (QFile::exists(place.inShow(QStringLiteral("TVX3Pics/") + name)))
                oldPictures << name;
        ASSERT_FALSE(oldPictures.isEmpty());
        c.plant(place);
        bool oldGo = c.old == OldPictures::go;
        if (c.old == OldPictures::stayUnlessReadable)
            oldGo = QFile(place.inShow(showfolder::showFileName)).open(QIODevice::ReadOnly);
        const std::map<QString, QByteArray> before = contentsOf(top.path());
        scripted->messages.clear();
        stage->touchScenes();
        act(action, place.show);
        const std::map<QString, QByteArray> after = contentsOf(top.path());

        if (c.saveFails || action == Action::failedSave) {
            EXPECT_EQ(scripted->messages, std::vector<QString>{QStringLiteral("Cannot save the show.")});
            EXPECT_TRUE(stage->dirtyScenes());
            EXPECT_EQ(changesBetween(before, after), std::vector<std::string>());
            continue;
        }
        if (c.keptAs) {
            EXPECT_EQ(scripted->messages, std::vector<QString>{App::keptReadInPartMessage.arg(QLatin1String(c.keptAs))});
        } else {
            EXPECT_TRUE(scripted->messages.empty());
        }
        EXPECT_FALSE(stage->dirtyScenes());
        // What is left: everything as it was, but for the new show file and the pictures
        // it names, the old show's pictures when nothing else names them, and the
        // program's own leftovers.
        const auto shown = after.find(QStringLiteral("show/TVX3Show.tvx"));
        ASSERT_NE(shown, after.end());
        ASSERT_TRUE(shown->second.startsWith("TVX3 format= 8 1\n"));
        std::map<QString, QByteArray> expected = before;
        expected[shown->first] = shown->second;
        // A link put in an old picture's place is no picture of the save's, and a picture
        // the linked show names is its own: they stay.
        const QSet<QString> linkedNames = picturesNamedIn(linkedShowFile(place));
        if (oldGo)
            for (const QString& name : oldPictures)
                if (const auto old = expected.find(QStringLiteral("show/TVX3Pics/") + name);
                    old != expected.end() && !old->second.startsWith("-> ") && !linkedNames.contains(name)
                    && name != QLatin1String(c.changedOldPicture))
                    expected.erase(old);
        // The show file not read whole, as it was, beside the new one.
        if (c.keptAs) {
            const QString kept = QStringLiteral("show/") + QLatin1String(c.keptAs);
            EXPECT_FALSE(before.count(kept));
            expected[kept] = before.at(QStringLiteral("show/TVX3Show.tvx"));
        }
        for (const QString& gone : cutShort)
            expected.erase(gone);
        for (const auto& [path, bytes] : ownRecords)
            if (const auto record = expected.find(path); record != expected.end() && record->second == bytes)
                expected.erase(record);
        // The save's own record, of the pictures it made and of those earlier saves made
        // that are still there.
        int newRecords = 0;
        for (const auto& [path, bytes] : after)
            if (isRecordPath(path) && !expected.count(path)) {
                EXPECT_TRUE(bytes.startsWith(recordStart)) << path.toStdString();
                expected[path] = bytes;
                ++newRecords;
            }
        EXPECT_EQ(newRecords, 1);
        // An old show file that could not be read, kept with its pictures.
        if (c.blocked || (c.old == OldPictures::stayUnlessReadable && !oldGo))
            for (const QString& name : hiddenFilesIn(place))
                expected[QStringLiteral("show/") + name] = after.at(QStringLiteral("show/") + name);
        int newPictures = 0;
        for (const QByteArray& line : shown->second.split('\n'))
            for (const QString& name : {QString::fromUtf8(line), QLatin1Char('m') + QString::fromUtf8(line)}) {
                const QString at = QLatin1String(c.picturesAt) + name;
                if (showfolder::isPictureName(name) && after.count(at)) {
                    EXPECT_FALSE(before.count(at)) << at.toStdString() << " was there before";
                    expected[at] = after.at(at);
                    ++newPictures;
                }
            }
        EXPECT_GE(newPictures, oldPictures.size());
        EXPECT_EQ(changesBetween(expected, after), std::vector<std::string>());
        // The new show file can be read and written again by its owner, whatever the old
        // one allowed.
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(place.inShow(showfolder::showFileName)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & (S_IRUSR | S_IWUSR), unsigned(S_IRUSR | S_IWUSR));

        if (c.linkedShow) {
            // The linked show opens with every picture it names.
            const QString linked = place.out(QStringLiteral("linked"));
            const QByteArray text = bytesOf(QDir(linked).filePath(showfolder::showFileName));
            int named = 0;
            for (const QByteArray& line : text.split('\n'))
                if (showfolder::isPictureName(QString::fromUtf8(line))) {
                    ++named;
                    EXPECT_TRUE(QFile::exists(QDir(linked).filePath(QStringLiteral("TVX3Pics/") + QString::fromUtf8(line))))
                        << line.toStdString();
                }
            EXPECT_GE(named, 3);
            scripted->messages.clear();
            scripted->openAnswers.push_back(QDir(linked).filePath(showfolder::showFileName));
            ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
            EXPECT_TRUE(scripted->messages.empty());
            ASSERT_EQ(stage->sceneList().rowCount(), 1);
            EXPECT_TRUE(stage->sceneList().sceneOfRow(0)->getScenePicture());
            scripted->openAnswers.push_back(place.inShow(showfolder::showFileName));
            ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
        }
        if (c.then)
            c.then(driver, place);
    }
}

INSTANTIATE_TEST_SUITE_P(, ShowFolderKeepsTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
