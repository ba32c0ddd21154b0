// A picture of the slide show half way through a fade, for people to look at: the
// slide show window fading from the stage as it starts to the stage on the colour-cell
// backdrop, as slideshow-fade.png.
#include "Screenshots.h"
#include "stage/SlideShowFixture.h"

#include <QDir>

TEST_F(StageTest, ScreenshotOfTheSlideShowHalfWayThroughAFade)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    TestScenes scenes;
    scenes.rows.push_back({stage->getStagePicture(false), QStringLiteral("Torsa alone, lit blue from above")});
    stage->dropSelect(5);
    scenes.rows.push_back({stage->getStagePicture(false), QStringLiteral("The colour cells come up")});
    SlideShowWindow* show = SlideShowWindow::existing();
    ASSERT_TRUE(show);
    show->haveList(&scenes);
    show->bringToFront();
    show->setContentSize(700, 480);
    letTheScreenSettle(500);

    int64_t now = 0;
    bool taken = false;
    scripted->microsecondClock = [&] {
        if (!taken && now >= 2'500'000) {
            taken = true;
            letTheScreenSettle();
            EXPECT_TRUE(show->grab().save(QDir(folder).filePath(QStringLiteral("slideshow-fade.png"))));
        }
        return now += 50'000;
    };
    show->playFadeQT();
    EXPECT_TRUE(taken);
    EXPECT_EQ(show->currentRow(), 1);
}
