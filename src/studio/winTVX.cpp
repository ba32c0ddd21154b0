#include "studio/winTVX.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/ControlNames.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Shapes.h"
#include "platform/Timer.h"
#include "stage/winStage.h"
#include "studio/ControlPane.h"
#include "studio/cLight.h"

namespace {

constexpr int backdropTimerPeriod = 100;
constexpr int systemTextSize = 12;

// The built-in pictures of the three tool boxes.
constexpr int paintBrushPicture = 173;
constexpr int lightBoxPicture = 174;
constexpr int goboPilePicture = 175;

// The Backdrop commands, which the stage carries out; a studio in front only
// fetches the changed backdrop shortly after.
const char* const backdropCommands[] = {"BackdropWorklight", "BackdropGrid",   "BackdropWhite",  "BackdropBlue",
                                        "BackdropBlack",     "BackdropGrey",   "BackdropColors", "BackdropCustom"};


} // namespace

winTVX::winTVX() : Window(layoutWidth, layoutHeight, QStringLiteral("Lighting"))
{
    setBackgroundColor(colors::black);
    // Every control stands at a fixed place, so the window keeps its size.
    setResizable(false);
    setMenuBar(MenuBar1::instance());
    createControls();
    bindMenuHandlers();
    bindSelectionControls();
    // Last: the rubber band is drawn above every control made before.
    bindMouseHandlers();
}

winTVX::~winTVX() = default;

winTVX* winTVX::create(bool visible)
{
    auto* w = new winTVX;
    w->open();
    if (visible && w->isInited())
        w->bringToFront();
    return w;
}

// --- Layout -------------------------------------------------------------------------

void winTVX::createControls()
{
    // The rig: every light stands on it. It is made at its final place, so the
    // controls on it keep their window coordinates.
    canGrid_ = named(new Canvas(this, 0, 1, 800, 380), "canGrid");
    canGrid_->onPaint = [this](Graphics& g) { paintRig(g); };

    // The model view, placed on the rig by the set-up.
    canStage_ = named(new Canvas(canGrid_, 226, 249, 100, 100), "canStage");
    canStage_->onPaint = [this](Graphics& g) { paintModelView(g); };
    // Render buffer 1 covers it: a render repaints the view without the rig behind it.
    canStage_->setOpaque(true);

    stLocation_ = label(canGrid_, "stLocation", 588, 75, 100, 20, systemTextSize, colors::white);

    lightTemplate_ = named(new cLight(canGrid_, 0), "cLight");
    lightTemplate_->hide();

    lightBox_ = named(new Canvas(canGrid_, 727, 272, 40, 30), "lightBox");
    lightBox_->setBackdrop(resourcePicture(lightBoxPicture));
    goboBox_ = named(new Canvas(canGrid_, 727, 306, 40, 30), "goboBox");
    goboBox_->setBackdrop(resourcePicture(goboPilePicture));
    bgBox_ = named(new Canvas(canGrid_, 738, 165, 42, 100), "bgBox");
    bgBox_->hide();
    paintBucket_ = named(new Canvas(canGrid_, 727, 343, 40, 30), "paintBucket");
    paintBucket_->setBackdrop(resourcePicture(paintBrushPicture));

    canInfo_ = named(new Canvas(canGrid_, 192, 96, 200, 150), "canInfo");
    canInfo_->hide();

    // The pane below the rig with the palettes and the level controls.
    pane_ = std::make_unique<ControlPane>(makeControlPane(this, studioPaneLayout), *this, CommandLine::studioKeys);

    timer1_ = new Timer(this, backdropTimerPeriod, Timer::Mode::off);
    timer1_->onAction = [this] { backdropTimerAction(); };

    canFace_ = named(new Canvas(canGrid_, 8, 353, 75, 20), "canFace");
}

void winTVX::bindMenuHandlers()
{
    bindMenuHandler(QStringLiteral("WindowsClose"), [this] {
        hide();
        return false;
    });
    bindMenuHandler(QStringLiteral("FileQuit"), [] {
        // Set before the quit asks the windows, so that no studio refuses it.
        if (App* app = App::instance())
            app->appIsQuitting = true;
        return false;
    });
    for (const char* name : backdropCommands)
        bindMenuHandler(QLatin1String(name), [this] { return startBackdropTimer(); });
    bindMenuHandler(QStringLiteral("ModelFlip"), [this] { return ModelFlip(); });
    bindMenuHandler(QStringLiteral("LightsSolo"), [this] {
        setSolo(true);
        return true;
    });
    bindMenuHandler(QStringLiteral("LightsNormal"), [this] {
        setSolo(false);
        return true;
    });
    bindMenuHandler(QStringLiteral("LightsShowBeams"), [this] { return LightsShowBeams(); });
}

// --- Set-up --------------------------------------------------------------------------

void winTVX::Open()
{
    initWindow();
    if (!inited_)
        return;
    if (App* app = App::instance())
        app->lightingWindowAdd(this);
    const Globals::WindowPlace place = Globals::staggerWindow();
    setPosition(place.left, place.top);
}

void winTVX::initWindow()
{
    if (setUpStarted_)
        return;
    setUpStarted_ = true;
    showWatch(true);
    if (!isFaceServer_)
        facePic_ = Picture::create(75, 100, Color(0, 0, 255));
    beamGroup_ = std::make_unique<Group2D>();
    showInfo_ = false;
    if (App* app = App::instance())
        winNum_ = app->getNextWindowNumber();
    setWindowTitle();
    bgColor_ = colors::black;
    custBgColor_ = Color(64, 64, 64);
    solo_ = false;
    if (MenuItem* normal = MenuBar1::instance()->item(QStringLiteral("LightsNormal")))
        normal->setChecked(true);
    pane_->palettes().initColorSel();
    stageDropPic_ = Picture::create(18, 18, colors::black);
    showStageDrop_ = true;
    makeLights();
    if (!makeRenderBuffers())
        return;
    objectLeft_ = 0;
    objectRight_ = frameWidth;
    objectTop_ = 0;
    deckY_ = 198;
    modelColor_ = colors::white;
    hangFirstLight();
    // The stage comes into being here when it does not exist yet: at start-up the face
    // server's set-up makes it, and the stage's own set-up makes the first model's studio.
    haveStageDropPic(winStage::instance()->getDropImage());
    imageTheScene();
    inited_ = true;
    showWatch(false);
}

void winTVX::makeLights()
{
    for (int i = 1; i <= lightCount; ++i) {
        cLight* light = makeLight(canGrid_, i);
        light->setObjectName(QStringLiteral("cLight%1").arg(i));
        light->initLightControl(i, nullptr);
        Grid::setupLightControl(*light, canGrid_->left(), canGrid_->top());
        bindLightHandlers(*light);
        light->show();
        theLightControls_[size_t(i)] = light;
    }
}

cLight* winTVX::makeLight(QWidget* rig, int i)
{
    return new cLight(rig, i);
}

PicturePtr winTVX::makeRenderBuffer(int)
{
    return Picture::create(frameWidth, frameHeight, colors::black);
}

bool winTVX::makeRenderBuffers()
{
    for (int n = 1; n <= renderBufferCount; ++n) {
        buffers_[size_t(n)] = makeRenderBuffer(n);
        if (!buffers_[size_t(n)]) {
            renderBufferFailed(n);
            return false;
        }
        switch (n) {
        case 1: {
            canStage_->setBackdrop(buffers_[1]);
            const QPoint stage = Grid::centerCanStage(frameWidth, frameHeight);
            canStage_->setBounds(stage.x(), stage.y(), frameWidth, frameHeight);
            // The information panel stands in the model view's lower middle.
            const QPoint info = Grid::centerCanStage(canInfo_->QWidget::width(), canInfo_->QWidget::height());
            canInfo_->setBounds(info.x(), info.y(), canInfo_->QWidget::width(), canInfo_->QWidget::height());
            break;
        }
        case 2:
        case 3:
            // Nothing shows through these until a model's silhouette is drawn into them.
            if (!buffers_[size_t(n)]->createMask(255)) {
                renderBufferFailed(n);
                return false;
            }
            break;
        default:
            break;
        }
    }
    maskPic_ = buffers_[2];
    modelMaskPic_ = buffers_[3];
    staticImage_ = buffers_[4];
    staticImageValid_ = false;
    finalPic_ = buffers_[5];
    return true;
}

void winTVX::renderBufferFailed(int n)
{
    services().messageBox(QStringLiteral("Cannot create render buffer %1.").arg(n));
    showWatch(false);
    // The program cannot light anything without its buffers. Every studio must let
    // the quit through, so the quit is announced first.
    if (App* app = App::instance()) {
        app->appIsQuitting = true;
        app->quit();
    }
}

void winTVX::hangFirstLight()
{
    cLight* first = theLightControls_[2];
    first->setHang(true);
    first->haveLevel(LightControl::fullLevel);
    first->setSelected(true);
    selectedCount_ = 1;
}

const PicturePtr& winTVX::renderBuffer(int n) const
{
    static const PicturePtr none;
    if (n == 2 || n == 3)
        bringMaskedCopiesUpToDate();
    return n >= 1 && n <= renderBufferCount ? buffers_[size_t(n)] : none;
}

cLight* winTVX::light(int i) const
{
    return i >= 1 && i <= lightCount ? theLightControls_[size_t(i)] : nullptr;
}

// --- Title, closing, broadcasts ----------------------------------------------------------

void winTVX::setWindowTitle()
{
    setTitle(modelName_.trimmed() + QStringLiteral(" lighting"));
    if (App* app = App::instance())
        app->lightingWindowTitle(this);
}

bool winTVX::CancelClose()
{
    const App* app = App::instance();
    if (app && app->appIsQuitting)
        return false;
    hide();
    return true;
}

void winTVX::haveStageDropPic(const PicturePtr& pic)
{
    if (!pic)
        return;
    stageDropPic_ = pic;
    bgBox_->refresh();
    if (showStageDrop_)
        imageTheScene();
}

// --- Backdrop timer ------------------------------------------------------------------------

bool winTVX::startBackdropTimer()
{
    timer1_->setMode(Timer::Mode::single);
    return false;
}

void winTVX::backdropTimerAction()
{
    stageDropPic_ = winStage::instance()->getDropImage();
    imageTheScene();
}
