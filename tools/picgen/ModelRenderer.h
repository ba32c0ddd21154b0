#pragma once
#include "Solid.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

// What to render for one model picture: the figure, how the camera frames it and
// where the rig's lights are aimed.
struct ModelPlan {
    QString name; // the file name without its extension
    Solid solid;
    float albedo = 0.8f; // share of the light the figure sends back

    // How the camera frames the figure.
    enum class Placement {
        OnFloorLine, // centred, feet on the studio's floor line, the lit deck below
        PortraitCorner, // head and shoulders filling `frame`, no deck
    };
    Placement placement = Placement::OnFloorLine;
    float scale = 22.0f; // pixels per foot
    float pitchDegrees = 14.0f; // the camera looks down on the deck by this much
    QRect frame{0, 0, 300, 200}; // nothing of the model lies outside it

    // Every light is focused on `focus` with a beam `beamRadius` feet wide there.
    Vec focus{0, 8, 3};
    float beamRadius = 4.0f;
};

// Renders one model picture in the strip layout: 71 views of 300 x 200 stacked top
// to bottom; view 0 the silhouette (black on white) with the header in its top row,
// view k the figure lit by light position k, stored as a negative (black = fully lit).
class ModelRenderer {
public:
    static constexpr int viewWidth = 300;
    static constexpr int viewHeight = 200;
    static constexpr int floorLine = 150; // first row of the deck strip
    static constexpr int positions = 70;

    explicit ModelRenderer(ModelPlan plan);

    const QString& name() const { return plan_.name; }

    // Frames the figure, traces what the camera sees and writes view 0 and the
    // header. False, with a reason, when the figure does not fit its frame.
    bool prepare(QString& error);
    // Writes view `position` (1 to 70). Views may be rendered on several threads at once.
    void renderView(int position);

    const QImage& strip() const { return strip_; }
    QRect box() const { return box_; }
    bool save(const QString& path, QString& error) const;

private:
    enum Kind : uint8_t { Empty, Figure, Deck };
    struct Sample {
        Vec point;
        Vec normal; // for shading
        Vec shadowStart; // where a ray toward a lamp begins
        float albedo = 0; // share of the light the surface sends back
    };
    static constexpr int samplesPerPixel = 4;

    // Fills the samples of every pixel, of the frame only when `clipToFrame`.
    void trace(bool clipToFrame);
    void writeSilhouette();

    const ModelPlan plan_;
    Vec forward_, up_, right_;
    float cx_ = 0, cy_ = 0; // pixel where the deck point (0, 8, 0) lands
    std::vector<Sample> samples_; // samplesPerPixel per pixel
    std::vector<uint8_t> kind_;
    std::vector<uint8_t> count_; // samples of the pixel's kind
    QRect box_;
    QImage strip_;
};
