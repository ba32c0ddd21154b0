/*
 * Builds the program's single menu bar. Each menu is added by name and then filled from a table of
 * rows, in order. Afterwards some items get a role or extra keys, which needs them to exist
 * already. AppMenuBar::instance reaches the bar only through the running App, which owns it. Model
 * > Add starts with one element, "Sphere", appended through ModelAddItem. The Windows menu's fixed
 * rows come before the studio entries that App appends later.
 */
#include "app/AppMenuBar.h"

#include "app/App.h"
#include "platform/MenuNames.h"

#include <memory>

namespace {
// One row of a menu: name, caption, shortcut. A caption "-" is a separator.
struct Row {
    // The item name that menu handlers are bound to; separator rows pass an empty QLatin1String
    // here.
    QLatin1String name;
    const char* caption;
    // The shortcut as text, handed unchanged to append; an empty string means the item has no
    // shortcut.
    const char* shortcut;
};

// Rows are appended in table order, so a menu's item order is its table order. Captions are
// decoded as UTF-8 so that characters such as "…" come through intact.
void fill(MenuItem* menu, std::initializer_list<Row> rows)
{
    for (const Row& r : rows)
        menu->append(QString(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.shortcut));
}
}

AppMenuBar* AppMenuBar::instance()
{
    // While no App exists there is no bar, and callers get null rather than a dangling pointer.
    App* app = App::instance();
    return app ? &app->appMenuBar() : nullptr;
}

MenuItem* AppMenuBar::windowsMenu() const
{
    // The menu is looked up by its name on every call; no pointer to it is kept.
    return item(menuitem::WindowsMenu);
}

MenuItem* AppMenuBar::modelAddMenu() const
{
    return item(menuitem::ModelAdd);
}

AppMenuBar::AppMenuBar()
{
    MenuItem* file = addMenu(menuitem::FileMenu, QStringLiteral("&File"));
    fill(file, {
                   {menuitem::FileOpen, "&Open Show", "O"},
                   {menuitem::FileAdd, "A&dd Show", ""},
                   {menuitem::FileSave, "&Save", "S"},
                   {menuitem::FileSaveAs, "Save &As…", ""},
                   {menuitem::FileSaveStagePicture, "Save Stage As Picture…", ""},
                   {menuitem::FileSaveLightingAsPicture, "Save Lighting As Picture…", ""},
                   {QLatin1String(), "-", ""},
                   {menuitem::FilePageSetup, "Pa&ge Setup", ""},
                   {menuitem::FilePrintStage, "&Print Stage", "P"},
                   {menuitem::FilePrintScenes, "Print S&cenes", ""},
                   {menuitem::FilePrintStudio, "Print &Lighting", ""},
                   {QLatin1String(), "-", ""},
                   {menuitem::FileQuit, "Quit", "Q"},
               });
    // Roles can only be set after fill has run, because the item must already exist. Quit,
    // Preferences and About are the three items given a role.
    item(menuitem::FileQuit)->setRole(MenuItem::Role::quit);

    fill(addMenu(menuitem::EditMenu, QStringLiteral("&Edit")),
         {
             {menuitem::EditUndo, "&Undo", "Z"},
             {QLatin1String(), "-", ""},
             {menuitem::EditCut, "&Cut", "X"},
             {menuitem::EditCopy, "C&opy", "C"},
             {menuitem::EditPaste, "&Paste", "V"},
             {menuitem::EditClear, "C&lear", ""},
             {QLatin1String(), "-", ""},
             {menuitem::EditSelectAll, "Select &All", "A"},
             {QLatin1String(), "-", ""},
             {menuitem::EditCopyStage, "Copy Stage Picture", ""},
             {menuitem::EditCopyLightingPicture, "Copy Lighting Picture", ""},
         });
    // Linux desktops redo with these keys.
    item(menuitem::EditUndo)
        ->addConventionalKeys({QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Ctrl+Y")}, QStringLiteral("Redo"));

    // The Lights menu carries the name ModelMenu; the Model menu is ModelsMenu.
    fill(addMenu(menuitem::ModelMenu, QStringLiteral("&Lights")),
         {
             {menuitem::LightsSolo, "&Solo", ""},
             {menuitem::LightsNormal, "&Normal", ""},
             {QLatin1String(), "-", ""},
             {menuitem::LightsShowInfo, "Show &Info", "I"},
             {menuitem::LightsShowBeams, "Show &Beams", "B"},
             {QLatin1String(), "-", ""},
             {menuitem::LightsRandomColors, "&Random Colors", "R"},
         });

    MenuItem* models = addMenu(menuitem::ModelsMenu, QStringLiteral("Model"));
    fill(models, {
                     {menuitem::ModelAdd, "Add", ""},
                     {menuitem::ModelFlip, "&Flip", "F"},
                     {QLatin1String(), "-", ""},
                     {menuitem::ModelShowinStudio, "&Light Model", "L"},
                     {menuitem::ModelCopyLighting, "&Copy Lighting", "shift+C"},
                     {menuitem::ModelPasteLighting, "&Paste Lighting", "shift+V"},
                     {menuitem::ModelShowColorKey, "Show Color &Key", "K"},
                     {menuitem::ModelPaint, "Paint &Model…", ""},
                     {QLatin1String(), "-", ""},
                     {menuitem::ModelMoveToFront, "Move To Front", ">"},
                     {menuitem::ModelMoveForward, "Move Forward", "."},
                     {menuitem::ModelMoveBack, "Move Back", ","},
                     {menuitem::ModelMoveToBack, "Move To Back", "<"},
                     {QLatin1String(), "-", ""},
                     {menuitem::ModelDelete, "Delete Model", ""},
                     {menuitem::ModelClearStage, "Clear Stage", ""},
                 });
    // A submenu title has no handler of its own: the menu update enables it exactly
    // when one of its elements is.
    modelAddMenu()->setAutoEnable(false);
    // The bar always starts with this one element at index 0. This matches getModelIndexFromName,
    // which falls back to 0 ("Sphere") when no name matches.
    ModelAddItem::appendTo(*this, QStringLiteral("Sphere"));

    fill(addMenu(menuitem::BackdropsMenu, QStringLiteral("&Backdrop")),
         {
             {menuitem::BackdropWorklight, "Worklight", ""},
             {menuitem::BackdropLock, "Lock", ""},
             {menuitem::BackdropPosition, "Position", ""},
             {menuitem::BackdropGrid, "Grid", ""},
             {QLatin1String(), "-", ""},
             {menuitem::BackdropWhite, "&White", ""},
             {menuitem::BackdropBlue, "Bl&ue", ""},
             {menuitem::BackdropBlack, "Bl&ack", ""},
             {menuitem::BackdropGrey, "&Grey", ""},
             {menuitem::BackdropColors, "Colors", ""},
             {menuitem::BackdropCustom, "Image", ""},
             {QLatin1String(), "-", ""},
             {menuitem::BackdropImport, "&Import Image", ""},
         });

    fill(addMenu(menuitem::LooksMenu, QStringLiteral("&Scene")),
         {
             {menuitem::SceneRecord, "Record", ""},
             {menuitem::SceneUpdate, "Update", ""},
             {QLatin1String(), "-", ""},
             {menuitem::SceneLoad, "&Load", ""},
             {QLatin1String(), "-", ""},
             {menuitem::SceneDelete, "Delete Scene", ""},
         });

    // These seven rows must stay in step with AppMenuBar::windowsFixedItems. lightingWindowTitle
    // and lightingWindowDelete search only from index 7 upward, so adding or removing a row here
    // would let them touch a fixed item or miss a studio entry.
    fill(addMenu(menuitem::WindowsMenu, QStringLiteral("&Windows")),
         {
             {menuitem::WindowsClose, "Close", "W"},
             {QLatin1String(), "-", ""},
             {menuitem::WindowsStage, "Sta&ge", "G"},
             {menuitem::WindowsSlideShow, "Slideshow", ""},
             {menuitem::WindowsMagnify, "Magnify", "M"},
             {QLatin1String(), "-", ""},
             {menuitem::ApplePreferences, "Preferences", ""},
         });
    item(menuitem::ApplePreferences)->setRole(MenuItem::Role::preferences);

    fill(addMenu(menuitem::HelpMenu, QStringLiteral("&Help")),
         {
             {menuitem::HelpHelpWindow, "&Help Window", "?"},
             {QLatin1String(), "-", ""},
             {menuitem::AppleAboutTarvex, "&About Tarvex…", ""},
         });
    item(menuitem::AppleAboutTarvex)->setRole(MenuItem::Role::about);
    // F1 is an extra key for the Help Window, beside its "?" shortcut.
    item(menuitem::HelpHelpWindow)->addConventionalKeys({QStringLiteral("F1")});
}

// Every element carries the same name, itemName, so one handler answers them all; only their
// position tells them apart.
ModelAddItem::ModelAddItem(const QString& caption) : MenuItem(itemName, caption) {}

MenuItem* ModelAddItem::appendTo(AppMenuBar& bar, const QString& caption)
{
    // The element goes into the item set, so its index is its position. For example, the first
    // model added after the initial Sphere gets index 1. The new element is returned so the caller
    // can adjust it.
    return bar.modelAddMenu()->appendToSet(std::make_unique<ModelAddItem>(caption));
}
