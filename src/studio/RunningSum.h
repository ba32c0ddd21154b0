#pragma once
#include "pixels/Picture.h"

#include <QRect>
#include <cstdint>
#include <span>
#include <vector>

// The sum of some lights' pictures over one rectangle, kept exact so that a light can
// be taken out of it again: a change of one light costs that light's pixels, not a sum
// of all of them. Held at 255 per channel when stored, the sum is what adding the
// pictures one by one with saturation gives, since a channel held at 255 never drops.
//
// Each slot keeps a copy of the pixels it added and the write stamp of the picture
// they came from; a picture whose stamp is unchanged is not read again.
class RunningSum {
public:
    // With at most this many slots a channel's sum (up to 128 x 255) stays below 2^15.
    static constexpr size_t maxSlots = 128;

    // Nothing summed, over the area (which must lie inside every picture given).
    void reset(const QRect& area);
    const QRect& area() const { return area_; }
    // The sum becomes that of the pictures given, one per slot (null adds nothing;
    // slots past maxSlots are not read). Returns whether anything changed.
    bool update(std::span<const Picture* const> perSlot);
    // Writes the sum, each channel held at 255, over the area of dest.
    void store(Picture& dest) const;

private:
    struct Slot {
        bool added = false;
        qint64 stamp = 0;
        std::vector<uint32_t> pixels; // the area's rows, one after the other
    };
    // The sum loses what the slot added and gains picture p (null: nothing).
    void replace(Slot& slot, const Picture* p);

    QRect area_;
    // Four 16-bit lanes per pixel, in the byte order of the pixels.
    std::vector<uint16_t> sum_;
    std::vector<Slot> slots_;
};
