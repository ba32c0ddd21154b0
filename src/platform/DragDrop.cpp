/*
 * Packs a drag item into mime data and reads one back, and drops items on controls. An identity
 * made of the process id and a serial marks each drag of this process. drag() takes a fresh
 * serial, then either leaves the drag waiting with the mouse layer during a press or runs it at
 * once. start() makes the item the active drag while the services' runner works. fromMime returns
 * a copy of that item when the identity matches, so the receiver sees its source and hotspot. Any
 * other drag arrives as text, picture and local files only.
 */
#include "platform/DragDrop.h"
#include "platform/Control.h"
#include "platform/Errors.h"
#include "platform/Input.h"
#include "platform/MimePicture.h"
#include "platform/Services.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QUrl>

const char* const dragdrop::inProcessFormat = "application/x-tarvex-drag";

namespace {
// Grows by one with each drag() call and is never reset.
quint64 nextSerial = 1;
// Set only while start() runs; start() keeps the earlier value and puts it back, so a drag started
// inside another unwinds to the outer one.
DragItem* activeDrag = nullptr;

// Identifies a drag of this process: its serial and the process id, so a drag from
// another running copy of the program is taken for a foreign one.
QByteArray identity(quint64 serial)
{
    // For example, process 4120 with serial 7 gives "4120:7".
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' + QByteArray::number(serial);
}
}

DragItem::DragItem(QWidget* source, int left, int top, int width, int height)
    : source_(source), rect_(left, top, width, height), fromThisProgram_(true)
{
}

Window* DragItem::sourceWindow() const
{
    return source_ ? dynamic_cast<Window*>(source_->window()) : nullptr;
}

void DragItem::drag()
{
    input::install();
    // Without a source window the hotspot keeps the value it had before, (0, 0) for a new item.
    if (Window* w = sourceWindow())
        hotspot_ = QPoint(w->mouseX(), w->mouseY()) - rect_.topLeft();
    // The serial is taken before the drag is handed on, so toMime writes the new identity.
    serial_ = nextSerial++;
    if (mouse::inPress())
        mouse::setPendingDrag(*this);
    else
        mouse::runDrag(*this);
}

QMimeData* DragItem::toMime() const
{
    auto* mime = new QMimeData;
    if (!text_.isEmpty())
        mime->setText(text_);
    if (picture_)
        mime->setImageData(picture_->image().copy());
    if (!files_.isEmpty()) {
        QList<QUrl> urls;
        for (const QString& f : files_)
            urls << QUrl::fromLocalFile(f);
        mime->setUrls(urls);
    }
    // Written on every drag, even one that carries no text, picture or files.
    mime->setData(QString::fromLatin1(dragdrop::inProcessFormat), identity(serial_));
    return mime;
}

DragItem DragItem::fromMime(const QMimeData& mime)
{
    const QString format = QString::fromLatin1(dragdrop::inProcessFormat);
    // A match needs a drag under way in start() with the same process and serial; the copy
    // returned keeps source, rectangle, hotspot and fromThisProgram true.
    if (activeDrag && mime.hasFormat(format) && mime.data(format) == identity(activeDrag->serial_))
        return *activeDrag;
    // A drag from elsewhere: what it carries, no source and no hotspot.
    DragItem item;
    if (mime.hasText())
        item.text_ = mime.text();
    item.picture_ = mimePicture(mime);
    // Only local-file URLs are kept; others are dropped.
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile())
            item.files_ << url.toLocalFile();
    return item;
}

void dragdrop::start(DragItem& item)
{
    DragItem* previous = activeDrag;
    activeDrag = &item;
    // An exception from the runner is reported inside guarded, so activeDrag is still restored on
    // the next line.
    guarded([&] { services().runDrag(item); });
    activeDrag = previous;
}

const DragItem* dragdrop::active()
{
    return activeDrag;
}

bool dragdrop::dropOn(QWidget* target, DragItem& item, QPoint windowPoint)
{
    auto* control = dynamic_cast<Control*>(target);
    if (!control || !control->acceptsDrop(item))
        return false;
    if (Window* w = control->ownerWindow())
        input::setGlobalPosition(w->content()->mapToGlobal(windowPoint));
    // For example, the pointer at (100, 80) and a hotspot of (10, 5) give a drop position of (90,
    // 75).
    item.setDropPosition(windowPoint - item.hotspot());
    guarded([&] { control->DropObject(item); });
    return true;
}
