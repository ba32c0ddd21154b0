#include "platform/Canvas.h"
#include "platform/Errors.h"
#include "pixels/Graphics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Canvas::Canvas(QWidget* parent, int left, int top, int width, int height)
    : QWidget(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    place(left, top, width, height);
}

void Canvas::setBackdrop(PicturePtr picture)
{
    backdrop_ = std::move(picture);
    update();
}

void Canvas::Paint(Graphics& g)
{
    if (onPaint)
        onPaint(g);
}

bool Canvas::MouseDown(int x, int y)
{
    return onMouseDown ? onMouseDown(x, y) : false;
}

void Canvas::MouseDrag(int x, int y)
{
    if (onMouseDrag)
        onMouseDrag(x, y);
}

void Canvas::MouseUp(int x, int y)
{
    if (onMouseUp)
        onMouseUp(x, y);
}

void Canvas::paintEvent(QPaintEvent* e)
{
    QPainter painter(this);
    // Each of a few parts of what is exposed is painted under a clip of its own: Qt
    // draws a picture under a clip of several parts row by row, handing the rows to
    // other threads, and slanted lines on an unclipped painter, both far slower. A
    // region of many parts is painted once, over the rectangle around it.
    constexpr int fewParts = 3;
    const QRegion& exposed = e->region();
    const QList<QRect> parts = exposed.rectCount() <= fewParts ? QList<QRect>(exposed.begin(), exposed.end())
                                                               : QList<QRect>{exposed.boundingRect()};
    for (const QRect& part : parts) {
        painter.setClipRect(part);
        Graphics g(painter, width(), height());
        g.setExposed(part);
        if (backdrop_)
            g.drawPicture(*backdrop_, 0, 0);
        guarded([&] { Paint(g); });
    }
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    mouse::pressEvent(this, *this, e);
}

void Canvas::mouseMoveEvent(QMouseEvent* e)
{
    mouse::moveEvent(this, *this, e);
}

void Canvas::mouseReleaseEvent(QMouseEvent* e)
{
    mouse::releaseEvent(this, *this, e);
}
