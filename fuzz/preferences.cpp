// The preferences document.
#include "FuzzSupport.h"
#include "app/PrefsFile.h"

namespace {
// True only when each of the six show flags matches in both.
bool same(const ColorLibrary::GelFamilies& a, const ColorLibrary::GelFamilies& b)
{
    return a.showApollo == b.showApollo && a.showGAM == b.showGAM && a.showLEE == b.showLEE
        && a.showRoscolux == b.showRoscolux && a.showPermacolor == b.showPermacolor && a.showCXI == b.showCXI;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<ColorLibrary::GelFamilies> read = prefsfile::readFamilies(fuzz::bytes(data, size));
    // A document readFamilies rejects ends the run here; only accepted ones go on to the round
    // trip.
    if (!read)
        return 0;
    // The flags read, written and read again, are the flags read.
    const std::optional<ColorLibrary::GelFamilies> again =
        prefsfile::readFamilies(prefsfile::writeFamilies(*read, QStringLiteral("3.0.0")));
    // The written document, made with a fixed version string, must read back, and to the very same
    // flags.
    FUZZ_REQUIRE(again && same(*again, *read));
    return 0;
}
