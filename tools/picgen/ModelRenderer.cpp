#include "ModelRenderer.h"

#include "lighting/Grid.h"

#include <QImageWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr float kPi = 3.14159265f;
constexpr Vec kModelSpot{0, 8, 0}; // where a model stands on the deck
constexpr float kDeckAlbedo = 0.3f;

// Light arriving at a surface, 0 to 1, to an 8-bit value: display gamma, so that a
// surface turning away from the light darkens as the eye expects.
uint8_t toByte(float light)
{
    static const std::array<uint8_t, 4097> table = [] {
        std::array<uint8_t, 4097> t{};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = uint8_t(std::lround(255.0 * std::pow(double(i) / 4096.0, 1.0 / 2.2)));
        return t;
    }();
    return table[size_t(std::clamp(light, 0.0f, 1.0f) * 4096.0f + 0.5f)];
}

float smoothstep(float x)
{
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3 - 2 * x);
}

// One light of the rig as it reaches a point: a spotlight at the position's place in
// feet, focused on the model, with a soft-edged beam and a gentle fall-off with distance.
struct Lamp {
    Vec place;
    Vec axis;
    float focusDistance2 = 1;
    float cosInner = 1, cosOuter = 1;

    Lamp(Vec at, const ModelPlan& plan) : place(at)
    {
        const Vec toFocus = plan.focus - at;
        axis = normalize(toFocus);
        focusDistance2 = dot(toFocus, toFocus);
        const float halfAngle = std::atan(plan.beamRadius / std::sqrt(focusDistance2));
        cosInner = std::cos(halfAngle * 0.65f);
        cosOuter = std::cos(halfAngle * 1.1f);
    }

    // The light falling on a surface at p facing n, before shadows.
    float reach(Vec p, Vec n) const
    {
        const Vec toLamp = place - p;
        const float d2 = dot(toLamp, toLamp);
        const float inv = 1.0f / std::sqrt(d2);
        const float facing = dot(n, toLamp) * inv;
        if (facing <= 0)
            return 0;
        const float offAxis = -dot(axis, toLamp) * inv;
        if (offAxis <= cosOuter)
            return 0;
        const float beam = smoothstep((offAxis - cosOuter) / (cosInner - cosOuter));
        const float falloff = std::min(focusDistance2 / d2, 1.6f);
        return facing * beam * falloff;
    }
};

// Header values live in the red channel; green and blue are kept high so that the
// header pixels stay nearly transparent where view 0 serves as a mask.
void put8(uint32_t* row, int column, int value)
{
    row[column] = 0xFF00FFFFu | (uint32_t(value & 0xFF) << 16);
}

// High byte first.
void put16(uint32_t* row, int column, int value)
{
    put8(row, column, value >> 8);
    put8(row, column + 1, value);
}

}

ModelRenderer::ModelRenderer(ModelPlan plan) : plan_(std::move(plan))
{
    const float pitch = plan_.pitchDegrees * kPi / 180.0f;
    forward_ = {0, std::cos(pitch), -std::sin(pitch)};
    up_ = {0, std::sin(pitch), std::cos(pitch)};
    right_ = {1, 0, 0};
}

void ModelRenderer::trace(bool clipToFrame)
{
    const int pixels = viewWidth * viewHeight;
    samples_.assign(size_t(pixels) * samplesPerPixel, Sample{});
    kind_.assign(size_t(pixels), Empty);
    count_.assign(size_t(pixels), 0);
    const float inv = 1.0f / plan_.scale;
    static constexpr float offsets[2] = {0.25f, 0.75f};

    for (int y = 0; y < viewHeight; ++y) {
        for (int x = 0; x < viewWidth; ++x) {
            const size_t pixel = size_t(y * viewWidth + x);
            if (clipToFrame && !plan_.frame.contains(x, y))
                continue;
            Sample figure[samplesPerPixel];
            Sample deck[samplesPerPixel];
            int hits = 0;
            for (int s = 0; s < samplesPerPixel; ++s) {
                const float px = float(x) + offsets[s & 1], py = float(y) + offsets[s >> 1];
                const Vec onPlane = kModelSpot + right_ * ((px - cx_) * inv) + up_ * ((cy_ - py) * inv);
                const Vec origin = onPlane - forward_ * 60.0f;
                Solid::Hit hit;
                if (plan_.solid.firstHit(origin, forward_, 0, 120.0f, hit)) {
                    const Vec p = origin + forward_ * hit.t;
                    // Shadow rays leave the surface a hair off the part that was hit.
                    const float albedo = plan_.albedo * plan_.solid.parts()[size_t(hit.part)].tone;
                    figure[hits++] = {p, plan_.solid.shadingNormal(p, hit), p + hit.normal * 0.01f, albedo};
                }
                const Vec onDeck = origin + forward_ * (-origin.z / forward_.z);
                deck[s] = {onDeck, {0, 0, 1}, onDeck + Vec{0, 0, 0.01f}, kDeckAlbedo};
            }
            Sample* out = &samples_[pixel * samplesPerPixel];
            if (hits * 2 >= samplesPerPixel) {
                // The silhouette is hard-edged; an edge pixel takes the shading of the
                // part of it that the figure covers.
                kind_[pixel] = Figure;
                count_[pixel] = uint8_t(hits);
                std::copy(figure, figure + hits, out);
            } else if (plan_.placement == ModelPlan::Placement::OnFloorLine && y >= floorLine) {
                kind_[pixel] = Deck;
                count_[pixel] = samplesPerPixel;
                std::copy(deck, deck + samplesPerPixel, out);
            }
        }
    }
}

bool ModelRenderer::prepare(QString& error)
{
    // A first trace, with the focus of the lights in the middle of the frame, finds
    // the figure's extent; the figure is then moved by whole pixels to its place in
    // the frame and traced again.
    const QRect& frame = plan_.frame;
    cx_ = float(frame.left()) + float(frame.width()) * 0.5f;
    cy_ = float(frame.top()) + float(frame.height()) * 0.5f + dot(plan_.focus - kModelSpot, up_) * plan_.scale;
    trace(false);
    int top = viewHeight, bottom = -1;
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x)
            if (kind_[size_t(y * viewWidth + x)] == Figure) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (bottom < 0) {
        error = QStringLiteral("the camera does not see the figure");
        return false;
    }
    if (plan_.placement == ModelPlan::Placement::OnFloorLine)
        cy_ += float(floorLine - 1 - bottom); // feet on the floor line
    else
        cy_ += float(frame.top() + 4 - top); // a little room above the head
    trace(true);

    box_ = QRect();
    for (int y = 0; y < viewHeight; ++y)
        for (int x = 0; x < viewWidth; ++x)
            if (kind_[size_t(y * viewWidth + x)] == Figure)
                box_ |= QRect(x, y, 1, 1);
    // The header shares view 0's top row, and a figure cut by the frame's top or sides
    // would look cropped on the stage.
    if (box_.top() < 2 || (plan_.placement == ModelPlan::Placement::OnFloorLine
                           && (box_.left() < 1 || box_.right() > viewWidth - 2))) {
        error = QStringLiteral("the figure does not fit the frame");
        return false;
    }
    strip_ = QImage(viewWidth, viewHeight * (positions + 1), QImage::Format_RGB32);
    if (strip_.isNull()) {
        error = QStringLiteral("out of memory");
        return false;
    }
    strip_.fill(0xFFFFFFFFu);
    writeSilhouette();
    return true;
}

void ModelRenderer::writeSilhouette()
{
    for (int y = 0; y < viewHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(strip_.scanLine(y));
        for (int x = 0; x < viewWidth; ++x)
            row[x] = kind_[size_t(y * viewWidth + x)] == Figure ? 0xFF000000u : 0xFFFFFFFFu;
    }
    auto* header = reinterpret_cast<uint32_t*>(strip_.scanLine(0));
    put16(header, 7, box_.left());
    put16(header, 9, box_.top());
    put16(header, 11, box_.width());
    put16(header, 13, box_.height());
    put16(header, 19, 0); // the atlas offset; a strip has none
    put8(header, 22, 0); // not a flat picture model
    put8(header, 23, 0); // not of fixed size
}

void ModelRenderer::renderView(int position)
{
    const Grid::Feet feet = Grid::feetOf(position);
    const Lamp lamp(Vec{float(feet.xloc), float(feet.yloc), float(feet.zloc)}, plan_);
    int hint = -1;
    // Several threads fill disjoint rows of the one strip at once: write through the
    // const pointer, since asking for a writable one may detach the image.
    uchar* bits = const_cast<uchar*>(strip_.constBits());
    const qsizetype stride = strip_.bytesPerLine();

    for (int y = 0; y < viewHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits + stride * (position * viewHeight + y));
        for (int x = 0; x < viewWidth; ++x) {
            const size_t pixel = size_t(y * viewWidth + x);
            const int count = count_[pixel];
            if (count == 0)
                continue; // stays white: unlit
            const Sample* s = &samples_[pixel * samplesPerPixel];
            float sum = 0;
            for (int i = 0; i < count; ++i) {
                const float light = lamp.reach(s[i].point, s[i].normal);
                if (light <= 0)
                    continue;
                const Vec from = s[i].shadowStart;
                if (!plan_.solid.blocked(from, lamp.place - from, 1.0f, hint))
                    sum += light * s[i].albedo;
            }
            const uint8_t lit = toByte(sum / float(count));
            const uint32_t negative = 255u - lit;
            row[x] = 0xFF000000u | (negative << 16) | (negative << 8) | negative;
        }
    }
}

bool ModelRenderer::save(const QString& path, QString& error) const
{
    // PNG keeps every value exactly; the header and the views need that.
    QImageWriter writer(path, "png");
    writer.setQuality(80); // light compression: fast to write, still lossless
    if (!writer.write(strip_)) {
        error = writer.errorString();
        return false;
    }
    return true;
}
