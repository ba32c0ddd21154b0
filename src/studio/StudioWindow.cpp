#include "studio/StudioWindow.h"

#include "platform/MenuNames.h"
#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "platform/ControlNames.h"
#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "pixels/PictureNumbers.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "pixels/Shapes.h"
#include "platform/Timer.h"
#include "studio/ControlPane.h"
#include "studio/StudioHost.h"
#include "studio/RigLight.h"
#include "studio/MagnifierWindow.h"

namespace {

constexpr int backdropTimerPeriod = 100;
constexpr int systemTextSize = panetext::systemSize;


// The Backdrop commands, which the stage carries out; a studio in front only
// fetches the changed backdrop shortly after.
const QLatin1String backdropCommands[] = {menuitem::BackdropWorklight, menuitem::BackdropGrid,
                                          menuitem::BackdropWhite,     menuitem::BackdropBlue,
                                          menuitem::BackdropBlack,     menuitem::BackdropGrey,
                                          menuitem::BackdropColors,    menuitem::BackdropCustom};

// The model view: a new backdrop leaves its picture stale, and the picture is composed
// only when the view is painted, so a hidden studio, or one the backdrop changes many
// times between two paints, composes it at most once.
class ModelView : public Canvas {
public:
    ModelView(QWidget* parent, const StudioRender& render) : Canvas(parent, 226, 249, 100, 100), render_(render) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        render_.buffer(1); // composes the view when it is stale
        Canvas::paintEvent(e);
    }

private:
    const StudioRender& render_;
};

} // namespace

StudioWindow::StudioWindow(StudioHost& host) : Window(layoutWidth, layoutHeight, QStringLiteral("Lighting")), host_(host)
{
    setBackgroundColor(colors::black);
    // Every control stands at a fixed place, so the window keeps its size.
    setResizable(false);
    setMenuBar(&host_.menuBar());
    createControls();
    bindMenuHandlers();
    bindSelectionControls();
    // Last: the rubber band is drawn above every control made before.
    bindMouseHandlers();
}

StudioWindow::~StudioWindow() = default;

StudioWindow* StudioWindow::create(StudioHost& host, bool visible, const std::function<void(StudioWindow&)>& install)
{
    auto* w = new StudioWindow(host);
    w->open();
    if (!w->isInited())
        return w;
    if (install)
        install(*w);
    if (visible)
        w->bringToFront();
    return w;
}

// --- Layout -------------------------------------------------------------------------

void StudioWindow::createControls()
{
    // The rig: every light stands on it. It is made at its final place, so the
    // controls on it keep their window coordinates.
    canGrid_ = named(new Canvas(this, 0, 1, 800, 380), "canGrid");
    canGrid_->onPaint = [this](Graphics& g) { paintRig(g); };

    // The model view, placed on the rig by the set-up.
    canStage_ = named(new ModelView(canGrid_, render_), "canStage");
    canStage_->onPaint = [this](Graphics& g) { paintModelView(g); };
    // Render buffer 1 covers it: a render repaints the view without the rig behind it.
    canStage_->setOpaque(true);

    stLocation_ = label(canGrid_, "stLocation", 588, 75, 100, 20, systemTextSize, colors::white);

    lightTemplate_ = named(new RigLight(canGrid_, 0), "cLight");
    lightTemplate_->hide();

    lightBox_ = named(new Canvas(canGrid_, 727, 272, 40, 30), "lightBox");
    lightBox_->setBackdrop(resourcePicture(pictures::lightBox));
    goboBox_ = named(new Canvas(canGrid_, 727, 306, 40, 30), "goboBox");
    goboBox_->setBackdrop(resourcePicture(pictures::goboPile));
    bgBox_ = named(new Canvas(canGrid_, 738, 165, 42, 100), "bgBox");
    bgBox_->hide();
    paintBucket_ = named(new Canvas(canGrid_, 727, 343, 40, 30), "paintBucket");
    paintBucket_->setBackdrop(resourcePicture(pictures::paintBrush));

    canInfo_ = named(new Canvas(canGrid_, 192, 96, 200, 150), "canInfo");
    canInfo_->hide();

    // The pane below the rig with the palettes and the level controls.
    pane_ = std::make_unique<ControlPane>(makeControlPane(this, studioPaneLayout), *this, CommandLine::studioKeys);

    timer1_ = new Timer(this, backdropTimerPeriod, Timer::Mode::off);
    timer1_->onAction = [this] { backdropTimerAction(); };

    canFace_ = named(new Canvas(canGrid_, 8, 353, 75, 20), "canFace");
}

void StudioWindow::bindMenuHandlers()
{
    bindMenuHandler(menuitem::WindowsClose, [this] {
        hide();
        return false;
    });
    bindMenuHandler(menuitem::FileQuit, [this] {
        // Set before the quit asks the windows, so that no studio refuses it.
        host_.beginQuit();
        return false;
    });
    for (QLatin1String name : backdropCommands)
        bindMenuHandler(name, [this] { return startBackdropTimer(); });
    bindMenuHandler(menuitem::ModelFlip, [this] { return ModelFlip(); });
    bindMenuHandler(menuitem::LightsSolo, [this] {
        setSolo(true);
        return true;
    });
    bindMenuHandler(menuitem::LightsNormal, [this] {
        setSolo(false);
        return true;
    });
    bindMenuHandler(menuitem::LightsShowBeams, [this] { return LightsShowBeams(); });
    bindOutputMenuHandlers();
    bindInfoAndFace();
}

// --- Set-up --------------------------------------------------------------------------

void StudioWindow::Open()
{
    initWindow();
    if (!inited_)
        return;
    host_.lightingWindowAdd(*this);
    const Globals::WindowPlace place = Globals::staggerWindow();
    setPosition(place.left, place.top);
}

void StudioWindow::initWindow()
{
    if (setUpStarted_)
        return;
    setUpStarted_ = true;
    showWatch(true);
    if (!isFaceServer())
        facePic_ = Picture::create(75, 100, Color(0, 0, 255));
    beamGroup_ = std::make_unique<Group2D>();
    showInfo_ = false;
    winNum_ = host_.getNextWindowNumber();
    setWindowTitle();
    custBgColor_ = Color(64, 64, 64);
    checkMenuItem(menuitem::LightsNormal, true);
    pane_->palettes().initColorSel();
    render_.setBackdrop(Picture::create(18, 18, colors::black));
    makeLights();
    if (!makeRenderBuffers())
        return;
    modelColor_ = colors::white;
    hangFirstLight();
    // The stage comes into being here when it does not exist yet: at start-up the face
    // server's set-up makes it, and the stage's own set-up makes the first model's studio.
    haveStageDropPic(host_.stageDropImage());
    imageTheScene();
    inited_ = true;
    showWatch(false);
}

void StudioWindow::makeLights()
{
    std::array<const LightControl*, lightCount> lights;
    for (int i = 1; i <= lightCount; ++i) {
        RigLight* light = makeLight(canGrid_, i);
        light->setObjectName(QStringLiteral("cLight%1").arg(i));
        light->initLightControl(i, nullptr);
        Grid::setupLightControl(*light, canGrid_->left(), canGrid_->top());
        bindLightHandlers(*light);
        light->show();
        theLightControls_[size_t(i)] = light;
        lights[size_t(i - 1)] = light;
    }
    render_.setLights(lights);
}

RigLight* StudioWindow::makeLight(QWidget* rig, int i)
{
    return new RigLight(rig, i);
}

PicturePtr StudioWindow::makeRenderBuffer(int n)
{
    return StudioRender::newBuffer(n);
}

bool StudioWindow::makeRenderBuffers()
{
    if (const int failed = render_.makeBuffers([this](int n) { return makeRenderBuffer(n); })) {
        renderBufferFailed(failed);
        return false;
    }
    canStage_->setBackdrop(render_.buffer(1));
    const QPoint stage = Grid::centerCanStage(frameWidth, frameHeight);
    canStage_->setBounds(stage.x(), stage.y(), frameWidth, frameHeight);
    // The information panel stands in the model view's lower middle.
    const QPoint info = Grid::centerCanStage(canInfo_->QWidget::width(), canInfo_->QWidget::height());
    canInfo_->setBounds(info.x(), info.y(), canInfo_->QWidget::width(), canInfo_->QWidget::height());
    return true;
}

void StudioWindow::renderBufferFailed(int n)
{
    services().messageBox(QStringLiteral("Cannot create render buffer %1.").arg(n));
    showWatch(false);
    // The program cannot light anything without its buffers. Every studio must let
    // the quit through, so the quit is announced first.
    host_.quitNow();
}

void StudioWindow::hangFirstLight()
{
    RigLight* first = theLightControls_[2];
    first->setHang(true);
    first->haveLevel(LightControl::fullLevel);
    first->setSelected(true);
    selectedCount_ = 1;
}

RigLight* StudioWindow::light(int i) const
{
    return i >= 1 && i <= lightCount ? theLightControls_[size_t(i)] : nullptr;
}

// --- Title, closing, broadcasts ----------------------------------------------------------

void StudioWindow::setWindowTitle()
{
    setTitle(modelName_.trimmed() + QStringLiteral(" lighting"));
    host_.lightingWindowTitle(*this);
}

bool StudioWindow::CancelClose()
{
    if (host_.quitting())
        return false;
    hide();
    return true;
}

void StudioWindow::haveStageDropPic(const PicturePtr& pic)
{
    if (!pic)
        return;
    render_.setBackdrop(pic);
    bgBox_->refresh();
    if (render_.viewUpToDate())
        return;
    // Only the model view shows the backdrop: the sum, the stage's picture of the model,
    // the beams and the face stay as they are, and the view is composed when painted.
    canStage_->refresh();
    // The magnifier paints the view's picture itself.
    if (MagnifierWindow* magnifier = MagnifierWindow::existing(); magnifier && magnifier->picture() == canStage_->backdrop()) {
        render_.buffer(1);
        magnifier->redraw();
    }
}

// --- Backdrop timer ------------------------------------------------------------------------

bool StudioWindow::startBackdropTimer()
{
    timer1_->setMode(Timer::Mode::single);
    return false;
}

void StudioWindow::backdropTimerAction()
{
    render_.setBackdrop(host_.stageDropImage());
    imageTheScene();
}
