#include "platform/Input.h"
#include "platform/Controls.h"
#include "platform/DragDrop.h"
#include "platform/Errors.h"
#include "platform/Services.h"
#include "platform/Window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <optional>

namespace {
struct State {
    QPoint globalPos;
    int doubleClickTicks = 30;
    int repeatMs = 50;

    // The open press gesture: the widget that took the press and its protocol side
    // (the widget itself, so it lives exactly as long as `owner`).
    QPointer<QWidget> owner;
    mouse::Target* target = nullptr;

    // A press handler is running.
    int pressDepth = 0;
    QPoint pressGlobal;

    // A drag registered by a press, waiting for the pointer to move.
    std::optional<DragItem> pending;
    QPoint pendingGlobal;

    // A drag handler is running, and a drag it started has ended.
    int dragDepth = 0;
    bool dragEndedInHandler = false;

    // A key being passed on after KeyDown left it.
    bool keyBypass = false;
};

State& state()
{
    static State s;
    return s;
}

bool isTextEditor(QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
            || qobject_cast<QAbstractSpinBox*>(w))
            return true;
    return false;
}

// A paste of a clipboard without text (empty, or a picture only) would replace the
// selected text of a field with nothing: it is taken and does nothing.
bool clipboardHoldsText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

PushButton* buttonAnswering(Window* win, bool cancel)
{
    for (PushButton* b : win->findChildren<PushButton*>())
        if (b->isVisible() && b->isEnabled() && (cancel ? b->isCancelButton() : b->isDefaultButton()))
            return b;
    return nullptr;
}

void closeGesture(bool deliverRelease, QPoint global);
void finishAfterDrag();

// Runs a drag handler of the open gesture.
void deliverDrag(mouse::Target& target, QPoint local)
{
    State& s = state();
    ++s.dragDepth;
    guarded([&] { target.dragAt(local); });
    --s.dragDepth;
    if (s.dragDepth == 0 && s.dragEndedInHandler) {
        s.dragEndedInHandler = false;
        finishAfterDrag();
    }
}

// The layer's application-wide event handling.
class LayerEvents : public QObject {
public:
    LayerEvents() : QObject(qApp)
    {
        connect(&repeat_, &QTimer::timeout, this, [] {
            State& s = state();
            if (s.owner && services().mouseButtonDown())
                deliverDrag(*s.target, s.owner->mapFromGlobal(s.globalPos));
        });
    }

    QTimer repeat_;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            return mouseEvent(static_cast<QMouseEvent*>(e));
        case QEvent::DragMove:
        case QEvent::Drop:
            if (auto* w = qobject_cast<QWidget*>(watched))
                state().globalPos = w->mapToGlobal(static_cast<QDropEvent*>(e)->position().toPoint());
            return false;
        case QEvent::KeyPress:
            return keyPress(watched, static_cast<QKeyEvent*>(e));
        default:
            return false;
        }
    }

private:
    bool mouseEvent(QMouseEvent* e)
    {
        State& s = state();
        s.globalPos = e->globalPosition().toPoint();
        const bool buttonHeld = e->buttons() != Qt::NoButton;
        if (e->type() == QEvent::MouseMove && !buttonHeld) {
            // The button came up where we did not see it (a modal box took the
            // release): close what the press opened.
            s.pending.reset();
            if (s.owner)
                closeGesture(true, s.globalPos);
            return false;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            s.pending.reset(); // released in place: a click, not a drag
            return false;
        }
        if (e->type() == QEvent::MouseMove && s.pending
            && (s.globalPos - s.pendingGlobal).manhattanLength() >= QApplication::startDragDistance()) {
            startPendingDrag();
            return true;
        }
        return false;
    }

    void startPendingDrag()
    {
        State& s = state();
        DragItem item = std::move(*s.pending);
        s.pending.reset();
        mouse::runDrag(item);
    }

    bool keyPress(QObject* watched, QKeyEvent* e)
    {
        State& s = state();
        if (s.keyBypass)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        Window* win = w ? dynamic_cast<Window*>(w->window()) : nullptr;
        if (w && isTextEditor(w))
            return e->matches(QKeySequence::Paste) && !clipboardHoldsText();
        if (!win || win->isClosing())
            return false;
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString key = input::keyCode(*e);
        if (key.isEmpty())
            return false;
        QPointer<Window> alive(win);
        // A KeyDown that fails counts as taken: the key goes nowhere else.
        if (guarded([&] { return win->KeyDown(key); }, true))
            return true;
        if (!alive)
            return true;
        // Return and Enter answer the default button, Escape the cancel button.
        const ushort code = key.at(0).unicode();
        if (code == 13 || code == 3 || code == 27)
            if (PushButton* b = buttonAnswering(win, code == 27)) {
                b->click();
                return true;
            }
        // Pass the key on as if unseen, so its widget and parents get it (Qt would
        // otherwise show the filter the same key again for each parent).
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->nativeScanCode(), e->nativeVirtualKey(),
                       e->nativeModifiers(), e->text(), e->isAutoRepeat(), e->count());
        s.keyBypass = true;
        QCoreApplication::sendEvent(watched, &copy);
        s.keyBypass = false;
        e->setAccepted(copy.isAccepted());
        return true;
    }
};

QPointer<LayerEvents>& layerEvents()
{
    static QPointer<LayerEvents> filter;
    return filter;
}

// A drag has ended and took the release of the press that led to it. The control of
// that press is asked again whether it takes the release, which then comes at the
// pointer's position.
void finishAfterDrag()
{
    State& s = state();
    QPointer<QWidget> owner = s.owner;
    mouse::Target* target = s.target;
    if (!owner)
        return;
    closeGesture(false, s.globalPos);
    if (guarded([&] { return target->takesReleaseAfterDrag(); }, false))
        guarded([&] { target->releaseAt(owner->mapFromGlobal(s.globalPos)); });
}

void closeGesture(bool deliverRelease, QPoint global)
{
    State& s = state();
    QPointer<QWidget> owner = s.owner;
    mouse::Target* target = s.target;
    s.owner = nullptr;
    s.target = nullptr;
    if (layerEvents())
        layerEvents()->repeat_.stop();
    if (deliverRelease && owner)
        guarded([&] { target->releaseAt(owner->mapFromGlobal(global)); });
}
}

void input::install()
{
    if (!layerEvents() && qApp) {
        layerEvents() = new LayerEvents;
        qApp->installEventFilter(layerEvents());
    }
}

QPoint input::globalPosition()
{
    return state().globalPos;
}

void input::setGlobalPosition(QPoint p)
{
    state().globalPos = p;
}

QString input::keyCode(int qtKey, const QString& text)
{
    switch (qtKey) {
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Delete: return QString(QChar(127));
    default: break;
    }
    if (text.isEmpty())
        return QString();
    // One character, kept whole when it lies outside the basic plane.
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1);
}

QString input::keyCode(const QKeyEvent& e)
{
    return keyCode(e.key(), e.text());
}

int input::doubleClickTicks()
{
    return state().doubleClickTicks;
}

void input::setDoubleClickTicks(int ticks)
{
    state().doubleClickTicks = ticks;
}

void input::setDragRepeatInterval(int ms)
{
    state().repeatMs = ms;
    if (ms <= 0 && layerEvents())
        layerEvents()->repeat_.stop();
}

void mouse::pressEvent(QWidget* self, Target& target, QMouseEvent* e)
{
    State& s = state();
    input::install();
    // A gesture still open lost its release: close it before a new one begins.
    if (s.owner)
        closeGesture(true, e->globalPosition().toPoint());
    QPointer<QWidget> alive(self);
    ++s.pressDepth;
    s.pressGlobal = e->globalPosition().toPoint();
    bool taken = false;
    bool failed = false;
    try {
        taken = target.pressAt(e->position().toPoint());
    } catch (...) {
        errors::reportCurrentException();
        failed = true;
    }
    --s.pressDepth;
    if (!alive || failed) {
        // A failed press is abandoned: it goes on to no parent and opens no gesture.
        s.pending.reset();
        e->accept();
        return;
    }
    if (!taken) {
        e->ignore(); // Qt passes the press on to the parent
        return;
    }
    s.owner = self;
    s.target = &target;
    if (s.repeatMs > 0 && layerEvents())
        layerEvents()->repeat_.start(s.repeatMs);
    e->accept();
}

void mouse::moveEvent(QWidget* self, Target& target, QMouseEvent* e)
{
    State& s = state();
    if (s.owner != self || e->buttons() == Qt::NoButton) {
        e->ignore();
        return;
    }
    deliverDrag(target, e->position().toPoint());
    e->accept();
}

void mouse::releaseEvent(QWidget* self, Target&, QMouseEvent* e)
{
    if (state().owner != self) {
        e->ignore();
        return;
    }
    closeGesture(true, e->globalPosition().toPoint());
    e->accept();
}

bool mouse::inPress()
{
    return state().pressDepth > 0;
}

void mouse::setPendingDrag(const DragItem& item)
{
    State& s = state();
    s.pending = item;
    s.pendingGlobal = s.pressGlobal;
}

void mouse::runDrag(DragItem& item)
{
    State& s = state();
    if (layerEvents())
        layerEvents()->repeat_.stop();
    dragdrop::start(item);
    // Started from a drag handler: the release comes once that handler has returned.
    if (s.dragDepth > 0)
        s.dragEndedInHandler = true;
    else
        finishAfterDrag();
}

bool mouse::gestureOpen()
{
    return state().owner != nullptr;
}
