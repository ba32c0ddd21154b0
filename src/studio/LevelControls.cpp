#include "studio/LevelControls.h"

#include "lighting/LightControl.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "pixels/Graphics.h"
#include "studio/ControlPaneHost.h"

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

LevelControls::LevelControls(Canvas& strip, const std::array<PushButton*, levelButtonCount>& buttons,
                             ControlPaneHost& host)
    : strip_(strip), host_(host)
{
    strip_.onPaint = [](Graphics& g) { canvLevel_Paint(g); };
    strip_.onMouseDown = [this](int, int y) { return canvLevel_MouseDown(y); };
    strip_.onMouseDrag = [this](int, int y) { canvLevel_MouseDrag(y); };
    strip_.onMouseUp = [this](int, int y) { canvLevel_MouseUp(y); };
    for (PushButton* button : buttons)
        button->onAction = [this, button] { pbLevel_Action(button->index()); };
}

bool LevelControls::canvLevel_MouseDown(int y)
{
    lastLevelY_ = y;
    levelDrag_ = false;
    return true;
}

void LevelControls::canvLevel_MouseDrag(int y)
{
    // Small movements add up until they pass the slack.
    if (std::abs(y - lastLevelY_) <= dragSlack)
        return;
    host_.changingLevelDelta(lastLevelY_ - y);
    lastLevelY_ = y;
    levelDrag_ = true;
}

void LevelControls::canvLevel_MouseUp(int y)
{
    if (!levelDrag_)
        host_.setLevel(clickLevel(y, strip_.height()));
    host_.changingLevelsDone();
}

void LevelControls::canvLevel_Paint(Graphics& g)
{
    g.foreColor = stripGrey;
    g.fillRoundRect(0, 0, g.width(), g.height(), stripCornerWidth, stripCornerHeight);
    g.foreColor = tickGrey;
    const int step = g.height() / bands;
    for (int k = 1; k <= tickCount; ++k)
        g.drawLine(tickInset, k * step, g.width() - tickInset, k * step);
}

void LevelControls::pbLevel_Action(int index)
{
    host_.setLevel(index >= 0 && index < int(std::size(buttonLevels)) ? buttonLevels[index] : LightControl::fullLevel);
    host_.changingLevelsDone();
}
