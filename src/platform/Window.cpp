#include "platform/Window.h"
#include "platform/Errors.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/MenuBar.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

namespace {
// The registry: every window, front to back.
std::vector<Window*>& registry()
{
    static std::vector<Window*> list;
    return list;
}

// The window the program last brought to the front.
QPointer<Window>& lastBroughtToFront()
{
    static QPointer<Window> w;
    return w;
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

// Watches a window that was shown but is not yet on the screen: when the window system
// puts it there, the window brought to the front meanwhile comes to the front again,
// unless another was brought there since.
class FrontAfterAppearing : public QObject {
public:
    FrontAfterAppearing(QWindow* appearing, Window* front) : QObject(appearing), front_(front)
    {
        appearing->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* appearing, QEvent* e) override
    {
        if (e->type() != QEvent::Expose)
            return false;
        appearing->removeEventFilter(this);
        deleteLater();
        if (front_ && front_ == lastBroughtToFront() && front_->isVisible())
            front_->raiseAndActivate();
        return false;
    }

private:
    QPointer<Window> front_;
};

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
    show();
    raiseAndActivate();
    lastBroughtToFront() = this;
    // A window shown just before this one may reach the screen only now: the window
    // manager would put it over this one and give it the focus.
    for (Window* other : registry())
        if (other != this && other->isVisible() && other->windowHandle() && !other->windowHandle()->isExposed())
            new FrontAfterAppearing(other->windowHandle(), this);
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
    bringToFront();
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

void Window::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    windows::moveToFront(this);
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
