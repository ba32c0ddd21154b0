/*
 * Gives every menu and menu item one fixed name, used both by the code that builds the menu bar
 * and by the code that binds handlers, so a command reaches its handler only when both use the
 * same constant. Names match without regard to letter case, because MenuHandlers lower-cases its
 * keys and MenuBar compares case-insensitively. Two constants that differ only in case would
 * therefore clash. Each constant is a QLatin1String over a literal, usable in constant expressions
 * and turned into a QString wherever a name is taken.
 */
#pragma once
#include <QLatin1String>

// The names of the menus and menu items: commands are bound to them and dispatched by
// them, so the menu bar, the application and every window take them from here.
namespace menuitem {

// The name of a menu title. MenuBar::addMenu turns off auto-enable for titles, so binding a
// handler to this name does not enable the menu, and the submenu pass in MenuBar::update never
// changes the top-level titles either.
inline constexpr QLatin1String FileMenu{"FileMenu"};
inline constexpr QLatin1String FileOpen{"FileOpen"};
inline constexpr QLatin1String FileAdd{"FileAdd"};
inline constexpr QLatin1String FileSave{"FileSave"};
inline constexpr QLatin1String FileSaveAs{"FileSaveAs"};
inline constexpr QLatin1String FileSaveStagePicture{"FileSaveStagePicture"};
inline constexpr QLatin1String FileSaveLightingAsPicture{"FileSaveLightingAsPicture"};
inline constexpr QLatin1String FilePageSetup{"FilePageSetup"};
inline constexpr QLatin1String FilePrintStage{"FilePrintStage"};
inline constexpr QLatin1String FilePrintScenes{"FilePrintScenes"};
inline constexpr QLatin1String FilePrintStudio{"FilePrintStudio"};
inline constexpr QLatin1String FileQuit{"FileQuit"};

inline constexpr QLatin1String EditMenu{"EditMenu"};
// While an item of this name is auto-enabled, each menu update enables it exactly when the front
// window or the application has bound a handler to the name or the item answers itself. Binding a
// handler is therefore enough to make such an item choosable.
inline constexpr QLatin1String EditUndo{"EditUndo"};
inline constexpr QLatin1String EditCut{"EditCut"};
inline constexpr QLatin1String EditCopy{"EditCopy"};
inline constexpr QLatin1String EditPaste{"EditPaste"};
inline constexpr QLatin1String EditClear{"EditClear"};
inline constexpr QLatin1String EditSelectAll{"EditSelectAll"};
inline constexpr QLatin1String EditCopyStage{"EditCopyStage"};
inline constexpr QLatin1String EditCopyLightingPicture{"EditCopyLightingPicture"};

inline constexpr QLatin1String ModelMenu{"ModelMenu"};
// A lookup by name searches every menu depth first and takes the first match. An item's name need
// not carry its menu's prefix, but it should appear only once in the whole bar unless it names an
// item set.
inline constexpr QLatin1String LightsSolo{"LightsSolo"};
inline constexpr QLatin1String LightsNormal{"LightsNormal"};
inline constexpr QLatin1String LightsShowInfo{"LightsShowInfo"};
inline constexpr QLatin1String LightsShowBeams{"LightsShowBeams"};
inline constexpr QLatin1String LightsRandomColors{"LightsRandomColors"};

inline constexpr QLatin1String ModelsMenu{"ModelsMenu"};
inline constexpr QLatin1String ModelAdd{"ModelAdd"};
// A command of this name goes first to the front window's handler. It reaches the application's
// handler only when the window has none bound or its handler returns false.
inline constexpr QLatin1String ModelFlip{"ModelFlip"};
inline constexpr QLatin1String ModelShowinStudio{"ModelShowinStudio"};
inline constexpr QLatin1String ModelCopyLighting{"ModelCopyLighting"};
inline constexpr QLatin1String ModelPasteLighting{"ModelPasteLighting"};
inline constexpr QLatin1String ModelShowColorKey{"ModelShowColorKey"};
inline constexpr QLatin1String ModelPaint{"ModelPaint"};
inline constexpr QLatin1String ModelMoveToFront{"ModelMoveToFront"};
inline constexpr QLatin1String ModelMoveForward{"ModelMoveForward"};
inline constexpr QLatin1String ModelMoveBack{"ModelMoveBack"};
inline constexpr QLatin1String ModelMoveToBack{"ModelMoveToBack"};
inline constexpr QLatin1String ModelDelete{"ModelDelete"};
inline constexpr QLatin1String ModelClearStage{"ModelClearStage"};

inline constexpr QLatin1String BackdropsMenu{"BackdropsMenu"};
inline constexpr QLatin1String BackdropWorklight{"BackdropWorklight"};
inline constexpr QLatin1String BackdropLock{"BackdropLock"};
inline constexpr QLatin1String BackdropPosition{"BackdropPosition"};
inline constexpr QLatin1String BackdropGrid{"BackdropGrid"};
inline constexpr QLatin1String BackdropWhite{"BackdropWhite"};
inline constexpr QLatin1String BackdropBlue{"BackdropBlue"};
inline constexpr QLatin1String BackdropBlack{"BackdropBlack"};
inline constexpr QLatin1String BackdropGrey{"BackdropGrey"};
inline constexpr QLatin1String BackdropColors{"BackdropColors"};
inline constexpr QLatin1String BackdropCustom{"BackdropCustom"};
inline constexpr QLatin1String BackdropImport{"BackdropImport"};

inline constexpr QLatin1String LooksMenu{"LooksMenu"};
inline constexpr QLatin1String SceneRecord{"SceneRecord"};
inline constexpr QLatin1String SceneUpdate{"SceneUpdate"};
inline constexpr QLatin1String SceneLoad{"SceneLoad"};
inline constexpr QLatin1String SceneDelete{"SceneDelete"};

inline constexpr QLatin1String WindowsMenu{"WindowsMenu"};
inline constexpr QLatin1String WindowsClose{"WindowsClose"};
inline constexpr QLatin1String WindowsStage{"WindowsStage"};
inline constexpr QLatin1String WindowsSlideShow{"WindowsSlideShow"};
inline constexpr QLatin1String WindowsMagnify{"WindowsMagnify"};
inline constexpr QLatin1String ApplePreferences{"ApplePreferences"};

inline constexpr QLatin1String HelpMenu{"HelpMenu"};
inline constexpr QLatin1String HelpHelpWindow{"HelpHelpWindow"};
inline constexpr QLatin1String AppleAboutTarvex{"AppleAboutTarvex"};

// The Backdrop items of the backdrop kinds 1 to 6.
inline constexpr QLatin1String backdropKinds[] = {BackdropWhite, BackdropBlue,   BackdropBlack,
                                                  BackdropGrey,  BackdropColors, BackdropCustom};

// The elements of Model > Add, an item set: one name, told apart by their index.
inline constexpr QLatin1String ModelAddName{"modelAddName"};
} // namespace menuitem
