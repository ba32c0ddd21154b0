#pragma once
#include "lighting/ModelPictures.h"
#include "lighting/Grid.h"
#include "pixels/Color.h"
#include "pixels/Picture.h"
#include "studio/ModelBox.h"
#include "studio/RunningSum.h"

#include <QRect>
#include <QRegion>
#include <array>
#include <functional>
#include <span>

class LightControl;

// A studio's picture made from its lights, free of any window: the active lights
// summed over the model box and the floor strip (the unselected ones kept in a cached
// sum, the selected ones added on top at each render), seen through the model's masks
// over the backdrop or a plain background.
//
// It owns render buffers 1 to 5: the model view, the sum seen through the silhouette
// and the floor, the sum through the silhouette alone, the cached sum of the
// unselected lights and the sum of all lights. A render tells what part of the model
// view it drew, so that whoever shows the view repaints just that.
class StudioRender {
public:
    static constexpr int frameWidth = ModelPictures::viewWidth;
    static constexpr int frameHeight = ModelPictures::viewHeight;
    // Models stand on this row; the floor strip lies below it.
    static constexpr int floorY = 150;
    static constexpr int lightCount = Grid::lightCount;
    static constexpr int bufferCount = 5;
    // The face server's picture is seen only through the face view: this part of it.
    static constexpr QRect faceArea{0, 0, 75, 100};

    // Makes render buffer n (1 to 5); null when it cannot be made.
    using BufferMaker = std::function<PicturePtr(int n)>;
    // A black picture of the frame's size.
    static PicturePtr newBuffer(int n);

    StudioRender();

    // Makes the five buffers, the masks of 2 and 3 hiding everything; 0 when all were
    // made, else the number of the first that could not be, and then nothing renders.
    int makeBuffers(const BufferMaker& make = newBuffer);
    bool hasBuffers() const { return sum_ != nullptr; }

    // --- What the picture is made from ----------------------------------------------
    // The lights, light 1 first (at most 70); their pictures are read at each render.
    // Null entries and lights whose picture is not of the frame's size add nothing.
    void setLights(std::span<const LightControl* const> lights);
    // The model, and its silhouette (its getModelMask), through which, with the whole
    // floor strip, the view shows the sum; the cached sum goes out of date. Without a
    // silhouette the masks stay as they were. The model is null until one is given.
    void setModel(ModelPtr model, const Picture* silhouette);
    const ModelPtr& model() const { return model_; }
    // The box over which the lights are summed, rounded for summing in 4 x 2 pixel
    // blocks; a box other than the present one puts the cached sum out of date.
    void setModelBox(const ModelBox& box);
    const ModelBox& modelBox() const { return box_; }
    // Only the selected lights show. The cache is kept: leaving solo shows it again.
    void setSolo(bool on) { solo_ = on; }
    bool solo() const { return solo_; }
    // The face server sums its model box alone, only where the face view shows it, and
    // draws nothing else.
    void setFaceServer(bool on);
    bool isFaceServer() const { return faceServer_; }
    // What the view shows behind the model: the backdrop (kept itself, not a copy; null
    // draws black) while it shows, else the background. A backdrop given, or the same
    // one drawn on, leaves the view stale until it is next read or rendered: the sum
    // and everything made from it do not depend on the backdrop.
    void setBackdrop(PicturePtr drop);
    const PicturePtr& backdrop() const { return backdrop_; }
    void setShowsBackdrop(bool on) { showsBackdrop_ = on; }
    bool showsBackdrop() const { return showsBackdrop_; }
    void setBackground(Color c) { background_ = c; }
    Color background() const { return background_; }

    // --- The cached sum of the unselected lights ----------------------------------------
    // Every change to an unselected light or to the selection must call this before
    // the next render.
    void invalidateCache() { cacheValid_ = false; }
    bool cacheValid() const { return cacheValid_; }

    // --- Rendering ----------------------------------------------------------------------
    struct Result {
        // The part of the model view (buffer 1) drawn; empty for the face server.
        QRegion drawn;
        // The unselected lights were summed into the cache again.
        bool cacheSummed = false;
    };
    Result render();
    // How many renders were made.
    int renders() const { return renders_; }

    // Buffer n, 1 to 5 (null for any other n or before the buffers are made). The model
    // view, buffer 1, is composed first when it is stale.
    const PicturePtr& buffer(int n) const;
    // The model view shows the present backdrop; false after a new backdrop until the
    // view is read or rendered.
    bool viewUpToDate() const { return !viewStale_; }
    // The sum of all lights of the last render, buffer 5 itself.
    const PicturePtr& sum() const { return sum_; }
    // A new picture of the lit model: cut from the last render at the model box, black
    // outside the silhouette and masked by it. Without a model a fully transparent
    // 10 x 10 picture; null when memory fails.
    PicturePtr objectPicture() const;

private:
    // The lights are summed over at most two rectangles: the model box and, but for
    // the face server, the floor strip.
    using SumArea = std::array<QRect, 2>;
    SumArea sumArea() const;
    // The pictures of the active lights that are selected or not; returns their count.
    int lightImages(const Picture** images, bool selected) const;
    // The same, one per light, null for a light that adds nothing.
    void lightImagesByLight(const Picture** perLight, bool selected) const;
    // Over the area, dest becomes base (black when null) plus the pictures.
    static void sumOver(Picture& dest, const Picture* base, const Picture* const* images, int count,
                        const SumArea& area);
    // The cached sum becomes the sum of the unselected lights over the area.
    void sumCache(const SumArea& area);
    // The sum becomes the cached sum (black in solo) with the selected lights added
    // over the sum area.
    void sumWithSelected(const SumArea& area);
    // Buffers 2 and 3 hold the sum too, but only those who read them need it: the
    // render itself reads the sum through their masks.
    void bringMaskedCopiesUpToDate() const;
    void drawBackdrop(Picture& view) const;
    // Draws the model view: all of it when sameArea is null (the sum area changed),
    // else only what changed since the last drawing. Returns the part drawn.
    QRegion drawView(const SumArea* sameArea) const;
    // What the model view is drawn from besides the sum itself: the last drawing can
    // be kept while these are the same.
    struct ViewInputs {
        qint64 drop = 0, dropMask = 0, mask = 0, view = 0;
        const Picture* dropPicture = nullptr;
        const ModelPictures* model = nullptr;
        std::array<QRect, 2> shown;
        Color bg;
        bool showDrop = false, floorWhole = false;
        bool operator==(const ViewInputs&) const = default;
    };
    ViewInputs viewInputs() const;

    std::array<const LightControl*, lightCount> lights_{};
    ModelPtr model_;
    ModelBox box_{0, frameWidth, 0, 198};
    bool solo_ = false;
    bool faceServer_ = false;
    PicturePtr backdrop_;
    bool showsBackdrop_ = true;
    Color background_ = colors::black;

    // Buffers 1 to 5 (element 0 unused).
    std::array<PicturePtr, bufferCount + 1> buffers_;
    // Buffers 2 and 3: read their colours only after bringMaskedCopiesUpToDate.
    PicturePtr maskPic_;      // buffer 2
    PicturePtr modelMaskPic_; // buffer 3
    PicturePtr cache_;        // buffer 4
    PicturePtr sum_;          // buffer 5
    // The face server's cached sum, kept light by light: its lights change one at a
    // time, at every render of a studio whose face view is open.
    RunningSum faceCache_;
    // The parts of maskPic above the floor and on it that its mask lets through at all.
    std::array<QRect, 2> maskPicShown_;
    // The mask shows every pixel of the floor strip fully (the render draws it opaque).
    bool floorShownWhole_ = false;
    bool cacheValid_ = false;
    int renders_ = 0;
    // The sum areas of the last render and of the last cached sum: outside them the
    // sum and the cached sum are black.
    SumArea sumArea_;
    SumArea cacheArea_;
    // maskPic and modelMaskPic do not hold the last sum yet.
    mutable bool maskedCopiesStale_ = false;

    // The mask every object picture of the model shares, and the silhouette's stamp
    // and the part it was cut from.
    mutable PicturePtr objectMask_;
    mutable qint64 objectMaskStamp_ = 0;
    mutable QRect objectMaskPart_;
    // The backdrop of the last whole drawing of the view, and what it was drawn from.
    mutable PicturePtr viewBackdrop_;
    mutable ViewInputs viewDrawnFrom_;
    // The backdrop changed since the view was last drawn.
    mutable bool viewStale_ = false;
};
