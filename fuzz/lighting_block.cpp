// The lighting block of a show file.
#include "FuzzSupport.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/TextFile.h"

namespace {
QString written(const LightingSnapshot& s)
{
    TextWriter out;
    s.save(out);
    return out.text();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LightingSnapshot setup;
    setup.initLightingSnapshot(70);
    LineReader in(fuzz::bytes(data, size));
    const ReadResult result = setup.read(in);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));
    FUZZ_REQUIRE(setup.lightCount == 70 && setup.level.size() == 71 && setup.colorName.size() == 71);
    for (int i = 1; i <= setup.lightCount; ++i)
        FUZZ_REQUIRE(!fuzz::hasLineEnd(setup.colorName[i]));

    // What was read, written and read again, is what was read. Numbers out of range
    // are reported yet kept, so the text written back may be reported again.
    const QString first = written(setup);
    LightingSnapshot again;
    again.initLightingSnapshot(70);
    LineReader back(first);
    FUZZ_REQUIRE(again.read(back).ok || !result.ok);
    FUZZ_REQUIRE(written(again) == first);
    return 0;
}
