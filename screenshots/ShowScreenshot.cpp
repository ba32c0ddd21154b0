// A picture of a reopened show on a real screen, for people to look at. Two scenes of a
// lit model in front of a custom backdrop are saved, the stage is cleared, and the show
// is opened again; the stage window is saved as show-reopened.png.
#include "stage/StageFixture.h"
#include "Screenshots.h"

#include "app/ShowFolder.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "studio/RigLight.h"

#include <QDir>
#include <QTemporaryDir>

TEST_F(StageTest, ScreenshotOfAReopenedShow)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    torsa->light(12)->setHang(true);
    torsa->light(12)->haveColor(Color(255, 120, 40), QStringLiteral("L 105"));
    torsa->light(12)->haveLevel(100);
    torsa->imageTheScene();
    // A backdrop of bands, so its return is plain to see.
    PicturePtr drop = Picture::create(240, 132, colors::white);
    for (int y = 0; y < 132; ++y)
        for (int x = 0; x < 240; ++x)
            drop->setPixel(x, y, (x / 30) % 2 ? Color(40, 90, 200) : Color(230, 220, 120));
    ASSERT_TRUE(stage->dropHaveCustom(drop));
    stage->recordNewScene();
    stage->sceneList().setNote(0, QStringLiteral("Warm front\rcool drop"));
    stage->addObjectFromWindow(torsa, 140);
    stage->recordNewScene();
    stage->sceneList().setNote(1, QStringLiteral("Two of them"));

    QTemporaryDir shows;
    const QString show = QDir(shows.path()).filePath(QStringLiteral("my show"));
    scripted->saveAnswers.push_back(show);
    ASSERT_TRUE(bar().choose(QString(menuitem::FileSaveAs)));
    stage->clearAllModels();
    stage->dropSelect(3);
    scripted->openAnswers.push_back(QDir(show).filePath(showfolder::showFileName));
    ASSERT_TRUE(bar().choose(QString(menuitem::FileOpen)));
    EXPECT_TRUE(scripted->messages.empty());

    stage->refreshStage();
    stage->bringToFront();
    letTheScreenSettle();
    EXPECT_TRUE(stage->grab().save(QDir(folder).filePath(QStringLiteral("show-reopened.png"))));
}
