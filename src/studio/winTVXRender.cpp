// A studio window's render: the lights summed over the model box and the floor, seen
// through the model's masks over the stage's backdrop; the beams; the Lights menu's
// Solo, Normal and Show Beams; and the painting of the rig and the model view.
#include "studio/winTVX.h"

#include "studio/StudioHost.h"
#include "platform/MenuBar.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "platform/PixelRows.h"
#include "platform/Shapes.h"
#include "studio/addPicture.h"
#include "studio/cLight.h"

#include <algorithm>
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

void copyOpaque(Picture& dest, const Picture& src, const QRect& r)
{
    const auto copy = pixelrows::best().copyOpaque;
    uint32_t* to = dest.row(r.top()) + r.left();
    const uint32_t* from = src.row(r.top()) + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, to += dest.stride(), from += src.stride())
        copy(to, from, r.width());
}

// The part r of src drawn through mask over the same part of under, into dest.
void drawOnto(Picture& dest, const Picture& src, const Picture& under, const Picture& mask, const QRect& r)
{
    const auto onto = pixelrows::best().throughMaskOnto;
    uint32_t* to = dest.row(r.top()) + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, to += dest.stride())
        onto(to, src.row(y) + r.left(), under.row(y) + r.left(), mask.row(y) + r.left(), r.width());
}


} // namespace

// --- The render ----------------------------------------------------------------------------

void winTVX::imageTheScene()
{
    if (!finalPic_)
        return; // the set-up could not make the buffers
    ++renderCount_;
    const SumArea area = sumArea();
    if (!solo_ && !staticImageValid_) {
        staticImage_->fill(colors::black);
        addLights(*staticImage_, false);
        staticImageValid_ = true;
        onStaticImageSummed();
    }
    const bool sameArea = finalArea_ == area;
    sumWithSelected(area);
    // The face server's picture is the sum alone: it has no view and reports to nobody.
    if (isFaceServer_)
        return;
    const QRegion drawn = drawView(sameArea ? &area : nullptr);
    if (modelStrip_) {
        repaintMagnifier();
        host_.studioLightingChanged(getObjectPicture(), winNum_);
        if (showBeams_)
            imageBeams();
        else
            beamsStale_ = true;
    }
    showRender(drawn);
    if (faceShowing_)
        showFaceView();
}

QRegion winTVX::drawView(const SumArea* sameArea)
{
    // The view is the backdrop with the sum drawn over it through maskPic's mask.
    // Outside the sum area the sum stays black from render to render, so while
    // nothing else changed only the sum area is drawn again, over the backdrop kept
    // from the last whole drawing.
    Picture& view = *buffers_[1];
    const ViewInputs inputs = viewInputs();
    const bool whole = !sameArea || !viewBackdrop_ || inputs != viewDrawnFrom_;
    QRegion drawn;
    if (whole) {
        if (!viewBackdrop_)
            viewBackdrop_ = Picture::create(frameWidth, frameHeight, colors::black);
        Picture& backdrop = viewBackdrop_ ? *viewBackdrop_ : view;
        drawBackdrop(backdrop);
        if (&backdrop != &view)
            view.drawPicture(backdrop, 0, 0);
        drawn = view.bounds();
    }
    if (modelStrip_) {
        for (int part = 0; part < 2; ++part) {
            for (const QRect& sum : whole ? SumArea{view.bounds(), QRect()} : *sameArea) {
                const QRect r = maskPicShown_[size_t(part)] & sum;
                if (r.isEmpty())
                    continue;
                // Where the mask shows the floor whole, its pixels go over unblended.
                if (part == 1 && floorShownWhole_)
                    copyOpaque(view, *finalPic_, r);
                else
                    drawOnto(view, *finalPic_, whole ? view : *viewBackdrop_, *maskPic_->mask(), r);
                drawn += r;
            }
        }
    }
    viewDrawnFrom_ = inputs;
    // Read after the drawing: the stamp of the view as this render leaves it.
    viewDrawnFrom_.view = view.writeStamp();
    return drawn;
}

winTVX::ViewInputs winTVX::viewInputs() const
{
    const auto stamp = [](const Picture* p) { return p ? p->writeStamp() : 0; };
    const Picture* drop = stageDropPic_.get();
    return {stamp(drop),
            stamp(drop ? drop->mask().get() : nullptr),
            stamp(maskPic_->mask().get()),
            stamp(buffers_[1].get()),
            drop,
            modelStrip_.get(),
            maskPicShown_,
            bgColor_,
            showStageDrop_,
            floorShownWhole_};
}

winTVX::SumArea winTVX::sumArea() const
{
    return {blockCover(objectLeft_, objectRight_, objectTop_, deckY_, frameWidth, frameHeight),
            isFaceServer_ ? QRect() : blockCover(0, frameWidth, deckY_ + 1, frameHeight, frameWidth, frameHeight)};
}

int winTVX::lightImages(const Picture** images, bool selected) const
{
    // A light's picture is the studio picture's size; the sums read it row by row
    // at the studio picture's coordinates.
    int count = 0;
    for (int i = 1; i <= lightCount; ++i) {
        const cLight* lc = theLightControls_[size_t(i)];
        const Picture* image = lc->getImage().get();
        if (lc->isActive() && lc->isSelected() == selected && image && image->width() == frameWidth
            && image->height() == frameHeight)
            images[count++] = image;
    }
    return count;
}

void winTVX::addLights(Picture& dest, bool selected) const
{
    // Every light is summed over the same rectangles: the model box and, but for the
    // face server, whose picture shows the face alone, the floor strip below the deck.
    const Picture* images[lightCount];
    const int count = lightImages(images, selected);
    addPictures(dest, images, count, objectLeft_, objectRight_, objectTop_, deckY_);
    if (!isFaceServer_)
        addPictures(dest, images, count, 0, frameWidth, deckY_ + 1, frameHeight);
}

void winTVX::sumWithSelected(const SumArea& area)
{
    // Outside the sum area the sum stays black; after a change of the area the old
    // one is cleared first.
    if (finalArea_ != area) {
        finalPic_->fill(colors::black);
        finalArea_ = area;
    }
    const Picture* images[lightCount];
    const int count = lightImages(images, true);
    const uint32_t* rows[lightCount];
    const auto sum = rowAdders().back().sum;
    const Picture& cached = *staticImage_;
    uint32_t* const first = finalPic_->row(0);
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int k = 0; k < count; ++k)
                rows[k] = images[k]->row(y) + r.left();
            // In solo the selected lights are summed over black.
            sum(first + y * finalPic_->stride() + r.left(), solo_ ? nullptr : cached.row(y) + r.left(), rows, count,
                r.width());
        }
    }
    maskedCopiesStale_ = !isFaceServer_;
}

void winTVX::bringMaskedCopiesUpToDate() const
{
    if (!maskedCopiesStale_)
        return;
    maskPic_->drawPicture(*finalPic_, 0, 0);
    modelMaskPic_->drawPicture(*finalPic_, 0, 0);
    maskedCopiesStale_ = false;
}

void winTVX::drawBackdrop(Picture& view) const
{
    if (!showStageDrop_) {
        view.fill(bgColor_);
        return;
    }
    // The backdrop's middle columns, its bottom row just above the floor strip; black
    // wherever it does not reach. Black goes only where nothing opaque is drawn over it:
    // not under an unmasked backdrop, nor on the floor strip when the model's floor
    // shows whole.
    const QPoint at = stageDropPic_ ? QPoint((frameWidth - stageDropPic_->width()) / 2, floorY - stageDropPic_->height())
                                    : QPoint();
    const QRect covered = stageDropPic_ && !stageDropPic_->mask() ? QRect(at.x(), at.y(), stageDropPic_->width(), stageDropPic_->height()) & view.bounds()
                                                                  : QRect();
    const int blackUntil = modelStrip_ && floorShownWhole_ ? floorY : frameHeight;
    const uint32_t black = colors::black.argb();
    for (int y = 0; y < blackUntil; ++y) {
        uint32_t* row = view.row(y);
        if (y < covered.top() || y > covered.bottom()) {
            std::fill_n(row, frameWidth, black);
        } else {
            std::fill_n(row, covered.left(), black);
            std::fill(row + covered.right() + 1, row + frameWidth, black);
        }
    }
    if (stageDropPic_)
        view.drawPicture(*stageDropPic_, at.x(), at.y());
}

void winTVX::showRender(const QRegion& drawn)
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
    beamsStale_ = false;
    beamGroup_ = std::make_unique<Group2D>();
    int shapes = 0;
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

void winTVX::setSolo(bool on)
{
    if (solo_ == on)
        return;
    solo_ = on;
    checkMenuItem(QStringLiteral("LightsSolo"), on);
    checkMenuItem(QStringLiteral("LightsNormal"), !on);
    imageTheScene();
}

bool winTVX::LightsShowBeams()
{
    showBeams_ = !showBeams_;
    checkMenuItem(QStringLiteral("LightsShowBeams"), showBeams_);
    imageBeams();
    // The opaque model view repaints only on its own.
    refreshNow();
    canStage_->refreshNow();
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
