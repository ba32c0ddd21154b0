// Scenes on the stage: capturing the stage into a scene and putting one back, and the
// Scene commands that work on the scene list.
#include "stage/StageWindow.h"

#include "lighting/Globals.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "stage/SceneList.h"
#include "stage/StageHost.h"

#include <QLineEdit> // the list box's editor pointer needs the full type
#include <algorithm>

// --- Capture and restore ---------------------------------------------------------------------

PicturePtr StageWindow::getStageSnapshot(int w, int h)
{
    const PicturePtr stage = getStagePicture(false);
    if (!stage)
        return nullptr;
    return stage->scaled(stage->bounds(), w, h);
}

std::unique_ptr<Scene> StageWindow::getScene()
{
    auto s = std::make_unique<Scene>();
    s->initScene();
    s->setDropMag(dropMag_);
    s->setDropCenterX(dropCenterX_);
    s->setDropCenterY(dropCenterY_);
    s->setNegDropPic(dropPicture_);
    s->dropNum = dropNum_;
    s->works = worklight_;
    for (int n = 1; n <= dropLightCount; ++n)
        s->setLight(*dropLight(n));
    s->setScenePicture(getStageSnapshot(dropWidth, dropHeight));
    // Front to back, each copy at the head: the scene keeps them back-most first.
    for (StageModel* m = stageModels_; m; m = m->link())
        s->addModel(*m);
    return s;
}

void StageWindow::loadScene(const Scene& s)
{
    dropSelect(s.dropNum);
    setDropMag(s.getDropMag());
    dropCenterX_ = s.getDropCenterX();
    dropCenterY_ = s.getDropCenterY();
    dropViewChanged();
    setWorklight(s.works);
    for (int n = 1; n <= dropLightCount; ++n)
        s.getLight(*dropLight(n));
    dropLightingChanged();
    // Back-most first, each placed in front: the front-most ends in front again.
    for (const StageModel* copy = s.theObjects(); copy; copy = copy->link())
        addObjectFromInfo(copy->getInfo());
    imageTheScene();
}

// --- The scene list ---------------------------------------------------------------------------

int StageWindow::nextSceneNumber() const
{
    return sceneList_->nextSceneNumber();
}

PicturePtr StageWindow::getScenePicture(int n) const
{
    return sceneList_->getScenePicture(n);
}

void StageWindow::clearScenes()
{
    sceneList_->clearScenes();
}

void StageWindow::resizeListBox()
{
    sceneList_->resizeListBox();
}

void StageWindow::recordNewScene()
{
    showWatch(true);
    ListBox1_->setListIndex(-1);
    const int row = sceneList_->appendScene(nullptr, host_.sceneFadeTime());
    updateSceneRow(row);
    resizeListBox();
    ListBox1_->editCell(row, SceneList::noteColumn);
    // The new row shows at the bottom of the rows in view.
    ListBox1_->setScrollPosition(std::max(0, row - (SceneList::mostRowsShown - 1)));
    showWatch(false);
}

void StageWindow::updateSceneRow(int row)
{
    showWatch(true);
    clearObjectSelection();
    sceneList_->replaceScene(row, getScene());
    ListBox1_->setSelected(row, false);
    touchScenes();
    showWatch(false);
}

void StageWindow::loadSceneRow(int row)
{
    showWatch(true);
    // The stage keeps showing its present picture while it is rebuilt.
    freezeStagePicture(true);
    clearAllModels();
    Globals::staggerReset();
    if (const Scene* s = sceneList_->sceneOfRow(row))
        loadScene(*s);
    freezeStagePicture(false);
    showWatch(false);
}

void StageWindow::deleteSceneRow(int row)
{
    showWatch(true);
    sceneList_->removeRow(row);
    touchScenes();
    showWatch(false);
}

bool StageWindow::stageOverwriteOK()
{
    return !dirtyStage_ || askToDiscard(discardStageQuestion);
}

void StageWindow::loadSelectedScene()
{
    const int row = sceneList_->selectedRow();
    if (row < 0 || !stageOverwriteOK())
        return;
    loadSceneRow(row);
    dirtyStage_ = false;
}

void StageWindow::bindSceneEvents()
{
    bindMenuHandler(menuitem::SceneRecord, [this] {
        if (sceneList_->isFull()) {
            services().messageBox(noRoomToRecordMessage);
            return true;
        }
        recordNewScene();
        dirtyStage_ = false;
        return true;
    });
    bindMenuHandler(menuitem::SceneUpdate, [this] {
        const int row = sceneList_->selectedRow();
        if (row >= 0 && host_.confirmModal(updateSceneQuestion, *this)) {
            updateSceneRow(row);
            dirtyStage_ = false;
        }
        return true;
    });
    bindMenuHandler(menuitem::SceneLoad, [this] {
        loadSelectedScene();
        return true;
    });
    bindMenuHandler(menuitem::SceneDelete, [this] {
        const int row = sceneList_->selectedRow();
        if (row >= 0 && host_.confirmModal(deleteSceneQuestion, *this)) {
            deleteSceneRow(row);
            dirtyStage_ = false;
        }
        return true;
    });
    ListBox1_->onDoubleClick = [this] { loadSelectedScene(); };
}
