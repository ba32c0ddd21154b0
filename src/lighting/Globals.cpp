/*
 * Keeps the lighting model's program-wide values, which stay zero until initGlobals sets them and
 * loads the gel library. Alongside them are a window cascade that persists between calls, a
 * light-position mirror table built at compile time, and a left-right picture copy.
 */
#include "lighting/Globals.h"

#include "lighting/ColorLibrary.h"

#include <array>

namespace Globals {

Color gRGBwhite;
Color gRGBgrey;
int gDoubleClickTicks = 0;
bool gPrinting = false;
bool gDoOwnColorization = false;

namespace {

constexpr int staggerStartLeft = 50;
constexpr int staggerStartTop = 90;
constexpr int staggerStep = 20;
// Shared by staggerWindow and staggerReset: after a reset the first window gets (50, 90) and the
// next gets (70, 110).
WindowPlace nextPlace{staggerStartLeft, staggerStartTop};

constexpr int lastLightPosition = 70;

// The rig is symmetric about its centre line; these are the left-right pairs.
constexpr int mirrorPairs[][2] = {
    {1, 3},   {4, 7},   {5, 6},   {8, 10},  {11, 14}, {12, 13}, {15, 17}, {18, 21},
    {19, 20}, {22, 23}, {24, 25}, {26, 27}, {28, 32}, {29, 31}, {33, 34}, {35, 36},
    {37, 38}, {39, 40}, {41, 42}, {43, 44}, {45, 46}, {47, 49}, {50, 51}, {52, 53},
    {54, 55}, {56, 57}, {58, 59}, {60, 61}, {62, 63}, {64, 66}, {65, 67}, {68, 70},
};

// The table starts as the identity, so positions in no pair, such as 2, 9 and 30, map to
// themselves. Each pair is then written both ways, 4 to 7 and 7 to 4.
constexpr std::array<int, lastLightPosition + 1> makeMirrorTable()
{
    std::array<int, lastLightPosition + 1> table{};
    for (int i = 0; i <= lastLightPosition; ++i)
        table[size_t(i)] = i;
    for (const auto& pair : mirrorPairs) {
        table[size_t(pair[0])] = pair[1];
        table[size_t(pair[1])] = pair[0];
    }
    return table;
}
constexpr auto mirrorTable = makeMirrorTable();

} // namespace

void initGlobals()
{
    gRGBwhite = Color(255, 255, 255);
    gRGBgrey = Color(96, 96, 96);
    gDoubleClickTicks = 30;
    gPrinting = false;
    gDoOwnColorization = true;
    // The gel library honours the application's six gel-family flags, which are
    // final by now.
    ColorLibrary::loadColorList();
    staggerReset();
}

QString textLevel(int n)
{
    if (n >= 100)
        return QStringLiteral("FULL");
    return QString::number(n) + QLatin1Char('%');
}

WindowPlace staggerWindow()
{
    const WindowPlace place = nextPlace;
    nextPlace.left += staggerStep;
    nextPlace.top += staggerStep;
    return place;
}

void staggerReset()
{
    nextPlace = WindowPlace{staggerStartLeft, staggerStartTop};
}

int mirrorLight(int i)
{
    // Numbers outside 0 to 70 have no entry in the table, so they come back unchanged.
    return (i >= 0 && i <= lastLightPosition) ? mirrorTable[size_t(i)] : i;
}

PicturePtr flipPicture(const Picture& p)
{
    const int width = p.width();
    const int height = p.height();
    PicturePtr result = Picture::create(width, height, colors::black);
    if (!result)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const uint32_t* __restrict in = p.row(y);
        // out starts at the row's last pixel and steps back as x advances, so with width 4, column
        // 0 lands in column 3.
        uint32_t* __restrict out = result->row(y) + width - 1;
        for (int x = 0; x < width; ++x)
            out[-x] = in[x];
    }
    return result;
}

} // namespace Globals
