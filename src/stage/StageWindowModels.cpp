// The models on the stage and the stage picture that shows them in front of the lit
// backdrop.
#include "stage/StageWindow.h"

#include "lighting/Globals.h"
#include "lighting/LightingSnapshot.h"
#include "platform/DragDrop.h"
#include "pixels/Graphics.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "pixels/TextFile.h"
#include "stage/StageHost.h"
#include "studio/StudioHost.h"
#include "studio/StudioWindow.h"

#include <limits>
#include <optional>

namespace {

const Color worklightNoteColor(0x90, 0x90, 0x90);
const Color gridColor(0xA0, 0xA0, 0xA0);
constexpr int worklightNoteSize = 12;
// Grid lines stand this far apart.
constexpr int gridStep = 90;

} // namespace

StageModel* StageWindow::stageModels() const
{
    return stageModels_;
}

void StageWindow::addObjectFromWindow(StudioWindow* studio, int x)
{
    if (!studio)
        return;
    const PicturePtr pic = studio->getObjectPicture();
    PlacedModel* obj = newModel();
    obj->initStageModel(this);
    obj->setStudioWindow(studio);
    obj->setModelName(studio->modelName());
    obj->setFlat(studio->modelIsFlat());
    obj->setFixedSize(studio->modelIsFixedSize());
    obj->setLink(stageModels_);
    stageModels_ = obj;
    obj->havePic(pic);
    positionObjectOnCanvas(*obj, x, newModelBase);
    obj->setBasey(obj->top() + obj->height() - (stageCanvas1_->top() + stageCanvas1_->QWidget::height()));
    stageCanvas1_->refresh();
    touchStage();
}

void StageWindow::addObjectFromInfo(const StageModelRecord& info)
{
    PlacedModel* obj = newModel();
    obj->initStageModel(this);
    obj->setInfo(info.clone());
    // The model's own picture: a scene's copy kept as files stays so.
    const PicturePtr pic = obj->getInfo().picture();
    if (info.isFlat && pic) {
        // A flat copy carries its coloured picture; its studio, once made, tints anew.
        // It takes the size it is drawn at, three quarters of that picture as every
        // model: placed at the picture's full size, the first drawing would shrink it
        // about its centre and base, and each load of the scene would move it.
        obj->setBounds(obj->left(), obj->top(), pic->width() * 3 / 4, pic->height() * 3 / 4);
        obj->findBounds();
    } else {
        obj->havePic(pic);
    }
    obj->setLink(stageModels_);
    stageModels_ = obj;
    obj->setBounds(info.canvasLeft, info.canvasTop, obj->width(), obj->height());
    obj->setBasey(obj->top() + obj->height() - (stageCanvas1_->top() + stageCanvas1_->QWidget::height()));
    touchStage();
}

StageWindow::PlacedModel* StageWindow::newModel()
{
    const int index = placedModels_.rbegin()->first + 1;
    return (placedModels_[index] = std::make_unique<PlacedModel>(index)).get();
}

void StageWindow::positionObjectOnCanvas(StageModel& obj, int x, int base)
{
    const int width = obj.width();
    const int height = obj.height();
    const int left = int(x - width / 2.0);
    const int top = stageCanvas1_->top() + stageCanvas1_->QWidget::height() + base - height;
    obj.setBounds(left, top, width, height);
    obj.getInfo().canvasLeft = left;
    obj.getInfo().canvasTop = top;
}

void StageWindow::modelChanged(StudioWindow*)
{
    if (stageModels_)
        stageModels_->findBounds();
    touchStage();
}

void StageWindow::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (!stageModels_)
        return;
    stageModels_->studioLightingChanged(pic, num);
    // The keys reach beyond the models.
    if (stageModels_ && stageModels_->getAnyShowingColorKey())
        refreshStage();
}

void StageWindow::clearObjectSelection()
{
    if (stageModels_)
        stageModels_->deselectAll();
}

void StageWindow::placeModels()
{
    if (stageModels_)
        stageModels_->placeObjects();
}

void StageWindow::refreshStage()
{
    // Models are placed before the canvas paints: painting only draws.
    placeModels();
    stageCanvas1_->refresh();
}

bool StageWindow::isObjectFront(const StageModel* obj, int x, int y) const
{
    return stageModels_ && stageModels_->getFrontObject(x, y) == obj;
}

StageModel* StageWindow::frontModelAt(int x, int y) const
{
    return stageModels_ ? stageModels_->getFrontObject(x, y) : nullptr;
}

void StageWindow::moveStageModelToFront(StageModel* obj)
{
    if (!obj || obj == stageModels_)
        return;
    obj->setLink(stageModels_);
    stageModels_ = obj;
}

void StageWindow::discardModel(StageModel* obj)
{
    auto it = placedModels_.find(obj->index());
    if (it == placedModels_.end() || it->first == 0)
        return;
    // Kept until the command or the mouse gesture that deletes it ends: the list may
    // still lead to it meanwhile, and a model may be deleted inside its own handler.
    modelsGone_.push_back(std::move(it->second));
    placedModels_.erase(it);
}

void StageWindow::freeDeletedModels()
{
    if (!pressedModel_)
        modelsGone_.clear();
}

void StageWindow::removeModel(StageModel* obj)
{
    if (!obj)
        return;
    if (stageModels_ == obj) {
        stageModels_ = obj->link();
    } else {
        for (StageModel* m = stageModels_; m; m = m->link())
            if (m->link() == obj) {
                m->setLink(obj->link());
                break;
            }
    }
    obj->setLink(nullptr);
    obj->deleteModel();
    discardModel(obj);
    freeDeletedModels();
    refreshStage();
}

void StageWindow::clearAllModels()
{
    if (!stageModels_)
        return;
    stageModels_->selectAll();
    stageModels_ = stageModels_->deleteSelection();
    freeDeletedModels();
    refreshStage();
}

void StageWindow::addModelByIndex(int i)
{
    showWatch(true);
    StudioHost& studioHost = host_.studioHost();
    StudioWindow* studio = StudioWindow::create(studioHost, true, [i](StudioWindow& s) { s.loadMenuModel(i, false); });
    addObjectFromWindow(studio, stageCenterX());
    showWatch(false);
}

int StageWindow::stageCenterX() const
{
    return stageCanvas1_->left() + stageCanvas1_->QWidget::width() / 2;
}

bool StageWindow::isStudioTag(const QString& text)
{
    return text.startsWith(StudioWindow::studioTagWord, Qt::CaseInsensitive);
}

std::optional<int> StageWindow::studioTagNumber(const QString& text)
{
    if (!isStudioTag(text))
        return std::nullopt;
    // A number too large for a window number names none.
    const double n = textnum::valDouble(QStringView(text).mid(StudioWindow::studioTagWord.size()));
    if (!(n >= 1 && n <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(n);
}

StudioWindow* StageWindow::studioOfTag(const QString& text) const
{
    const std::optional<int> n = studioTagNumber(text);
    if (!n)
        return nullptr;
    StudioWindow* studio = host_.getStudioWindowByNumber(*n);
    // The face server is a hidden studio whose lights render only what the face view
    // needs: a model bound to it would stand half lit, and a double click on it would
    // bring the hidden window up.
    return studio && !studio->isFaceServer() ? studio : nullptr;
}

// --- Presses and drops on the stage canvas ---------------------------------------------------

StageCanvas::StageCanvas(StageWindow& stage, QWidget* parent, int left, int top, int width, int height)
    : Canvas(parent, left, top, width, height), stage_(stage)
{
    acceptTextDrop();
}

bool StageCanvas::MouseDown(int x, int y)
{
    // Only the front-most model under the point may take the press, so a press in an
    // overlap goes to the model the picture shows in front.
    const int wx = x + left();
    const int wy = y + top();
    if (StageModel* model = stage_.frontModelAt(wx, wy)) {
        stage_.pressedModel_ = model;
        if (model->MouseDown(wx - model->left(), wy - model->top())) {
            modelPressed_ = true;
            return true;
        }
        stage_.pressedModel_ = nullptr;
    }
    modelPressed_ = false;
    return Canvas::MouseDown(x, y);
}

void StageCanvas::MouseDrag(int x, int y)
{
    if (!modelPressed_) {
        Canvas::MouseDrag(x, y);
        return;
    }
    // The model's own coordinates follow it as it moves.
    if (StageModel* model = stage_.pressedModel_)
        model->MouseDrag(x + left() - model->left(), y + top() - model->top());
}

void StageCanvas::MouseUp(int x, int y)
{
    if (!modelPressed_) {
        Canvas::MouseUp(x, y);
        return;
    }
    modelPressed_ = false;
    if (StageModel* model = stage_.pressedModel_)
        model->MouseUp(x + left() - model->left(), y + top() - model->top());
    stage_.pressedModel_ = nullptr;
    stage_.freeDeletedModels();
}

void StageCanvas::DropObject(DragItem& item)
{
    if (!StageWindow::isStudioTag(item.text())) {
        Canvas::DropObject(item);
        return;
    }
    // A tag naming no studio window adds nothing, whatever else the item carries.
    if (StudioWindow* studio = stage_.studioOfTag(item.text())) {
        stage_.saveUndoState();
        stage_.addObjectFromWindow(studio, stage_.mouseX());
    }
}

// --- Model commands ----------------------------------------------------------------------

void StageWindow::bindModelMenuHandlers()
{
    bindMenuHandler(menuitem::ModelAddName, [this](int i) {
        addModelByIndex(i);
        clearObjectSelection();
        if (stageModels_)
            stageModels_->setSelected(true);
        bringToFront();
        return true;
    });
    bindMenuHandler(menuitem::EditPaste, [this] {
        EditPaste();
        return true;
    });
    bindMenuHandler(menuitem::EditSelectAll, [this] {
        if (stageModels_)
            stageModels_->selectAll();
        return true;
    });
    for (QLatin1String name : {menuitem::EditClear, menuitem::ModelDelete})
        bindMenuHandler(name, [this] {
            deleteSelectedModels();
            return true;
        });
    bindMenuHandler(menuitem::ModelClearStage, [this] {
        clearAllModels();
        Globals::staggerReset();
        return true;
    });
    bindMenuHandler(menuitem::ModelMoveToFront, [this] {
        if (stageModels_)
            stageModels_->moveSelToFront();
        refreshStage();
        return true;
    });
    // Plain functions, not pointers to members: g++ 12 with -fsanitize=vptr miscompiles
    // a call through a pointer to a member function and calls it on a wrong object.
    bindMenuHandler(menuitem::ModelMoveForward, [this] {
        moveSelectedModels([](StageModel& front) { return front.moveSelForward(); });
        return true;
    });
    bindMenuHandler(menuitem::ModelMoveBack, [this] {
        moveSelectedModels([](StageModel& front) { return front.moveSelBack(); });
        return true;
    });
    bindMenuHandler(menuitem::ModelMoveToBack, [this] {
        moveSelectedModels([](StageModel& front) { return front.moveSelToBack(); });
        return true;
    });
    bindMenuHandler(menuitem::ModelShowColorKey, [this] {
        if (!stageModels_)
            return true;
        const MenuItem* item = menuItem(menuitem::ModelShowColorKey);
        stageModels_->selectedSetShowColorKey(!(item && item->checked()));
        saveUndoState();
        refreshStage();
        return true;
    });
    bindMenuHandler(menuitem::ModelPaint, [this] {
        StageModel* first = stageModels_ ? stageModels_->getFirstSelected() : nullptr;
        if (!first)
            return true;
        first->checkLightingWindowExists();
        const StudioWindow* studio = first->getStudioWindow();
        const std::optional<Color> c =
            services().pickColor(QStringLiteral("Model color"), studio ? studio->modelColor() : colors::white);
        if (c && stageModels_)
            stageModels_->paintSelectedModel(*c);
        return true;
    });
    bindMenuHandler(menuitem::ModelShowinStudio, [this] {
        if (stageModels_)
            stageModels_->showSelectedStudioWindow();
        return true;
    });
    bindMenuHandler(menuitem::ModelFlip, [this] {
        if (!stageModels_)
            return true;
        saveUndoState();
        showWatch(true);
        stageModels_->flipSelected();
        showWatch(false);
        refreshStage();
        touchStage();
        return true;
    });
    bindMenuHandler(menuitem::ModelCopyLighting, [this] {
        StageModel* first = stageModels_ ? stageModels_->getFirstSelected() : nullptr;
        if (!first)
            return true;
        if (const LightingSnapshot* s = first->getInfo().theLightingSnapshot.get()) {
            host_.setLightingClip(s->clone());
            return true;
        }
        first->checkLightingWindowExists();
        if (const StudioWindow* studio = first->getStudioWindow())
            host_.setLightingClip(studio->getState());
        return true;
    });
    bindMenuHandler(menuitem::ModelPasteLighting, [this] {
        const std::shared_ptr<LightingSnapshot> clip = host_.lightingClip();
        if (stageModels_ && clip)
            stageModels_->selHaveLightingSnapshot(*clip);
        return true;
    });
    bindMenuHandler(menuitem::EditCopy, [this] {
        host_.setLightingClip(nullptr);
        return true;
    });
}

void StageWindow::deleteSelectedModels()
{
    if (!stageModels_)
        return;
    stageModels_ = stageModels_->deleteSelection();
    freeDeletedModels();
    refreshStage();
}

void StageWindow::EditPaste()
{
    const QString text = services().clipboardText();
    if (isStudioTag(text)) {
        if (StudioWindow* studio = studioOfTag(text)) {
            saveUndoState();
            addObjectFromWindow(studio, stageCenterX());
        }
        return;
    }
    if (PicturePtr pic = services().clipboardPicture()) {
        // A pasted picture shows as the backdrop, yet the kind and the custom picture stay.
        saveUndoState();
        if (dropInstall(pic, true))
            imageTheScene();
    }
}

// --- The stage picture ------------------------------------------------------------------------

void StageWindow::moveSelectedModels(StageModel* (*move)(StageModel& front))
{
    if (stageModels_)
        stageModels_ = move(*stageModels_);
    refreshStage();
}

PicturePtr StageWindow::getStagePicture(bool showKeys)
{
    if (lastStagePicture_)
        return lastStagePicture_;
    placeModels();
    return composeStagePicture(showKeys);
}

PicturePtr StageWindow::composeStagePicture(bool showKeys)
{
    if (lastStagePicture_)
        return lastStagePicture_;
    const int w = stageCanvas1_->QWidget::width();
    const int h = stageCanvas1_->QWidget::height();
    PicturePtr pic = Picture::create(w, h, colors::black);
    if (!pic)
        return nullptr;
    Graphics g(*pic);
    if (dropImage_)
        g.drawPicture(*dropImage_, 0, 0);
    if (worklight_) {
        g.foreColor = worklightNoteColor;
        g.textSize = worklightNoteSize;
        g.bold = true;
        g.drawString(QStringLiteral("Backdrop worklight on"), 10, 20);
        g.bold = false;
    }
    if (showGrid_) {
        g.foreColor = gridColor;
        g.penWidth = g.penHeight = 1;
        for (int x = w / 2; x < w; x += gridStep)
            g.drawLine(x, 0, x, h);
        for (int x = w / 2 - gridStep; x + gridStep > 0; x -= gridStep)
            g.drawLine(x, 0, x, h);
        for (int y = h; y > 0; y -= gridStep)
            g.drawLine(0, y, w, y);
    }
    if (stageModels_)
        stageModels_->drawObjects(g, -stageCanvas1_->left(), -stageCanvas1_->top(), showKeys);
    g.foreColor = colors::black;
    g.penWidth = g.penHeight = 1;
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, w, h - 1);
    return pic;
}

void StageWindow::stageCanvas1_Paint(Graphics& g)
{
    if (stageCanvasRepainting_)
        return;
    stageCanvasRepainting_ = true;
    if (PicturePtr stage = composeStagePicture(true))
        g.drawPicture(*stage, 0, 0);
    if (stageModels_)
        stageModels_->drawSelectionFrames(g, -stageCanvas1_->left(), -stageCanvas1_->top());
    // On screen the stage's left and bottom edges take the window's colour.
    g.foreColor = backgroundColor;
    g.penWidth = g.penHeight = 1;
    const int h = stageCanvas1_->QWidget::height();
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, stageCanvas1_->QWidget::width(), h - 1);
    stageCanvasRepainting_ = false;
}
