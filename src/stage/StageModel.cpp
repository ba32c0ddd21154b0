#include "stage/StageModel.h"

#include "lighting/Globals.h"
#include "pixels/PictureArithmetic.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/Graphics.h"
#include "platform/Services.h"
#include "pixels/TextFile.h"
#include "stage/StageHost.h"
#include "stage/StageWindow.h"
#include "studio/StudioHost.h"
#include "studio/StudioWindow.h"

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

StageModel::StageModel(int index, QRect bounds)
    : index_(index), bounds_(bounds), clickTick_(neverPressed), info_(std::make_unique<StageModelRecord>())
{
}

StageModel::~StageModel() = default;

// --- One model ------------------------------------------------------------------------

void StageModel::initStageModel(StageWindow* stage)
{
    info_ = std::make_unique<StageModelRecord>();
    info_->initStageModelRecord();
    info_->pic = Picture::create(std::max(width(), 1), std::max(height(), 1), colors::white);
    info_->boxLeft = 0;
    info_->boxTop = 0;
    info_->boxWidth = width();
    info_->boxHeight = height();
    stageWindow_ = stage;
}

void StageModel::havePic(const PicturePtr& p)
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

const PicturePtr& StageModel::getPic() const
{
    return info_->pic;
}

void StageModel::setInfo(std::unique_ptr<StageModelRecord> info)
{
    if (!info)
        return;
    info_ = std::move(info);
    bounds_.moveTopLeft(QPoint(info_->canvasLeft, info_->canvasTop));
}

void StageModel::colorizeFlat()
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

void StageModel::setStudioWindow(StudioWindow* studio)
{
    studioWindow_ = studio;
}

StudioWindow* StageModel::getStudioWindow() const
{
    return studioWindow_;
}

StageWindow* StageModel::getStageWindow() const
{
    return stageWindow_;
}

void StageModel::setSelected(bool b)
{
    if (b == selected_)
        return;
    selected_ = b;
    redraw();
}

void StageModel::redraw()
{
    if (stageWindow_)
        stageWindow_->refreshStage();
}

void StageModel::checkLightingWindowExists()
{
    if (!studioWindow_)
        createLightingWindow();
}

void StageModel::createLightingWindow()
{
    StageWindow* stage = stageWindow_;
    if (!stage)
        return;
    StudioHost& studioHost = stage->host().studioHost();
    StudioWindow* studio = StudioWindow::create(studioHost, true, [&](StudioWindow& s) {
        const bool mirrored = info_->theLightingSnapshot && info_->theLightingSnapshot->flip;
        s.loadMenuModel(studioHost.getModelIndexFromName(info_->modelName), mirrored);
        if (info_->theLightingSnapshot)
            s.restoreState(*info_->theLightingSnapshot);
    });
    if (!studio)
        return;
    setStudioWindow(studio);
    // The renders above reached the stage before the bond existed.
    takeStudioPicture(studio->getObjectPicture());
    stage->refreshStage();
}

void StageModel::freshenInfo()
{
    if (studioWindow_)
        info_->theLightingSnapshot = studioWindow_->getState();
}

std::unique_ptr<StageModel> StageModel::clone() const
{
    auto copy = std::make_unique<StageModel>();
    copy->info_ = info_->clone();
    return copy;
}

void StageModel::save(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const
{
    // From the tail back to this model.
    std::vector<const StageModel*> models;
    for (const StageModel* m = this; m; m = m->link())
        models.push_back(m);
    for (auto it = models.rbegin(); it != models.rend(); ++it)
        (*it)->info_->save(out, pics, nextPictureName);
}

ReadResult StageModel::read(LineReader& in, imagefiles::PictureFolder& pics)
{
    return info_->read(in, pics);
}

void StageModel::deleteModel()
{
    StudioWindow* studio = studioWindow_;
    if (!studio)
        return;
    if (StageWindow* stage = stageWindow_)
        stage->host().lightingWindowDelete(*studio);
    // A studio window only hides when closed while the program is not quitting.
    studio->close();
}

// --- The list from this model to the back ------------------------------------------------

template <class Visit> void StageModel::forEachSelected(Visit visit)
{
    // Collected first: a visit may make a studio window, whose renders reach the list.
    std::vector<StageModel*> chosen;
    for (StageModel* m = this; m; m = m->link())
        if (m->selected_)
            chosen.push_back(m);
    for (StageModel* m : chosen)
        visit(*m);
}

void StageModel::findBounds()
{
    for (StageModel* m = this; m; m = m->link()) {
        m->info_->boxLeft = 0;
        m->info_->boxTop = 0;
        m->info_->boxWidth = m->width();
        m->info_->boxHeight = m->height();
    }
}

void StageModel::deselectAll()
{
    for (StageModel* m = this; m; m = m->link())
        m->setSelected(false);
}

void StageModel::selectAll()
{
    for (StageModel* m = this; m; m = m->link())
        m->setSelected(true);
}

int StageModel::getSelectedCount() const
{
    int n = 0;
    for (const StageModel* m = this; m; m = m->link())
        n += m->selected_ ? 1 : 0;
    return n;
}

StageModel* StageModel::getFirstSelected()
{
    for (StageModel* m = this; m; m = m->link())
        if (m->selected_)
            return m;
    return nullptr;
}

StageModel* StageModel::getFrontObject(int x, int y)
{
    for (StageModel* m = this; m; m = m->link()) {
        const StageModelRecord& i = *m->info_;
        if (i.canvasLeft < x && x < i.canvasLeft + i.boxWidth && i.canvasTop < y && y < i.canvasTop + i.boxHeight)
            return m;
    }
    return nullptr;
}

void StageModel::slideSelection(int dx, int dy)
{
    bool moved = false;
    for (StageModel* m = this; m; m = m->link()) {
        if (!m->selected_)
            continue;
        m->setLeft(m->left() + dx);
        m->basey_ += dy;
        moved = true;
    }
    if (!moved)
        return;
    if (StageWindow* stage = stageWindow_) {
        stage->touchStage();
        // Placed again at once, so the next drag event measures from the new place.
        stage->refreshStage();
    }
}

StageModel* StageModel::deleteSelection()
{
    // From the back toward the front; the caller owns the models and frees those
    // this unlinks.
    std::vector<StageModel*> models;
    for (StageModel* m = this; m; m = m->link())
        models.push_back(m);
    StageModel* behind = nullptr;
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        StageModel* m = *it;
        m->link_ = behind;
        if (m->selected_) {
            m->link_ = nullptr;
            m->deleteModel();
            if (StageWindow* stage = m->stageWindow_)
                stage->discardModel(m);
        } else {
            behind = m;
        }
    }
    return behind;
}

StageModel* StageModel::moveSelForward()
{
    // Walking from the front: a selected model passes the one in front of it, and the
    // model it passed is not compared with it again.
    StageModel* first = this;
    StageModel** at = &first;
    while (StageModel* x = *at) {
        StageModel* y = x->link_;
        if (y && y->selected_) {
            x->link_ = y->link_;
            y->link_ = x;
            *at = y;
        }
        at = &x->link_;
    }
    return first;
}

StageModel* StageModel::moveSelBack()
{
    // Walking from the front: a selected model passes the one behind it, which is not
    // examined itself.
    StageModel* first = this;
    StageModel** at = &first;
    while (StageModel* x = *at) {
        StageModel* y = x->link_;
        if (x->selected_ && y) {
            x->link_ = y->link_;
            y->link_ = x;
            *at = y;
        }
        at = &x->link_;
    }
    return first;
}

StageModel* StageModel::moveSelToBack()
{
    // From the back toward the front, each selected model goes behind the last one, so
    // the front-most of them ends back-most. A selected back-most model stays.
    std::vector<StageModel*> models;
    for (StageModel* m = this; m; m = m->link())
        models.push_back(m);
    StageModel* first = models.back();
    for (auto it = models.rbegin() + 1; it != models.rend(); ++it) {
        StageModel* x = *it;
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

StageModel* StageModel::moveSelToFront()
{
    std::vector<StageModel*> models;
    for (StageModel* m = this; m; m = m->link())
        models.push_back(m);
    StageWindow* stage = stageWindow_;
    // Walking from the back, each selected model is unlinked and made the head, so the
    // selected ones keep their order among themselves.
    for (auto it = models.rbegin(); it != models.rend(); ++it) {
        StageModel* m = *it;
        if (!m->selected_ || !stage)
            continue;
        StageModel* head = stage->stageModels();
        if (head == m)
            continue;
        for (StageModel* p = head; p; p = p->link_)
            if (p->link_ == m) {
                p->link_ = m->link_;
                break;
            }
        stage->moveStageModelToFront(m);
    }
    for (StageModel* m = stage ? stage->stageModels() : this; m; m = m->link_)
        if (!m->selected_)
            return m;
    return nullptr;
}

void StageModel::moveToBack(StageModel* m)
{
    StageModel* last = this;
    while (last->link_)
        last = last->link_;
    if (last == m)
        return;
    last->link_ = m;
    m->link_ = nullptr;
}

bool StageModel::getAnyShowingColorKey() const
{
    for (const StageModel* m = this; m; m = m->link())
        if (m->showColorKey_)
            return true;
    return false;
}

bool StageModel::getAnySelShowingColorKey() const
{
    for (const StageModel* m = this; m; m = m->link())
        if (m->selected_ && m->showColorKey_)
            return true;
    return false;
}

void StageModel::selectedSetShowColorKey(bool b)
{
    for (StageModel* m = this; m; m = m->link())
        if (m->selected_)
            m->showColorKey_ = b;
}

void StageModel::takeStudioPicture(const PicturePtr& p)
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

void StageModel::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (!pic)
        return;
    StageModel* changed = nullptr;
    for (StageModel* m = this; m; m = m->link()) {
        StudioWindow* studio = m->getStudioWindow();
        if (!studio || studio->winNum() != num)
            continue;
        m->takeStudioPicture(pic);
        m->info_->theLightingSnapshot = studio->getState();
        changed = m;
    }
    // One repaint of the stage shows every model that changed.
    if (changed)
        changed->redraw();
}

void StageModel::paintSelectedModel(Color c)
{
    forEachSelected([c](StageModel& m) {
        m.checkLightingWindowExists();
        if (StudioWindow* studio = m.getStudioWindow())
            studio->paintModel(c);
    });
}

void StageModel::showSelectedStudioWindow()
{
    forEachSelected([](StageModel& m) {
        m.checkLightingWindowExists();
        if (StudioWindow* studio = m.getStudioWindow())
            studio->bringToFront();
    });
}

void StageModel::selHaveLightingSnapshot(const LightingSnapshot& s)
{
    forEachSelected([&s](StageModel& m) {
        m.checkLightingWindowExists();
        if (StudioWindow* studio = m.getStudioWindow())
            studio->restoreState(s);
        m.info_->theLightingSnapshot = s.clone();
    });
}

void StageModel::flipSelected()
{
    forEachSelected([](StageModel& m) {
        m.checkLightingWindowExists();
        StudioWindow* studio = m.getStudioWindow();
        StageWindow* stage = m.getStageWindow();
        if (!studio || !stage)
            return;
        m.info_->flip = !studio->getState()->flip;
        studio->loadMenuModel(stage->host().studioHost().getModelIndexFromName(m.info_->modelName), m.info_->flip);
    });
}

void StageModel::placeObjects()
{
    for (StageModel* m = this; m; m = m->link())
        m->placeObject();
}

void StageModel::placeObject()
{
    const PicturePtr& p = info_->pic;
    StageWindow* stage = stageWindow_;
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

void StageModel::drawObjects(Graphics& g, int xoff, int yoff, bool showKeys)
{
    std::vector<StageModel*> frontToBack;
    for (StageModel* m = this; m; m = m->link())
        frontToBack.push_back(m);
    for (auto it = frontToBack.rbegin(); it != frontToBack.rend(); ++it) {
        StageModel& m = **it;
        const bool key = showKeys && m.showColorKey_;
        if (key)
            m.drawColorKey(g, xoff, yoff, 0);
        m.drawObject(g, xoff, yoff);
        if (key)
            m.drawColorKey(g, xoff, yoff, 1);
    }
}

void StageModel::drawObject(Graphics& g, int xoff, int yoff) const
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

const Picture* StageModel::scaledPicture(const QRect& from) const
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

void StageModel::drawColorKey(Graphics& g, int xoff, int, int pass)
{
    checkLightingWindowExists();
    if (StudioWindow* studio = studioWindow_)
        studio->drawColorKey(g, left() + width() / 2 + xoff, top() + height() - colorKeyRise, pass);
}

void StageModel::drawSelectionFrames(Graphics& g, int xoff, int yoff) const
{
    g.foreColor = selectionFrameColor;
    g.penWidth = g.penHeight = 1;
    for (const StageModel* m = this; m; m = m->link()) {
        if (m->index_ == 0 || !m->info_->pic || !m->selected_)
            continue;
        const StageModelRecord& i = *m->info_;
        g.drawRect(xoff + m->left() + i.boxLeft, yoff + m->top() + i.boxTop, i.boxWidth, i.boxHeight);
    }
}

// --- Mouse --------------------------------------------------------------------------------

bool StageModel::MouseDown(int x, int y)
{
    StageWindow* stage = stageWindow_;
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
        if (StudioWindow* studio = studioWindow_)
            studio->bringToFront();
        return true;
    }
    clickTick_ = now;
    if (services().modifiers().shift) {
        setSelected(!selected_);
    } else if (!selected_) {
        if (StageModel* head = stage->stageModels())
            head->deselectAll();
        setSelected(true);
    }
    return true;
}

void StageModel::MouseDrag(int x, int y)
{
    StageWindow* stage = stageWindow_;
    if (!stage || (x == dragx_ && y == dragy_))
        return;
    if (StageModel* head = stage->stageModels())
        head->slideSelection(x - dragx_, y - dragy_);
}

void StageModel::MouseUp(int, int)
{
    info_->canvasLeft = left();
    info_->canvasTop = top();
    StageWindow* stage = stageWindow_;
    if (!stage)
        return;
    const bool offLeft = left() + width() < 1;
    const bool offRight = left() >= StageWindow::canvasLeft + StageWindow::dropWidth;
    if (offLeft || offRight)
        stage->removeModel(this);
}
