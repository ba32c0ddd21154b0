/*
 * Tests DragRecord's drag text, which makeString writes as a fixed prefix followed by nine
 * dollar-separated fields: name, red, green, blue, level, gobo, source, light number and window.
 * parseString reads that text back into a record. The cases check exact output and round trips,
 * lenient reading of foreign or damaged text, the receiver-side checks on light number and level,
 * and a LightControl both filling a record and taking one dropped on it. The record and same
 * helpers let every case state and compare all seven fields.
 */
#include "lighting/DragRecord.h"
#include "lighting/LightControl.h"

#include <gtest/gtest.h>

namespace {

// Sets every field explicitly, so no case depends on a default value.
DragRecord record(QString name, Color c, int level, int gobo, QString source, int lightNum, int window)
{
    DragRecord d;
    d.colorName = name;
    d.theColor = c;
    d.level = level;
    d.gobo = gobo;
    d.source = source;
    d.lightNum = lightNum;
    d.window = window;
    return d;
}

// Compares all seven fields the text carries, so a round trip that drops or shifts any field
// fails.
bool same(const DragRecord& a, const DragRecord& b)
{
    return a.colorName == b.colorName && a.theColor == b.theColor && a.level == b.level && a.gobo == b.gobo
        && a.source == b.source && a.lightNum == b.lightNum && a.window == b.window;
}

TEST(DragRecord, MakesTheTextOfEverySourceAndReadsItBack)
{
    const struct {
        DragRecord d;
        const char* text;
    } cases[] = {
        {record("RED", Color(255, 0, 0), 0, -1, "mainPalette", 0, 0), "TVXDrag$RED$255$0$0$0$-1$mainPalette$0$0"},
        {record("NC", Color(255, 255, 255), 100, 0, "newLight", 0, 2), "TVXDrag$NC$255$255$255$100$0$newLight$0$2"},
        {record("", Color(0, 0, 0), 0, 1, "newGobo", 0, 2), "TVXDrag$$0$0$0$0$1$newGobo$0$2"},
        {record("RED", Color(255, 0, 0), 75, 0, "light", 5, 3), "TVXDrag$RED$255$0$0$75$0$light$5$3"},
        {record("L 201", Color(180, 210, 255), 0, -1, "specialPalette", 0, 0),
         "TVXDrag$L 201$180$210$255$0$-1$specialPalette$0$0"},
    };
    // Each case checks the exact text, then parses that same text into a fresh record and expects
    // every field back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(c.d.makeString(), QString::fromLatin1(c.text));
        DragRecord back;
        ASSERT_TRUE(back.parseString(c.d.makeString())) << c.text;
        EXPECT_TRUE(same(back, c.d)) << c.text;
    }
}

TEST(DragRecord, ParsesOutsideTextWithoutFailing)
{
    // Every field starts distinct and nonzero, so a rejected parse can be seen to leave the record
    // untouched.
    const DragRecord before = record("KEEP", Color(1, 2, 3), 4, 5, "light", 6, 7);
    const struct {
        const char* text;
        bool accepted;
        DragRecord expected;
    } cases[] = {
        {"tvxdrag$RED$255$0$0$0$-1$mainPalette$0$0", true, record("RED", Color(255, 0, 0), 0, -1, "mainPalette", 0, 0)},
        {"TVXDrag", true, record("", Color(0, 0, 0), 0, 0, "", 0, 0)},
        {"TVXDrag$RED$255", true, record("RED", Color(255, 0, 0), 0, 0, "", 0, 0)},
        {"TVXDrag$X$12.9$-1$abc$50.7$-1$light$3.9$2$extra$fields", true,
         record("X", Color(12, 0, 0), 50, -1, "light", 3, 2)},
        {"TVXDrag$X$999$300$-40$0$0$light$0$0", true, record("X", Color(255, 255, 0), 0, 0, "light", 0, 0)},
        {"just some text", false, before},
        {"", false, before},
        {"TVXlab2", false, before},
        {"TVXDragged$RED$1$2$3$0$0$light$1$1", false, before},
        // Source words in any letter case read as the program's own; unknown ones as sent.
        {"TVXDrag$G$0$9$0$0$-1$SPECIALPALETTE$0$0", true, record("G", Color(0, 9, 0), 0, -1, "specialPalette", 0, 0)},
        {"TVXDrag$G$0$9$0$0$-1$Light$4$2", true, record("G", Color(0, 9, 0), 0, -1, "light", 4, 2)},
        {"TVXDrag$$0$0$0$0$1$NEWGOBO$0$2", true, record("", Color(0, 0, 0), 0, 1, "newGobo", 0, 2)},
        {"TVXDrag$$0$0$0$0$0$newlight$0$2", true, record("", Color(0, 0, 0), 0, 0, "newLight", 0, 2)},
        {"TVXDrag$R$9$0$0$0$-1$MainPalette$0$0", true, record("R", Color(9, 0, 0), 0, -1, "mainPalette", 0, 0)},
        {"TVXDrag$R$9$0$0$0$-1$Lights$0$0", true, record("R", Color(9, 0, 0), 0, -1, "Lights", 0, 0)},
    };
    // An accepted text zeroes or empties every field it lacks; "TVXDrag" alone clears all seven.
    // The prefix matches in any letter case, but "TVXDragged" is rejected. Numbers are cut, not
    // rounded: 12.9 reads 12 and 50.7 reads 50. Colour parts are held to 0..255, so 999 and 300
    // become 255 and -1 and -40 become 0, and "abc" reads 0. Fields after the window are ignored.
    for (const auto& c : cases) {
        DragRecord d = before;
        EXPECT_EQ(d.parseString(QString::fromLatin1(c.text)), c.accepted) << c.text;
        EXPECT_TRUE(same(d, c.expected)) << c.text;
    }
}

// Levels and light numbers are kept as sent. clampedLevel bounds the level to 0..100 (250 becomes
// 100, -5 becomes 0), and hasStudioLight accepts 70 but rejects 71 and -3.
TEST(DragRecord, ReceiversCheckLightNumbersAndLevels)
{
    DragRecord d;
    ASSERT_TRUE(d.parseString("TVXDrag$RED$255$0$0$250$0$light$71$1"));
    EXPECT_FALSE(d.hasStudioLight());
    EXPECT_EQ(d.clampedLevel(), 100);
    ASSERT_TRUE(d.parseString("TVXDrag$RED$255$0$0$-5$0$light$-3$1"));
    EXPECT_FALSE(d.hasStudioLight());
    EXPECT_EQ(d.clampedLevel(), 0);
    ASSERT_TRUE(d.parseString("TVXDrag$RED$255$0$0$60$0$light$70$1"));
    EXPECT_TRUE(d.hasStudioLight());
    EXPECT_EQ(d.clampedLevel(), 60);
}

TEST(DragRecord, NameWithDollarShiftsLaterFields)
{
    DragRecord d;
    // makeString writes the name without escaping, so the dollar in "A$B" starts a new field on
    // reading.
    ASSERT_TRUE(d.parseString(record("A$B", Color(1, 2, 3), 4, 0, "light", 1, 1).makeString()));
    EXPECT_EQ(d.colorName, "A");
    EXPECT_EQ(d.theColor, Color(0, 1, 2)); // "B" reads 0, the rest slide left
}

// loadDrag fills the name, colour, level, gobo and the source "light"; the test sets lightNum and
// window itself before checking the whole text.
TEST(DragRecord, ALightFillsARecordAndTakesOne)
{
    LightControl light(5);
    light.initLightControl(5, nullptr);
    light.setHang(true);
    light.haveColor(Color(255, 0, 0), "RED");
    light.haveLevel(75);
    DragRecord d;
    light.loadDrag(d);
    d.lightNum = 5;
    d.window = 3;
    EXPECT_EQ(d.makeString(), "TVXDrag$RED$255$0$0$75$0$light$5$3");

    DragRecord gel;
    ASSERT_TRUE(gel.parseString("TVXDrag$G 139$0$160$60$0$-1$mainPalette$0$0"));
    light.drop(gel); // carries a gel and no gobo
    EXPECT_EQ(light.getColorName(), "G 139");
    EXPECT_EQ(light.getFilterColor(), Color(0, 160, 60));
    EXPECT_EQ(light.getGobo(), 0);
    DragRecord gobo;
    ASSERT_TRUE(gobo.parseString("TVXDrag$$0$0$0$0$1$newGobo$0$2"));
    light.drop(gobo); // carries a gobo and no gel
    // A gobo-only record replaces the gobo but keeps the colour name that the earlier gel drop
    // set.
    EXPECT_EQ(light.getGobo(), 1);
    EXPECT_EQ(light.getColorName(), "G 139");
}

}
