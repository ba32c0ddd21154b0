// The stage window's frame: its menu handlers and the enabling of every menu item while
// it is in front, typed keys, presses on its background, and closing, which quits the
// program after asking before unrecorded changes are lost.
#include "stage/StageWindow.h"

#include "platform/MenuNames.h"
#include "platform/MenuBar.h"
#include "stage/StageHost.h"
#include "platform/ListBox.h"
#include "platform/Services.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

namespace {

// The stage's rule can only take an item away: an item that nobody answers (left off
// by the menu update) would do nothing, so it stays off.
void enableItem(const Window& w, QLatin1String name, bool on)
{
    if (MenuItem* item = w.menuItem(name))
        item->setEnabled(on && item->enabled());
}

} // namespace

void StageWindow::bindMenuHandlers()
{
    bindMenuHandler(menuitem::FileQuit, [this] {
        // Announced before the windows are asked; the application's Quit follows.
        host_.beginQuit();
        return false;
    });
    bindModelMenuHandlers();
    bindOutputMenuHandlers();
}

void StageWindow::EnableMenuItems()
{
    const Window& bar = *this;
    const bool lightingInClipboard = host_.hasLightingClip();

    enableItem(bar, menuitem::WindowsMagnify, false);
    if (lightingInClipboard)
        enableItem(bar, menuitem::EditPaste, false);
    enableItem(bar, menuitem::FileSave, host_.canEnableFileSave());
    enableItem(bar, menuitem::FileSaveAs, true);
    enableItem(bar, menuitem::BackdropCustom, anyDropCustom());
    enableItem(bar, menuitem::BackdropPosition, !dropLocked_);

    StageModel* head = stageModels();
    const int selected = head ? head->getSelectedCount() : 0;
    if (head) {
        for (QLatin1String name :
             {menuitem::ModelPaint, menuitem::ModelShowinStudio, menuitem::ModelShowColorKey, menuitem::ModelDelete})
            enableItem(bar, name, selected > 0);
    } else {
        // Show Color Key keeps its state: choosing it on an empty stage changes nothing.
        for (QLatin1String name : {menuitem::ModelPaint, menuitem::ModelShowinStudio, menuitem::ModelDelete})
            enableItem(bar, name, false);
    }

    host_.enableModelAdd();

    checkMenuItem(menuitem::ModelShowColorKey, head && head->getAnySelShowingColorKey());

    const bool any = head && head->getFirstSelected() != nullptr;
    for (QLatin1String name : {menuitem::ModelMoveToBack, menuitem::ModelMoveBack, menuitem::ModelMoveForward,
                               menuitem::ModelMoveToFront, menuitem::ModelFlip})
        enableItem(bar, name, any);
    enableItem(bar, menuitem::ModelCopyLighting, head && selected == 1);
    enableItem(bar, menuitem::ModelPasteLighting, any && lightingInClipboard);

    const bool oneScene = ListBox1_->selectedCount() == 1;
    enableItem(bar, menuitem::SceneRecord, true);
    for (QLatin1String name : {menuitem::SceneLoad, menuitem::SceneUpdate, menuitem::SceneDelete})
        enableItem(bar, name, oneScene);

    // The stage keeps no undo snapshot.
    enableItem(bar, menuitem::EditUndo, false);
}

bool StageWindow::KeyDown(const QString& key)
{
    const Modifiers held = services().modifiers();
    if (held.control || held.option)
        return false;
    handleKey(key);
    return true;
}

bool StageWindow::MouseDown(int, int)
{
    clearObjectSelection();
    clearLightSelection();
    return false;
}

// --- Closing -------------------------------------------------------------------------------

bool StageWindow::askToDiscard(const QString& question)
{
    return host_.confirm(question, *this);
}

bool StageWindow::refuseClose()
{
    host_.cancelQuit();
    return true;
}

bool StageWindow::CancelClose()
{
    if (dirtyStage_ && !askToDiscard(discardStageQuestion))
        return refuseClose();
    if (dirtyScenes_ && !askToDiscard(discardScenesQuestion))
        return refuseClose();
    host_.hideHelpWindow();
    return false;
}

void StageWindow::Close()
{
    // Closing the stage quits the program. When the close is part of a quit already
    // under way, the quit goes on by itself.
    host_.stageClosed();
}
