#include "stage/stageObject.h"

#include "lighting/Globals.h"
#include "lighting/PictureArithmetic.h"
#include "lighting/studioSetup.h"
#include "platform/Graphics.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "stage/StageHost.h"
#include "stage/winStage.h"
#include "studio/StudioHost.h"
#include "studio/winTVX.h"

#include <limits>
#include <vector>

namespace {

const Color selectionFrameColor(0x80, 0x80, 0x80);
// No press yet: the first press is never the second of a double click.
constexpr int64_t neverPressed = std::numeric_limits<int64_t>::min() / 2;
// The colour key's hub stands this far above the model's lower edge, in window
// coordinates (the key is drawn without the vertical shift).
constexpr int colorKeyRise = 120;

} // namespace

stageObject::stageObject(int index, QRect bounds)
    : index_(index), bounds_(bounds), clickTick_(neverPressed), info_(std::make_unique<stageObjectInfo>())
{
}

stageObject::~stageObject() = default;

// --- One model ------------------------------------------------------------------------

void stageObject::initStageObject(winStage* stage)
{
    info_ = std::make_unique<stageObjectInfo>();
    info_->initStageObjectInfo();
    info_->pic = Picture::create(std::max(width(), 1), std::max(height(), 1), colors::white);
    info_->boxLeft = 0;
    info_->boxTop = 0;
    info_->boxWidth = width();
    info_->boxHeight = height();
    stageWindow_ = stage;
}

void stageObject::havePic(const PicturePtr& p)
{
    if (!p)
        return;
    if (info_->isFlat) {
        setBounds(left(), top(), p->width(), p->height());
        picFlatStudio_ = p;
        info_->flatPic = p;
        colorizeFlat();
    } else {
        setBounds(left(), top(), p->width() * 3 / 4, p->height() * 3 / 4);
        info_->pic = p;
    }
    findBounds();
}

const PicturePtr& stageObject::getPic() const
{
    return info_->pic;
}

void stageObject::setInfo(std::unique_ptr<stageObjectInfo> info)
{
    if (!info)
        return;
    info_ = std::move(info);
    bounds_.moveTopLeft(QPoint(info_->canvasLeft, info_->canvasTop));
}

void stageObject::colorizeFlat()
{
    // The studio's picture is the size the model shows (at three quarters, as every
    // model), so the flat picture is scaled to it and the product kept at that size,
    // under the studio picture's silhouette. Pictures the studio reported are never
    // drawn into: the model keeps a picture of its own.
    const PicturePtr& studio = picFlatStudio_;
    if (!studio || !info_->flatPic)
        return;
    const QRect size = studio->bounds();
    PicturePtr flat = info_->flatPic->bounds() == size ? info_->flatPic
                                                        : info_->flatPic->scaled(info_->flatPic->bounds(), size.width(), size.height());
    PicturePtr product = flat ? ColorLibrary::colorize(*studio, *flat) : nullptr;
    if (!product)
        return;
    if (!info_->pic || info_->pic->bounds() != size || info_->pic == studio)
        info_->pic = Picture::create(size.width(), size.height(), colors::black);
    if (!info_->pic)
        return;
    info_->pic->drawPicture(*product, 0, 0);
    info_->pic->setMask(studio->hasMask() ? studio->mask()->clone() : nullptr);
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
    redraw();
}

void stageObject::redraw()
{
    if (stageWindow_)
        stageWindow_->refreshStage();
}

void stageObject::checkLightingWindowExists()
{
    if (!studioWindow_)
        createLightingWindow();
}

void stageObject::createLightingWindow()
{
    winStage* stage = stageWindow_;
    if (!stage)
        return;
    StudioHost& studioHost = stage->host().studioHost();
    winTVX* studio = winTVX::create(studioHost);
    if (!studio)
        return;
    const bool mirrored = info_->theStudioSetup && info_->theStudioSetup->flip;
    studio->loadMenuModel(studioHost.getModelIndexFromName(info_->modelName), mirrored);
    if (info_->theStudioSetup)
        studio->restoreState(*info_->theStudioSetup);
    setStudioWindow(studio);
    // The renders above reached the stage before the bond existed.
    takeStudioPicture(studio->getObjectPicture());
    stage->refreshStage();
}

void stageObject::freshenInfo()
{
    if (studioWindow_)
        info_->theStudioSetup = studioWindow_->getState();
}

std::unique_ptr<stageObject> stageObject::clone() const
{
    auto copy = std::make_unique<stageObject>();
    copy->info_ = info_->clone();
    return copy;
}

void stageObject::save(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const
{
    // From the tail back to this model.
    std::vector<const stageObject*> models;
    for (const stageObject* m = this; m; m = m->link())
        models.push_back(m);
    for (auto it = models.rbegin(); it != models.rend(); ++it)
        (*it)->info_->save(out, pics, nextPictureName);
}

ReadResult stageObject::read(LineReader& in, imagefiles::PictureFolder& pics)
{
    return info_->read(in, pics);
}

void stageObject::deleteModel()
{
    winTVX* studio = studioWindow_;
    if (!studio)
        return;
    if (winStage* stage = stageWindow_)
        stage->host().lightingWindowDelete(*studio);
    // A studio window only hides when closed while the program is not quitting.
    studio->close();
}

// --- The list from this model to the back ------------------------------------------------

template <class Visit> void stageObject::forEachSelected(Visit visit)
{
    // Collected first: a visit may make a studio window, whose renders reach the list.
    std::vector<stageObject*> chosen;
    for (stageObject* m = this; m; m = m->link())
        if (m->selected_)
            chosen.push_back(m);
    for (stageObject* m : chosen)
        visit(*m);
}

void stageObject::findBounds()
{
    for (stageObject* m = this; m; m = m->link()) {
        m->info_->boxLeft = 0;
        m->info_->boxTop = 0;
        m->info_->boxWidth = m->width();
        m->info_->boxHeight = m->height();
    }
}

void stageObject::deselectAll()
{
    for (stageObject* m = this; m; m = m->link())
        m->setSelected(false);
}

void stageObject::selectAll()
{
    for (stageObject* m = this; m; m = m->link())
        m->setSelected(true);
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

stageObject* stageObject::getFrontObject(int x, int y)
{
    for (stageObject* m = this; m; m = m->link()) {
        const stageObjectInfo& i = *m->info_;
        if (i.canvasLeft < x && x < i.canvasLeft + i.boxWidth && i.canvasTop < y && y < i.canvasTop + i.boxHeight)
            return m;
    }
    return nullptr;
}

void stageObject::slideSelection(int dx, int dy)
{
    bool moved = false;
    for (stageObject* m = this; m; m = m->link()) {
        if (!m->selected_)
            continue;
        m->setLeft(m->left() + dx);
        m->basey_ += dy;
        moved = true;
    }
    if (!moved)
        return;
    if (winStage* stage = stageWindow_) {
        stage->touchStage();
        // Placed again at once, so the next drag event measures from the new place.
        stage->refreshStage();
    }
}

stageObject* stageObject::deleteSelection()
{
    // From the back toward the front; the caller owns the models and frees those
    // this unlinks.
    std::vector<stageObject*> models;
    for (stageObject* m = this; m; m = m->link())
        models.push_back(m);
    stageObject* behind = nullptr;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        stageObject* m = *it;
        m->link_ = behind;
        if (m->selected_) {
            m->link_ = nullptr;
            m->deleteModel();
            if (winStage* stage = m->stageWindow_)
                stage->discardModel(m);
        } else {
            behind = m;
        }
    }
    return behind;
}

stageObject* stageObject::moveSelForward()
{
    // Walking from the front: a selected model passes the one in front of it, and the
    // model it passed is not compared with it again.
    stageObject* first = this;
    stageObject** at = &first;
    while (stageObject* x = *at) {
        stageObject* y = x->link_;
        if (y && y->selected_) {
            x->link_ = y->link_;
            y->link_ = x;
            *at = y;
        }
        at = &x->link_;
    }
    return first;
}

stageObject* stageObject::moveSelBack()
{
    // Walking from the front: a selected model passes the one behind it, which is not
    // examined itself.
    stageObject* first = this;
    stageObject** at = &first;
    while (stageObject* x = *at) {
        stageObject* y = x->link_;
        if (x->selected_ && y) {
            x->link_ = y->link_;
            y->link_ = x;
            *at = y;
        }
        at = &x->link_;
    }
    return first;
}

stageObject* stageObject::moveSelToBack()
{
    // From the back toward the front, each selected model goes behind the last one, so
    // the front-most of them ends back-most. A selected back-most model stays.
    std::vector<stageObject*> models;
    for (stageObject* m = this; m; m = m->link())
        models.push_back(m);
    stageObject* first = models.back();
    for (auto it = models.rbegin() + 1; it != models.rend(); ++it) {
        stageObject* x = *it;
        x->link_ = first;
        if (x->selected_) {
            x->link_ = nullptr;
            first->moveToBack(x);
        } else {
            first = x;
        }
    }
    return first;
}

stageObject* stageObject::moveSelToFront()
{
    std::vector<stageObject*> models;
    for (stageObject* m = this; m; m = m->link())
        models.push_back(m);
    winStage* stage = stageWindow_;
    // Walking from the back, each selected model is unlinked and made the head, so the
    // selected ones keep their order among themselves.
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        stageObject* m = *it;
        if (!m->selected_ || !stage)
            continue;
        stageObject* head = stage->stageObjects();
        if (head == m)
            continue;
        for (stageObject* p = head; p; p = p->link_)
            if (p->link_ == m) {
                p->link_ = m->link_;
                break;
            }
        stage->moveStageObjectToFront(m);
    }
    for (stageObject* m = stage ? stage->stageObjects() : this; m; m = m->link_)
        if (!m->selected_)
            return m;
    return nullptr;
}

void stageObject::moveToBack(stageObject* m)
{
    stageObject* last = this;
    while (last->link_)
        last = last->link_;
    if (last == m)
        return;
    last->link_ = m;
    m->link_ = nullptr;
}

bool stageObject::getAnyShowingColorKey() const
{
    for (const stageObject* m = this; m; m = m->link())
        if (m->showColorKey_)
            return true;
    return false;
}

bool stageObject::getAnySelShowingColorKey() const
{
    for (const stageObject* m = this; m; m = m->link())
        if (m->selected_ && m->showColorKey_)
            return true;
    return false;
}

void stageObject::selectedSetShowColorKey(bool b)
{
    for (stageObject* m = this; m; m = m->link())
        if (m->selected_)
            m->showColorKey_ = b;
}

void stageObject::takeStudioPicture(const PicturePtr& p)
{
    if (!p)
        return;
    if (info_->isFlat) {
        picFlatStudio_ = p;
        if (!info_->flatPic)
            info_->flatPic = p;
        colorizeFlat();
    } else {
        info_->pic = p;
    }
}

void stageObject::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (!pic)
        return;
    stageObject* changed = nullptr;
    for (stageObject* m = this; m; m = m->link()) {
        winTVX* studio = m->getStudioWindow();
        if (!studio || studio->winNum() != num)
            continue;
        m->takeStudioPicture(pic);
        m->info_->theStudioSetup = studio->getState();
        changed = m;
    }
    // One repaint of the stage shows every model that changed.
    if (changed)
        changed->redraw();
}

void stageObject::paintSelectedModel(Color c)
{
    forEachSelected([c](stageObject& m) {
        m.checkLightingWindowExists();
        if (winTVX* studio = m.getStudioWindow())
            studio->paintModel(c);
    });
}

void stageObject::showSelectedStudioWindow()
{
    forEachSelected([](stageObject& m) {
        m.checkLightingWindowExists();
        if (winTVX* studio = m.getStudioWindow())
            studio->bringToFront();
    });
}

void stageObject::selHaveStudioSetup(const studioSetup& s)
{
    forEachSelected([&s](stageObject& m) {
        m.checkLightingWindowExists();
        if (winTVX* studio = m.getStudioWindow())
            studio->restoreState(s);
        m.info_->theStudioSetup = s.clone();
    });
}

void stageObject::flipSelected()
{
    forEachSelected([](stageObject& m) {
        m.checkLightingWindowExists();
        winTVX* studio = m.getStudioWindow();
        winStage* stage = m.getStageWindow();
        if (!studio || !stage)
            return;
        m.info_->flip = !studio->getState()->flip;
        studio->loadMenuModel(stage->host().studioHost().getModelIndexFromName(m.info_->modelName), m.info_->flip);
    });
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
    // whatever the size of its picture. A model that keeps its width keeps its left
    // edge too: recomputed from the centre it would creep by a pixel left of column 0.
    const int oldLeft = left();
    const int newWidth = p->width() * 3 / 4;
    const bool sameWidth = newWidth == width();
    const int centre = left() + (width() + 1) / 2;
    setBounds(left(), top(), newWidth, p->height() * 3 / 4);
    stage->positionObjectOnCanvas(*this, centre, basey_);
    if (sameWidth) {
        setLeft(oldLeft);
        info_->canvasLeft = oldLeft;
    }
    info_->boxWidth = width();
    info_->boxHeight = height();
}

void stageObject::drawObjects(Graphics& g, int xoff, int yoff, bool showKeys)
{
    std::vector<stageObject*> frontToBack;
    for (stageObject* m = this; m; m = m->link())
        frontToBack.push_back(m);
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) {
        stageObject& m = **it;
        const bool key = showKeys && m.showColorKey_;
        if (key)
            m.drawColorKey(g, xoff, yoff, 0);
        m.drawObject(g, xoff, yoff);
        if (key)
            m.drawColorKey(g, xoff, yoff, 1);
    }
}

void stageObject::drawObject(Graphics& g, int xoff, int yoff) const
{
    const PicturePtr& p = info_->pic;
    if (!p || width() <= 0 || height() <= 0)
        return;
    const QRect to(xoff + left(), yoff + top(), width(), height());
    // A fixed-size model is drawn without its border: 2 pixels at the sides and the top,
    // 8 at the bottom.
    const QRect from = info_->isFixSize ? QRect(2, 2, p->width() - 4, p->height() - 10) : p->bounds();
    if (const Picture* shown = scaledPicture(from))
        g.drawPicture(*shown, to.x(), to.y());
    else
        g.drawPicture(*p, to, from);
}

const Picture* stageObject::scaledPicture(const QRect& from) const
{
    const PicturePtr& p = info_->pic;
    const qint64 maskStamp = p->hasMask() ? p->mask()->writeStamp() : 0;
    ScaledPicture& c = scaled_;
    const bool fresh = c.pic && c.source == p && c.stamp == p->writeStamp() && c.maskStamp == maskStamp
        && c.from == from && c.pic->bounds().size() == bounds_.size();
    if (!fresh) {
        c = ScaledPicture{p, p->writeStamp(), maskStamp, from, nullptr};
        // Outside the picture reads as white; the part the stage draws lies inside.
        if (p->bounds().contains(from))
            c.pic = p->scaled(from, width(), height());
    }
    return c.pic.get();
}

void stageObject::drawColorKey(Graphics& g, int xoff, int, int pass)
{
    checkLightingWindowExists();
    if (winTVX* studio = studioWindow_)
        studio->drawColorKey(g, left() + width() / 2 + xoff, top() + height() - colorKeyRise, pass);
}

void stageObject::drawSelectionFrames(Graphics& g, int xoff, int yoff) const
{
    g.foreColor = selectionFrameColor;
    g.penWidth = g.penHeight = 1;
    for (const stageObject* m = this; m; m = m->link()) {
        if (m->index_ == 0 || !m->info_->pic || !m->selected_)
            continue;
        const stageObjectInfo& i = *m->info_;
        g.drawRect(xoff + m->left() + i.boxLeft, yoff + m->top() + i.boxTop, i.boxWidth, i.boxHeight);
    }
}

// --- Mouse --------------------------------------------------------------------------------

bool stageObject::MouseDown(int x, int y)
{
    winStage* stage = stageWindow_;
    if (index_ <= 0 || !stage)
        return false;
    if (!stage->isObjectFront(this, x + left(), y + top()))
        return false;
    dragx_ = x;
    dragy_ = y;
    stage->clearLightSelection();
    const int64_t now = services().ticks();
    if (now < clickTick_ + Globals::gDoubleClickTicks) {
        checkLightingWindowExists();
        if (winTVX* studio = studioWindow_)
            studio->bringToFront();
        return true;
    }
    clickTick_ = now;
    if (services().modifiers().shift) {
        setSelected(!selected_);
    } else if (!selected_) {
        if (stageObject* head = stage->stageObjects())
            head->deselectAll();
        setSelected(true);
    }
    return true;
}

void stageObject::MouseDrag(int x, int y)
{
    winStage* stage = stageWindow_;
    if (!stage || (x == dragx_ && y == dragy_))
        return;
    if (stageObject* head = stage->stageObjects())
        head->slideSelection(x - dragx_, y - dragy_);
}

void stageObject::MouseUp(int, int)
{
    info_->canvasLeft = left();
    info_->canvasTop = top();
    winStage* stage = stageWindow_;
    if (!stage)
        return;
    const bool offLeft = left() + width() < 1;
    const bool offRight = left() >= winStage::canvasLeft + winStage::dropWidth;
    if (offLeft || offRight)
        stage->removeModel(this);
}
