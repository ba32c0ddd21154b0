// The Quick Colors block of a show file.
#include "FuzzSupport.h"
#include "lighting/ColorLibrary.h"
#include "pixels/TextFile.h"

namespace {
QString written()
{
    TextWriter out;
    ColorLibrary::writeSpecialColors(out);
    return out.text();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ColorLibrary;
    colorSpecialName.fill(QString());
    colorSpecialRGB.fill(colors::black);
    LineReader in(fuzz::bytes(data, size));
    const ReadResult result = readSpecialColors(in);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));
    for (const QString& name : colorSpecialName)
        FUZZ_REQUIRE(!fuzz::hasLineEnd(name));

    // What was read, written and read again, is what was read.
    const QString first = written();
    LineReader again(first);
    FUZZ_REQUIRE(readSpecialColors(again).ok);
    FUZZ_REQUIRE(written() == first);
    return 0;
}
