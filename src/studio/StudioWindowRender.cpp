// A studio window's render on screen: the picture made by the window's StudioRender,
// shown and handed to the stage; the beams; the Lights menu's Solo, Normal and Show
// Beams; and the painting of the rig and the model view.
#include "studio/StudioWindow.h"

#include "platform/MenuNames.h"
#include "studio/StudioHost.h"
#include "platform/MenuBar.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "pixels/Shapes.h"
#include "studio/RigLight.h"

#include <cmath>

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


} // namespace

// --- The render ----------------------------------------------------------------------------

void StudioWindow::imageTheScene()
{
    if (!render_.hasBuffers())
        return; // the set-up could not make the buffers
    const StudioRender::Result rendered = render_.render();
    if (rendered.cacheSummed)
        onStaticImageSummed();
    // The face server's picture is the sum alone: it has no view and reports to nobody.
    if (isFaceServer())
        return;
    if (hasModel()) {
        repaintMagnifier();
        host_.studioLightingChanged(getObjectPicture(), winNum_);
        if (showBeams_)
            imageBeams();
        else
            beamsStale_ = true;
    }
    showRender(rendered.drawn);
    if (faceShowing_)
        showFaceView();
}

void StudioWindow::showRender(const QRegion& drawn)
{
    // A render changes the model view and, while they show, the beams over the rig;
    // the palettes and the level strip stay as they were. Both are on screen before
    // the render returns, so a level drag shows every step. The view is opaque, so
    // the rig's repaint leaves it to its own. Without beams only what the render drew
    // changes, and of that not the rows from the black band down, which look the same
    // after every render; with them the footlights that stand over those rows stay.
    if (showBeams_) {
        canGrid_->refreshNow();
        canStage_->refreshNow();
    } else {
        const QRegion shown = drawn & QRect(0, 0, frameWidth, viewBottomBand);
        if (!shown.isEmpty())
            canStage_->refreshNow(shown);
    }
}

void StudioWindow::haveBgcolor(Color c)
{
    if (c == bgColor())
        return;
    render_.setBackground(c);
    imageTheScene();
}

// --- Beams -----------------------------------------------------------------------------------

void StudioWindow::imageBeams()
{
    beamsStale_ = false;
    beamGroup_ = std::make_unique<Group2D>();
    int shapes = 0;
    const int tx = canStage_->left() + canStage_->width() / 2;
    const int ty = canStage_->top() + canStage_->height() / 2 - beamTargetLift;
    for (int i = 1; i <= lightCount; ++i) {
        const RigLight* lc = theLightControls_[size_t(i)];
        if (!lc->isActive() || (solo() && !lc->isSelected()))
            continue;
        const int px = lc->left() + lampCentre;
        const int py = lc->top() + lampCentre;
        const int dx = tx - px;
        const int dy = ty - py;
        const int d = int(std::sqrt(double(dx) * dx + double(dy) * dy));
        // A lamp on the target itself has no direction to point in.
        if (d == 0)
            continue;
        // The shapes of the last beams are dressed anew: a level drag rebuilds the
        // beams at every step.
        if (size_t(shapes) == beamShapes_.size())
            beamShapes_.push_back(std::make_shared<ArcShape>());
        const std::shared_ptr<ArcShape>& beam = beamShapes_[size_t(shapes++)];
        beam->x = px;
        beam->y = py;
        beam->width = 2;
        beam->height = 2;
        beam->scale = beamReach * d;
        beam->arcAngle = beamArcLength / d;
        // The arctangent of the slope dy / dx, between -pi/2 and pi/2, taken from the two
        // distances: straight above or below the target (dx = 0) it is pi/2 or -pi/2,
        // and the wedge points straight down or up. Single precision is ample for a
        // wedge drawn to a sixteenth of a degree, and it keeps clear of the slow cases
        // of the double-precision arctangent, which cost more than the rest of the beams.
        const double direction = std::atan2(float(dx < 0 ? -dy : dy), float(std::abs(dx)));
        beam->startAngle = direction - beam->arcAngle / 2 + (tx < px ? halfTurn : 0.0);
        beam->fillColor = lc->getDimmedColor();
        beam->fill = beamOpacity;
        beamGroup_->append(beam);
    }
}

// --- The Lights menu ---------------------------------------------------------------------------

void StudioWindow::setSolo(bool on)
{
    if (solo() == on)
        return;
    render_.setSolo(on);
    checkMenuItem(menuitem::LightsSolo, on);
    checkMenuItem(menuitem::LightsNormal, !on);
    imageTheScene();
}

bool StudioWindow::LightsShowBeams()
{
    showBeams_ = !showBeams_;
    checkMenuItem(menuitem::LightsShowBeams, showBeams_);
    imageBeams();
    // The opaque model view repaints only on its own.
    refreshNow();
    canStage_->refreshNow();
    return false;
}

// --- Painting ---------------------------------------------------------------------------

void StudioWindow::paintRig(Graphics& g) const
{
    Grid::drawTheGrid(g, Globals::gRGBgrey);
    paintBeams(g, *canGrid_);
}

void StudioWindow::paintModelView(Graphics& g) const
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

void StudioWindow::paintBeams(Graphics& g, const Canvas& canvas) const
{
    // The beams are placed in window coordinates.
    if (showBeams_ && beamGroup_)
        beamGroup_->drawInto(g, -canvas.left(), -canvas.top());
}

void StudioWindow::Paint(Graphics& g)
{
    g.foreColor = frameGrey;
    g.penWidth = g.penHeight = 2;
    g.drawRect(0, 0, g.width(), g.height());
    g.penWidth = g.penHeight = 1;
}
