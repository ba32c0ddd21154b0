// Scenes on the stage: capturing the stage into a scene record and putting one back.
#include "stage/winStage.h"

PicturePtr winStage::getStageSnapshot(int w, int h)
{
    const PicturePtr stage = getStagePicture(false);
    if (!stage)
        return nullptr;
    return stage->scaled(stage->bounds(), w, h);
}

std::unique_ptr<stageSetup> winStage::getStageSetup()
{
    auto s = std::make_unique<stageSetup>();
    s->initStageSetup();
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
    for (stageObject* m = stageObjects_; m; m = m->link())
        s->addModel(*m);
    return s;
}

void winStage::loadStageSetup(const stageSetup& s)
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
    for (const stageObject* copy = s.theObjects(); copy; copy = copy->link())
        addObjectFromInfo(copy->getInfo());
    imageTheScene();
}
