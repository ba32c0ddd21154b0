// A picture of the confirmation question on a real screen, for people to look at: the
// screen with the question as a sheet on a window, as confirmation.png.
#include "Screenshots.h"

#include "app/QuestionWindow.h"
#include "platform/LayerFixture.h"

#include <QTimer>

TEST_F(LayerTest, ScreenshotOfTheQuestion)
{
    const QString folder = screenshotFolder();
    auto* stage = new TestWindow(QStringLiteral("Stage"), 520, 400);
    stage->setPosition(100, 120);
    showAndActivate(stage);
    QuestionWindow* q = QuestionWindow::get();
    q->setText(QStringLiteral("Discard STAGE changes?"));
    QPixmap shot;
    QTimer::singleShot(0, q, [&] {
        letTheScreenSettle(1000);
        shot = grabScreen();
        q->pbCancel_Action();
    });
    q->showModalWithin(*stage);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("confirmation.png"))));
}
