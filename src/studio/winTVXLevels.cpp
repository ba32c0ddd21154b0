// A studio's level controls: the strip that sets the selection's level with a click
// and moves it with a drag, and the five level buttons.
#include "studio/winTVX.h"

#include "lighting/LightControl.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

const Color stripGrey = Color::fromRgb32(0x606060);
const Color tickGrey = Color::fromRgb32(0xDDDDDD);
constexpr int stripCornerWidth = 4;
constexpr int stripCornerHeight = 3;
constexpr int tickInset = 10;

// The strip is read in twelve bands: each tick marks the middle of a ten-percent band,
// the top one 100 and the bottom one 0, with a band above FULL and one below 0.
constexpr int bands = 12;
constexpr int tickCount = bands - 1;

// A drag counts a movement only beyond this many pixels; one percent a pixel.
constexpr int dragSlack = 2;

// The levels of buttons 0 to 3; any other button is FULL.
constexpr int buttonLevels[] = {0, 25, 50, 75};

// The level of a click released at y on a strip `height` high; outside 0 to 100 at
// the ends, where setLevel limits it.
int clickLevel(int y, int height)
{
    return int(110.0 - 10.0 * std::round(double(y) / height * bands));
}

} // namespace

bool winTVX::canvLevel_MouseDown(int, int y)
{
    lastLevelY_ = y;
    levelDrag_ = false;
    return true;
}

void winTVX::canvLevel_MouseDrag(int, int y)
{
    // Small movements add up until they pass the slack.
    if (std::abs(y - lastLevelY_) <= dragSlack)
        return;
    changingLevelDelta(lastLevelY_ - y);
    lastLevelY_ = y;
    levelDrag_ = true;
}

void winTVX::canvLevel_MouseUp(int, int y)
{
    if (!levelDrag_)
        setLevel(clickLevel(y, canvLevel_->height()));
    changingLevelsDone();
}

void winTVX::canvLevel_Paint(Graphics& g) const
{
    g.foreColor = stripGrey;
    g.fillRoundRect(0, 0, g.width(), g.height(), stripCornerWidth, stripCornerHeight);
    g.foreColor = tickGrey;
    const int step = g.height() / bands;
    for (int k = 1; k <= tickCount; ++k)
        g.drawLine(tickInset, k * step, g.width() - tickInset, k * step);
}

void winTVX::pbLevel_Action(int index)
{
    setLevel(index >= 0 && index < int(std::size(buttonLevels)) ? buttonLevels[index] : LightControl::fullLevel);
    changingLevelsDone();
}
