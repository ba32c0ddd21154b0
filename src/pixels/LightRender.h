#pragma once
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QRect>
#include <cstdint>
#include <vector>

// How much light a gobo lets through at each of its pixels: 255 minus the grey
// level its picture has there, as when the picture is drawn into a mask (dark
// passes light). Read once, since the gobo is kept unchanged for the whole run.
class GoboOpacity {
public:
    explicit GoboOpacity(const Picture& gobo);
    int width() const { return width_; }
    int height() const { return height_; }
    QRect bounds() const { return QRect(0, 0, width_, height_); }
    const uint8_t* row(int y) const { return opacity_.data() + size_t(y) * size_t(width_); }

private:
    int width_;
    int height_;
    std::vector<uint8_t> opacity_;
};

// What one light's contribution is made of, besides the positive view of the
// model lit from its position.
struct LightLayer {
    // The gel dimmed by level: the light outside the model's silhouette.
    Color dimmed;
    // The dimmed gel tinted by the model's paint colour: the light inside it.
    Color dimmedModel;
    // The gobo and the part of it stretched over the whole frame (non-empty,
    // inside the gobo). No gobo: the beam is open.
    const GoboOpacity* gobo = nullptr;
    QRect goboSource;
    // A frame-sized picture whose mask is the model's silhouette; its colour
    // pixels receive the tinted, gobo-cut light. None: the gel colour alone.
    Picture* modelMask = nullptr;
    // Whether the model-mask picture's colour pixels receive the tinted light; when
    // nobody reads them the writes can be spared, and the result is the same.
    bool colourModelMask = true;
    // The part of the frame rendered; the rest of the result, and of the model-mask
    // picture, keeps what it had. Empty: the whole frame.
    QRect part;
};

// Renders a light's contribution into `out` (frame-sized, as `positive`): the
// colour layer (the dimmed gel, cut by the gobo, tinted inside the silhouette)
// times the positive view, per channel, as ColorLibrary::colorize makes it (so the
// last column and the last two rows are black), over the layer's part of the frame.
//
// The steps are those of drawing pictures through masks, one after the other:
// the gobo drawn stretched into the colour layer's mask; the layer drawn through
// that mask onto black; the tinted layer drawn the same way into the model-mask
// picture, which is drawn through the silhouette onto the result; the product.
// They run fused in one pass per row here, with the same integer rules, so each
// pixel comes out exactly as the step-by-step drawing gives it.
void renderContribution(const LightLayer& layer, const Picture& positive, Picture& out);
