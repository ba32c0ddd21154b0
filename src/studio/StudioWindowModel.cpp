// A studio window's model: installing it and its box.
#include "studio/StudioWindow.h"

#include "studio/StudioHost.h"
#include "studio/ModelBox.h"
#include "studio/RigLight.h"

void StudioWindow::installModel(const PicturePtr& pic, bool mirrored)
{
    // A window whose set-up could not finish has no lights or buffers to give it to.
    if (!pic || !inited_)
        return;
    showWatch(true);
    flip_ = mirrored;
    auto model = std::make_shared<ModelPictures>();
    model->init(pic, mirrored);
    modelIsFlat_ = model->isFlat();
    modelIsFixedSize_ = model->isFixedSize();
    const ModelBox box = modelBoxOf(*model, mirrored, floorY);
    setObjectBounds(box.left, box.right, box.top, box.deck);
    const PicturePtr silhouette = model->getModelMask();
    render_.setModel(model, silhouette.get());
    if (silhouette)
        giveLightsModel(silhouette);
    host_.modelChanged(*this);
    showWatch(false);
}

void StudioWindow::giveLightsModel(const PicturePtr& silhouette)
{
    // One picture masked by the figure, shared by every light.
    PicturePtr lightMask = Picture::create(frameWidth, frameHeight, colors::black);
    if (lightMask)
        lightMask->setMask(silhouette);
    for (int i = 1; i <= lightCount; ++i) {
        RigLight* lc = theLightControls_[size_t(i)];
        lc->haveModelStrip(modelStrip());
        lc->haveModelMaskPic(lightMask);
        if (lc->isHanging()) {
            lc->loadModelPic();
            lc->renderLight();
        }
    }
}

void StudioWindow::loadMenuModel(int i, bool mirrored)
{
    if (PicturePtr pic = host_.getMenuModel(i)) {
        installModel(pic, mirrored);
        modelName_ = host_.modelItemText(i);
        setWindowTitle();
    }
    imageTheScene();
}

bool StudioWindow::ModelFlip()
{
    // The flag follows the model actually installed: a mirrored copy that cannot be
    // loaded leaves both as they were.
    loadMenuModel(host_.getModelIndexFromName(modelName_), !flip_);
    return false;
}

void StudioWindow::setObjectBounds(int left, int right, int top, int deck)
{
    render_.setModelBox({left, right, top, deck});
}

int StudioWindow::getModelTop() const
{
    return hasModel() ? modelStrip()->getTop() : 0;
}

int StudioWindow::getModelLeft() const
{
    return hasModel() ? modelStrip()->getLeft() : 0;
}

int StudioWindow::getModelWidth() const
{
    return hasModel() ? modelStrip()->getWidth() : 0;
}

int StudioWindow::getModelHeight() const
{
    return hasModel() ? modelStrip()->getHeight() : 0;
}
