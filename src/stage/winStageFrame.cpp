// The stage window's frame: its menu handlers and the enabling of every menu item while
// it is in front, typed keys, presses on its background, and closing, which quits the
// program after asking before unrecorded changes are lost.
#include "stage/winStage.h"

#include "platform/MenuBar.h"
#include "stage/StageHost.h"
#include "platform/ListBox.h"
#include "platform/Services.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

namespace {

// The stage's rule can only take an item away: an item that nobody answers (left off
// by the menu update) would do nothing, so it stays off.
void enableItem(const Window& w, const char* name, bool on)
{
    if (MenuItem* item = w.menuItem(QLatin1String(name)))
        item->setEnabled(on && item->enabled());
}

} // namespace

void winStage::bindMenuHandlers()
{
    bindMenuHandler(QStringLiteral("FileQuit"), [this] {
        // Announced before the windows are asked; the application's Quit follows.
        host_.beginQuit();
        return false;
    });
    // The show commands are the application's; the stage passes them on.
    for (const char* name : {"FileOpen", "FileAdd", "FileSaveAs", "FileSave"})
        bindMenuHandler(QLatin1String(name), [] { return false; });
}

void winStage::EnableMenuItems()
{
    const Window& bar = *this;
    const bool lightingInClipboard = host_.hasLightingClip();

    enableItem(bar, "WindowsMagnify", false);
    if (lightingInClipboard)
        enableItem(bar, "EditPaste", false);
    enableItem(bar, "FileSave", host_.canEnableFileSave());
    enableItem(bar, "FileSaveAs", true);
    enableItem(bar, "BackdropCustom", anyDropCustom());
    enableItem(bar, "BackdropPosition", !dropLocked_);

    stageObject* head = stageObjects();
    const int selected = head ? head->getSelectedCount() : 0;
    if (head) {
        for (const char* name : {"ModelPaint", "ModelShowinStudio", "ModelShowColorKey", "ModelDelete"})
            enableItem(bar, name, selected > 0);
    } else {
        // Show Color Key keeps its state: choosing it on an empty stage changes nothing.
        for (const char* name : {"ModelPaint", "ModelShowinStudio", "ModelDelete"})
            enableItem(bar, name, false);
    }

    host_.enableModelAdd();

    checkMenuItem(QStringLiteral("ModelShowColorKey"), head && head->getAnySelShowingColorKey());

    const bool any = head && head->getFirstSelected() != nullptr;
    for (const char* name : {"ModelMoveToBack", "ModelMoveBack", "ModelMoveForward", "ModelMoveToFront", "ModelFlip"})
        enableItem(bar, name, any);
    enableItem(bar, "ModelCopyLighting", head && selected == 1);
    enableItem(bar, "ModelPasteLighting", any && lightingInClipboard);

    const bool oneScene = ListBox1_->selectedCount() == 1;
    enableItem(bar, "SceneRecord", true);
    for (const char* name : {"SceneLoad", "SceneUpdate", "SceneDelete"})
        enableItem(bar, name, oneScene);

    // The stage keeps no undo snapshot.
    enableItem(bar, "EditUndo", false);
}

bool winStage::KeyDown(const QString& key)
{
    const Modifiers held = services().modifiers();
    if (held.control || held.option)
        return false;
    handleKey(key);
    return true;
}

void winStage::handleKey(const QString&)
{
    // Typed levels and gel names for the selected drop lights, and deleting the
    // selected models, are not built yet: the key is taken and changes nothing.
}

bool winStage::MouseDown(int, int)
{
    clearObjectSelection();
    clearLightSelection();
    return false;
}

// --- Closing -------------------------------------------------------------------------------

bool winStage::askToDiscard(const QString& question)
{
    return host_.confirm(question, *this);
}

bool winStage::refuseClose()
{
    host_.cancelQuit();
    return true;
}

bool winStage::CancelClose()
{
    if (dirtyStage_ && !askToDiscard(discardStageQuestion))
        return refuseClose();
    if (dirtyScenes_ && !askToDiscard(discardScenesQuestion))
        return refuseClose();
    // A help window shown would be hidden here; the program has none yet.
    return false;
}

void winStage::Close()
{
    // Closing the stage quits the program. When the close is part of a quit already
    // under way, the quit goes on by itself.
    host_.stageClosed();
}
