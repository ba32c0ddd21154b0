#include "app/App.h"

#include "platform/MenuNames.h"
#include "app/AboutWindow.h"

#include "BuildInfo.h"
#include "pixels/Folders.h"
#include "platform/Printing.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "stage/StageWindow.h"

#include <QDir>

App::App(StageStart stageStart) : menuBar_(std::make_unique<AppMenuBar>()), stageStart_(stageStart)
{
    ColorLibrary::setGelFamilySource(this);
    bindMenuHandlers();
}

App::~App()
{
    // Every window of the program calls its application object or the menu bar it
    // owns: none outlives them, so the next application object starts with none.
    windows::destroyAll();
    ColorLibrary::setGelFamilySource(nullptr);
}

App* App::instance()
{
    return dynamic_cast<App*>(Application::current());
}

ColorLibrary::GelFamilies App::gelFamilies() const
{
    ColorLibrary::GelFamilies f;
    f.showApollo = showApollo;
    f.showGAM = showGAM;
    f.showLEE = showLEE;
    f.showRoscolux = showRoscolux;
    f.showPermacolor = showPermacolor;
    f.showCXI = showCXI;
    return f;
}

// ---- Shut-down and errors

void App::Close()
{
    appIsQuitting = true;
    writePrefsFile();
}

QString App::unhandledExceptionText(int releaseStage, const RuntimeException& error)
{
    if (releaseStage == 3)
        return QStringLiteral("Unknown Tarvex error occurred. Continue with care.");
    return QStringLiteral("Unhandled exception. ") + QString::number(error.errorNumber) + QLatin1Char(' ')
           + error.message;
}

QString App::versionText()
{
    return versionText(QString::fromLatin1(buildinfo::versionText), buildinfo::releaseStage,
                       buildinfo::nonReleaseVersion);
}

QString App::versionText(const QString& version, int releaseStage, int nonReleaseVersion)
{
    // The about window's line less its leading "v".
    return AboutWindow::versionLine(version, releaseStage, nonReleaseVersion).mid(1);
}

void App::UnhandledException(const RuntimeException& error)
{
    services().messageBox(unhandledExceptionText(buildinfo::releaseStage, error));
}

// ---- Window numbers

int App::getNextWindowNumber()
{
    return ++TVXwindowCount;
}

// ---- Model > Add

QString App::modelsFolder()
{
    return QDir(folders::appFolder()).filePath(QStringLiteral("Models"));
}

void App::createModelsMenu()
{
    models_.createModelsMenu(modelsFolder());
    AppMenuBar* bar = AppMenuBar::instance();
    MenuItem* add = bar->modelAddMenu();
    // Element 0, "Sphere", stays; every other element is made anew.
    for (int p = add->count() - 1; p >= 1; --p)
        add->remove(p);
    const QStringList& items = models_.items();
    for (int i = 1; i < items.size(); ++i)
        ModelAddItem::appendTo(*bar, items[i]);
}

PicturePtr App::getMenuModel(int i)
{
    return models_.getMenuModel(i, modelsFolder());
}

int App::getModelIndexFromName(const QString& name) const
{
    return models_.getModelIndexFromName(name);
}

// ---- Menus

void App::EnableMenuItems()
{
    // These only ever disable: an item nobody answers is never switched on here, so a
    // command that would do nothing cannot be chosen.
    AppMenuBar* bar = AppMenuBar::instance();
    enableModelAdd();
    if (MenuItem* save = bar->item(menuitem::FileSave); save && !canEnableFileSave())
        save->setEnabled(false);
}

void App::enableModelAdd()
{
    // The entries are on where the front window answers them (the menu update saw to
    // that); only the message of a missing Models folder is never to be chosen.
    if (MenuItem* second = AppMenuBar::instance()->item(ModelAddItem::itemName, 1); second && modelMsg())
        second->setEnabled(false);
}

MenuBar& App::menuBar()
{
    return *menuBar_;
}

void App::disableAppBackdropCommands()
{
    AppMenuBar* bar = AppMenuBar::instance();
    for (QLatin1String name : {menuitem::BackdropBlack, menuitem::BackdropBlue, menuitem::BackdropColors,
                               menuitem::BackdropCustom, menuitem::BackdropGrey, menuitem::BackdropWhite,
                               menuitem::BackdropWorklight})
        if (MenuItem* item = bar->item(name))
            item->setEnabled(false);
}

void App::nextPictureFile()
{
    // The old show's pictures stay whole until the new show file has taken its place.
    do {
        ++pictureFileNum;
        pictureFilename = QStringLiteral("tvxpic") + QStringLiteral("%1").arg(pictureFileNum, 6, 10, QLatin1Char('0'))
                          + QStringLiteral(".jpg");
    } while (picturesTaken.contains(pictureFilename.toLower())
             || picturesTaken.contains(QLatin1Char('m') + pictureFilename.toLower()));
}

void App::bindMenuHandlers()
{
    bindMenuHandler(menuitem::FilePageSetup, [this] { return FilePageSetup_Action(); });
    bindMenuHandler(menuitem::FileQuit, [this] { return FileQuit_Action(); });
    bindWindowHandlers();
    bindBackdropHandlers();
    bindShowHandlers();
}

void App::bindBackdropHandlers()
{
    // The backdrop kinds and the worklight act on the stage whichever window is in front.
    for (int n = 1; n <= 6; ++n)
        bindMenuHandler(menuitem::backdropKinds[n - 1], [this, n] {
            stage().dropSelect(n);
            return true;
        });
    bindMenuHandler(menuitem::BackdropWorklight, [this] {
        stage().toggleWorklight();
        return true;
    });
}

bool App::FilePageSetup_Action()
{
    // A new page setup each time; only a confirmed one replaces the shared one.
    printing::runPageSetup();
    return true;
}

bool App::FileQuit_Action()
{
    // Set before any window is asked, so studio windows and the slide show close
    // instead of hiding. A quit that some window refused leaves the program as it was.
    appIsQuitting = true;
    quit();
    if (!isQuitting())
        appIsQuitting = false;
    return true;
}
