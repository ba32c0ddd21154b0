// A picture of the stage on a real screen, for people to look at: the stage window with
// three models from two studios, the front one selected and showing its colour key, as
// stage-models.png, and the stage canvas enlarged as stage-canvas.png.
#include "stage/StageFixture.h"
#include "Screenshots.h"

#include "studio/RigLight.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>

TEST_F(StageTest, ScreenshotOfTheStageWithThreeModels)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    struct Lamp {
        int light;
        Color gel;
        const char* name;
        int level;
    };
    for (const Lamp& l : {Lamp{12, Color(255, 120, 40), "L105", 100}, Lamp{47, Color(60, 120, 255), "R80", 70},
                          Lamp{30, Color(120, 255, 120), "L122", 60}}) {
        torsa->light(l.light)->setHang(true);
        torsa->light(l.light)->haveColor(l.gel, l.name);
        torsa->light(l.light)->haveLevel(l.level);
    }
    torsa->imageTheScene();
    // A second model of the same studio, and a model of a second studio in front.
    stage->addObjectFromWindow(torsa, 140);
    ASSERT_TRUE(bar().choose(QStringLiteral("modelAddName"),
                             app->getModelIndexFromName(QStringLiteral("Torsa-Arms Wide"))));
    StudioWindow* second = stage->stageModels()->getStudioWindow();
    ASSERT_NE(second, torsa);
    second->light(61)->setHang(true);
    second->light(61)->haveColor(Color(255, 60, 160), QStringLiteral("R46"));
    second->light(61)->haveLevel(90);
    second->imageTheScene();
    stage->stageModels()->setLeft(330);
    ASSERT_TRUE(bar().choose(QStringLiteral("ModelShowColorKey")));
    stage->refreshStage();
    stage->bringToFront();
    letTheScreenSettle();
    EXPECT_TRUE(stage->grab().save(QDir(folder).filePath(QStringLiteral("stage-models.png"))));
    const QPixmap canvas = stage->stageCanvas1()->grab();
    EXPECT_TRUE(canvas.scaled(960, 528).save(QDir(folder).filePath(QStringLiteral("stage-canvas.png"))));
}
