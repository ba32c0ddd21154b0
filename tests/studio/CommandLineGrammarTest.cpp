// The typed command line's grammar without any window: keys in, commands and echo
// texts out, for the studio's keys and the stage's.
#include "lighting/ColorLibrary.h"
#include "pixels/Folders.h"
#include "studio/CommandLine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ready = QStringLiteral(" [press enter to use color]");
const QString noEcho = QStringLiteral("<never set>");

// "<Ret>", "<Enter>", "<BS>", "<Del>", "<Esc>", "<Tab>", "<Left>" and "<Up>" name
// keys; every other character is a key as it stands.
std::vector<QChar> keysOf(const QString& text)
{
    static const std::pair<const char*, QChar> named[] = {
        {"<Ret>", QChar(13)}, {"<Enter>", QChar(3)}, {"<BS>", QChar(8)},  {"<Del>", QChar(127)},
        {"<Esc>", QChar(27)}, {"<Tab>", QChar(9)},   {"<Left>", QChar(28)}, {"<Up>", QChar(30)}};
    std::vector<QChar> keys;
    for (int i = 0; i < text.size();) {
        bool done = false;
        for (const auto& [token, key] : named)
            if (QStringView(text).mid(i).startsWith(QLatin1String(token))) {
                keys.push_back(key);
                i += int(qstrlen(token));
                done = true;
                break;
            }
        if (!done)
            keys.push_back(text[i++]);
    }
    return keys;
}

QString describe(const CommandLine::Command& c)
{
    switch (c.action) {
    case CommandLine::Action::none:
        return QString();
    case CommandLine::Action::setLevel:
        return QStringLiteral("level %1").arg(c.level);
    case CommandLine::Action::colorize:
        return QStringLiteral("gel %1 %2,%3,%4").arg(c.name).arg(c.color.red).arg(c.color.green).arg(c.color.blue);
    case CommandLine::Action::goboize:
        return QStringLiteral("gobo %1").arg(c.gobo);
    case CommandLine::Action::deleteSelection:
        return QStringLiteral("delete");
    }
    return QString();
}

// What a run of keys did: its commands joined by "|", the echo line's text at the end
// and the main palette's top row at the end (-1 when nothing scrolled it).
struct Outcome {
    QString commands;
    QString echo = noEcho;
    int topRow = -1;
};

Outcome run(CommandLine& line, const QString& keys)
{
    Outcome out;
    QStringList commands;
    for (QChar k : keysOf(keys)) {
        const CommandLine::Command c = line.press(k);
        if (c.action != CommandLine::Action::none)
            commands << describe(c);
        if (c.echo)
            out.echo = *c.echo;
        if (c.topRow)
            out.topRow = *c.topRow;
    }
    out.commands = commands.join(QLatin1Char('|'));
    return out;
}

int cellOf(const QString& name)
{
    for (int i = 0; i <= ColorLibrary::colorLast; ++i)
        if (ColorLibrary::colorName[size_t(i)].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The row an entry scrolls the main palette to when no name equals it: that of the
// first name that begins with it, else the top.
int rowBeginning(const QString& prefix)
{
    for (int i = 0; i <= ColorLibrary::colorLast; ++i)
        if (ColorLibrary::colorName[size_t(i)].startsWith(prefix, Qt::CaseInsensitive))
            return i / ColorLibrary::cellsPerRow;
    return 0;
}

QString gel(int cell)
{
    const Color c = ColorLibrary::colorRGB[size_t(cell)];
    return QStringLiteral("gel %1 %2,%3,%4").arg(ColorLibrary::colorName[size_t(cell)]).arg(c.red).arg(c.green).arg(c.blue);
}

struct Case {
    QString keys;
    QString commands;
    QString echo;
    int topRow = -1;
};

class CommandLineGrammarTest : public ::testing::Test {
protected:
    // The built-in library with every family, whatever lies beside the tests.
    static void SetUpTestSuite()
    {
        QTemporaryDir empty;
        folders::setAppFolderOverride(empty.path());
        ColorLibrary::colorIsLoaded = false;
        ColorLibrary::loadColorList();
        folders::setAppFolderOverride(QString());
    }

    static void check(CommandLine::Keys keys, const std::vector<Case>& cases)
    {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.keys.toStdString());
            CommandLine line(keys);
            const Outcome out = run(line, k.keys);
            EXPECT_EQ(out.commands, k.commands);
            EXPECT_EQ(out.echo, k.echo);
            EXPECT_EQ(out.topRow, k.topRow);
        }
    }
};

TEST_F(CommandLineGrammarTest, LevelsGobosAndTheNoGelKey)
{
    check(CommandLine::studioKeys,
          {
              {"7", "level 70", "Level: 70%"},
              {"0", "level 0", "Level: 0%"},
              {"=", "", "Level: "},
              {"=0", "", "Level: 0..."},
              {"=05", "level 5", "Level: 5%"},
              {"=055", "level 5|level 50", "Level: 50%"}, // a finished entry: tens again
              {"=99", "level 99", "Level: 99%"},
              {"3F", "level 30|level 100", "Level: FL"},
              {"f", "level 100", "Level: FL"},
              {"t", "gobo 1", "Template"},
              {"To", "gobo 1|gobo 0", "Open beam"},
              {"n", "gel NC 255,255,255", "Color: NC"},
              {"<BS>", "", noEcho},
              {"<Del>", "", noEcho},
              // "=" stays pending across a colour entry.
              {"=x<BS>42", "level 42", "Level: 42%", rowBeginning(QStringLiteral("X"))},
          });
}

TEST_F(CommandLineGrammarTest, GelNamesOfTheLibrary)
{
    const int g101 = cellOf(QStringLiteral("G101"));
    ASSERT_GE(g101, 0);
    const QString caption = ColorLibrary::colorName[8];
    ASSERT_EQ(ColorLibrary::colorRGB[8], colors::black);
    ASSERT_FALSE(caption.isEmpty());
    check(CommandLine::studioKeys,
          {
              {"G", "", "Color: G", rowBeginning(QStringLiteral("G"))},
              {"g101", "", "Color: G101" + ready, g101 / 8},
              {"G101<Ret>", gel(g101), "", g101 / 8},
              {"G101<Enter>", gel(g101), "", g101 / 8},
              {"G1011<BS>", "", "Color: G101" + ready, g101 / 8},
              {"ZQXZ<Ret>", "", "Color: ZQXZ", 0}, // nothing to apply: the entry stays
              // A family caption is found, but no gel: no suffix, and Return refuses it.
              {caption + "<Ret>", "", "Color: " + caption.toUpper(), 1},
          });
}

TEST_F(CommandLineGrammarTest, ColourCodesApplyUnderTheirTypedName)
{
    // A code scrolls the palette only while it is not yet one: up to its second letter.
    const int rg = rowBeginning(QStringLiteral("RG"));
    const int cm = rowBeginning(QStringLiteral("CM"));
    check(CommandLine::studioKeys,
          {
              {"RGB9F0", "", "Color: RGB9F0" + ready, rg},
              {"rgb9f0<Ret>", "gel RGB9F0 230,255,0", "", rg},
              {"RGBf0x<Ret>", "gel RGBF0X 255,0,0", "", rg},
              {"RGB9F<Ret>", "", "Color: RGB9F", rg},
              {"RGB9F00<Ret>", "", "Color: RGB9F00", rg},
              {"CMY000<Enter>", "gel CMY000 255,255,255", "", cm},
              {"CMYFFF<Ret>", "gel CMYFFF 0,0,0", "", cm},
              {"CMY-12<Ret>", "", "Color: CMY-12", cm}, // its channels read as a negative number
          });
}

TEST_F(CommandLineGrammarTest, OtherKeysOpenEntriesAndBackspaceClosesThem)
{
    const int x = rowBeginning(QStringLiteral("X"));
    check(CommandLine::studioKeys,
          {
              {"x<BS>", "", "", x},
              {"x<BS>5", "level 50", "Level: 50%", x},
              {" ", "", "Color:  ", rowBeginning(QStringLiteral(" "))},
          });
}

TEST_F(CommandLineGrammarTest, EscapeCancelsAnEntryAndKeysThatPrintNothingAreIgnored)
{
    const int x = rowBeginning(QStringLiteral("X"));
    check(CommandLine::studioKeys,
          {
              {"x<Esc>", "", "", x},
              {"g101<Esc><Ret>", "", "", rowBeginning(QStringLiteral("G101"))},
              {"x<Esc>5", "level 50", "Level: 50%", x},
              {"<Esc>", "", noEcho},
              {"<Esc>5", "level 50", "Level: 50%"},
              {"<Ret>", "", noEcho},
              {"<Enter><Ret>", "", noEcho},
              {"<Tab><Left><Up><Del>", "", noEcho},
              {"<Tab><Left><Up>5", "level 50", "Level: 50%"},
              {"x<Tab><Left><Up><Del>", "", "Color: X", x},
          });
}

TEST_F(CommandLineGrammarTest, TheStageHasNoGobosAndItsEraseKeysDeleteTheSelection)
{
    const int x = rowBeginning(QStringLiteral("X"));
    check(CommandLine::stageKeys,
          {
              {"t", "", "Color: T", rowBeginning(QStringLiteral("T"))},
              {"O", "", "Color: O", rowBeginning(QStringLiteral("O"))},
              {"<BS>", "delete", noEcho},
              {"<Del>", "delete", noEcho},
              {"x<BS>", "", "", x}, // an open entry loses a character instead
              {"5", "level 50", "Level: 50%"},
              {"=07", "level 7", "Level: 7%"},
              {"F", "level 100", "Level: FL"},
              {"n", "gel NC 255,255,255", "Color: NC"},
              {"rgb9f0<Ret>", "gel RGB9F0 230,255,0", "", rowBeginning(QStringLiteral("RG"))},
          });
}

TEST_F(CommandLineGrammarTest, TheStateFollowsTheKeys)
{
    CommandLine line;
    run(line, QStringLiteral("=0"));
    EXPECT_EQ(line.levelEntry(), " 0");
    run(line, QStringLiteral("5"));
    EXPECT_EQ(line.levelEntry(), " 05");

    run(line, QStringLiteral("G101"));
    EXPECT_EQ(line.colorEntry(), "G101");
    EXPECT_EQ(line.colorEntryMatch(), cellOf(QStringLiteral("G101")));
    run(line, QStringLiteral("<Ret>"));
    EXPECT_TRUE(line.colorEntry().isEmpty());
    EXPECT_EQ(line.colorEntryMatch(), -1);

    run(line, QStringLiteral("CMY9F0"));
    EXPECT_EQ(line.colorEntryCMY(), 9);
    EXPECT_EQ(line.colorEntryRGB(), -1);
    run(line, QStringLiteral("<BS>"));
    EXPECT_EQ(line.colorEntryCMY(), -1);
}

} // namespace
