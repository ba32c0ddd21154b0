#include "stage/stageObject.h"

#include "platform/Graphics.h"
#include "stage/winStage.h"
#include "studio/winTVX.h"

#include <vector>

namespace {
const Color selectionFrameColor(0x80, 0x80, 0x80);
}

stageObject::stageObject(QWidget* parent, int left, int top, int width, int height)
    : Canvas(parent, left, top, width, height), info_(std::make_unique<stageObjectInfo>())
{
}

stageObject::~stageObject() = default;

// --- One model ------------------------------------------------------------------------

void stageObject::initStageObject(winStage* stage)
{
    info_ = std::make_unique<stageObjectInfo>();
    info_->pic = Picture::create(QWidget::width(), QWidget::height(), colors::white);
    info_->boxLeft = 0;
    info_->boxTop = 0;
    info_->boxWidth = QWidget::width();
    info_->boxHeight = QWidget::height();
    stageWindow_ = stage;
}

void stageObject::havePic(const PicturePtr& p)
{
    if (!p)
        return;
    // A flat model takes its studio's light as a tint of a picture of its own; that
    // colouring is not built yet, so a flat model shows as an ordinary one.
    setBounds(left(), top(), p->width() * 3 / 4, p->height() * 3 / 4);
    info_->pic = p;
    findBounds();
}

const PicturePtr& stageObject::getPic() const
{
    return info_->pic;
}

void stageObject::setStudioWindow(winTVX* studio)
{
    studioWindow_ = studio;
}

winTVX* stageObject::getStudioWindow() const
{
    return studioWindow_;
}

winStage* stageObject::getStageWindow() const
{
    return stageWindow_;
}

void stageObject::setSelected(bool b)
{
    if (b == selected_)
        return;
    selected_ = b;
    update();
}

void stageObject::redraw()
{
    if (stageWindow_)
        stageWindow_->refreshStage();
    else
        update();
}

// --- The list from this model to the back ------------------------------------------------

void stageObject::findBounds()
{
    for (stageObject* m = this; m; m = m->link()) {
        m->info_->boxLeft = 0;
        m->info_->boxTop = 0;
        m->info_->boxWidth = m->QWidget::width();
        m->info_->boxHeight = m->QWidget::height();
    }
}

void stageObject::deselectAll()
{
    for (stageObject* m = this; m; m = m->link())
        m->setSelected(false);
}

int stageObject::getSelectedCount() const
{
    int n = 0;
    for (const stageObject* m = this; m; m = m->link())
        n += m->selected_ ? 1 : 0;
    return n;
}

stageObject* stageObject::getFirstSelected()
{
    for (stageObject* m = this; m; m = m->link())
        if (m->selected_)
            return m;
    return nullptr;
}

bool stageObject::getAnySelShowingColorKey() const
{
    for (const stageObject* m = this; m; m = m->link())
        if (m->selected_ && m->showColorKey_)
            return true;
    return false;
}

void stageObject::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (!pic)
        return;
    stageObject* changed = nullptr;
    for (stageObject* m = this; m; m = m->link()) {
        const winTVX* studio = m->getStudioWindow();
        if (studio && studio->winNum() == num) {
            m->info_->pic = pic;
            changed = m;
        }
    }
    // One repaint of the stage shows every model that changed.
    if (changed)
        changed->redraw();
}

void stageObject::placeObjects()
{
    for (stageObject* m = this; m; m = m->link())
        m->placeObject();
}

void stageObject::placeObject()
{
    const PicturePtr& p = info_->pic;
    winStage* stage = stageWindow_;
    if (!p || !stage)
        return;
    // The model keeps its centre (half its width rounded, a half up) and its base line
    // whatever the size of its picture.
    const int centre = left() + (QWidget::width() + 1) / 2;
    setBounds(left(), top(), p->width() * 3 / 4, p->height() * 3 / 4);
    stage->positionObjectOnCanvas(*this, centre, basey_);
    info_->boxWidth = QWidget::width();
    info_->boxHeight = QWidget::height();
}

void stageObject::drawObjects(Graphics& g, int xoff, int yoff, [[maybe_unused]] bool showKeys) const
{
    // The models' colour keys, drawn behind and in front of them when shown, are not
    // built yet; no model shows one.
    std::vector<const stageObject*> frontToBack;
    for (const stageObject* m = this; m; m = m->link())
        frontToBack.push_back(m);
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it)
        (*it)->drawObject(g, xoff, yoff);
}

void stageObject::drawObject(Graphics& g, int xoff, int yoff) const
{
    const PicturePtr& p = info_->pic;
    if (!p)
        return;
    const QRect to(xoff + left(), yoff + top(), QWidget::width(), QWidget::height());
    // A fixed-size model is drawn without its border: 2 pixels at the sides and the top,
    // 8 at the bottom.
    const QRect from = info_->isFixSize ? QRect(2, 2, p->width() - 4, p->height() - 10) : p->bounds();
    g.drawPicture(*p, to, from);
}

void stageObject::Paint(Graphics& g)
{
    if (index() == 0 || !info_->pic || !selected_)
        return;
    g.foreColor = selectionFrameColor;
    g.penWidth = g.penHeight = 1;
    g.drawRect(info_->boxLeft, info_->boxTop, info_->boxWidth, info_->boxHeight);
}
