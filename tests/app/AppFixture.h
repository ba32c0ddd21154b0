#pragma once
#include "app/App.h"
#include "app/AppMenuBar.h"
#include "pixels/Folders.h"
#include "platform/ScriptedServices.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The program's application object as tests run it: no event loop to end.
class TestApp : public App {
public:
    explicit TestApp(StageStart stageStart) : App(stageStart) {}
    bool exited = false;

protected:
    void exitEventLoop() override { exited = true; }
};

// A fresh application object and menu bar for every test, scripted services, and the
// preferences folder in a temporary folder so no test touches the user's file.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefsDir.isValid());
        folders::setPrefsFolderOverride(prefsDir.path());
        auto s = std::make_unique<ScriptedServices>();
        scripted = s.get();
        previous_ = installServices(std::move(s));
        app = std::make_unique<TestApp>(stageStart);
    }
    void TearDown() override
    {
        app.reset(); // its windows go with it
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folders::setPrefsFolderOverride(QString());
        folders::setAppFolderOverride(QString());
        installServices(std::move(previous_));
    }

    static AppMenuBar& bar() { return *AppMenuBar::instance(); }

    // Every window of one kind, front to back, hidden ones included.
    template <class W> static std::vector<W*> all()
    {
        std::vector<W*> out;
        for (const QPointer<Window>& w : windows::list())
            if (auto* x = dynamic_cast<W*>(w.data()))
                out.push_back(x);
        return out;
    }

    // The captions of the Windows menu's studio entries, in order.
    static QStringList windowsMenuEntries()
    {
        QStringList out;
        MenuItem* menu = bar().windowsMenu();
        for (int p = AppMenuBar::windowsFixedItems; p < menu->count(); ++p)
            out << menu->child(p)->text();
        return out;
    }
    // Brings the menus up to date as a menu opening does, and reads one item's state.
    bool enabled(const QString& name, int index = -1)
    {
        bar().update();
        MenuItem* i = index < 0 ? bar().item(name) : bar().item(name, index);
        return i && i->enabled();
    }

    QTemporaryDir prefsDir;
    ScriptedServices* scripted = nullptr;
    std::unique_ptr<TestApp> app;
    // Suites of other windows start with an empty stage, which makes no studio window.
    App::StageStart stageStart = App::StageStart::withDefaultModel;

private:
    std::unique_ptr<Services> previous_;
};
