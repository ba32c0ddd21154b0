// A picture of the stage on a real screen, for people to look at: the whole screen as
// stage-drop-gels.png after the drop lights took gels and levels from the stage's
// palette and buttons: two of the top row a deep blue at full, two of the ground row an
// amber at half, the others off. (Lights add up: many at full wash the backdrop out to
// white.)
#include "stage/StageFixture.h"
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
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    stage->bringToFront();
    scripted->tickCount = 1000;
    ListBox* palette = stage->lbColorSel();

    // Selects drop lights by clicks (Shift adds), then double-clicks a gel of the palette.
    // Button 0 to 4: 0, 25, 50, 75, FULL.
    const auto giveGel = [&](std::initializer_list<int> lights, const char* gel, int button) {
        bool first = true;
        for (int n : lights) {
            const StageWindow::DropLight* l = stage->dropLight(n);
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
        const PushButton* level = stage->levelButton(button);
        testinput::click(*stage, QPoint(level->left() + 16, level->top() + 8));
    };
    giveGel({3, 4}, "G101", 0);
    giveGel({7, 8}, "G101", 0);
    giveGel({1, 2}, "G850", 4);
    giveGel({5, 6}, "G330", 2);

    letTheScreenSettle();
    const QPixmap shot = grabScreen();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("stage-drop-gels.png"))));
}
