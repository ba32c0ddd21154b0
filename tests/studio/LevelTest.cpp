// A studio's level controls, driven by presses: clicks on the level strip set a
// level by band, drags move the selected lights' levels together as one undo step,
// and the five level buttons set theirs.
#include "SelectionFixture.h"

#include "platform/Controls.h"
#include "platform/TestInput.h"

namespace {

// The strip in window coordinates; presses go down its middle.
constexpr int stripLeft = 727;
constexpr int stripTop = 405;
constexpr int stripWidth = 30;
constexpr int stripHeight = 108;

QPoint onStrip(int y)
{
    return QPoint(stripLeft + stripWidth / 2, stripTop + y);
}

} // namespace

class LevelTest : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        hang(5, Color(0, 60, 0), 40, true);
        hang(7, Color(0, 0, 60), 30);
    }

    std::vector<int> levels(std::initializer_list<int> lights) const
    {
        std::vector<int> out;
        for (int i : lights)
            out.push_back(w->light(i)->getLevel());
        return out;
    }
};

TEST_F(LevelTest, StripClicksSetTheLevelOfTheirBand)
{
    // Each band of the 108-pixel strip, as y of the release: the band around each
    // tick, with FULL above the top tick and 0 below the bottom one.
    struct Band {
        int from, to, level;
    };
    const Band bands[] = {
        {-2, 4, 100}, {5, 13, 100}, {14, 22, 90}, {23, 31, 80}, {32, 40, 70}, {41, 49, 60}, {50, 58, 50},
        {59, 67, 40}, {68, 76, 30}, {77, 85, 20}, {86, 94, 10}, {95, 103, 0},  {104, 109, 0},
    };
    for (const Band& band : bands)
        for (int y = band.from; y <= band.to; ++y) {
            SCOPED_TRACE(y);
            // Lights away from the band's level, so that every click changes them.
            const int other = band.level == 50 ? 70 : 50;
            w->light(2)->haveLevel(other);
            w->light(5)->haveLevel(other);
            const std::unique_ptr<LightingSnapshot> before = w->getState();
            // A click's release lies within 2 pixels of its press, which is on the strip.
            const QPoint release = onStrip(y);
            testinput::press(*w, onStrip(std::clamp(y, 0, stripHeight - 1)));
            testinput::release(*w, release);
            ASSERT_EQ(levels({2, 5, 7}), std::vector<int>({band.level, band.level, 30}));
            ASSERT_NE(w->undoState(), nullptr);
            ASSERT_TRUE(sameLighting(*w->undoState(), *before));
        }
    EXPECT_FALSE(w->isRedo());
}

TEST_F(LevelTest, ShortMovementsBeforeTheReleaseStillMakeAClickAtTheReleasePoint)
{
    // Pressed in the 60 band, released two pixels lower in the 50 band.
    testinput::press(*w, onStrip(48));
    testinput::move(*w, onStrip(49));
    testinput::move(*w, onStrip(50));
    testinput::release(*w, onStrip(50));
    EXPECT_EQ(levels({2, 5, 7}), std::vector<int>({50, 50, 30}));
}

TEST_F(LevelTest, DraggingMovesTheSelectionTogetherAsOneUndoStep)
{
    RenderCounter renders(*w);
    w->light(2)->haveLevel(90);
    const std::unique_ptr<LightingSnapshot> beforeDrag = w->getState();

    testinput::press(*w, onStrip(60));
    // Movements of up to 2 pixels add up until they pass 2.
    testinput::move(*w, onStrip(59));
    testinput::move(*w, onStrip(58));
    EXPECT_EQ(levels({2, 5}), std::vector<int>({90, 40}));
    EXPECT_EQ(renders.count(), 0);
    EXPECT_EQ(w->undoState(), nullptr);
    // Then every step of more than 2 pixels counts, 1 percent a pixel, upward raising.
    testinput::move(*w, onStrip(57));
    EXPECT_EQ(levels({2, 5}), std::vector<int>({93, 43}));
    EXPECT_EQ(renders.count(), 1);
    // The snapshot of the first counted step holds the levels from before the drag.
    ASSERT_NE(w->undoState(), nullptr);
    const LightingSnapshot* dragSnapshot = w->undoState();
    EXPECT_TRUE(sameLighting(*dragSnapshot, *beforeDrag));
    for (int y = 53; y >= 29; y -= 4)
        testinput::move(*w, onStrip(y));
    // 31 pixels up in all: light 2 stops at FULL, light 5 goes on; light 7 is not selected.
    EXPECT_EQ(levels({2, 5, 7}), std::vector<int>({100, 71, 30}));
    EXPECT_EQ(renders.count(), 8);
    EXPECT_EQ(w->undoState(), dragSnapshot);
    testinput::release(*w, onStrip(29));
    EXPECT_EQ(renders.count(), 9);
    // The release of a drag sets no click level.
    EXPECT_EQ(levels({2, 5, 7}), std::vector<int>({100, 71, 30}));
    EXPECT_EQ(w->undoState(), dragSnapshot);
    EXPECT_EQ(menuItem("EditUndo")->text(), QStringLiteral("Undo"));
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5) + lightAlone(7));

    // Back down by the same distance: the light held at FULL has lost its difference.
    testinput::press(*w, onStrip(29));
    testinput::move(*w, onStrip(60));
    testinput::release(*w, onStrip(60));
    EXPECT_EQ(levels({2, 5}), std::vector<int>({69, 40}));

    // Undo brings back the levels from before the second drag.
    EXPECT_FALSE(choose("EditUndo"));
    EXPECT_EQ(levels({2, 5}), std::vector<int>({100, 71}));
}

TEST_F(LevelTest, OneUndoRestoresEveryLevelFromBeforeTheDrag)
{
    const std::unique_ptr<LightingSnapshot> before = w->getState();
    testinput::press(*w, onStrip(80));
    for (int y = 77; y >= 50; y -= 3)
        testinput::move(*w, onStrip(y));
    testinput::release(*w, onStrip(50));
    ASSERT_EQ(levels({2, 5, 7}), std::vector<int>({100, 70, 30}));

    choose("EditUndo");
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    EXPECT_EQ(menuItem("EditUndo")->text(), QStringLiteral("Redo"));
}

TEST_F(LevelTest, LevelButtonsSetTheirLevels)
{
    struct Button {
        int index;
        const char* caption;
        int level;
    };
    const Button buttons[] = {{4, "FL", 100}, {3, "75", 75}, {2, "50", 50}, {1, "25", 25}, {0, "0", 0}};
    RenderCounter renders(*w);
    int expectedRenders = 0;
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.caption);
        auto* button = w->findChild<PushButton*>(QStringLiteral("pbLevel%1").arg(b.index));
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->caption(), QLatin1String(b.caption));
        const std::unique_ptr<LightingSnapshot> before = w->getState();
        testinput::click(*w, QPoint(button->left() + 16, button->top() + 8));
        EXPECT_EQ(levels({2, 5, 7}), std::vector<int>({b.level, b.level, 30}));
        ASSERT_NE(w->undoState(), nullptr);
        EXPECT_TRUE(sameLighting(*w->undoState(), *before));
        EXPECT_EQ(renders.count(), ++expectedRenders);
        EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(5) + lightAlone(7));
    }
}

TEST_F(LevelTest, TheStripShowsItsTicks)
{
    auto* strip = w->findChild<Canvas*>(QStringLiteral("canvLevel"));
    ASSERT_NE(strip, nullptr);
    PicturePtr shot = Picture::create(StudioWindow::layoutWidth, StudioWindow::layoutHeight, colors::black);
    w->drawInto(*shot, 0, 0);
    // Ticks every 9 pixels from y 9 to 99, from x 10 to x 20; grey between them.
    for (int k = 1; k <= 11; ++k) {
        EXPECT_EQ(rgb(*shot, stripLeft + 15, stripTop + 9 * k), 0xDDDDDDu) << k;
        EXPECT_EQ(rgb(*shot, stripLeft + 15, stripTop + 9 * k + 4), 0x606060u) << k;
    }
    EXPECT_EQ(rgb(*shot, stripLeft + 5, stripTop + 9), 0x606060u);
}
