// Model pictures: the header, the atlas table and the views built from them, in both
// layouts. The input is the red channel of the header and table corner; the rest of the
// picture is a fixed pattern, since no value is read from there.
#include "FuzzSupport.h"
#include "lighting/ModelPictures.h"

#include <algorithm>

namespace {
constexpr int tableColumns = 32;
constexpr int tableRows = 74;
// Eight strip views: enough for every path of the reader, small enough to be quick.
// Views further down a strip lie outside the picture, which the reader allows for.
constexpr qint64 maxPixels = 300LL * 200 * 8;

int read16(const uint8_t* p)
{
    return p[0] * 256 + p[1];
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8)
        return 0;
    const bool flip = data[0] & 1;
    const bool atlas = data[0] & 2;
    const int width = atlas ? 301 + read16(data + 1) % 900 : 1 + read16(data + 1) % 300;
    const int height = int(std::min<qint64>(1 + read16(data + 3) % (200 * 8), maxPixels / width));
    const int positions[] = {-1, data[5] % 74, data[6] % 74, data[7] % 74, ModelPictures::stripMaskPosition,
                             ModelPictures::atlasMaskPosition};
    data += 8;
    size -= 8;

    PicturePtr pic = Picture::create(width, height, colors::white);
    if (!pic)
        return 0;
    // Rows of changing grey, so that views copied from different places differ.
    for (int y = 0; y < height; ++y)
        std::fill(pic->row(y), pic->row(y) + width, Color(y, y, y).argb());
    for (size_t k = 0; k < size && k < size_t(tableColumns * tableRows); ++k) {
        const int x = int(k) % tableColumns;
        const int y = int(k) / tableColumns;
        if (x < width && y < height) {
            uint32_t& px = pic->row(y)[x];
            px = (px & 0xFF00FFFFu) | (uint32_t(data[k]) << 16);
        }
    }

    ModelPictures model;
    FUZZ_REQUIRE(model.init(pic, flip));
    FUZZ_REQUIRE(model.version() == (atlas ? ModelPictures::atlas : ModelPictures::strip));
    FUZZ_REQUIRE(model.getLeft() >= 0 && model.getWidth() >= 0 && model.getLeft() + model.getWidth() <= ModelPictures::viewWidth);
    FUZZ_REQUIRE(model.getTop() >= 0 && model.getHeight() >= 0 && model.getTop() + model.getHeight() <= ModelPictures::viewHeight);
    for (int i : positions) {
        const PicturePtr view = model.getPic(i);
        FUZZ_REQUIRE(view && view->width() == ModelPictures::viewWidth && view->height() == ModelPictures::viewHeight);
    }
    const PicturePtr mask = model.getModelMask();
    FUZZ_REQUIRE(mask && mask->width() == ModelPictures::viewWidth && mask->height() == ModelPictures::viewHeight);
    return 0;
}
