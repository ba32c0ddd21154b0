// A studio window's model: installing it, its box, and the lit model the stage shows.
#include "studio/winTVX.h"

#include "studio/StudioHost.h"
#include "platform/PixelRows.h"
#include "studio/ModelBox.h"
#include "studio/cLight.h"

#include <algorithm>

namespace {

// The object picture's rows reach at least down to this row of the studio picture,
// so that a short model still stands on the stage's floor.
constexpr int objectPictureBottom = 178;

void fillRows(Picture& p, int fromRow, int toRow, Color c)
{
    const uint32_t v = c.argb();
    for (int y = std::max(fromRow, 0); y < std::min(toRow, p.height()); ++y)
        std::fill_n(p.row(y), p.width(), v);
}

// The bounds of the pixels of rows fromRow .. toRow - 1 that a mask does not hide
// entirely; empty when it hides them all.
QRect shownPart(const Picture& mask, int fromRow, int toRow)
{
    QRect shown;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, mask.height()); ++y) {
        const uint32_t* row = mask.row(y);
        int x0 = 0;
        while (x0 < mask.width() && (row[x0] & 0xFFFFFFu) == 0xFFFFFFu)
            ++x0;
        if (x0 == mask.width())
            continue;
        int x1 = mask.width() - 1;
        while ((row[x1] & 0xFFFFFFu) == 0xFFFFFFu)
            --x1;
        shown |= QRect(x0, y, x1 - x0 + 1, 1);
    }
    return shown;
}

// A 10 x 10 picture that shows nothing.
PicturePtr transparentPicture()
{
    PicturePtr p = Picture::create(10, 10, colors::black);
    if (p && !p->createMask(255))
        return nullptr;
    return p;
}

} // namespace

void winTVX::installModel(const PicturePtr& pic, bool mirrored)
{
    // A window whose set-up could not finish has no lights or buffers to give it to.
    if (!pic || !inited_)
        return;
    showWatch(true);
    flip_ = mirrored;
    auto model = std::make_shared<cModel>();
    model->init(pic, mirrored);
    modelStrip_ = model;
    modelIsFlat_ = model->isFlat();
    modelIsFixedSize_ = model->isFixedSize();
    const ModelBox box = modelBoxOf(*model, mirrored, floorY);
    setObjectBounds(box.left, box.right, box.top, box.deck);

    if (PicturePtr silhouette = model->getModelMask()) {
        prepareMasks(*silhouette);
        giveLightsModel(silhouette);
    }
    staticImageValid_ = false;
    host_.modelChanged(*this);
    showWatch(false);
}

void winTVX::prepareMasks(const Picture& silhouette)
{
    // The render shows through the figure and through the whole floor strip.
    if (const PicturePtr& mask = maskPic_->mask()) {
        mask->drawPicture(silhouette, 0, 0);
        fillRows(*mask, floorY, frameHeight, colors::black);
        maskPicShown_ = {shownPart(*mask, 0, floorY), shownPart(*mask, floorY, frameHeight)};
        floorShownWhole_ = true;
    }
    if (const PicturePtr& mask = modelMaskPic_->mask())
        mask->drawPicture(silhouette, 0, 0);
}

void winTVX::giveLightsModel(const PicturePtr& silhouette)
{
    // One picture masked by the figure, shared by every light.
    PicturePtr lightMask = Picture::create(frameWidth, frameHeight, colors::black);
    if (lightMask)
        lightMask->setMask(silhouette);
    for (int i = 1; i <= lightCount; ++i) {
        cLight* lc = theLightControls_[size_t(i)];
        lc->haveModelStrip(modelStrip_);
        lc->haveModelMaskPic(lightMask);
        if (lc->isHanging()) {
            lc->loadModelPic();
            lc->renderLight();
        }
    }
}

void winTVX::loadMenuModel(int i, bool mirrored)
{
    if (PicturePtr pic = host_.getMenuModel(i)) {
        installModel(pic, mirrored);
        modelName_ = host_.modelItemText(i);
        setWindowTitle();
    }
    imageTheScene();
}

bool winTVX::ModelFlip()
{
    // The flag follows the model actually installed: a mirrored copy that cannot be
    // loaded leaves both as they were.
    loadMenuModel(host_.getModelIndexFromName(modelName_), !flip_);
    return false;
}

void winTVX::setObjectBounds(int left, int right, int top, int deck)
{
    const ModelBox box = roundModelBox({left, right, top, deck});
    // The cached sum covers the old box only.
    if (box != ModelBox{objectLeft_, objectRight_, objectTop_, deckY_})
        staticImageValid_ = false;
    objectLeft_ = box.left;
    objectRight_ = box.right;
    objectTop_ = box.top;
    deckY_ = box.deck;
}

PicturePtr winTVX::getObjectPicture() const
{
    if (!modelStrip_ || !modelMaskPic_ || !finalPic_)
        return transparentPicture();
    const ModelBox box = modelBoxOf(*modelStrip_, false, floorY);
    const int width = box.right - box.left;
    const int height = std::max(std::clamp(modelStrip_->getHeight(), 0, frameHeight - box.top),
                                objectPictureBottom - box.top);
    if (width <= 0 || height <= 0)
        return transparentPicture();
    PicturePtr pic = Picture::create(width, height, colors::black);
    if (!pic)
        return nullptr;
    // Every picture of one model shares one mask, the silhouette's part, made again
    // only when the silhouette or the box changes: nobody draws into a reported
    // picture. Where the part reaches outside the studio picture nothing shows.
    const QRect part(objectLeft_, objectTop_, width, height);
    const Picture* silhouette = modelMaskPic_->mask().get();
    const qint64 stamp = silhouette ? silhouette->writeStamp() : 0;
    if (!objectMask_ || objectMaskPart_ != part || objectMaskStamp_ != stamp) {
        objectMask_ = silhouette ? silhouette->copy(part) : nullptr;
        if (!objectMask_) {
            objectMask_ = Picture::create(width, height, colors::white);
            if (!objectMask_)
                return nullptr;
            if (silhouette)
                objectMask_->drawPicture(*silhouette, -objectLeft_, -objectTop_);
        }
        objectMaskPart_ = part;
        objectMaskStamp_ = stamp;
    }
    pic->setMask(objectMask_);
    if (!silhouette) {
        pic->drawPicture(*finalPic_, -objectLeft_, -objectTop_);
        return pic;
    }
    // The sum through the silhouette, as modelMaskPic shows it, over black.
    const QRect inside = part & finalPic_->bounds();
    const auto onto = pixelrows::best().throughMaskOnto;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        onto(pic->row(y - part.top()) + inside.left() - part.left(), finalPic_->row(y) + inside.left(), nullptr,
             silhouette->row(y) + inside.left(), inside.width());
    return pic;
}

int winTVX::getModelTop() const
{
    return modelStrip_ ? modelStrip_->getTop() : 0;
}

int winTVX::getModelLeft() const
{
    return modelStrip_ ? modelStrip_->getLeft() : 0;
}

int winTVX::getModelWidth() const
{
    return modelStrip_ ? modelStrip_->getWidth() : 0;
}

int winTVX::getModelHeight() const
{
    return modelStrip_ ? modelStrip_->getHeight() : 0;
}
