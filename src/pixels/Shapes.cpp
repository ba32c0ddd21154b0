/*
 * Draws vector shapes with QPainter. drawInto saves the painter, turns antialiasing off, calls the
 * shape's virtual draw and restores the painter, so shape settings never leak into later painting.
 * Each shape sets its pen and brush from its opacities, then draws a box centred at its x, y plus
 * the given offset.
 */
#include "pixels/Shapes.h"
#include "pixels/Graphics.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>

namespace {
QColor withOpacity(Color c, double percent)
{
    QColor q(c.red, c.green, c.blue);
    // Percent is clamped to 0..100 and scaled to 0..255 with truncation, so 50 gives alpha 127.
    q.setAlpha(int(std::clamp(percent, 0.0, 100.0) * 255 / 100));
    return q;
}

void setPenAndBrush(QPainter& p, const Object2D& o)
{
    if (o.fill > 0)
        p.setBrush(withOpacity(o.fillColor, o.fill));
    else
        p.setBrush(Qt::NoBrush);
    // A border needs both a positive opacity and a positive width; otherwise no outline is drawn.
    if (o.border > 0 && o.borderWidth > 0) {
        QPen pen(withOpacity(o.borderColor, o.border));
        pen.setWidth(o.borderWidth);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
}

// Qt counts 1/16 degrees counter-clockwise on the screen; the shapes count radians
// clockwise (y grows downward).
int qtAngle(double radians)
{
    // Negation turns clockwise into Qt's counter-clockwise: pi/2 becomes -1440, a quarter turn
    // clockwise.
    return qRound(-qRadiansToDegrees(radians) * 16);
}
}

void Object2D::drawInto(Graphics& g, int x, int y) const
{
    QPainter& p = g.painter();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p, x, y);
    p.restore();
}

void ArcShape::draw(QPainter& p, double dx, double dy) const
{
    const double w = width * scale;
    const double h = height * scale;
    setPenAndBrush(p, *this);
    // For width 40 at scale 1.5, w is 60, so the box's left edge is 30 left of the centre.
    p.drawPie(QRectF(x + dx - w / 2, y + dy - h / 2, w, h), qtAngle(startAngle), qtAngle(arcAngle));
}

void RectShape::draw(QPainter& p, double dx, double dy) const
{
    const double w = width * scale;
    const double h = height * scale;
    setPenAndBrush(p, *this);
    p.drawRect(QRectF(x + dx - w / 2, y + dy - h / 2, w, h));
}

void Group2D::draw(QPainter& p, double dx, double dy) const
{
    // Offsets add up through nested groups.
    for (const auto& shape : items_)
        shape->draw(p, dx + x, dy + y);
}
