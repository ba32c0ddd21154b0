#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class MenuBar;
class QAction;
class QMenu;
class QMenuBar;

// One item of the program's menu model: a menu title, a command, a separator (caption
// "-") or, once it has items of its own, a submenu. Its state (caption, enabled,
// checked) lives here and is shown by one QAction that every window's menu bar shares.
// The layer owns check marks: choosing an item never toggles it.
class MenuItem {
public:
    // The platform's special items: an unanswered quit item quits the application.
    enum class Role { plain, quit, preferences, about };

    explicit MenuItem(const QString& name = QString(), const QString& caption = QString(),
                      const QString& shortcut = QString());
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // The name commands are dispatched by; items of an item set share one name.
    const QString& name() const { return name_; }
    // Index in its item set; -1 for items of no set.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // The caption; "&" marks the mnemonic, "-" makes the item a separator.
    const QString& text() const { return text_; }
    void setText(const QString& caption);
    bool isSeparator() const { return text_ == QLatin1String("-"); }

    // A single key means Command (Ctrl) with it; "shift+C" means Shift and Command with C.
    const QString& shortcut() const { return shortcut_; }
    void setShortcut(const QString& key);
    // Keys of the desktop's conventions ("Ctrl+Y", "F1") that choose the item beside
    // its own shortcut; with a caption, only while the item reads that caption.
    void addConventionalKeys(const QStringList& keys, const QString& whileCaption = QString());

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool checked() const { return checked_; }
    void setChecked(bool on);
    // Auto-enabled items are enabled at each menu update exactly when a handler of
    // their name exists or their own class answers them. Menu titles are not.
    bool autoEnable() const { return autoEnable_; }
    void setAutoEnable(bool on) { autoEnable_ = on; }
    Role role() const { return role_; }
    void setRole(Role role);

    // The item's own class: when it answers itself it is enabled by itself, and when
    // chosen its Action runs first; true from Action means the command is dealt with.
    virtual bool answersItself() const { return false; }
    virtual bool Action() { return false; }

    // Items of this item's menu, by position.
    int count() const { return int(children_.size()); }
    MenuItem* child(int position) const;
    MenuItem* parent() const { return parent_; }
    MenuItem* append(std::unique_ptr<MenuItem> item);
    MenuItem* append(const QString& name, const QString& caption, const QString& shortcut = QString());
    // Appends an element of the item set named like `item`, with the index one above
    // the highest index of that set in this menu.
    MenuItem* appendToSet(std::unique_ptr<MenuItem> item);
    MenuItem* insert(int position, std::unique_ptr<MenuItem> item);
    void remove(int position);
    // Position of a child, -1 when it is none of this menu's.
    int positionOf(const MenuItem* item) const;

    // The menu bar this item belongs to, through its menu.
    MenuBar* bar() const;
    QAction* qAction() const { return action_; }
    QMenu* qMenu() const;

    // Qt key sequences for an old shortcut ("Ctrl+K", both forms for shifted keys).
    static QStringList keySequencesFor(const QString& shortcut);

private:
    friend class MenuBar;
    QMenu* ensureMenu();
    void adopt(MenuItem* child);
    // Gives the action the item's own keys, then the conventional keys that apply now.
    void applyKeys();

    struct ConventionalKeys {
        QStringList keys;
        QString whileCaption;
    };

    QString name_;
    QString text_;
    QString shortcut_;
    std::vector<ConventionalKeys> conventionalKeys_;
    int index_ = -1;
    bool enabled_ = true;
    bool checked_ = false;
    bool autoEnable_ = true;
    Role role_ = Role::plain;
    QAction* action_ = nullptr;
    QPointer<QMenu> menu_;
    MenuItem* parent_ = nullptr;
    MenuBar* bar_ = nullptr; // set on top-level menus
    std::vector<std::unique_ptr<MenuItem>> children_;
};

// The program's one menu model, shown by every window that sets it as its menu bar,
// from one set of Qt menus and actions. Before a menu opens, before a shortcut is
// matched and before a command is dispatched the menus are brought up to date
// (auto-enable, then the application's EnableMenuItems, then the front window's;
// last, each submenu is enabled exactly when one of its entries is).
// A command goes to the front window's handler of the item's name, then to the
// application's; names match without regard to letter case.
class MenuBar : public QObject {
public:
    MenuBar();
    ~MenuBar() override;

    // Adds a menu (a title that is not auto-enabled) at the right end of the bar.
    MenuItem* addMenu(const QString& name, const QString& caption);
    int menuCount() const { return int(menus_.size()); }
    MenuItem* menu(int position) const;

    // The first item of that name in any menu or submenu, or null.
    MenuItem* item(const QString& name) const;
    // The element of the item set `name` with that index, or null.
    MenuItem* item(const QString& name, int index) const;

    // Shows the bar's menus in a window's Qt menu bar.
    void attach(QMenuBar* bar);

    // The menu update.
    void update();
    // Chooses an item as the user does: update, then (if enabled) dispatch. True when a
    // handler dealt with the command.
    bool choose(const QString& name, int index = -1);
    bool choose(MenuItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool dispatch(MenuItem* item);
    MenuItem* find(const std::function<bool(const MenuItem*)>& match) const;

    std::vector<std::unique_ptr<MenuItem>> menus_;
    std::vector<QPointer<QMenuBar>> bars_;
};
