#pragma once
#include "pixels/Color.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

class Picture;
// Pictures are reference objects: every holder of a PicturePtr sees the same pixels.
using PicturePtr = std::shared_ptr<Picture>;

// A 32-bit RGB picture with an optional grey mask.
//
// The colour surface is QImage::Format_RGB32 (0xFFRRGGBB). The mask, when there is
// one, is a picture of its own, so it can be drawn into like any picture: black is
// opaque, white transparent, grey partly transparent. The colour under transparent
// pixels is kept. Alpha never takes part in a colour comparison.
class Picture {
public:
    // A new picture filled with `fill`; null when the memory cannot be had or the
    // size is not positive.
    static PicturePtr create(int width, int height, Color fill);
    // A picture from an image of any format, what transparency it has drawn over white;
    // null for a null or empty image. An image handed over (a temporary, or moved) is
    // taken without a copy when nothing else shares it.
    static PicturePtr fromImage(QImage image);
    // The image as RGB32, what transparency it has drawn over white (a pixel of alpha a
    // and colour c gives 255 - a + c * a / 255, rounded), every pixel's alpha 0xFF;
    // null when memory runs short.
    static QImage opaque(QImage image);

    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    QRect bounds() const { return image_.rect(); }

    // The colour surface. Writing through these never detaches: nobody else holds the
    // image data (copies handed out are deep).
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(image_.scanLine(y)); }
    const uint32_t* row(int y) const { return reinterpret_cast<const uint32_t*>(image_.constScanLine(y)); }

    // Changes whenever the pixels may have been written (any writable access to them):
    // work made from a picture can be kept while its stamp stays the same.
    qint64 writeStamp() const { return image_.cacheKey(); }

    // Pixels from the start of one row to the next: a loop over many rows takes one
    // row() and steps by this.
    qsizetype stride() const { return image_.bytesPerLine() / qsizetype(sizeof(uint32_t)); }

    // Per-pixel access for occasional use; pixel loops use row().
    Color pixel(int x, int y) const { return Color::fromRgb32(row(y)[x]); }
    void setPixel(int x, int y, Color c) { row(y)[x] = c.argb(); }
    void fill(Color c);

    // The mask: null when the picture has none.
    bool hasMask() const { return mask_ != nullptr; }
    const PicturePtr& mask() const { return mask_; }
    // Gives the picture a new mask of its size filled with a grey level
    // (0 opaque, 255 transparent) and returns it; null when memory fails.
    PicturePtr createMask(uint8_t grey);
    // Adopts `mask` (same size as the picture) or removes the mask when null.
    void setMask(PicturePtr mask);
    // Grey level of the mask at (x, y): 0 (opaque) when there is no mask.
    uint8_t maskLevel(int x, int y) const;

    // A deep copy, mask included.
    PicturePtr clone() const;
    // A deep copy of `part`, without the mask; null unless the part lies inside.
    PicturePtr copy(const QRect& part) const;

    // Draws `src` with its top-left corner at (x, y), clipped to this picture,
    // through the source's mask when it has one.
    void drawPicture(const Picture& src, int x, int y);
    // Draws the part `from` of `src` scaled into `to` (nearest neighbour), through the
    // source's mask, which scales along. Target pixel (to.x + i, to.y + j) takes source
    // pixel (from.x + i * from.width / to.width, from.y + j * from.height / to.height).
    // Parts of `from` outside `src` and of `to` outside this picture are skipped.
    void drawPicture(const Picture& src, const QRect& to, const QRect& from);

    // The part `from` scaled to w x h by the same mapping, colour and mask copied as
    // they are (no drawing through the mask); outside the picture reads as white.
    PicturePtr scaled(const QRect& from, int w, int h) const;

    // The picture with its mask as alpha (255 - mask level), for painting on screen.
    QImage toARGB() const;

    // Nearest-neighbour mapping of target offset i (0 .. toLength-1) to a source coordinate.
    static int mapCoord(int i, int fromStart, int fromLength, int toLength)
    {
        return fromStart + int((int64_t(i) * fromLength) / toLength);
    }

    // The grey level a mask pixel stands for.
    static uint8_t greyOf(uint32_t px)
    {
        return uint8_t((((px >> 16) & 0xFF) * 11 + ((px >> 8) & 0xFF) * 16 + (px & 0xFF) * 5) / 32);
    }
    // One channel drawn through a mask level: a = 255 - mask.
    static uint32_t blendChannel(uint32_t src, uint32_t dst, uint32_t a)
    {
        return (src * a + dst * (255 - a) + 127) / 255;
    }

private:
    explicit Picture(QImage image) : image_(std::move(image)) {}
    // drawPicture without scaling: the part `from` of src with its top-left corner at
    // (x, y), clipped to both pictures.
    void drawUnscaled(const Picture& src, int x, int y, const QRect& from);

    QImage image_;
    PicturePtr mask_;
};
