#pragma once
#include <QPoint>
#include <QString>
#include <Qt>

class Window;
class QWidget;

// Drives a window with real Qt input events, as a person's mouse and keyboard would,
// for tests and offscreen use. The press goes to the widget under the point and Qt
// passes it up to the parents that do not take it; moves and the release go to the
// widget that received the press, as Qt's implicit grab does. Points are in the
// window's coordinates.
namespace testinput {
void press(Window& w, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void move(Window& w, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void release(Window& w, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The second press of a quick pair, as Qt delivers it: a double-click event.
void doublePress(Window& w, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void click(Window& w, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types a key at the window's focus widget (or the window): press and release.
void key(Window& w, int qtKey, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void keyAt(QWidget* target, int qtKey, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier);
}
