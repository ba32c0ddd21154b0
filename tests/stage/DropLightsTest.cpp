// The stage's drop lights as a selection: presses, Shift, double clicks, Option's colour
// picker and drops on the lights; the level strip and buttons; the worklight that a
// level change turns off; and the backdrop that every change relights for the stage
// and every studio window.
#include "StageFixture.h"

#include "lighting/DragRecord.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// Key sets for clickLight, which holds them for that one click only and then clears them; the
// tests use the first as Shift and the second as Option.
const Modifiers shift{true, false, false};
const Modifiers option{false, false, true};

// Builds the text a drag of this program carries: a gel name and colour with no gobo (-1), tagged
// with its source, member index and window number, as DragRecord::makeString writes it.
QString record(const QString& source, const QString& name, Color c, int lightNum, int window)
{
    DragRecord d;
    d.colorName = name;
    d.theColor = c;
    d.gobo = -1;
    d.source = source;
    d.lightNum = lightNum;
    d.window = window;
    return d.makeString();
}

// A gel as dragged from the main palette, with light and window numbers both 0.
QString paletteGel(const QString& name, Color c)
{
    return record(QStringLiteral("mainPalette"), name, c, 0, 0);
}

// Each test starts with the stage in front and the scripted clock at 1000 ticks; later presses add
// ticks to that clock, so whether two presses make a double click depends only on the gaps each
// test sets.
class DropLightsTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
        stage->bringToFront();
        scripted->tickCount = 1000;
    }

    StageWindow::DropLight* light(int n) const { return stage->dropLight(n); }
    // A point inside drop light n, in window coordinates; the light itself is there.
    QPoint at(int n) const
    {
        const StageWindow::DropLight* l = light(n);
        const QPoint p(l->left() + 5, l->top() + 5);
        // Checks that the point really hits the light, so a change of layout fails here with the
        // light's number instead of sending a click somewhere else.
        EXPECT_EQ(stage->content()->childAt(p), l) << "drop light " << n;
        return p;
    }
    // Far enough from the last press for no double click.
    void laterTicks() { scripted->tickCount += 100; }
    // A click on drop light n with the keys held.
    void clickLight(int n, Modifiers held = {})
    {
        // The keys are held for this click only and cleared afterwards, so they never carry over
        // into the next press.
        scripted->heldModifiers = held;
        testinput::click(*stage, at(n));
        scripted->heldModifiers = {};
        // Moves the clock on so the next click never counts as a double click with this one.
        laterTicks();
    }
    // Drop lights `selected` alone are selected.
    void select(std::initializer_list<int> selected)
    {
        // Sets the selection directly instead of by clicks, then tells the stage it changed, as a
        // click would.
        stage->clearLightSelection();
        for (int n : selected)
            light(n)->setSelected(true);
        stage->lightSelectionChanged();
    }
    std::vector<int> levels() const
    {
        // The levels of drop lights 1 to 8 in order, for comparing whole rows with one vector.
        std::vector<int> out;
        for (int n = 1; n <= 8; ++n)
            out.push_back(light(n)->getLevel());
        return out;
    }
    void setAllLevels(int level)
    {
        // haveLevel alone changes a level without relighting; the two calls after the loop relight
        // the backdrop, as the test with no light selected shows.
        for (int n = 1; n <= 8; ++n)
            light(n)->haveLevel(level);
        stage->dropLightingChanged();
        stage->imageTheScene();
    }
    // A drag of this program carrying `text`, dropped on `target` at `to`.
    void dropText(const QString& text, QWidget* target, QPoint to)
    {
        // The queued target makes the scripted drag land on `target` at `to`; the drag itself
        // starts from a 20 by 20 item on the palette around that point.
        scripted->dropTargets.push_back({target, to});
        DragItem item(stage->lbColorSel(), to.x() - 10, to.y() - 10, 20, 20);
        item.setText(text);
        item.drag();
    }
    QPoint onStrip(int y) const
    {
        // A point 15 pixels in from the strip's left edge and y pixels down from its top.
        const Canvas* strip = stage->canvLevel();
        return {strip->left() + 15, strip->top() + y};
    }
    // Pixel (240, 2) near the top of the lit backdrop; the tests read red from bits 16 to 23 and
    // blue from the low byte.
    uint32_t litTop() const { return rgb(*stage->getDropImage(), 240, 2); }

    StageWindow* stage = nullptr;
};

TEST_F(DropLightsTest, AClickSelectsALightAloneAndShiftTogglesIt)
{
    // A plain click replaces the selection: after 1 and then 5, only 5 is selected; Shift adds 2
    // and 7 (three lights), and Shift on 5 again takes it out (two).
    clickLight(1);
    clickLight(5);
    EXPECT_FALSE(light(1)->isSelected());
    EXPECT_TRUE(light(5)->isSelected());
    clickLight(2, shift);
    clickLight(7, shift);
    EXPECT_EQ(stage->selectedCount(), 3);
    clickLight(5, shift);
    EXPECT_FALSE(light(5)->isSelected());
    EXPECT_TRUE(light(2)->isSelected());
    EXPECT_TRUE(light(7)->isSelected());
    EXPECT_EQ(stage->selectedCount(), 2);

    // A release beside the light neither selects nor opens the picker.
    testinput::press(*stage, at(4));
    // Released 40 pixels below the press, outside light 4.
    testinput::release(*stage, at(4) + QPoint(0, 40));
    EXPECT_FALSE(light(4)->isSelected());
    EXPECT_EQ(stage->selectedCount(), 2);
}

TEST_F(DropLightsTest, ADoubleClickTogglesBetweenOffAndFullWithOneClockForAllEight)
{
    // From level 30, a second click 29 ticks later turns the light off; a third click 29 ticks
    // after that counts as a double click again and brings it to full.
    light(1)->haveLevel(30);
    const uint32_t before = litTop();
    testinput::click(*stage, at(1));
    scripted->tickCount += 29;
    testinput::click(*stage, at(1));
    EXPECT_EQ(light(1)->getLevel(), 0);
    scripted->tickCount += 29;
    testinput::click(*stage, at(1));
    EXPECT_EQ(light(1)->getLevel(), 100);
    EXPECT_NE(litTop(), before);

    // Light 1 and then light 2 within 29 ticks: light 2 toggles; 30 ticks is too late.
    laterTicks();
    // The clock is shared by all eight lights: a click on light 1 and then on light 2 29 ticks
    // later toggles light 2 and leaves light 1 alone; a gap of 30 ticks toggles nothing.
    testinput::click(*stage, at(1));
    scripted->tickCount += 29;
    testinput::click(*stage, at(2));
    EXPECT_EQ(light(2)->getLevel(), 100);
    EXPECT_EQ(light(1)->getLevel(), 100);
    scripted->tickCount += 30;
    testinput::click(*stage, at(2));
    EXPECT_EQ(light(2)->getLevel(), 100);
}

TEST_F(DropLightsTest, ADoubleClickLeavesTheWorklightOn)
{
    // Unlike the level strip and the level buttons, a double click changes the level with the
    // worklight still on and shows no message; the stage still counts as changed since the
    // recorded scene.
    stage->setWorklight(true);
    recordScene(*stage);
    testinput::click(*stage, at(4));
    scripted->tickCount += 10;
    testinput::click(*stage, at(4));
    EXPECT_EQ(light(4)->getLevel(), 100);
    EXPECT_TRUE(stage->worklight());
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_TRUE(stage->dirtyStage());
}

TEST_F(DropLightsTest, OptionClickGivesThePickedColourToTheSelectionAsCust)
{
    // An Option-click on light 1 neither selects it nor changes its gel (it stays RED); the picked
    // colour goes to the selected lights 2 and 6 as CUST.
    select({2, 6});
    scripted->colorAnswers.push_back(Color(10, 20, 30));
    clickLight(1, option);
    EXPECT_FALSE(light(1)->isSelected());
    EXPECT_EQ(light(1)->getColorName(), "RED");
    for (int n : {2, 6}) {
        EXPECT_EQ(light(n)->getColorName(), "CUST") << n;
        EXPECT_EQ(light(n)->getFilterColor(), Color(10, 20, 30)) << n;
    }
    // Cancelled, nothing changes.
    scripted->colorAnswers.push_back(std::nullopt);
    // A cancelled picker (nullopt) leaves the earlier colour in place.
    clickLight(2, option);
    EXPECT_EQ(light(2)->getFilterColor(), Color(10, 20, 30));
}

TEST_F(DropLightsTest, AGelDroppedOnAnUnselectedLightGoesToItAloneAndOnASelectedOneToAll)
{
    // Dropped on light 5, which is not selected, the gel replaces the selection with light 5 alone
    // and only light 5 takes it; light 2 keeps GRN.
    recordScene(*stage);
    select({2, 3});
    dropText(paletteGel(QStringLiteral("G101"), Color(226, 130, 206)), light(5), at(5));
    EXPECT_TRUE(stage->dirtyStage());
    EXPECT_EQ(stage->selectedCount(), 1);
    EXPECT_TRUE(light(5)->isSelected());
    EXPECT_EQ(light(5)->getColorName(), "G101");
    EXPECT_EQ(light(2)->getColorName(), "GRN");

    recordScene(*stage);
    select({2, 3});
    // Dropped on light 3, which is selected, the gel goes to both selected lights, 2 and 3.
    dropText(paletteGel(QStringLiteral("G101"), Color(226, 130, 206)), light(3), at(3));
    EXPECT_EQ(light(2)->getColorName(), "G101");
    EXPECT_EQ(light(3)->getColorName(), "G101");
    EXPECT_EQ(light(2)->getFilterColor(), Color(226, 130, 206));
    EXPECT_TRUE(stage->dirtyStage());
}

TEST_F(DropLightsTest, LightsGobosAndCaptionsDroppedOnALightOnlySelectIt)
{
    const QString records[] = {
        record(QStringLiteral("light"), QStringLiteral("RED"), Color(255, 0, 0), 4, 0),
        record(QStringLiteral("newLight"), QStringLiteral("NC"), colors::white, 0, 2),
        record(QStringLiteral("newGobo"), QString(), colors::black, 0, 2),
        paletteGel(QStringLiteral("GAM"), colors::black),
        paletteGel(QString(), Color(1, 2, 3)),
    };
    // No record here is taken as a gel: each drop only moves the selection to light 6, which keeps
    // GRN.
    for (const QString& text : records) {
        SCOPED_TRACE(text.toStdString());
        select({2});
        dropText(text, light(6), at(6));
        EXPECT_TRUE(light(6)->isSelected());
        EXPECT_FALSE(light(2)->isSelected());
        EXPECT_EQ(light(6)->getColorName(), "GRN");
    }
    // A light dropped on itself (its member index) and plain text change nothing.
    select({2});
    // A palette record carrying light 6's own member index, and text that is no record at all,
    // leave the selection on light 2.
    dropText(record(QStringLiteral("mainPalette"), QStringLiteral("RED"), Color(255, 0, 0),
                    light(6)->controlIndex(), 0),
             light(6), at(6));
    dropText(QStringLiteral("hello"), light(6), at(6));
    EXPECT_FALSE(light(6)->isSelected());
    EXPECT_TRUE(light(2)->isSelected());
}

TEST_F(DropLightsTest, ADragOfALightCarriesItsRecordAndOnThePaletteTakesTheGelOff)
{
    // Clicking light 3 selects it alone; the move goes 5 pixels past the drag distance, so exactly
    // one drag starts and lands on the palette at the queued target.
    clickLight(3); // blue, at full
    const QPoint from = at(3);
    scripted->dropTargets.push_back({stage->lbColorSel(), QPoint(100, 400)});
    testinput::press(*stage, from);
    testinput::move(*stage, from + QPoint(QApplication::startDragDistance() + 5, 0));
    testinput::release(*stage, from + QPoint(QApplication::startDragDistance() + 5, 0));
    ASSERT_EQ(scripted->drags.size(), 1u);
    DragRecord d;
    ASSERT_TRUE(d.parseString(scripted->drags[0].text()));
    EXPECT_EQ(d.source, "light");
    EXPECT_EQ(d.colorName, "BLUE");
    EXPECT_EQ(d.level, 100);
    EXPECT_EQ(d.lightNum, light(3)->controlIndex());
    EXPECT_EQ(d.window, 0);
    // The dragged rectangle is 20 by 20 and sits at the light's top-left corner.
    EXPECT_EQ(scripted->drags[0].rect(), QRect(light(3)->left(), light(3)->top(), 20, 20));
    // Dropped on the main palette: the selected drop light (itself) loses its gel.
    EXPECT_EQ(light(3)->getColorName(), "NC");
    EXPECT_EQ(light(3)->getFilterColor(), colors::white);
}

TEST_F(DropLightsTest, AClickOnTheLevelStripSetsTheLevelOfItsRow)
{
    struct Row {
        int y;
        int level;
    };
    // Each row gives a y on the strip and the level it sets: 0 to 13 give 100, then each 9 pixels
    // is one step of 10 (14 gives 90, 23 gives 80, 50 gives 50), and 95 or more gives 0.
    const Row rows[] = {{0, 100},  {13, 100}, {14, 90}, {22, 90}, {23, 80}, {31, 80}, {32, 70}, {41, 60},
                        {50, 50},  {59, 40},  {68, 30}, {77, 20}, {86, 10}, {94, 10}, {95, 0},  {107, 0}};
    select({1, 6});
    for (const Row& r : rows) {
        // Every light is reset to 55 first, so only the selected lights 1 and 6 show the row's
        // level.
        setAllLevels(55);
        testinput::click(*stage, onStrip(r.y));
        const std::vector<int> expected = {r.level, 55, 55, 55, 55, r.level, 55, 55};
        EXPECT_EQ(levels(), expected) << "y " << r.y;
    }
}

TEST_F(DropLightsTest, DragsOnTheStripCountMovesOfMoreThanTwoPixels)
{
    select({5});
    setAllLevels(50);
    const uint32_t before = rgb(*stage->getDropImage(), 240, 260);
    testinput::press(*stage, onStrip(60));
    // A move is measured from the press point and counts once it is more than 2 pixels: 3 pixels
    // up raises the level by 3, and going back to the press point returns it to 50; light 1, not
    // selected, stays at 50.
    testinput::move(*stage, onStrip(58)); // 2 pixels: nothing
    EXPECT_EQ(light(5)->getLevel(), 50);
    testinput::move(*stage, onStrip(57)); // 3 pixels from the press: up 3
    EXPECT_EQ(light(5)->getLevel(), 53);
    // The backdrop follows the drag step by step.
    EXPECT_NE(rgb(*stage->getDropImage(), 240, 260), before);
    testinput::move(*stage, onStrip(60)); // 3 down
    testinput::release(*stage, onStrip(60));
    EXPECT_EQ(light(5)->getLevel(), 50);
    EXPECT_EQ(light(1)->getLevel(), 50);

    // A level at full stays at full.
    setAllLevels(100);
    // Dragging 10 pixels up from full still leaves 100.
    testinput::press(*stage, onStrip(60));
    testinput::move(*stage, onStrip(50));
    testinput::release(*stage, onStrip(50));
    EXPECT_EQ(light(5)->getLevel(), 100);
}

TEST_F(DropLightsTest, TheLevelButtonsSetTheSelectedLights)
{
    select({3, 8});
    // Button index and the level it sets: 0 gives 0, 1 gives 25, 2 gives 50, 3 gives 75, 4 gives
    // 100.
    const std::pair<int, int> buttons[] = {{0, 0}, {1, 25}, {2, 50}, {3, 75}, {4, 100}};
    for (auto [index, level] : buttons) {
        const PushButton* b = stage->levelButton(index);
        testinput::click(*stage, QPoint(b->left() + 16, b->top() + 8));
        EXPECT_EQ(light(3)->getLevel(), level) << index;
        EXPECT_EQ(light(8)->getLevel(), level) << index;
    }
}

TEST_F(DropLightsTest, TheFirstLevelChangeWithTheWorklightOnTurnsItOffWithOneMessage)
{
    select({2});
    stage->setWorklight(true);
    const PushButton* half = stage->levelButton(2);
    // The first level change turns the worklight off and shows the message once; the change on the
    // strip right after it (y 5, full) shows none, since the worklight is already off.
    testinput::click(*stage, QPoint(half->left() + 16, half->top() + 8));
    EXPECT_FALSE(stage->worklight());
    EXPECT_EQ(scripted->messages, std::vector<QString>{QStringLiteral("Turning off work lights.")});
    EXPECT_EQ(light(2)->getLevel(), 50);
    testinput::click(*stage, onStrip(5));
    EXPECT_EQ(light(2)->getLevel(), 100);
    EXPECT_EQ(scripted->messages.size(), 1u);

    // A drag, too, turns it off once.
    stage->setWorklight(true);
    // Dragging 20 pixels down from 60 takes light 2 from 100 to 80, and the worklight, on again,
    // is turned off with a single second message however many moves the drag makes.
    testinput::press(*stage, onStrip(60));
    testinput::move(*stage, onStrip(70));
    testinput::move(*stage, onStrip(80));
    testinput::release(*stage, onStrip(80));
    EXPECT_FALSE(stage->worklight());
    EXPECT_EQ(scripted->messages.size(), 2u);
    EXPECT_EQ(light(2)->getLevel(), 80);
}

TEST_F(DropLightsTest, WithNoLightSelectedLevelsChangeNoLightButStillRelightAndMarkTheStage)
{
    const PushButton* full = stage->levelButton(4);
    const std::pair<const char*, QPoint> presses[] = {
        {"the FL button", QPoint(full->left() + 16, full->top() + 8)},
        {"a click on the strip", onStrip(50)},
    };
    for (auto [what, where] : presses) {
        SCOPED_TRACE(what);
        stage->clearLightSelection();
        // Light 1 is switched off and the backdrop is relit, then light 1 is raised to full
        // without a relight, so the top of the backdrop has no red until the click relights it.
        light(1)->haveLevel(0);
        stage->dropLightingChanged();
        stage->imageTheScene();
        recordScene(*stage);
        // Red light 1, off, is turned on without relighting: the lit backdrop's top still
        // shows blue light 3 alone until something relights it.
        light(1)->haveLevel(100);
        ASSERT_EQ(litTop() >> 16, 0u);
        const std::vector<int> before = levels();
        testinput::click(*stage, where);
        EXPECT_EQ(levels(), before);
        // After the click the top shows both red light 1 and blue light 3, although no level
        // changed.
        EXPECT_GT(litTop() >> 16, 0xF0u) << "relit with red light 1";
        EXPECT_GT(litTop() & 0xFF, 0xF0u);
        EXPECT_TRUE(stage->dirtyStage());
    }
}

TEST_F(DropLightsTest, EveryGelAndLevelChangeReachesEveryStudio)
{
    // Every studio window shares the stage's backdrop image itself (the same pointer), not a copy
    // of it.
    std::vector<StudioWindow*> studios = all<StudioWindow>();
    ASSERT_GE(studios.size(), 2u); // the face server and Torsa's studio
    for (StudioWindow* s : studios)
        EXPECT_EQ(s->stageDropPic(), stage->getDropImage());
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    // The studio's view as it is read now (a view is composed when it is next shown or read).
    auto shown = [&] { return rgb(*torsa->renderBuffer(1), 2, 2); };
    select({1, 2, 3, 4});
    setAllLevels(100);
    const uint32_t lit = shown();
    // Lights 1 to 4 are selected and the drop lands on light 1, so all four take RED; the top of
    // the backdrop is then almost pure red.
    dropText(paletteGel(QStringLiteral("RED"), Color(255, 0, 0)), light(1), at(1));
    EXPECT_NE(shown(), lit);
    // Red alone at the top of the stage's own backdrop.
    const uint32_t top = rgb(*stage->getDropImage(), 240, 2);
    EXPECT_GT(top >> 16, 0xF0u);
    EXPECT_LT((top >> 8) & 0xFF, 0x08u);
    EXPECT_LT(top & 0xFF, 0x08u);
}

} // namespace
