// A picture of the stage with its scene list on a real screen, for people to look at:
// the stage window after three scenes were recorded (each with another backdrop, drop
// lighting or model) as stage-scenes.png, and the list enlarged as scene-list.png.
#include "stage/StageFixture.h"
#include "Screenshots.h"

#include "platform/ListBox.h"
#include "stage/SceneList.h"

#include <QLineEdit>

#include <QDir>

TEST_F(StageTest, ScreenshotOfTheStageWithThreeRecordedScenes)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);

    ASSERT_TRUE(bar().choose(QStringLiteral("SceneRecord")));
    stage->sceneList().setNote(0, QStringLiteral("Opening: Torsa alone\nin blue"));

    stage->dropSelect(2);
    stage->dropLight(1)->haveLevel(100);
    stage->dropLight(7)->haveLevel(80);
    stage->dropLightingChanged();
    stage->imageTheScene();
    stage->addObjectFromWindow(torsa, 140);
    ASSERT_TRUE(bar().choose(QStringLiteral("SceneRecord")));
    stage->sceneList().setNote(1, QStringLiteral("Two figures, red and green wash"));

    stage->dropSelect(5);
    stage->setWorklight(true);
    ASSERT_TRUE(bar().choose(QStringLiteral("SceneRecord")));
    stage->sceneList().setSeconds(2, QStringLiteral("2.5"));
    stage->ListBox1()->closeEditor();
    stage->ListBox1()->setSelected(1, true);

    stage->bringToFront();
    letTheScreenSettle();
    EXPECT_TRUE(stage->grab().save(QDir(folder).filePath(QStringLiteral("stage-scenes.png"))));
    EXPECT_TRUE(stage->ListBox1()->grab().scaled(508, 528).save(QDir(folder).filePath(QStringLiteral("scene-list.png"))));
}
