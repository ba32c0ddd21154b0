// A picture of the stage and a studio on a real screen, for people to look at: the
// whole screen as stage-colors.png after Backdrop > Colors with the drop lights dimmed,
// and the studio's model view, enlarged, as studio-backdrop.png.
#include "stage/StageFixture.h"
#include "Screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TEST_F(StageTest, ScreenshotOfTheStageAndAStudioAfterColorsWithTheDropLightsDimmed)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    stage->bringToFront();
    ASSERT_TRUE(bar().choose(QStringLiteral("BackdropColors")));
    // Dimmed: red 1 and blue 3 at the top, green 6 on the ground, none at full.
    const std::pair<int, int> levels[] = {{1, 60}, {3, 45}, {6, 50}};
    for (auto [light, level] : levels)
        stage->dropLight(light)->haveLevel(level);
    stage->dropLightingChanged();
    stage->imageTheScene();
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    letTheScreenSettle();
    const QPixmap shot = grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("stage-colors.png"))));
    EXPECT_TRUE(torsa->stageView()->grab().scaled(600, 400).save(QDir(folder).filePath(QStringLiteral("studio-backdrop.png"))));
}
