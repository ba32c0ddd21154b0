/*
 * Test doubles and a fixture for the platform-layer tests. FakeApp and TestWindow override the
 * layer's callbacks so that each call is appended to a public log, and an optional std::function
 * hook lets a test add behaviour or pick the return value. LayerTest installs fresh
 * ScriptedServices before each test and keeps a raw pointer so tests can script values such as
 * tick counts. Afterwards it deletes every listed window and restores the services that were there
 * before.
 */
#pragma once
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/ScriptedServices.h"
#include "platform/Window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

// A small application object: records what the layer asks of it.
class FakeApp : public Application {
public:
    std::vector<QString> log;
    std::vector<RuntimeException> errors;
    std::function<void()> onEnable;
    bool closed = false;
    bool exited = false;

    void EnableMenuItems() override
    {
        log.push_back(QStringLiteral("app.EnableMenuItems"));
        if (onEnable)
            onEnable();
    }
    void Close() override { closed = true; }
    void UnhandledException(const RuntimeException& e) override { errors.push_back(e); }

protected:
    void exitEventLoop() override { exited = true; }
};

// A window that records its events; each event can be given behaviour.
class TestWindow : public Window {
public:
    TestWindow(const QString& name, int w = 400, int h = 300) : Window(w, h, name), name_(name) {}

    std::vector<QString> log;
    std::function<bool(int, int)> down;
    std::function<bool(const QString&)> keyDown;
    std::function<bool()> cancelClose;
    std::function<void()> enable;

    void Open() override { log.push_back(QStringLiteral("Open")); }
    bool CancelClose() override
    {
        log.push_back(QStringLiteral("CancelClose"));
        // With no hook set, this returns false.
        return cancelClose ? cancelClose() : false;
    }
    void Close() override { log.push_back(QStringLiteral("Close")); }
    void Activate() override { log.push_back(QStringLiteral("Activate")); }
    void EnableMenuItems() override
    {
        log.push_back(QStringLiteral("EnableMenuItems"));
        if (enable)
            enable();
    }
    bool KeyDown(const QString& key) override
    {
        // Keys go to `keys`, not `log`, so a test can check that no key reached the window.
        keys.push_back(key);
        // With no hook set, every key counts as handled.
        return keyDown ? keyDown(key) : true;
    }
    bool MouseDown(int x, int y) override
    {
        log.push_back(QStringLiteral("MouseDown %1,%2").arg(x).arg(y));
        // With no hook set, a press is left unhandled.
        return down ? down(x, y) : false;
    }
    void MouseDrag(int x, int y) override { log.push_back(QStringLiteral("MouseDrag %1,%2").arg(x).arg(y)); }
    void MouseUp(int x, int y) override { log.push_back(QStringLiteral("MouseUp %1,%2").arg(x).arg(y)); }

    std::vector<QString> keys;
    const QString& name() const { return name_; }

private:
    QString name_;
};

// Scripted services, a fake application and no leftover windows for every test.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto s = std::make_unique<ScriptedServices>();
        scripted = s.get();
        // installServices takes ownership and hands back the earlier services. `scripted` stays
        // usable until TearDown swaps them back.
        previous_ = installServices(std::move(s));
        input::setDragRepeatInterval(0);
    }
    void TearDown() override
    {
        // A null QPointer yields nullptr here, and deleting nullptr does nothing.
        for (const QPointer<Window>& w : windows::list())
            delete w.data();
        // This flushes objects queued with deleteLater, so they go while the test's services are
        // still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installServices(std::move(previous_));
    }
    // Shows a window and lets the platform activate it.
    static void showAndActivate(Window* w)
    {
        w->bringToFront();
        // Activation arrives as an event, so it takes effect only once events are processed.
        QCoreApplication::processEvents();
    }

    FakeApp app;
    ScriptedServices* scripted = nullptr;

private:
    std::unique_ptr<Services> previous_;
};
