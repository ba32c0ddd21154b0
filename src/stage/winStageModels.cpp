// The models on the stage and the stage picture that shows them in front of the lit
// backdrop.
#include "stage/winStage.h"

#include "platform/Graphics.h"
#include "studio/winTVX.h"

namespace {

const Color worklightNoteColor(0x90, 0x90, 0x90);
const Color gridColor(0xA0, 0xA0, 0xA0);
constexpr int worklightNoteSize = 12;
// Grid lines stand this far apart.
constexpr int gridStep = 90;

} // namespace

stageObject* winStage::stageObjects() const
{
    return stageObjects_;
}

void winStage::addObjectFromWindow(winTVX* studio, int x)
{
    if (!studio)
        return;
    const PicturePtr pic = studio->getObjectPicture();
    auto* obj = new stageObject1(stageCanvas1_);
    obj->setObjectName(QStringLiteral("stageObject1"));
    stageObjects1_.add(obj);
    obj->initStageObject(this);
    obj->setStudioWindow(studio);
    obj->show();
    obj->setModelName(studio->modelName());
    obj->setFlat(studio->modelIsFlat());
    obj->setFixedSize(studio->modelIsFixedSize());
    obj->setLink(stageObjects_);
    stageObjects_ = obj;
    obj->havePic(pic);
    positionObjectOnCanvas(*obj, x, newModelBase);
    obj->setBasey(obj->top() + obj->QWidget::height() - (stageCanvas1_->top() + stageCanvas1_->QWidget::height()));
    stageCanvas1_->refresh();
    touchStage();
}

void winStage::positionObjectOnCanvas(stageObject& obj, int x, int base)
{
    const int width = obj.QWidget::width();
    const int height = obj.QWidget::height();
    const int left = int(x - width / 2.0);
    const int top = stageCanvas1_->top() + stageCanvas1_->QWidget::height() + base - height;
    obj.setBounds(left, top, width, height);
    obj.getInfo().canvasLeft = left;
    obj.getInfo().canvasTop = top;
}

void winStage::modelChanged(winTVX*)
{
    if (stageObjects_)
        stageObjects_->findBounds();
    touchStage();
}

void winStage::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (stageObjects_)
        stageObjects_->studioLightingChanged(pic, num);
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

// --- The stage picture ------------------------------------------------------------------------

PicturePtr winStage::getStagePicture(bool showKeys)
{
    if (lastStagePicture_)
        return lastStagePicture_;
    placeModels();
    return composeStagePicture(showKeys);
}

PicturePtr winStage::composeStagePicture(bool showKeys) const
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
    if (stageObjects_)
        stageObjects_->drawObjects(g, -stageCanvas1_->left(), -stageCanvas1_->top(), showKeys);
    g.foreColor = colors::black;
    g.penWidth = g.penHeight = 1;
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, w, h - 1);
    return pic;
}

void winStage::stageCanvas1_Paint(Graphics& g)
{
    if (stageCanvasRepainting_)
        return;
    stageCanvasRepainting_ = true;
    if (PicturePtr stage = composeStagePicture(true))
        g.drawPicture(*stage, 0, 0);
    // On screen the stage's left and bottom edges take the window's colour.
    g.foreColor = backgroundColor;
    g.penWidth = g.penHeight = 1;
    const int h = stageCanvas1_->QWidget::height();
    g.drawLine(0, -1, 0, h);
    g.drawLine(0, h - 1, stageCanvas1_->QWidget::width(), h - 1);
    stageCanvasRepainting_ = false;
}
