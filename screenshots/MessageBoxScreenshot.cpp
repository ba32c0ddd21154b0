// A picture of a message on a real screen, for people to look at: the slide show's
// "Last scene." after Play with no scenes, as the whole screen in message.png.
#include "BuildInfo.h"
#include "RealMessageBoxes.h"
#include "Screenshots.h"
#include "stage/SlideShowFixture.h"

#include "platform/MenuNames.h"

#include <QDir>

TEST_F(StageTest, ScreenshotOfAMessageOverTheSlideShow)
{
    const QString folder = screenshotFolder();
    // Titled as the program titles its windows and messages.
    const QString displayName = QApplication::applicationDisplayName();
    QApplication::setApplicationDisplayName(QString::fromUtf8(buildinfo::productName));
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    SlideShowWindow* show = SlideShowWindow::existing();
    ASSERT_TRUE(show);
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    show->setPosition(820, 80);
    letTheScreenSettle();

    auto previous = installServices(std::make_unique<ScriptedServicesWithRealMessages>());
    QPixmap shot;
    NextMessageBox next([&](QMessageBox&) {
        letTheScreenSettle();
        shot = grabScreen();
    });
    clickButton(*show, SlideShowWindow::play);
    installServices(std::move(previous));
    QApplication::setApplicationDisplayName(displayName);
    ASSERT_EQ(next.seen, 1);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("message.png"))));
}
