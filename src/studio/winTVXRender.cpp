// A studio window's render: the lights summed over the model box and the floor, seen
// through the model's masks over the stage's backdrop; the beams; the Lights menu's
// Solo, Normal and Show Beams; and the painting of the rig and the model view.
#include "studio/winTVX.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "platform/Shapes.h"
#include "studio/addPicture.h"
#include "studio/cLight.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

const Color floorLineGrey(64, 64, 64);
const Color frameGrey(48, 48, 48);

// The black bands over the backdrop's sides, and the row from which the view is black.
constexpr int sideBandWidth = 30;
constexpr int viewBottomBand = 190;

// Beams aim this far above the model view's centre, at the figure's chest.
constexpr int beamTargetLift = 20;
// The lamp symbol's centre, from the light control's top-left corner.
constexpr int lampCentre = 7;
// Every beam's arc is about this long, whatever the throw; its radius is this part of
// the throw.
constexpr double beamArcLength = 100;
constexpr double beamReach = 0.8;
constexpr double beamOpacity = 50;
// Turns a beam that points from right to left; the value the arithmetic has always used.
constexpr double halfTurn = 3.1416;

void copyPixels(Picture& dest, const Picture& src)
{
    const size_t bytes = size_t(std::min(dest.width(), src.width())) * sizeof(uint32_t);
    for (int y = 0; y < std::min(dest.height(), src.height()); ++y)
        std::memcpy(dest.row(y), src.row(y), bytes);
}

void setChecked(const char* item, bool on)
{
    if (MenuItem* m = MenuBar1::instance()->item(QLatin1String(item)))
        m->setChecked(on);
}

} // namespace

// --- The render ----------------------------------------------------------------------------

void winTVX::imageTheScene()
{
    if (!finalPic_)
        return; // the set-up could not make the buffers
    if (solo_) {
        finalPic_->fill(colors::black);
    } else {
        if (!staticImageValid_) {
            staticImage_->fill(colors::black);
            addLights(*staticImage_, false);
            staticImageValid_ = true;
            onStaticImageSummed();
        }
        copyPixels(*finalPic_, *staticImage_);
    }
    addLights(*finalPic_, true);
    // The face server's picture is the sum alone: it has no view and reports to nobody.
    if (isFaceServer_)
        return;

    // The masks stay: they show the sum through the figure and the floor strip, and
    // through the figure alone.
    copyPixels(*maskPic_, *finalPic_);
    copyPixels(*modelMaskPic_, *finalPic_);
    Picture& view = *buffers_[1];
    drawBackdrop(view);
    if (modelStrip_) {
        view.drawPicture(*maskPic_, 0, 0);
        repaintMagnifier();
        if (App* app = App::instance())
            app->studioLightingChanged(getObjectPicture(), winNum_);
        imageBeams();
    }
    showRender();
    if (faceShowing_)
        showFaceView();
}

void winTVX::addLights(Picture& dest, bool selected) const
{
    // Every light is summed over the same rectangles: the model box and, but for the
    // face server, whose picture shows the face alone, the floor strip below the deck.
    const Picture* pictures[lightCount];
    int count = 0;
    for (int i = 1; i <= lightCount; ++i) {
        const cLight* lc = theLightControls_[size_t(i)];
        if (lc->isActive() && lc->isSelected() == selected && lc->getImage())
            pictures[count++] = lc->getImage().get();
    }
    addPictures(dest, pictures, count, objectLeft_, objectRight_, objectTop_, deckY_);
    if (!isFaceServer_)
        addPictures(dest, pictures, count, 0, frameWidth, deckY_ + 1, frameHeight);
}

void winTVX::drawBackdrop(Picture& view) const
{
    if (!showStageDrop_) {
        view.fill(bgColor_);
        return;
    }
    // The backdrop's middle columns, its bottom row just above the floor strip; black
    // wherever it does not reach.
    view.fill(colors::black);
    if (stageDropPic_)
        view.drawPicture(*stageDropPic_, (frameWidth - stageDropPic_->width()) / 2, floorY - stageDropPic_->height());
}

void winTVX::showRender()
{
    // A render changes the model view and, while they show, the beams over the rig;
    // the palettes and the level strip stay as they were. Either is on screen before
    // the render returns, so a level drag shows every step.
    if (showBeams_)
        canGrid_->refreshNow();
    else
        canStage_->refreshNow();
}

// The magnifier follows every render of a studio with a model. There is no magnifier
// window yet, so there is nothing to repaint.
void winTVX::repaintMagnifier() {}

// An open face view shows the face lit like this studio. The face view cannot be
// opened yet, so this is never reached.
void winTVX::showFaceView() {}

void winTVX::haveBgcolor(Color c)
{
    if (c == bgColor_)
        return;
    bgColor_ = c;
    imageTheScene();
}

// --- Beams -----------------------------------------------------------------------------------

void winTVX::imageBeams()
{
    beamGroup_ = std::make_unique<Group2D>();
    const int tx = canStage_->left() + canStage_->width() / 2;
    const int ty = canStage_->top() + canStage_->height() / 2 - beamTargetLift;
    for (int i = 1; i <= lightCount; ++i) {
        const cLight* lc = theLightControls_[size_t(i)];
        if (!lc->isActive() || (solo_ && !lc->isSelected()))
            continue;
        const int px = lc->left() + lampCentre;
        const int py = lc->top() + lampCentre;
        const int dx = tx - px;
        const int dy = ty - py;
        const int d = int(std::sqrt(double(dx) * dx + double(dy) * dy));
        // A lamp on the target itself has no direction to point in.
        if (d == 0)
            continue;
        auto beam = std::make_shared<ArcShape>();
        beam->x = px;
        beam->y = py;
        beam->width = 2;
        beam->height = 2;
        beam->scale = beamReach * d;
        beam->arcAngle = beamArcLength / d;
        // Straight above or below the target the slope is infinite: the wedge points
        // straight down or up.
        const double direction = dx != 0 ? std::atan(double(dy) / dx) : std::copysign(std::numbers::pi / 2, dy);
        beam->startAngle = direction - beam->arcAngle / 2 + (tx < px ? halfTurn : 0.0);
        beam->fillColor = lc->getDimmedColor();
        beam->fill = beamOpacity;
        beamGroup_->append(std::move(beam));
    }
}

// --- The Lights menu ---------------------------------------------------------------------------

void winTVX::setSolo(bool on)
{
    if (solo_ == on)
        return;
    solo_ = on;
    setChecked("LightsSolo", on);
    setChecked("LightsNormal", !on);
    imageTheScene();
}

bool winTVX::LightsShowBeams()
{
    showBeams_ = !showBeams_;
    setChecked("LightsShowBeams", showBeams_);
    imageBeams();
    refreshNow();
    return false;
}

// --- Painting ---------------------------------------------------------------------------

void winTVX::paintRig(Graphics& g) const
{
    Grid::drawTheGrid(g, Globals::gRGBgrey);
    paintBeams(g, *canGrid_);
}

void winTVX::paintModelView(Graphics& g) const
{
    const int w = g.width();
    g.foreColor = colors::black;
    g.fillRect(0, 0, sideBandWidth, floorY);
    g.fillRect(w - sideBandWidth, 0, sideBandWidth, floorY);
    g.fillRect(0, viewBottomBand, frameWidth, frameHeight);
    g.foreColor = floorLineGrey;
    g.drawLine(75, 150, 15, 190);
    g.drawLine(226, 150, 286, 190);
    g.drawLine(15, 190, 286, 190);
    paintBeams(g, *canStage_);
}

void winTVX::paintBeams(Graphics& g, const Canvas& canvas) const
{
    // The beams are placed in window coordinates.
    if (showBeams_ && beamGroup_)
        beamGroup_->drawInto(g, -canvas.left(), -canvas.top());
}

void winTVX::Paint(Graphics& g)
{
    g.foreColor = frameGrey;
    g.penWidth = g.penHeight = 2;
    g.drawRect(0, 0, g.width(), g.height());
    g.penWidth = g.penHeight = 1;
}
