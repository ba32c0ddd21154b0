// Pictures of a studio window on a real screen, for people to look at: the whole screen
// as studio.png, the model view alone as model-view.png, the screen again with the
// beams shown as studio-beams.png, and the middle of the window with the beams,
// enlarged, as rig-beams.png.
#include "studio/StudioFixture.h"
#include "Screenshots.h"

#include "pixels/PictureNumbers.h"
#include "platform/Resources.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

TEST_F(StudioTest, ScreenshotOfALitStudio)
{
    const QString folder = screenshotFolder();
    app->createModelsMenu();
    StudioWindow* w = StudioWindow::create(*app);
    w->loadMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa")), false);
    struct Lamp {
        int light;
        Color gel;
        const char* name;
        int level;
    };
    for (const Lamp& l : {Lamp{12, Color(255, 120, 40), "L105", 100}, Lamp{47, Color(60, 120, 255), "R80", 70},
                          Lamp{30, Color(120, 255, 120), "L122", 60}, Lamp{61, Color(255, 60, 160), "R46", 80}}) {
        w->light(l.light)->setHang(true);
        w->light(l.light)->haveColor(l.gel, l.name);
        w->light(l.light)->haveLevel(l.level);
    }
    w->installModel(app->getMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa"))), false);
    w->imageTheScene();
    w->bringToFront();
    letTheScreenSettle();
    const QPixmap shot = grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("studio.png"))));
    EXPECT_TRUE(w->stageView()->grab().scaled(600, 400).save(QDir(folder).filePath(QStringLiteral("model-view.png"))));

    EXPECT_FALSE(AppMenuBar::instance()->choose(QStringLiteral("LightsShowBeams")));
    ASSERT_TRUE(w->showBeams());
    letTheScreenSettle(500);
    const QPixmap beams = grabScreen();
    EXPECT_TRUE(beams.save(QDir(folder).filePath(QStringLiteral("studio-beams.png"))));
    EXPECT_TRUE(w->grab().scaled(1594, 1040).copy(400, 250, 800, 600).save(QDir(folder).filePath(QStringLiteral("rig-beams.png"))));
}

// The same studio with its information panel and face view open and the magnifier
// showing it, saved as studio-info-magnifier.png.
TEST_F(StudioTest, ScreenshotWithInfoFaceViewAndMagnifier)
{
    const QString folder = screenshotFolder();
    app->createModelsMenu();
    // The face server as start-up makes it.
    StudioWindow* server = StudioWindow::create(*app, false);
    server->setFaceServer(true);
    if (PicturePtr face = resourcePicture(pictures::face))
        server->installModel(face->clone(), false);
    server->hide();
    app->faceServer = server;

    StudioWindow* w = StudioWindow::create(*app);
    w->installModel(app->getMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa"))), false);
    for (int i : {12, 47, 30})
        w->light(i)->setHang(true);
    w->light(12)->haveColor(Color(255, 120, 40), QStringLiteral("L105"));
    w->light(47)->haveColor(Color(60, 120, 255), QStringLiteral("R80"));
    w->light(30)->haveLevel(60);
    for (int i : {12, 47})
        w->light(i)->haveLevel(100);
    w->imageTheScene();
    w->bringToFront();
    EXPECT_FALSE(AppMenuBar::instance()->choose(QStringLiteral("LightsShowInfo")));
    auto* faceView = w->findChild<QWidget*>(QStringLiteral("canFace"));
    QTest::mousePress(faceView, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(faceView, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(AppMenuBar::instance()->choose(QStringLiteral("WindowsMagnify")));
    letTheScreenSettle();
    const QPixmap shot = grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("studio-info-magnifier.png"))));
}
