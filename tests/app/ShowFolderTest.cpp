// Writing a show folder so that it always holds one show whole: the new pictures under
// names of their own beside the old ones, flushed to the disk, then the show file put
// in place in one step; only then the pictures no show file names go. A save that fails,
// or ends with the program, at any step leaves the old show or the new one.
#include "FolderContents.h"
#include "SaveRecords.h"
#include "stage/StageFixture.h"

#include "app/ShowFolder.h"
#include "platform/MenuNames.h"
#include "platform/ScriptedServices.h"
#include "pixels/TextFile.h"
#include "stage/SceneList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Encoded = imagefiles::JpegBatch::Encoded;

QString pictureName(int n)
{
    return QStringLiteral("tvxpic%1.jpg").arg(n, 6, 10, QLatin1Char('0'));
}

// A show as a save writes it: a show file whose lines name its pictures, and the
// pictures, numbered from `first`, each filled with one byte.
struct Show {
    QByteArray text;
    std::vector<Encoded> pictures;

    Show(int first, int count, char fill)
    {
        text = "TVX3 format= 8 1\n";
        for (int n = first; n < first + count; ++n) {
            text += pictureName(n).toUtf8() + '\n';
            pictures.push_back({pictureName(n), QByteArray(1000 + n, fill)});
        }
    }
};

QString showFile(const QString& folder)
{
    return QDir(folder).filePath(showfolder::showFileName);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Whether the folder reads back as that show: its show file, and every picture the file
// names with that picture's bytes.
bool readsBackAs(const QString& folder, const Show& show)
{
    if (bytesOf(showFile(folder)) != show.text)
        return false;
    const QDir pictures(showfolder::findPicturesFolder(folder));
    return std::all_of(show.pictures.begin(), show.pictures.end(),
                       [&](const Encoded& p) { return bytesOf(pictures.filePath(p.name)) == p.bytes; });
}

// The files of the pictures folder.
QStringList picturesOf(const QString& folder)
{
    return QDir(showfolder::findPicturesFolder(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList namesOf(const std::vector<const Show*>& shows)
{
    QStringList names;
    for (const Show* s : shows)
        for (const Encoded& p : s->pictures)
            names << p.name;
    names.sort();
    return names;
}

class ShowFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto s = std::make_unique<ScriptedServices>();
        scripted = s.get();
        previous_ = installServices(std::move(s));
    }
    void TearDown() override { installServices(std::move(previous_)); }

    bool save(const Show& show) { return showfolder::save(dir.path(), show.text, show.pictures); }

    QTemporaryDir dir;
    ScriptedServices* scripted = nullptr;

private:
    std::unique_ptr<Services> previous_;
};

TEST_F(ShowFolderTest, ASaveLeavesThePicturesItsShowNamesAndNoneOfTheOldShow)
{
    const Show first(1, 3, 'a');
    const Show second(4, 2, 'b');
    ASSERT_TRUE(save(first));
    ASSERT_TRUE(save(second));
    EXPECT_TRUE(readsBackAs(dir.path(), second));
    EXPECT_EQ(picturesOf(dir.path()), namesOf({&second}));
    // The names of the show before last are free again.
    const Show third(1, 1, 'c');
    ASSERT_TRUE(save(third));
    EXPECT_TRUE(readsBackAs(dir.path(), third));
    EXPECT_EQ(entriesNamingRecords(dir.path()), (QStringList{"(record)", "TVX3Pics", "TVX3Show.tvx"}));
    EXPECT_EQ(picturesOf(dir.path()), namesOf({&third}));
}

TEST_F(ShowFolderTest, ANameTheOldShowUsesIsNeverWrittenOver)
{
    ASSERT_TRUE(save(Show(1, 3, 'a')));
    const std::map<QString, QByteArray> before = contentsOf(dir.path());
    EXPECT_FALSE(save(Show(3, 2, 'b')));
    EXPECT_EQ(contentsOf(dir.path()), before);
}

TEST_F(ShowFolderTest, WhatIsNoPictureOfAShowStaysAndPicturesAnyShowFileNamesStay)
{
    ASSERT_TRUE(save(Show(1, 3, 'a')));
    const QDir pictures(showfolder::findPicturesFolder(dir.path()));
    ASSERT_TRUE(pictures.mkdir(QStringLiteral("kept")));
    for (const char* name : {"notes.txt", "photo.jpg", "tvxpic12.png", "xtvxpic000009.jpg", "tvxpic000099.jpg"}) {
        QFile f(pictures.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A second show file in the folder, naming a picture of the first save.
    QFile backup(dir.filePath(QStringLiteral("backup.TVX")));
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.write("TVX3 format= 8 1\r\ntvxpic000002.jpg\r\n");
    backup.close();

    const Show second(4, 2, 'b');
    ASSERT_TRUE(save(second));
    EXPECT_TRUE(readsBackAs(dir.path(), second));
    // The old show's pictures that no other show file names go; a file the old show did
    // not name stays, whatever its name.
    EXPECT_EQ(picturesOf(dir.path()),
              (QStringList{"notes.txt", "photo.jpg", "tvxpic000002.jpg", "tvxpic000004.jpg", "tvxpic000005.jpg",
                           "tvxpic000099.jpg", "tvxpic12.png", "xtvxpic000009.jpg"}));
    EXPECT_TRUE(pictures.exists(QStringLiteral("kept")));
}

TEST_F(ShowFolderTest, PictureNamesAreTheSavesOwnInAnyLetterCase)
{
    for (const char* name : {"tvxpic000001.jpg", "mtvxpic000001.jpg", "TVXPIC1.JPG", "MTvxPic0000000000012.Jpg"})
        EXPECT_TRUE(showfolder::isPictureName(QString::fromLatin1(name))) << name;
    for (const char* name : {"tvxpic.jpg", "mmtvxpic000001.jpg", "tvxpic00001a.jpg", "tvxpic000001.jpeg", "xtvxpic1.jpg",
                             "tvxpic1.jpg ", "", "m"})
        EXPECT_FALSE(showfolder::isPictureName(QString::fromLatin1(name))) << name;
}

TEST_F(ShowFolderTest, TheNamesTakenAreThoseOfTheShowFilesTheirMasksAndThePicturesThere)
{
    EXPECT_TRUE(showfolder::picturesTaken(dir.path()).isEmpty());
    ASSERT_TRUE(save(Show(1, 2, 'a')));
    QFile stray(QDir(showfolder::findPicturesFolder(dir.path())).filePath(QStringLiteral("TVXPIC000007.JPG")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_EQ(showfolder::picturesTaken(dir.path()),
              (QSet<QString>{"tvxpic000001.jpg", "mtvxpic000001.jpg", "tvxpic000002.jpg", "mtvxpic000002.jpg",
                             "tvxpic000007.jpg"}));
}

TEST_F(ShowFolderTest, APicturesFolderOfAnyLetterCaseIsUsedAndNoSecondIsMade)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tvx3PICS")));
    ASSERT_TRUE(save(Show(1, 1, 'a')));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"tvx3PICS"});
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("tvx3PICS/tvxpic000001.jpg"))));
    EXPECT_EQ(showfolder::findPicturesFolder(dir.path()), dir.filePath(QStringLiteral("tvx3PICS")));
}

TEST_F(ShowFolderTest, AFailedSaveLeavesTheShowFolderByteForByteAsItWas)
{
    ASSERT_TRUE(save(Show(1, 3, 'a')));
    const std::map<QString, QByteArray> before = contentsOf(dir.path());

    // The disk fills up part-way: in the pictures, in the show file, at its last byte.
    const Show next(4, 4, 'b');
    qint64 pictureBytes = 0;
    for (const Encoded& p : next.pictures)
        pictureBytes += p.bytes.size();
    for (qint64 space : {qint64(0), qint64(2500), pictureBytes, pictureBytes + next.text.size() - 1}) {
        SCOPED_TRACE(space);
        scripted->diskSpace = space;
        EXPECT_FALSE(save(next));
        EXPECT_EQ(contentsOf(dir.path()), before);
    }
    scripted->diskSpace.reset();

    // A picture that could not be encoded.
    Show broken = next;
    broken.pictures[2].bytes.clear();
    EXPECT_FALSE(save(broken));
    EXPECT_EQ(contentsOf(dir.path()), before);

    // The pictures folder's name taken by a file.
    QTemporaryDir other;
    QFile taken(other.filePath(QStringLiteral("TVX3Pics")));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const std::map<QString, QByteArray> otherBefore = contentsOf(other.path());
    EXPECT_FALSE(showfolder::save(other.path(), next.text, next.pictures));
    EXPECT_EQ(contentsOf(other.path()), otherBefore);

    // A show folder that cannot exist: its path runs through a file (so the test holds
    // also where permissions do not stop the user, as for root).
    EXPECT_FALSE(showfolder::save(taken.fileName() + QStringLiteral("/show"), next.text, next.pictures));
}

TEST_F(ShowFolderTest, ASaveWhileAnotherWritesTheFolderSaysSoAndChangesNothing)
{
    ASSERT_TRUE(save(Show(1, 3, 'a')));
    const std::map<QString, QByteArray> before = contentsOf(dir.path());
    // Another program's save holds the folder; with it done, the folder is free again.
    {
        const int other = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        EXPECT_FALSE(save(Show(4, 2, 'b')));
        EXPECT_EQ(contentsOf(dir.path()), before);
        ::close(other);
    }
    const Show next(4, 2, 'b');
    ASSERT_TRUE(save(next));
    EXPECT_TRUE(readsBackAs(dir.path(), next));
}

// On a disk that makes no file without a name, a picture is recorded as soon as it is
// made and again once written: changed since, it is no longer the file the save made.
TEST_F(ShowFolderTest, APictureMadeUnderItsNameAndWrittenSinceStays)
{
    scripted->namelessFilesRefused = true;
    ASSERT_TRUE(save(Show(1, 2, 'a')));
    QFile changed(dir.filePath(QStringLiteral("TVX3Pics/") + pictureName(1)));
    ASSERT_TRUE(changed.open(QIODevice::Append));
    changed.write("the user's");
    changed.close();
    const Show next(3, 1, 'b');
    ASSERT_TRUE(save(next));
    EXPECT_TRUE(readsBackAs(dir.path(), next));
    EXPECT_EQ(picturesOf(dir.path()), (QStringList{pictureName(1), pictureName(3)}));
}

// Earlier versions of the program staged pictures in such folders; no record proves one
// there the program's, and a user's folder may have the name.
TEST_F(ShowFolderTest, AFolderUnderTheNameOfAnOldStagingFolderStays)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral(".TVX3Pics-saving-Ab12Cd/.replaced")));
    QFile left(dir.filePath(QStringLiteral(".TVX3Pics-saving-Ab12Cd/tvxpic000001.jpg")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_TRUE(save(Show(1, 1, 'a')));
    ASSERT_TRUE(save(Show(2, 1, 'b')));
    EXPECT_EQ(entriesNamingRecords(dir.path()),
              (QStringList{"(record)", ".TVX3Pics-saving-Ab12Cd", "TVX3Pics", "TVX3Show.tvx"}));
    EXPECT_TRUE(QFile::exists(left.fileName()));
}

// What a save that the end of the program cut short leaves in a show folder: the new
// pictures, flushed, under names no show file uses; when it ended just as the show
// file was put in place, also the new show file under the hidden name it is written
// to. Beside them, files of the user's own.
struct LeftBehind {
    const char* name;
    // Whether the folder held a show before the save that was cut short, and beside it
    // a show file of the user's that names one of the pictures that save wrote.
    bool shows;
};

class ShowFolderLeftoversTest : public ShowFolderTest, public ::testing::WithParamInterface<LeftBehind> {};

TEST_P(ShowFolderLeftoversTest, TheNextSaveRemovesWhatTheSaveCutShortLeftAndNothingElse)
{
    const Show old(1, 2, 'a');
    if (GetParam().shows) {
        ASSERT_TRUE(save(old));
    }
    // The save cut short as its show file was put in place: its pictures written, its
    // show file left under the hidden name it was written to.
    const Show cut(3, 40, 'b');
    const QDir folder(dir.path());
    scripted->diskStepStoppingAt = QStringLiteral("put TVX3Show.tvx in place");
    ASSERT_FALSE(save(cut));
    scripted->diskStepStoppingAt.reset();
    scripted->diskStepStopping.reset();
    ASSERT_TRUE(folder.exists(showfolder::savingShowFileName));
    const QDir pictures(showfolder::findPicturesFolder(dir.path()));
    for (const Encoded& p : cut.pictures)
        ASSERT_EQ(bytesOf(pictures.filePath(p.name)), p.bytes);
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The user's own: other files, and show files that name pictures.
    const QStringList usersFiles{"TVX3Show.tvx.bak",  "TVX3Show.tvx.qWeRtY", "TVX3Show.tvx.qWeRt1", ".tvx3show.tvx.saving",
                                 "Other.tvx.saving",  "notes.txt",           "TVX3Pics/photo.jpg",  "TVX3Pics/tvxpic000005.png"};
    for (const QString& name : usersFiles)
        write(folder.filePath(name), "the user's");
    const QString named = QStringLiteral("tvxpic000004.jpg");
    if (GetParam().shows)
        write(folder.filePath(QStringLiteral("kept.tvx")), "TVX3 format= 8 1\n" + named.toUtf8() + "\n");
    ASSERT_TRUE(folder.mkdir(QStringLiteral("TVX3Show.tvx.AsDfGh")));

    const Show next(50, 2, 'c');
    scripted->diskSteps.clear();
    ASSERT_TRUE(save(next));
    EXPECT_TRUE(readsBackAs(dir.path(), next));
    QStringList expected = usersFiles;
    expected << "TVX3Show.tvx.AsDfGh/" << "TVX3Pics/" << "TVX3Show.tvx" << "(record)";
    if (GetParam().shows)
        expected << "kept.tvx" << QStringLiteral("TVX3Pics/") + named;
    for (const Encoded& p : next.pictures)
        expected << QStringLiteral("TVX3Pics/") + p.name;
    expected.sort();
    QStringList found;
    for (const auto& [path, bytes] : contentsOf(dir.path()))
        found << (isRecordPath(path) ? QStringLiteral("(record)") : path);
    found.sort();
    EXPECT_EQ(found, expected);

    // Nothing goes before the new show is in place, so that a save that fails leaves the
    // folder as it was: what the save cut short made, the old show's pictures, and then
    // the records the new one stands for.
    const std::vector<QString>& steps = scripted->diskSteps;
    const auto at = [&](const QString& step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    const auto commit = at(QStringLiteral("put TVX3Show.tvx in place"));
    ASSERT_LT(size_t(commit), steps.size());
    for (const Encoded& p : cut.pictures)
        if (!GetParam().shows || p.name != named) {
            EXPECT_GT(at(QStringLiteral("remove ") + p.name), commit) << p.name.toStdString();
            EXPECT_LT(size_t(at(QStringLiteral("remove ") + p.name)), steps.size()) << p.name.toStdString();
        }
    if (GetParam().shows) {
        for (const Encoded& p : old.pictures)
            EXPECT_GT(at(QStringLiteral("remove ") + p.name), commit) << p.name.toStdString();
    }
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].startsWith(QStringLiteral("remove .TVX3Show.tvx"))) {
            EXPECT_GT(i, size_t(commit)) << steps[i].toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(, ShowFolderLeftoversTest,
                         ::testing::Values(LeftBehind{"besideShows", true}, LeftBehind{"noShowYet", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowFolderTest, TheOldPicturesGoWithTheSweeperAndTheNextSaveWaitsForThem)
{
    showfolder::Sweeper sweeper;
    const Show first(1, 30, 'a');
    const Show second(31, 2, 'b');
    ASSERT_TRUE(showfolder::save(dir.path(), first.text, first.pictures, sweeper));
    ASSERT_TRUE(showfolder::save(dir.path(), second.text, second.pictures, sweeper));
    EXPECT_TRUE(readsBackAs(dir.path(), second));
    // The next save starts when the removals are done: it may take their names.
    const Show third(1, 2, 'c');
    ASSERT_TRUE(showfolder::save(dir.path(), third.text, third.pictures, sweeper));
    sweeper.wait();
    EXPECT_TRUE(readsBackAs(dir.path(), third));
    EXPECT_EQ(picturesOf(dir.path()), namesOf({&third}));
}

TEST_F(ShowFolderTest, EveryNewPictureAndThePicturesFolderAreOnTheDiskBeforeTheShowFileIsPutInPlace)
{
    ASSERT_TRUE(save(Show(1, 3, 'a')));
    scripted->diskSteps.clear();
    const Show next(4, 3, 'b');
    ASSERT_TRUE(save(next));
    const std::vector<QString>& steps = scripted->diskSteps;
    const auto at = [&](const QString& step) { return std::find(steps.begin(), steps.end(), step) - steps.begin(); };
    const auto commit = at(QStringLiteral("put TVX3Show.tvx in place"));
    ASSERT_LT(size_t(commit), steps.size());
    for (const Encoded& p : next.pictures) {
        EXPECT_LT(at(QStringLiteral("write ") + p.name), at(QStringLiteral("sync ") + p.name));
        EXPECT_LT(at(QStringLiteral("sync ") + p.name), at(QStringLiteral("sync TVX3Pics")));
    }
    EXPECT_LT(at(QStringLiteral("sync TVX3Pics")), commit);
    EXPECT_LT(at(QStringLiteral("write TVX3Show.tvx")), at(QStringLiteral("sync TVX3Show.tvx")));
    EXPECT_LT(at(QStringLiteral("sync TVX3Show.tvx")), commit);
    // The old pictures go only after.
    EXPECT_GT(at(QStringLiteral("remove tvxpic000001.jpg")), commit);
    EXPECT_LT(size_t(at(QStringLiteral("sync show folder"))), steps.size());
}

// The disk steps asked for before each flush of the file or folder at `path` to the
// disk (of its entries for a folder, of its bytes for a file).
std::vector<size_t> flushesOf(const ScriptedServices& disk, const QString& path, bool folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    std::vector<size_t> out;
    for (const ScriptedServices::Flush& f : disk.flushes)
        if (f.device == status.st_dev && f.inode == status.st_ino && f.folder == folder)
            out.push_back(f.afterSteps);
    return out;
}

TEST_F(ShowFolderTest, TheShowFileItsPicturesAndTheirFoldersAreFlushedToTheDiskBeforeItIsPutInPlace)
{
    // Into an empty folder, where the save makes the pictures folder, then over that show.
    const Show shows[] = {Show(1, 3, 'a'), Show(4, 2, 'b')};
    for (const Show& show : shows) {
        const bool first = &show == &shows[0];
        SCOPED_TRACE(first ? "first save" : "second save");
        scripted->diskSteps.clear();
        scripted->flushes.clear();
        ASSERT_TRUE(save(show));
        const std::vector<QString>& steps = scripted->diskSteps;
        const size_t commit =
            size_t(std::find(steps.begin(), steps.end(), QStringLiteral("put TVX3Show.tvx in place")) - steps.begin());
        ASSERT_LT(commit, steps.size());
        const auto before = [&](const QString& path, bool folder) {
            const std::vector<size_t> at = flushesOf(*scripted, path, folder);
            return std::any_of(at.begin(), at.end(), [&](size_t n) { return n <= commit; });
        };
        const auto after = [&](const QString& path, bool folder) {
            const std::vector<size_t> at = flushesOf(*scripted, path, folder);
            return std::any_of(at.begin(), at.end(), [&](size_t n) { return n > commit; });
        };
        // The file that now stands as the show file, a rename after its flush, and the
        // record that proves the new files the save's own.
        EXPECT_TRUE(before(showFile(dir.path()), false));
        ASSERT_EQ(recordsIn(dir.path()).size(), 1);
        EXPECT_TRUE(before(dir.filePath(recordsIn(dir.path())[0]), false));
        const QDir pictures(showfolder::findPicturesFolder(dir.path()));
        for (const Encoded& p : show.pictures)
            EXPECT_TRUE(before(pictures.filePath(p.name), false)) << p.name.toStdString();
        EXPECT_TRUE(before(pictures.path(), true));
        // The show folder holds a new pictures folder on the disk before the show file
        // names its pictures, and the show file's new name after it is put in place.
        if (first) {
            EXPECT_TRUE(before(dir.path(), true));
        }
        EXPECT_TRUE(after(dir.path(), true));
    }
}

// A save that fails, or that the end of the program stops, at each of its steps in turn.
struct CutSave {
    const char* name;
    bool stop;      // stopped (the program ended) rather than failed (the disk refused)
    bool firstSave; // into a folder without a show yet
    // On a disk that makes no file without a name: each file is made under its name and
    // recorded before its bytes are written.
    bool namedFiles = false;
};

class ShowFolderCutTest : public ShowFolderTest, public ::testing::WithParamInterface<CutSave> {};

TEST_P(ShowFolderCutTest, AtEveryStepTheFolderReadsBackAsTheOldShowOrTheNewWhole)
{
    const Show old(1, 4, 'a');
    const Show next(5, 6, 'b'); // what the program names: the old show's names taken
    const QString folder = dir.filePath(QStringLiteral("show"));
    scripted->namelessFilesRefused = GetParam().namedFiles;
    const auto startOver = [&] {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(folder));
        if (!GetParam().firstSave) {
            ASSERT_TRUE(showfolder::save(folder, old.text, old.pictures));
        }
        scripted->diskSteps.clear();
        scripted->diskStepFailing.reset();
        scripted->diskStepStopping.reset();
    };
    startOver();
    ASSERT_TRUE(showfolder::save(folder, next.text, next.pictures));
    const size_t steps = scripted->diskSteps.size();
    ASSERT_GT(steps, 2 * next.pictures.size() + 3);

    int oldShows = 0, newShows = 0;
    for (size_t cut = 0; cut <= steps; ++cut) {
        SCOPED_TRACE(testing::Message() << "cut before step " << cut);
        startOver();
        (GetParam().stop ? scripted->diskStepStopping : scripted->diskStepFailing) = cut;
        const bool saved = showfolder::save(folder, next.text, next.pictures);
        const bool asOld = GetParam().firstSave ? !QFile::exists(showFile(folder)) : readsBackAs(folder, old);
        const bool asNew = readsBackAs(folder, next);
        EXPECT_TRUE(asOld != asNew);
        if (!GetParam().stop) {
            EXPECT_EQ(saved, asNew); // a failure is reported exactly when the old show stays
        }
        oldShows += asOld;
        newShows += asNew;

        // The next save, under names no file of the folder has (as the program names
        // them), takes the folder whole and leaves no picture of either behind.
        scripted->diskStepFailing.reset();
        scripted->diskStepStopping.reset();
        const Show after(21, 2, 'c');
        ASSERT_TRUE(showfolder::save(folder, after.text, after.pictures));
        EXPECT_TRUE(readsBackAs(folder, after));
        EXPECT_EQ(picturesOf(folder), namesOf({&after}));
        EXPECT_EQ(entriesNamingRecords(folder), (QStringList{"(record)", "TVX3Pics", "TVX3Show.tvx"}));
    }
    EXPECT_GT(oldShows, 0);
    EXPECT_GT(newShows, 0);
}

INSTANTIATE_TEST_SUITE_P(, ShowFolderCutTest,
                         ::testing::Values(CutSave{"stopped", true, false}, CutSave{"failed", false, false},
                                           CutSave{"firstStopped", true, true}, CutSave{"firstFailed", false, true},
                                           CutSave{"stoppedNamedFiles", true, false, true},
                                           CutSave{"failedNamedFiles", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The program killed while a save writes a file, half of the file's bytes written: the
// folder holds the old show, and the next save leaves nothing of the save killed.
struct KilledSave {
    const char* name;
    // Which write the program is killed in: the n-th picture's, or the show file's (0).
    int picture;
    bool namedFiles;
};

class ShowFolderKillTest : public ShowFolderTest, public ::testing::WithParamInterface<KilledSave> {};

TEST_P(ShowFolderKillTest, WhatTheSaveKilledWhileWritingAFileLeftGoesWithTheNextSave)
{
    // The save runs in a process of its own, started afresh: it writes on threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Show old(1, 4, 'a');
    const Show next(5, 6, 'b');
    // The folder the killed process saves into, the same in it as here.
    const QByteArray folderVariable = "TVX_TEST_KILLED_SAVE_FOLDER";
    if (qEnvironmentVariableIsEmpty(folderVariable.constData())) {
        ASSERT_TRUE(save(old));
        qputenv(folderVariable.constData(), QFile::encodeName(dir.path()));
    }
    const QString folder = QFile::decodeName(qgetenv(folderVariable.constData()));
    scripted->namelessFilesRefused = GetParam().namedFiles;
    const auto killed = [&] {
        int pictures = 0;
        scripted->killWhileWriting = [&](const QByteArray& bytes) {
            if (GetParam().picture == 0)
                return bytes.startsWith("TVX3 format=");
            return bytes.size() >= 1000 && bytes[0] == 'b' && ++pictures == GetParam().picture;
        };
        showfolder::save(folder, next.text, next.pictures);
    };
    EXPECT_EXIT(killed(), ::testing::KilledBySignal(SIGKILL), "");
    qunsetenv(folderVariable.constData());
    EXPECT_TRUE(readsBackAs(folder, old));

    const Show after(21, 2, 'c');
    ASSERT_TRUE(save(after));
    EXPECT_TRUE(readsBackAs(folder, after));
    EXPECT_EQ(picturesOf(folder), namesOf({&after}));
    EXPECT_EQ(entriesNamingRecords(folder), (QStringList{"(record)", "TVX3Pics", "TVX3Show.tvx"}));
}

INSTANTIATE_TEST_SUITE_P(, ShowFolderKillTest,
                         ::testing::Values(KilledSave{"inTheShowFile", 0, false}, KilledSave{"inTheFirstPicture", 1, false},
                                           KilledSave{"inTheFourthPicture", 4, false},
                                           KilledSave{"inTheShowFileOfNamedFiles", 0, true},
                                           KilledSave{"inTheFirstPictureOfNamedFiles", 1, true},
                                           KilledSave{"inTheFourthPictureOfNamedFiles", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same through File > Save, as the program names the pictures.
class ShowSaveCutTest : public StageTest, public ::testing::WithParamInterface<CutSave> {
protected:
    QTemporaryDir dir;
};

// The show file and the bytes of every file of the pictures folder that it names.
struct SavedShow {
    QByteArray text;
    std::map<QString, QByteArray> pictures;
    bool operator==(const SavedShow&) const = default;
};

SavedShow savedShowIn(const QString& folder)
{
    SavedShow show{bytesOf(showFile(folder)), {}};
    const QDir pictures(showfolder::findPicturesFolder(folder));
    for (const QByteArray& line : show.text.split('\n'))
        for (const QString& name : {QString::fromUtf8(line), QLatin1Char('m') + QString::fromUtf8(line)})
            if (showfolder::isPictureName(name) && pictures.exists(name))
                show.pictures[name] = bytesOf(pictures.filePath(name));
    return show;
}

TEST_P(ShowSaveCutTest, AtEveryStepOfFileSaveTheFolderHoldsTheOldShowOrTheNew)
{
    ASSERT_TRUE(dir.isValid());
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    stage->dropSelect(1); // white
    stage->recordNewScene();
    stage->dropSelect(2); // blue
    stage->recordNewScene();
    const QString folder = dir.filePath(QStringLiteral("show"));
    scripted->saveAnswers.push_back(folder);
    ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
    ASSERT_TRUE(scripted->messages.empty());
    const FolderSnapshot before(folder);
    const SavedShow old = savedShowIn(folder);
    // Two scenes and the stage, each a picture and its model's picture and mask.
    ASSERT_EQ(old.pictures.size(), 9u);

    // A third scene on another stage, saved whole once to learn the new show and the
    // steps. Every picture of the old show that a new one could stand for differs.
    stage->dropSelect(4); // grey
    stage->recordNewScene();
    scripted->diskSteps.clear();
    ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
    app->showSweeper.wait();
    const SavedShow next = savedShowIn(folder);
    ASSERT_EQ(next.pictures.size(), 12u);
    for (const auto& [name, bytes] : next.pictures)
        EXPECT_FALSE(old.pictures.count(name)) << name.toStdString() << " was the old show's";
    const size_t steps = scripted->diskSteps.size();

    for (size_t cut = 0; cut <= steps; ++cut) {
        SCOPED_TRACE(testing::Message() << "cut before step " << cut);
        before.restore();
        ASSERT_EQ(contentsOf(folder), before.contents());
        stage->touchScenes();
        scripted->diskSteps.clear();
        scripted->messages.clear();
        scripted->diskStepFailing.reset();
        scripted->diskStepStopping.reset();
        (GetParam().stop ? scripted->diskStepStopping : scripted->diskStepFailing) = cut;
        ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
        app->showSweeper.wait();
        const SavedShow found = savedShowIn(folder);
        EXPECT_TRUE(found == old || found == next);
        if (!GetParam().stop) {
            EXPECT_EQ(scripted->messages.empty(), found == next);
            EXPECT_EQ(stage->dirtyScenes(), found == old);
        }

        // The next save leaves its show and nothing else: neither the pictures of the save
        // cut short nor those of the show before.
        scripted->diskStepFailing.reset();
        scripted->diskStepStopping.reset();
        scripted->messages.clear();
        stage->touchScenes();
        ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
        app->showSweeper.wait();
        EXPECT_TRUE(scripted->messages.empty());
        QStringList expected{QStringLiteral("TVX3Pics/"), showfolder::showFileName};
        for (const auto& [name, bytes] : savedShowIn(folder).pictures)
            expected << QStringLiteral("TVX3Pics/") + name;
        expected.sort();
        QStringList left;
        for (const auto& [path, bytes] : withoutRecords(contentsOf(folder)))
            left << path;
        EXPECT_EQ(left, expected);
        EXPECT_EQ(recordsIn(folder).size(), 1);
    }
    scripted->diskStepStopping.reset();
    scripted->diskStepFailing.reset();

    // Opened, the folder shows the three scenes with their pictures.
    stage->sceneList().setNote(2, QStringLiteral("three"));
    ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
    scripted->messages.clear();
    scripted->openAnswers.push_back(showFile(folder));
    ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
    EXPECT_TRUE(scripted->messages.empty());
    ASSERT_EQ(stage->sceneList().rowCount(), 3);
    EXPECT_EQ(stage->sceneList().note(2), QStringLiteral("three"));
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(stage->sceneList().sceneOfRow(row)->getScenePicture()) << row;
}

INSTANTIATE_TEST_SUITE_P(, ShowSaveCutTest,
                         ::testing::Values(CutSave{"stopped", true, false}, CutSave{"failed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ShowSaveAsTest : public StageTest {
protected:
    QTemporaryDir dir;
};

TEST_F(ShowSaveAsTest, SaveAsIntoAFolderThatASaveAsCutShortLeftLeavesOnlyTheNewShowThere)
{
    ASSERT_TRUE(dir.isValid());
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    stage->recordNewScene();
    const auto saveAs = [&](const QString& folder) {
        scripted->saveAnswers.push_back(folder);
        ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
        app->showSweeper.wait();
    };
    // The steps of a Save As into a new folder.
    saveAs(dir.filePath(QStringLiteral("whole")));
    const std::vector<QString> steps = scripted->diskSteps;
    const size_t putInPlace =
        std::find(steps.begin(), steps.end(), QStringLiteral("put TVX3Show.tvx in place")) - steps.begin();
    ASSERT_LT(putInPlace, steps.size());

    // The program ends as the show file is put in place: the pictures are written, and
    // the show file stands under the name it was written to.
    const QString folder = dir.filePath(QStringLiteral("cut"));
    scripted->diskSteps.clear();
    scripted->diskStepStopping = putInPlace;
    saveAs(folder);
    scripted->diskStepStopping.reset();
    ASSERT_FALSE(QFile::exists(showFile(folder)));
    ASSERT_FALSE(picturesOf(folder).isEmpty());
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(showfolder::savingShowFileName)));

    scripted->messages.clear();
    saveAs(folder);
    EXPECT_TRUE(scripted->messages.empty());
    const SavedShow saved = savedShowIn(folder);
    QStringList named{QStringLiteral("TVX3Pics/"), showfolder::showFileName};
    for (const auto& [name, bytes] : saved.pictures)
        named << QStringLiteral("TVX3Pics/") + name;
    named.sort();
    QStringList found;
    for (const auto& [path, bytes] : withoutRecords(contentsOf(folder)))
        found << path;
    EXPECT_EQ(found, named);
    EXPECT_EQ(recordsIn(folder).size(), 1);

    scripted->openAnswers.push_back(showFile(folder));
    ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(stage->sceneList().rowCount(), 1);
}

TEST(ShowFolderReadAhead, TakesOnlyTheLinesThatNameAPictureOfTheFolderEachOnce)
{
    const QStringList held{QStringLiteral("tvxpic000001.jpg"), QStringLiteral("mtvxpic000001.jpg"),
                           QStringLiteral("tvxpic000002.jpg"), QStringLiteral("unnamed.jpg"),
                           QString::fromUtf8("caf\xC3\xA9.jpg")};
    // A show followed by hundreds of thousands of line breaks and short lines, in UTF-8
    // and in Latin-1 (which the byte 0xE9 alone makes it).
    for (const QByteArray& cafe : {QByteArray("caf\xC3\xA9.jpg"), QByteArray("caf\xE9.jpg")}) {
        SCOPED_TRACE(cafe.toStdString());
        QByteArray show("TVX3 format= 8 1\n1 scenes\n0 scene#\n5\nnote naming tvxpic000002.jpg\ntvxpic000001.jpg\n"
                        "1 240 132 1 -W drop\nobject\nTorsa\ntvxpic000002.jpg\n");
        show += QByteArray(300000, '\n');
        for (int i = 0; i < 100000; ++i)
            show += "x\n";
        show += "tvxpic000001.jpg\r\nmtvxpic000002.jpg\n" + cafe + "\n";
        const QStringList named = showfolder::picturesNamedIn(LineReader(show), held);
        EXPECT_EQ(named, (QStringList{QStringLiteral("tvxpic000001.jpg"), QStringLiteral("mtvxpic000001.jpg"),
                                      QStringLiteral("tvxpic000002.jpg"), QString::fromUtf8("caf\xC3\xA9.jpg")}));
    }
}

} // namespace

