#pragma once
#include "pixels/Picture.h"

#include <QString>
#include <memory>

// The reader of one model picture: a figure lit from each of the 70 light
// positions, its silhouette, its bounding box and two flags, all in one picture.
//
// Two layouts. A picture 300 pixels wide or narrower is a strip: 300 x 200 views
// stacked top to bottom, view 0 the silhouette, view k the figure lit from
// position k. A wider picture is an atlas: pixel row r (1 to 70, and 72 for the
// silhouette) is a table entry that names two rectangles of the atlas which make
// the view, or refers to another row whose view is used mirrored. Header and table
// values are read from the red channel; a 16-bit value is red(x) * 256 + red(x + 1).
// Light views are stored as negatives (black = fully lit); the silhouette view is
// black inside the figure.
//
// A model picture is outside input: every value read from it is used only within
// the picture and the view, reads outside the picture give 0, and view pixels no
// rectangle covers stay white. The header row is never copied into a view: the
// silhouette's top row is white (outside the figure). Views are built on every
// request, never cached.
class ModelPictures {
public:
    static constexpr int viewWidth = 300;
    static constexpr int viewHeight = 200;
    // The silhouette's position in either layout.
    static constexpr int stripMaskPosition = 0;
    static constexpr int atlasMaskPosition = 72;

    enum Layout { strip = 0, atlas = 1 };


    // Stores flip and takes the picture; false (and an empty reader) when there is none.
    bool init(PicturePtr pic, bool flip);
    // Takes the picture (held, not copied) and reads its layout and header flags.
    void havePicture(PicturePtr pic);

    // A new 300 x 200 view for light position i (1 to 70) or the silhouette (0 in
    // a strip, 72 in an atlas), mirrored for a mirrored model. Positions outside
    // 0 to 72 give an all-white view. Null only when memory fails.
    PicturePtr getPic(int i) const;
    // The silhouette view: black inside the figure, white outside.
    PicturePtr getModelMask() const;

    // The bounding box of the unmirrored figure in the 300 x 200 frame, limited to
    // the frame. For a mirrored model the studio takes 300 - left - width as left.
    int getLeft() const;
    int getTop() const;
    int getWidth() const;
    int getHeight() const;

    // The 16-bit value at columns x and x + 1 of row y.
    int read16(int x, int y) const;
    // red(x, y); 0 outside the picture or when there is none.
    int readData(int x, int y) const;

    int version() const { return version_; }
    bool flip() const { return flip_; }
    bool isFlat() const { return isFlat_; }
    bool isFixedSize() const { return isFixedSize_; }
    const PicturePtr& pic() const { return pic_; }

private:
    struct Rect {
        int sx, sy, width, height, dx, dy;
    };
    // Copies a rectangle of the model picture, unscaled, into the view, clipped to both.
    void copyRect(const Rect& r, Picture& view) const;
    void buildStripView(int i, Picture& view) const;
    // Fills the view from an atlas entry; returns whether the view is to be mirrored.
    bool buildAtlasView(int i, Picture& view) const;

    int version_ = strip;
    PicturePtr pic_;
    bool flip_ = false;
    bool isFlat_ = false;
    bool isFixedSize_ = false;
};

using ModelPtr = std::shared_ptr<const ModelPictures>;
