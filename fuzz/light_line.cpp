// One light's line of a show file.
#include "FuzzSupport.h"
#include "lighting/LightControl.h"
#include "pixels/TextFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A light measures its gel name's text to size its symbol.
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LineReader in(fuzz::bytes(data, size));
    LightControl light;
    light.initLightControl(1, nullptr);
    const ReadResult result = light.open(in);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));

    // The line the light writes, applied to a fresh light, writes the same line.
    const QString line = light.lightLine();
    FUZZ_REQUIRE(!fuzz::hasLineEnd(line));
    LightControl again;
    again.initLightControl(1, nullptr);
    (void)again.applyLightLine(line);
    FUZZ_REQUIRE(again.lightLine() == line);
    return 0;
}
