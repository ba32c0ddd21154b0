// A picture of the stage on a real screen, for people to look at: runs only when
// TVX_SCREENSHOT_DIR names a folder, under an X server (xvfb-run), and saves the whole
// screen there as stage-drop-gels.png after the drop lights took gels from the stage's
// palette: the top row a deep blue and an amber, the ground row a pink, all at full.
#include "StageFixture.h"
#include "Screenshots.h"

#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QDir>
#include <QLineEdit>

namespace {

int cellOf(const char* name)
{
    for (int i = 0; i <= ColorLibrary::colorLast; ++i)
        if (ColorLibrary::colorName[size_t(i)] == QLatin1String(name))
            return i;
    return -1;
}

} // namespace

TEST_F(StageTest, ScreenshotOfTheStageAfterGivingDropLightsGelsFromItsPalette)
{
    const QString folder = screenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set TVX_SCREENSHOT_DIR and run under an X server";
    winStage* stage = start();
    ASSERT_TRUE(stage);
    stage->bringToFront();
    scripted->tickCount = 1000;
    ListBox* palette = stage->lbColorSel();

    // Selects drop lights by clicks (Shift adds), then double-clicks a gel of the palette.
    const auto giveGel = [&](std::initializer_list<int> lights, const char* gel) {
        bool first = true;
        for (int n : lights) {
            const winStage::cLight* l = stage->dropLight(n);
            scripted->heldModifiers.shift = !first;
            testinput::click(*stage, QPoint(l->left() + 5, l->top() + 5));
            scripted->tickCount += 100;
            first = false;
        }
        scripted->heldModifiers = {};
        const int cell = cellOf(gel);
        ASSERT_GE(cell, 0) << gel;
        palette->setScrollPosition(cell / 8);
        const QRect r = palette->cellRect(cell / 8, cell % 8);
        const QPoint p(palette->left() + r.center().x(), palette->top() + r.center().y());
        testinput::click(*stage, p);
        testinput::doublePress(*stage, p);
        testinput::release(*stage, p);
        scripted->tickCount += 100;
        // FULL for the selection.
        const PushButton* full = stage->levelButton(4);
        testinput::click(*stage, QPoint(full->left() + 16, full->top() + 8));
    };
    giveGel({1, 2}, "G850");
    giveGel({3, 4}, "G330");
    giveGel({5, 6, 7, 8}, "G101");

    letTheScreenSettle();
    const QPixmap shot = grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("stage-drop-gels.png"))));
}
