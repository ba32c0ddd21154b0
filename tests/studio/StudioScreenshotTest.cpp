// A picture of a studio window on a real screen, for people to look at: runs only
// when TVX_SCREENSHOT_DIR names a folder, under an X server (xvfb-run), and saves
// the whole screen there as studio.png and the model view alone as model-view.png.
#include "StudioFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

TEST_F(StudioTest, ScreenshotOfALitStudio)
{
    const QString folder = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (folder.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set TVX_SCREENSHOT_DIR and run under an X server";
    app->createModelsMenu();
    winTVX* w = winTVX::create();
    w->loadMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa")), false);
    for (int i : {12, 47}) {
        w->light(i)->setHang(true);
        w->light(i)->haveColor(i == 12 ? Color(255, 120, 40) : Color(60, 120, 255), i == 12 ? "L105" : "R80");
        w->light(i)->haveLevel(i == 12 ? 100 : 70);
    }
    w->installModel(app->getMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa"))), false);
    w->imageTheScene();
    w->bringToFront();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("studio.png"))));
    EXPECT_TRUE(w->stageView()->grab().scaled(600, 400).save(QDir(folder).filePath(QStringLiteral("model-view.png"))));
}
