// The line reader and number reading on damaged text.
#include "HostileFixtures.h"
#include "pixels/TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(HostileText, LinesNeverHoldLineEndsAndTheReaderAlwaysEnds)
{
    for (const hostile::Fixture& f : hostile::fixtures("pixels/line_reader")) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_FALSE(f.bytes.isEmpty());
        LineReader in(f.bytes);
        int lines = 0;
        // The cap of one line beyond the fixture's byte count ends the loop if the reader stops
        // advancing, so the test fails instead of hanging.
        while (!in.atEnd() && lines <= f.bytes.size()) {
            const QString line = in.readLine();
            ++lines;
            EXPECT_FALSE(line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')));
            const int i = textnum::valInt(line);
            // Whatever valInt makes of damaged text must come back unchanged through formatInt and
            // a second read.
            EXPECT_EQ(textnum::valInt(textnum::formatInt(i)), i);
            EXPECT_FALSE(std::isnan(textnum::valDouble(line)));
            // Rejoining with single spaces must give the line back, so a run of spaces has to
            // split into empty fields.
            EXPECT_EQ(textnum::splitFields(line).join(QLatin1Char(' ')), line);
        }
        EXPECT_EQ(in.lineNumber(), lines);
        // A read past the end gives a null string and raises readPastEnd.
        EXPECT_EQ(in.readLine(), QString());
        EXPECT_TRUE(in.readPastEnd());
    }
}

TEST(HostileText, LineEndsOfEveryKindEndOneLineEach)
{
    LineReader in(QByteArray("a\r\nb\rc\n\r\n\r\r"));
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    // Traced: a\r\n, b\r, c\n, \r\n, \r, \r; the final line end adds no empty line.
    EXPECT_EQ(lines, (QStringList{"a", "b", "c", "", "", ""}));
}

TEST(HostileText, OverflowingNumbersSaturate)
{
    const QString nines(40, QLatin1Char('9'));
    EXPECT_EQ(textnum::valInt(nines), std::numeric_limits<int>::max());
    EXPECT_EQ(textnum::valInt(QLatin1Char('-') + nines), std::numeric_limits<int>::min());
    EXPECT_EQ(textnum::valInt(QStringLiteral("1e999999")), std::numeric_limits<int>::max());
    EXPECT_EQ(textnum::valDouble(QStringLiteral("-1e999999")), -std::numeric_limits<double>::infinity());
    // An exponent too small gives 0, and text naming nan or inf, a hex number or a doubled sign
    // reads as 0.
    EXPECT_EQ(textnum::valDouble(QStringLiteral("1e-999999")), 0.0);
    for (const char* none : {"nan", "inf", "0x10", "+-3"})
        EXPECT_EQ(textnum::valDouble(QString::fromLatin1(none)), 0.0) << none;
}

}
