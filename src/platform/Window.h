#pragma once
#include "pixels/Color.h"
#include "platform/MenuHandlers.h"
#include "pixels/Picture.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class Graphics;
class MenuBar;
class MenuItem;
class QMenuBar;

// A window of the program: a top-level widget whose content area has the exact size
// the program asks for. "Window coordinates" have their origin at the content's
// top-left corner; the menu bar, where the window shows one, lies outside it.
//
// Creation has two phases: construct (no program code runs), then open(), which runs
// the Open event once. A single-instance getter publishes its instance between the
// two (see openSingleInstance), so code that Open reaches finds the window already.
// A window is shown only when the program shows it. A window that agrees to close is
// destroyed soon after; hide-only windows hide themselves in CancelClose and refuse.
//
// Windows are made with new and own themselves: closing deletes them.
class Window : public QWidget {
public:
    Window(int width, int height, const QString& title = QString());
    ~Window() override;

    // Runs the Open event the first time; later calls do nothing.
    void open();
    bool isOpened() const { return opened_; }
    // True from the moment the window agreed to close; it is deleted soon after.
    bool isClosing() const { return closing_; }

    // The content area: the parent of the window's controls.
    QWidget* content() const { return content_; }
    int contentWidth() const;
    int contentHeight() const;
    void setContentSize(int width, int height);
    // Where the content area stands on the screen.
    int left() const;
    int top() const;
    void setPosition(int left, int top);
    // Places the window so that its frame (title bar and borders) stands `margin`
    // pixels from the lower right corner of the screen's available area, the first time
    // the window system shows it. Every window's frame is kept within that area when
    // the window is shown.
    void placeInLowerRightCorner(int margin);
    QString title() const { return windowTitle(); }
    void setTitle(const QString& title) { QWidget::setWindowTitle(title); }
    void setBackgroundColor(Color c);
    void setResizable(bool resizable);
    // Frames the window as a dialog: a title and a close box, no minimise or
    // maximise buttons.
    void setDialogFrame();
    void setMinimumContentSize(int width, int height);

    // Shows the shared menu bar in this window (its menus and items are shared by
    // every window showing it).
    void setMenuBar(MenuBar* bar);
    // The item of that name in the menu bar this window shows; null without one.
    MenuItem* menuItem(const QString& name) const;
    // Sets the check mark of that item, when the bar has it.
    void checkMenuItem(const QString& name, bool on) const;
    QMenuBar* qMenuBar() const { return qMenuBar_; }

    // Shows the window, restored when it was minimised, and makes it the front window;
    // while showing is held (windows::ShowingHeld), only once the hold ends.
    void bringToFront();
    // The same, and returns only once the window stands painted on the screen (or the
    // window system has not shown it within a second): for a window that must be seen
    // while the program works without its event loop, as the splash at start-up.
    void bringToFrontPainted();
    // Shows the window application-modal and returns when it is hidden or closed.
    void showModal();

    // Repaints later / at once.
    void refresh();
    void refreshNow();

    // The pointer's last known position in window coordinates.
    int mouseX() const;
    int mouseY() const;

    // The window's busy cursor: on raises a nesting depth, off lowers it, never
    // below 0; the watch shows over the window while the depth is above 0.
    void showWatch(bool on);
    int watchDepth() const { return watchDepth_; }

    // Draws the content area with its visible controls into `target`, the content's
    // top-left corner at (x, y). Works for windows never shown.
    void drawInto(Picture& target, int x, int y);

    // Menu handlers of this window, looked up by item name before the application's.
    MenuHandlers& menuHandlers() { return handlers_; }
    const MenuHandlers& menuHandlers() const { return handlers_; }
    template <class H> void bindMenuHandler(const QString& name, H&& handler)
    {
        handlers_.bind(name, std::forward<H>(handler));
    }

    // Events. The layer calls them, catching whatever they throw.
    virtual void Open() {}
    // Asked before the window closes; true refuses the close.
    virtual bool CancelClose() { return false; }
    // The window closes (it is destroyed afterwards).
    virtual void Close() {}
    // The window has become the front window.
    virtual void Activate() {}
    // At every menu update while this is the front window, after the application's.
    virtual void EnableMenuItems() {}
    // A key typed without Command, Control or Option, as the program's character code
    // (see input::keyCode); true takes it.
    virtual bool KeyDown(const QString& key) { return false; }
    // Draws the window's own background content, below its controls.
    virtual void Paint(Graphics& g) {}
    // A press on the window itself (no control took it); true takes the drag events
    // and the release of this press.
    virtual bool MouseDown(int x, int y) { return false; }
    virtual void MouseDrag(int x, int y) {}
    virtual void MouseUp(int x, int y) {}
    // The content area changed size (the user resized the window).
    virtual void Resized() {}

    // Closes without asking CancelClose again: the application's quit asked already.
    void closeWithoutAsking();

    // A window hidden while it waits for a hold to end stays hidden when it ends.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    // bringToFront, whether showing is held or not.
    void bringToFrontNow();
    // Raises the window over the others and gives it the focus.
    void raiseAndActivate();
    // Moves the window so that its frame, of these margins, stands within the screen's
    // available area (and in its corner, when one was asked for).
    void placeOnScreen(const QMargins& frameMargins);
    int menuBarHeight() const;
    void layoutChildren();

    QWidget* content_ = nullptr;
    QMenuBar* qMenuBar_ = nullptr;
    QPointer<MenuBar> menuBar_;
    MenuHandlers handlers_;
    bool opened_ = false;
    bool closing_ = false;
    bool skipCancelClose_ = false;
    bool resizable_ = true;
    QSize minimumContent_{0, 0};
    int watchDepth_ = 0;
    class QEventLoop* modalLoop_ = nullptr;
    std::optional<int> cornerMargin_;
};

// The program's windows, shown or hidden, front to back.
namespace windows {
// A snapshot of the list, front to back, hidden windows included, each window once;
// windows that are closing are left out. Walks go over a snapshot, so the list may
// change meanwhile.
std::vector<QPointer<Window>> list();
// Destroys every window, closing ones included: the end of the objects they serve.
void destroyAll();
// The front window: the first visible window of the list; null when none is shown.
Window* front();
// Moves a window to the front of the list (showing and activation do this).
void moveToFront(Window* w);

// While one lives, windows brought to the front wait, hidden; when it ends they are
// brought to the front in the order they asked. The program builds its first windows
// before its event loop runs: a window shown then would stand on the screen as an empty
// frame until the loop paints it, while the rest is built.
class ShowingHeld {
public:
    ShowingHeld();
    ~ShowingHeld();
    ShowingHeld(const ShowingHeld&) = delete;
    ShowingHeld& operator=(const ShowingHeld&) = delete;
};
}

// Single-instance getter support: returns the instance when there is one that is not
// closing, else makes one, publishes it in `instance` and only then opens it, so code
// run by Open that asks the getter again gets the window still opening.
template <class W, class... Args>
W* openSingleInstance(QPointer<W>& instance, Args&&... args)
{
    if (instance && !instance->isClosing())
        return instance;
    W* w = new W(std::forward<Args>(args)...);
    instance = w;
    w->open();
    return w;
}
