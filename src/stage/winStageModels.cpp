// The models on the stage and the stage picture that shows them in front of the lit
// backdrop.
#include "stage/winStage.h"

#include "lighting/Globals.h"
#include "lighting/studioSetup.h"
#include "platform/DragDrop.h"
#include "platform/Graphics.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "stage/StageHost.h"
#include "studio/StudioHost.h"
#include "studio/winTVX.h"

#include <limits>
#include <optional>

namespace {

// Colour and size of the worklight note that composeStagePicture writes near the stage picture's
// top-left corner.
const Color worklightNoteColor(0x90, 0x90, 0x90);
const Color gridColor(0xA0, 0xA0, 0xA0);
constexpr int worklightNoteSize = 12;
// Grid lines stand this far apart.
constexpr int gridStep = 90;

} // namespace

// The head of the model list, which is the front-most model; null when the stage is empty.
stageObject* winStage::stageObjects() const
{
    return stageObjects_;
}

// A null studio adds nothing. The new model is linked in at the head, so it stands in front of
// every other model, and it is sized from the studio's picture before it is placed, because
// positionObjectOnCanvas centres and grounds it by its current width and height.
void winStage::addObjectFromWindow(winTVX* studio, int x)
{
    if (!studio)
        return;
    const PicturePtr pic = studio->getObjectPicture();
    stageObject1* obj = newModel();
    obj->initStageObject(this);
    obj->setStudioWindow(studio);
    obj->setModelName(studio->modelName());
    obj->setFlat(studio->modelIsFlat());
    obj->setFixedSize(studio->modelIsFixedSize());
    obj->setLink(stageObjects_);
    stageObjects_ = obj;
    obj->havePic(pic);
    positionObjectOnCanvas(*obj, x, newModelBase);
    // basey is the model's lower edge minus the canvas's lower edge: with the canvas at top 40 and
    // 300 high (lower edge 340) and the model at top 200 and 150 high (lower edge 350), basey is
    // 10.
    obj->setBasey(obj->top() + obj->height() - (stageCanvas1_->top() + stageCanvas1_->QWidget::height()));
    stageCanvas1_->refresh();
    touchStage();
}

// Rebuilds a model from saved info: it takes a clone of that info and stands at the saved place
// instead of being centred on a base line.
void winStage::addObjectFromInfo(const stageObjectInfo& info)
{
    stageObject1* obj = newModel();
    obj->initStageObject(this);
    obj->setInfo(info.clone());
    // For a 400 by 300 picture the control becomes 300 by 225, and findBounds then makes the box
    // match that size at 0, 0.
    if (info.isFlat && info.pic) {
        // A flat copy carries its coloured picture; its studio, once made, tints anew.
        // It takes the size it is drawn at, three quarters of that picture as every
        // model: placed at the picture's full size, the first drawing would shrink it
        // about its centre and base, and each load of the scene would move it.
        obj->setBounds(obj->left(), obj->top(), info.pic->width() * 3 / 4, info.pic->height() * 3 / 4);
        obj->findBounds();
    } else {
        obj->havePic(info.pic);
    }
    obj->setLink(stageObjects_);
    stageObjects_ = obj;
    // Only the place changes here; the size set just above is kept, and basey follows from that
    // saved place.
    obj->setBounds(info.canvasLeft, info.canvasTop, obj->width(), obj->height());
    obj->setBasey(obj->top() + obj->height() - (stageCanvas1_->top() + stageCanvas1_->QWidget::height()));
    touchStage();
}

// The new key is one past the largest key in stageObjects1_, so with keys 0, 3 and 5 the new model
// gets 6. rbegin needs the map to hold at least one entry, and discardModel never erases key 0.
// The map owns the model.
winStage::stageObject1* winStage::newModel()
{
    const int index = stageObjects1_.rbegin()->first + 1;
    return (stageObjects1_[index] = std::make_unique<stageObject1>(index)).get();
}

// Centres the model on x and puts its lower edge base pixels below the canvas's lower edge. With x
// 400 and width 151, left is 400 − 75.5 = 324.5, truncated to 324; with the canvas at top 40 and
// 300 high, base 10 and height 150, top is 340 + 10 − 150 = 200. The info's place is written too,
// so a saved scene keeps it.
void winStage::positionObjectOnCanvas(stageObject& obj, int x, int base)
{
    const int width = obj.width();
    const int height = obj.height();
    const int left = int(x - width / 2.0);
    const int top = stageCanvas1_->top() + stageCanvas1_->QWidget::height() + base - height;
    obj.setBounds(left, top, width, height);
    obj.getInfo().canvasLeft = left;
    obj.getInfo().canvasTop = top;
}

// Whichever studio changed, every model's box is measured again from the head back.
void winStage::modelChanged(winTVX*)
{
    if (stageObjects_)
        stageObjects_->findBounds();
    touchStage();
}

// The list updates and redraws each model bound to studio num; the whole stage is repainted only
// when some model shows its colour key.
void winStage::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (!stageObjects_)
        return;
    stageObjects_->studioLightingChanged(pic, num);
    // The keys reach beyond the models.
    if (stageObjects_ && stageObjects_->getAnyShowingColorKey())
        refreshStage();
}

void winStage::clearObjectSelection()
{
    if (stageObjects_)
        stageObjects_->deselectAll();
}

void winStage::placeModels()
{
    if (stageObjects_)
        stageObjects_->placeObjects();
}

void winStage::refreshStage()
{
    // Models are placed before the canvas paints: painting only draws.
    placeModels();
    stageCanvas1_->refresh();
}

// False on an empty stage and whenever another model covers the point in front of obj.
bool winStage::isObjectFront(const stageObject* obj, int x, int y) const
{
    return stageObjects_ && stageObjects_->getFrontObject(x, y) == obj;
}

stageObject* winStage::frontModelAt(int x, int y) const
{
    return stageObjects_ ? stageObjects_->getFrontObject(x, y) : nullptr;
}

// Does nothing for null or for the model already at the head.
void winStage::moveStageObjectToFront(stageObject* obj)
{
    if (!obj || obj == stageObjects_)
        return;
    obj->setLink(stageObjects_);
    stageObjects_ = obj;
}

// Models missing from the map and the model with key 0 are left alone; any other model's ownership
// moves into modelsGone_, so the object outlives its removal from the map.
void winStage::discardModel(stageObject* obj)
{
    auto it = stageObjects1_.find(obj->index());
    if (it == stageObjects1_.end() || it->first == 0)
        return;
    // Kept until the command or the mouse gesture that deletes it ends: the list may
    // still lead to it meanwhile, and a model may be deleted inside its own handler.
    modelsGone_.push_back(std::move(it->second));
    stageObjects1_.erase(it);
}

// While a model press is under way nothing is freed; stageCanvas::MouseUp calls this again once
// the press ends.
void winStage::freeDeletedModels()
{
    if (!pressedModel_)
        modelsGone_.clear();
}

// Unlinks obj: when it is the head, the head moves to the model behind it; otherwise the model
// whose link leads to obj is made to skip it. A model not in the list leaves every link unchanged.
void winStage::removeModel(stageObject* obj)
{
    if (!obj)
        return;
    if (stageObjects_ == obj) {
        stageObjects_ = obj->link();
    } else {
        for (stageObject* m = stageObjects_; m; m = m->link())
            if (m->link() == obj) {
                m->setLink(obj->link());
                break;
            }
    }
    // Cleared so the removed model no longer leads into the list.
    obj->setLink(nullptr);
    obj->deleteModel();
    discardModel(obj);
    freeDeletedModels();
    refreshStage();
}

// Every model is selected so deleteSelection takes them all; the head becomes whatever
// deleteSelection returns.
void winStage::clearAllModels()
{
    if (!stageObjects_)
        return;
    stageObjects_->selectAll();
    stageObjects_ = stageObjects_->deleteSelection();
    freeDeletedModels();
    refreshStage();
}

// The watch cursor shows while a studio window is made and loads menu model i; when no window can
// be made nothing is added, yet the cursor is still turned off.
void winStage::addModelByIndex(int i)
{
    showWatch(true);
    StudioHost& studioHost = host_.studioHost();
    if (winTVX* studio = winTVX::create(studioHost)) {
        studio->loadMenuModel(i, false);
        addObjectFromWindow(studio, stageCenterX());
    }
    showWatch(false);
}

// In window coordinates: a canvas at left 20 and 480 wide gives 260.
int winStage::stageCenterX() const
{
    return stageCanvas1_->left() + stageCanvas1_->QWidget::width() / 2;
}

// A case-insensitive test that the text begins with the studio tag word.
bool winStage::isStudioTag(const QString& text)
{
    return text.startsWith(winTVX::studioTagWord, Qt::CaseInsensitive);
}

// The text after the tag word is read as a number. A NaN fails both comparisons and is refused, as
// are values below 1 or above the largest int; a parsed 2.7 becomes 2 by truncation.
std::optional<int> winStage::studioTagNumber(const QString& text)
{
    if (!isStudioTag(text))
        return std::nullopt;
    // A number too large for a window number names none.
    const double n = textnum::valDouble(QStringView(text).mid(winTVX::studioTagWord.size()));
    if (!(n >= 1 && n <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(n);
}

// Null when the text carries no usable number, no studio window has that number, or that window is
// the face server.
winTVX* winStage::studioOfTag(const QString& text) const
{
    const std::optional<int> n = studioTagNumber(text);
    if (!n)
        return nullptr;
    winTVX* studio = host_.getStudioWindowByNumber(*n);
    // The face server is a hidden studio whose lights render only what the face view
    // needs: a model bound to it would stand half lit, and a double click on it would
    // bring the hidden window up.
    return studio && !studio->isFaceServer() ? studio : nullptr;
}

// --- Presses and drops on the stage canvas ---------------------------------------------------

stageCanvas::stageCanvas(winStage& stage, QWidget* parent, int left, int top, int width, int height)
    : Canvas(parent, left, top, width, height), stage_(stage)
{
    // Lets dragged text, such as a studio tag, reach DropObject.
    acceptTextDrop();
}

// Canvas coordinates are turned into window coordinates and then into the model's own: with the
// canvas at left 20, a press at x 100 is window x 120, and a model at left 90 gets x 30.
bool stageCanvas::MouseDown(int x, int y)
{
    // Only the front-most model under the point may take the press, so a press in an
    // overlap goes to the model the picture shows in front.
    const int wx = x + left();
    const int wy = y + top();
    if (stageObject* model = stage_.frontModelAt(wx, wy)) {
        // Set before the model's handler runs, so a model deleted inside that handler stays in
        // modelsGone_ until the press ends.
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

void stageCanvas::MouseDrag(int x, int y)
{
    if (!modelPressed_) {
        Canvas::MouseDrag(x, y);
        return;
    }
    // The model's own coordinates follow it as it moves.
    if (stageObject* model = stage_.pressedModel_)
        model->MouseDrag(x + left() - model->left(), y + top() - model->top());
}

void stageCanvas::MouseUp(int x, int y)
{
    if (!modelPressed_) {
        Canvas::MouseUp(x, y);
        return;
    }
    // pressedModel_ is cleared before freeDeletedModels, which frees nothing while a press is
    // held.
    modelPressed_ = false;
    if (stageObject* model = stage_.pressedModel_)
        model->MouseUp(x + left() - model->left(), y + top() - model->top());
    stage_.pressedModel_ = nullptr;
    stage_.freeDeletedModels();
}

// Text that is not a studio tag goes to the plain canvas handling; for a tag, the undo state is
// saved before the model is added at the mouse's x.
void stageCanvas::DropObject(DragItem& item)
{
    if (!winStage::isStudioTag(item.text())) {
        Canvas::DropObject(item);
        return;
    }
    // A tag naming no studio window adds nothing, whatever else the item carries.
    if (winTVX* studio = stage_.studioOfTag(item.text())) {
        stage_.saveUndoState();
        stage_.addObjectFromWindow(studio, stage_.mouseX());
    }
}

// --- Model commands ----------------------------------------------------------------------

void winStage::bindModelMenuHandlers()
{
    // addObjectFromWindow links the new model at the head, so after clearing the selection,
    // selecting the head selects just that model.
    bindMenuHandler(menuitem::modelAddName, [this](int i) {
        addModelByIndex(i);
        clearObjectSelection();
        if (stageObjects_)
            stageObjects_->setSelected(true);
        bringToFront();
        return true;
    });
    bindMenuHandler(menuitem::EditPaste, [this] {
        EditPaste();
        return true;
    });
    bindMenuHandler(menuitem::EditSelectAll, [this] {
        if (stageObjects_)
            stageObjects_->selectAll();
        return true;
    });
    // Clear and Model > Delete share one handler.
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
        if (stageObjects_)
            stageObjects_->moveSelToFront();
        refreshStage();
        return true;
    });
    // Each move returns the list's new head, which the handler stores because moving selected
    // models can change which model is front-most.
    const std::pair<QLatin1String, stageObject* (stageObject::*)()> depthMoves[] = {
        {menuitem::ModelMoveForward, &stageObject::moveSelForward},
        {menuitem::ModelMoveBack, &stageObject::moveSelBack},
        {menuitem::ModelMoveToBack, &stageObject::moveSelToBack},
    };
    for (const auto& [name, move] : depthMoves)
        bindMenuHandler(name, [this, move = move] {
            if (stageObjects_)
                stageObjects_ = (stageObjects_->*move)();
            refreshStage();
            return true;
        });
    // The new state is the opposite of the menu check, which EnableMenuItems sets when any
    // selected model shows its key.
    bindMenuHandler(menuitem::ModelShowColorKey, [this] {
        if (!stageObjects_)
            return true;
        const MenuItem* item = menuItem(menuitem::ModelShowColorKey);
        stageObjects_->selectedSetShowColorKey(!(item && item->checked()));
        saveUndoState();
        refreshStage();
        return true;
    });
    // The picker starts from the first selected model's studio colour, or white without a studio;
    // a cancelled picker returns no colour and nothing is painted.
    bindMenuHandler(menuitem::ModelPaint, [this] {
        stageObject* first = stageObjects_ ? stageObjects_->getFirstSelected() : nullptr;
        if (!first)
            return true;
        first->checkLightingWindowExists();
        const winTVX* studio = first->getStudioWindow();
        const std::optional<Color> c =
            services().pickColor(QStringLiteral("Model color"), studio ? studio->modelColor() : colors::white);
        if (c && stageObjects_)
            stageObjects_->paintSelectedModel(*c);
        return true;
    });
    bindMenuHandler(menuitem::ModelShowinStudio, [this] {
        if (stageObjects_)
            stageObjects_->showSelectedStudioWindow();
        return true;
    });
    bindMenuHandler(menuitem::ModelFlip, [this] {
        if (!stageObjects_)
            return true;
        saveUndoState();
        showWatch(true);
        stageObjects_->flipSelected();
        showWatch(false);
        refreshStage();
        touchStage();
        return true;
    });
    // Lighting saved in the model's info is copied first; only without it is the studio window's
    // current state taken.
    bindMenuHandler(menuitem::ModelCopyLighting, [this] {
        stageObject* first = stageObjects_ ? stageObjects_->getFirstSelected() : nullptr;
        if (!first)
            return true;
        if (const studioSetup* s = first->getInfo().theStudioSetup.get()) {
            host_.setLightingClip(s->clone());
            return true;
        }
        first->checkLightingWindowExists();
        if (const winTVX* studio = first->getStudioWindow())
            host_.setLightingClip(studio->getState());
        return true;
    });
    bindMenuHandler(menuitem::ModelPasteLighting, [this] {
        const std::shared_ptr<studioSetup> clip = host_.lightingClip();
        if (stageObjects_ && clip)
            stageObjects_->selHaveStudioSetup(*clip);
        return true;
    });
    // Emptying the lighting clip lets EnableMenuItems enable Edit > Paste again.
    bindMenuHandler(menuitem::EditCopy, [this] {
        host_.setLightingClip(nullptr);
        return true;
    });
}

// The head is taken from deleteSelection because the front-most model may be among those deleted.
void winStage::deleteSelectedModels()
{
    if (!stageObjects_)
        return;
    stageObjects_ = stageObjects_->deleteSelection();
    freeDeletedModels();
    refreshStage();
}

// A studio tag always ends the paste, even one naming no studio; only clipboard text that is not a
// tag lets a clipboard picture become the backdrop.
void winStage::EditPaste()
{
    const QString text = services().clipboardText();
    if (isStudioTag(text)) {
        if (winTVX* studio = studioOfTag(text)) {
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

PicturePtr winStage::getStagePicture(bool showKeys)
{
    // A frozen picture is returned as it is, without placing the models again.
    if (lastStagePicture_)
        return lastStagePicture_;
    placeModels();
    return composeStagePicture(showKeys);
}

// Layers from the back: black, the lit backdrop, the worklight note, the grid, the models, then
// black left and bottom edges.
PicturePtr winStage::composeStagePicture(bool showKeys)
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
        // Vertical lines run outward from the centre: for w 480 at 240, 330, 420, then 150, 60 and
        // −30, the last off the picture. Rows run up from the lower edge in gridStep steps.
        for (int x = w / 2; x < w; x += gridStep)
            g.drawLine(x, 0, x, h);
        for (int x = w / 2 - gridStep; x + gridStep > 0; x -= gridStep)
            g.drawLine(x, 0, x, h);
        for (int y = h; y > 0; y -= gridStep)
            g.drawLine(0, y, w, y);
    }
    // Model places are window coordinates, so the canvas's own place is subtracted: a model at
    // left 120 over a canvas at left 20 is drawn at x 100.
    if (stageObjects_)
        stageObjects_->drawObjects(g, -stageCanvas1_->left(), -stageCanvas1_->top(), showKeys);
    g.foreColor = colors::black;
    g.penWidth = g.penHeight = 1;
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, w, h - 1);
    return pic;
}

// Draws the composed picture with keys shown, then the selection frames, then repaints the left
// and bottom edges in the window's colour over the black ones the exported picture keeps.
void winStage::stageCanvas1_Paint(Graphics& g)
{
    // A paint that begins while another is still composing is dropped.
    if (stageCanvasRepainting_)
        return;
    stageCanvasRepainting_ = true;
    if (PicturePtr stage = composeStagePicture(true))
        g.drawPicture(*stage, 0, 0);
    if (stageObjects_)
        stageObjects_->drawSelectionFrames(g, -stageCanvas1_->left(), -stageCanvas1_->top());
    // On screen the stage's left and bottom edges take the window's colour.
    g.foreColor = backgroundColor;
    g.penWidth = g.penHeight = 1;
    const int h = stageCanvas1_->QWidget::height();
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, stageCanvas1_->QWidget::width(), h - 1);
    stageCanvasRepainting_ = false;
}
