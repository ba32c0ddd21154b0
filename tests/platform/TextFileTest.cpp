/*
 * Tests the text helpers. LineReader splits bytes into lines at CR, LF or CRLF and decodes them.
 * TextWriter gathers lines with a chosen line end and saves them. textnum reads leading numbers,
 * splits fields and formats numbers.
 */
#include "platform/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Reads until atEnd, so the list holds every line once and never the empty line that a read past
// the end gives.
QStringList readAll(LineReader r)
{
    QStringList lines;
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

TEST(LineReader, EndsLinesAtCrLfAndCrLf)
{
    EXPECT_EQ(readAll(LineReader(QByteArray("a\rb\nc\r\nd"))), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\rb"))), (QStringList{"a", "", "b"}));
    // LF ends a, and then CRLF counts as one line end around an empty line.
    EXPECT_EQ(readAll(LineReader(QByteArray("a\n\r\nb"))), (QStringList{"a", "", "b"}));
}

TEST(LineReader, FinalLineEndAddsNoEmptyLine)
{
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r"))), QStringList{"a"});
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\n"))), QStringList{"a"});
    // Two line ends at the end give one trailing empty line.
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\r"))), (QStringList{"a", ""}));
    EXPECT_EQ(readAll(LineReader(QByteArray("no end"))), QStringList{"no end"});
    EXPECT_TRUE(LineReader(QByteArray()).atEnd());
}

TEST(LineReader, ReadingPastTheEndIsFlaggedNotLooped)
{
    LineReader r(QByteArray("only\n"));
    EXPECT_FALSE(r.readPastEnd());
    EXPECT_EQ(r.readLine(), "only");
    EXPECT_TRUE(r.atEnd());
    // At the end the flag stays clear until another line is asked for; that read returns empty and
    // sets the flag.
    EXPECT_FALSE(r.readPastEnd());
    EXPECT_EQ(r.readLine(), "");
    EXPECT_TRUE(r.readPastEnd());
}

TEST(LineReader, DecodesUtf8ElseLatin1)
{
    LineReader utf8(QByteArray("Caf\xC3\xA9"));
    EXPECT_EQ(utf8.readLine(), QString::fromUtf8("Caf\xC3\xA9"));
    LineReader latin1(QByteArray("\xC8 bleu"));
    // These bytes are not valid UTF-8, so the reader falls back to Latin-1 and the first character
    // is code point 200.
    EXPECT_EQ(latin1.readLine().at(0).unicode(), 200);
}

TEST(TextWriter, WritesChosenLineEndsAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.txt");
    TextWriter w(QStringLiteral("\r"));
    w.writeLine("first");
    w.writeLine("");
    w.writeLine("third");
    ASSERT_TRUE(w.saveTo(path));
    auto r = LineReader::openFile(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(readAll(*r), (QStringList{"first", "", "third"}));
    // Saving into a folder that does not exist fails instead of creating the folder, and opening a
    // file that does not exist gives an empty optional.
    EXPECT_FALSE(w.saveTo(dir.filePath("missing/folder/out.txt")));
    EXPECT_FALSE(LineReader::openFile(dir.filePath("nothing.txt")).has_value());
}

struct ValCase {
    const char* text;
    int asInt;
    double asDouble;
};

// Lets gtest print a case as its quoted text in failure messages.
void PrintTo(const ValCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    const ValCase& c = GetParam();
    EXPECT_EQ(textnum::valInt(QString::fromLatin1(c.text)), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(textnum::valDouble(QString::fromLatin1(c.text)), c.asDouble) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValTest,
    ::testing::Values(ValCase{"12", 12, 12}, ValCase{"12.9", 12, 12.9}, ValCase{"-12.9", -12, -12.9},
                      ValCase{"abc", 0, 0}, ValCase{"", 0, 0}, ValCase{"  42 rest", 42, 42},
                      ValCase{"+7", 7, 7}, ValCase{"12abc", 12, 12}, ValCase{"3.5.1", 3, 3.5},
                      ValCase{".5", 0, 0.5}, ValCase{"-.5", 0, -0.5}, ValCase{"1e3", 1000, 1000},
                      ValCase{"2e", 2, 2}, ValCase{"-", 0, 0}, ValCase{".", 0, 0},
                      ValCase{"0x1F", 0, 0}, ValCase{"inf", 0, 0}, ValCase{"nan", 0, 0},
                      ValCase{"-0", 0, 0}, ValCase{"1e400", std::numeric_limits<int>::max(), HUGE_VAL},
                      ValCase{"99999999999", std::numeric_limits<int>::max(), 99999999999.0},
                      ValCase{"-99999999999", std::numeric_limits<int>::min(), -99999999999.0},
                      ValCase{"5.", 5, 5}));

TEST(SplitFields, KeepsEmptyFields)
{
    // Splits at every single space, so doubled, leading and trailing spaces give empty fields, and
    // an empty string gives one empty field.
    EXPECT_EQ(textnum::splitFields("1 2 3"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(textnum::splitFields("1  3"), (QStringList{"1", "", "3"}));
    EXPECT_EQ(textnum::splitFields(" a "), (QStringList{"", "a", ""}));
    EXPECT_EQ(textnum::splitFields(""), QStringList{""});
}

TEST(FormatNumbers, ShortestCLocaleText)
{
    EXPECT_EQ(textnum::formatFloat(2.64f), "2.64");
    EXPECT_EQ(textnum::formatFloat(1.0f), "1");
    EXPECT_EQ(textnum::formatDouble(0.5), "0.5");
    EXPECT_EQ(textnum::formatInt(-12), "-12");
    // The short text for 0.1f still reads back as the same float.
    EXPECT_FLOAT_EQ(float(textnum::valDouble(textnum::formatFloat(0.1f))), 0.1f);
}

}
