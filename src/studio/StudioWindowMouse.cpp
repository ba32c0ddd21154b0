// The hand-work of a studio window: presses, drags, releases and drops on the lights,
// the tool boxes, the studio picture and the window itself.
#include "studio/StudioWindow.h"
#include "lighting/LightControl.h"

#include "platform/MenuNames.h"
#include "lighting/Globals.h"
#include "platform/Canvas.h"
#include "platform/DragDrop.h"
#include "pixels/Graphics.h"
#include "platform/Services.h"
#include "studio/RigLight.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

namespace {

const QString newLightName = QStringLiteral("NC");
const QString customName = QStringLiteral("CUST");

// A dragged light or tool is shown by a square of this size.
constexpr int dragSquare = 20;
constexpr int openBeam = LightControl::openBeam;
constexpr int templateGobo = LightControl::templateGobo;
// The strip of the model colour at the foot of the paint bucket.
constexpr int bucketStripHeight = 5;

// The release lies strictly inside a control of this size.
bool strictlyInside(int x, int y, int width, int height)
{
    return x > 0 && x < width && y > 0 && y < height;
}

// The pixels the band's frame covers, with a pixel to spare on each side.
QRegion frameRegion(const QRect& band)
{
    return QRegion(band.adjusted(-1, -1, 1, 1)) - QRegion(band.adjusted(2, 2, -2, -2));
}

// Draws the rubber band over every control of the window, without taking the mouse.
class BandOverlay : public QWidget {
public:
    BandOverlay(QWidget* parent, const StudioWindow& w) : QWidget(parent), w_(w)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(0, 0, StudioWindow::layoutWidth, StudioWindow::layoutHeight);
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!w_.bandShown())
            return;
        QPainter p(this);
        // White over the dark rig; inverting what lies beneath keeps the frame in
        // sight over the white backdrop of the model view as well.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.setPen(QPen(Qt::white, 0));
        const QRect r = w_.bandRect();
        p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
    }

private:
    const StudioWindow& w_;
};

} // namespace

// --- Wiring ------------------------------------------------------------------------------

void StudioWindow::bindMouseHandlers()
{
    for (Canvas* box : {lightBox_, goboBox_, paintBucket_})
        box->acceptTextDrop();
    lightBox_->onMouseDown = [this](int x, int y) { return lightBox_MouseDown(x, y); };
    lightBox_->onDropObject = [this](DragItem& item) { lightBox_DropObject(item); };
    goboBox_->onMouseDown = [this](int x, int y) { return goboBox_MouseDown(x, y); };
    goboBox_->onDropObject = [this](DragItem& item) { goboBox_DropObject(item); };
    paintBucket_->onMouseDown = [](int, int) { return true; };
    paintBucket_->onMouseUp = [this](int x, int y) { paintBucket_MouseUp(x, y); };
    paintBucket_->onDropObject = [this](DragItem& item) { paintBucket_DropObject(item); };
    paintBucket_->onPaint = [this](Graphics& g) { paintBucket_Paint(g); };

    canStage_->onMouseDown = [this](int, int) {
        stageDragged_ = false;
        return true;
    };
    canStage_->onMouseDrag = [this](int, int) { canStage_MouseDrag(); };

    bindMenuHandler(menuitem::EditCopy, [this] { return EditCopy(); });

    // Made last, so that it stands above every control.
    bandOverlay_ = new BandOverlay(content(), *this);
}

void StudioWindow::bindLightHandlers(RigLight& lc)
{
    lc.acceptTextDrop();
    lc.onMouseDown = [this, &lc](int, int) { return rigLight_MouseDown(lc); };
    lc.onMouseUp = [this, &lc](int x, int y) { rigLight_MouseUp(lc, x, y); };
    lc.onDropObject = [this, &lc](DragItem& item) { rigLight_DropObject(lc, item); };
}

// --- Shared steps --------------------------------------------------------------------------

std::optional<DragRecord> StudioWindow::readDrop(const DragItem& item) const
{
    // Text dragged in from another program is never lighting, whatever it says.
    if (!item.fromThisProgram())
        return std::nullopt;
    DragRecord d;
    if (!d.parseString(item.text()))
        return std::nullopt;
    // A record naming no light of a studio names nothing this window could act on.
    if (d.source == dragsource::light && !d.hasStudioLight())
        return std::nullopt;
    d.level = d.clampedLevel();
    if (d.gobo < LightControl::noGobo || d.gobo > templateGobo)
        d.gobo = LightControl::noGobo;
    return d;
}

bool StudioWindow::isOwnLight(const DragRecord& d) const
{
    return d.source == dragsource::light && d.window == winNum_ && light(d.lightNum) != nullptr;
}

void StudioWindow::dragFromBox(Canvas& box, int x, int y, const DragRecord& d)
{
    DragItem item(&box, box.left() + x - dragSquare / 2, box.top() + y - dragSquare / 2, dragSquare, dragSquare);
    item.setText(d.makeString());
    item.drag();
}

void StudioWindow::selectOnly(RigLight& lc)
{
    for (int i = 1; i <= lightCount; ++i)
        theLightControls_[size_t(i)]->setSelected(false);
    lc.setSelected(true);
    selectionChanged();
}

bool StudioWindow::isDoubleClick() const
{
    return services().ticks() < clickTick_ + Globals::gDoubleClickTicks;
}

// --- Lights ----------------------------------------------------------------------------------

bool StudioWindow::rigLight_MouseDown(RigLight& lc)
{
    if (isDoubleClick()) {
        saveUndoState();
        lc.doDoubleClick();
        if (!lc.isSelected())
            invalidateStaticImage();
        imageTheScene();
    }
    clickTick_ = services().ticks();

    const Modifiers keys = services().modifiers();
    if (keys.control) {
        saveUndoState();
        if (!lc.isHanging()) {
            lc.setHang(true);
            if (!keys.shift)
                clearSelection();
            lc.haveLevel(LightControl::fullLevel);
            lc.haveColor(colors::white, newLightName);
            lc.calcDimmedColor();
            invalidateStaticImage();
            imageTheScene();
        }
    }

    if (lc.isHanging()) {
        DragRecord d;
        lc.loadDrag(d);
        d.lightNum = lc.num();
        d.window = winNum_;
        DragItem item(&lc, lc.left(), lc.top(), dragSquare, dragSquare);
        item.setText(d.makeString());
        item.drag();
    }
    // The drag waits for the pointer to move; RigLight asks again after it.
    return lc.isHanging();
}

void StudioWindow::rigLight_MouseUp(RigLight& lc, int x, int y)
{
    if (!strictlyInside(x, y, lc.width(), lc.height()))
        return;
    saveUndoState();
    const Modifiers keys = services().modifiers();
    if (keys.shift) {
        lc.setSelected(!lc.isSelected());
        selectionChanged();
    } else if (keys.option) {
        if (!lc.isHanging())
            return;
        if (const std::optional<Color> c = services().pickColor(QStringLiteral("Pick color"), lc.getFilterColor()))
            colorizeSelection(*c, customName);
    } else {
        selectOnly(lc);
    }
}

void StudioWindow::rigLight_DropObject(RigLight& lc, const DragItem& item)
{
    const std::optional<DragRecord> d = readDrop(item);
    if (!d || (d->lightNum == lc.num() && d->window == winNum_))
        return;
    saveUndoState();
    if (lc.isHanging()) {
        if (!lc.isSelected())
            selectOnly(lc);
        // Each of these renders; a light dropped here only selects.
        bool rendered = false;
        if (!d->carriesLight()) {
            if (d->carriesGel()) {
                colorizeSelection(d->theColor, d->colorName);
                rendered = true;
            }
            if (d->gobo != LightControl::noGobo) {
                goboizeSelection(d->gobo);
                rendered = true;
            }
        }
        if (!rendered)
            imageTheScene();
        return;
    }
    if (!d->carriesLight()) {
        // A gel or a gobo on an empty position: only the snapshot changes.
        imageTheScene();
        return;
    }
    lc.setHang(true);
    lc.haveColor(d->theColor, d->colorName);
    if (d->gobo != LightControl::noGobo)
        lc.haveGobo(d->gobo);
    lc.haveLevel(d->level);
    // A light of this window has moved; one of another window is copied.
    if (isOwnLight(*d))
        light(d->lightNum)->setHang(false);
    selectOnly(lc);
    imageTheScene();
}

// --- Tool boxes ------------------------------------------------------------------------------

bool StudioWindow::lightBox_MouseDown(int x, int y)
{
    DragRecord d;
    d.source = dragsource::newLight;
    d.colorName = newLightName;
    d.theColor = colors::white;
    d.level = LightControl::fullLevel;
    d.gobo = openBeam;
    d.window = winNum_;
    dragFromBox(*lightBox_, x, y, d);
    return true;
}

void StudioWindow::lightBox_DropObject(const DragItem& item)
{
    const std::optional<DragRecord> d = readDrop(item);
    if (!d || !isOwnLight(*d))
        return;
    // The dragged light goes down with the selection, selected or not.
    light(d->lightNum)->setHang(false);
    invalidateStaticImage();
    unhangSelection();
    selectionChanged();
}

bool StudioWindow::goboBox_MouseDown(int x, int y)
{
    if (isDoubleClick()) {
        goboizeSelection(templateGobo);
        return true;
    }
    clickTick_ = services().ticks();
    DragRecord d;
    d.source = dragsource::newGobo;
    d.gobo = templateGobo;
    d.window = winNum_;
    dragFromBox(*goboBox_, x, y, d);
    return true;
}

void StudioWindow::goboBox_DropObject(const DragItem& item)
{
    const std::optional<DragRecord> d = readDrop(item);
    if (d && isOwnLight(*d))
        goboizeSelection(openBeam);
}

void StudioWindow::paintBucket_MouseUp(int x, int y)
{
    if (strictlyInside(x, y, paintBucket_->QWidget::width(), paintBucket_->QWidget::height()))
        selectModelColor();
}

void StudioWindow::paintBucket_DropObject(const DragItem& item)
{
    const std::optional<DragRecord> d = readDrop(item);
    if (!d || d->carriesLight() || !d->carriesGel() || d->theColor == modelColor_)
        return;
    saveUndoState();
    paintModel(d->theColor);
}

void StudioWindow::paintBucket_Paint(Graphics& g) const
{
    g.foreColor = modelColor_;
    g.fillOval(0, g.height() - bucketStripHeight, g.width(), bucketStripHeight);
}

// --- The studio picture --------------------------------------------------------------------------

QString StudioWindow::studioTag() const
{
    return studioTagWord + QString::number(winNum_);
}

void StudioWindow::canStage_MouseDrag()
{
    // One drag per press: the drag runs to its end inside this call.
    if (stageDragged_)
        return;
    stageDragged_ = true;
    DragItem item(canStage_, canStage_->left(), canStage_->top(), canStage_->QWidget::width(),
                  canStage_->QWidget::height());
    const PicturePtr& shown = services().modifiers().control ? renderBuffer(2) : renderBuffer(1);
    // A copy: the studio goes on rendering into its buffers while the drag is held.
    if (shown)
        item.setPicture(shown->clone());
    item.setText(studioTag());
    item.drag();
}

bool StudioWindow::EditCopy()
{
    services().setClipboard(studioTag(), renderBuffer(1));
    return false;
}

// --- Rubber band -------------------------------------------------------------------------------

QRect StudioWindow::bandRect() const
{
    return QRect(QPoint(std::min(dragStartX_, dragEndX_), std::min(dragStartY_, dragEndY_)),
                 QPoint(std::max(dragStartX_, dragEndX_), std::max(dragStartY_, dragEndY_)));
}

bool StudioWindow::MouseDown(int x, int y)
{
    // A light that declined the press (an empty position) keeps it from the window:
    // clicking an empty position changes nothing.
    if (dynamic_cast<RigLight*>(content()->childAt(x, y)))
        return false;
    dragStartX_ = dragEndX_ = x;
    dragStartY_ = dragEndY_ = y;
    return true;
}

void StudioWindow::MouseDrag(int x, int y)
{
    // Only the old frame and the new one are drawn again, not the rig inside them.
    QRegion changed;
    if (bandShown_)
        changed = frameRegion(bandRect());
    else
        bandOverlay_->raise(); // above controls made since
    dragEndX_ = x;
    dragEndY_ = y;
    bandShown_ = true;
    bandOverlay_->update(changed + frameRegion(bandRect()));
}

void StudioWindow::MouseUp(int x, int y)
{
    if (bandShown_) {
        bandShown_ = false;
        bandOverlay_->update(frameRegion(bandRect()));
    }
    if (x == dragStartX_ && y == dragStartY_) {
        clearSelection();
        return;
    }
    // The band is the one drawn: it ends at the last drag point, wherever a quick
    // release lands.
    // A light is inside when its top-left corner is, one pixel of slack on each side.
    const QRect band = bandRect().adjusted(-1, -1, 1, 1);
    const bool toggle = services().modifiers().shift;
    for (int i = 1; i <= lightCount; ++i) {
        RigLight& lc = *theLightControls_[size_t(i)];
        // Only hung lights carry a selection.
        const bool inside = lc.isHanging() && band.contains(lc.left(), lc.top());
        if (toggle) {
            if (inside)
                lc.setSelected(!lc.isSelected());
        } else {
            lc.setSelected(inside);
        }
    }
    selectionChanged();
}
