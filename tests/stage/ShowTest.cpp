// Shows through the File menu: saved into a folder of their own and opened or added
// back whole; saves that fail leave the folder as it was; damaged or hostile show files
// are read as far as they are whole, with one message, and the program goes on.
#include "FolderContents.h"
#include "PictureFiles.h"
#include "QtMessages.h"
#include "ScriptedQuestions.h"
#include "StageFixture.h"

#include "app/ShowFolder.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "platform/MenuNames.h"
#include "pixels/TextFile.h"
#include "stage/SceneList.h"
#include "stage/Scene.h"
#include "studio/RigLight.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <map>
#include <sys/stat.h>

namespace {

const QString damaged = QStringLiteral("Error reading file.");

QStringList linesOf(const QString& path)
{
    std::optional<LineReader> in = LineReader::openFile(path);
    QStringList lines;
    while (in && !in->atEnd())
        lines << in->readLine();
    return lines;
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        f.write((line + QLatin1Char('\n')).toUtf8());
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A JPEG file of one colour and any size, standing in a show's pictures folder.
void writePicture(const QString& path, int width, int height, Color c)
{
    QFile::remove(path);
    const PicturePtr p = Picture::create(width, height, c);
    ASSERT_TRUE(p && imagefiles::saveJpeg(*p, path));
}

uint32_t centreOf(const Picture& p)
{
    return p.row(p.height() / 2)[p.width() / 2] & 0x00FFFFFFu;
}

class ShowTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        stage = start();
        ASSERT_TRUE(stage);
        torsa = app->getStudioWindowByNumber(2);
        ASSERT_TRUE(torsa);
    }

    SceneList& scenes() { return stage->sceneList(); }
    QString showIn(const QString& folder) { return QDir(folder).filePath(showfolder::showFileName); }

    void saveAs(const QString& folder)
    {
        scripted->saveAnswers.push_back(folder);
        EXPECT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
    }
    void open(const QString& showFile, bool add = false)
    {
        scripted->openAnswers.push_back(showFile);
        EXPECT_TRUE(bar().choose(QString(add ? menuitem::FileAdd : menuitem::FileOpen)));
    }
    // A scene of the stage as it stands, with its note and time.
    void record(const QString& note, const QString& seconds)
    {
        stage->recordNewScene();
        const int row = scenes().rowCount() - 1;
        scenes().setNote(row, note);
        scenes().setSeconds(row, seconds);
    }
    // A small show: one scene of the start-up model, a custom backdrop, saved.
    QString smallShow()
    {
        EXPECT_TRUE(stage->dropHaveCustom(Picture::create(64, 48, Color(200, 40, 40))));
        record(QStringLiteral("first"), QStringLiteral("5"));
        const QString folder = dir.filePath(QStringLiteral("small"));
        saveAs(folder);
        return folder;
    }

    // The small show read back without its scene's picture, its model's picture and its
    // backdrop picture: one scene, and the message about the backdrop.
    void expectTheSmallShowWithoutItsPictures()
    {
        EXPECT_EQ(scripted->messages,
                  std::vector<QString>{QStringLiteral("There were some problems opening the show.")});
        ASSERT_EQ(scenes().rowCount(), 1);
        const Scene* scene = scenes().sceneOfRow(0);
        EXPECT_FALSE(scene->getScenePicture());
        ASSERT_EQ(scene->modelCount(), 1);
        EXPECT_EQ(scene->theObjects()->getInfo().pic->bounds(), QRect(0, 0, 10, 10)); // no model's picture
    }

    QTemporaryDir dir;
    StageWindow* stage = nullptr;
    StudioWindow* torsa = nullptr;
};

TEST_F(ShowTest, AShowComesBackWholeWithItsScenesModelsNotesBackdropQuickColorsAndStage)
{
    // Models: the start-up one with a gel whose name has blanks, and a second one named
    // with blanks, mirrored and flat.
    torsa->light(12)->setHang(true);
    torsa->light(12)->haveColor(Color(255, 120, 40), QStringLiteral("L 105 Deep Orange"));
    torsa->light(12)->haveLevel(80);
    torsa->imageTheScene();
    stage->addModelByIndex(app->getModelIndexFromName(QStringLiteral("Torsa-Arms Wide")));
    StageModel* wide = stage->stageModels();
    ASSERT_EQ(wide->getInfo().modelName, "Torsa-Arms Wide");
    wide->setFlat(true);
    wide->setSelected(true);
    stage->stageModels()->flipSelected();
    wide->setSelected(false);
    ASSERT_TRUE(stage->dropHaveCustom(Picture::create(64, 48, Color(20, 200, 40))));
    ColorLibrary::colorSpecialName[3] = QStringLiteral("Deep Blue 2");
    ColorLibrary::colorSpecialRGB[3] = Color(10, 20, 200);

    const QString note = QStringLiteral("one\rtwo\nthree\r\nfour") + QChar(0x2028) + QStringLiteral("five")
                         + QChar(0x2029) + QStringLiteral("six ") + QChar(0x00E9);
    record(note, QStringLiteral("7 slow"));
    record(QStringLiteral("second"), QStringLiteral("3"));
    const QString folder = dir.filePath(QStringLiteral("my show"));
    saveAs(folder);
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(scripted->saveRequests, std::vector<QString>{QStringLiteral("folder|my show")});
    EXPECT_EQ(app->showFolder, folder);
    EXPECT_FALSE(stage->dirtyScenes());

    const QStringList lines = linesOf(showIn(folder));
    ASSERT_GT(lines.size(), 10);
    EXPECT_EQ(lines[0], "TVX3 format= 8 1");
    EXPECT_EQ(lines[1], "2 scenes");
    EXPECT_EQ(lines[2], "0 scene#");
    EXPECT_EQ(lines[3], "7 slow");
    EXPECT_EQ(lines[4], QStringLiteral("one\u00C8two\u00C8three\u00C8four\u00C8five\u00C8six ") + QChar(0x00E9));
    EXPECT_EQ(lines[5], "tvxpic000001.jpg");
    EXPECT_TRUE(lines.contains("1 #drops"));
    EXPECT_TRUE(lines.contains("10 20 200 Deep Blue 2"));
    const QDir pics(showfolder::findPicturesFolder(folder));
    EXPECT_EQ(pics.dirName(), "TVX3Pics");
    // Two scenes of two models, the backdrop, the stage of two models: 10 pictures.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(pics.exists(QStringLiteral("tvxpic%1.jpg").arg(n, 6, 10, QLatin1Char('0')))) << n;
    EXPECT_TRUE(pics.exists("mtvxpic000002.jpg"));
    EXPECT_FALSE(pics.exists("mtvxpic000001.jpg"));
    EXPECT_FALSE(pics.exists("tvxpic000011.jpg"));

    // Everything changed, then the show opened again.
    ColorLibrary::colorSpecialName[3].clear();
    ColorLibrary::colorSpecialRGB[3] = colors::black;
    stage->clearAllModels();
    stage->dropSelect(1);
    record(QStringLiteral("dropped"), QStringLiteral("1"));
    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());

    ASSERT_EQ(scenes().rowCount(), 2);
    EXPECT_EQ(scenes().sceneNumber(0), 1);
    EXPECT_EQ(scenes().sceneNumber(1), 2);
    EXPECT_EQ(scenes().note(0), QStringLiteral("one\rtwo\rthree\rfour\rfive\rsix ") + QChar(0x00E9));
    EXPECT_EQ(scenes().seconds(0), "7");
    EXPECT_EQ(scenes().note(1), "second");
    const Scene* first = scenes().sceneOfRow(0);
    ASSERT_TRUE(first && first->getScenePicture());
    EXPECT_EQ(first->getScenePicture()->bounds(), QRect(0, 0, 480, 264));
    ASSERT_EQ(first->modelCount(), 2);
    const StageModel* back = first->theObjects();
    const StageModel* front = back->link();
    EXPECT_EQ(back->getInfo().modelName, "Torsa");
    EXPECT_EQ(front->getInfo().modelName, "Torsa-Arms Wide");
    EXPECT_TRUE(front->getInfo().flip);
    EXPECT_TRUE(front->getInfo().isFlat);
    EXPECT_FALSE(back->getInfo().flip);
    EXPECT_FALSE(back->getInfo().isFlat);
    ASSERT_TRUE(back->getInfo().theLightingSnapshot);
    EXPECT_EQ(back->getInfo().theLightingSnapshot->colorName[12], "L 105 Deep Orange");
    EXPECT_EQ(back->getInfo().theLightingSnapshot->level[12], 80);
    // A scene's model copy is kept as its files; shown, its picture has its mask.
    const std::unique_ptr<StageModel> shown = back->clone();
    ASSERT_TRUE(shown->getInfo().picture() && shown->getInfo().picture()->hasMask());

    EXPECT_EQ(ColorLibrary::colorSpecialName[3], "Deep Blue 2");
    EXPECT_EQ(ColorLibrary::colorSpecialRGB[3], Color(10, 20, 200));
    // The stage as it was saved: the custom backdrop and both models, the flat one in front.
    EXPECT_TRUE(stage->anyDropCustom());
    EXPECT_EQ(stage->dropNum(), 6);
    ASSERT_TRUE(stage->stageModels() && stage->stageModels()->link());
    EXPECT_EQ(stage->stageModels()->getInfo().modelName, "Torsa-Arms Wide");
    EXPECT_TRUE(stage->stageModels()->getInfo().isFlat);
    EXPECT_EQ(stage->stageModels()->link()->getInfo().modelName, "Torsa");
    EXPECT_EQ(app->showFolder, folder);
}

TEST_F(ShowTest, OpenShowNumbersFromOneAndAddShowGoesOnAfterTheRowsListed)
{
    record(QStringLiteral("a"), QStringLiteral("4"));
    record(QStringLiteral("b"), QStringLiteral("6"));
    const QString folder = dir.filePath(QStringLiteral("two"));
    saveAs(folder);
    record(QStringLiteral("c"), QStringLiteral("8"));
    ASSERT_EQ(scenes().rowCount(), 3);

    open(showIn(folder));
    ASSERT_EQ(scenes().rowCount(), 2);
    EXPECT_EQ(scenes().sceneNumber(0), 1);
    EXPECT_EQ(scenes().sceneNumber(1), 2);
    open(showIn(folder), true);
    ASSERT_EQ(scenes().rowCount(), 4);
    const QStringList notes{scenes().note(0), scenes().note(1), scenes().note(2), scenes().note(3)};
    EXPECT_EQ(notes, (QStringList{"a", "b", "a", "b"}));
    EXPECT_EQ(scenes().sceneNumber(2), 3);
    EXPECT_EQ(scenes().sceneNumber(3), 4);
    EXPECT_EQ(scenes().seconds(3), "6");
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(scripted->dialogTitles,
              (std::vector<QString>{QStringLiteral("Save Show As"), QStringLiteral("Open Show"), QStringLiteral("Add Show")}));
}

TEST_F(ShowTest, AShowOfMoreScenesThanTheListTakesGivesItsFirstThousandAndSaysWhy)
{
    const QString full = QStringLiteral("The scene list holds at most 1000 scenes: the rest of the show was not read.");
    // Shows of n scenes noted "scene 1" to "scene n", each the scene of a saved show of
    // one scene on an empty stage, without its picture; the saved show's Quick Colors
    // and stage follow them.
    stage->clearAllModels();
    record(QStringLiteral("one"), QStringLiteral("5"));
    ColorLibrary::colorSpecialName[4] = QStringLiteral("Quick Green");
    const QString folder = dir.filePath(QStringLiteral("many"));
    saveAs(folder);
    const QStringList saved = linesOf(showIn(folder));
    ASSERT_GT(saved.size(), 6);
    ASSERT_EQ(saved[1], QStringLiteral("1 scenes"));
    const qsizetype end = saved.indexOf(Scene::endObjectsWord);
    ASSERT_GT(end, 6);
    const QStringList block = saved.mid(6, end - 5); // after the picture's name, to its end
    const auto showOf = [&](int n) {
        QStringList lines{saved[0], QStringLiteral("%1 scenes").arg(n)};
        for (int i = 0; i < n; ++i)
            lines << QStringLiteral("%1 scene#").arg(i) << QStringLiteral("5") << QStringLiteral("scene %1").arg(i + 1)
                  << QStringLiteral("none.jpg") << block;
        lines << saved.mid(end + 1);
        const QString path = QDir(folder).filePath(QStringLiteral("%1.tvx").arg(n));
        writeLines(path, lines);
        return path;
    };

    for (int n : {1000, 1001, 1200}) {
        SCOPED_TRACE(n);
        ColorLibrary::colorSpecialName[4].clear();
        scripted->messages.clear();
        open(showOf(n));
        ASSERT_EQ(scenes().rowCount(), 1000);
        EXPECT_EQ(scenes().note(999), QStringLiteral("scene 1000"));
        if (n == 1000) {
            // Read whole, to its Quick Colors, without a word.
            EXPECT_TRUE(scripted->messages.empty());
            EXPECT_EQ(ColorLibrary::colorSpecialName[4], QStringLiteral("Quick Green"));
        } else {
            EXPECT_EQ(scripted->messages, std::vector<QString>{full});
            EXPECT_TRUE(ColorLibrary::colorSpecialName[4].isEmpty());
        }
    }
    // Added to a full list, a show adds nothing, and says why.
    scripted->messages.clear();
    open(showIn(folder), true);
    EXPECT_EQ(scenes().rowCount(), 1000);
    EXPECT_EQ(scripted->messages, std::vector<QString>{full});

    // The list counts its rows: the scenes of rows deleted take no room.
    open(showOf(3));
    for (int row : {2, 1})
        scenes().removeRow(row);
    ASSERT_EQ(scenes().rowCount(), 1);
    scripted->messages.clear();
    open(showOf(1000), true);
    EXPECT_EQ(scenes().rowCount(), 1000);
    EXPECT_EQ(scenes().note(999), QStringLiteral("scene 999"));
    EXPECT_EQ(scripted->messages, std::vector<QString>{full});
}

TEST_F(ShowTest, OpenShowLetsTheWindowsPaintUnderTheBusyCursorBeforeItReadsAndEndsItAfter)
{
    const QString folder = smallShow();
    record(QStringLiteral("second"), QStringLiteral("3"));
    // Where the windows paint, after the dialog and before the show is read: the list
    // still holds its two rows.
    int paints = 0;
    int rowsAtPaint = -1;
    bool busyAtPaint = false;
    scripted->beforeLongTask = [&] {
        ++paints;
        rowsAtPaint = scenes().rowCount();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        busyAtPaint = cursor && cursor->shape() == Qt::WaitCursor;
    };
    open(showIn(folder));
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(rowsAtPaint, 2);
    EXPECT_TRUE(busyAtPaint);
    EXPECT_EQ(scenes().rowCount(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(app->watchDepth(), 0);
}

TEST_F(ShowTest, WithoutItsPicturesFolderAShowIsNotReadAndTheShowFolderStays)
{
    record(QStringLiteral("kept"), QStringLiteral("5"));
    const QString folder = dir.filePath(QStringLiteral("bare"));
    ASSERT_TRUE(QDir().mkdir(folder));
    writeLines(showIn(folder), {QStringLiteral("TVX3 format= 8 1"), QStringLiteral("0 scenes")});
    open(showIn(folder));
    EXPECT_EQ(scripted->messages, std::vector<QString>{QStringLiteral("Cannot find TVX3pics folder with show file.")});
    EXPECT_EQ(scenes().rowCount(), 1);
    EXPECT_TRUE(app->showFolder.isEmpty());

    // A pictures folder of any letter case is found.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("tvx3pics")));
    writeLines(showIn(folder), {QStringLiteral("TVX2 format= 8 1"), QStringLiteral("0 scenes")});
    scripted->messages.clear();
    open(showIn(folder));
    // ...and a file that is no show is refused before the list is emptied.
    EXPECT_EQ(scripted->messages, std::vector<QString>{damaged});
    EXPECT_EQ(scenes().rowCount(), 1);
}

// Save As into a new folder that cannot be made, and Save into one that cannot be
// written: the message says why, where the system says why.
TEST_F(ShowTest, AFailedSaveSaysWhyWhereTheSystemSaysWhy)
{
    record(QStringLiteral("a"), QStringLiteral("4"));
    const QString full = QStringLiteral("\rThe disk is full.");
    const QString readOnly = QStringLiteral("\rThe disk can only be read.");
    const QString mayNot = QStringLiteral("\rYou may not change the show folder.");
    const struct {
        int error;
        QString reason;
    } failures[] = {{EROFS, readOnly}, {EACCES, mayNot}, {EPERM, mayNot}, {ENOSPC, full}, {EDQUOT, full}, {EIO, {}}};
    const QString folder = dir.filePath(QStringLiteral("saved"));
    saveAs(folder);
    ASSERT_TRUE(scripted->messages.empty());
    const std::map<QString, QByteArray> before = contentsOf(dir.path());
    for (const auto& [error, reason] : failures) {
        SCOPED_TRACE(error);
        scripted->diskStepError = error;
        // Save As into a new folder: the folder cannot be made.
        scripted->diskStepFailingNamed = QStringLiteral("make new show");
        scripted->messages.clear();
        saveAs(dir.filePath(QStringLiteral("new show")));
        EXPECT_EQ(scripted->messages, std::vector<QString>{App::cannotSaveMessage + reason});
        EXPECT_EQ(app->showFolder, folder);
        // Save: the show file cannot be written.
        scripted->diskStepFailingNamed = QStringLiteral("write TVX3Show.tvx");
        scripted->messages.clear();
        stage->touchScenes();
        EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
        EXPECT_EQ(scripted->messages, std::vector<QString>{App::cannotSaveMessage + reason});
        EXPECT_EQ(contentsOf(dir.path()), before);
    }
}

TEST_F(ShowTest, AFailedSaveLeavesTheOldShowAsItWasAndTheSceneListChanged)
{
    record(QStringLiteral("a"), QStringLiteral("4"));
    // Save As into a folder that cannot be made: its path runs through a file.
    QFile file(dir.filePath(QStringLiteral("a file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    saveAs(QDir(file.fileName()).filePath(QStringLiteral("my show")));
    EXPECT_EQ(scripted->messages, std::vector<QString>{App::cannotSaveMessage});
    EXPECT_TRUE(app->showFolder.isEmpty());
    EXPECT_TRUE(stage->dirtyScenes());
    EXPECT_FALSE(enabled(QString(menuitem::FileSave)));

    const QString folder = dir.filePath(QStringLiteral("kept"));
    saveAs(folder);
    ASSERT_EQ(scripted->messages.size(), 1u);
    const std::map<QString, QByteArray> before = contentsOf(folder);

    // The disk fills up part-way through the pictures, or in the show file: the bytes of
    // the pictures are measured by a save of the same show elsewhere.
    record(QStringLiteral("b"), QStringLiteral("5"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    saveAs(scratch);
    qint64 pictureBytes = 0;
    for (const auto& [name, bytes] : contentsOf(showfolder::findPicturesFolder(scratch)))
        pictureBytes += bytes.size();
    app->showFolder = folder;
    scenes().setNote(1, QStringLiteral("b, changed"));
    for (qint64 space : {qint64(20000), pictureBytes + 10}) {
        SCOPED_TRACE(space);
        scripted->diskSpace = space;
        scripted->messages.clear();
        EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
        EXPECT_EQ(scripted->messages, std::vector<QString>{App::cannotSaveMessage + QStringLiteral("\rThe disk is full.")});
        EXPECT_EQ(contentsOf(folder), before);
        EXPECT_TRUE(stage->dirtyScenes());
    }
    // Save As elsewhere fails the same way and keeps the show folder.
    saveAs(dir.filePath(QStringLiteral("elsewhere")));
    EXPECT_EQ(app->showFolder, folder);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("elsewhere"))).exists());
    scripted->diskSpace.reset();

    // Quitting still asks about the scene list; Cancel keeps the program.
    stage->bringToFront();
    ScriptedQuestions questions(stage->dirtyStage() ? std::deque<bool>{true, false} : std::deque<bool>{false});
    EXPECT_TRUE(bar().choose(QString(menuitem::FileQuit)));
    EXPECT_TRUE(questions.texts().contains(StageWindow::discardScenesQuestion));
    EXPECT_FALSE(app->exited);
}

TEST_F(ShowTest, AShowCutAtAnyLineIsReadAsFarAsItIsWholeWithOneMessage)
{
    const QString folder = smallShow();
    const QStringList lines = linesOf(showIn(folder));
    ASSERT_GT(lines.size(), 30);
    const QString cut = QDir(folder).filePath(QStringLiteral("cut.tvx"));
    for (int keep = 0; keep < lines.size(); ++keep) {
        SCOPED_TRACE(keep);
        writeLines(cut, lines.mid(0, keep));
        scripted->messages.clear();
        open(cut);
        EXPECT_EQ(std::count(scripted->messages.begin(), scripted->messages.end(), damaged), 1);
        EXPECT_LE(scenes().rowCount(), 1);
        ASSERT_TRUE(StageWindow::existing());
    }
    // Whole, it reads without a word.
    scripted->messages.clear();
    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(scenes().rowCount(), 1);

    // A model record without its "studio" line: the scenes before it stay.
    QStringList broken = lines;
    const qsizetype studio = broken.indexOf(QStringLiteral("studio"));
    ASSERT_GT(studio, 0);
    broken[studio] = QStringLiteral("stdio");
    writeLines(cut, broken);
    scripted->messages.clear();
    open(cut, true);
    EXPECT_EQ(scripted->messages, std::vector<QString>{damaged});
    EXPECT_EQ(scenes().rowCount(), 1);
}

TEST_F(ShowTest, DamagedPicturesCountAsMissing)
{
    using namespace picturefiles;
    const QString folder = smallShow(); // a scene, its model and a 64 x 48 custom backdrop
    const QDir pics(showfolder::findPicturesFolder(folder));
    const QStringList lines = linesOf(showIn(folder));
    ASSERT_EQ(lines[5], "tvxpic000001.jpg");                    // the scene picture
    ASSERT_TRUE(lines.contains(QStringLiteral("tvxpic000002.jpg"))); // its model's picture
    ASSERT_EQ(lines[lines.indexOf(QStringLiteral("1 #drops")) + 1], "tvxpic000003.jpg");
    // Each replaced by a damaged picture of another size.
    const auto replace = [&](const char* name, const QByteArray& bytes) {
        QFile f(pics.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    };
    const QByteArray other = encode(photo(200, 100), Type::jpeg);
    replace("tvxpic000001.jpg", other.left(other.size() * 6 / 10));
    replace("tvxpic000002.jpg", claimLarger(encode(photo(16, 16), Type::jpeg), Type::jpeg, 300));
    replace("tvxpic000003.jpg", other.chopped(1));

    const QtMessageCapture decoderComplaints;
    open(showIn(folder));
    expectTheSmallShowWithoutItsPictures();
    // The stage's custom backdrop is still the one it had.
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 64, 48));
}

TEST_F(ShowTest, NamesThatLeaveThePicturesFolderAreMissingPictures)
{
    const QString folder = smallShow();
    // A picture beside the show folder, which "../x.jpg" would reach.
    ASSERT_TRUE(QFile::copy(QDir(showfolder::findPicturesFolder(folder)).filePath("tvxpic000001.jpg"),
                            dir.filePath(QStringLiteral("x.jpg"))));
    QStringList lines = linesOf(showIn(folder));
    ASSERT_EQ(lines[5], "tvxpic000001.jpg"); // the scene picture
    lines[5] = QStringLiteral("../x.jpg");
    const qsizetype model = lines.indexOf(QStringLiteral("tvxpic000002.jpg"));
    const qsizetype backdrop = lines.indexOf(QStringLiteral("tvxpic000003.jpg"));
    ASSERT_GT(model, 5);
    ASSERT_EQ(lines[backdrop - 1], "1 #drops");
    lines[model] = QStringLiteral("/etc/passwd");
    lines[backdrop] = QStringLiteral("a/b.jpg");
    writeLines(showIn(folder), lines);

    stage->dropSelect(1);
    open(showIn(folder));
    expectTheSmallShowWithoutItsPictures();
}

TEST_F(ShowTest, EveryNameAndNoteTheShowFileCarriesReadsBackAsItWasWritten)
{
    // Texts that come from outside the program: a gel or a Quick Color named by a dropped
    // text, a model named by its file, a note typed or pasted.
    torsa->light(12)->setHang(true);
    torsa->light(12)->haveColor(Color(30, 60, 200), QStringLiteral("Deep\nBlue\r\nTwo"));
    torsa->light(12)->haveLevel(70);
    torsa->imageTheScene();
    stage->dropLight(1)->haveColor(Color(200, 10, 10), QStringLiteral("Drop\rRed"));
    stage->dropLight(1)->haveLevel(90);
    stage->stageModels()->setModelName(QStringLiteral("Torsa\nTwo"));
    ColorLibrary::colorSpecialName[4] = QStringLiteral("Quick\r\nGreen");
    ColorLibrary::colorSpecialRGB[4] = Color(10, 200, 10);
    // A capital E grave is the character that stands for a note's line breaks in the file.
    const QString note = QStringLiteral("\u00C9T\u00C9 \u00C0 \u00C8ZE\nsecond line \u00C8");
    record(note, QStringLiteral("4"));
    record(QStringLiteral("after"), QStringLiteral("6"));
    const QString folder = dir.filePath(QStringLiteral("names"));
    saveAs(folder);
    ASSERT_TRUE(scripted->messages.empty());

    ColorLibrary::colorSpecialName[4].clear();
    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());
    ASSERT_EQ(scenes().rowCount(), 2);
    EXPECT_EQ(scenes().note(0), QStringLiteral("\u00C9T\u00C9 \u00C0 \u00C8ZE\rsecond line \u00C8"));
    EXPECT_EQ(scenes().note(1), "after");
    EXPECT_EQ(scenes().seconds(1), "6");
    const Scene* first = scenes().sceneOfRow(0);
    ASSERT_TRUE(first && first->theObjects());
    // A line break in a name is written as a blank, so the name stays on its line.
    const StageModelRecord& model = first->theObjects()->getInfo();
    EXPECT_EQ(model.modelName, "Torsa Two");
    ASSERT_TRUE(model.theLightingSnapshot);
    EXPECT_EQ(model.theLightingSnapshot->colorName[12], "Deep Blue Two");
    EXPECT_EQ(model.theLightingSnapshot->filterColor[12], Color(30, 60, 200));
    EXPECT_EQ(model.theLightingSnapshot->level[12], 70);
    EXPECT_EQ(first->dropColorNames[1], "Drop Red");
    EXPECT_EQ(first->dropLevels[1], 90);
    EXPECT_EQ(ColorLibrary::colorSpecialName[4], "Quick Green");
    EXPECT_EQ(ColorLibrary::colorSpecialRGB[4], Color(10, 200, 10));
}

TEST_F(ShowTest, NamesAndNotesBeginningWithAZeroWidthNoBreakSpaceKeepIt)
{
    // U+FEFF is also the byte-order mark: only the file's own, before its first line, is one.
    const QString feff(QChar(0xFEFF));
    torsa->light(12)->setHang(true);
    torsa->light(12)->haveColor(Color(30, 60, 200), feff + QStringLiteral("Deep Blue"));
    torsa->light(12)->haveLevel(70);
    torsa->imageTheScene();
    ColorLibrary::colorSpecialName[4] = feff + feff + QStringLiteral("Quick Green");
    record(feff + QStringLiteral("note"), QStringLiteral("4"));
    const QString folder = dir.filePath(QStringLiteral("marks"));
    saveAs(folder);
    ASSERT_TRUE(scripted->messages.empty());

    ColorLibrary::colorSpecialName[4].clear();
    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());
    ASSERT_EQ(scenes().rowCount(), 1);
    EXPECT_EQ(scenes().note(0), feff + QStringLiteral("note"));
    const Scene* first = scenes().sceneOfRow(0);
    ASSERT_TRUE(first && first->theObjects());
    ASSERT_TRUE(first->theObjects()->getInfo().theLightingSnapshot);
    EXPECT_EQ(first->theObjects()->getInfo().theLightingSnapshot->colorName[12], feff + QStringLiteral("Deep Blue"));
    EXPECT_EQ(ColorLibrary::colorSpecialName[4], feff + feff + QStringLiteral("Quick Green"));
}

TEST_F(ShowTest, ARefusedShowChangesNeitherTheScenesNorTheShowFolderNorFileSave)
{
    const QString noPictures = QStringLiteral("Cannot find TVX3pics folder with show file.");
    auto showFolderWithPictures = [&](const QString& name) {
        const QString folder = dir.filePath(name);
        EXPECT_TRUE(QDir().mkpath(QDir(folder).filePath(showfolder::picturesFolderName)));
        return folder;
    };
    const QString bare = dir.filePath(QStringLiteral("bare"));
    ASSERT_TRUE(QDir().mkdir(bare));
    writeLines(showIn(bare), {QStringLiteral("TVX3 format= 7 1"), QStringLiteral("0 scenes"), QStringLiteral("0 #drops")});
    const QString notAShow = showFolderWithPictures(QStringLiteral("not a show"));
    writeLines(showIn(notAShow), {QStringLiteral("TVX2 format= 8 1"), QStringLiteral("0 scenes")});
    // A FIFO would hold a reader waiting for a writer that never comes.
    const QString fifo = showFolderWithPictures(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(showIn(fifo)).constData(), 0600), 0);
    // A device that never ends.
    const QString endless = showFolderWithPictures(QStringLiteral("endless"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), showIn(endless)));
    // A show that begins well but is larger than any show: refused before it is read
    // (the file is sparse, so it takes no room on the disk).
    const QString huge = showFolderWithPictures(QStringLiteral("huge"));
    writeLines(showIn(huge), {QStringLiteral("TVX3 format= 7 1"), QStringLiteral("0 scenes"), QStringLiteral("0 #drops")});
    ASSERT_TRUE(QFile::resize(showIn(huge), showfolder::largestShowFile + 1));
    const struct {
        QString folder;
        QString message;
    } refused[] = {{bare, noPictures}, {notAShow, damaged}, {fifo, damaged}, {endless, damaged}, {huge, damaged}};
    const QByteArray notAShowBytes = bytesOf(showIn(notAShow));

    record(QStringLiteral("kept"), QStringLiteral("5"));
    auto tryEach = [&](const QString& showFolder, bool saveEnabled) {
        for (const auto& r : refused) {
            for (bool add : {false, true}) {
                SCOPED_TRACE((r.folder + (add ? " added" : " opened")).toStdString());
                scripted->messages.clear();
                open(showIn(r.folder), add);
                EXPECT_EQ(scripted->messages, std::vector<QString>{r.message});
                ASSERT_EQ(scenes().rowCount(), 1);
                EXPECT_EQ(scenes().note(0), "kept");
                EXPECT_EQ(app->showFolder, showFolder);
                EXPECT_EQ(enabled(QString(menuitem::FileSave)), saveEnabled);
            }
        }
    };
    // Before any show folder is chosen, and with one.
    tryEach(QString(), false);
    const QString mine = dir.filePath(QStringLiteral("mine"));
    saveAs(mine);
    tryEach(mine, true);

    // File > Save writes into the show's own folder, never over the file that was refused.
    scenes().setNote(0, QStringLiteral("kept, changed"));
    scripted->messages.clear();
    EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(bytesOf(showIn(notAShow)), notAShowBytes);
    EXPECT_TRUE(linesOf(showIn(mine)).contains(QStringLiteral("kept, changed")));
}

TEST_F(ShowTest, APictureOutsideThePicturesFolderIsMissingThoughALinkLeadsThere)
{
    const QString folder = smallShow();
    // The pictures folder itself a link the user made: the pictures live elsewhere.
    const QString pics = showfolder::findPicturesFolder(folder);
    const QString elsewhere = dir.filePath(QStringLiteral("pictures elsewhere"));
    ASSERT_TRUE(QDir().rename(pics, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, pics));
    const QDir in(elsewhere);
    // A picture on the user's disk, outside the show, of a size no picture of the show has.
    const QString outside = dir.filePath(QStringLiteral("private.jpg"));
    writePicture(outside, 100, 60, Color(250, 0, 250));
    // The scene, the model and the backdrop link out, by absolute and by relative path;
    // the stage's picture links to a file inside, which is kept.
    const QStringList lines = linesOf(showIn(folder));
    ASSERT_EQ(lines[5], "tvxpic000001.jpg");
    ASSERT_TRUE(lines.contains("tvxpic000002.jpg") && lines.contains("tvxpic000003.jpg"));
    ASSERT_EQ(lines[lines.indexOf("tvxpic000003.jpg") - 1], "1 #drops");
    const struct {
        const char* name;
        QString target;
    } links[] = {{"tvxpic000001.jpg", outside},
                 {"tvxpic000002.jpg", QStringLiteral("../private.jpg")},
                 {"tvxpic000003.jpg", QStringLiteral("../private.jpg")}};
    for (const auto& link : links) {
        ASSERT_TRUE(QFile::remove(in.filePath(link.name)));
        ASSERT_TRUE(QFile::link(link.target, in.filePath(link.name)));
    }
    ASSERT_TRUE(QFile::rename(in.filePath("tvxpic000004.jpg"), in.filePath("stage.jpg")));
    ASSERT_TRUE(QFile::link(QStringLiteral("stage.jpg"), in.filePath("tvxpic000004.jpg")));

    stage->dropSelect(1);
    scripted->messages.clear();
    open(showIn(folder));
    EXPECT_EQ(scripted->messages, std::vector<QString>{StageWindow::showProblemsMessage});
    ASSERT_EQ(scenes().rowCount(), 1);
    const Scene* scene = scenes().sceneOfRow(0);
    EXPECT_FALSE(scene->getScenePicture());
    ASSERT_EQ(scene->modelCount(), 1);
    EXPECT_EQ(scene->theObjects()->getInfo().pic->bounds(), QRect(0, 0, 10, 10)); // no model's picture
    ASSERT_TRUE(stage->originalDrop());
    EXPECT_NE(stage->originalDrop()->bounds(), QRect(0, 0, 100, 60));
    // The stage's picture, linked inside the folder, was read: the show's stage came back.
    ASSERT_TRUE(stage->stageModels());

    // The next save copies none of it into the show: opened again, the scene is black.
    scripted->messages.clear();
    ASSERT_TRUE(bar().choose(QString(menuitem::FileSave)));
    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());
    ASSERT_EQ(scenes().rowCount(), 1);
    const PicturePtr again = scenes().sceneOfRow(0)->getScenePicture();
    ASSERT_TRUE(again);
    EXPECT_LT(int(centreOf(*again) >> 16), 30);
}

TEST_F(ShowTest, ASceneOrModelPictureOfAnotherSizeCostsNoMoreThanItsOwn)
{
    record(QStringLiteral("a"), QStringLiteral("5"));
    record(QStringLiteral("b"), QStringLiteral("5"));
    const QString folder = dir.filePath(QStringLiteral("sizes"));
    saveAs(folder);
    const QStringList lines = linesOf(showIn(folder));
    const QDir pics(showfolder::findPicturesFolder(folder));
    // Scene a's picture claims far more than a stage picture, scene b's less; scene a's
    // model picture claims more than a studio picture.
    ASSERT_EQ(lines[5], "tvxpic000001.jpg");
    const QString modelPicture = lines[lines.indexOf(QStringLiteral("canvas"), 5) + 1];
    const qsizetype second = lines.indexOf(QStringLiteral("1 scene#"));
    ASSERT_GT(second, 5);
    const QString secondPicture = lines[second + 3];
    ASSERT_EQ(secondPicture, "tvxpic000003.jpg");
    writePicture(pics.filePath(QStringLiteral("tvxpic000001.jpg")), 2000, 1500, Color(250, 0, 0));
    writePicture(pics.filePath(secondPicture), 48, 30, Color(0, 0, 250));
    writePicture(pics.filePath(QStringLiteral("tvxpic000002.jpg")), 2000, 1500, Color(0, 250, 0));

    open(showIn(folder));
    EXPECT_TRUE(scripted->messages.empty());
    ASSERT_EQ(scenes().rowCount(), 2);
    const PicturePtr a = scenes().sceneOfRow(0)->getScenePicture();
    const PicturePtr b = scenes().sceneOfRow(1)->getScenePicture();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->bounds(), QRect(0, 0, 480, 264));
    EXPECT_EQ(b->bounds(), QRect(0, 0, 480, 264));
    EXPECT_GT(int(centreOf(*a) >> 16), 200);
    EXPECT_GT(int(centreOf(*b) & 0xFF), 200);
    ASSERT_EQ(scenes().sceneOfRow(0)->modelCount(), 1);
    // Each model as it shows: a picture it keeps as its file is decoded then.
    const auto shown = [this](int row) { return scenes().sceneOfRow(row)->theObjects()->clone()->getInfo().picture(); };
    EXPECT_EQ(shown(0)->bounds(), QRect(0, 0, 10, 10));
    EXPECT_NE(shown(1)->bounds(), QRect(0, 0, 10, 10));
}

TEST_F(ShowTest, ACustomBackdropCountOtherThanZeroOrOneIsDamage)
{
    const QString folder = smallShow();
    const QStringList lines = linesOf(showIn(folder));
    const qsizetype drops = lines.indexOf(QStringLiteral("1 #drops"));
    ASSERT_GT(drops, 0);
    const QString cut = QDir(folder).filePath(QStringLiteral("count.tvx"));
    for (const char* count : {"2", "2147483647", "-1", "one"}) {
        SCOPED_TRACE(count);
        QStringList damagedLines = lines;
        damagedLines[drops] = QLatin1String(count) + QStringLiteral(" #drops");
        writeLines(cut, damagedLines);
        stage->dropSelect(1);
        ColorLibrary::colorSpecialName[0] = QStringLiteral("mine");
        const PicturePtr backdrop = stage->originalDrop();
        scripted->messages.clear();
        open(cut);
        EXPECT_EQ(scripted->messages, std::vector<QString>{damaged});
        // The scenes before it stay; what follows it is not read.
        EXPECT_EQ(scenes().rowCount(), 1);
        EXPECT_EQ(stage->dropNum(), 1);
        EXPECT_EQ(stage->originalDrop(), backdrop);
        EXPECT_EQ(ColorLibrary::colorSpecialName[0], "mine");
    }
}

} // namespace


namespace {

// The picture file each scene of a show names, in row order, read from the show file.
QStringList scenePictureFiles(const QString& folder)
{
    const QStringList lines = linesOf(QDir(folder).filePath(showfolder::showFileName));
    QStringList files;
    for (qsizetype i = 0; i + 3 < lines.size(); ++i)
        if (lines[i].endsWith(QLatin1String(" scene#")))
            files << QDir(showfolder::findPicturesFolder(folder)).filePath(lines[i + 3]);
    return files;
}

} // namespace

TEST_F(ShowTest, AShowsStagePicturesAreKeptAsTheirFilesAndGoBackAsTheyWere)
{
    stage->dropSelect(1);
    record(QStringLiteral("white"), QStringLiteral("5"));
    stage->dropSelect(2);
    record(QStringLiteral("blue"), QStringLiteral("5"));
    const QString first = dir.filePath(QStringLiteral("first"));
    saveAs(first);
    const QStringList firstFiles = scenePictureFiles(first);
    ASSERT_EQ(firstFiles.size(), 2);

    open(showIn(first));
    ASSERT_EQ(scenes().rowCount(), 2);
    // Each shows as its file decodes, and asked for again while it is held, it is the
    // same picture.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const PicturePtr shown = scenes().sceneOfRow(row)->getScenePicture();
        const PicturePtr file = imagefiles::openPicture(firstFiles[row]);
        ASSERT_TRUE(shown && file);
        EXPECT_EQ(shown->image(), file->image());
        EXPECT_EQ(scenes().sceneOfRow(row)->getScenePicture(), shown);
    }
    // Saved again, a scene's picture is its file as it was, not a copy coded once more.
    const QString second = dir.filePath(QStringLiteral("second"));
    saveAs(second);
    const QStringList secondFiles = scenePictureFiles(second);
    ASSERT_EQ(secondFiles.size(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(bytesOf(secondFiles[row]), bytesOf(firstFiles[row])) << row;
}

namespace {

// The bytes of every picture file the show in `folder` names, in the order of its lines:
// each scene's stage picture, its models' pictures each followed by its mask, the custom
// backdrop, then the same of the stage as it stood.
std::vector<QByteArray> namedPictureFiles(const QString& folder)
{
    const QDir pics(showfolder::findPicturesFolder(folder));
    std::vector<QByteArray> files;
    for (const QString& line : linesOf(QDir(folder).filePath(showfolder::showFileName)))
        for (const QString& name : {line, QLatin1Char('m') + line})
            if (!line.isEmpty() && QFileInfo(pics.filePath(name)).isFile())
                files.push_back(bytesOf(pics.filePath(name)));
    return files;
}

class ShowPicturesTest : public ShowTest {
protected:
    // Two scenes of the start-up model before a custom backdrop like a photo, saved.
    QString savedShow()
    {
        EXPECT_TRUE(stage->dropHaveCustom(Picture::fromImage(picturefiles::photo(240, 160))));
        record(QStringLiteral("first"), QStringLiteral("5"));
        choose(menuitem::EditSelectAll);
        stage->stageModels()->slideSelection(40, 0);
        record(QStringLiteral("second"), QStringLiteral("5"));
        const QString folder = dir.filePath(QStringLiteral("show"));
        saveAs(folder);
        return folder;
    }
    // A menu item chosen with the stage in front.
    void choose(QLatin1String name)
    {
        stage->bringToFront();
        EXPECT_TRUE(bar().choose(name));
    }
    void openAndSave(const QString& folder)
    {
        open(showIn(folder));
        ASSERT_EQ(scenes().rowCount(), 2);
        EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
        app->showSweeper.wait();
    }
};

} // namespace

TEST_F(ShowPicturesTest, AShowOpenedAndSavedFiveTimesUnchangedWritesEveryPictureFileAsItWas)
{
    const QString folder = savedShow();
    // Two scenes of a stage picture, a model and its mask; the backdrop; the stage.
    const std::vector<QByteArray> saved = namedPictureFiles(folder);
    ASSERT_EQ(saved.size(), 10u);
    // The stage as it stands is pictured afresh at every save: once the show is read
    // back, its models and backdrop as their files give them.
    const size_t stageNow = saved.size() - 3;
    std::vector<QByteArray> firstSave;
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        openAndSave(folder);
        const std::vector<QByteArray> files = namedPictureFiles(folder);
        ASSERT_EQ(files.size(), saved.size());
        if (firstSave.empty())
            firstSave = files;
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_TRUE(files[i] == firstSave[i]) << "file " << i << " differs from the first save's";
            if (i != stageNow)
                EXPECT_TRUE(files[i] == saved[i]) << "file " << i << " differs from the show's";
        }
    }
    // The scenes' model copies hold their files, no pixels, until a scene is shown.
    for (int row = 0; row < 2; ++row) {
        ASSERT_TRUE(scenes().sceneOfRow(row)->theObjects());
        EXPECT_FALSE(scenes().sceneOfRow(row)->theObjects()->getInfo().pic) << row;
    }
}

TEST_F(ShowPicturesTest, AModelPictureChangedIsCodedAnewAndEveryOtherGoesBackAsItWas)
{
    const QString folder = savedShow();
    const std::vector<QByteArray> saved = namedPictureFiles(folder);
    ASSERT_EQ(saved.size(), 10u);
    open(showIn(folder));
    // The stage's model painted in its studio.
    choose(menuitem::EditSelectAll);
    scripted->colorAnswers.push_back(Color(250, 200, 10));
    choose(menuitem::ModelPaint);
    EXPECT_TRUE(bar().choose(QString(menuitem::FileSave)));
    const std::vector<QByteArray> files = namedPictureFiles(folder);
    ASSERT_EQ(files.size(), saved.size());
    const size_t stageNow = saved.size() - 3;
    const size_t modelNow = saved.size() - 2;
    for (size_t i = 0; i < files.size(); ++i)
        if (i == stageNow || i == modelNow)
            EXPECT_FALSE(files[i] == saved[i]) << "file " << i << " is the show's";
        else if (i != modelNow + 1) // its mask: the same silhouette, coded anew
            EXPECT_TRUE(files[i] == saved[i]) << "file " << i << " differs from the show's";
}
