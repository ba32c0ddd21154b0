// Damaged and hostile show files and scene blocks, kept beside this test: each is read as
// far as it is whole, with at most one message of each kind, never opens a picture outside
// the show's pictures folder, and leaves the program running.
#include "HostileFixtures.h"
#include "StageFixture.h"

#include "app/ShowFolder.h"
#include "pixels/ImageFiles.h"
#include "platform/MenuNames.h"
#include "pixels/TextFile.h"
#include "stage/SceneList.h"
#include "stage/StageModel.h"
#include "stage/Scene.h"

#include <QTemporaryDir>
#include <algorithm>

namespace {

// A picture outside the pictures folder, of a size no picture inside has.
constexpr int secretWidth = 13;
constexpr int secretHeight = 17;

// Identifies the outside picture by its 13 by 17 size alone, so a decoded picture is caught
// whichever file it came from; a null picture never counts as the secret.
bool isSecret(const PicturePtr& p)
{
    return p && p->width() == secretWidth && p->height() == secretHeight;
}

// Counts the models chained through link(); a null head gives 0.
int modelCount(const StageModel* m)
{
    int n = 0;
    for (; m; m = m->link())
        ++n;
    return n;
}

class HostileShows : public StartedStageTest {
protected:
    void SetUp() override
    {
        StartedStageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        show = dir.filePath(QStringLiteral("show"));
        // One recorded scene is saved through Save As to the scripted path, which creates the show
        // folder that every fixture is later written into and read from.
        stage->recordNewScene();
        scripted->saveAnswers.push_back(show);
        ASSERT_TRUE(choose(menuitem::FileSaveAs));
        // The save must pass silently, so any message a fixture later brings up is that fixture's
        // own.
        ASSERT_TRUE(scripted->messages.empty());
        const PicturePtr secret = Picture::create(secretWidth, secretHeight, Color(200, 40, 40));
        secretPath = dir.filePath(QStringLiteral("secret.jpg"));
        ASSERT_TRUE(imagefiles::saveJpeg(*secret, secretPath));
        // The secret is written twice: beside the show folder and straight inside it. Both copies
        // lie outside the show's pictures folder, so neither may ever be decoded.
        ASSERT_TRUE(imagefiles::saveJpeg(*secret, QDir(show).filePath(QStringLiteral("secret.jpg"))));
        // The custom backdrop the fixtures name.
        const PicturePtr backdrop = Picture::create(24, 16, Color(20, 200, 40));
        // A 24 by 16 picture inside the pictures folder, so a fixture's backdrop that names it has
        // a real file to load.
        ASSERT_TRUE(imagefiles::saveJpeg(*backdrop, QDir(showfolder::findPicturesFolder(show)).filePath(QStringLiteral("tvxpic000006.jpg"))));
    }

    // A scene's model copy as it shows, its picture decoded from the files it keeps.
    static PicturePtr shownPicture(const StageModel& m) { return m.clone()->getInfo().picture(); }

    // Puts the outside picture's absolute path wherever a fixture holds the placeholder; the bytes
    // are taken by value, so the fixture itself is left unchanged.
    QByteArray withSecret(QByteArray bytes) const { return bytes.replace("@SECRET@", secretPath.toUtf8()); }

    // Looks in every place a read picture can end up: each scene's picture, each model of each
    // scene as it shows, each model on the stage, and the stage's original backdrop.
    void requireNoSecretRead()
    {
        const SceneList& scenes = stage->sceneList();
        for (int row = 0; row < scenes.rowCount(); ++row) {
            EXPECT_FALSE(isSecret(scenes.getScenePicture(scenes.sceneNumber(row))));
            // Rows without a scene object are skipped, but their scene picture was still checked
            // above.
            if (const Scene* scene = scenes.sceneOfRow(row)) {
                for (const StageModel* m = scene->theObjects(); m; m = m->link()) {
                    EXPECT_FALSE(isSecret(shownPicture(*m)));
                }
            }
        }
        for (const StageModel* m = stage->stageModels(); m; m = m->link())
            EXPECT_FALSE(isSecret(m->getInfo().pic));
        EXPECT_FALSE(isSecret(stage->originalDrop()));
    }

    QTemporaryDir dir;
    QString show;
    QString secretPath;
};

TEST_F(HostileShows, EachIsReadAsFarAsItIsWholeWithOneMessageAndNothingFromOutside)
{
    const QString readError = QStringLiteral("Error reading file.");
    // Shows that are whole however odd their lines: every scene comes in, nothing is said.
    const QStringList whole = {QStringLiteral("whole"), QStringLiteral("cr-line-ends"), QStringLiteral("crlf-line-ends"),
                               QStringLiteral("note-invalid-utf8"), QStringLiteral("format-7-stage-ignored")};
    const std::vector<hostile::Fixture> shows = hostile::fixtures("stage/show_file");
    hostile::expectNamed(shows, whole);
    for (const hostile::Fixture& f : shows) {
        SCOPED_TRACE(f.name.toStdString());
        // Each fixture overwrites the same show file, so every one is opened from inside the saved
        // show's folder.
        QFile file(QDir(show).filePath(showfolder::showFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(withSecret(f.bytes)), withSecret(f.bytes).size());
        file.close();
        // Counted before the open, so a damaged show can be shown to have added no model to the
        // stage.
        const int modelsBefore = modelCount(stage->stageModels());
        // Cleared per fixture, so the counts below judge one open only.
        scripted->messages.clear();
        scripted->openAnswers.push_back(file.fileName());
        ASSERT_TRUE(choose(menuitem::FileOpen));

        const std::vector<QString>& said = scripted->messages;
        EXPECT_LE(std::count(said.begin(), said.end(), readError), 1);
        EXPECT_LE(std::count(said.begin(), said.end(), StageWindow::showProblemsMessage), 1);
        for (const QString& m : said) {
            EXPECT_TRUE(m == readError || m == StageWindow::showProblemsMessage) << m.toStdString();
        }
        // Fixtures named damaged- must say they could not be read and leave the stage's models as
        // they were; those named backdrop- must report a show problem.
        if (f.name.startsWith(QLatin1String("damaged-"))) {
            EXPECT_NE(std::find(said.begin(), said.end(), readError), said.end());
            EXPECT_EQ(modelCount(stage->stageModels()), modelsBefore);
        }
        if (f.name.startsWith(QLatin1String("backdrop-"))) {
            EXPECT_NE(std::find(said.begin(), said.end(), StageWindow::showProblemsMessage), said.end());
        }
        if (whole.contains(f.name)) {
            EXPECT_TRUE(said.empty());
            EXPECT_EQ(stage->sceneList().rowCount(), 1);
        }
        // Run for every fixture, whatever it said, including ones that failed partway.
        requireNoSecretRead();
    }
}

TEST_F(HostileShows, SceneBlocksReadWholeOrReportWhereTheyBroke)
{
    const QString pics = showfolder::findPicturesFolder(show);
    ASSERT_FALSE(pics.isEmpty());
    const QStringList whole = {QStringLiteral("whole"), QStringLiteral("numbers-out-of-range"),
                               QStringLiteral("crlf-and-invalid-utf8"), QStringLiteral("many-models"),
                               QStringLiteral("names-outside")};
    const std::vector<hostile::Fixture> blocks = hostile::fixtures("stage/scene_block");
    hostile::expectNamed(blocks, whole);
    for (const hostile::Fixture& f : blocks) {
        SCOPED_TRACE(f.name.toStdString());
        LineReader in(withSecret(f.bytes));
        imagefiles::PictureFolder folder(pics);
        Scene scene;
        // The block is read directly, without the menu, with picture names resolved against the
        // show's pictures folder only.
        const ReadResult result = scene.doRead(in, folder, stage);
        // A block succeeds exactly when it is in the whole list; a failure must name a line
        // counted from 1 and give a message.
        EXPECT_EQ(result.ok, whole.contains(f.name));
        if (!result.ok) {
            EXPECT_GE(result.line, 1);
            EXPECT_FALSE(result.message.isEmpty());
        }
        EXPECT_FALSE(isSecret(scene.getScenePicture()));
        for (const StageModel* m = scene.theObjects(); m; m = m->link()) {
            EXPECT_FALSE(isSecret(shownPicture(*m)));
        }
        if (f.name == QLatin1String("many-models")) {
            EXPECT_EQ(scene.modelCount(), 41);
        }
    }
}

}
