#include "studio/StudioRender.h"

#include "lighting/LightControl.h"
#include "pixels/PixelRows.h"
#include "pixels/SaturatedAdd.h"

#include <algorithm>

namespace {

// The object picture's rows reach at least down to this row of the studio picture,
// so that a short model still stands on the stage's floor.
constexpr int objectPictureBottom = 178;

void copyOpaque(Picture& dest, const Picture& src, const QRect& r)
{
    const auto copy = pixelrows::best().copyOpaque;
    uint32_t* to = dest.row(r.top()) + r.left();
    const uint32_t* from = src.row(r.top()) + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, to += dest.stride(), from += src.stride())
        copy(to, from, r.width());
}

// The part r of src drawn through mask over the same part of under, into dest.
void drawOnto(Picture& dest, const Picture& src, const Picture& under, const Picture& mask, const QRect& r)
{
    const auto onto = pixelrows::best().throughMaskOnto;
    uint32_t* to = dest.row(r.top()) + r.left();
    for (int y = r.top(); y <= r.bottom(); ++y, to += dest.stride())
        onto(to, src.row(y) + r.left(), under.row(y) + r.left(), mask.row(y) + r.left(), r.width());
}

void fillRows(Picture& p, int fromRow, int toRow, Color c)
{
    const uint32_t v = c.argb();
    for (int y = std::max(fromRow, 0); y < std::min(toRow, p.height()); ++y)
        std::fill_n(p.row(y), p.width(), v);
}

// The bounds of the pixels of rows fromRow .. toRow - 1 that a mask does not hide
// entirely; empty when it hides them all.
QRect shownPart(const Picture& mask, int fromRow, int toRow)
{
    QRect shown;
    for (int y = std::max(fromRow, 0); y < std::min(toRow, mask.height()); ++y) {
        const uint32_t* row = mask.row(y);
        int x0 = 0;
        while (x0 < mask.width() && (row[x0] & 0xFFFFFFu) == 0xFFFFFFu)
            ++x0;
        if (x0 == mask.width())
            continue;
        int x1 = mask.width() - 1;
        while ((row[x1] & 0xFFFFFFu) == 0xFFFFFFu)
            --x1;
        shown |= QRect(x0, y, x1 - x0 + 1, 1);
    }
    return shown;
}

// A 10 x 10 picture that shows nothing.
PicturePtr transparentPicture()
{
    PicturePtr p = Picture::create(10, 10, colors::black);
    if (p && !p->createMask(255))
        return nullptr;
    return p;
}

} // namespace

StudioRender::StudioRender() = default;

PicturePtr StudioRender::newBuffer(int)
{
    return Picture::create(frameWidth, frameHeight, colors::black);
}

int StudioRender::makeBuffers(const BufferMaker& make)
{
    for (int n = 1; n <= bufferCount; ++n) {
        PicturePtr& buffer = buffers_[size_t(n)];
        buffer = make(n);
        if (!buffer)
            return n;
        // Nothing shows through 2 and 3 until a model's silhouette is drawn into them.
        if ((n == 2 || n == 3) && !buffer->createMask(255))
            return n;
    }
    maskPic_ = buffers_[2];
    modelMaskPic_ = buffers_[3];
    cache_ = buffers_[4];
    cacheValid_ = false;
    sum_ = buffers_[5];
    return 0;
}

// --- Inputs ------------------------------------------------------------------------------

void StudioRender::setLights(std::span<const LightControl* const> lights)
{
    lights_.fill(nullptr);
    std::copy_n(lights.begin(), std::min(lights.size(), lights_.size()), lights_.begin());
}

void StudioRender::setModel(ModelPtr model, const Picture* silhouette)
{
    model_ = std::move(model);
    cacheValid_ = false;
    if (!silhouette || !maskPic_)
        return;
    // The render shows through the figure and through the whole floor strip.
    if (const PicturePtr& mask = maskPic_->mask()) {
        mask->drawPicture(*silhouette, 0, 0);
        fillRows(*mask, floorY, frameHeight, colors::black);
        maskPicShown_ = {shownPart(*mask, 0, floorY), shownPart(*mask, floorY, frameHeight)};
        floorShownWhole_ = true;
    }
    if (const PicturePtr& mask = modelMaskPic_->mask())
        mask->drawPicture(*silhouette, 0, 0);
}

void StudioRender::setModelBox(const ModelBox& box)
{
    const ModelBox rounded = roundModelBox(box);
    // The cached sum covers the old box only.
    if (rounded != box_)
        cacheValid_ = false;
    box_ = rounded;
}

void StudioRender::setBackdrop(PicturePtr drop)
{
    backdrop_ = std::move(drop);
    // The face server draws no view, and a view without the backdrop does not show it.
    viewStale_ = viewStale_ || (showsBackdrop_ && !faceServer_);
}

void StudioRender::setFaceServer(bool on)
{
    // The face server sums no floor strip.
    faceServer_ = on;
    cacheValid_ = false;
}

// --- The render ----------------------------------------------------------------------------

StudioRender::Result StudioRender::render()
{
    Result result;
    if (!sum_)
        return result; // no buffers
    ++renders_;
    const SumArea area = sumArea();
    if (!solo_ && !cacheValid_) {
        sumCache(area);
        cacheValid_ = true;
        result.cacheSummed = true;
    }
    const bool sameArea = sumArea_ == area;
    sumWithSelected(area);
    // The face server's picture is the sum alone.
    if (!faceServer_)
        result.drawn = drawView(sameArea ? &area : nullptr);
    return result;
}

QRegion StudioRender::drawView(const SumArea* sameArea) const
{
    // The view is the backdrop with the sum drawn over it through maskPic's mask.
    // Outside the sum area the sum stays black from render to render, so while
    // nothing else changed only the sum area is drawn again, over the backdrop kept
    // from the last whole drawing.
    Picture& view = *buffers_[1];
    const ViewInputs inputs = viewInputs();
    const bool whole = !sameArea || !viewBackdrop_ || inputs != viewDrawnFrom_;
    QRegion drawn;
    if (whole) {
        if (!viewBackdrop_)
            viewBackdrop_ = Picture::create(frameWidth, frameHeight, colors::black);
        Picture& backdrop = viewBackdrop_ ? *viewBackdrop_ : view;
        drawBackdrop(backdrop);
        if (&backdrop != &view)
            view.drawPicture(backdrop, 0, 0);
        drawn = view.bounds();
    }
    if (model_) {
        for (int part = 0; part < 2; ++part) {
            for (const QRect& sum : whole ? SumArea{view.bounds(), QRect()} : *sameArea) {
                const QRect r = maskPicShown_[size_t(part)] & sum;
                if (r.isEmpty())
                    continue;
                // Where the mask shows the floor whole, its pixels go over unblended.
                if (part == 1 && floorShownWhole_)
                    copyOpaque(view, *sum_, r);
                else
                    drawOnto(view, *sum_, whole ? view : *viewBackdrop_, *maskPic_->mask(), r);
                drawn += r;
            }
        }
    }
    viewDrawnFrom_ = inputs;
    // Read after the drawing: the stamp of the view as this render leaves it.
    viewDrawnFrom_.view = view.writeStamp();
    viewStale_ = false;
    return drawn;
}

StudioRender::ViewInputs StudioRender::viewInputs() const
{
    const auto stamp = [](const Picture* p) { return p ? p->writeStamp() : 0; };
    const Picture* drop = backdrop_.get();
    return {stamp(drop),
            stamp(drop ? drop->mask().get() : nullptr),
            stamp(maskPic_->mask().get()),
            stamp(buffers_[1].get()),
            drop,
            model_.get(),
            maskPicShown_,
            background_,
            showsBackdrop_,
            floorShownWhole_};
}

StudioRender::SumArea StudioRender::sumArea() const
{
    // Every light is summed over the same rectangles: the model box and, but for the
    // face server, whose picture shows the face alone, the floor strip below the deck.
    // The face server takes only the blocks that reach into the face view: whole ones,
    // which the row sums add without a pixel-by-pixel tail.
    if (faceServer_)
        return {blockCover(box_.left, std::min(box_.right, faceArea.right() + 1), box_.top,
                           std::min(box_.deck, faceArea.bottom() + 1), frameWidth, frameHeight),
                QRect()};
    return {blockCover(box_.left, box_.right, box_.top, box_.deck, frameWidth, frameHeight),
            blockCover(0, frameWidth, box_.deck + 1, frameHeight, frameWidth, frameHeight)};
}

void StudioRender::lightImagesByLight(const Picture** perLight, bool selected) const
{
    // A light's picture is the studio picture's size; the sums read it row by row
    // at the studio picture's coordinates.
    for (size_t i = 0; i < lights_.size(); ++i) {
        const LightControl* lc = lights_[i];
        const Picture* image = lc ? lc->getImage().get() : nullptr;
        perLight[i] = lc && lc->isActive() && lc->isSelected() == selected && image && image->width() == frameWidth
                && image->height() == frameHeight
            ? image
            : nullptr;
    }
}

int StudioRender::lightImages(const Picture** images, bool selected) const
{
    const Picture* perLight[lightCount];
    lightImagesByLight(perLight, selected);
    return int(std::copy_if(perLight, perLight + lightCount, images, [](const Picture* p) { return p != nullptr; })
               - images);
}

void StudioRender::sumOver(Picture& dest, const Picture* base, const Picture* const* images, int count,
                           const SumArea& area)
{
    const uint32_t* rows[lightCount];
    const auto sum = rowAdders().back().sum;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int k = 0; k < count; ++k)
                rows[k] = images[k]->row(y) + r.left();
            sum(dest.row(y) + r.left(), base ? base->row(y) + r.left() : nullptr, rows, count, r.width());
        }
    }
}

void StudioRender::sumCache(const SumArea& area)
{
    // Outside the area the cached sum stays black; after a change of the area the old
    // one is cleared first.
    if (cacheArea_ != area) {
        cache_->fill(colors::black);
        cacheArea_ = area;
    }
    if (faceServer_) {
        // The face server sums one rectangle; only the lights that changed are read.
        if (faceCache_.area() != area[0])
            faceCache_.reset(area[0]);
        const Picture* perLight[lightCount];
        lightImagesByLight(perLight, false);
        faceCache_.update(perLight);
        faceCache_.store(*cache_);
        return;
    }
    const Picture* images[lightCount];
    sumOver(*cache_, nullptr, images, lightImages(images, false), area);
}

void StudioRender::sumWithSelected(const SumArea& area)
{
    // Outside the sum area the sum stays black; after a change of the area the old
    // one is cleared first.
    if (sumArea_ != area) {
        sum_->fill(colors::black);
        sumArea_ = area;
    }
    const Picture* images[lightCount];
    // In solo the selected lights are summed over black.
    sumOver(*sum_, solo_ ? nullptr : cache_.get(), images, lightImages(images, true), area);
    maskedCopiesStale_ = !faceServer_;
}

void StudioRender::bringMaskedCopiesUpToDate() const
{
    if (!maskedCopiesStale_)
        return;
    maskPic_->drawPicture(*sum_, 0, 0);
    modelMaskPic_->drawPicture(*sum_, 0, 0);
    maskedCopiesStale_ = false;
}

void StudioRender::drawBackdrop(Picture& view) const
{
    if (!showsBackdrop_) {
        view.fill(background_);
        return;
    }
    // The backdrop's middle columns, its bottom row just above the floor strip; black
    // wherever it does not reach. Black goes only where nothing opaque is drawn over it:
    // not under an unmasked backdrop, nor on the floor strip when the model's floor
    // shows whole.
    const QPoint at =
        backdrop_ ? QPoint((frameWidth - backdrop_->width()) / 2, floorY - backdrop_->height()) : QPoint();
    const QRect covered = backdrop_ && !backdrop_->mask()
                              ? QRect(at.x(), at.y(), backdrop_->width(), backdrop_->height()) & view.bounds()
                              : QRect();
    const int blackUntil = model_ && floorShownWhole_ ? floorY : frameHeight;
    const uint32_t black = colors::black.argb();
    for (int y = 0; y < blackUntil; ++y) {
        uint32_t* row = view.row(y);
        if (y < covered.top() || y > covered.bottom()) {
            std::fill_n(row, frameWidth, black);
        } else {
            std::fill_n(row, covered.left(), black);
            std::fill(row + covered.right() + 1, row + frameWidth, black);
        }
    }
    if (backdrop_)
        view.drawPicture(*backdrop_, at.x(), at.y());
}

// --- What the render gives ---------------------------------------------------------------------

const PicturePtr& StudioRender::buffer(int n) const
{
    static const PicturePtr none;
    if (n < 1 || n > bufferCount)
        return none;
    if (n == 2 || n == 3)
        bringMaskedCopiesUpToDate();
    if (n == 1 && viewStale_ && sum_)
        drawView(nullptr);
    return buffers_[size_t(n)];
}

PicturePtr StudioRender::objectPicture() const
{
    if (!model_ || !modelMaskPic_ || !sum_)
        return transparentPicture();
    const ModelBox box = modelBoxOf(*model_, false, floorY);
    const int width = box.right - box.left;
    const int height = std::max(std::clamp(model_->getHeight(), 0, frameHeight - box.top),
                                objectPictureBottom - box.top);
    if (width <= 0 || height <= 0)
        return transparentPicture();
    PicturePtr pic = Picture::create(width, height, colors::black);
    if (!pic)
        return nullptr;
    // Every picture of one model shares one mask, the silhouette's part, made again
    // only when the silhouette or the box changes: nobody draws into a reported
    // picture. Where the part reaches outside the studio picture nothing shows.
    const QRect part(box_.left, box_.top, width, height);
    const Picture* silhouette = modelMaskPic_->mask().get();
    const qint64 stamp = silhouette ? silhouette->writeStamp() : 0;
    if (!objectMask_ || objectMaskPart_ != part || objectMaskStamp_ != stamp) {
        objectMask_ = silhouette ? silhouette->copy(part) : nullptr;
        if (!objectMask_) {
            objectMask_ = Picture::create(width, height, colors::white);
            if (!objectMask_)
                return nullptr;
            if (silhouette)
                objectMask_->drawPicture(*silhouette, -box_.left, -box_.top);
        }
        objectMaskPart_ = part;
        objectMaskStamp_ = stamp;
    }
    pic->setMask(objectMask_);
    if (!silhouette) {
        pic->drawPicture(*sum_, -box_.left, -box_.top);
        return pic;
    }
    // The sum through the silhouette, as modelMaskPic shows it, over black.
    const QRect inside = part & sum_->bounds();
    const auto onto = pixelrows::best().throughMaskOnto;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        onto(pic->row(y - part.top()) + inside.left() - part.left(), sum_->row(y) + inside.left(), nullptr,
             silhouette->row(y) + inside.left(), inside.width());
    return pic;
}
