// Typed keys of the command line: levels, gel names and "RGB"/"CMY" colour codes.
#include "FuzzSupport.h"
#include "lighting/ColorLibrary.h"
#include "studio/CommandLine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    ColorLibrary::loadColorList();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString typed = QString::fromUtf8(fuzz::bytes(data, size));
    // A first byte chooses the window, so both grammars are fuzzed.
    CommandLine line(size > 0 && (data[0] & 1) ? CommandLine::stageKeys : CommandLine::studioKeys);
    for (const QChar key : typed) {
        const CommandLine::Command c = line.press(key);
        FUZZ_REQUIRE(c.level >= 0 && c.level <= 100);
        if (c.topRow)
            FUZZ_REQUIRE(*c.topRow >= 0 && *c.topRow <= ColorLibrary::lastCell / ColorLibrary::cellsPerRow);
        if (c.echo)
            FUZZ_REQUIRE(!fuzz::hasLineEnd(*c.echo));
        FUZZ_REQUIRE(line.colorEntryMatch() >= -1 && line.colorEntryMatch() <= ColorLibrary::colorLast);
        // A code marker is -1 or the value of a complete code.
        for (const auto& [marker, prefix] : {std::pair{line.colorEntryRGB(), "RGB"}, std::pair{line.colorEntryCMY(), "CMY"}})
            FUZZ_REQUIRE(marker == -1 || (marker >= 0 && line.colorEntry().size() == 6 && line.colorEntry().startsWith(QLatin1String(prefix))));
    }
    // The codes alone: each typed character is a channel level.
    for (const QChar ch : typed)
        FUZZ_REQUIRE(ColorLibrary::colorParseChar(ch) >= 0 && ColorLibrary::colorParseChar(ch) <= 255);
    (void)ColorLibrary::colorParseRGB(typed);
    (void)ColorLibrary::colorParseCMY(typed);
    return 0;
}
