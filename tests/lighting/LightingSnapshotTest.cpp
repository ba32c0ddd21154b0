/*
 * Checks how LightingSnapshot saves, reads, clones and exchanges the lighting of a 70-position
 * studio. save writes a header line with the model colour and the flip word, then a "light" line
 * and a data line for each hung position, and ends with "endLights". read parses such a block
 * back, stops just after it and reports only the first problem, by a line number counted from the
 * start of the text. The snapshot is filled from, and written back into, a row of LightControl
 * objects, and clone gives an independent copy.
 */
#include "lighting/LightingSnapshot.h"
#include "lighting/LightControl.h"
#include "pixels/TextFile.h"

#include <gtest/gtest.h>

namespace {

// Every test starts from a snapshot sized for 70 positions; the tests index positions 1 to 70
// directly, so the arrays need at least 71 entries.
LightingSnapshot fresh()
{
    LightingSnapshot s;
    s.initLightingSnapshot(70);
    return s;
}

// Sets every stored field of one position at once; i must lie within the arrays sized by fresh.
void hang(LightingSnapshot& s, int i, int level, int gobo, const QString& name, Color c, bool selected = false)
{
    s.hanging[size_t(i)] = true;
    s.level[size_t(i)] = level;
    s.gobo[size_t(i)] = gobo;
    s.colorName[size_t(i)] = name;
    s.filterColor[size_t(i)] = c;
    s.selected[size_t(i)] = selected;
}

// Each written line ends in '\n', so splitting leaves one empty string after the last line, which
// removeLast drops.
QStringList lines(const TextWriter& w)
{
    QStringList out = w.text().split(QLatin1Char('\n'));
    out.removeLast();
    return out;
}

TEST(LightingSnapshot, EmptyStudioWritesHeaderAndEnd)
{
    LightingSnapshot s = fresh();
    // With no light hung, the output is only the header (white gives "255 255 255", and flip is
    // off) and the end line.
    s.setModelColor(colors::white);
    TextWriter w;
    s.save(w);
    EXPECT_EQ(lines(w), (QStringList{"255 255 255 noflip mColor", "endLights"}));
}

TEST(LightingSnapshot, WritesHungLightsInOrderAndReadsThemBack)
{
    LightingSnapshot s = fresh();
    s.setModelColor(Color(200, 180, 160));
    s.flip = true;
    s.setBGColor(Color(9, 9, 9));
    // Positions are hung out of order (5, then 2, then 70) to show that save writes them by
    // ascending position, not in the order they were set.
    hang(s, 5, 100, 0, "0/ 0", Color(40, 40, 40), true);
    hang(s, 2, 100, 0, "NC", colors::white);
    // Names may contain spaces, so a data line can hold more than seven fields; the round trip
    // below shows such names come back whole.
    hang(s, 70, 35, 1, "Lee 201 Full C.T. Blue", Color(180, 210, 255));
    s.hanging[9] = false;
    s.level[9] = 80; // unhung positions are not written
    TextWriter w;
    s.save(w);
    EXPECT_EQ(lines(w), (QStringList{"200 180 160 flip mColor", "light", "2 100 0 NC 255 255 255", "light",
                                     "5 100 0 0/ 0 40 40 40", "light", "70 35 1 Lee 201 Full C.T. Blue 180 210 255",
                                     "endLights"}));

    // A following line is appended so the test can check that read stops right after "endLights"
    // instead of consuming the rest of the text.
    LineReader in(w.text() + QStringLiteral("next block\n"));
    LightingSnapshot back = fresh();
    back.read(in);
    EXPECT_EQ(back.modelColor, Color(200, 180, 160));
    EXPECT_TRUE(back.flip);
    EXPECT_EQ(back.colorName[5], "0/ 0");
    EXPECT_EQ(back.filterColor[5], Color(40, 40, 40));
    EXPECT_EQ(back.level[5], 100);
    EXPECT_FALSE(back.selected[5]); // selection is not saved
    EXPECT_EQ(back.colorName[70], "Lee 201 Full C.T. Blue");
    EXPECT_EQ(back.gobo[70], 1);
    EXPECT_FALSE(back.hanging[9]);
    EXPECT_EQ(back.level[9], 0);
    // The background colour is not part of the block, so the read-back snapshot keeps the black it
    // started with.
    EXPECT_EQ(back.bgColor, colors::black);
    EXPECT_EQ(in.readLine(), "next block"); // the block consumed exactly its lines
}

TEST(LightingSnapshot, CloneKeepsEverythingIncludingSelection)
{
    LightingSnapshot s = fresh();
    hang(s, 12, 60, 1, "R02", Color(250, 220, 180), true);
    s.setBGColor(Color(1, 2, 3));
    s.setModelColor(Color(4, 5, 6));
    s.flip = true;
    auto c = s.clone();
    EXPECT_EQ(c->lightCount, 70);
    EXPECT_TRUE(c->selected[12]);
    EXPECT_TRUE(c->hanging[12]);
    EXPECT_EQ(c->colorName[12], "R02");
    EXPECT_EQ(c->getBGColor(), Color(1, 2, 3));
    EXPECT_EQ(c->getModelColor(), Color(4, 5, 6));
    EXPECT_TRUE(c->flip);
    // Changing the clone must leave the original's level of 60 untouched, which shows the clone
    // holds its own arrays.
    c->level[12] = 1;
    EXPECT_EQ(s.level[12], 60);
}

TEST(LightingSnapshot, ReadsDamagedBlocksWithoutHarm)
{
    const struct {
        const char* text;
        int position;     // position expected hung, or 0
        const char* name; // its name
        // An empty string means readLine is expected to return an empty string because the text
        // has run out.
        const char* next; // the line read after the block
    } cases[] = {
        // header FLIP in capitals; block cut short at the end of the text
        {"1 2 3 FLIP mColor\rlight\r4 50 0 R 1 2 3", 4, "R", ""},
        // missing end line: the next non-"light" line ends the block and is consumed
        {"1 2 3 noflip mColor\rlight\r4 50 0 R 1 2 3\rscene\rafter", 4, "R", "after"},
        // short data line: fields read in order
        {"1 2 3 noflip mColor\rlight\r6 50 0 X\rendLights\rafter", 6, "X", "after"},
        // positions outside 1..70 are skipped, never indexed
        {"0 0 0 noflip mColor\rlight\r71 50 0 R 1 2 3\rlight\r-4 50 0 R 1 2 3\rlight\r0 1 1 Z 1 1 1\rendLights\r"
         "after",
         0, "", "after"},
        // "light" as the last line
        {"0 0 0 noflip mColor\rlight", 0, "", ""},
        // empty text
        {"", 0, "", ""},
    };
    // Lines here are separated by '\r', while the round-trip test used '\n'; the reader accepts
    // both. Whatever the damage, read still applies the data lines it can parse.
    for (const auto& c : cases) {
        LineReader in(QByteArray(c.text));
        LightingSnapshot s = fresh();
        s.read(in);
        int hung = 0;
        for (int i = 1; i <= 70; ++i)
            hung += s.hanging[size_t(i)];
        EXPECT_EQ(hung, c.position ? 1 : 0) << c.text;
        if (c.position) {
            EXPECT_TRUE(s.hanging[size_t(c.position)]) << c.text;
            EXPECT_EQ(s.colorName[size_t(c.position)], c.name) << c.text;
        }
        // The expected next line shows how much of the text the damaged block consumed.
        EXPECT_EQ(in.readLine(), QString::fromLatin1(c.next)) << c.text;
    }
    // A capitalised FLIP followed directly by the end line still sets flip and the model colour.
    LineReader flipped(QByteArray("1 2 3 FLIP mColor\rendLights"));
    LightingSnapshot s = fresh();
    s.read(flipped);
    EXPECT_TRUE(s.flip);
    EXPECT_EQ(s.modelColor, Color(1, 2, 3));
}

TEST(LightingSnapshot, ReportsTheLineAndWhatIsWrongWithADamagedBlock)
{
    const QString header = QStringLiteral("255 255 255 noflip mColor\r");
    const struct {
        QString text;
        int line; // 0: the block reads without a problem
        const char* message;
    } cases[] = {
        {header + "light\r2 100 0 Lee 201 Full C.T. Blue 255 255 255\rENDLIGHTS\r", 0, ""},
        {header + "endLights", 0, ""},
        {"", 1, "the text ends before the lighting block"},
        {"255 255 noflip mColor\rendLights", 1, "expected 5 fields, found 4"},
        {"255 300 255 noflip mColor\rendLights", 1, "green 300 is outside 0 to 255"},
        {"255 x 255 noflip mColor\rendLights", 1, "green \"x\" is not a number"},
        {"1 2 3 flipped mColor\rendLights", 1, "expected \"flip\" or \"noflip\", found \"flipped\""},
        {"1 2 3 FLIP colour\rendLights", 1, "expected \"mColor\", found \"colour\""},
        {header + "light\r93 100 0 NC 255 255 255\rendLights", 3, "light number 93 is outside 1 to 70"},
        {header + "light\rx 100 0 NC 255 255 255\rendLights", 3, "light number \"x\" is not a number"},
        {header + "light\r5 100 0 NC 1 2 3\rlight\r5 150 0 NC 1 2 3\rendLights", 5, "level 150 is outside 0 to 100"},
        {header + "light\r5 100 -1 NC 1 2 3\rendLights", 3, "gobo -1 is below 0"},
        {header + "light\r5 100 0 NC 1 2\rendLights", 3, "expected 7 fields, found 6"},
        {header + "light\r5 100 0 0/ 0 1 2 256\rendLights", 3, "blue 256 is outside 0 to 255"},
        {header + "scene\rendLights", 2, "expected \"light\" or \"endLights\", found \"scene\""},
        {header, 2, "the text ends inside the lighting block"},
        {header + "light", 3, "the text ends inside the lighting block"},
        {header + "light\r5 100 0 NC 1 2 3", 4, "the text ends inside the lighting block"},
        // The first problem is the one reported.
        {"1 2 3 flop mColor\rlight\r93 1 1 A 1 1 1\rscene", 1, "expected \"flip\" or \"noflip\", found \"flop\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        LineReader in(c.text);
        LightingSnapshot s = fresh();
        const ReadResult r = s.read(in);
        EXPECT_EQ(r.ok, c.line == 0);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

// The reader has already passed three lines, so the bad light number on the sixth line of the text
// is reported as 6, not 3.
TEST(LightingSnapshot, ReportsLinesCountedFromTheStartOfTheText)
{
    // As in a show file, where the model record's lines come before the block.
    LineReader in(QByteArray("object\rTorsa\rstudio\r1 2 3 noflip mColor\rlight\r71 1 1 A 1 1 1\rendLights\r"));
    for (int i = 0; i < 3; ++i)
        in.readLine();
    LightingSnapshot s = fresh();
    const ReadResult r = s.read(in);
    EXPECT_EQ(r.line, 6);
    EXPECT_EQ(r.message, "light number 71 is outside 1 to 70");
    // Even after the error, read consumes the block up to and including "endLights".
    EXPECT_TRUE(in.atEnd());
}

// Holds 71 lights, but capture and restore use only positions 1 to 70, so light 0 is a template
// that neither of them touches.
struct Rig {
    std::vector<std::unique_ptr<LightControl>> lights;
    Rig()
    {
        for (int i = 0; i <= 70; ++i) {
            lights.push_back(std::make_unique<LightControl>(i));
            lights.back()->initLightControl(i, nullptr);
        }
    }
    LightControl& operator[](int i) { return *lights[size_t(i)]; }
    // setLight copies the state of the light it is given into the snapshot.
    LightingSnapshot capture()
    {
        LightingSnapshot s;
        s.initLightingSnapshot(70);
        for (int i = 1; i <= 70; ++i)
            s.setLight(*lights[size_t(i)]);
        return s;
    }
    // getLight copies the snapshot's stored state back into the light it is given.
    void restore(const LightingSnapshot& s)
    {
        for (int i = 1; i <= 70; ++i)
            s.getLight(*lights[size_t(i)]);
    }
};

TEST(LightingSnapshot, CapturesClonesAndRestoresSeventyLights)
{
    Rig studio;
    // Hangs positions 1, 4, 7 up to 70; levels up to 70 stay inside 0 to 100, and only 4, 16, 28,
    // 40, 52 and 64 are selected.
    for (int i = 1; i <= 70; i += 3) {
        studio[i].setHang(true);
        studio[i].haveColor(Color(i * 3, 255 - i, 100), QStringLiteral("Gel %1").arg(i));
        studio[i].haveLevel(i);
        studio[i].haveGobo(i % 2);
        studio[i].setSelected(i % 4 == 0);
    }
    const LightingSnapshot before = studio.capture();
    const auto copy = before.clone();

    // Change everything, then put the copy back.
    for (int i = 1; i <= 70; ++i) {
        studio[i].setHang(i % 2 == 0);
        studio[i].haveLevel(50);
        studio[i].setSelected(true);
    }
    studio.restore(*copy);
    for (int i = 1; i <= 70; ++i) {
        const bool hung = (i - 1) % 3 == 0;
        EXPECT_EQ(studio[i].isHanging(), hung) << i;
        // A position that was not hung ends up unselected, even though the loop above selected
        // every light.
        EXPECT_EQ(studio[i].isSelected(), hung && i % 4 == 0) << i;
        if (hung) {
            EXPECT_EQ(studio[i].getColorName(), QStringLiteral("Gel %1").arg(i));
            EXPECT_EQ(studio[i].getFilterColor(), Color(i * 3, 255 - i, 100));
            EXPECT_EQ(studio[i].getLevel(), i);
            EXPECT_EQ(studio[i].getGobo(), i % 2);
        }
    }
    // The template light 0 is never touched.
    EXPECT_FALSE(studio[0].isHanging());
}

TEST(LightingSnapshot, RestoringAnUnhungPositionTakesTheLampDown)
{
    Rig studio;
    LightingSnapshot empty = studio.capture();
    studio[7].setHang(true);
    studio[7].haveColor(Color(255, 0, 0), "RED");
    studio[7].haveLevel(80);
    studio.restore(empty);
    EXPECT_FALSE(studio[7].isHanging());
    // Restoring writes the snapshot's level back even for an unhung position, so the lamp does not
    // keep its level of 80.
    EXPECT_EQ(studio[7].getLevel(), empty.level[7]);
}

}
