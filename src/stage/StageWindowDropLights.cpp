// The stage's drop lights as a selection: presses, releases and drops on them, and
// the operations that give the selected drop lights a gel or a level and light the
// backdrop anew. The palettes, level controls and typed command line are the studio's
// control pane; this file is the stage's side of it, where the stage differs:
// - it keeps no undo snapshot, so every key only drops one (there never is one);
// - it has no gobos: "T" and "O" open colour entries (CommandLine::stageKeys);
// - Backspace and Delete, with no colour entry open, delete the selected models;
// - a level change first turns the worklight off, telling the user; gels do not;
// - its drop lights carry the window number 0, so one dropped on the main palette
//   takes the gel off the selected drop lights, while a studio's light does not;
// - every change relights the backdrop, which reaches every studio window.
#include "stage/StageWindow.h"

#include "lighting/Globals.h"
#include "lighting/DragRecord.h"
#include "platform/DragDrop.h"
#include "platform/Services.h"
#include "stage/StageHost.h"
#include "studio/ControlPane.h"

#include <QLineEdit> // the list box's editor pointer needs the full type
#include <algorithm>

namespace {

const QString workLightsOffText = QStringLiteral("Turning off work lights.");
const QString pickColorPrompt = QStringLiteral("Pick color");
const QString customGelName = QStringLiteral("CUST");
// A dragged drop light is this square at the light's corner.
constexpr int dragSquare = 20;

// The release lies strictly inside a control of this size.
bool strictlyInside(int x, int y, int width, int height)
{
    return x > 0 && x < width && y > 0 && y < height;
}

// Drop lights 1 to 8 in order (element 0 is none), and those of them selected.
using DropLights = std::array<StageWindow::DropLight*, StageWindow::dropLightCount + 1>;

template <class F> void forEachDropLight(const DropLights& lights, F&& f)
{
    for (size_t n = 1; n < lights.size(); ++n)
        if (StageWindow::DropLight* light = lights[n])
            f(*light);
}

template <class F> void forEachSelected(const DropLights& lights, F&& f)
{
    forEachDropLight(lights, [&](StageWindow::DropLight& light) {
        if (light.isSelected())
            f(light);
    });
}

} // namespace

// --- The selection ---------------------------------------------------------------------------

StageWindow::DropLight* StageWindow::dropLight(int n) const
{
    return n >= 1 && n <= dropLightCount ? theLightControls_[size_t(n)] : nullptr;
}

void StageWindow::clearLightSelection()
{
    forEachDropLight(theLightControls_, [](DropLight& light) { light.setSelected(false); });
    lightSelectionChanged();
}

void StageWindow::lightSelectionChanged()
{
    selectedCount_ = 0;
    forEachSelected(theLightControls_, [this](const DropLight&) { ++selectedCount_; });
}

// --- Operations on the selected drop lights ---------------------------------------------------

void StageWindow::colorizeSelection(Color c, const QString& name)
{
    saveUndoState();
    forEachSelected(theLightControls_, [&](DropLight& light) { light.haveColor(c, name); });
    // With the worklight on, the new gels show once it is turned off.
    dropLightingChanged();
    imageTheScene();
    touchStage();
}

void StageWindow::turnOffWorklightForLevels()
{
    if (!worklight_)
        return;
    services().messageBox(workLightsOffText);
    setWorklight(false);
}

void StageWindow::setLevel(int level)
{
    turnOffWorklightForLevels();
    saveUndoState();
    level = std::clamp(level, 0, LightControl::fullLevel);
    forEachSelected(theLightControls_, [&](DropLight& light) { light.haveLevel(level); });
    touchStage();
}

// The backdrop follows a drag on the level strip step by step.
void StageWindow::changingLevelDelta(int d)
{
    turnOffWorklightForLevels();
    saveUndoState();
    forEachSelected(theLightControls_, [&](DropLight& light) {
        light.adjustLevelDelta(d);
        light.calcDimmedColor();
    });
    touchStage();
    dropLightingChanged();
    imageTheScene();
}

void StageWindow::changingLevelsDone()
{
    forEachSelected(theLightControls_, [](DropLight& light) { light.calcDimmedColor(); });
    dropLightingChanged();
    imageTheScene();
    touchStage();
}

void StageWindow::quickColorsChanged()
{
    host_.specialColorChanged();
}

void StageWindow::deleteSelection()
{
    saveUndoState();
    deleteSelectedModels();
}

// --- The control pane ------------------------------------------------------------------------

void StageWindow::handleKey(const QString& key)
{
    cannotUndo();
    pane_->handleKey(key);
}

const QString& StageWindow::colorEntry() const
{
    return pane_->commandLine().colorEntry();
}

void StageWindow::specialColorChanged()
{
    pane_->palettes().specialColorChanged();
}

void StageWindow::colorFamiliesChanged()
{
    pane_->palettes().colorFamiliesChanged();
}

// --- The drop lights' mouse and drops ---------------------------------------------------------

void StageWindow::bindDropLight(DropLight& light)
{
    light.acceptTextDrop();
    light.onMouseDown = [this, &light](int, int) { return dropLight_MouseDown(light); };
    light.onMouseUp = [this, &light](int x, int y) { dropLight_MouseUp(light, x, y); };
    light.onDropObject = [this, &light](DragItem& item) { dropLight_DropObject(light, item); };
}

// A second press within the double-click time, on this light or another, toggles the
// pressed light between off and full; every press also offers the light as a drag,
// which starts only when the pointer moves, so the release still comes here.
bool StageWindow::dropLight_MouseDown(DropLight& light)
{
    if (services().ticks() < clickTick_ + Globals::gDoubleClickTicks) {
        light.doDoubleClick();
        dropLightingChanged();
        imageTheScene();
        touchStage();
    }
    clickTick_ = services().ticks();

    DragRecord d;
    light.loadDrag(d);
    d.lightNum = light.controlIndex();
    d.window = winNum();
    DragItem item(&light, light.left(), light.top(), dragSquare, dragSquare);
    item.setText(d.makeString());
    item.drag();
    return true;
}

void StageWindow::dropLight_MouseUp(DropLight& light, int x, int y)
{
    if (!strictlyInside(x, y, light.width(), light.height()))
        return;
    saveUndoState();
    const Modifiers keys = services().modifiers();
    if (keys.shift) {
        light.setSelected(!light.isSelected());
        lightSelectionChanged();
    } else if (keys.option) {
        // The colour goes to the selection, which need not hold the clicked light.
        if (const std::optional<Color> c = services().pickColor(pickColorPrompt, light.getFilterColor()))
            colorizeSelection(*c, customGelName);
    } else {
        clearLightSelection();
        light.setSelected(true);
        lightSelectionChanged();
    }
}

// A gel dropped on a drop light goes to it alone unless it is selected, and then to
// every selected drop light; a light or a gobo dropped here only selects.
void StageWindow::dropLight_DropObject(DropLight& light, const DragItem& item)
{
    // Text dragged in from another program is never lighting, whatever it says.
    if (!item.fromThisProgram())
        return;
    DragRecord d;
    if (!d.parseString(item.text()) || d.lightNum == light.controlIndex())
        return;
    saveUndoState();
    if (!light.isSelected()) {
        clearLightSelection();
        light.setSelected(true);
        lightSelectionChanged();
    }
    if (!d.carriesLight() && d.carriesGel())
        colorizeSelection(d.theColor, d.colorName);
    else
        imageTheScene();
}
