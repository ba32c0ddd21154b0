// A scene: captured from the stage and put back, written as its block and read back,
// and blocks that come damaged, cut short or name pictures that are missing.
#include "StageFixture.h"
#include "EncodedPictures.h"

#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/Scene.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace {

class SceneRecordTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        ASSERT_TRUE(pics.isValid());
        stage = start();
        ASSERT_TRUE(stage);
        torsa = app->getStudioWindowByNumber(2);
        ASSERT_TRUE(torsa);
    }

    QStringList write(const Scene& s)
    {
        TextWriter out;
        imagefiles::JpegBatch batch;
        s.doSave(out, batch, [this] { return QStringLiteral("tvxpic%1.jpg").arg(++pictureCount, 6, 10, QLatin1Char('0')); });
        EXPECT_TRUE(writeEncodedPictures(batch, pics.path()));
        QStringList lines = out.text().split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

    ReadResult read(Scene& s, const QStringList& lines)
    {
        LineReader in(lines.join(QLatin1Char('\n')));
        imagefiles::PictureFolder folder(pics.path());
        return s.doRead(in, folder, stage);
    }

    // The stage's models from the front to the back, by name.
    std::string stageOrder() const
    {
        std::string s;
        for (StageModel* m = stage->stageModels(); m; m = m->link())
            s += m->getInfo().modelName.toStdString();
        return s;
    }

    // Models A (front), B and C (back) lit by Torsa's studio, the start-up model removed.
    void lineUpABC()
    {
        stage->clearAllModels();
        for (const char* name : {"C", "B", "A"}) {
            stage->addObjectFromWindow(torsa, name[0] == 'A' ? 200 : name[0] == 'B' ? 260 : 320);
            stage->stageModels()->setModelName(QLatin1String(name));
        }
    }

    QTemporaryDir pics;
    int pictureCount = 0;
    StageWindow* stage = nullptr;
    StudioWindow* torsa = nullptr;
};

TEST_F(SceneRecordTest, AnEmptyStageIsElevenLinesWithTheDefaultDropLights)
{
    stage->clearAllModels();
    const std::unique_ptr<Scene> scene = stage->getScene();
    EXPECT_EQ(write(*scene), (QStringList{
                                 "tvxpic000001.jpg",
                                 "1 240 132 1 -W drop",
                                 "0 RED 255 0 0 0",
                                 "0 GRN 0 255 0 0",
                                 "100 BLUE 0 0 255 0",
                                 "0 NC 255 255 255 0",
                                 "0 BLUE 0 0 255 0",
                                 "0 GRN 0 255 0 0",
                                 "0 RED 255 0 0 0",
                                 "0 NC 255 255 255 0",
                                 "endObjects",
                             }));
    // The picture went into the folder at the stage's size.
    const PicturePtr pic = imagefiles::openPicture(QDir(pics.path()).filePath("tvxpic000001.jpg"));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 480);
    EXPECT_EQ(pic->height(), 264);
    EXPECT_EQ(scene->modelCount(), 0);
    EXPECT_EQ(scene->getNegDropPic(), stage->dropPicture());
}

TEST_F(SceneRecordTest, TheWorklightTravelsBothWays)
{
    stage->setWorklight(true);
    std::unique_ptr<Scene> lit = stage->getScene();
    EXPECT_TRUE(lit->works);
    const QStringList lines = write(*lit);
    EXPECT_TRUE(lines[1].endsWith(" +W drop")) << lines[1].toStdString();

    stage->setWorklight(false);
    EXPECT_TRUE(write(*stage->getScene())[1].endsWith(" -W drop"));

    // Put back, each scene sets the stage's worklight its own way.
    stage->loadScene(*lit);
    EXPECT_TRUE(stage->worklight());
    stage->setWorklight(false);
    std::unique_ptr<Scene> dark = stage->getScene();
    stage->setWorklight(true);
    stage->loadScene(*dark);
    EXPECT_FALSE(stage->worklight());

    // Reading: only "+W", in any case, is on.
    const std::pair<const char*, bool> fields[] = {{"+W", true}, {"+w", true}, {"-W", false}, {"", false}, {"W+", false}, {"+W2", false}};
    for (const auto& [field, on] : fields) {
        SCOPED_TRACE(field);
        QStringList block = lines;
        block[1] = QStringLiteral("1 240 132 1 %1 drop").arg(QLatin1String(field));
        Scene s;
        read(s, block);
        EXPECT_EQ(s.works, on);
    }
}

TEST_F(SceneRecordTest, ModelsAreWrittenFrontFirstAndComeBackInTheirOrder)
{
    lineUpABC();
    ASSERT_EQ(stageOrder(), "ABC");
    const std::unique_ptr<Scene> scene = stage->getScene();
    // The scene keeps them back-most first.
    ASSERT_EQ(scene->modelCount(), 3);
    EXPECT_EQ(scene->theObjects()->getInfo().modelName, "C");

    const QStringList lines = write(*scene);
    QStringList written;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "object")
            written << lines[i + 1];
    EXPECT_EQ(written, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(lines.last(), "endObjects");

    Scene back;
    const ReadResult r = read(back, lines);
    EXPECT_TRUE(r.ok) << r.line << " " << r.message.toStdString();
    stage->clearAllModels();
    stage->loadScene(back);
    EXPECT_EQ(stageOrder(), "ABC");
    // Each copy keeps its place; none has a studio window until one is needed.
    const StageModel* a = stage->stageModels();
    EXPECT_EQ(a->left(), scene->theObjects()->link()->link()->getInfo().canvasLeft);
    for (StageModel* m = stage->stageModels(); m; m = m->link())
        EXPECT_EQ(m->getStudioWindow(), nullptr);
}

TEST_F(SceneRecordTest, CaptureAndLoadCarryTheBackdropAndTheDropLights)
{
    stage->dropSelect(3);
    stage->dropLight(5)->haveColor(Color(10, 20, 30), QStringLiteral("L 201"));
    stage->dropLight(5)->haveLevel(40);
    stage->dropLight(5)->haveGobo(2);
    const std::unique_ptr<Scene> scene = stage->getScene();
    EXPECT_EQ(scene->dropNum, 3);
    EXPECT_EQ(scene->dropLevels[5], 40);
    EXPECT_EQ(scene->dropColorNames[5], "L 201");

    // Every drop-light line ends in gobo 0, whatever the light's gobo.
    const QStringList lines = write(*scene);
    EXPECT_EQ(lines[6], "40 L 201 10 20 30 0");

    Scene back;
    ASSERT_TRUE(read(back, lines).ok);
    stage->dropSelect(1);
    stage->dropLight(5)->haveColor(colors::white, QStringLiteral("NC"));
    stage->dropLight(5)->haveLevel(0);
    stage->loadScene(back);
    EXPECT_EQ(stage->dropNum(), 3);
    EXPECT_EQ(stage->dropLight(5)->getColorName(), "L 201");
    EXPECT_EQ(stage->dropLight(5)->getFilterColor(), Color(10, 20, 30));
    EXPECT_EQ(stage->dropLight(5)->getLevel(), 40);
    EXPECT_EQ(stage->dropLight(5)->getGobo(), 2);
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(back.dropLevels[size_t(n)], scene->dropLevels[size_t(n)]);
        EXPECT_EQ(back.dropColors[size_t(n)], scene->dropColors[size_t(n)]);
        EXPECT_EQ(back.dropColorNames[size_t(n)], scene->dropColorNames[size_t(n)]);
    }
}

TEST_F(SceneRecordTest, LightsNumberedPastEightChangeNothing)
{
    Scene s;
    LightControl light;
    light.initLightControl(9, nullptr);
    light.haveLevel(70);
    s.setLight(light);
    for (int n = 0; n <= 8; ++n)
        EXPECT_EQ(s.dropLevels[size_t(n)], 0);
    s.getLight(light);
    EXPECT_EQ(light.getLevel(), 70);
}

TEST_F(SceneRecordTest, AMissingPictureReadsAsNoneAndShowsBlack)
{
    stage->clearAllModels();
    QStringList lines = write(*stage->getScene());
    // Outside the folder, a file that exists is not taken either.
    const PicturePtr white = Picture::create(480, 264, colors::white);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(imagefiles::saveJpeg(*white, QDir(elsewhere.path()).filePath("outside.jpg")));
    for (const QString& name : {QStringLiteral("gone.jpg"), QDir(elsewhere.path()).filePath("outside.jpg"),
                                QStringLiteral("../outside.jpg"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        lines[0] = name;
        Scene s;
        const ReadResult r = read(s, lines);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(s.getScenePicture(), nullptr);
        const PicturePtr shown = s.pictureOrBlack();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->bounds(), QRect(0, 0, 480, 264));
        EXPECT_EQ(rgb(*shown, 240, 132), 0u);
        // Saved again, it gets a name and a black picture file.
        pictureCount = 50;
        EXPECT_EQ(write(s)[0], "tvxpic000051.jpg");
    }
    // A picture that is there is the record's own object.
    lines[0] = "tvxpic000001.jpg";
    Scene s;
    read(s, lines);
    ASSERT_TRUE(s.getScenePicture());
    EXPECT_EQ(s.getScenePicture().get(), s.pictureOrBlack().get());
}

TEST_F(SceneRecordTest, OutsideValuesReadAsTheRulesGiveThem)
{
    stage->clearAllModels();
    QStringList lines = write(*stage->getScene());
    lines[1] = "6 x 12.9 1e300 -W drop";
    lines[2] = "150 L 105 300 -5 20 7";
    Scene s;
    const ReadResult r = read(s, lines);
    EXPECT_FALSE(r.ok); // the level is reported, yet kept
    EXPECT_EQ(s.dropNum, 6);
    EXPECT_EQ(s.getDropCenterX(), 0);
    EXPECT_EQ(s.getDropCenterY(), 12);
    EXPECT_EQ(s.getDropMag(), 10.0f);
    EXPECT_EQ(s.dropLevels[1], 150);
    EXPECT_EQ(s.dropColorNames[1], "L 105");
    EXPECT_EQ(s.dropColors[1], Color(255, 0, 20));
    // Kind 6 without a custom picture shows the white backdrop.
    stage->loadScene(s);
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_FALSE(stage->anyDropCustom());
    EXPECT_EQ(rgb(*stage->dropPicture(), 5, 5), 0xFFFFFFu);
    EXPECT_EQ(stage->dropMag(), 10.0f);
}

TEST_F(SceneRecordTest, ABlockCutShortStopsAtTheEndAndIsReported)
{
    lineUpABC();
    const QStringList lines = write(*stage->getScene());
    // Cut after every line but the last, and with the last line changed.
    for (int keep = 0; keep < lines.size(); ++keep) {
        SCOPED_TRACE(keep);
        Scene s;
        const ReadResult r = read(s, lines.mid(0, keep));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.message.isEmpty());
    }
    QStringList noEnd = lines;
    noEnd.last() = "endObject";
    Scene s;
    EXPECT_FALSE(read(s, noEnd).ok);
    // Whole, it reads without a word.
    Scene whole;
    const ReadResult r = read(whole, lines);
    EXPECT_TRUE(r.ok) << r.line << " " << r.message.toStdString();
    EXPECT_EQ(whole.modelCount(), 3);
}

TEST_F(SceneRecordTest, TheScenePictureIsTheRecordsOwnObject)
{
    const std::unique_ptr<Scene> scene = stage->getScene();
    const PicturePtr pic = scene->getScenePicture();
    ASSERT_TRUE(pic);
    pic->fill(Color(1, 2, 3));
    EXPECT_EQ(rgb(*scene->getScenePicture(), 0, 0), 0x010203u);
    // The stage picture itself is not touched.
    EXPECT_NE(rgb(*stage->getStagePicture(false), 100, 100), 0x010203u);
}

// A model is drawn at three quarters of its picture, a flat one too; put back from a
// scene it must stand where it stood, however often the scene is loaded.
TEST_F(SceneRecordTest, AModelPutBackStandsWhereItWasCapturedFlatOrNot)
{
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat" : "not flat");
        stage->clearAllModels();
        stage->addModelByIndex(app->getModelIndexFromName(QStringLiteral("Torsa-Arms Wide")));
        stage->stageModels()->setFlat(flat);
        stage->stageModels()->havePic(torsa->getObjectPicture());
        stage->getStagePicture(false);
        const StageModelRecord& placed = stage->stageModels()->getInfo();
        const QRect captured(placed.canvasLeft, placed.canvasTop, placed.boxWidth, placed.boxHeight);
        for (int load = 1; load <= 3; ++load) {
            const std::unique_ptr<Scene> scene = stage->getScene();
            stage->clearAllModels();
            stage->loadScene(*scene);
            stage->getStagePicture(false);
            const StageModelRecord& back = stage->stageModels()->getInfo();
            EXPECT_EQ(QRect(back.canvasLeft, back.canvasTop, back.boxWidth, back.boxHeight), captured) << "load " << load;
        }
    }
}

} // namespace
