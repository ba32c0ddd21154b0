/*
 * Checks RunningSum against a plain saturated sum. Six slots of random pictures are given, taken
 * away and redrawn, and after each update the result stored over the area must match adding the
 * given pictures one by one on black with addPixelsSaturated. A second test checks what update
 * returns when the pictures it sums change or stay the same.
 */
#include "studio/RunningSum.h"

#include "pixels/SaturatedAdd.h"

#include <gtest/gtest.h>
#include <array>
#include <random>

namespace {

constexpr int slotCount = 6;

// Pixels bright enough that sums of a few of them hold at 255 in some channels.
void scribble(Picture& p, std::mt19937& random)
{
    // Channels reach 200, so two bright pixels already pass 255 (200 + 200 = 400) and the sum must
    // clamp.
    std::uniform_int_distribution<int> channel(0, 200);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            p.setPixel(x, y, Color(channel(random), channel(random), channel(random)));
}

// What adding the pictures one by one gives over the area, on black.
PicturePtr reference(const std::array<PicturePtr, slotCount>& pictures, const std::array<bool, slotCount>& given,
                     const QRect& area)
{
    // The same 40 by 30 size as the pictures, left black outside the area, so the whole-picture
    // comparison expects store to leave black there.
    PicturePtr sum = Picture::create(40, 30, colors::black);
    for (int i = 0; i < slotCount; ++i)
        if (given[size_t(i)])
            for (int y = area.top(); y <= area.bottom(); ++y)
                addPixelsSaturated(sum->row(y) + area.left(), pictures[size_t(i)]->row(y) + area.left(), area.width());
    return sum;
}

TEST(RunningSum, AfterEveryChangeHoldsTheSumOfThePicturesGiven)
{
    // Areas of widths that do and do not fill whole groups of four pixels.
    for (const QRect area : {QRect(4, 2, 32, 20), QRect(3, 5, 13, 7), QRect(0, 0, 1, 30)}) {
        // The width alone tells the three areas apart when a check fails.
        SCOPED_TRACE(area.width());
        // A fixed seed makes every run draw the same pictures and steps.
        std::mt19937 random(7);
        std::array<PicturePtr, slotCount> pictures;
        for (PicturePtr& p : pictures) {
            p = Picture::create(40, 30, colors::black);
            scribble(*p, random);
        }
        // No slot starts given.
        std::array<bool, slotCount> given{};
        RunningSum sum;
        // The area is set before the first update, which then sums only inside it.
        sum.reset(area);
        std::uniform_int_distribution<int> slot(0, slotCount - 1), action(0, 2);
        for (int step = 0; step < 60; ++step) {
            const size_t i = size_t(slot(random));
            // A picture given, taken away or drawn again.
            const int what = action(random);
            // Action 2 redraws the slot's picture whether or not it is given; 0 gives it and 1
            // takes it away.
            if (what == 2)
                scribble(*pictures[i], random);
            else
                given[i] = what == 0;
            // An absent slot is passed as nullptr.
            std::array<const Picture*, slotCount> perSlot{};
            for (size_t k = 0; k < slotCount; ++k)
                perSlot[k] = given[k] ? pictures[k].get() : nullptr;
            sum.update(perSlot);
            PicturePtr stored = Picture::create(40, 30, colors::black);
            sum.store(*stored);
            const PicturePtr expected = reference(pictures, given, area);
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(stored->row(y)[x], expected->row(y)[x]) << step << ": " << x << "," << y;
        }
    }
}

TEST(RunningSum, ReadsOnlyThePicturesThatChanged)
{
    std::array<PicturePtr, 2> pictures{Picture::create(8, 8, colors::white), Picture::create(8, 8, colors::black)};
    const std::array<const Picture*, 2> perSlot{pictures[0].get(), pictures[1].get()};
    RunningSum sum;
    sum.reset(QRect(0, 0, 8, 8));
    // The first update reads both pictures; the second finds nothing changed.
    EXPECT_TRUE(sum.update(perSlot));
    EXPECT_FALSE(sum.update(perSlot));
    // The pixel was already black, yet the next update must still report a change, so a write
    // counts even when it leaves the value the same.
    pictures[1]->setPixel(1, 1, colors::black);
    EXPECT_TRUE(sum.update(perSlot));
    // Passing one slot where there were two must also report a change.
    EXPECT_TRUE(sum.update(std::array<const Picture*, 1>{pictures[0].get()}));
}

} // namespace
