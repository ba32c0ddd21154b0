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

struct Case {
    const char* name;
    std::function<void(const Place&)> plant;
    bool saveFails = false;      // no save can go on here without harm: it says so and leaves all
    OldPictures old = OldPictures::go;
    const char* picturesAt = "show/TVX3Pics/"; // where the new pictures go, from the top
    std::vector<const char*> goes = {}; // leftovers of the program's own that go too, from the top
    // A show in "outside/linked" whose pictures folder is a link to this show's, saved
    // before this show: its pictures, beside this show's, stay, and it opens whole.
    bool linkedShow = false;
    // What a save cut short left, which goes with the next save even when that one fails
    // later: the record of the pictures it made, and those pictures.
    std::vector<const char*> cutShort = {};
};

// A name that is no UTF-8 (Latin-1 "café.txt"), which Qt cannot reach to remove.
const QByteArray latin1Name = QByteArrayLiteral("caf\xE9.txt");

struct RemovesLatin1Name {
    QString folder;
    ~RemovesLatin1Name() { ::unlink((QFile::encodeName(folder) + '/' + latin1Name).constData()); }
};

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
     true},
    {"aLinkUnderTheTemporaryName",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("target.txt")), "outside");
         makeLink(p.out(QStringLiteral("target.txt")), p.inShow(showfolder::savingShowFileName));
     },
     true},
    {"aLinkLeadingNowhereUnderTheTemporaryName",
     [](const Place& p) { makeLink(p.out(QStringLiteral("nowhere")), p.inShow(showfolder::savingShowFileName)); },
     true},
    {"aLinkUnderTheStagingName",
     [](const Place& p) {
         writeFile(p.out(QStringLiteral("elsewhere/tvxpic000001.jpg")), "a photo");
         writeFile(p.out(QStringLiteral("elsewhere/letter.txt")), "a letter");
         makeLink(p.out(QStringLiteral("elsewhere")), p.inShow(QStringLiteral(".TVX3Pics-saving-Ab12Cd")));
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-my notes/tvxpic000001.jpg")), "the user's");
     }},
    {"aStagingFolderLeftBehind",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/tvxpic000001.jpg")), "left behind");
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/.replaced/tvxpic000002.jpg")), "left behind");
         writeFile(p.out(QStringLiteral("kept/photo.jpg")), "a photo");
         makeLink(p.out(QStringLiteral("kept")), p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/kept")));
         makeLink(p.out(QStringLiteral("kept/photo.jpg")),
                  p.inShow(QStringLiteral(".TVX3Pics-saving-Xy12Zw/.replaced/tvxpic000003.jpg")));
     },
     false, OldPictures::go, "show/TVX3Pics/", {"show/.TVX3Pics-saving-Xy12Zw/"}},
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
    {"showFileAFifo",
     [](const Place& p) {
         replaceShowFile(p, [](const QString& at) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0644), 0); });
     },
     false, OldPictures::stay},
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
    {"anUnreadableCopy",
     [](const Place& p) {
         ASSERT_TRUE(QFile::copy(p.inShow(showfolder::showFileName), p.inShow(QStringLiteral("backup"))));
         ASSERT_TRUE(QFile::setPermissions(p.inShow(QStringLiteral("backup")), QFileDevice::Permissions()));
     },
     false, OldPictures::stay},
    // No one can open a link that leads nowhere: it names nothing.
    {"aLinkLeadingNowhereBeside",
     [](const Place& p) { makeLink(p.out(QStringLiteral("gone.tvx")), p.inShow(QStringLiteral("old.tvx"))); }},
    {"aCopyWithAByteOrderMarkAndCrLf",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral("TVX3Show backup.tvx")),
                   asEditorSavesIt(bytesOf(p.inShow(showfolder::showFileName))));
     },
     false, OldPictures::stay},
    {"aShowLinkedToThesePicturesSavedFirst", [](const Place&) {}, false, OldPictures::go, "show/TVX3Pics/", {}, true},
    {"aUsersPictureNamedFileAndAStagingLikeFolder",
     [](const Place& p) {
         writeFile(p.inShow(QStringLiteral("TVX3Pics/tvxpic000555.jpg")), "the user's photo");
         writeFile(p.inShow(QStringLiteral("TVX3Pics/MTVXPIC000556.JPG")), "the user's photo");
         writeFile(p.inShow(QStringLiteral(".TVX3Pics-saving-Abc1234/tvxpic000001.jpg")), "the user's");
     }},
    {"aNameNoUtf8AndALinkLeadingNowhere",
     [](const Place& p) {
         const QByteArray latin1 = QFile::encodeName(p.show) + '/' + latin1Name;
         const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "notes", 5), 5);
         ::close(fd);
         makeLink(p.out(QStringLiteral("gone")), p.inShow(QStringLiteral("gone")));
     }},
    // As the end of the program leaves a save: its show file, which records the pictures
    // it made, under the hidden name, and some of those pictures.
    {"aSaveCutShortBeforeItsShowWasInPlace",
     [](const Place& p) {
         writeFile(p.inShow(showfolder::savingShowFileName),
                   "TVX3 format= 8 1\n1 scenes\ntvxpic000900.jpg\ntvxpic000901.jpg\ntvxpic000002.jpg\n");
         writeFile(p.inShow(QStringLiteral("TVX3Pics/tvxpic000900.jpg")), "made by the save cut short");
         writeFile(p.inShow(QStringLiteral("TVX3Pics/mtvxpic000900.jpg")), "made by the save cut short");
     },
     false, OldPictures::go, "show/TVX3Pics/", {}, false,
     {"show/.TVX3Show.tvx.saving", "show/TVX3Pics/tvxpic000900.jpg", "show/TVX3Pics/mtvxpic000900.jpg"}},
    // ... and one cut short after: the old show file, under the hidden name, records the
    // pictures to clear.
    {"aSaveCutShortAfterItsShowWasInPlace",
     [](const Place& p) {
         writeFile(p.inShow(showfolder::savingShowFileName), "TVX3 format= 8 1\n1 scenes\ntvxpic000800.jpg\n");
         writeFile(p.inShow(QStringLiteral("TVX3Pics/tvxpic000800.jpg")), "the show before's");
     },
     false, OldPictures::go, "show/TVX3Pics/", {}, false,
     {"show/.TVX3Show.tvx.saving", "show/TVX3Pics/tvxpic000800.jpg"}},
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
        const QStringList oldPictures = QDir(place.inShow(showfolder::picturesFolderName)).entryList(QDir::Files);
        ASSERT_GE(oldPictures.size(), 3);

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
            ASSERT_GT(QDir(place.inShow(showfolder::picturesFolderName)).entryList(QDir::Files).size(),
                      oldPictures.size());
            // Back to this show, as the user would come back to it.
            scripted->openAnswers.push_back(place.inShow(showfolder::showFileName));
            ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
            ASSERT_TRUE(scripted->messages.empty());
        }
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
            std::map<QString, QByteArray> expected = before;
            for (const char* gone : c.cutShort)
                expected.erase(QLatin1String(gone));
            EXPECT_EQ(changesBetween(expected, after), std::vector<std::string>());
            continue;
        }
        EXPECT_TRUE(scripted->messages.empty());
        EXPECT_FALSE(stage->dirtyScenes());
        // What is left: everything as it was, but for the new show file and the pictures
        // it names, the old show's pictures when nothing else names them, and the
        // program's own leftovers.
        const auto shown = after.find(QStringLiteral("show/TVX3Show.tvx"));
        ASSERT_NE(shown, after.end());
        ASSERT_TRUE(shown->second.startsWith("TVX3 format= 8 1\n"));
        std::map<QString, QByteArray> expected = before;
        expected[shown->first] = shown->second;
        if (oldGo)
            for (const QString& name : oldPictures)
                expected.erase(QStringLiteral("show/TVX3Pics/") + name);
        for (const char* goes : c.goes)
            std::erase_if(expected, [&](const auto& entry) { return entry.first.startsWith(QLatin1String(goes)); });
        for (const char* gone : c.cutShort)
            expected.erase(QLatin1String(gone));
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
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ShowFolderKeepsTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
