// A studio's selection and the operations on it, random gels, the model's paint colour,
// and the one-level undo with the snapshots that the stage and the face view share.
#include "studio/StudioWindow.h"

#include "platform/MenuNames.h"
#include "platform/MenuBar.h"
#include "lighting/ColorLibrary.h"
#include "lighting/LightingSnapshot.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "studio/StudioHost.h"
#include "studio/RigLight.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

const QString noLightText = QStringLiteral("No light selected.");
const QString severalLightsText = QStringLiteral("Select a single light\rto see its information.");

// Lights 1 to 70 in order; a window whose set-up never ran has none.
template <class Lights, class F> void forEachLight(const Lights& lights, F&& f)
{
    for (size_t i = 1; i < lights.size(); ++i)
        if (RigLight* lc = lights[i])
            f(*lc);
}

// The lights selected at the moment each is reached.
template <class Lights, class F> void forEachSelected(const Lights& lights, F&& f)
{
    forEachLight(lights, [&](RigLight& lc) {
        if (lc.isSelected())
            f(lc);
    });
}

// The cells of the gel library that hold a gel; a black cell is a family caption or
// an empty cell. All 1001 cells count, not only those the palette shows.
std::vector<int> gelCells()
{
    std::vector<int> cells;
    for (int i = 0; i <= ColorLibrary::lastCell; ++i)
        if (!ColorLibrary::colorRGB[size_t(i)].isBlack())
            cells.push_back(i);
    return cells;
}

// Every gel cell is equally likely. Without any, the record stays empty and black.
DragRecord randomGel(const std::vector<int>& cells)
{
    DragRecord d;
    if (cells.empty())
        return d;
    const size_t i = size_t(cells[size_t(services().randomInt(0, int(cells.size()) - 1))]);
    d.theColor = ColorLibrary::colorRGB[i];
    d.colorName = ColorLibrary::colorName[i];
    return d;
}

} // namespace

void StudioWindow::bindSelectionControls()
{
    bindMenuHandler(menuitem::EditSelectAll, [this] { return EditSelectAll(); });
    bindMenuHandler(menuitem::EditUndo, [this] { return EditUndo(); });
    bindMenuHandler(menuitem::LightsRandomColors, [this] {
        doRandomColors();
        return false;
    });
    bindMenuHandler(menuitem::ModelPaint, [this] {
        selectModelColor();
        return true;
    });
}

// --- The selection ----------------------------------------------------------------------

void StudioWindow::clearSelection()
{
    forEachLight(theLightControls_, [](RigLight& lc) { lc.setSelected(false); });
    selectionChanged();
}

void StudioWindow::selectionChanged()
{
    invalidateStaticImage();
    if (solo())
        renderUnlessRestoring();
    selectedCount_ = 0;
    const RigLight* first = nullptr;
    forEachSelected(theLightControls_, [&](const RigLight& lc) {
        if (!first)
            first = &lc;
        ++selectedCount_;
    });
    if (selectedCount_ == 0)
        infoText_ = noLightText;
    else if (selectedCount_ == 1)
        loadInfoText(*first);
    else
        infoText_ = severalLightsText;
    if (showInfo_)
        canInfo_->refresh();
}

bool StudioWindow::EditSelectAll()
{
    saveUndoState();
    forEachLight(theLightControls_, [](RigLight& lc) {
        if (lc.isHanging())
            lc.setSelected(true);
    });
    selectionChanged();
    return true;
}

// --- Operations on the selection -------------------------------------------------------------
// Each changes selected lights only, so the cached sum of the others stays valid.

void StudioWindow::colorizeSelection(Color c, const QString& name)
{
    saveUndoState();
    forEachSelected(theLightControls_, [&](RigLight& lc) { lc.haveColor(c, name); });
    imageTheScene();
}

void StudioWindow::goboizeSelection(int g)
{
    saveUndoState();
    forEachSelected(theLightControls_, [&](RigLight& lc) { lc.haveGobo(g); });
    imageTheScene();
}

void StudioWindow::unhangSelection()
{
    forEachSelected(theLightControls_, [](RigLight& lc) { lc.setHang(false); });
    imageTheScene();
}

void StudioWindow::setLevel(int l)
{
    saveUndoState();
    l = std::clamp(l, 0, LightControl::fullLevel);
    forEachSelected(theLightControls_, [&](RigLight& lc) { lc.haveLevel(l); });
}

void StudioWindow::changingLevelDelta(int d)
{
    // A whole drag is one undo step: the snapshot from before its first step.
    if (!undoStateTemp_) {
        saveUndoState();
        undoStateTemp_ = undoState_;
    }
    forEachSelected(theLightControls_, [&](RigLight& lc) {
        lc.adjustLevelDelta(d);
        lc.calcDimmedColor();
    });
    imageTheScene();
}

void StudioWindow::changingLevelsDone()
{
    forEachSelected(theLightControls_, [](RigLight& lc) { lc.calcDimmedColor(); });
    imageTheScene();
    if (undoStateTemp_) {
        undoState_ = std::move(undoStateTemp_); // leaves no drag pending
        setRedo(false);
    }
}

// --- Random gels and the paint colour -----------------------------------------------------------

DragRecord StudioWindow::getRandColor() const
{
    return randomGel(gelCells());
}

void StudioWindow::doRandomColors()
{
    const std::vector<int> cells = gelCells();
    // A library without a gel has nothing to give: the lights stay as they are.
    if (cells.empty())
        return;
    forEachLight(theLightControls_, [&](RigLight& lc) {
        if (!lc.isHanging())
            return;
        const DragRecord pick = randomGel(cells);
        lc.haveColor(pick.theColor, pick.colorName);
    });
    // Unselected lights changed too.
    invalidateStaticImage();
    imageTheScene();
}

void StudioWindow::paintModel(Color c)
{
    if (c == modelColor_)
        return;
    modelColor_ = c;
    forEachLight(theLightControls_, [&](RigLight& lc) { lc.haveModelColor(c); });
    invalidateStaticImage();
    paintBucket_->refresh();
    renderUnlessRestoring();
}

void StudioWindow::selectModelColor()
{
    const std::optional<Color> c = services().pickColor(QStringLiteral("Paint color"), modelColor_);
    if (!c)
        return;
    saveUndoState();
    paintModel(*c);
    refresh();
}

// --- Snapshots and undo ------------------------------------------------------------------------

std::unique_ptr<LightingSnapshot> StudioWindow::getState() const
{
    auto s = std::make_unique<LightingSnapshot>();
    s->initLightingSnapshot(lightCount);
    forEachLight(theLightControls_, [&](const RigLight& lc) { s->setLight(lc); });
    s->setBGColor(bgColor());
    s->setModelColor(modelColor_);
    s->flip = flip_;
    return s;
}

void StudioWindow::restoreState(const LightingSnapshot& s)
{
    {
        // In solo each of these steps would render; the restored lighting renders once.
        const QScopedValueRollback<bool> hold(restoring_, true);
        clearSelection();
        flip_ = s.flip;
        forEachLight(theLightControls_, [&](RigLight& lc) { s.getLight(lc); });
        render_.setBackground(s.getBGColor());
        if (!isFaceServer())
            paintModel(s.getModelColor());
        selectionChanged();
    }
    imageTheScene();
}

void StudioWindow::renderUnlessRestoring()
{
    if (!restoring_)
        imageTheScene();
}

void StudioWindow::saveUndoState()
{
    undoState_ = getState();
    setRedo(false);
}

void StudioWindow::setRedo(bool b)
{
    isRedo_ = b;
    if (MenuItem* item = menuItem(menuitem::EditUndo))
        item->setText(b ? QStringLiteral("Redo") : QStringLiteral("Undo"));
}

bool StudioWindow::EditUndo()
{
    // The present lighting becomes the snapshot, and the old snapshot the lighting:
    // choosing the item again swaps them back.
    const std::shared_ptr<LightingSnapshot> old = undoState_;
    const bool wasRedo = isRedo_;
    saveUndoState();
    if (old)
        restoreState(*old);
    setRedo(!wasRedo);
    return false;
}

// --- The shared menu bar ---------------------------------------------------------------------

void StudioWindow::Activate()
{
    // The menu bar is shared: the undo item takes this window's wording.
    setRedo(isRedo_);
}
