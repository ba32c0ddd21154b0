/*
 * Tests how one stage light turns its gel, level, gobo and model colour into a dimmed colour and a
 * rendered picture. It also covers how the light writes and reads its one-line record and how it
 * draws its lamp symbol. Dimming and tinting are checked against integer and floating-point
 * formulas worked out here. The change tests use a subclass that counts redraws and bounds
 * changes, showing which setters render and which only redraw. Rendering tests build a model from
 * a made strip and compare each light's picture pixel by pixel with a step-by-step reference
 * drawing; GoboGuard and the lamp fixture's tear-down restore the global gobo and printing state.
 */
#include "lighting/LightControl.h"

#include "MadeModelPictures.h"
#include "lighting/Globals.h"
#include "pixels/PictureArithmetic.h"
#include "pixels/Graphics.h"
#include "pixels/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

using namespace modelpic;

namespace {

// The light's picture is flooded with this colour before a change, so any sample pixel that is no
// longer magenta shows the change rendered.
const Color magenta(255, 0, 255);

// A light that counts the steps its control would take on screen.
class CountingLight : public LightControl {
public:
    using LightControl::LightControl;
    // Counts of the two hooks since the last reset. Tests zero redraws after set-up so that only
    // the step under test is counted.
    int redraws = 0;
    int boundsChanges = 0;

protected:
    void onRedraw() override { ++redraws; }
    void onBoundsChanged() override { ++boundsChanges; }
};

// Gives every light a gobo for the length of a test.
class GoboGuard {
public:
    // Installs the gobo picture that every light shares and restores the previous one on
    // destruction. A failed assertion that leaves the test early therefore cannot leave the gobo
    // set for later tests.
    explicit GoboGuard(PicturePtr gobo) : old_(LightControl::goboPicture()) { LightControl::setGoboPicture(std::move(gobo)); }
    ~GoboGuard() { LightControl::setGoboPicture(old_); }

private:
    PicturePtr old_;
};

// ---------------------------------------------------------------------------------
// Dimming and tinting

// The dimming formula worked out in 128-bit integers, without any limit on the level.
int referenceDim(int x, int level, int channel)
{
    // Red keeps full warmth, while green loses 3 and blue 4 thousandths per level below 100. At
    // level 50, x = 255 gives 127 on every channel, then green becomes 127 * 850 / 1000 = 107 and
    // blue 127 * 800 / 1000 = 101. 128-bit arithmetic keeps levels at the limits of int from
    // overflowing, so the clamp sees the true value.
    const __int128 l = level;
    const __int128 warmth = channel == 0 ? 1000 : channel == 1 ? 1000 - 3 * (100 - l) : 1000 - 4 * (100 - l);
    __int128 v = __int128(x) * l / 100;
    v = v * 100 / 100;
    v = v * warmth / 1000;
    return int(std::clamp<__int128>(v, 0, 255));
}

TEST(LightDimming, KnownLevelsOfAWhiteAndAnAmberGel)
{
    const struct {
        Color gel;
        int level;
        Color dimmed;
    } cases[] = {
        {Color(255, 255, 255), 50, Color(127, 107, 101)},
        {Color(255, 255, 255), 10, Color(25, 18, 16)},
        {Color(255, 255, 255), 100, Color(255, 255, 255)},
        {Color(255, 255, 255), 0, Color(0, 0, 0)},
        {Color(255, 128, 0), 75, Color(191, 88, 0)},
        {Color(10, 20, 30), 1, Color(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightControl::dimGel(c.gel, c.level), c.dimmed) << c.level;
}

TEST(LightDimming, FollowsTheIntegerFormulaForEveryLevelAndClampsOutOfRangeOnes)
{
    // The levels cover the normal range, the point between -234 and -233 where green warmth
    // crosses zero, and the extremes of int. Every pair of channel values is tried at each level.
    const int levels[] = {INT_MIN, -2000000, -1000001, -1000000, -5000, -234, -233, -100, -1, 0, 1, 7,
                          33, 50, 66, 99, 100, 101, 150, 1000, 25600, 999999, 1000001, INT_MAX};
    const int channels[] = {0, 1, 2, 51, 100, 127, 128, 200, 254, 255};
    for (int level : levels)
        for (int r : channels)
            for (int gb : channels) {
                const Color gel(r, gb, 255 - gb);
                const Color expected(referenceDim(gel.red, level, 0), referenceDim(gel.green, level, 1),
                                     referenceDim(gel.blue, level, 2));
                ASSERT_EQ(LightControl::dimGel(gel, level), expected) << "level " << level << " gel " << r << "," << gb;
            }
    // A level read from a file beyond 100 brightens and clamps; a negative one darkens
    // red and, past the point where the warmth turns negative, saturates green and blue.
    EXPECT_EQ(LightControl::dimGel(Color(100, 100, 100), 150), Color(150, 172, 180));
    // With INT_MAX the products far exceed 255 and clamp to white. With INT_MIN, red goes negative
    // and clamps to 0, while green and blue multiply by a negative warmth, turn positive and clamp
    // to 255. At level 150 on grey 100, green is 150 * 1150 / 1000 = 172.
    EXPECT_EQ(LightControl::dimGel(Color(255, 255, 255), INT_MAX), Color(255, 255, 255));
    EXPECT_EQ(LightControl::dimGel(Color(255, 255, 255), INT_MIN), Color(0, 255, 255));
}

TEST(LightDimming, TintingDividesInFloatingPointFirst)
{
    // Where trunc(x * (m / 255.0)) and x * m / 255 in integers differ, the floating
    // point result holds.
    const struct {
        // In the first case, 51 * 155 is exactly 31 * 255, so integer division gives 31. 155 /
        // 255.0 is not exact, though, and 51 times it lands just short of 31, truncating to 30.
        Color dimmed, model, tinted;
    } cases[] = {
        {Color(51, 85, 204), Color(155, 147, 155), Color(30, 48, 123)},  // integers: 31, 49, 124
        {Color(75, 170, 153), Color(187, 171, 195), Color(54, 113, 116)}, // integers: 55, 114, 117
        {Color(150, 165, 102), Color(187, 187, 155), Color(109, 120, 61)}, // integers: 110, 121, 62
        {Color(127, 107, 101), colors::white, Color(127, 107, 101)},
        {Color(127, 107, 101), colors::black, colors::black},
        {Color(255, 255, 255), Color(128, 64, 1), Color(128, 64, 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightControl::tintByModel(c.dimmed, c.model), c.tinted);
}

TEST(LightDimming, ALightDimsItsGelAndTintsItByTheModelColour)
{
    // At level 100, both getters return the gel unchanged until a model colour is given. After
    // that, each channel is scaled by model / 255, giving (30, 48, 123).
    LightControl light(1);
    light.initLightControl(1, nullptr);
    light.haveColor(Color(51, 85, 204), QStringLiteral("Test"));
    light.haveLevel(100);
    EXPECT_EQ(light.getDimmedColor(), Color(51, 85, 204));
    EXPECT_EQ(light.getDimmedModelColor(), Color(51, 85, 204));
    light.haveModelColor(Color(155, 147, 155));
    EXPECT_EQ(light.getDimmedModelColor(), Color(30, 48, 123));

    light.haveColor(colors::white, QStringLiteral("NC"));
    light.haveModelColor(colors::white);
    light.haveLevel(50);
    EXPECT_EQ(light.getDimmedColor(), Color(127, 107, 101));
    EXPECT_FALSE(light.isActive()); // not hung
    light.setHang(true);
    EXPECT_TRUE(light.isActive());
    // Level 0 makes the dimmed colour black and the light inactive again, even though it still
    // hangs.
    light.haveLevel(0);
    EXPECT_EQ(light.getDimmedColor(), colors::black);
    EXPECT_FALSE(light.isActive());
}

// ---------------------------------------------------------------------------------
// Change-only semantics

// A hung red light at level 50.
void hangRed(LightControl& l)
{
    l.initLightControl(2, nullptr);
    l.setHang(true);
    l.haveColor(Color(255, 0, 0), QStringLiteral("RED"));
    l.haveLevel(50);
}

TEST(LightChanges, ActOnlyOnARealChangeAndTakeTheirFollowUpSteps)
{
    // Each case names an operation, whether it must repaint the light's picture and how many
    // redraws it must request. A gel name differing only in case counts as no change, and a new
    // name alone redraws without rendering. A new model colour or a fresh dimming renders without
    // a redraw; noGobo leaves the gobo as it is; a level step of 0 still redraws once.
    const struct {
        const char* what;
        std::function<void(LightControl&)> op;
        bool renders;
        int redraws;
    } cases[] = {
        {"same colour, name in other case", [](LightControl& l) { l.haveColor(Color(255, 0, 0), "red"); }, false, 0},
        {"new name only", [](LightControl& l) { l.haveColor(Color(255, 0, 0), "Scarlet"); }, false, 1},
        {"new colour only", [](LightControl& l) { l.haveColor(Color(0, 255, 0), "RED"); }, true, 1},
        {"new colour and name", [](LightControl& l) { l.haveColor(Color(0, 255, 0), "Green"); }, true, 2},
        {"same level", [](LightControl& l) { l.haveLevel(50); }, false, 0},
        {"new level", [](LightControl& l) { l.haveLevel(60); }, true, 1},
        {"same gobo", [](LightControl& l) { l.haveGobo(0); }, false, 0},
        {"no gobo carried", [](LightControl& l) { l.haveGobo(LightControl::noGobo); }, false, 0},
        {"new gobo", [](LightControl& l) { l.haveGobo(1); }, true, 1},
        {"same selection", [](LightControl& l) { l.setSelected(false); }, false, 0},
        {"new selection", [](LightControl& l) { l.setSelected(true); }, false, 1},
        {"same model colour", [](LightControl& l) { l.haveModelColor(colors::white); }, false, 0},
        {"new model colour", [](LightControl& l) { l.haveModelColor(Color(10, 20, 30)); }, true, 0},
        {"hung again", [](LightControl& l) { l.setHang(true); }, false, 0},
        {"level step of 0", [](LightControl& l) { l.adjustLevelDelta(0); }, false, 1},
        {"dim again", [](LightControl& l) { l.calcDimmedColor(); }, true, 0},
    };
    // Every case starts from a freshly hung red light with its picture flooded magenta and its
    // redraw count cleared, so only the operation's own effects are seen.
    for (const auto& c : cases) {
        CountingLight light(2);
        hangRed(light);
        light.getImage()->fill(magenta);
        light.redraws = 0;
        c.op(light);
        // Pixel (10, 10) is the sample for whether the picture was rendered again.
        EXPECT_EQ(light.getImage()->pixel(10, 10) != magenta, c.renders) << c.what;
        EXPECT_EQ(light.redraws, c.redraws) << c.what;
    }
}

TEST(LightChanges, LevelStepsAreLimitedAndDoNotDim)
{
    CountingLight light(2);
    hangRed(light);
    light.haveLevel(90);
    const Color dimmed = light.getDimmedColor();
    light.getImage()->fill(magenta);
    // A step of 30 from 90 stops at 100. A step changes only the level: the dimmed colour and the
    // magenta picture stay as they were.
    light.adjustLevelDelta(30);
    EXPECT_EQ(light.getLevel(), 100);
    EXPECT_EQ(light.getDimmedColor(), dimmed);
    EXPECT_EQ(light.getImage()->pixel(10, 10), magenta);
    light.haveLevel(20);
    light.adjustLevelDelta(-30);
    EXPECT_EQ(light.getLevel(), 0);
    // A step of INT_MIN from 0, and a step of INT_MAX from a stored INT_MAX, both still land
    // inside 0 to 100 rather than wrapping.
    light.adjustLevelDelta(INT_MIN);
    EXPECT_EQ(light.getLevel(), 0);
    light.haveLevel(INT_MAX);
    light.adjustLevelDelta(INT_MAX);
    EXPECT_EQ(light.getLevel(), 100);
    // Only this call brings the dimmed colour up to the level of 100, which for a red gel is full
    // red.
    light.calcDimmedColor();
    EXPECT_EQ(light.getDimmedColor(), Color(255, 0, 0));
}

TEST(LightChanges, ALevelFromAFileIsKeptAsItIs)
{
    LightControl light(2);
    hangRed(light);
    // haveLevel stores a level outside 0 to 100 without clamping. At 150, red works out to 255 *
    // 150 / 100 = 382 and clamps to 255. At -20 every channel goes to 0, which also makes the
    // light inactive.
    light.haveLevel(150);
    EXPECT_EQ(light.getLevel(), 150);
    EXPECT_EQ(light.getDimmedColor(), Color(255, 0, 0));
    light.haveLevel(-20);
    EXPECT_EQ(light.getLevel(), -20);
    EXPECT_EQ(light.getDimmedColor(), colors::black);
    EXPECT_FALSE(light.isActive());
}

TEST(LightChanges, DoubleClickTogglesBetweenOffAndFull)
{
    // Level 0 goes to full, and any other level, 35 and 100 alike, goes to 0. Either way the
    // picture is rendered with the new dimmed colour.
    const struct {
        int before, after;
    } cases[] = {{0, 100}, {35, 0}, {100, 0}};
    for (const auto& c : cases) {
        LightControl light(2);
        hangRed(light);
        light.haveLevel(c.before);
        light.getImage()->fill(magenta);
        light.doDoubleClick();
        EXPECT_EQ(light.getLevel(), c.after) << c.before;
        EXPECT_EQ(light.getDimmedColor(), LightControl::dimGel(Color(255, 0, 0), c.after));
        EXPECT_NE(light.getImage()->pixel(10, 10), magenta);
    }
}

TEST(LightChanges, HangingMakesBlackPicturesAndRemovingKeepsLevelAndGobo)
{
    CountingLight light(2);
    light.initLightControl(2, nullptr);
    // After set-up, an unhung light has the name NC, a white filter, the narrow width and no
    // picture.
    EXPECT_EQ(light.getColorName(), QStringLiteral("NC"));
    EXPECT_EQ(light.getFilterColor(), colors::white);
    EXPECT_EQ(light.width(), LightControl::unhungWidth);
    EXPECT_EQ(light.getImage(), nullptr);
    // Unhung, a change renders nothing and does not fail.
    light.haveLevel(70);
    light.haveGobo(1);
    light.redraws = 0;

    // Hanging requests exactly one redraw and creates a picture that is wider than an unhung
    // light.
    light.setHang(true);
    EXPECT_EQ(light.redraws, 1);
    ASSERT_TRUE(light.getImage());
    // Hanging does not render: the new contribution is black, never undefined.
    const Picture& image = *light.getImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), colors::black);
    EXPECT_GT(light.width(), LightControl::unhungWidth);

    // Unhanging clears the selection, the picture and the gel name, sets the filter to black and
    // narrows the width, but keeps level and gobo. Hanging again restores neither the name nor the
    // filter.
    light.setSelected(true);
    light.haveColor(Color(1, 2, 3), QStringLiteral("Gel"));
    light.setHang(false);
    EXPECT_FALSE(light.isHanging());
    EXPECT_FALSE(light.isSelected());
    EXPECT_EQ(light.getImage(), nullptr);
    EXPECT_EQ(light.getColorName(), QString());
    EXPECT_EQ(light.getFilterColor(), colors::black);
    EXPECT_EQ(light.width(), LightControl::unhungWidth);
    EXPECT_EQ(light.getLevel(), 70);
    EXPECT_EQ(light.getGobo(), 1);

    light.setHang(true);
    EXPECT_EQ(light.getLevel(), 70);
    EXPECT_EQ(light.getGobo(), 1);
    EXPECT_EQ(light.getColorName(), QString());
    EXPECT_EQ(light.getFilterColor(), colors::black);
}

TEST(LightChanges, WidthFitsTheWiderOfNameAndLevelText)
{
    CountingLight light(2);
    light.initLightControl(2, nullptr);
    light.setHang(true);
    // Measures text at size 9. The light's width is 18 plus the wider of its gel name and its
    // level text, and at level 100 that text is measured as FULL.
    auto measure = [](const QString& s) {
        PicturePtr scratch = Picture::create(100, 10, colors::white);
        Graphics g(*scratch);
        g.textSize = 9;
        return g.stringWidth(s);
    };
    light.haveColor(colors::white, QStringLiteral("R 02 Bastard Amber"));
    EXPECT_EQ(light.width(), 18 + measure(QStringLiteral("R 02 Bastard Amber")));
    light.boundsChanges = 0;
    light.haveColor(colors::white, QStringLiteral("X"));
    light.haveLevel(100);
    EXPECT_EQ(light.width(), 18 + std::max(measure("X"), measure("FULL")));
    // Going from the long name to X changes the width, so at least one bounds change must be
    // reported.
    EXPECT_GT(light.boundsChanges, 0);
}

// ---------------------------------------------------------------------------------
// Rendering

// The contribution worked out step by step with whole-picture drawing.
struct Reference {
    // finalPic is the light's expected picture. modelMaskPic is the expected state of the shared
    // model-mask picture and is set only when one was given.
    PicturePtr finalPic;
    PicturePtr modelMaskPic;
};

Reference referenceRender(Color dimmed, Color dimmedModel, const Picture* gobo, QRect goboSource,
                          const Picture* modelMaskPic, const Picture& positive)
{
    // Two 300 by 200 working pictures. a gets the gobo, scaled from its source rectangle over the
    // whole frame, into its mask before it is filled with the dimmed colour. b collects the light
    // that is drawn from a.
    PicturePtr a = Picture::create(300, 200, colors::black);
    PicturePtr b = Picture::create(300, 200, colors::black);
    if (gobo)
        a->createMask(0)->drawPicture(*gobo, QRect(0, 0, 300, 200), goboSource);
    a->fill(dimmed);
    b->fill(colors::black);
    b->drawPicture(*a, 0, 0);
    PicturePtr mm;
    // With a model-mask picture, a copy of it is filled black, has a drawn onto it in the dimmed
    // model colour, and is then laid over b. The copy is returned so the test can compare what the
    // light did to the shared picture.
    if (modelMaskPic) {
        mm = modelMaskPic->clone();
        a->fill(dimmedModel);
        mm->fill(colors::black);
        mm->drawPicture(*a, 0, 0);
        b->drawPicture(*mm, 0, 0);
    }
    PicturePtr out = Picture::create(300, 200, colors::black);
    // The collected light goes through colorize with the positive view and is drawn onto a fresh
    // black frame.
    out->drawPicture(*ColorLibrary::colorize(*b, positive), 0, 0);
    return {out, mm};
}

class LightRendering : public ::testing::Test {
protected:
    // Light 3 hangs at the stage-left end of the first pipe.
    static constexpr int index = 3;

    void SetUp() override
    {
        // The model comes from a made strip. positive is the negative of this light's view and is
        // what every reference render is combined with.
        strip = makeStrip(4, Header{});
        auto m = std::make_shared<ModelPictures>();
        m->init(strip, false);
        model = m;
        positive = ColorLibrary::negative(*model->getPic(index));

        // The silhouette: opaque in a box, with grey edges.
        modelMaskPic = Picture::create(300, 200, Color(9, 9, 9));
        // The mask starts at 255 everywhere. Inside the box x 100 to 199, y 40 to 159 it is 0,
        // except 128 on the left column and top row and 200 on the right column.
        PicturePtr mask = modelMaskPic->createMask(255);
        for (int y = 40; y < 160; ++y)
            for (int x = 100; x < 200; ++x) {
                const int grey = (x == 100 || y == 40) ? 128 : (x == 199 ? 200 : 0);
                mask->setPixel(x, y, Color(grey, grey, grey));
            }
    }

    // Every pixel follows (x * 7 + y * 13) mod 256, so a shift or a different scaling of the
    // source rectangle shows up in the rendered picture.
    static PicturePtr goboOf(int w, int h)
    {
        PicturePtr g = Picture::create(w, h, colors::black);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = (x * 7 + y * 13) % 256;
                g->setPixel(x, y, Color(v, (v * 3) & 0xFF, 255 - v));
            }
        return g;
    }

    // Places the light at 12, 0, 17, whose gobo rectangle is (16, 113, 284, 87). It then hangs the
    // light and sets the gobo, model colour, an amber gel and level 75, in that order.
    void hang(LightControl& light, bool withMaskPic, Color modelColour, int gobo)
    {
        light.initLightControl(index, model);
        light.xloc = 12;
        light.yloc = 0;
        light.zloc = 17;
        if (withMaskPic)
            light.haveModelMaskPic(modelMaskPic);
        light.setHang(true);
        light.haveGobo(gobo);
        light.haveModelColor(modelColour);
        light.haveColor(Color(255, 128, 0), QStringLiteral("Amber"));
        light.haveLevel(75);
    }

    PicturePtr strip;
    ModelPtr model;
    PicturePtr positive;
    PicturePtr modelMaskPic;
};

TEST_F(LightRendering, GoboRectanglesOfKnownPositions)
{
    EXPECT_EQ(LightControl::goboSource(0, 0, 17), QRect(4, 17, 296, 183));   // position 2
    EXPECT_EQ(LightControl::goboSource(-12, 0, 17), QRect(8, 79, 292, 121)); // position 1
    EXPECT_EQ(LightControl::goboSource(12, 0, 17), QRect(16, 113, 284, 87)); // position 3
    EXPECT_EQ(LightControl::goboSource(0, 0, 0), QRect(13, 0, 287, 200));    // position 48
    // Coordinates at the limits of int give an empty rectangle.
    EXPECT_TRUE(LightControl::goboSource(INT_MAX, INT_MIN, INT_MIN).isEmpty());
}

TEST_F(LightRendering, AnOpenWhiteLightTimesThePositiveView)
{
    // View stored black where fully lit: the positive is white there.
    PicturePtr litStrip = Picture::create(300, 800, colors::white);
    // This light's view comes from strip rows 600 to 799, as the expected pixels show. At (1, 0),
    // 1 + 600 is odd, so the strip is black there, which reads as fully lit.
    for (int y = 600; y < 800; ++y)
        for (int x = 0; x < 300; ++x)
            litStrip->setPixel(x, y, (x + y) % 2 ? colors::black : Color(128, 128, 128));
    auto m = std::make_shared<ModelPictures>();
    m->init(litStrip, false);
    LightControl light(index);
    light.initLightControl(index, m);
    light.setHang(true);
    light.haveLevel(50);
    const Picture& out = *light.getImage();
    EXPECT_EQ(out.pixel(1, 0), Color(126, 106, 100));   // fully lit: (127, 107, 101) * 255 >> 8
    EXPECT_EQ(out.pixel(0, 0), Color(63, 53, 50));      // grey 128 stored: positive 127
    EXPECT_EQ(out.pixel(299, 0), colors::black);        // last column
    EXPECT_EQ(out.pixel(1, 197), Color(63, 53, 50));
    EXPECT_EQ(out.pixel(0, 198), colors::black);        // last two rows
    EXPECT_EQ(out.pixel(1, 199), colors::black);
}

TEST_F(LightRendering, MatchesTheStepByStepDrawingPixelByPixel)
{
    // bigGobo covers the gobo rectangle (16, 113, 284, 87) completely. smallGobo does not, so its
    // source is clipped to (16, 113, 184, 37).
    const PicturePtr bigGobo = goboOf(320, 240);
    const PicturePtr smallGobo = goboOf(200, 150);
    const struct {
        const char* what;
        PicturePtr gobo;
        int goboNumber;
        bool maskPic;
        Color modelColour;
    } cases[] = {
        {"open beam", nullptr, 0, false, colors::white},
        {"open beam, silhouette", nullptr, 0, true, colors::white},
        {"open beam, painted model", nullptr, 0, true, Color(200, 120, 60)},
        {"gobo", bigGobo, 1, false, colors::white},
        {"gobo, silhouette, painted model", bigGobo, 1, true, Color(200, 120, 60)},
        {"gobo smaller than its rectangle", smallGobo, 1, true, Color(90, 255, 30)},
        {"gobo 2 acts as the leaf gobo", bigGobo, 2, true, colors::white},
    };
    // A light that leaves the model-mask picture's colours alone renders the same (it
    // runs first, so that the picture holds colours other than its own).
    for (const auto& c : cases)
        for (bool coloured : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (coloured ? "" : ", model-mask colours spared"));
            GoboGuard guard(c.gobo);
            LightControl light(index);
            light.setModelMaskColoured(coloured);
            // Copies are taken before hanging. The mask must come through unchanged, and the
            // picture must stay as it was unless the light colours it.
            const PicturePtr maskBefore = modelMaskPic->mask()->clone();
            const PicturePtr maskPicBefore = modelMaskPic->clone();
            hang(light, c.maskPic, c.modelColour, c.goboNumber);

            const Picture* gobo = c.gobo.get();
            // The reference uses the same rectangle as the light, clipped to the gobo's bounds.
            const QRect source = gobo ? LightControl::goboSource(12, 0, 17) & gobo->bounds() : QRect();
            const Reference ref = referenceRender(light.getDimmedColor(), light.getDimmedModelColor(), gobo,
                                                  source, c.maskPic ? maskPicBefore.get() : nullptr, *positive);
            EXPECT_TRUE(samePixels(*light.getImage(), *ref.finalPic));
            if (c.maskPic) {
                EXPECT_TRUE(samePixels(*modelMaskPic, coloured ? *ref.modelMaskPic : *maskPicBefore));
                EXPECT_TRUE(samePixels(*modelMaskPic->mask(), *maskBefore)); // the silhouette stays
            }
        }
}

TEST_F(LightRendering, APartOfTheFrameIsRenderedAsTheWholeFrameRendersItAndBlackElsewhere)
{
    GoboGuard guard(goboOf(320, 240));
    LightControl whole(index);
    hang(whole, true, Color(200, 120, 60), 1);
    // The face view's corner, the silhouette's grey edge, and the last column and rows.
    for (const QRect part : {QRect(0, 0, 75, 100), QRect(99, 39, 4, 3), QRect(250, 150, 50, 50)}) {
        SCOPED_TRACE(part.x());
        // Each light renders only its part. Every pixel inside the part must match the whole
        // render, and every pixel outside it must be black.
        LightControl light(index);
        light.setRenderedPart(part);
        hang(light, true, Color(200, 120, 60), 1);
        const Picture& out = *light.getImage();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(out.pixel(x, y), part.contains(x, y) ? whole.getImage()->pixel(x, y) : colors::black)
                    << x << "," << y;
    }
    // A light rendered whole and then given a part keeps that part and goes black elsewhere.
    const PicturePtr before = whole.getImage()->clone();
    // Pixel (74, 99) is the part's far corner, and (150, 100) lies outside the part.
    whole.setRenderedPart(QRect(0, 0, 75, 100));
    EXPECT_EQ(whole.getImage()->pixel(74, 99), before->pixel(74, 99));
    EXPECT_NE(before->pixel(150, 100), colors::black);
    EXPECT_EQ(whole.getImage()->pixel(150, 100), colors::black);
}

TEST_F(LightRendering, AMissingGoboOrOneOutsideItsRectangleLeavesTheBeamOpen)
{
    // With gobo 0 the light renders the open beam that the cut lights are compared against.
    LightControl open(index);
    hang(open, true, colors::white, 0);
    {
        GoboGuard guard(goboOf(320, 240));
        LightControl cut(index);
        hang(cut, true, colors::white, 1);
        EXPECT_FALSE(samePixels(*cut.getImage(), *open.getImage()));
    }
    // A 10 by 10 gobo lies wholly outside the rectangle (16, 113, 284, 87), and a null gobo is no
    // gobo at all. In both cases gobo 1 renders like the open beam.
    for (PicturePtr gobo : {goboOf(10, 10), PicturePtr()}) {
        GoboGuard guard(gobo);
        LightControl cut(index);
        hang(cut, true, colors::white, 1);
        EXPECT_TRUE(samePixels(*cut.getImage(), *open.getImage()));
    }
}

TEST_F(LightRendering, InstallingAModelThenLoadingRendersItsView)
{
    LightControl light(index);
    light.initLightControl(index, nullptr);
    light.setHang(true);
    light.haveLevel(100);
    // Without a model the light lights nothing.
    EXPECT_EQ(light.getImage()->pixel(150, 100), colors::black);
    // The strip is installed, the view loaded and the light rendered, in that order. The result
    // must then match the open white beam with no gobo or silhouette.
    light.haveModelStrip(model);
    light.loadModelPic();
    light.renderLight();
    const Reference ref = referenceRender(colors::white, colors::white, nullptr, QRect(), nullptr, *positive);
    EXPECT_TRUE(samePixels(*light.getImage(), *ref.finalPic));
}

TEST_F(LightRendering, AJustHungLightRendersAtItsFirstSetterEvenWithItsStoredValues)
{
    const Reference ref = referenceRender(colors::white, colors::white, nullptr, QRect(), nullptr, *positive);
    // Each setter is given the value the light already stores.
    const struct {
        const char* name;
        std::function<void(LightControl&)> set;
    } setters[] = {
        {"gel", [](LightControl& l) { l.haveColor(colors::white, QStringLiteral("NC")); }},
        {"level", [](LightControl& l) { l.haveLevel(100); }},
        {"gobo", [](LightControl& l) { l.haveGobo(0); }},
        {"model colour", [](LightControl& l) { l.haveModelColor(colors::white); }},
    };
    for (const auto& s : setters) {
        LightControl light(index);
        light.initLightControl(index, model);
        light.haveLevel(100); // stored while the position was empty
        // The first setter after hanging must render even though its value matches what is stored,
        // giving the full white open beam.
        light.setHang(true);
        s.set(light);
        EXPECT_TRUE(samePixels(*light.getImage(), *ref.finalPic)) << s.name;
    }
}

// ---------------------------------------------------------------------------------
// Light line

TEST(LightLine, WritesSixFields)
{
    // A fresh light at level 100 writes level, gel name, red, green, blue and gobo, separated by
    // blanks. save adds a line end.
    LightControl light(1);
    light.initLightControl(1, nullptr);
    light.haveLevel(100);
    EXPECT_EQ(light.lightLine(), QStringLiteral("100 NC 255 255 255 0"));
    TextWriter out;
    light.save(out);
    EXPECT_EQ(out.text(), QStringLiteral("100 NC 255 255 255 0\n"));
}

TEST(LightLine, ReadsBackGelNamesWithBlanksWhole)
{
    const struct {
        int level;
        const char* name;
        Color colour;
        int gobo;
    } cases[] = {
        {80, "0/ 0", Color(10, 20, 30), 0},
        {55, "R 02 Bastard Amber", Color(250, 210, 160), 1},
        {100, "", colors::black, 0},
        {0, " leading", Color(1, 2, 3), 1},
        {7, "two  blanks", Color(4, 5, 6), 0},
        {12, "trailing ", Color(7, 8, 9), 3},
        {100, "CUST", Color(0, 128, 255), 0},
    };
    // All seven lights are saved into one text and read back in order, so each open takes exactly
    // one line and the reader finishes at the end of the text. Names with leading, trailing,
    // doubled or inner blanks come back whole, and so does an empty name.
    TextWriter out;
    for (const auto& c : cases) {
        LightControl light(1);
        light.initLightControl(1, nullptr);
        light.haveLevel(c.level);
        light.haveColor(c.colour, QString::fromUtf8(c.name));
        light.haveGobo(c.gobo);
        light.save(out);
    }
    LineReader in(out.text());
    for (const auto& c : cases) {
        LightControl read(1);
        read.initLightControl(1, nullptr);
        read.open(in);
        EXPECT_EQ(read.getLevel(), c.level) << c.name;
        EXPECT_EQ(read.getColorName(), QString::fromUtf8(c.name));
        EXPECT_EQ(read.getFilterColor(), c.colour) << c.name;
        EXPECT_EQ(read.getGobo(), c.gobo) << c.name;
        // open reads the record but does not hang the light.
        EXPECT_FALSE(read.isHanging());
    }
    EXPECT_TRUE(in.atEnd());
}

TEST(LightLine, ShortAndOddLines)
{
    const struct {
        const char* line;
        int level;
        const char* name;
        Color colour;
        int gobo;
    } cases[] = {
        {"80", 80, "", colors::black, 0},
        {"80 RED 10", 80, "RED", Color(10, 0, 0), 0},
        {"80 RED 10 20 30", 80, "RED", Color(10, 20, 30), 0},
        {"", 0, "", colors::black, 0},
        {"12.9 X 300 -5 20.7 1", 12, "X", Color(255, 0, 20), 1},
        {"150 Hot 1 2 3 -1", 150, "Hot", Color(1, 2, 3), 0},
        {"abc Y 1 2 3 4", 0, "Y", Color(1, 2, 3), 4},
    };
    // Missing fields keep their defaults, and fractions are cut to whole numbers. Colours are
    // clamped to 0 to 255 and a negative gobo becomes 0. A level of 150 is kept as it is, and a
    // level that is not a number reads as 0.
    for (const auto& c : cases) {
        LightControl light(1);
        light.initLightControl(1, nullptr);
        light.applyLightLine(QString::fromUtf8(c.line));
        EXPECT_EQ(light.getLevel(), c.level) << c.line;
        EXPECT_EQ(light.getColorName(), QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(light.getFilterColor(), c.colour) << c.line;
        EXPECT_EQ(light.getGobo(), c.gobo) << c.line;
    }
}

TEST(LightLine, ReportsWhatIsWrongWithALine)
{
    const struct {
        const char* line;
        const char* message; // "" when the line is sound
    } cases[] = {
        {"100 NC 255 255 255 0", ""},
        {"80 0/ 0 10 20 30 1", ""},
        {"80  0 0 0 0", ""}, // a removed light's empty name
        {"", "expected 6 fields, found an empty line"},
        {"80 RED 10", "expected 6 fields, found 3"},
        {"150 Hot 1 2 3 0", "level 150 is outside 0 to 100"},
        {"-5 Cold 1 2 3 0", "level -5 is outside 0 to 100"},
        {"abc Y 1 2 3 4", "level \"abc\" is not a number"},
        {"12.9 X 300 -5 20.7 1", "red 300 is outside 0 to 255"},
        {"50 X 1 2 x 0", "blue \"x\" is not a number"},
        {"50 X 1 2 3 -1", "gobo -1 is below 0"},
    };
    for (const auto& c : cases) {
        LightControl light(1);
        light.initLightControl(1, nullptr);
        const ReadResult r = light.applyLightLine(QString::fromUtf8(c.line));
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(r.ok, message.isEmpty()) << c.line;
        EXPECT_EQ(r.line, message.isEmpty() ? 0 : 1) << c.line;
        EXPECT_EQ(r.message, message) << c.line;
    }
}

TEST(LightLine, ReportsTheLineOfTheTextAndItsEnd)
{
    LineReader in(QByteArray("100 NC 255 255 255 0\n100 NC 255 255 999 0\n"));
    LightControl light(1);
    light.initLightControl(1, nullptr);
    EXPECT_TRUE(light.open(in));
    ReadResult r = light.open(in);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(r.message, "blue 999 is outside 0 to 255");
    EXPECT_EQ(light.getFilterColor(), Color(255, 255, 255)); // clamped as ever
    r = light.open(in);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.message, "the text ends before the light line");
    EXPECT_EQ(light.getLevel(), 0); // an empty line applied, as before
}

TEST(LightLine, AScratchLightReadsWithoutSetUp)
{
    // A default-built light with no init still parses a line and works out its dimmed colour.
    LightControl scratch;
    scratch.applyLightLine(QStringLiteral("65 Steel Blue 100 140 200 0"));
    EXPECT_EQ(scratch.getLevel(), 65);
    EXPECT_EQ(scratch.getColorName(), QStringLiteral("Steel Blue"));
    EXPECT_EQ(scratch.getDimmedColor(), LightControl::dimGel(Color(100, 140, 200), 65));
}

// ---------------------------------------------------------------------------------
// Lamp symbol

const Color ground(40, 40, 40);

// Draws a light's lamp symbol onto a 60 by 20 picture of dark ground, so any pixel the symbol
// leaves alone reads as ground.
PicturePtr drawLamp(const LightControl& light)
{
    PicturePtr p = Picture::create(60, 20, ground);
    Graphics g(*p);
    light.draw(g);
    return p;
}

class LampSymbol : public ::testing::Test {
protected:
    void SetUp() override
    {
        light.initLightControl(1, nullptr);
        light.setHang(true);
        light.haveColor(gel, QStringLiteral("G"));
    }
    // gPrinting is global, so it is turned off after every test, including one that fails partway.
    void TearDown() override { Globals::gPrinting = false; }

    const Color gel{0, 200, 0};
    LightControl light{1};
};

TEST_F(LampSymbol, FullLevelIsAFullDiscWithoutRing)
{
    // At full level the disc is filled with the gel colour and no ring is drawn, so (0, 8), left
    // of the disc, stays ground.
    light.haveLevel(100);
    PicturePtr p = drawLamp(light);
    EXPECT_EQ(p->pixel(8, 8), gel);
    EXPECT_EQ(p->pixel(5, 5), gel);
    EXPECT_EQ(p->pixel(0, 8), ground);
}

TEST_F(LampSymbol, LevelZeroIsABlackDiscWithARing)
{
    // At level 0 the inside is black, and a gel-coloured ring runs round it, sampled at the left,
    // right and top.
    light.haveLevel(0);
    PicturePtr p = drawLamp(light);
    EXPECT_EQ(p->pixel(8, 8), colors::black);
    EXPECT_EQ(p->pixel(6, 6), colors::black);
    EXPECT_EQ(p->pixel(2, 8), gel);
    EXPECT_EQ(p->pixel(13, 8), gel);
    EXPECT_EQ(p->pixel(8, 2), gel);
}

TEST_F(LampSymbol, HalfLevelFillsTheRightHalfOfTheDisc)
{
    // At 50 the right half is gel and the left half black. At 25 only the upper right is gel.
    light.haveLevel(50);
    PicturePtr p = drawLamp(light);
    EXPECT_EQ(p->pixel(10, 6), gel);
    EXPECT_EQ(p->pixel(10, 10), gel);
    EXPECT_EQ(p->pixel(5, 6), colors::black);
    EXPECT_EQ(p->pixel(5, 10), colors::black);
    light.haveLevel(25);
    p = drawLamp(light);
    EXPECT_EQ(p->pixel(10, 6), gel);
    EXPECT_EQ(p->pixel(10, 10), colors::black);
}

TEST_F(LampSymbol, GoboMarkAndSelectionFrame)
{
    // On screen the gobo mark and the selection frame are white. With gPrinting set they turn
    // black, the spot at (5, 5) turns white and a square appears at the corner.
    light.haveLevel(0);
    light.haveGobo(1);
    light.setSelected(true);
    PicturePtr p = drawLamp(light);
    EXPECT_EQ(p->pixel(4, 4), colors::white);
    EXPECT_EQ(p->pixel(10, 4), colors::white);
    EXPECT_EQ(p->pixel(5, 5), colors::black);
    EXPECT_EQ(p->pixel(7, 11), colors::black);
    EXPECT_EQ(p->pixel(0, 8), colors::white);
    EXPECT_EQ(p->pixel(15, 8), colors::white);
    EXPECT_EQ(p->pixel(16, 8), ground);

    Globals::gPrinting = true;
    p = drawLamp(light);
    EXPECT_EQ(p->pixel(4, 4), colors::black);
    EXPECT_EQ(p->pixel(5, 5), colors::white);
    EXPECT_EQ(p->pixel(0, 8), colors::black);
    EXPECT_EQ(p->pixel(1, 1), colors::black); // the print square
}

TEST_F(LampSymbol, AnUnhungLightDrawsNothing)
{
    // After unhanging, every pixel of the ground stays as it was.
    light.setHang(false);
    PicturePtr p = drawLamp(light);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(p->pixel(x, y), ground);
}

} // namespace
