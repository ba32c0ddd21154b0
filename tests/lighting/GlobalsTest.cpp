/*
 * Tests the program-wide Globals: initGlobals setting shared colours and flags and restarting the
 * window cascade, textLevel's formatting, the staggerWindow cascade, mirrorLight's pairing of
 * light positions, and flipPicture. Globals is static shared state, so the tests that move the
 * cascade reset it to stay independent of run order.
 */
#include "lighting/Globals.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Globals, InitGlobalsSetsTheProgramWideValues)
{
    // gPrinting is set and the cascade is moved first, so the test can see initGlobals clear both;
    // the next stagger is back at 50, 90.
    Globals::gPrinting = true;
    Globals::staggerWindow();
    Globals::initGlobals();
    EXPECT_EQ(Globals::gRGBwhite, Color(255, 255, 255));
    EXPECT_EQ(Globals::gRGBgrey, Color(96, 96, 96));
    EXPECT_EQ(Globals::gDoubleClickTicks, 30);
    EXPECT_FALSE(Globals::gPrinting);
    EXPECT_TRUE(Globals::gDoOwnColorization);
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{50, 90}));
}

TEST(Globals, TextLevel)
{
    const struct {
        int level;
        const char* text;
    } cases[] = {{100, "FULL"}, {150, "FULL"}, {99, "99%"}, {50, "50%"}, {0, "0%"}, {-5, "-5%"}};
    // Levels of 100 and above print FULL, and anything lower, negatives included, prints as the
    // number followed by a percent sign.
    for (const auto& c : cases)
        EXPECT_EQ(Globals::textLevel(c.level), QString::fromLatin1(c.text)) << c.level;
}

TEST(Globals, WindowsCascadeFromTheOriginAgainAfterAReset)
{
    // Each call steps 20 right and 20 down from 50, 90. Resetting before and after keeps other
    // tests' calls from shifting the start.
    Globals::staggerReset();
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{50, 90}));
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{70, 110}));
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{90, 130}));
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{110, 150}));
    Globals::staggerReset();
    EXPECT_EQ(Globals::staggerWindow(), (Globals::WindowPlace{50, 90}));
    Globals::staggerReset();
}

TEST(Globals, MirrorLightPairsPositionsAcrossTheCentreLine)
{
    // Some pairs are neighbours (52 and 53) and some are two apart (64 and 66). Numbers outside
    // 1..70 come back unchanged.
    EXPECT_EQ(Globals::mirrorLight(52), 53);
    EXPECT_EQ(Globals::mirrorLight(53), 52);
    EXPECT_EQ(Globals::mirrorLight(64), 66);
    EXPECT_EQ(Globals::mirrorLight(65), 67);
    EXPECT_EQ(Globals::mirrorLight(1), 3);
    EXPECT_EQ(Globals::mirrorLight(68), 70);
    EXPECT_EQ(Globals::mirrorLight(30), 30);
    EXPECT_EQ(Globals::mirrorLight(0), 0);
    EXPECT_EQ(Globals::mirrorLight(71), 71);
    EXPECT_EQ(Globals::mirrorLight(72), 72);
    EXPECT_EQ(Globals::mirrorLight(-3), -3);
    EXPECT_EQ(Globals::mirrorLight(1000), 1000);

    std::set<int> ownMirror;
    // Mapping twice must return the start for every number, and rig numbers 1..70 must map inside
    // 1..70; exactly six of them map to themselves.
    for (int i = -5; i <= 100; ++i) {
        const int m = Globals::mirrorLight(i);
        EXPECT_EQ(Globals::mirrorLight(m), i) << i;
        if (i >= 1 && i <= 70) {
            EXPECT_GE(m, 1);
            EXPECT_LE(m, 70);
            if (m == i)
                ownMirror.insert(i);
        }
    }
    EXPECT_EQ(ownMirror, (std::set<int>{2, 9, 16, 30, 48, 69}));
}

TEST(Globals, FlipPictureMirrorsColourPixelsOnly)
{
    // At 300 pixels wide, x & 0xFF repeats from 256, so green (x >> 8) tells those columns apart,
    // and blue marks the row.
    auto p = Picture::create(300, 3, colors::black);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 300; ++x)
            p->setPixel(x, y, Color(x & 0xFF, x >> 8, y * 40));
    // The source gets a mask so the test can check that the flipped copy carries none.
    p->createMask(0);

    PicturePtr flipped = Globals::flipPicture(*p);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->width(), 300);
    EXPECT_EQ(flipped->height(), 3);
    EXPECT_FALSE(flipped->hasMask());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(flipped->pixel(299 - x, y), p->pixel(x, y)) << x << "," << y;
    EXPECT_EQ(flipped->pixel(0, 1), p->pixel(299, 1));
    EXPECT_EQ(flipped->pixel(299, 1), p->pixel(0, 1));

    // Flipping twice must restore every pixel of the source.
    PicturePtr twice = Globals::flipPicture(*flipped);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(twice->pixel(x, y), p->pixel(x, y));
}

} // namespace
