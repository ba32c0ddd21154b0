#include "platform/InputHold.h"

#include <QCoreApplication>
#include <QEvent>

InputHold::InputHold(bool buttonHeld) : released_(!buttonHeld)
{
    // Filters installed last see events first, so this one comes before the layer's own.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

InputHold::~InputHold()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void InputHold::buttonPolled(bool down)
{
    if (!down)
        released_ = true;
    else if (released_)
        newPress_ = true;
}

bool InputHold::eventFilter(QObject*, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (released_)
            newPress_ = true;
        return true;
    case QEvent::MouseButtonRelease:
        released_ = true;
        return true;
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Refused, not only unseen: an event left accepted would let the window close
        // or the drop land.
        e->ignore();
        return true;
    default:
        return false;
    }
}
