// Typed keys on damaged or hostile text: levels, gel names and colour codes.
#include "HostileFixtures.h"
#include "lighting/ColorLibrary.h"
#include "studio/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Each hostile fixture is typed key by key into a fresh command line, once per key set, and every
// command and entry state is checked after each key, not only at the end.
TEST(HostileKeys, EveryCommandStaysInRange)
{
    // The bounds below rest on colorLast and lastCell, so the colour list is loaded first.
    ColorLibrary::loadColorList();
    for (const hostile::Fixture& f : hostile::fixtures("studio/color_codes")) {
        for (CommandLine::Keys keys : {CommandLine::studioKeys, CommandLine::stageKeys}) {
            SCOPED_TRACE(f.name.toStdString());
            CommandLine line(keys);
            // The bytes are decoded as UTF-8, so damaged sequences reach press() as whatever
            // characters the decoder yields.
            for (const QChar key : QString::fromUtf8(f.bytes)) {
                const CommandLine::Command c = line.press(key);
                EXPECT_GE(c.level, 0);
                EXPECT_LE(c.level, 100);
                if (c.topRow) {
                    EXPECT_GE(*c.topRow, 0);
                    // The highest top row allowed is the row holding lastCell.
                    EXPECT_LE(*c.topRow, ColorLibrary::lastCell / ColorLibrary::cellsPerRow);
                }
                EXPECT_GE(line.colorEntryMatch(), -1);
                EXPECT_LE(line.colorEntryMatch(), ColorLibrary::colorLast);
                // A code marker is -1 or the value of a complete code.
                EXPECT_GE(line.colorEntryRGB(), -1);
                EXPECT_GE(line.colorEntryCMY(), -1);
                // A non-negative marker is accepted only with a six-character entry.
                if (line.colorEntryRGB() >= 0 || line.colorEntryCMY() >= 0) {
                    EXPECT_EQ(line.colorEntry().size(), 6);
                }
            }
        }
    }
}

TEST(HostileKeys, CodesWithMissingOrForeignCharactersReadThemAsZero)
{
    // A prefix with no digits yields black rather than failing.
    EXPECT_EQ(ColorLibrary::colorParseRGB(u"RGB"), Color(0, 0, 0));
    EXPECT_EQ(ColorLibrary::colorParseRGB(u"RGBZ\u00e99"), Color(0, 0, 230));
    EXPECT_EQ(ColorLibrary::colorParseCMY(u"CMYF"), Color(0, 255, 255));
}

}
