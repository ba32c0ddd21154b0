#include "platform/Window.h"
#include "platform/Errors.h"
#include "pixels/Graphics.h"
#include "platform/Input.h"
#include "platform/MenuBar.h"
#include "platform/Services.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <utility>

namespace {
// The registry: every window, front to back.
std::vector<Window*>& registry()
{
    static std::vector<Window*> list;
    return list;
}

// The windows brought to the front while showing is held, in that order.
struct HeldWindows {
    int depth = 0;
    std::vector<QPointer<Window>> waiting;
};
HeldWindows& heldWindows()
{
    static HeldWindows held;
    return held;
}

void stopHolding(Window* w)
{
    auto& waiting = heldWindows().waiting;
    waiting.erase(std::remove(waiting.begin(), waiting.end(), w), waiting.end());
}

// The window the program last brought to the front, and when, in ticks.
struct FrontRequest {
    QPointer<Window> window;
    int64_t at = 0;
};
FrontRequest& lastBroughtToFront()
{
    static FrontRequest request;
    return request;
}

// A window shown just before another was brought to the front reaches the screen within
// a moment; one that appears later (restored from an icon, or on a desktop the user
// switched to) was brought up by the user and stays over it.
constexpr int64_t lateAppearanceTicks = 120;
const QString reraiseWhenShown = QStringLiteral("reraiseWhenShown");

// Runs `then` once, when the window system first puts a window on the screen (the
// window manager has framed it by then).
class OnFirstExposure : public QObject {
public:
    OnFirstExposure(QWindow* window, std::function<void()> then) : QObject(window), then_(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* window, QEvent* e) override
    {
        if (e->type() == QEvent::Expose) {
            window->removeEventFilter(this);
            deleteLater();
            then_();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// The frame that a window being shown will get: that of a window on the screen.
QMargins likelyFrameMargins(const QWidget* window)
{
    for (Window* w : registry())
        if (w != window && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
            return w->windowHandle()->frameMargins();
    return {};
}

// The content area: draws the window's Paint and takes part in the press protocol
// for presses no control took.
class WindowContent : public QWidget, public mouse::Target {
public:
    explicit WindowContent(Window* owner) : QWidget(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Graphics g(painter, width(), height());
        guarded([&] { owner_->Paint(g); });
    }
    void mousePressEvent(QMouseEvent* e) override { mouse::pressEvent(this, *this, e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse::moveEvent(this, *this, e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse::releaseEvent(this, *this, e); }

    bool pressAt(QPoint p) override { return owner_->MouseDown(p.x(), p.y()); }
    void dragAt(QPoint p) override { owner_->MouseDrag(p.x(), p.y()); }
    void releaseAt(QPoint p) override { owner_->MouseUp(p.x(), p.y()); }

private:
    Window* owner_;
};
}

Window::Window(int width, int height, const QString& title)
{
    input::install();
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new WindowContent(this);
    content_->setGeometry(0, 0, width, height);
    resize(width, height);
    QWidget::setWindowTitle(title);
    // A new window stands in front of the others (shown or not).
    registry().insert(registry().begin(), this);
}

Window::~Window()
{
    auto& list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    if (modalLoop_)
        modalLoop_->quit();
}

void Window::open()
{
    if (opened_)
        return;
    opened_ = true;
    guarded([&] { Open(); });
}

int Window::contentWidth() const
{
    return content_->width();
}

int Window::contentHeight() const
{
    return content_->height();
}

int Window::menuBarHeight() const
{
    return qMenuBar_ ? qMenuBar_->sizeHint().height() : 0;
}

void Window::setContentSize(int width, int height)
{
    const int bar = menuBarHeight();
    if (resizable_) {
        setMinimumSize(minimumContent_.width(), minimumContent_.height() + bar);
        resize(width, height + bar);
    } else {
        setFixedSize(width, height + bar);
    }
    layoutChildren();
}

void Window::layoutChildren()
{
    const int bar = menuBarHeight();
    if (qMenuBar_)
        qMenuBar_->setGeometry(0, 0, QWidget::width(), bar);
    content_->setGeometry(0, bar, QWidget::width(), std::max(0, QWidget::height() - bar));
}

int Window::left() const
{
    return geometry().left();
}

int Window::top() const
{
    return geometry().top() + menuBarHeight();
}

void Window::setPosition(int left, int top)
{
    // geometry() is the client area: place it so that the content lands at (left, top).
    setGeometry(left, top - menuBarHeight(), QWidget::width(), QWidget::height());
}

void Window::setBackgroundColor(Color c)
{
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(c.red, c.green, c.blue));
    content_->setPalette(pal);
    content_->setAutoFillBackground(true);
}

void Window::setResizable(bool resizable)
{
    resizable_ = resizable;
    if (resizable)
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setContentSize(contentWidth(), contentHeight());
}

void Window::setDialogFrame()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

void Window::setMinimumContentSize(int width, int height)
{
    minimumContent_ = QSize(width, height);
    setContentSize(contentWidth(), contentHeight());
}

void Window::setMenuBar(MenuBar* bar)
{
    const int w = contentWidth();
    const int h = contentHeight();
    if (!qMenuBar_)
        qMenuBar_ = new QMenuBar(this);
    if (bar)
        bar->attach(qMenuBar_);
    menuBar_ = bar;
    setContentSize(w, h);
}

MenuItem* Window::menuItem(const QString& name) const
{
    return menuBar_ ? menuBar_->item(name) : nullptr;
}

void Window::checkMenuItem(const QString& name, bool on) const
{
    if (MenuItem* item = menuItem(name))
        item->setChecked(on);
}

void Window::bringToFront()
{
    if (heldWindows().depth > 0) {
        stopHolding(this);
        heldWindows().waiting.emplace_back(this);
        return;
    }
    bringToFrontNow();
}

void Window::bringToFrontNow()
{
    // A minimised window comes back from its icon: raised alone it would stay there, out
    // of reach on a desktop without a task bar. A maximised one comes back maximised.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raiseAndActivate();
    lastBroughtToFront() = {this, services().ticks()};
    // A window shown just before this one may reach the screen only now: the window
    // manager would put it over this one and give it the focus. The window last brought
    // to the front then comes to the front again. One such wait a window is enough.
    for (Window* other : registry()) {
        QWindow* handle = other->windowHandle();
        if (other == this || !other->isVisible() || other->isMinimized() || !handle || handle->isExposed()
            || handle->findChild<QObject*>(reraiseWhenShown, Qt::FindDirectChildrenOnly))
            continue;
        auto* wait = new OnFirstExposure(handle, [] {
            const FrontRequest& last = lastBroughtToFront();
            if (last.window && last.window->isVisible() && services().ticks() - last.at <= lateAppearanceTicks)
                last.window->raiseAndActivate();
        });
        wait->setObjectName(reraiseWhenShown);
    }
}

void Window::raiseAndActivate()
{
    // The offscreen platform of the tests has no stacking and says so for every raise.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
    windows::moveToFront(this);
}

void Window::bringToFrontPainted()
{
    bringToFront();
    // The window system shows a window some time after show(); only then can it be
    // painted. Input waits meanwhile; the timer wakes the wait when nothing else comes.
    QTimer tick;
    tick.start(20);
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    repaint();
}

void Window::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    // A question is answered at once, whatever waits.
    bringToFrontNow();
    QEventLoop loop;
    modalLoop_ = &loop;
    QPointer<Window> self(this);
    if (isVisible())
        loop.exec();
    if (self) {
        modalLoop_ = nullptr;
        setWindowModality(Qt::NonModal);
    }
}

void Window::refresh()
{
    content_->update();
}

void Window::refreshNow()
{
    content_->repaint();
}

int Window::mouseX() const
{
    return content_->mapFromGlobal(input::globalPosition()).x();
}

int Window::mouseY() const
{
    return content_->mapFromGlobal(input::globalPosition()).y();
}

void Window::showWatch(bool on)
{
    watchDepth_ = on ? watchDepth_ + 1 : std::max(0, watchDepth_ - 1);
    if (watchDepth_ > 0)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void Window::drawInto(Picture& target, int x, int y)
{
    QPainter painter(&target.image());
    content_->render(&painter, QPoint(x, y), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void Window::setVisible(bool visible)
{
    if (!visible)
        stopHolding(this);
    QWidget::setVisible(visible);
}

void Window::closeWithoutAsking()
{
    skipCancelClose_ = true;
    close();
    skipCancelClose_ = false;
}

bool Window::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        windows::moveToFront(this);
    return QWidget::event(e);
}

void Window::closeEvent(QCloseEvent* e)
{
    if (closing_) {
        e->accept();
        return;
    }
    if (!skipCancelClose_ && guarded([&] { return CancelClose(); }, false)) {
        e->ignore();
        return;
    }
    closing_ = true;
    guarded([&] { Close(); });
    e->accept(); // Qt hides the window and, WA_DeleteOnClose being set, deletes it later
}

void Window::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const QSize before = content_->size();
    layoutChildren();
    if (opened_ && content_->size() != before)
        guarded([&] { Resized(); });
}

void Window::placeInLowerRightCorner(int margin)
{
    cornerMargin_ = margin;
    placeOnScreen(likelyFrameMargins(this));
}

void Window::placeOnScreen(const QMargins& frameMargins)
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    QRect frame = geometry().marginsAdded(frameMargins);
    if (cornerMargin_)
        frame.moveBottomRight(area.bottomRight() - QPoint(*cornerMargin_, *cornerMargin_));
    // Within the area; a frame larger than the area keeps its title bar on it.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    const QPoint client = frame.topLeft() + QPoint(frameMargins.left(), frameMargins.top());
    if (client != geometry().topLeft())
        setGeometry(QRect(client, geometry().size()));
}

void Window::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    windows::moveToFront(this);
    if (e->spontaneous() || !windowHandle() || windowHandle()->isExposed())
        return;
    // The frame is known once the window is on the screen: the window then moves so
    // that the frame stands within the screen's available area.
    if (cornerMargin_)
        placeOnScreen(likelyFrameMargins(this));
    const QPointer<Window> self(this);
    new OnFirstExposure(windowHandle(), [self] {
        if (!self || !self->windowHandle())
            return;
        self->placeOnScreen(self->windowHandle()->frameMargins());
        self->cornerMargin_.reset(); // placed in its corner once; the user may move it
    });
}

void Window::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (modalLoop_)
        modalLoop_->quit();
}

std::vector<QPointer<Window>> windows::list()
{
    std::vector<QPointer<Window>> out;
    out.reserve(registry().size());
    for (Window* w : registry())
        if (!w->isClosing())
            out.emplace_back(w);
    return out;
}

void windows::destroyAll()
{
    // A window's destructor takes it out of the list; one still closing goes too, and
    // its pending deletion with it.
    while (!registry().empty())
        delete registry().front();
}

Window* windows::front()
{
    for (Window* w : registry())
        if (w->isVisible() && !w->isClosing())
            return w;
    return nullptr;
}

void windows::moveToFront(Window* w)
{
    auto& list = registry();
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end())
        return;
    Window* before = front();
    std::rotate(list.begin(), it, it + 1);
    if (w != before && w->isVisible() && !w->isClosing())
        guarded([&] { w->Activate(); });
}

windows::ShowingHeld::ShowingHeld()
{
    ++heldWindows().depth;
}

windows::ShowingHeld::~ShowingHeld()
{
    HeldWindows& held = heldWindows();
    if (--held.depth > 0)
        return;
    const std::vector<QPointer<Window>> waiting = std::exchange(held.waiting, {});
    for (const QPointer<Window>& w : waiting)
        if (w && !w->isClosing())
            w->bringToFront();
}
