// Text dropped or pasted on a studio or the stage: drag records and studio tags.
#include "FuzzSupport.h"
#include "lighting/DragRecord.h"
#include "stage/StageWindow.h"

namespace {
bool sameRecord(const DragRecord& a, const DragRecord& b)
{
    return a.theColor == b.theColor && a.colorName == b.colorName && a.gobo == b.gobo && a.source == b.source
        && a.lightNum == b.lightNum && a.window == b.window && a.level == b.level;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    DragRecord record;
    if (record.parseString(text)) {
        FUZZ_REQUIRE(record.clampedLevel() >= 0 && record.clampedLevel() <= 100);
        // A record read, written and read again is the record read.
        DragRecord again;
        FUZZ_REQUIRE(again.parseString(record.makeString()));
        FUZZ_REQUIRE(sameRecord(record, again));
    } else {
        // A text that is no record leaves the record as it was.
        FUZZ_REQUIRE(sameRecord(record, DragRecord()));
    }
    if (const std::optional<int> window = StageWindow::studioTagNumber(text))
        FUZZ_REQUIRE(*window >= 1 && StageWindow::isStudioTag(text));
    return 0;
}
