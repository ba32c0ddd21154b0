#pragma once
#include "platform/Control.h"
#include "platform/Input.h"
#include "pixels/Picture.h"

#include <QWidget>
#include <functional>

class Graphics;

// A control the program draws itself: its backdrop picture at (0, 0), then Paint, for
// each rectangle of the part being repainted under a clip of that rectangle.
// It takes part in the press protocol: MouseDown says whether the canvas takes the
// drag events and the release of that press (coordinates are the canvas's own); a
// press it does not take goes on to its parent and finally to the window. The second
// press of a quick pair arrives as a press too: the program times double clicks
// itself, in ticks. A canvas is also a container: controls made with it as parent
// stand on it, placed in window coordinates all the same.
//
// Events are virtual; the default of each runs the matching handler when one is set,
// so a window can bind a plain canvas's events and a subclass can override them.
class Canvas : public QWidget, public Control, protected mouse::Target {
public:
    // Made with a parent (a window or a container control), at a place in window coordinates.
    Canvas(QWidget* parent, int left, int top, int width, int height);

    // The picture shown under the Paint drawing; shared, not copied, so drawing into
    // it and refreshing shows the change.
    const PicturePtr& backdrop() const { return backdrop_; }
    void setBackdrop(PicturePtr picture);

    // The canvas covers every pixel of its area itself (an opaque backdrop of its
    // size), so what lies behind it is not painted first when it repaints.
    void setOpaque(bool on) { setAttribute(Qt::WA_OpaquePaintEvent, on); }

    // Repaint later / at once.
    void refresh() { update(); }
    void refreshNow() { repaint(); }
    // Repaints the part (x, y, w, h), or several, in the canvas's own coordinates, at once.
    void refreshNow(int x, int y, int w, int h) { repaint(x, y, w, h); }
    void refreshNow(const QRegion& part) { repaint(part); }

    std::function<void(Graphics&)> onPaint;
    std::function<bool(int x, int y)> onMouseDown;
    std::function<void(int x, int y)> onMouseDrag;
    std::function<void(int x, int y)> onMouseUp;

    virtual void Paint(Graphics& g);
    virtual bool MouseDown(int x, int y);
    virtual void MouseDrag(int x, int y);
    virtual void MouseUp(int x, int y);
    // Asked after a drag begun by a press that this canvas took: whether it still takes
    // the release of that press (true by default).
    bool takesReleaseAfterDrag() override { return true; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override { dragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { dragMove(e); }
    void dropEvent(QDropEvent* e) override { drop(e); }

    bool pressAt(QPoint p) override { return MouseDown(p.x(), p.y()); }
    void dragAt(QPoint p) override { MouseDrag(p.x(), p.y()); }
    void releaseAt(QPoint p) override { MouseUp(p.x(), p.y()); }

private:
    PicturePtr backdrop_;
};
