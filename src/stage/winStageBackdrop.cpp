// The stage's backdrop: the installed picture, the view cut from it, and the lit
// backdrop that the stage shows behind its models and every studio behind its own.
#include "stage/winStage.h"

#include "platform/MenuNames.h"
#include "stage/StageHost.h"

#include <algorithm>

namespace {

// The Backdrop item of each kind, 1 to 6.
const QLatin1String kindItems[] = {menuitem::BackdropWhite, menuitem::BackdropBlue, menuitem::BackdropBlack,
                                 menuitem::BackdropGrey,  menuitem::BackdropColors, menuitem::BackdropCustom};
// The colours of the plain kinds, 1 to 4.
const Color plainKindColors[] = {Color(0xFF, 0xFF, 0xFF), Color(0x98, 0xFE, 0xFE), Color(0, 0, 0),
                                 Color(0x80, 0x80, 0x80)};
constexpr float minDropMag = 0.1f;
constexpr float maxDropMag = 10.0f;

} // namespace

void winStage::dropSelect(int n)
{
    if (n >= 1) {
        saveUndoState();
        dropNum_ = n;
        if (n <= 4)
            installCyc(plainKindColors[n - 1]);
        // The colour cells (5) and the custom image (6) are not built yet: choosing one
        // leaves the backdrop as it is.
    }
    for (int kind = 1; kind <= 6; ++kind)
        checkMenuItem(kindItems[kind - 1], kind == dropNum_);
}

void winStage::installCyc(Color c)
{
    if (PicturePtr plain = Picture::create(dropWidth, dropHeight, c)) {
        dropInstall(plain, true);
        imageTheScene();
    }
}

void winStage::dropInstall(const PicturePtr& pic, bool)
{
    if (!pic)
        return;
    ++updating_;
    originalDrop_ = pic;
    if (PicturePtr copy = Picture::create(pic->width(), pic->height(), colors::white)) {
        copy->drawPicture(*pic, 0, 0);
        dropPicture_ = copy;
    }
    dropCenterX_ = pic->width() / 2;
    dropCenterY_ = pic->height() / 2;
    // Fitted: the whole picture shows, as large as the view allows.
    setDropMag(std::min(float(double(dropWidth) / pic->width()), float(double(dropHeight) / pic->height())));
    dropLightingChanged();
    dropViewChanged();
    --updating_;
    touchStage();
}

void winStage::setDropMag(float m)
{
    dropMag_ = std::min(maxDropMag, std::max(minDropMag, m));
    touchStage();
}

void winStage::dropViewChanged()
{
    if (!colorDropPic_ || !dropPicture_)
        return;
    // The part of the picture around its centre point, scaled by the magnification;
    // where it reaches past the picture the view stays white.
    dropXoffset_ = int(dropCenterX_ - (dropWidth / 2) / double(dropMag_));
    dropYoffset_ = int(dropCenterY_ - (dropHeight / 2) / double(dropMag_));
    const QRect from(dropXoffset_, dropYoffset_, int(dropWidth / double(dropMag_)), int(dropHeight / double(dropMag_)));
    colorDropPic_->fill(colors::white);
    colorDropPic_->drawPicture(*dropPicture_, QRect(0, 0, dropWidth, dropHeight), from);
    touchStage();
}

void winStage::dropLightingChanged()
{
    // The drop lights' gradient, from the top row's colours at the top to the ground
    // row's at the bottom, is not built yet: the backdrop shows unlit.
}

void winStage::imageTheScene()
{
    if (!dropImage_ || !colorDropPic_)
        return;
    // Until the drop lights' gradient colours it, the lit backdrop is the view itself.
    // It is redrawn in place: the studios hold this very picture.
    dropImage_->drawPicture(*colorDropPic_, 0, 0);
    stageCanvas1_->refresh();
    host_.stageDropChanged(dropImage_);
}
