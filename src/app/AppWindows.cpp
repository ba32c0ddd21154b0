// The application object's side of the studio windows and the stage: start-up, the
// Windows-menu entries, the window walks and the relays to the stage.
#include "app/App.h"

#include "app/HelpLauncher.h"
#include "platform/MenuNames.h"
#include "app/AboutWindow.h"
#include "app/MissingFadeWindow.h"
#include "app/PreferencesWindow.h"

#include "lighting/Globals.h"
#include "lighting/Grid.h"
#include "lighting/LightControl.h"
#include "app/QuestionWindow.h"
#include "platform/Input.h"
#include "pixels/PictureNumbers.h"
#include "pixels/Folders.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"
#include "studio/MagnifierWindow.h"
#include "studio/StudioWindow.h"

#include <QDir>

namespace {
// The width of the studio's lighting grid, in pixels.
constexpr int gridWidth = 800;

// Every studio window, front to back, hidden ones included, each once. The list is a
// snapshot: a window made or closed meanwhile changes nothing here.
template <class F> void forEachStudio(F&& f)
{
    for (const QPointer<Window>& w : windows::list())
        if (auto* studio = dynamic_cast<StudioWindow*>(w.data()))
            f(*studio);
}

// Every window with gel palettes, the studios and the stage, front to back, hidden ones
// included; f takes either kind.
template <class F> void forEachPaletteWindow(F&& f)
{
    for (const QPointer<Window>& w : windows::list()) {
        if (auto* studio = dynamic_cast<StudioWindow*>(w.data()))
            f(*studio);
        else if (auto* stage = dynamic_cast<StageWindow*>(w.data()))
            f(*stage);
    }
}
}

// ---- Windows-menu entries

StudioWindowMenuItem::StudioWindowMenuItem() : MenuItem(QString(), QString()) {}

void StudioWindowMenuItem::haveWindow(StudioWindow* w)
{
    myWindow_ = w;
}

StudioWindow* StudioWindowMenuItem::getWindow() const
{
    return static_cast<StudioWindow*>(myWindow_.data());
}

bool StudioWindowMenuItem::Action()
{
    // Shows the window also after the user closed (hid) it.
    if (!myWindow_)
        return false;
    myWindow_->bringToFront();
    return true;
}

void App::lightingWindowAdd(StudioWindow& w)
{
    auto entry = std::make_unique<StudioWindowMenuItem>();
    entry->haveWindow(&w);
    entry->setText(w.title());
    AppMenuBar::instance()->windowsMenu()->append(std::move(entry));
}

void App::lightingWindowTitle(StudioWindow& w)
{
    MenuItem* menu = AppMenuBar::instance()->windowsMenu();
    for (int p = menu->count() - 1; p >= AppMenuBar::windowsFixedItems; --p) {
        auto* entry = dynamic_cast<StudioWindowMenuItem*>(menu->child(p));
        if (entry && entry->getWindow() == &w) {
            entry->setText(w.title());
            return;
        }
    }
}

void App::lightingWindowDelete(StudioWindow& w)
{
    MenuItem* menu = AppMenuBar::instance()->windowsMenu();
    for (int p = menu->count() - 1; p >= AppMenuBar::windowsFixedItems; --p) {
        auto* entry = dynamic_cast<StudioWindowMenuItem*>(menu->child(p));
        if (entry && entry->getWindow() == &w)
            menu->remove(p);
    }
}

// ---- Walks and relays

StudioWindow* App::getStudioWindowByNumber(int n) const
{
    if (n <= 0)
        return nullptr;
    for (const QPointer<Window>& w : windows::list())
        if (auto* studio = dynamic_cast<StudioWindow*>(w.data()); studio && studio->winNum() == n)
            return studio;
    return nullptr;
}

void App::stageDropChanged(const PicturePtr& pic)
{
    forEachStudio([&](StudioWindow& studio) { studio.haveStageDropPic(pic); });
}

void App::specialColorChanged()
{
    // The stage's list is served first, wherever the stage stands, then the studios'.
    if (StageWindow* stage = StageWindow::existing())
        stage->specialColorChanged();
    forEachStudio([](StudioWindow& studio) { studio.specialColorChanged(); });
}

void App::colorFamiliesChanged()
{
    ColorLibrary::colorIsLoaded = false;
    ColorLibrary::loadColorList();
    forEachPaletteWindow([](auto& w) { w.colorFamiliesChanged(); });
}

void App::studioLightingChanged(const PicturePtr& pic, int num)
{
    if (StageWindow* stage = StageWindow::existing())
        stage->studioLightingChanged(pic, num);
}

void App::modelChanged(StudioWindow& w)
{
    if (StageWindow* stage = StageWindow::existing())
        stage->modelChanged(&w);
}

// ---- The stage and the windows' questions

StageWindow& App::stage()
{
    return *StageWindow::instance(*this, stageStart_ == StageStart::withDefaultModel);
}

PicturePtr App::stageDropImage()
{
    return stage().getDropImage();
}

StageBackdropState App::stageBackdropState()
{
    const StageWindow* s = StageWindow::existing();
    if (!s)
        return {};
    return {s->worklight(), s->dropNum(), s->anyDropCustom()};
}

void App::showStage()
{
    stage().bringToFront();
}

bool App::confirm(const QString& question, Window& on)
{
    QuestionWindow* q = QuestionWindow::get();
    q->setText(question);
    q->showModalWithin(on);
    return q->ok();
}

bool App::confirmModal(const QString& question, Window& over)
{
    QuestionWindow* q = QuestionWindow::get();
    q->setText(question);
    q->showModalOver(over);
    return q->ok();
}

void App::hideHelpWindow()
{
    helplauncher::hideHelpWindow();
}

void App::stageClosed()
{
    appIsQuitting = true;
    if (!isQuitting())
        Application::quit();
}

void App::quitNow()
{
    // Every studio must let the quit through, so the quit is announced first.
    appIsQuitting = true;
    Application::quit();
}

// ---- Start-up

void App::Open()
{
    // A start-up cut short by an exception is reported like any other; the program
    // goes on with what it made, without the watch.
    if (!guarded([this] {
            initTVX();
            return true;
        }, false))
        while (watchDepth() > 0)
            showWatch(false);
}

void App::initTVX()
{
    showWatch(true);
    const QPointer<AboutWindow> splash = AboutWindow::get();
    splash->startingUp(true);
    // Start-up runs before the event loop: the splash is painted now or never.
    splash->bringToFrontPainted();

    showApollo = showCXI = showGAM = showLEE = showPermacolor = showRoscolux = true;
    defaultFadeTime = QStringLiteral("5");
    // The families must be final before the gel library is first loaded.
    readPrefsFile();
    Globals::initGlobals();
    input::setDoubleClickTicks(Globals::gDoubleClickTicks);
    createModelsMenu();

    if (!services().crossFadeAvailable()) {
        // Without the slide show's cross-fade the program cannot run: the user is told,
        // and nothing more starts.
        showWatch(false);
        MissingFadeWindow::showModally();
        appIsQuitting = true;
        quit();
        return;
    }

    Grid::initGrid(gridWidth);
    LightControl::setGoboPicture(resourcePicture(pictures::leafGobo));

    // The windows made from here on come onto the screen when start-up is done, just
    // before the event loop that paints them runs.
    const windows::ShowingHeld held;
    // The face server is window 1. Its set-up asks for the stage's backdrop, which
    // makes the stage, whose own set-up makes the default model's studio window 2.
    faceServer = StudioWindow::create(*this, false);
    if (isQuitting()) {
        // A render buffer could not be made: the user was told and the program quits.
        showWatch(false);
        return;
    }
    faceServer->setFaceServer(true);
    // The face is installed as a copy: the built-in picture is shared and never drawn into.
    if (PicturePtr face = resourcePicture(pictures::face)) {
        if (PicturePtr copy = Picture::create(face->width(), face->height(), colors::black)) {
            copy->drawPicture(*face, 0, 0);
            faceServer->installModel(copy, false);
        }
    }
    faceServer->hide();
    lightingWindowDelete(*faceServer);

    // The user may have closed the splash meanwhile; then there is nothing to hide.
    if (splash) {
        splash->hide();
        splash->startingUp(false);
    }
    showWatch(false);
}

void App::showDefaultWindow()
{
    if (StageWindow* stage = StageWindow::existing())
        stage->bringToFront();
}

void App::bindWindowHandlers()
{
    bindMenuHandler(menuitem::WindowsStage, [this] {
        showStage();
        return true;
    });
    // Shows the slide show on its current row, re-read from the scene list.
    bindMenuHandler(menuitem::WindowsSlideShow, [] {
        if (SlideShowWindow* show = SlideShowWindow::existing()) {
            show->refreshImage();
            show->bringToFront();
        }
        return true;
    });
    // Shows the magnifier as it is, with the picture it holds or none.
    bindMenuHandler(menuitem::WindowsMagnify, [this] {
        MagnifierWindow::get(&menuBar())->bringToFront();
        return true;
    });
    bindMenuHandler(menuitem::AppleAboutTarvex, [] {
        AboutWindow::get()->bringToFront();
        return true;
    });
    bindMenuHandler(menuitem::ApplePreferences, [this] {
        PreferencesWindow::get(*this, AppMenuBar::instance())->bringToFront();
        return true;
    });
    bindMenuHandler(menuitem::HelpHelpWindow, [this] {
        doOpenHelp();
        return true;
    });
}

void App::doOpenHelp()
{
    const QString folder = QDir(folders::appFolder()).filePath(QStringLiteral("Help"));
    helplauncher::showHelp(folder, QStringLiteral("Tarvex Help"),
                               QDir(folder).filePath(QStringLiteral("001-Introduction.html")));
}
