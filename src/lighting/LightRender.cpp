/*
 * Renders one light's contribution row by row. A colour layer is built from the dimmed gel and,
 * over the model, the tinted gel, faded per column by the gobo's grey. ColorLibrary::colorizePixel
 * then combines it with the positive view of the model into out. Both colours are first tabulated
 * for all 256 opacities, so the inner loops only index arrays. When a model-mask picture is given,
 * its colour pixels receive the tinted layer, and its silhouette decides per pixel how much of the
 * tinted layer replaces the plain gel.
 */
#include "lighting/LightRender.h"

#include "lighting/PictureArithmetic.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// A colour drawn through a mask level onto black, for every opacity a = 255 - level.
std::array<uint32_t, 256> layerOverBlack(Color c)
{
    std::array<uint32_t, 256> table{};
    for (uint32_t a = 0; a < 256; ++a)
        table[a] = 0xFF000000u | (Picture::blendChannel(c.red, 0, a) << 16)
            | (Picture::blendChannel(c.green, 0, a) << 8) | Picture::blendChannel(c.blue, 0, a);
    return table;
}

uint32_t blendPixel(uint32_t src, uint32_t dst, uint32_t a)
{
    return 0xFF000000u | (Picture::blendChannel((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a) << 16)
        | (Picture::blendChannel((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a) << 8)
        | Picture::blendChannel(src & 0xFF, dst & 0xFF, a);
}

} // namespace

void renderContribution(const LightLayer& layer, const Picture& positive, Picture& out)
{
    const int width = out.width();
    const int height = out.height();
    // Only the rows and columns that colorizePixel covers get a result; the rest of out is set to
    // opaque black.
    const int productRows = ColorLibrary::colorizedRows(height);
    const int productColumns = ColorLibrary::colorizedColumns(width);

    // Indexing gel[a] equals blending the colour at opacity a over black, so 255 gives the full
    // colour and 0 gives black.
    const std::array<uint32_t, 256> gel = layerOverBlack(layer.dimmed);
    const std::array<uint32_t, 256> tinted = layerOverBlack(layer.dimmedModel);

    // Opacity of the colour layer per column of the current row: 255 (open) without
    // a gobo, else 255 minus the grey of the gobo pixel that lands there.
    std::vector<uint8_t> opacity(static_cast<size_t>(width), 255);
    std::vector<int> goboColumn;
    // The column mapping into the gobo source is the same for every row, so it is worked out once
    // here.
    if (layer.gobo) {
        goboColumn.resize(size_t(width));
        for (int x = 0; x < width; ++x)
            goboColumn[size_t(x)] = Picture::mapCoord(x, layer.goboSource.x(), layer.goboSource.width(), width);
    }

    Picture* modelMask = layer.modelMask;
    const Picture* silhouette = modelMask ? modelMask->mask().get() : nullptr;

    std::vector<uint32_t> light(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        if (layer.gobo) {
            // The gobo row is chosen per output row; a white gobo pixel (grey 255) gives opacity
            // 0, and a black one keeps the light at 255.
            const int gy = Picture::mapCoord(y, layer.goboSource.y(), layer.goboSource.height(), height);
            const uint32_t* goboRow = layer.gobo->row(gy);
            for (int x = 0; x < width; ++x)
                opacity[size_t(x)] = uint8_t(255 - Picture::greyOf(goboRow[goboColumn[size_t(x)]]));
        }

        // The light layer of this row.
        if (!modelMask) {
            for (int x = 0; x < width; ++x)
                light[size_t(x)] = gel[opacity[size_t(x)]];
        } else {
            uint32_t* maskColour = modelMask->row(y);
            const uint32_t* silhouetteRow = silhouette ? silhouette->row(y) : nullptr;
            for (int x = 0; x < width; ++x) {
                const uint8_t a = opacity[size_t(x)];
                const uint32_t inside = tinted[a];
                maskColour[x] = inside;
                // Without a mask the model-mask picture covers everything.
                const uint32_t s = silhouetteRow ? 255u - Picture::greyOf(silhouetteRow[x]) : 255u;
                // An s of 255 inside the silhouette takes the tinted colour and an s of 0 outside
                // takes the plain gel; a silhouette grey of 64 gives s = 191, a blend of the two
                // at 191.
                if (s == 255u)
                    light[size_t(x)] = inside;
                else if (s == 0u)
                    light[size_t(x)] = gel[a];
                else
                    light[size_t(x)] = blendPixel(inside, gel[a], s);
            }
        }

        uint32_t* __restrict result = out.row(y);
        // The model-mask colour row was written before this check, so that picture is filled for
        // every row, even past the colourized rows.
        if (y >= productRows) {
            std::fill(result, result + width, 0xFF000000u);
            continue;
        }
        const uint32_t* __restrict view = positive.row(y);
        const uint32_t* __restrict lightRow = light.data();
        for (int x = 0; x < productColumns; ++x)
            result[x] = ColorLibrary::colorizePixel(lightRow[x], view[x]);
        std::fill(result + productColumns, result + width, 0xFF000000u);
    }
}
