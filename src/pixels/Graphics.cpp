#include "pixels/Graphics.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>

namespace {
QColor toQColor(Color c) { return QColor(c.red, c.green, c.blue); }

// The most characters a line so many pixels wide can show: every glyph that moves the
// pen on is at least a pixel wide, and marks that do not are few to a glyph.
qsizetype charactersShownIn(int pixels)
{
    return qsizetype(std::max(pixels, 0)) * 8 + 64;
}

// Whether a run of text is wider than `width`; one longer than any line of that width
// can show is, without being measured.
bool widerThan(QStringView text, const QFontMetrics& fm, int width)
{
    return text.size() > charactersShownIn(width) || fm.horizontalAdvance(text.toString()) > width;
}

// Breaks a line at blanks into lines of at most `width` (a word wider than that stands
// alone) and hands them to `draw` one by one while it asks for more.
template <class Draw> bool drawWrapped(QStringView line, const QFontMetrics& fm, int width, Draw draw)
{
    // The line being filled runs from `from` to `to`; empty, it takes the next word whole.
    qsizetype from = 0;
    qsizetype to = 0;
    for (qsizetype word = 0; word <= line.size();) {
        qsizetype end = line.indexOf(u' ', word);
        if (end < 0)
            end = line.size();
        if (from == to) {
            from = word;
            to = end;
        } else if (widerThan(line.sliced(from, end - from), fm, width)) {
            if (!draw(line.sliced(from, to - from)))
                return false;
            from = word;
            to = end;
        } else {
            to = end;
        }
        word = end + 1;
    }
    return draw(line.sliced(from, to - from));
}
}

QStringView Graphics::partShownIn(QStringView line, const QFontMetrics& fm, int pixels)
{
    const qsizetype most = std::min(line.size(), charactersShownIn(pixels));
    if (line.size() <= most)
        return line;
    // Measured a few characters at a time as far as it reaches, and a few more so that
    // the glyphs at the edge draw whole.
    constexpr qsizetype step = 16;
    qsizetype end = 0;
    for (int width = 0; width <= pixels && end < most; end += step)
        width += fm.horizontalAdvance(line.sliced(end, std::min(step, most - end)).toString());
    return line.first(std::min(most, end + step));
}

Graphics::Graphics(Picture& target)
    : picture_(&target), width_(target.width()), height_(target.height())
{
}

Graphics::Graphics(QPainter& painter, int width, int height)
    : painter_(&painter), width_(width), height_(height)
{
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
}

Graphics::~Graphics()
{
    endOwnPainter();
}

QString Graphics::fontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QFont Graphics::font() const
{
    QFont f(fontFamily());
    f.setPixelSize(textSize > 0 ? textSize : defaultTextSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QPainter& Graphics::painter()
{
    if (picture_ && !ownPainter_) {
        ownPainter_ = std::make_unique<QPainter>(&picture_->image());
        painter_ = ownPainter_.get();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    return *painter_;
}

void Graphics::endOwnPainter()
{
    if (ownPainter_) {
        if (ownPainter_->isActive())
            ownPainter_->end();
        ownPainter_.reset();
        painter_ = nullptr;
    }
}

void Graphics::applyFill()
{
    QPainter& p = painter();
    p.setPen(Qt::NoPen);
    p.setBrush(toQColor(foreColor));
}

void Graphics::drawLine(int x1, int y1, int x2, int y2)
{
    const int pw = std::max(penWidth, 0);
    const int ph = std::max(penHeight, 0);
    if (pw == 0 || ph == 0)
        return;
    if (unseen(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + pw, std::abs(y2 - y1) + ph))
        return;
    if (y1 == y2 || x1 == x2) {
        // An axis-aligned line sweeps the pen into one rectangle.
        fillRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + pw, std::abs(y2 - y1) + ph);
        return;
    }
    QPainter& p = painter();
    QPen pen(toQColor(foreColor));
    pen.setWidth(1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt draws a slanted line on an unclipped painter some thirty times slower than
    // on a clipped one, with the same pixels; a clip around the line costs nothing
    // and is dropped again afterwards.
    const bool ownClip = !p.hasClipping();
    if (ownClip)
        p.setClipRect(QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) + pw, std::max(y1, y2) + ph)));
    for (int oy = 0; oy < ph; ++oy)
        for (int ox = 0; ox < pw; ++ox)
            p.drawLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
    if (ownClip)
        p.setClipping(false);
}

void Graphics::drawRect(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    const int pw = std::min(std::max(penWidth, 0), w);
    const int ph = std::min(std::max(penHeight, 0), h);
    if (pw == 0 || ph == 0)
        return;
    fillRect(x, y, w, ph);
    fillRect(x, y + h - ph, w, ph);
    fillRect(x, y + ph, pw, h - 2 * ph);
    fillRect(x + w - pw, y + ph, pw, h - 2 * ph);
}

void Graphics::fillRect(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || unseen(x, y, w, h))
        return;
    painter().fillRect(QRect(x, y, w, h), toQColor(foreColor));
}

void Graphics::drawOval(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    QPainter& p = painter();
    QPen pen(toQColor(foreColor));
    pen.setWidth(1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const int rings = std::max(1, std::min(penWidth, penHeight));
    for (int i = 0; i < rings && w - 2 * i > 0 && h - 2 * i > 0; ++i)
        p.drawEllipse(QRect(x + i, y + i, w - 2 * i - 1, h - 2 * i - 1));
}

void Graphics::fillOval(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    applyFill();
    painter().drawEllipse(QRect(x, y, w, h));
}

void Graphics::drawRoundRect(int x, int y, int w, int h, int ovalWidth, int ovalHeight)
{
    if (w <= 0 || h <= 0)
        return;
    QPainter& p = painter();
    QPen pen(toQColor(foreColor));
    pen.setWidth(1);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(x, y, w - 1, h - 1), ovalWidth / 2.0, ovalHeight / 2.0);
}

void Graphics::fillRoundRect(int x, int y, int w, int h, int ovalWidth, int ovalHeight)
{
    if (w <= 0 || h <= 0)
        return;
    applyFill();
    painter().drawRoundedRect(QRectF(x, y, w, h), ovalWidth / 2.0, ovalHeight / 2.0);
}

void Graphics::drawString(const QString& text, int x, int y, int wrapWidth)
{
    QPainter& p = painter();
    const QFont f = font();
    p.setFont(f);
    p.setPen(toQColor(foreColor));
    const QFontMetrics fm(f);
    // Only what can show is laid out: the lines whose baselines come before the bottom
    // edge's reach, and of each line the part that reaches into the surface, so that a
    // text of any length costs what fits.
    const int bottom = height_ + fm.ascent();
    const int spacing = fm.lineSpacing();
    if (y >= bottom || spacing <= 0)
        return;
    const int reach = width_ - x;
    const qsizetype lines = (qsizetype(bottom) - y + spacing - 1) / spacing;
    const QStringView shown = QStringView(text).left(lines * charactersShownIn(std::max(wrapWidth, reach)));
    int baseline = y;
    const auto drawLine = [&](QStringView line) {
        p.drawText(QPoint(x, baseline), partShownIn(line, fm, reach).toString());
        baseline += spacing;
        return baseline < bottom;
    };
    // Lines end at CR, LF or CRLF.
    for (qsizetype start = 0; start <= shown.size();) {
        qsizetype end = start;
        while (end < shown.size() && shown[end] != u'\r' && shown[end] != u'\n')
            ++end;
        const QStringView line = shown.sliced(start, end - start);
        if (!(wrapWidth > 0 ? drawWrapped(line, fm, wrapWidth, drawLine) : drawLine(line)))
            return;
        start = end + (end + 1 < shown.size() && shown[end] == u'\r' && shown[end + 1] == u'\n' ? 2 : 1);
    }
}

int Graphics::stringWidth(const QString& text) const
{
    return QFontMetrics(font()).horizontalAdvance(text);
}

int Graphics::textHeight() const
{
    return QFontMetrics(font()).height();
}

int Graphics::textAscent() const
{
    return QFontMetrics(font()).ascent();
}

void Graphics::setPixel(int x, int y, Color c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    if (picture_) {
        endOwnPainter();
        picture_->setPixel(x, y, c);
        return;
    }
    painter_->fillRect(QRect(x, y, 1, 1), toQColor(c));
}

void Graphics::drawPicture(const Picture& src, int x, int y)
{
    drawPicture(src, QRect(x, y, src.width(), src.height()), src.bounds());
}

void Graphics::drawPicture(const Picture& src, const QRect& to, const QRect& from)
{
    if (picture_) {
        // Pixel work goes straight to the surface; the painter reopens on the next call.
        endOwnPainter();
        picture_->drawPicture(src, to, from);
        return;
    }
    if (to.width() <= 0 || to.height() <= 0 || unseen(to.x(), to.y(), to.width(), to.height()))
        return;
    // A picture without a mask drawn at its size is a plain blit of its opaque surface.
    if (!src.hasMask() && to.size() == from.size() && src.bounds().contains(from)) {
        painter_->drawImage(to.topLeft(), src.image(), from);
        return;
    }
    // Scale with the one nearest-neighbour mapping of Picture, then paint unscaled.
    if (PicturePtr scaled = src.scaled(from, to.width(), to.height()))
        painter_->drawImage(to.topLeft(), scaled->toARGB());
}
