#include "pixels/LightRender.h"

#include "pixels/PictureArithmetic.h"

#include <algorithm>
#include <array>

GoboOpacity::GoboOpacity(const Picture& gobo)
    : width_(gobo.width()), height_(gobo.height()), opacity_(size_t(width_) * size_t(height_))
{
    for (int y = 0; y < height_; ++y) {
        const uint32_t* in = gobo.row(y);
        uint8_t* out = opacity_.data() + size_t(y) * size_t(width_);
        for (int x = 0; x < width_; ++x)
            out[x] = uint8_t(255 - Picture::greyOf(in[x]));
    }
}

namespace {

constexpr uint32_t opaqueBlack = 0xFF000000u;
constexpr uint32_t rgbMask = 0x00FFFFFFu;

// A colour drawn onto black through every opacity a: the pixel for index a.
std::array<uint32_t, 256> layerOverBlack(Color c)
{
    std::array<uint32_t, 256> table{};
    for (uint32_t a = 0; a < 256; ++a)
        table[a] = opaqueBlack | (Picture::blendChannel(c.red, 0, a) << 16)
            | (Picture::blendChannel(c.green, 0, a) << 8) | Picture::blendChannel(c.blue, 0, a);
    return table;
}

uint32_t blendPixel(uint32_t src, uint32_t dst, uint32_t a)
{
    return opaqueBlack | (Picture::blendChannel((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a) << 16)
        | (Picture::blendChannel((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a) << 8)
        | Picture::blendChannel(src & 0xFF, dst & 0xFF, a);
}

// Opacity of a mask pixel. Silhouettes are mostly pure black or white, which
// spare the weighting.
uint32_t maskOpacity(uint32_t px)
{
    const uint32_t rgb = px & rgbMask;
    if (rgb == 0)
        return 255;
    if (rgb == rgbMask)
        return 0;
    return 255u - Picture::greyOf(px);
}

} // namespace

void renderContribution(const LightLayer& layer, const Picture& positive, Picture& out)
{
    const int width = out.width();
    const int height = out.height();
    const int productRows = ColorLibrary::colorizedRows(height);
    const int productColumns = ColorLibrary::colorizedColumns(width);
    const QRect part = layer.part.isEmpty() ? out.bounds() : layer.part & out.bounds();
    if (part.isEmpty())
        return;
    // Columns x0 .. x1 - 1; of them the product reaches up to column product - 1.
    const int x0 = part.left();
    const int x1 = part.right() + 1;
    const int product = std::clamp(productColumns, x0, x1);

    // Through a gobo the layer takes every opacity; an open beam only the full one,
    // which leaves each colour as it is.
    std::array<uint32_t, 256> gel{}, tinted{};
    if (layer.gobo) {
        gel = layerOverBlack(layer.dimmed);
        tinted = layerOverBlack(layer.dimmedModel);
    }
    const uint32_t openGel = layer.dimmed.argb();
    const uint32_t openTinted = layer.dimmedModel.argb();

    std::vector<int> goboColumnBuffer(layer.gobo ? static_cast<size_t>(width) : 0);
    int* __restrict goboColumn = goboColumnBuffer.data();
    for (int x = x0; layer.gobo && x < x1; ++x)
        goboColumn[x] = Picture::mapCoord(x, layer.goboSource.x(), layer.goboSource.width(), width);

    Picture* modelMask = layer.modelMask;
    const Picture* silhouette = modelMask ? modelMask->mask().get() : nullptr;
    const bool colourMask = layer.colourModelMask;

    // The light layer along the current row; an open beam on the gel alone is one colour.
    std::vector<uint32_t> lightBuffer(static_cast<size_t>(width), openGel);
    uint32_t* __restrict light = lightBuffer.data();

    // One row of the light layer, for an opacity of the colour layer given per
    // column (a separate loop each for an open beam and a gobo).
    auto layerRow = [&](int y, auto opacityAt) {
        if (!modelMask) {
            for (int x = x0; x < x1; ++x)
                light[x] = gel[opacityAt(x)];
            return;
        }
        uint32_t* __restrict maskColour = colourMask ? modelMask->row(y) : nullptr;
        if (!silhouette) {
            // A model-mask picture without a mask covers everything.
            for (int x = x0; x < x1; ++x)
                light[x] = tinted[opacityAt(x)];
            if (maskColour)
                std::copy(light + x0, light + x1, maskColour + x0);
            return;
        }
        const uint32_t* __restrict silhouetteRow = silhouette->row(y);
        for (int x = x0; x < x1; ++x) {
            const uint8_t a = opacityAt(x);
            const uint32_t inside = tinted[a];
            if (maskColour)
                maskColour[x] = inside;
            const uint32_t s = maskOpacity(silhouetteRow[x]);
            light[x] = s == 255u ? inside : s == 0u ? gel[a] : blendPixel(inside, gel[a], s);
        }
    };

    // An open beam's row of the light layer: the tinted gel inside the silhouette, the
    // gel outside, blended only along its soft edge.
    auto openRow = [&](int y) {
        if (colourMask)
            std::fill(modelMask->row(y) + x0, modelMask->row(y) + x1, openTinted);
        if (!silhouette) {
            std::fill(light + x0, light + x1, openTinted);
            return;
        }
        const uint32_t* __restrict silhouetteRow = silhouette->row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t s = maskOpacity(silhouetteRow[x]);
            light[x] = s == 255u ? openTinted : s == 0u ? openGel : blendPixel(openTinted, openGel, s);
        }
    };

    for (int y = part.top(); y <= part.bottom(); ++y) {
        if (layer.gobo) {
            const int gy = Picture::mapCoord(y, layer.goboSource.y(), layer.goboSource.height(), height);
            const uint8_t* __restrict goboRow = layer.gobo->row(gy);
            layerRow(y, [=](int x) { return goboRow[goboColumn[x]]; });
        } else if (modelMask) {
            openRow(y);
        }

        uint32_t* result = out.row(y);
        if (y < productRows) {
            ColorLibrary::colorizeRow(light + x0, positive.row(y) + x0, result + x0, product - x0);
            std::fill(result + product, result + x1, opaqueBlack);
        } else {
            std::fill(result + x0, result + x1, opaqueBlack);
        }
    }
}
