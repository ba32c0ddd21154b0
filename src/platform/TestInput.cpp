/*
 * Sends Qt mouse and key events straight to a window's widgets, so tests drive them through the
 * same handlers a person's input reaches. A press picks the deepest child under the point, or the
 * content area, and remembers it; later moves and the release go to that widget. The button state
 * and grabbed widget are shared across calls, so a release ends what a press began.
 */
#include "platform/TestInput.h"
#include "platform/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {
// The widget that received the press: moves and the release go there, as Qt's
// implicit grab sends them.
QPointer<QWidget> grabbed;
// Reported as the buttons held in every event; cleared before the release is sent, so the release
// event reports no button held.
Qt::MouseButtons held = Qt::NoButton;

// p is in the content area's coordinates; childAt finds the deepest child there, and with none the
// content area itself takes the event.
QWidget* widgetAt(Window& w, QPoint p)
{
    QWidget* child = w.content()->childAt(p);
    return child ? child : w.content();
}

void send(QWidget* target, Window& w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::KeyboardModifiers modifiers)
{
    // Mapped through global coordinates so a nested target gets the point in its own coordinates.
    const QPoint global = w.content()->mapToGlobal(p);
    QMouseEvent e(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, held, modifiers);
    QApplication::sendEvent(target, &e);
}

void sendPress(Window& w, QPoint p, QEvent::Type type, Qt::KeyboardModifiers modifiers)
{
    grabbed = widgetAt(w, p);
    held = Qt::LeftButton;
    send(grabbed, w, type, p, Qt::LeftButton, modifiers);
}
}

void testinput::press(Window& w, QPoint p, Qt::KeyboardModifiers modifiers)
{
    sendPress(w, p, QEvent::MouseButtonPress, modifiers);
}

void testinput::doublePress(Window& w, QPoint p, Qt::KeyboardModifiers modifiers)
{
    sendPress(w, p, QEvent::MouseButtonDblClick, modifiers);
}

void testinput::move(Window& w, QPoint p, Qt::KeyboardModifiers modifiers)
{
    // The QPointer is null once the grabbed widget is deleted, and the move then goes to whatever
    // lies under the point.
    QWidget* target = grabbed ? grabbed.data() : widgetAt(w, p);
    send(target, w, QEvent::MouseMove, p, Qt::NoButton, modifiers);
}

void testinput::release(Window& w, QPoint p, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = grabbed ? grabbed.data() : widgetAt(w, p);
    held = Qt::NoButton;
    grabbed = nullptr;
    send(target, w, QEvent::MouseButtonRelease, p, Qt::LeftButton, modifiers);
}

void testinput::click(Window& w, QPoint p, Qt::KeyboardModifiers modifiers)
{
    press(w, p, modifiers);
    release(w, p, modifiers);
}

void testinput::keyAt(QWidget* target, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers)
{
    // Sent, not posted: Qt matches shortcuts for such a key press before delivering it.
    QKeyEvent down(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &up);
}

void testinput::key(Window& w, int qtKey, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    // A focus widget in another window is passed over, and the key goes to this window.
    keyAt(focus && focus->window() == &w ? focus : static_cast<QWidget*>(&w), qtKey, text, modifiers);
}
