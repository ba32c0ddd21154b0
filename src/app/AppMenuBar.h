#pragma once
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"

// The program's one menu bar: every menu and item, with their names, captions and
// shortcuts. The application and every window that shows a menu bar show this same
// instance, so enabled and checked states, the Model > Add elements and the Windows
// menu's studio entries are one list each for the whole program.
class AppMenuBar : public MenuBar {
public:
    // The menu bar of the running application object, which owns it; null while there
    // is none.
    static AppMenuBar* instance();
    AppMenuBar();

    // The Windows menu's fixed items (Close, separator, Stage, Slideshow, Magnify,
    // separator, Preferences); the studio windows' entries follow them.
    static constexpr int windowsFixedItems = 7;

    // The Windows menu and the submenu of Model > Add.
    MenuItem* windowsMenu() const;
    MenuItem* modelAddMenu() const;
};

// An element of the Model > Add item set: named "modelAddName", its index its
// position in the submenu; its caption is a model name, or "-" for a separator.
class ModelAddItem : public MenuItem {
public:
    static inline const QString itemName = menuitem::ModelAddName;
    explicit ModelAddItem(const QString& caption = QStringLiteral("Sphere"));
    // Appends a new element to Model > Add with the next index and returns it.
    static MenuItem* appendTo(AppMenuBar& bar, const QString& caption);
};
