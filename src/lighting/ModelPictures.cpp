#include "lighting/ModelPictures.h"

#include "lighting/Globals.h"

#include <algorithm>
#include <cstring>

namespace {

// Header fields, in pixel row 0.
constexpr int boxLeftColumn = 7;
constexpr int boxTopColumn = 9;
constexpr int boxWidthColumn = 11;
constexpr int boxHeightColumn = 13;
constexpr int secondRectOffsetColumn = 19;
constexpr int flatFlagColumn = 22;
constexpr int fixedSizeFlagColumn = 23;

// Atlas table entry fields, in the entry's pixel row.
constexpr int firstRectColumn = 2;
constexpr int secondRectColumn = 14;
constexpr int mirrorReferenceColumn = 26;
constexpr int ownEntry = 255;

constexpr int lastPosition = 72;
constexpr int headerRows = 1;

} // namespace

bool ModelPictures::init(PicturePtr pic, bool flip)
{
    flip_ = flip;
    havePicture(std::move(pic));
    return pic_ != nullptr;
}

void ModelPictures::havePicture(PicturePtr pic)
{
    pic_ = std::move(pic);
    version_ = (pic_ && pic_->width() > viewWidth) ? atlas : strip;
    isFlat_ = readData(flatFlagColumn, 0) == 1;
    isFixedSize_ = readData(fixedSizeFlagColumn, 0) == 1;
}

int ModelPictures::readData(int x, int y) const
{
    if (!pic_ || x < 0 || y < 0 || x >= pic_->width() || y >= pic_->height())
        return 0;
    return int((pic_->row(y)[x] >> 16) & 0xFFu);
}

int ModelPictures::read16(int x, int y) const
{
    return readData(x, y) * 256 + readData(x + 1, y);
}

int ModelPictures::getLeft() const
{
    return std::min(read16(boxLeftColumn, 0), viewWidth);
}

int ModelPictures::getTop() const
{
    return std::min(read16(boxTopColumn, 0), viewHeight);
}

int ModelPictures::getWidth() const
{
    return std::min(read16(boxWidthColumn, 0), viewWidth - getLeft());
}

int ModelPictures::getHeight() const
{
    return std::min(read16(boxHeightColumn, 0), viewHeight - getTop());
}

PicturePtr ModelPictures::getModelMask() const
{
    return getPic(version_ == atlas ? atlasMaskPosition : stripMaskPosition);
}

PicturePtr ModelPictures::getPic(int i) const
{
    // Parts of the view that the model picture does not cover are unlit in a
    // light view (white negates to black) and outside the figure in the silhouette.
    PicturePtr view = Picture::create(viewWidth, viewHeight, colors::white);
    if (!view || !pic_ || i < 0 || i > lastPosition)
        return view;
    if (flip_)
        i = Globals::mirrorLight(i);
    bool mirrored = flip_;
    if (version_ == atlas)
        mirrored = buildAtlasView(i, *view);
    else
        buildStripView(i, *view);
    return mirrored ? Globals::flipPicture(*view) : view;
}

void ModelPictures::buildStripView(int i, Picture& view) const
{
    copyRect(Rect{0, i * viewHeight, viewWidth, viewHeight, 0, 0}, view);
}

bool ModelPictures::buildAtlasView(int i, Picture& view) const
{
    const int reference = readData(mirrorReferenceColumn, i);
    const bool own = reference == ownEntry;
    const int entry = own ? i : reference;

    auto rectAt = [&](int column, int sourceYOffset) {
        return Rect{read16(column, entry),
                    read16(column + 2, entry) + sourceYOffset,
                    read16(column + 4, entry),
                    read16(column + 6, entry),
                    read16(column + 8, entry),
                    read16(column + 10, entry)};
    };
    copyRect(rectAt(firstRectColumn, 0), view);
    copyRect(rectAt(secondRectColumn, read16(secondRectOffsetColumn, 0)), view);
    // A referenced row holds the partner position's view, which is this one mirrored.
    return own ? flip_ : !flip_;
}

void ModelPictures::copyRect(const Rect& r, Picture& view) const
{
    // Clip in view coordinates: the target rectangle, the view, and the model
    // picture shifted to where the source rectangle lands.
    const int shiftX = r.dx - r.sx;
    const int shiftY = r.dy - r.sy;
    const int left = std::max({r.dx, 0, shiftX});
    // Row 0 of the picture is the header, data and not figure: it is never copied.
    const int top = std::max({r.dy, 0, shiftY + headerRows});
    const int right = std::min({r.dx + r.width, view.width(), shiftX + pic_->width()});
    const int bottom = std::min({r.dy + r.height, view.height(), shiftY + pic_->height()});
    if (left >= right || top >= bottom)
        return;
    const size_t bytes = size_t(right - left) * sizeof(uint32_t);
    for (int y = top; y < bottom; ++y)
        std::memcpy(view.row(y) + left, pic_->row(y - shiftY) + (left - shiftX), bytes);
}
