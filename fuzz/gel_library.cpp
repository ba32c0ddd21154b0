// The gel library text, built in or "colorlib3.txt" beside the program.
#include "FuzzSupport.h"
#include "lighting/ColorLibrary.h"
#include "pixels/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ColorLibrary;
    LineReader in(fuzz::bytes(data, size));
    readColorList(in);
    FUZZ_REQUIRE(colorLast >= -1 && colorLast <= lastCell);
    for (int i = 0; i < cellCount; ++i) {
        FUZZ_REQUIRE(!fuzz::hasLineEnd(colorName[i]));
        // Nothing lies past the last cell the palettes show.
        if (i > colorLast)
            FUZZ_REQUIRE(colorName[i].isEmpty() && colorRGB[i].isBlack());
    }
    return 0;
}
