// The events of the information panel and of the face view. The face view is a small
// canvas in the rig's lower left corner that opens into the built-in face lit like this
// studio. The face server, a hidden studio of the application, renders the face; this
// studio copies its lighting there and shows the server's picture.
#include "studio/StudioWindow.h"

#include "lighting/LightingSnapshot.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "platform/MenuNames.h"
#include "studio/LightingChange.h"
#include "studio/StudioHost.h"
#include "studio/RigLight.h"

#include <algorithm>
#include <array>

namespace {

// The view grows upward by this much when it opens, its bottom edge staying put.
constexpr int faceGrowth = 80;
constexpr int closedHeight = 20;
constexpr int openHeight = closedHeight + faceGrowth;
const Color captionGrey(0xC0, 0xC0, 0xC0);
const Color frameDark(0x20, 0x20, 0x20);
constexpr int captionTextSize = 9;

} // namespace

void StudioWindow::bindInfoAndFace()
{
    bindMenuHandler(menuitem::LightsShowInfo, [this] { return LightsShowInfo(); });
    canInfo_->onPaint = [this](Graphics& g) { paintInfo(g); };
    canFace_->onPaint = [this](Graphics& g) { paintFaceView(g); };
    // The press is taken so that the release, wherever it happens, toggles the view.
    canFace_->onMouseDown = [](int, int) { return true; };
    canFace_->onMouseUp = [this](int, int) { toggleFaceView(); };
}

void StudioWindow::setFaceServer(bool on)
{
    render_.setFaceServer(on);
    // Its lights render only what the face view shows, nobody sees their lamps, and
    // nobody reads the colours of their shared model-mask picture.
    for (RigLight* lc : theLightControls_)
        if (lc) {
            lc->setRenderedPart(on ? StudioRender::faceArea : QRect());
            lc->setLampShown(!on);
            lc->setModelMaskColoured(!on);
        }
}

void StudioWindow::toggleFaceView()
{
    faceShowing_ = !faceShowing_;
    const int left = canFace_->left();
    const int top = canFace_->top();
    if (faceShowing_) {
        canFace_->setBounds(left, top - faceGrowth, canFace_->QWidget::width(), openHeight);
        lightFace();
    } else {
        canFace_->setBounds(left, top + faceGrowth, canFace_->QWidget::width(), closedHeight);
    }
    canFace_->refresh();
}

void StudioWindow::lightFace()
{
    StudioWindow* server = host_.getFaceServer();
    if (!server || server == this)
        return;
    server->takeFaceLighting(*getState(), solo());
    // The server's buffer itself: every face view shows the face as last rendered.
    facePic_ = server->getFinalPicture();
}

void StudioWindow::takeFaceLighting(const LightingSnapshot& s, bool soloOn)
{
    // The same picture as restoring the snapshot, but a face view asks at every render
    // of its studio: what did not change is not done again. Most renders change only
    // the selected lights, or nothing that the face shows. A cache out of date (a new
    // model, solo) means the last render may not show the present lighting.
    std::array<const LightControl*, lightCount> lights;
    std::copy_n(theLightControls_.begin() + 1, lightCount, lights.begin());
    const LightingChange change = lightingChange(lights, s);
    if (!change.any && solo() == soloOn && staticImageValid())
        return;
    // Solo is the server's own flag, set without the menu's check marks.
    render_.setSolo(soloOn);
    selectedCount_ = 0;
    for (int i = 1; i <= lightCount; ++i) {
        RigLight& lc = *theLightControls_[size_t(i)];
        s.getLight(lc);
        selectedCount_ += lc.isSelected() ? 1 : 0;
    }
    if (change.unselected)
        invalidateStaticImage();
    imageTheScene();
}

void StudioWindow::showFaceView()
{
    lightFace();
    canFace_->refreshNow();
}

void StudioWindow::paintFaceView(Graphics& g) const
{
    if (faceShowing_) {
        if (facePic_)
            g.drawPicture(*facePic_, 0, 0);
    } else {
        g.foreColor = colors::black; // the window's background
        g.fillRect(0, 0, g.width(), closedHeight);
        g.foreColor = captionGrey;
        g.textSize = captionTextSize;
        g.drawString(QStringLiteral("Face"), 27, 13);
    }
    g.foreColor = frameDark;
    g.drawRect(0, 0, g.width(), g.height());
}
