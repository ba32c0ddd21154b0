/*
 * Builds the program's one menu bar, made on the first call to instance() and kept in a
 * function-local static until destroyInstance. The constructor adds menus in display order,
 * filling each from a table of rows. It then fetches items by name to give them platform roles,
 * extra keys or auto-enable settings, so each such step must follow the fill that creates the
 * item. Models in Model > Add are modelAddName items, all under one shared item name, appended to
 * that submenu's set.
 */
#include "app/MenuBar1.h"

#include <memory>

namespace {
std::unique_ptr<MenuBar1>& theInstance()
{
    // Starts empty; instance() fills it, and it is deleted at program exit unless reset sooner.
    static std::unique_ptr<MenuBar1> bar;
    return bar;
}

// One row of a menu: name, caption, shortcut. A caption "-" is a separator.
struct Row {
    // Empty for separator rows.
    const char* name;
    const char* caption;
    // Passed to append as given; an empty string means no shortcut.
    const char* shortcut;
};

void fill(MenuItem* menu, std::initializer_list<Row> rows)
{
    // Rows are appended in table order, so the table's order is the menu's order. The text is read
    // as UTF-8 because captions hold "…".
    for (const Row& r : rows)
        menu->append(QString::fromUtf8(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.shortcut));
}
}

MenuBar1* MenuBar1::instance()
{
    auto& bar = theInstance();
    // Made on first use; after destroyInstance the next call builds a fresh bar.
    if (!bar)
        bar.reset(new MenuBar1());
    return bar.get();
}

void MenuBar1::destroyInstance()
{
    // Deletes the bar, so pointers from earlier instance() calls must not be used afterwards.
    theInstance().reset();
}

MenuItem* MenuBar1::windowsMenu() const
{
    // Looked up by name on each call rather than kept.
    return item(QStringLiteral("WindowsMenu"));
}

MenuItem* MenuBar1::modelAddMenu() const
{
    return item(QStringLiteral("ModelAdd"));
}

MenuBar1::MenuBar1()
{
    MenuItem* file = addMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    fill(file, {
                   {"FileOpen", "&Open Show", "O"},
                   {"FileAdd", "A&dd Show", ""},
                   {"FileSave", "&Save", "S"},
                   {"FileSaveAs", "Save &As…", ""},
                   {"FileSaveStagePicture", "Save Stage As Picture…", ""},
                   {"FileSaveLightingAsPicture", "Save Lighting As Picture…", ""},
                   {"", "-", ""},
                   {"FilePageSetup", "Pa&ge Setup", ""},
                   {"FilePrintStage", "&Print Stage", "P"},
                   {"FilePrintScenes", "Print S&cenes", ""},
                   {"FilePrintStudio", "Print &Lighting", ""},
                   {"", "-", ""},
                   {"FileQuit", "Quit", "Q"},
               });
    // The role goes on the item fetched by name, so it must follow the fill that adds it.
    item(QStringLiteral("FileQuit"))->setRole(MenuItem::Role::quit);

    fill(addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit")),
         {
             {"EditUndo", "&Undo", "Z"},
             {"", "-", ""},
             {"EditCut", "&Cut", "X"},
             {"EditCopy", "C&opy", "C"},
             {"EditPaste", "&Paste", "V"},
             {"EditClear", "C&lear", ""},
             {"", "-", ""},
             {"EditSelectAll", "Select &All", "A"},
             {"", "-", ""},
             {"EditCopyStage", "Copy Stage Picture", ""},
             {"EditCopyLightingPicture", "Copy Lighting Picture", ""},
         });
    // Linux desktops redo with these keys.
    item(QStringLiteral("EditUndo"))
        ->addConventionalKeys({QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("Ctrl+Y")}, QStringLiteral("Redo"));

    // The Lights menu carries the name ModelMenu; the Model menu is ModelsMenu.
    fill(addMenu(QStringLiteral("ModelMenu"), QStringLiteral("&Lights")),
         {
             {"LightsSolo", "&Solo", ""},
             {"LightsNormal", "&Normal", ""},
             {"", "-", ""},
             {"LightsShowInfo", "Show &Info", "I"},
             {"LightsShowBeams", "Show &Beams", "B"},
             {"", "-", ""},
             {"LightsRandomColors", "&Random Colors", "R"},
         });

    MenuItem* models = addMenu(QStringLiteral("ModelsMenu"), QStringLiteral("Model"));
    fill(models, {
                     {"ModelAdd", "Add", ""},
                     {"ModelFlip", "&Flip", "F"},
                     {"", "-", ""},
                     {"ModelShowinStudio", "&Light Model", "L"},
                     {"ModelCopyLighting", "&Copy Lighting", "shift+C"},
                     {"ModelPasteLighting", "&Paste Lighting", "shift+V"},
                     {"ModelShowColorKey", "Show Color &Key", "K"},
                     {"ModelPaint", "Paint &Model…", ""},
                     {"", "-", ""},
                     {"ModelMoveToFront", "Move To Front", ">"},
                     {"ModelMoveForward", "Move Forward", "."},
                     {"ModelMoveBack", "Move Back", ","},
                     {"ModelMoveToBack", "Move To Back", "<"},
                     {"", "-", ""},
                     {"ModelDelete", "Delete Model", ""},
                     {"ModelClearStage", "Clear Stage", ""},
                 });
    // A submenu title has no handler of its own: the menu update enables it exactly
    // when one of its elements is.
    modelAddMenu()->setAutoEnable(false);
    // The Add submenu starts with one model item captioned Sphere; further models are added
    // through appendTo.
    modelAddName::appendTo(*this, QStringLiteral("Sphere"));

    fill(addMenu(QStringLiteral("BackdropsMenu"), QStringLiteral("&Backdrop")),
         {
             {"BackdropWorklight", "Worklight", ""},
             {"BackdropLock", "Lock", ""},
             {"BackdropPosition", "Position", ""},
             {"BackdropGrid", "Grid", ""},
             {"", "-", ""},
             {"BackdropWhite", "&White", ""},
             {"BackdropBlue", "Bl&ue", ""},
             {"BackdropBlack", "Bl&ack", ""},
             {"BackdropGrey", "&Grey", ""},
             {"BackdropColors", "Colors", ""},
             {"BackdropCustom", "Image", ""},
             {"", "-", ""},
             {"BackdropImport", "&Import Image", ""},
         });

    fill(addMenu(QStringLiteral("LooksMenu"), QStringLiteral("&Scene")),
         {
             {"SceneRecord", "Record", ""},
             {"SceneUpdate", "Update", ""},
             {"", "-", ""},
             {"SceneLoad", "&Load", ""},
             {"", "-", ""},
             {"SceneDelete", "Delete Scene", ""},
         });

    fill(addMenu(QStringLiteral("WindowsMenu"), QStringLiteral("&Windows")),
         {
             {"WindowsClose", "Close", "W"},
             {"", "-", ""},
             {"WindowsStage", "Sta&ge", "G"},
             {"WindowsSlideShow", "Slideshow", ""},
             {"WindowsMagnify", "Magnify", "M"},
             {"", "-", ""},
             {"ApplePreferences", "Preferences", ""},
         });
    // Preferences sits in the Windows menu but is given the platform's preferences role.
    item(QStringLiteral("ApplePreferences"))->setRole(MenuItem::Role::preferences);

    fill(addMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help")),
         {
             {"HelpHelpWindow", "&Help Window", "?"},
             {"", "-", ""},
             {"AppleAboutTarvex", "&About Tarvex…", ""},
         });
    // About and the Help Window item are fetched by name after the Help menu's fill that adds
    // them.
    item(QStringLiteral("AppleAboutTarvex"))->setRole(MenuItem::Role::about);
    // F1 is added as another key for the Help Window, next to its "?" shortcut.
    item(QStringLiteral("HelpHelpWindow"))->addConventionalKeys({QStringLiteral("F1")});
}

// Every model item shares itemName, so the captions are what tell them apart.
modelAddName::modelAddName(const QString& caption) : MenuItem(itemName, caption) {}

MenuItem* modelAddName::appendTo(MenuBar1& bar, const QString& caption)
{
    // The new item goes into the Add submenu's set, which takes it over through the unique_ptr.
    return bar.modelAddMenu()->appendToSet(std::make_unique<modelAddName>(caption));
}
