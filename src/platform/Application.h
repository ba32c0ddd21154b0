#pragma once
#include "platform/Errors.h"
#include "platform/MenuHandlers.h"

#include <QPageLayout>
#include <optional>

// The application object's side of the layer. The program's application class
// derives from it: its menu handlers answer commands that the front window leaves,
// its EnableMenuItems runs at every menu update before the front window's, Close runs
// when the application quits, and UnhandledException reports every exception that
// escaped program code. There is one at a time; the newest made is the current one.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object, or null before one exists.
    static Application* current();

    MenuHandlers& menuHandlers() { return handlers_; }
    const MenuHandlers& menuHandlers() const { return handlers_; }
    template <class H> void bindMenuHandler(const QString& name, H&& handler)
    {
        handlers_.bind(name, std::forward<H>(handler));
    }

    // Events.
    // Runs at every menu update after the auto-enable step, before the front window's.
    virtual void EnableMenuItems() {}
    // Runs when the application quits, after its windows have closed.
    virtual void Close() {}
    // An exception that no program code caught. The program goes on afterwards.
    virtual void UnhandledException(const RuntimeException& error);

    // Quits: asks every window, front to back, whether it may close (CancelClose),
    // before any closes; stops at the first refusal. Otherwise closes every window not
    // already closing, runs Close and ends the event loop. A quit under way is not
    // started twice, and a window closing itself into a quit is passed over.
    void quit();
    bool isQuitting() const { return quitting_; }

    // The page setup all printing shares; none until the first print or page setup.
    std::optional<QPageLayout> printerSetup;

    // The application-wide busy cursor: on raises a nesting depth, off lowers it but
    // never below 0; the watch shows while the depth is above 0.
    void showWatch(bool on);
    int watchDepth() const { return watchDepth_; }

protected:
    // Ends the event loop; tests override it, since they run none.
    virtual void exitEventLoop();

private:
    MenuHandlers handlers_;
    Application* previous_ = nullptr;
    bool quitting_ = false;
    int watchDepth_ = 0;
};
