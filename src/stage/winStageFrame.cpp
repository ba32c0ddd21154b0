// The stage window's frame: its menu handlers and the enabling of every menu item while
// it is in front, typed keys, presses on its background, and closing, which quits the
// program after asking before unrecorded changes are lost.
#include "stage/winStage.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/UniHelpGlobals.h"
#include "app/winCancelOK.h"
#include "platform/ListBox.h"
#include "platform/Services.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

namespace {

void enableItem(MenuBar1& bar, const char* name, bool on)
{
    if (MenuItem* item = bar.item(QLatin1String(name)))
        item->setEnabled(on);
}

} // namespace

void winStage::bindMenuHandlers()
{
    bindMenuHandler(QStringLiteral("FileQuit"), [] {
        // Announced before the windows are asked; the application's Quit follows.
        if (App* app = App::instance())
            app->appIsQuitting = true;
        return false;
    });
    // The show commands are the application's; the stage passes them on.
    for (const char* name : {"FileOpen", "FileAdd", "FileSaveAs", "FileSave"})
        bindMenuHandler(QLatin1String(name), [] { return false; });
}

void winStage::EnableMenuItems()
{
    MenuBar1& bar = *MenuBar1::instance();
    const App* app = App::instance();
    const bool lightingInClipboard = app && app->studioSetupClip;

    enableItem(bar, "WindowsMagnify", false);
    if (lightingInClipboard)
        enableItem(bar, "EditPaste", false);
    enableItem(bar, "FileSave", app && app->canEnableFileSave());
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

    // Every model can be added; the message that stands in for a missing Models folder
    // cannot be chosen.
    if (MenuItem* add = bar.modelAddMenu()) {
        for (int p = 0; p < add->count(); ++p)
            add->child(p)->setEnabled(true);
        add->setEnabled(true);
    }
    if (MenuItem* second = bar.item(modelAddName::itemName, 1))
        second->setEnabled(!(app && app->modelMsg()));

    if (MenuItem* key = bar.item(QStringLiteral("ModelShowColorKey")))
        key->setChecked(head && head->getAnySelShowingColorKey());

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
    winCancelOK* q = winCancelOK::get();
    q->setText(question);
    q->showModalWithin(*this);
    return q->ok();
}

bool winStage::refuseClose()
{
    if (App* app = App::instance())
        app->appIsQuitting = false;
    return true;
}

bool winStage::CancelClose()
{
    if (dirtyStage_ && !askToDiscard(discardStageQuestion))
        return refuseClose();
    if (dirtyScenes_ && !askToDiscard(discardScenesQuestion))
        return refuseClose();
    UniHelpGlobals::hideHelpWindow();
    return false;
}

void winStage::Close()
{
    // Closing the stage quits the program. When the close is part of a quit already
    // under way, the quit goes on by itself.
    App* app = App::instance();
    if (!app)
        return;
    app->appIsQuitting = true;
    if (!app->isQuitting())
        app->quit();
}
