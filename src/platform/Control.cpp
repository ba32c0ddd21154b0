/*
 * Gives each control a place measured in its window's content area, however deeply it is nested in
 * containers, and filters drops by the kinds it registered. Positions are read by mapping the
 * widget's origin up to the content widget and written by mapping back into the direct parent.
 * Without a window, the parent's own coordinates are used. Drag enter and move test the raw mime
 * data, while a drop becomes a DragItem handed to dragdrop::dropOn with its point in window
 * coordinates.
 */
#include "platform/Control.h"
#include "platform/DragDrop.h"
#include "platform/FileTypes.h"
#include "platform/MimePicture.h"
#include "platform/Window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

Control::Control(QWidget& self) : self_(self)
{
}

Control::~Control() = default;

// Controls made on a window become children of its content area, the origin that left and top
// measure from.
QWidget* Control::containerOf(QWidget* parent)
{
    if (auto* w = dynamic_cast<Window*>(parent))
        return w->content();
    return parent;
}

Window* Control::ownerWindow() const
{
    return dynamic_cast<Window*>(self_.window());
}

int Control::left() const
{
    const Window* w = ownerWindow();
    // Maps through every container between the control and the content area: a control at (5, 5)
    // inside a canvas placed at (10, 20) reports left 15.
    return w ? self_.mapTo(w->content(), QPoint(0, 0)).x() : self_.x();
}

int Control::top() const
{
    const Window* w = ownerWindow();
    return w ? self_.mapTo(w->content(), QPoint(0, 0)).y() : self_.y();
}

void Control::setLeft(int left)
{
    moveTo(left, top());
}

void Control::setTop(int top)
{
    moveTo(left(), top);
}

void Control::moveTo(int left, int top)
{
    setBounds(left, top, self_.width(), self_.height());
}

void Control::setBounds(int left, int top, int width, int height)
{
    QPoint local(left, top);
    const Window* w = ownerWindow();
    QWidget* parent = self_.parentWidget();
    // In a nested container the window point is turned into the parent's own: (15, 25) on a canvas
    // at (10, 20) becomes (5, 5).
    if (w && parent && parent != w->content())
        local = parent->mapFrom(w->content(), local);
    self_.setGeometry(local.x(), local.y(), width, height);
}

void Control::place(int left, int top, int width, int height)
{
    setBounds(left, top, width, height);
    self_.setVisible(true);
}

void Control::enableDrops()
{
    self_.setAcceptDrops(true);
}

void Control::acceptTextDrop()
{
    textDrops_ = true;
    enableDrops();
}

void Control::acceptPictureDrop()
{
    pictureDrops_ = true;
    enableDrops();
}

void Control::acceptFileDrop(const QStringList& typeNames)
{
    fileDrops_ = true;
    fileTypes_ << typeNames;
    enableDrops();
}

bool Control::fileMatches(const QString& path) const
{
    if (fileTypes_.isEmpty())
        return true;
    for (const QString& type : fileTypes_)
        if (filetypes::matches(path, type))
            return true;
    return false;
}

bool Control::acceptsDrop(const DragItem& item) const
{
    if (textDrops_ && item.hasText())
        return true;
    if (pictureDrops_ && item.hasPicture())
        return true;
    if (fileDrops_)
        for (const QString& f : item.files())
            if (fileMatches(f))
                return true;
    return false;
}

bool Control::acceptsMime(const QMimeData& mime) const
{
    if (textDrops_ && mime.hasText())
        return true;
    if (pictureDrops_ && carriesPicture(mime))
        return true;
    // Only local files count, and one matching file is enough for the whole drag to be accepted.
    if (fileDrops_)
        for (const QUrl& url : mime.urls())
            if (url.isLocalFile() && fileMatches(url.toLocalFile()))
                return true;
    return false;
}

void Control::DropObject(DragItem& item)
{
    if (onDropObject)
        onDropObject(item);
}

void Control::dragEnter(QDragEnterEvent* e)
{
    if (acceptsMime(*e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void Control::dragMove(QDragMoveEvent* e)
{
    if (acceptsMime(*e->mimeData()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void Control::drop(QDropEvent* e)
{
    DragItem item = DragItem::fromMime(*e->mimeData());
    const Window* w = ownerWindow();
    const QPoint p = e->position().toPoint();
    // The drop point is mapped the same way as left and top, so dropOn receives window
    // coordinates.
    const QPoint windowPoint = w ? self_.mapTo(w->content(), p) : p;
    if (dragdrop::dropOn(&self_, item, windowPoint))
        e->acceptProposedAction();
    else
        e->ignore();
}
