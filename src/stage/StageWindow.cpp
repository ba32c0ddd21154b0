// The stage window: its controls and their layout and its one-time set-up.
#include "stage/StageWindow.h"

#include "platform/ControlNames.h"
#include "pixels/Graphics.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "platform/MenuBar.h"
#include "pixels/PictureNumbers.h"
#include "platform/Resources.h"
#include "platform/Timer.h"
#include "stage/SceneList.h"
#include "stage/StageHost.h"
#include "stage/SlideShowWindow.h"
#include "studio/ControlPane.h"
#include "studio/ControlPaneLayout.h"
#include "studio/StudioHost.h"
#include "studio/StudioWindow.h"

#include <QGuiApplication>
#include <QLineEdit> // the list box's editor pointer needs the full type
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

namespace {

QPointer<StageWindow> theStage;

using panetext::captionGrey;
constexpr int smallTextSize = panetext::captionSize;
constexpr int sceneTextSize = 10;
constexpr int timerPeriod = 100;

// The drop lights in the order the window makes them (which numbers them 1 to 8):
// control index and place. The top row stands above the stage, the ground row below.
struct DropLightPlace {
    int index;
    int left;
    int top;
};
constexpr DropLightPlace topRow[] = {{8, 240, 11}, {1, 302, 11}, {2, 364, 11}, {6, 178, 11}};
constexpr DropLightPlace groundRow[] = {{7, 364, 311}, {5, 302, 311}, {4, 237, 311}, {3, 178, 311}};
// Reading each row from left to right: no gel, red, green, blue.
constexpr int redMembers[] = {4, 8};
constexpr int greenMembers[] = {1, 5};
constexpr int blueMembers[] = {2, 7};
// The one drop light that starts lit.
constexpr int litMember = 2;

bool isOneOf(int index, const int (&members)[2])
{
    return std::find(std::begin(members), std::end(members), index) != std::end(members);
}

} // namespace

// --- The stage's own controls ---------------------------------------------------------------

void StageCanvas::initStageCanvas()
{
    setBackdrop(Picture::create(QWidget::width(), QWidget::height(), colors::white));
}

StageWindow::DropLight::DropLight(QWidget* parent, int index, int left, int top)
    : Canvas(parent, left, top, layoutWidth, layoutHeight), LightControl(index, Contribution::none)
{
    setObjectName(QStringLiteral("cLight%1").arg(index));
    LightControl::setLeft(left);
    LightControl::setTop(top);
    LightControl::setWidth(layoutWidth);
    LightControl::setHeight(layoutHeight);
}

void StageWindow::DropLight::Paint(Graphics& g)
{
    draw(g);
}

void StageWindow::DropLight::onBoundsChanged()
{
    Control::setBounds(left(), top(), width(), height());
}

StageWindow::PlacedModel::PlacedModel(int index)
    : StageModel(index, QRect(templateLeft, templateTop, templateSize, templateSize))
{
}

// --- The single instance ----------------------------------------------------------------

StageWindow* StageWindow::instance(StageHost& host, bool placeDefaultModel)
{
    return openSingleInstance(theStage, host, placeDefaultModel);
}

StageWindow* StageWindow::existing()
{
    return theStage && !theStage->isClosing() ? theStage.data() : nullptr;
}

StageWindow::StageWindow(StageHost& host, bool placeDefaultModel)
    : Window(layoutWidth, layoutHeight, QStringLiteral("Stage & Scenes")), host_(host),
      placeDefaultModel_(placeDefaultModel)
{
    setBackgroundColor(backgroundColor);
    // Every control stands at a fixed place, so the window keeps its size.
    setResizable(false);
    setMinimumContentSize(64, 64);
    setMenuBar(&host_.menuBar());
    createControls();
    bindMenuHandlers();
    bindBackdropEvents();
    bindSceneEvents();

    // The stage stands in the lower right of the screen, so the studio windows that
    // cascade from the upper left show beside it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        constexpr int margin = 20;
        const int bar = qMenuBar() ? qMenuBar()->sizeHint().height() : 0;
        setPosition(std::max(area.left(), area.right() + 1 - layoutWidth - margin),
                    std::max(area.top() + bar, area.bottom() + 1 - layoutHeight - margin));
    }
}

StageWindow::~StageWindow()
{
    // The models refer to one another; none outlives the stage.
    stageModels_ = nullptr;
    // Nor does the scene list that the slide show reads.
    if (SlideShowWindow* show = SlideShowWindow::existing())
        show->haveList(nullptr);
}


void StageWindow::createControls()
{
    rectStage_ = named(new Rectangle(this, 27, 5, 500, 333), "rectStage");
    rectStage_->fillColor = backgroundColor;

    stageCanvas1_ = named(new StageCanvas(*this, rectStage_, canvasLeft, canvasTop, dropWidth, dropHeight), "stageCanvas1");
    stageCanvas1_->onPaint = [this](Graphics& g) { stageCanvas1_Paint(g); };
    // Never shown: it only keeps a picture of its size.
    canvDrop_ = named(new Canvas(stageCanvas1_, 106, 145, 200, 120), "canvDrop");
    canvDrop_->hide();

    auto makeDropLight = [this](const DropLightPlace& p, int made) {
        auto* light = new DropLight(rectStage_, p.index, p.left, p.top);
        dropLights_.set(p.index, light);
        bindDropLight(*light);
        dropLightsMade_[size_t(made)] = light;
    };
    int made = 0;
    for (const DropLightPlace& p : topRow)
        makeDropLight(p, made++);

    // The palettes, level controls and command line of the drop lights: the studio's,
    // at the stage's places and with the stage's keys.
    pane_ = std::make_unique<ControlPane>(makeControlPane(this, stagePaneLayout), *this, CommandLine::stageKeys);

    for (const DropLightPlace& p : groundRow)
        makeDropLight(p, made++);

    placedModels_[0] = std::make_unique<PlacedModel>(0);

    ListBox1_ = named(new ListBox(this, 530, 39, 254, 264), "ListBox1");
    ListBox1_->setColumnCount(4);
    // Scene number (hidden), picture, note, seconds.
    ListBox1_->setColumnWidths(QStringLiteral("0,120, *,25"));
    ListBox1_->setTextSize(sceneTextSize);
    ListBox1_->setRowHeight(SceneList::rowHeight);
    sceneList_ = std::make_unique<SceneList>(*ListBox1_, [this] { touchScenes(); });
    label(this, "StaticText2", 532, 11, 51, 11, smallTextSize, captionGrey, QStringLiteral("Scenes"));
    label(rectStage_, "StaticText3", 38, 9, 111, 15, smallTextSize, captionGrey, QStringLiteral("Stage"));
    label(this, "StaticText4", 568, 23, 51, 11, smallTextSize, captionGrey, QStringLiteral("Picture"));
    label(this, "StaticText5", 679, 23, 30, 16, smallTextSize, captionGrey, QStringLiteral("Note"));
    label(this, "StaticText6", 745, 23, 30, 16, smallTextSize, captionGrey, QStringLiteral("Secs"));

    // Nothing starts it.
    Timer1_ = new Timer(this, timerPeriod, Timer::Mode::off);
}

void StageWindow::Open()
{
    initStageWindow();
}

// --- Set-up -------------------------------------------------------------------------------

void StageWindow::initStageWindow()
{
    // The drop lights are numbered in the order they were made; every one is hung, and
    // each row reads, left to right, no gel, red, green, blue.
    for (int n = 1; n <= dropLightCount; ++n) {
        DropLight* light = dropLightsMade_[size_t(n - 1)];
        light->initLightControl(n, nullptr);
        light->setHang(true);
        theLightControls_[size_t(n)] = light;
        const int member = light->controlIndex();
        if (isOneOf(member, redMembers))
            light->haveColor(Color(0xFF, 0, 0), QStringLiteral("RED"));
        else if (isOneOf(member, greenMembers))
            light->haveColor(Color(0, 0xFF, 0), QStringLiteral("GRN"));
        else if (isOneOf(member, blueMembers))
            light->haveColor(Color(0, 0, 0xFF), QStringLiteral("BLUE"));
    }

    initColorSel();
    canvDrop_->setBackdrop(Picture::create(canvDrop_->QWidget::width(), canvDrop_->QWidget::height(), colors::white));
    colorLightPic_ = Picture::create(dropWidth, dropHeight, colors::white);
    dropRowLight_.assign(size_t(dropHeight), colors::white.argb());
    colorDropPic_ = Picture::create(dropWidth, dropHeight, colors::white);
    dropImage_ = Picture::create(dropWidth, dropHeight, colors::white);
    stageCanvas1_->initStageCanvas();

    zoomValue_ = 0.0; // 100 times the natural logarithm of a magnification of 1
    worklight_ = false;
    checkMenuItem(menuitem::BackdropWorklight, worklight_);
    dropLights_.at(litMember)->haveLevel(LightControl::fullLevel);
    dropLocked_ = false;
    dropSelect(1);
    showGrid_ = false;
    checkMenuItem(menuitem::BackdropGrid, false);

    // The default model's studio: its set-up asks this stage, still opening, for the
    // backdrop, which is complete by now.
    if (placeDefaultModel_) {
        StudioHost& studioHost = host_.studioHost();
        StudioWindow* studio = StudioWindow::create(studioHost, true, [&](StudioWindow& s) {
            s.loadMenuModel(studioHost.getModelIndexFromName(defaultModelName), false);
        });
        if (isClosing()) // the studio could not be made and the program quits
            return;
        addObjectFromWindow(studio, stageCanvas1_->left() + stageCanvas1_->QWidget::width() / 2);
    }

    // The scene list starts empty, numbering at 0, one row high.
    ListBox1_->setColumnEditable(SceneList::secondsColumn, true);
    ListBox1_->setColumnEditable(SceneList::noteColumn, true);
    ListBox1_->setColumnAlignment(SceneList::noteColumn, Qt::AlignHCenter);
    ListBox1_->setGridLines(ListBox::GridLine::thinSolid, ListBox::GridLine::thinDotted);
    resizeListBox();

    openSlideShow();

    dirtyScenes_ = false;
    dirtyStage_ = false;
}

void StageWindow::setRedo(bool b)
{
    isRedo_ = b;
    if (MenuItem* item = menuItem(menuitem::EditUndo))
        item->setText(b ? QStringLiteral("Redo") : QStringLiteral("Undo"));
}

// The slide show's button pictures, from the program's built-in pictures.
PicturePtr StageWindow::btnStart()
{
    return resourcePicture(pictures::buttonFirst);
}

PicturePtr StageWindow::btnBack()
{
    return resourcePicture(pictures::buttonBack);
}

PicturePtr StageWindow::btnPlay()
{
    return resourcePicture(pictures::buttonPlay);
}

PicturePtr StageWindow::btnNext()
{
    return resourcePicture(pictures::buttonNext);
}

PicturePtr StageWindow::btnEnd()
{
    return resourcePicture(pictures::buttonFinal);
}

void StageWindow::initColorSel()
{
    pane_->palettes().initColorSel();
}

const ControlPaneControls& StageWindow::paneControls() const
{
    return pane_->controls();
}
