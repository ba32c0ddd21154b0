// A picture of the stage and a studio on a real screen, for people to look at: runs
// only when TVX_SCREENSHOT_DIR names a folder, under an X server (xvfb-run), and saves
// the whole screen there as stage-colors.png after Backdrop > Colors with the drop
// lights dimmed, and the studio's model view, enlarged, as studio-backdrop.png.
#include "StageFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TEST_F(StageTest, ScreenshotOfTheStageAndAStudioAfterColorsWithTheDropLightsDimmed)
{
    const QString folder = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set TVX_SCREENSHOT_DIR and run under an X server";
    winStage* stage = start();
    ASSERT_TRUE(stage);
    stage->bringToFront();
    ASSERT_TRUE(bar().choose(QStringLiteral("BackdropColors")));
    // Dimmed: red 1 and blue 3 at the top, green 6 on the ground, none at full.
    const std::pair<int, int> levels[] = {{1, 60}, {3, 45}, {6, 50}};
    for (auto [light, level] : levels)
        stage->dropLight(light)->haveLevel(level);
    stage->dropLightingChanged();
    stage->imageTheScene();
    winTVX* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("stage-colors.png"))));
    EXPECT_TRUE(torsa->stageView()->grab().scaled(600, 400).save(QDir(folder).filePath(QStringLiteral("studio-backdrop.png"))));
}
