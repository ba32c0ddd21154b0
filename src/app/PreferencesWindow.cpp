/*
 * A fixed-size dialog with six check boxes, one for each colour family, on the one tab of a panel.
 * boxes() pairs each box with a bool member of App through a member pointer, so Open and OK share
 * one table. Open copies the flags into the boxes and places the window. OK writes back only the
 * changed values and reports a change to App; both buttons hide the window.
 */
#include "app/PreferencesWindow.h"

#include "app/App.h"
#include "app/AboutWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// The panel with its one tab, so that the boxes can be made on the tab's page.
TabPanel* colorsPanel(QWidget* window)
{
    // The boxes are made on page 0 of this panel, so the tab must exist before the boxes are
    // created.
    auto* panel = new TabPanel(window, 20, 21, 392, 232);
    panel->addTab(QStringLiteral("Colors"));
    return panel;
}
}

PreferencesWindow* PreferencesWindow::get(App& app, MenuBar* bar)
{
    return openSingleInstance(instance_, app, bar);
}

PreferencesWindow::PreferencesWindow(App& app, MenuBar* bar)
    : Window(432, 306, QStringLiteral("TVX Preferences")),
      TabPanel1(colorsPanel(this)),
      cbApollo(new CheckBox(TabPanel1->page(0), 48, 57, 80, 20, QStringLiteral("Apollo"))),
      cbGAM(new CheckBox(TabPanel1->page(0), 48, 89, 80, 20, QStringLiteral("GAM"))),
      cbLEE(new CheckBox(TabPanel1->page(0), 48, 121, 80, 20, QStringLiteral("LEE"))),
      cbLux(new CheckBox(TabPanel1->page(0), 48, 153, 80, 20, QStringLiteral("Roscolux"))),
      cbPermacolor(new CheckBox(TabPanel1->page(0), 48, 185, 108, 20, QStringLiteral("Permacolor"))),
      cbCXI(new CheckBox(TabPanel1->page(0), 48, 217, 108, 20, QStringLiteral("Wybron CXI"))),
      pbCancel(new PushButton(this, 20, 266, 69, 20, QStringLiteral("Cancel"))),
      pbOK(new PushButton(this, 343, 266, 69, 20, QStringLiteral("OK"))),
      app_(app)
{
    setResizable(false);
    if (bar)
        setMenuBar(bar);
    pbOK->setDefaultButton(true);
    pbCancel->setCancelButton(true);
    pbOK->onAction = [this] { pbOK_Action(); };
    pbCancel->onAction = [this] { pbCancel_Action(); };
}

std::array<std::pair<CheckBox*, bool App::*>, 6> PreferencesWindow::boxes() const
{
    // The table's order differs from the order on screen, but each pair is read and written on its
    // own, so the order has no effect.
    return {{{cbApollo, &App::showApollo},
             {cbCXI, &App::showCXI},
             {cbGAM, &App::showGAM},
             {cbLEE, &App::showLEE},
             {cbLux, &App::showRoscolux},
             {cbPermacolor, &App::showPermacolor}}};
}

void PreferencesWindow::Open()
{
    for (const auto& [box, flag] : boxes())
        box->setValue(app_.*flag);
    // Where the program's other small windows stand: centred, a third of the way down.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // placement works on the screen and content sizes and returns an offset from the screen's
        // corner, so the screen's own origin is added.
        const QPoint p = AboutWindow::placement(area.size(), QSize(contentWidth(), contentHeight()));
        setPosition(area.left() + p.x(), area.top() + p.y());
    }
}

void PreferencesWindow::pbOK_Action()
{
    bool changed = false;
    for (const auto& [box, flag] : boxes()) {
        if (box->value() != app_.*flag) {
            // Each differing box updates its own flag; the boxes that match leave theirs
            // untouched.
            app_.*flag = box->value();
            changed = true;
        }
    }
    // Loading the gel library and rebuilding every palette is slow: only for a change.
    if (changed)
        app_.colorFamiliesChanged();
    // The window hides rather than closes, and Open refills the boxes from App each time.
    hide();
}

void PreferencesWindow::pbCancel_Action()
{
    hide();
}
