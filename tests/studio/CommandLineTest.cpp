// A studio's typed command line: the keys typed into the window, the levels, gobos and
// gels they give the selected lights, and the echo above the palettes.
#include "SelectionFixture.h"
#include "TypedKeys.h"

#include "lighting/ColorLibrary.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QLineEdit>

namespace {

// The suffix the echo gains once an entry names a gel that Return would apply; expected echoes
// below append it for those cases.
const QString ready = QStringLiteral(" [press enter to use color]");

class CommandLineTest : public SelectionTest {
protected:
    void type(const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The modifiers go with every typed key, which lets the Control test check that held keys
        // are not taken.
        typeKeys(*w, keys, modifiers);
    }
    // The echo line and the palette are looked up by object name, so renaming either control
    // breaks these helpers.
    QString echo() const { return w->findChild<StaticText*>(QStringLiteral("stCmdLine"))->text(); }
    // The palette's top row is its list box's scroll position; tests compare it with cell / 8,
    // eight cells to a row, so cell 20 would give row 2.
    int topRow() const { return w->findChild<ListBox*>(QStringLiteral("lbColorSel"))->scrollPosition(); }
    // Returns the first cell whose name equals the given one case-insensitively, or -1 when none
    // does.
    static int cellOf(const QString& name)
    {
        for (int i = 0; i <= ColorLibrary::colorLast; ++i)
            if (ColorLibrary::colorName[size_t(i)].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    // A fresh studio with light 2 hung at full, selected, with the gel "G2".
    void freshStudio()
    {
        // Each case needs its own studio, since a pending "=" or an open colour entry left by the
        // previous case would change how the next keys are read.
        w = StudioWindow::create(*app);
        ASSERT_TRUE(w->isInited());
        w->installModel(squareModel(), false);
        hang(2, Color(60, 0, 0), 100, true);
    }
    RigLight& light2() const { return *w->light(2); }
};

TEST_F(CommandLineTest, TypedKeysSetLevelsGobosAndGelsWithTheirEcho)
{
    const int g101 = cellOf(QStringLiteral("G101"));
    ASSERT_GE(g101, 0);
    const Color g101Color = ColorLibrary::colorRGB[size_t(g101)];
    struct Case {
        const char* keys;
        int level;
        const char* gel; // the gel name light 2 ends with
        Color color;     // its colour (checked unless the gel is "G2")
        int gobo;
        QString echo;
    };
    const Color g2(60, 0, 0);
    // Worked rows: "=055" sets 5 on "=05", then the finished entry reads the last 5 as tens again,
    // giving 50; "3F" sets 30, then F sets full, 100.
    const Case cases[] = {
        {"7", 70, "G2", g2, 0, "Level: 70%"},
        {"0", 0, "G2", g2, 0, "Level: 0%"},
        {"=", 100, "G2", g2, 0, "Level: "},
        {"=0", 100, "G2", g2, 0, "Level: 0..."},
        {"=05", 5, "G2", g2, 0, "Level: 5%"},
        {"=055", 50, "G2", g2, 0, "Level: 50%"},
        {"=99", 99, "G2", g2, 0, "Level: 99%"},
        {"3F", 100, "G2", g2, 0, "Level: FL"},
        {"3f", 100, "G2", g2, 0, "Level: FL"},
        {"=x<BS>42", 42, "G2", g2, 0, "Level: 42%"}, // "=" stays pending across an entry
        {"t", 100, "G2", g2, 1, "Template"},
        {"To", 100, "G2", g2, 0, "Open beam"},
        {"n", 100, "NC", colors::white, 0, "Color: NC"},
        {"G", 100, "G2", g2, 0, "Color: G"},
        {"G10", 100, "G2", g2, 0, "Color: G10"},
        {"g101", 100, "G2", g2, 0, "Color: G101" + ready},
        {"G101<Ret>", 100, "G101", g101Color, 0, ""},
        {"G101<Enter>", 100, "G101", g101Color, 0, ""},
        {"G1011<BS>", 100, "G2", g2, 0, "Color: G101" + ready},
        {"RGB9F0", 100, "G2", g2, 0, "Color: RGB9F0" + ready},
        {"rgb9f0<Ret>", 100, "RGB9F0", Color(230, 255, 0), 0, ""},
        {"RGBf0x<Ret>", 100, "RGBF0X", Color(255, 0, 0), 0, ""},
        {"RGB9F<Ret>", 100, "G2", g2, 0, "Color: RGB9F"},
        {"RGB9F00<Ret>", 100, "G2", g2, 0, "Color: RGB9F00"},
        {"CMY000<Ret>", 100, "CMY000", colors::white, 0, ""},
        {"CMYFFF<Ret>", 100, "CMYFFF", colors::black, 0, ""},
        {"CMY-12<Ret>", 100, "G2", g2, 0, "Color: CMY-12"},
        {"ZQXZ<Ret>", 100, "G2", g2, 0, "Color: ZQXZ"},
        {"<BS>", 100, "G2", g2, 0, ""},
        {"<Del>", 100, "G2", g2, 0, ""},
        {"x<BS>", 100, "G2", g2, 0, ""},
        {"x<BS>5", 50, "G2", g2, 0, "Level: 50%"},
        {"<Esc>5", 50, "G2", g2, 0, "Level: 50%"},
        {"G101<Esc><Ret>", 100, "G2", g2, 0, ""},
        {" ", 100, "G2", g2, 0, "Color:  "},
    };
    // The trace is set after typing but still labels every expectation below with the case's keys.
    for (const Case& k : cases) {
        freshStudio();
        type(QLatin1String(k.keys));
        SCOPED_TRACE(k.keys);
        EXPECT_EQ(light2().getLevel(), k.level);
        EXPECT_EQ(light2().getColorName(), QLatin1String(k.gel));
        // The filter colour is compared for every case, G2 ones included, where it must still be
        // the hung (60, 0, 0).
        EXPECT_EQ(light2().getFilterColor(), k.color);
        EXPECT_EQ(light2().getGobo(), k.gobo);
        EXPECT_EQ(echo(), k.echo);
    }
}

TEST_F(CommandLineTest, AnEntryScrollsThePaletteToTheGelItNames)
{
    const int g101 = cellOf(QStringLiteral("G101"));
    type(QStringLiteral("G101"));
    EXPECT_EQ(topRow(), g101 / 8);
    EXPECT_EQ(w->colorEntryMatch(), g101);
    type(QStringLiteral("<BS><BS><BS><BS>"));
    EXPECT_TRUE(w->colorEntry().isEmpty());

    // R: the row of the first name that begins with it.
    int firstR = -1;
    // The loop stops at the first name beginning with R, matching the row rule the entry follows.
    for (int i = 0; i <= ColorLibrary::colorLast && firstR < 0; ++i)
        if (ColorLibrary::colorName[size_t(i)].startsWith(QLatin1Char('R'), Qt::CaseInsensitive))
            firstR = i;
    // Scrolling away first proves that the typed key moved the palette rather than leaving it
    // where it was.
    w->findChild<ListBox*>(QStringLiteral("lbColorSel"))->setScrollPosition(40);
    type(QStringLiteral("r"));
    EXPECT_EQ(echo(), "Color: R");
    EXPECT_EQ(topRow(), firstR / 8);
    // Nothing begins with it: back to the top.
    type(QStringLiteral("QQQ"));
    EXPECT_EQ(topRow(), 0);
}

TEST_F(CommandLineTest, AFamilyCaptionIsFoundButNeverAppliedAsAGel)
{
    // The assertion guards the premise that cell 8 is a black family entry, not a gel.
    const QString caption = ColorLibrary::colorName[8];
    ASSERT_EQ(ColorLibrary::colorRGB[8], colors::black);
    // Starting at row 30 shows the row 1 below comes from the entry: cell 8, at eight cells a row,
    // lies in row 1.
    w->findChild<ListBox*>(QStringLiteral("lbColorSel"))->setScrollPosition(30);
    type(caption + QStringLiteral("<Ret>"));
    EXPECT_EQ(topRow(), 1);
    EXPECT_EQ(echo(), "Color: " + caption.toUpper()); // not ready: no suffix, Return leaves it
    EXPECT_EQ(light2().getColorName(), "G2");
}

TEST_F(CommandLineTest, AStrayEscapeLeavesTheNextDigitSettingALevel)
{
    type(QStringLiteral("<Esc>"));
    // Up carries no text and Tab only a tab; neither opens an entry nor writes an echo.
    testinput::key(*w, Qt::Key_Up, QString());
    testinput::key(*w, Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_TRUE(echo().isEmpty());
    type(QStringLiteral("3"));
    EXPECT_EQ(light2().getLevel(), 30);
    EXPECT_EQ(echo(), "Level: 30%");

    // An open entry is cancelled, its echo cleared; no key puts a line end in the echo.
    type(QStringLiteral("g1<Esc>"));
    EXPECT_TRUE(echo().isEmpty());
    // Return with no entry does nothing; "x" opens "X", which names no gel, so the next Return
    // leaves the entry and its echo.
    type(QStringLiteral("<Ret>x<Ret>"));
    EXPECT_EQ(echo(), "Color: X");
}

TEST_F(CommandLineTest, KeysWithControlHeldAreNotTaken)
{
    type(QStringLiteral("5"), Qt::ControlModifier);
    // The digit is ignored, so light 2 keeps its starting full level.
    EXPECT_EQ(light2().getLevel(), 100);
    EXPECT_TRUE(echo().isEmpty());
}

TEST_F(CommandLineTest, ALevelTypedWithNothingSelectedEchoesAndKeepsAnUndoStep)
{
    // With nothing selected the level changes no light, yet it is echoed and an undo state is
    // still recorded.
    select({});
    type(QStringLiteral("4"));
    EXPECT_EQ(echo(), "Level: 40%");
    EXPECT_EQ(light2().getLevel(), 100);
    EXPECT_NE(w->undoState(), nullptr);
}

} // namespace
