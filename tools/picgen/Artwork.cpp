/*
 * Draws the program's small built-in pictures with QPainter on fixed-size RGB32 images. The leaf
 * pattern is built from seeded random branches and leaves, then blurred by soften, which reads and
 * writes pixels directly. The tool-box icons and slide-show buttons are drawn over the shared dark
 * face from panel, and the buttons reuse triangle and bar shapes in one symbol colour. The 16 x 16
 * help icons are drawn without antialiasing so every edge lands on whole pixels.
 */
#include "Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// A small fixed random sequence, so every build draws the same pictures.
class Dice {
public:
    // A zero seed would stay zero under the shifts below, so every value drawn would be 0; the
    // seeds used here are nonzero.
    explicit Dice(uint32_t seed) : state_(seed) {}
    double next() // 0 <= value < 1
    {
        // Each call advances the 32-bit xorshift state once, so the order of calls fixes every
        // value a picture receives.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^32 maps the state into [0, 1); a state of 2^31 gives 0.5.
        return double(state_) / 4294967296.0;
    }
    // Scales next() into [a, b): between(16, 34) with next() at 0.5 gives 25, and b itself is
    // never returned.
    double between(double a, double b) { return a + (b - a) * next(); }

private:
    uint32_t state_;
};

QImage canvas(int w, int h, QColor fill)
{
    // Format_RGB32 keeps each pixel as 0xFFRRGGBB, the layout soften relies on when it reads rows
    // as uint32_t.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// A leaf pointing along +x from the origin, `length` long.
QPainterPath leafPath(double length, double width)
{
    QPainterPath path;
    path.moveTo(0, 0);
    // The two curves mirror each other across the x axis, bulging most near a quarter of the
    // length; the drawn half-width stays below `width`, which only sets the control points.
    path.cubicTo(length * 0.25, -width, length * 0.7, -width * 0.8, length, 0);
    path.cubicTo(length * 0.7, width * 0.8, length * 0.25, width, 0, 0);
    return path;
}

// Passes of a 3 x 3 box blur over a grey picture, for the soft edge of a
// projected pattern.
void soften(QImage& image, int passes)
{
    const int w = image.width(), h = image.height();
    std::vector<int> grey(size_t(w * h)), next(size_t(w * h));
    for (int y = 0; y < h; ++y) {
        // The pictures softened here are drawn in greys only, so the green byte alone stands for
        // the pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            grey[size_t(y * w + x)] = int((row[x] >> 8) & 0xFF);
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Only neighbours inside the picture are counted, so a corner averages 4 pixels,
                // an edge pixel 6 and an inner pixel 9.
                int sum = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int xx = x + dx, yy = y + dy;
                        if (xx >= 0 && xx < w && yy >= 0 && yy < h) {
                            sum += grey[size_t(yy * w + xx)];
                            ++n;
                        }
                    }
                // Adding n / 2 rounds the average to nearest: a sum of 1000 over 9 pixels gives
                // (1000 + 4) / 9 = 111.
                next[size_t(y * w + x)] = (sum + n / 2) / n;
            }
        // After the swap, grey holds the newest pass for both the next pass and the write-back
        // below.
        grey.swap(next);
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t g = uint32_t(grey[size_t(y * w + x)]);
            // The blurred grey goes back into all three channels with full alpha.
            row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
        }
    }
}

// The dark face shared by the tool boxes and the buttons, so they sit quietly on the
// studio's and the slide show's black.
QImage panel(int w, int h)
{
    // The black fill shows in the corners left outside the rounded rectangle.
    QImage image = canvas(w, h, QColor(0, 0, 0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, h);
    shade.setColorAt(0, QColor(70, 72, 78));
    shade.setColorAt(1, QColor(28, 29, 32));
    p.setPen(QPen(QColor(100, 102, 110), 1));
    p.setBrush(shade);
    // The half-pixel offset centres the 1-pixel pen on pixel centres, so the outline stays sharp
    // along all four sides.
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    return image;
}

// With pointsRight the tip is at the right edge's middle, otherwise at the left: triangle(13, 12,
// 15, 16, false) puts the tip at (13, 20) and the base along x = 28 from y 12 to 28.
QPainterPath triangle(double left, double top, double width, double height, bool pointsRight)
{
    QPainterPath path;
    if (pointsRight) {
        path.moveTo(left, top);
        path.lineTo(left + width, top + height / 2);
        path.lineTo(left, top + height);
    } else {
        path.moveTo(left + width, top);
        path.lineTo(left, top + height / 2);
        path.lineTo(left + width, top + height);
    }
    path.closeSubpath();
    return path;
}

// A button face with a transport symbol made of triangles and bars.
QImage button(const std::vector<QPainterPath>& shapes, QColor colour)
{
    QImage image = panel(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Shapes are filled in order with no pen, so overlapping shapes merge into one symbol.
    for (const QPainterPath& shape : shapes)
        p.drawPath(shape);
    return image;
}

QPainterPath bar(double left, double top, double width, double height)
{
    QPainterPath path;
    path.addRect(QRectF(left, top, width, height));
    return path;
}

const QColor kSymbol(225, 228, 235);

}

namespace artwork {

QImage leafGobo()
{
    QImage image = canvas(300, 200, QColor(24, 24, 24));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The fixed seed repeats the pattern on every run; adding or moving any dice call changes
    // every leaf drawn after it.
    Dice dice(0x1EAF5EEDu);
    const QColor leaf(236, 236, 236);

    // Branches first, then clusters of leaves along them and scattered leaves over the
    // gaps, until roughly half the beam is held back.
    p.setPen(QPen(leaf, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    std::vector<QPointF> anchors;
    // Nine branches of five segments leave 45 anchors; start points may lie up to 20 pixels off
    // the canvas, so branches also enter from the edges.
    for (int b = 0; b < 9; ++b) {
        QPointF at(dice.between(-20, 320), dice.between(-20, 220));
        double heading = dice.between(0, 6.2832);
        QPainterPath branch(at);
        for (int seg = 0; seg < 5; ++seg) {
            heading += dice.between(-0.6, 0.6);
            const QPointF next = at + QPointF(std::cos(heading), std::sin(heading)) * dice.between(22, 40);
            // The control point is the segment's midpoint moved by up to 8 pixels each way, which
            // bends the branch.
            branch.quadTo((at + next) / 2 + QPointF(dice.between(-8, 8), dice.between(-8, 8)), next);
            at = next;
            anchors.push_back(at);
        }
        p.setPen(QPen(leaf, dice.between(2.5, 5), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(branch);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(leaf);
    // The transform rotates the leaf about its base and then moves the base to `at`; its width
    // runs from 0.28 to 0.4 of its length.
    auto drawLeaf = [&](QPointF at, double angle, double length) {
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotateRadians(angle);
        p.drawPath(t.map(leafPath(length, length * dice.between(0.28, 0.4))));
    };
    // Four leaves per anchor give 180, and the 90 scattered below bring the total to 270.
    for (const QPointF& a : anchors)
        for (int k = 0; k < 4; ++k)
            drawLeaf(a, dice.between(0, 6.2832), dice.between(16, 34));
    for (int k = 0; k < 90; ++k)
        drawLeaf(QPointF(dice.between(-10, 310), dice.between(-10, 210)), dice.between(0, 6.2832),
                 dice.between(12, 30));
    // The painter is ended before soften writes to the image's rows.
    p.end();
    soften(image, 2);
    return image;
}

QImage paintBrush()
{
    // Kept clear of the bottom five rows, where the box shows the model's colour.
    QImage image = panel(40, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // After rotating by -35 degrees, +x points up and to the right, so the handle rises to the
    // upper right and the bristle tip lies lower left.
    p.translate(21, 13);
    p.rotate(-35);
    // Handle, ferrule, bristles, the wet tip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 112, 52));
    p.drawRoundedRect(QRectF(2, -2.2, 16, 4.4), 2.2, 2.2);
    p.setBrush(QColor(205, 208, 214));
    p.drawRect(QRectF(-4, -3, 6.5, 6));
    p.setBrush(QColor(232, 222, 196));
    QPainterPath bristles;
    bristles.moveTo(-4, -3.2);
    bristles.cubicTo(-9, -3.4, -13, -1.2, -15, 0);
    bristles.cubicTo(-13, 1.2, -9, 3.4, -4, 3.2);
    bristles.closeSubpath();
    p.drawPath(bristles);
    p.setBrush(QColor(240, 240, 240));
    p.drawEllipse(QPointF(-13.5, 0), 2.2, 1.6);
    return image;
}

QImage lightBox()
{
    // A stage lantern on its yoke, throwing a pale beam.
    QImage image = panel(40, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath beam;
    beam.moveTo(13, 12);
    beam.lineTo(2, 5);
    beam.lineTo(2, 27);
    beam.lineTo(13, 19);
    beam.closeSubpath();
    // The gradient runs from x = 13 at the lens to x = 1, so the beam fades as it widens to the
    // left.
    QLinearGradient glow(13, 0, 1, 0);
    glow.setColorAt(0, QColor(255, 240, 170, 190));
    glow.setColorAt(1, QColor(255, 240, 170, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawPath(beam);
    // Yoke and hanging clamp.
    p.setPen(QPen(QColor(150, 152, 160), 1.6));
    p.setBrush(Qt::NoBrush);
    // The yoke is drawn before the body so the body covers the lower ends of the U.
    p.drawPolyline(QPolygonF({QPointF(19, 15), QPointF(19, 6), QPointF(30, 6), QPointF(30, 15)}));
    p.drawLine(QPointF(24.5, 6), QPointF(24.5, 2));
    p.setPen(Qt::NoPen);
    QLinearGradient body(0, 9, 0, 22);
    body.setColorAt(0, QColor(120, 122, 130));
    body.setColorAt(1, QColor(55, 56, 62));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(16, 9.5, 17, 12), 3, 3);
    p.drawRect(QRectF(11, 11.5, 6, 8));
    p.setBrush(QColor(255, 246, 200));
    p.drawEllipse(QRectF(11.5, 12, 2.4, 7));
    return image;
}

QImage goboPile()
{
    // Three steel gobos in a heap, the top one showing its cut-outs.
    QImage image = panel(40, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    struct Disc {
        QPointF centre;
        double radius;
    };
    // The larger third disc is drawn last and covers the inner edges of the other two.
    const Disc discs[] = {{{12, 19}, 8}, {{28, 19}, 8}, {{20, 13}, 9.5}};
    Dice dice(0x60B0u);
    for (const Disc& d : discs) {
        // Moving the gradient's centre up and to the left places the highlight there.
        QRadialGradient steel(d.centre - QPointF(3, 3), d.radius * 1.6);
        steel.setColorAt(0, QColor(225, 228, 235));
        steel.setColorAt(1, QColor(110, 114, 124));
        p.setPen(QPen(QColor(40, 40, 44), 0.8));
        p.setBrush(steel);
        p.drawEllipse(d.centre, d.radius, d.radius);
        // Holes: small leaves round the middle.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 34));
        for (int k = 0; k < 5; ++k) {
            // 1.2566 is a fifth of a full turn, so five holes spread evenly round the centre, each
            // nudged by up to 0.4 radians.
            const double a = k * 1.2566 + dice.between(0, 0.4);
            QTransform t;
            // Each hole starts 0.2 radius from the centre and runs 0.62 radius outward, so its tip
            // reaches 0.82 radius, inside the rim.
            t.translate(d.centre.x() + std::cos(a) * d.radius * 0.2, d.centre.y() + std::sin(a) * d.radius * 0.2);
            t.rotateRadians(a);
            p.drawPath(t.map(leafPath(d.radius * 0.62, d.radius * 0.2)));
        }
    }
    return image;
}

QImage buttonFirst()
{
    // The bar covers x 10 to 13, and the left-pointing triangle starts at 13 and runs to 28.
    return button({bar(10, 12, 3, 16), triangle(13, 12, 15, 16, false)}, kSymbol);
}

QImage buttonBack()
{
    // The second triangle starts at 19, one pixel inside the first's base at 20, so the pair joins
    // into one shape.
    return button({triangle(6, 12, 14, 16, false), triangle(19, 12, 14, 16, false)}, kSymbol);
}

QImage buttonPlay()
{
    // The play symbol is larger than the others, 17 by 20, and green rather than kSymbol.
    return button({triangle(13, 10, 17, 20, true)}, QColor(150, 225, 150));
}

QImage buttonNext()
{
    return button({triangle(7, 12, 14, 16, true), triangle(20, 12, 14, 16, true)}, kSymbol);
}

QImage buttonFinal()
{
    return button({triangle(12, 12, 15, 16, true), bar(27, 12, 3, 16)}, kSymbol);
}


// The help contents' icons, 16 x 16 on white, drawn pixel-true: the viewer treats the
// white around them as transparent.
QImage bookBlue()
{
    QImage image = canvas(16, 16, Qt::white);
    QPainter p(&image);
    p.setPen(QColor(20, 40, 110));
    p.setBrush(QColor(60, 110, 215));
    // With a 1-pixel pen and no antialiasing the outline covers one pixel more in each direction,
    // so the cover spans x 3 to 13 and y 1 to 14.
    p.drawRect(3, 1, 10, 13); // cover
    p.setBrush(QColor(35, 70, 160));
    p.drawRect(3, 1, 2, 13); // spine
    p.setPen(QColor(235, 235, 225));
    p.drawLine(6, 13, 12, 13); // page edges under the cover
    p.setPen(QColor(200, 215, 250));
    p.drawLine(7, 4, 11, 4); // title label
    p.drawLine(7, 6, 10, 6);
    return image;
}

QImage bookBlueOpen()
{
    QImage image = canvas(16, 16, Qt::white);
    QPainter p(&image);
    p.setPen(QColor(20, 40, 110));
    p.setBrush(QColor(60, 110, 215));
    p.drawRect(0, 4, 15, 10); // the cover, opened flat
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(1, 2, 6, 10); // left page
    p.drawRect(8, 2, 6, 10); // right page
    p.setPen(QColor(150, 150, 160));
    // Rows 4, 6, 8 and 10 give four text lines on each page.
    for (int y = 4; y <= 10; y += 2) {
        p.drawLine(2, y, 6, y);
        p.drawLine(9, y, 13, y);
    }
    return image;
}

QImage docWhite()
{
    QImage image = canvas(16, 16, Qt::white);
    QPainter p(&image);
    p.setPen(QColor(90, 90, 100));
    p.setBrush(QColor(252, 252, 252));
    // The five corners leave the top right cut off from (9, 1) to (12, 4), where the fold below is
    // drawn.
    p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(9, 1), QPoint(12, 4), QPoint(12, 14), QPoint(3, 14)}));
    p.drawPolyline(QPolygon({QPoint(9, 1), QPoint(9, 4), QPoint(12, 4)})); // folded corner
    p.setPen(QColor(160, 165, 180));
    for (int y = 6; y <= 12; y += 2)
        p.drawLine(5, y, 10, y);
    return image;
}

}
