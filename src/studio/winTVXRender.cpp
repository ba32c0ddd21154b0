// A studio window's render: the lights summed over the model box and the floor, seen
// through the model's masks over the stage's backdrop, and its painting.
#include "studio/winTVX.h"

#include "app/App.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "studio/addPicture.h"
#include "studio/cLight.h"

#include <algorithm>
#include <cstring>

namespace {

const Color floorLineGrey(64, 64, 64);
const Color frameGrey(48, 48, 48);

void copyPixels(Picture& dest, const Picture& src)
{
    const size_t bytes = size_t(std::min(dest.width(), src.width())) * sizeof(uint32_t);
    for (int y = 0; y < std::min(dest.height(), src.height()); ++y)
        std::memcpy(dest.row(y), src.row(y), bytes);
}

} // namespace

void winTVX::imageTheScene()
{
    if (!finalPic_)
        return; // the set-up could not make the buffers
    if (solo_) {
        finalPic_->fill(colors::black);
    } else {
        if (!staticImageValid_) {
            staticImage_->fill(colors::black);
            addLights(*staticImage_, false);
            staticImageValid_ = true;
        }
        copyPixels(*finalPic_, *staticImage_);
    }
    addLights(*finalPic_, true);
    if (isFaceServer_)
        return;

    copyPixels(*maskPic_, *finalPic_);
    copyPixels(*modelMaskPic_, *finalPic_);
    Picture& view = *buffers_[1];
    view.fill(colors::black);
    if (showStageDrop_) {
        // The backdrop's middle columns stand with its bottom row just above the floor.
        if (stageDropPic_)
            view.drawPicture(*stageDropPic_, (frameWidth - stageDropPic_->width()) / 2,
                             floorY - stageDropPic_->height());
    } else {
        view.fill(bgColor_);
    }
    if (modelStrip_) {
        view.drawPicture(*maskPic_, 0, 0);
        if (App* app = App::instance())
            app->studioLightingChanged(getObjectPicture(), winNum_);
    }
    canStage_->refreshNow();
}

void winTVX::addLights(Picture& dest, bool selected) const
{
    for (int i = 1; i <= lightCount; ++i) {
        const cLight* lc = theLightControls_[size_t(i)];
        if (!lc->isActive() || lc->isSelected() != selected || !lc->getImage())
            continue;
        const Picture& img = *lc->getImage();
        addPicture(dest, img, objectLeft_, objectRight_, objectTop_, deckY_);
        if (!isFaceServer_)
            addPicture(dest, img, 0, frameWidth, deckY_ + 1, frameHeight);
    }
}

// --- Painting ---------------------------------------------------------------------------

void winTVX::paintRig(Graphics& g) const
{
    Grid::drawTheGrid(g, Globals::gRGBgrey);
}

void winTVX::paintModelView(Graphics& g) const
{
    const int w = g.width();
    g.foreColor = colors::black;
    g.fillRect(0, 0, 30, floorY);
    g.fillRect(w - 30, 0, 30, floorY);
    g.fillRect(0, 190, frameWidth, frameHeight);
    g.foreColor = floorLineGrey;
    g.drawLine(75, 150, 15, 190);
    g.drawLine(226, 150, 286, 190);
    g.drawLine(15, 190, 286, 190);
}

void winTVX::Paint(Graphics& g)
{
    g.foreColor = frameGrey;
    g.penWidth = g.penHeight = 2;
    g.drawRect(0, 0, g.width(), g.height());
    g.penWidth = g.penHeight = 1;
}
