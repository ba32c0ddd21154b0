/*
 * Computes the backdrop's geometry and its light. Magnifications are clamped, fitted or derived
 * from the zoom value, and view rectangles and pan steps go through saturatedInt so that far
 * values saturate. gradientRows yields one colour per row, which fillRows paints into a picture or
 * lightView multiplies into the view row by row, leaving unreached pixels black.
 */
#include "stage/Backdrop.h"

#include "pixels/PictureArithmetic.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backdrop {

namespace {

// Far beyond any picture Qt can hold, yet adding a view's width cannot overflow.
constexpr double saturationBound = double(1 << 30);

// Twenty columns of 3-pixel cells and sixteen rows of 2-pixel cells make the 60 x 32 pattern.
constexpr int cellColumns = 20;
constexpr int cellRows = 16;
constexpr int cellWidth = 3;
constexpr int cellHeight = 2;

// One colour across a row, four pixels a store: the compiler leaves a plain fill
// loop at one pixel a store.
void fillRow(uint32_t* row, int n, uint32_t px)
{
    // With SSE2, x leaves the vector loop at the largest multiple of four not above n and the
    // scalar loop stores the rest (n = 10: two vector stores, two single ones); without SSE2 the
    // scalar loop stores all n.
    int x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(px));
    for (; x + 4 <= n; x += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), four);
#endif
    for (; x < n; ++x)
        row[x] = px;
}

} // namespace

float limitMag(float m)
{
    return std::min(maxMag, std::max(minMag, m));
}

float fitMag(int w, int h)
{
    // A picture with no pixels keeps magnification 1; e.g. 960 x 264 gives min(0.5, 1.0) = 0.5.
    if (w <= 0 || h <= 0)
        return 1.0f;
    return std::min(float(double(viewWidth) / w), float(double(viewHeight) / h));
}

int saturatedInt(double v)
{
    // NaN has no order, so clamp cannot bound it; it becomes 0.
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, -saturationBound, saturationBound));
}

QRect viewSource(int centreX, int centreY, float mag)
{
    const double m = mag;
    // E.g. centre (100, 50) at mag 2: left 100 - 120 = -20, top 50 - 66 = -16, size 240 x 132.
    return QRect(saturatedInt(centreX - (viewWidth / 2) / m), saturatedInt(centreY - (viewHeight / 2) / m),
                 int(viewWidth / m), int(viewHeight / m));
}

float zoomMag(double zoomValue)
{
    // E.g. zoomValue 100 gives 2.718; -300 gives about 0.05, raised to 0.1.
    return limitMag(float(std::pow(2.718, zoomValue / 100.0)));
}

int panCentre(int centre, int last, int now, float mag)
{
    // E.g. the pointer moving from 50 to 40 at mag 2 moves the centre 5 the other way, to centre +
    // 5.
    return saturatedInt(centre + double(last - now) / double(mag));
}

PicturePtr colorCellPattern()
{
    PicturePtr pattern = Picture::create(cellColumns * cellWidth, cellRows * cellHeight, colors::white);
    if (!pattern)
        return nullptr;
    for (int j = 0; j < cellRows; ++j) {
        for (int i = 0; i < cellColumns; ++i) {
            // Column 7 gives (21 + 40) % 60 = 1, so hue 1 / 60.
            const double hue = ((cellWidth * i + 40) % 60) / 60.0;
            // A saturation of 1.5 is taken as full.
            const double saturation = (i + j) % 2 == 0 ? 0.5 : 1.5;
            const uint32_t px = Color::fromHSV(hue, saturation, 1.0).argb();
            for (int y = cellHeight * j; y < cellHeight * (j + 1); ++y)
                std::fill_n(pattern->row(y) + cellWidth * i, cellWidth, px);
        }
    }
    return pattern;
}

Color gradientRow(ChannelSum top, ChannelSum bottom, int y, int height)
{
    // f falls from 1 at row 0 (all top); e.g. height 4, row 1 takes 0.75 of top and 0.25 of
    // bottom.
    const double f = double(height - y) / height;
    const double fs = float(f);
    const double gs = float(1.0 - f);
    const auto mix = [&](int t, int b) { return int(t * fs + b * gs); }; // Color clamps above 255
    return Color(mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue));
}

std::vector<uint32_t> gradientRows(ChannelSum top, ChannelSum bottom, int height)
{
    std::vector<uint32_t> rows(size_t(std::max(height, 0)));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = gradientRow(top, bottom, y, height).argb();
    return rows;
}

void fillRows(Picture& light, const std::vector<uint32_t>& rowLight)
{
    const int height = std::min(light.height(), int(rowLight.size()));
    for (int y = 0; y < height; ++y)
        fillRow(light.row(y), light.width(), rowLight[size_t(y)]);
}

void lightView(Picture& out, const std::vector<uint32_t>& rowLight, const Picture& view)
{
    const int width = out.width();
    const int columns = std::min(ColorLibrary::colorizedColumns(width), view.width());
    const int rows = std::min({ColorLibrary::colorizedRows(out.height()), int(rowLight.size()), view.height()});
    const uint32_t black = colors::black.argb();
    // One row of the light at a time, kept in the first-level cache: the light never
    // has to be drawn as a picture to light the view.
    std::vector<uint32_t> light(size_t(std::max(columns, 0)));
    for (int y = 0; y < out.height(); ++y) {
        uint32_t* row = out.row(y);
        int lit = 0;
        // Unlit rows, and the columns past `columns` in lit ones, are filled black.
        if (y < rows) {
            fillRow(light.data(), columns, rowLight[size_t(y)]);
            ColorLibrary::colorizeRow(light.data(), view.row(y), row, columns);
            lit = columns;
        }
        std::fill(row + lit, row + width, black);
    }
}

} // namespace backdrop
