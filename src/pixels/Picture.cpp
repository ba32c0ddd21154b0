#include "pixels/Picture.h"
#include "pixels/PixelRows.h"

#include <algorithm>
#include <vector>


PicturePtr Picture::create(int width, int height, Color fill)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;
    // A new QImage holds whatever the allocator left there.
    image.fill(fill.argb());
    return PicturePtr(new Picture(std::move(image)));
}

PicturePtr Picture::fromImage(QImage image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    QImage rgb = opaque(std::move(image));
    if (rgb.isNull())
        return nullptr;
    rgb.detach();
    return PicturePtr(new Picture(std::move(rgb)));
}

QImage Picture::opaque(QImage image)
{
    if (image.format() == QImage::Format_RGB32) {
        // Qt takes the alpha byte of RGB32 to be 0xFF and leaves it as it finds it; a
        // reader may have left anything there, which a later conversion or painting
        // would read as transparency.
        image.detach();
        if (image.isNull())
            return image;
        const pixelrows::Loops& loops = pixelrows::best();
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            loops.copyOpaque(row, row, image.width());
        }
        return image;
    }
    // Qt's own conversion keeps the colours under transparent pixels, or blackens them.
    if (!image.hasAlphaChannel())
        return std::move(image).convertToFormat(QImage::Format_RGB32);
    image = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // Premultiplied, each channel is already c * a / 255: white adds 255 - a to it. A
    // channel above its alpha (a malformed premultiplied picture) counts as the alpha.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t px = row[x], a = px >> 24, white = 255 - a;
            const auto channel = [&](int shift) { return (std::min((px >> shift) & 0xFF, a) + white) << shift; };
            row[x] = 0xFF000000u | channel(16) | channel(8) | channel(0);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

void Picture::fill(Color c)
{
    image_.fill(c.argb());
}

PicturePtr Picture::createMask(uint8_t grey)
{
    mask_ = create(width(), height(), Color(grey, grey, grey));
    return mask_;
}

void Picture::setMask(PicturePtr mask)
{
    if (mask && (mask->width() != width() || mask->height() != height()))
        return;
    mask_ = std::move(mask);
}

uint8_t Picture::maskLevel(int x, int y) const
{
    return mask_ ? greyOf(mask_->row(y)[x]) : 0;
}

PicturePtr Picture::clone() const
{
    QImage copy = image_.copy();
    if (copy.isNull())
        return nullptr;
    PicturePtr result(new Picture(std::move(copy)));
    if (mask_)
        result->mask_ = mask_->clone();
    return result;
}


PicturePtr Picture::copy(const QRect& part) const
{
    if (part.isEmpty() || !bounds().contains(part))
        return nullptr;
    QImage copy = image_.copy(part);
    if (copy.isNull())
        return nullptr;
    return PicturePtr(new Picture(std::move(copy)));
}

void Picture::drawPicture(const Picture& src, int x, int y)
{
    drawUnscaled(src, x, y, src.bounds());
}

void Picture::drawUnscaled(const Picture& src, int x, int y, const QRect& from)
{
    // Source pixel (tx + ox, ty + oy) lands on target pixel (tx, ty).
    const int ox = from.x() - x;
    const int oy = from.y() - y;
    const QRect target = QRect(x, y, from.width(), from.height()) & bounds() & src.bounds().translated(-ox, -oy);
    if (target.isEmpty())
        return;
    const Picture* mask = src.mask_.get();
    const pixelrows::Loops& loops = pixelrows::best();
    const int n = target.width();
    // Row pointers step by each picture's own stride.
    uint32_t* dstRow = row(target.top()) + target.left();
    const uint32_t* srcRow = src.row(target.top() + oy) + target.left() + ox;
    const uint32_t* maskRow = mask ? mask->row(target.top() + oy) + target.left() + ox : nullptr;
    const qsizetype dstStride = stride();
    const qsizetype srcStride = src.stride();
    const qsizetype maskStride = mask ? mask->stride() : 0;
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        if (maskRow) {
            loops.throughMask(dstRow, srcRow, maskRow, n);
            maskRow += maskStride;
        } else {
            loops.copyOpaque(dstRow, srcRow, n);
        }
        dstRow += dstStride;
        srcRow += srcStride;
    }
}

void Picture::drawPicture(const Picture& src, const QRect& to, const QRect& from)
{
    if (to.width() <= 0 || to.height() <= 0 || from.width() <= 0 || from.height() <= 0)
        return;
    if (to.size() == from.size()) {
        drawUnscaled(src, to.x(), to.y(), from);
        return;
    }
    const QRect target = to & bounds();
    if (target.isEmpty())
        return;
    const QRect source = src.bounds();

    // Source column for every target column of the visible part. The mapping grows
    // with the column, so the columns whose source lies inside the source picture are
    // one run, [first, last).
    std::vector<int> columnMap(size_t(target.width()));
    int first = int(columnMap.size());
    int last = 0;
    for (int tx = target.left(); tx <= target.right(); ++tx) {
        const int i = tx - target.left();
        const int sx = mapCoord(tx - to.x(), from.x(), from.width(), to.width());
        columnMap[size_t(i)] = sx;
        if (sx >= source.left() && sx <= source.right()) {
            first = std::min(first, i);
            last = i + 1;
        }
    }
    if (first >= last)
        return;
    const int n = last - first;

    // Each source row is gathered once into a row of the target's width and drawn with
    // the unscaled row loops; rows that repeat a source row reuse the gathered one.
    const Picture* mask = src.mask_.get();
    const pixelrows::Loops& loops = pixelrows::best();
    std::vector<uint32_t> srcGathered(static_cast<size_t>(n));
    std::vector<uint32_t> maskGathered(mask ? size_t(n) : 0);
    int gatheredRow = -1;
    for (int ty = target.top(); ty <= target.bottom(); ++ty) {
        const int sy = mapCoord(ty - to.y(), from.y(), from.height(), to.height());
        if (sy < source.top() || sy > source.bottom())
            continue;
        if (sy != gatheredRow) {
            const uint32_t* srcRow = src.row(sy);
            for (int i = 0; i < n; ++i)
                srcGathered[size_t(i)] = srcRow[columnMap[size_t(first + i)]];
            if (mask) {
                const uint32_t* maskRow = mask->row(sy);
                for (int i = 0; i < n; ++i)
                    maskGathered[size_t(i)] = maskRow[columnMap[size_t(first + i)]];
            }
            gatheredRow = sy;
        }
        uint32_t* dstRow = row(ty) + target.left() + first;
        if (mask)
            loops.throughMask(dstRow, srcGathered.data(), maskGathered.data(), n);
        else
            loops.copyOpaque(dstRow, srcGathered.data(), n);
    }
}

PicturePtr Picture::scaled(const QRect& from, int w, int h) const
{
    PicturePtr out = create(w, h, colors::white);
    if (!out || from.width() <= 0 || from.height() <= 0)
        return out;
    if (mask_ && !out->createMask(255))
        return nullptr;
    const QRect source = bounds();
    // Read access only: a writable access would mark this picture written.
    const Picture* mask = mask_.get();
    // Each column's source, worked out once rather than at every row.
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[size_t(x)] = mapCoord(x, from.x(), from.width(), w);
    for (int y = 0; y < h; ++y) {
        const int sy = mapCoord(y, from.y(), from.height(), h);
        if (sy < source.top() || sy > source.bottom())
            continue;
        const uint32_t* srcRow = row(sy);
        const uint32_t* maskRow = mask ? mask->row(sy) : nullptr;
        uint32_t* outRow = out->row(y);
        uint32_t* outMaskRow = mask ? out->mask_->row(y) : nullptr;
        for (int x = 0; x < w; ++x) {
            const int sx = columns[size_t(x)];
            if (sx < source.left() || sx > source.right())
                continue;
            outRow[x] = srcRow[sx];
            if (maskRow)
                outMaskRow[x] = maskRow[sx];
        }
    }
    return out;
}

QImage Picture::toARGB() const
{
    QImage out = image_.convertToFormat(QImage::Format_ARGB32);
    if (!mask_ || out.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const uint32_t* m = mask_->row(y);
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | (uint32_t(255 - greyOf(m[x])) << 24);
    }
    return out;
}
