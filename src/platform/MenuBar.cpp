#include "platform/MenuBar.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/Window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {
// Keys typed with Shift on a common keyboard: their shortcut is shown, and matched
// first, with Shift, the keys the user presses (Ctrl+> does not fire for
// Ctrl+Shift+Greater); the form without Shift serves keyboards that type the
// character unshifted.
const QString shiftedKeys = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");

// Visits an item and everything below it, depth first, in menu order; stops when f
// returns true and reports whether it did.
template <class F> bool visit(MenuItem* item, F&& f)
{
    if (f(item))
        return true;
    for (int i = 0; i < item->count(); ++i)
        if (visit(item->child(i), f))
            return true;
    return false;
}

// A submenu is enabled exactly when one of its entries is; deeper submenus first.
void enableBySubmenu(MenuItem* item)
{
    if (item->count() == 0)
        return;
    bool any = false;
    for (int i = 0; i < item->count(); ++i) {
        MenuItem* entry = item->child(i);
        enableBySubmenu(entry);
        any = any || (!entry->isSeparator() && entry->enabled());
    }
    item->setEnabled(any);
}

bool named(const MenuItem* item, const QString& name)
{
    return !item->name().isEmpty() && item->name().compare(name, Qt::CaseInsensitive) == 0;
}
}

// ---- MenuItem

MenuItem::MenuItem(const QString& name, const QString& caption, const QString& shortcut)
    : name_(name), action_(new QAction())
{
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        // A checkable action toggles itself; the check mark is the program's to set.
        action_->setChecked(checked_);
        if (MenuBar* b = bar())
            b->choose(this);
    });
    setText(caption);
    setShortcut(shortcut);
}

MenuItem::~MenuItem()
{
    children_.clear();
    // The action first: the menu forgets an override action that is destroyed.
    delete action_;
    delete menu_.data();
}

void MenuItem::setText(const QString& caption)
{
    text_ = caption;
    action_->setSeparator(isSeparator());
    action_->setText(isSeparator() ? QString() : caption);
    if (menu_)
        menu_->setTitle(caption);
    if (!conventionalKeys_.empty())
        applyKeys();
}

void MenuItem::setShortcut(const QString& key)
{
    shortcut_ = key;
    applyKeys();
    // One registration per action, live in every window, also those without a bar.
    action_->setShortcutContext(Qt::ApplicationShortcut);
}

void MenuItem::addConventionalKeys(const QStringList& keys, const QString& whileCaption)
{
    conventionalKeys_.push_back({keys, whileCaption});
    applyKeys();
}

void MenuItem::applyKeys()
{
    // The menu shows the first sequence: the item's own.
    QList<QKeySequence> sequences;
    for (const QString& s : keySequencesFor(shortcut_))
        sequences << QKeySequence(s);
    for (const ConventionalKeys& c : conventionalKeys_)
        if (c.whileCaption.isEmpty() || c.whileCaption == text_)
            for (const QString& s : c.keys)
                sequences << QKeySequence(s);
    action_->setShortcuts(sequences);
}

QStringList MenuItem::keySequencesFor(const QString& shortcut)
{
    QString key = shortcut.trimmed();
    if (key.isEmpty())
        return {};
    QString prefix = QStringLiteral("Ctrl+");
    if (key.startsWith(QLatin1String("shift+"), Qt::CaseInsensitive)) {
        prefix = QStringLiteral("Ctrl+Shift+");
        key = key.mid(6);
    }
    if (key.size() == 1)
        key = key.toUpper();
    if (key.size() == 1 && shiftedKeys.contains(key) && !prefix.contains(QLatin1String("Shift")))
        return {QStringLiteral("Ctrl+Shift+") + key, prefix + key};
    return {prefix + key};
}

void MenuItem::setEnabled(bool on)
{
    enabled_ = on;
    action_->setEnabled(on);
}

void MenuItem::setChecked(bool on)
{
    checked_ = on;
    if (on)
        action_->setCheckable(true);
    action_->setChecked(on);
    if (!on)
        action_->setCheckable(false);
}

void MenuItem::setRole(Role role)
{
    role_ = role;
    switch (role) {
    case Role::quit: action_->setMenuRole(QAction::QuitRole); break;
    case Role::preferences: action_->setMenuRole(QAction::PreferencesRole); break;
    case Role::about: action_->setMenuRole(QAction::AboutRole); break;
    case Role::plain: action_->setMenuRole(QAction::NoRole); break;
    }
}

MenuItem* MenuItem::child(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return children_[size_t(position)].get();
}

QMenu* MenuItem::qMenu() const
{
    return menu_.data();
}

QMenu* MenuItem::ensureMenu()
{
    if (!menu_) {
        menu_ = new QMenu(text_);
        action_->setMenu(menu_.data());
    }
    return menu_.data();
}

void MenuItem::adopt(MenuItem* child)
{
    child->parent_ = this;
}

MenuItem* MenuItem::append(std::unique_ptr<MenuItem> item)
{
    return insert(count(), std::move(item));
}

MenuItem* MenuItem::append(const QString& name, const QString& caption, const QString& shortcut)
{
    return append(std::make_unique<MenuItem>(name, caption, shortcut));
}

MenuItem* MenuItem::appendToSet(std::unique_ptr<MenuItem> item)
{
    int highest = -1;
    for (const auto& c : children_)
        if (c->name().compare(item->name(), Qt::CaseInsensitive) == 0)
            highest = std::max(highest, c->index());
    item->setIndex(highest + 1);
    return append(std::move(item));
}

MenuItem* MenuItem::insert(int position, std::unique_ptr<MenuItem> item)
{
    position = std::clamp(position, 0, count());
    QMenu* menu = ensureMenu();
    QAction* before = position < count() ? children_[size_t(position)]->action_ : nullptr;
    menu->insertAction(before, item->action_);
    adopt(item.get());
    children_.insert(children_.begin() + position, std::move(item));
    return children_[size_t(position)].get();
}

void MenuItem::remove(int position)
{
    if (position < 0 || position >= count())
        return;
    if (menu_)
        menu_->removeAction(children_[size_t(position)]->action_);
    children_.erase(children_.begin() + position);
}

int MenuItem::positionOf(const MenuItem* item) const
{
    for (int i = 0; i < count(); ++i)
        if (children_[size_t(i)].get() == item)
            return i;
    return -1;
}

MenuBar* MenuItem::bar() const
{
    const MenuItem* top = this;
    while (top->parent_)
        top = top->parent_;
    return top->bar_;
}

// ---- MenuBar

MenuBar::MenuBar()
{
    // Shortcuts are matched after ShortcutOverride: bring the menus up to date there.
    qApp->installEventFilter(this);
}

MenuBar::~MenuBar()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

MenuItem* MenuBar::addMenu(const QString& name, const QString& caption)
{
    auto item = std::make_unique<MenuItem>(name, caption);
    item->setAutoEnable(false);
    item->bar_ = this;
    QMenu* menu = item->ensureMenu();
    connect(menu, &QMenu::aboutToShow, this, [this] { update(); });
    for (const auto& b : bars_)
        if (b)
            b->addAction(item->qAction());
    menus_.push_back(std::move(item));
    return menus_.back().get();
}

MenuItem* MenuBar::menu(int position) const
{
    if (position < 0 || position >= menuCount())
        return nullptr;
    return menus_[size_t(position)].get();
}

MenuItem* MenuBar::item(const QString& name) const
{
    return find([&](const MenuItem* i) { return named(i, name); });
}

MenuItem* MenuBar::item(const QString& name, int index) const
{
    return find([&](const MenuItem* i) { return named(i, name) && i->index() == index; });
}

MenuItem* MenuBar::find(const std::function<bool(const MenuItem*)>& match) const
{
    MenuItem* found = nullptr;
    for (const auto& m : menus_) {
        const bool hit = visit(m.get(), [&](MenuItem* i) {
            if (!match(i))
                return false;
            found = i;
            return true;
        });
        if (hit)
            break;
    }
    return found;
}

void MenuBar::attach(QMenuBar* bar)
{
    for (const auto& b : bars_)
        if (b == bar)
            return;
    bars_.emplace_back(bar);
    for (const auto& m : menus_)
        bar->addAction(m->qAction());
}

void MenuBar::update()
{
    Window* front = windows::front();
    Application* app = Application::current();
    for (const auto& m : menus_)
        visit(m.get(), [&](MenuItem* i) {
            if (i->autoEnable() && !i->isSeparator())
                i->setEnabled(guarded([&] { return i->answersItself(); }, false)
                              || (front && front->menuHandlers().has(i->name()))
                              || (app && app->menuHandlers().has(i->name())));
            return false;
        });
    // The application first, the front window last, so the window's word stands.
    if (app)
        guarded([&] { app->EnableMenuItems(); });
    if (front)
        guarded([&] { front->EnableMenuItems(); });
    // A submenu opens only onto something that can be chosen.
    for (const auto& m : menus_)
        for (int i = 0; i < m->count(); ++i)
            enableBySubmenu(m->child(i));
}

bool MenuBar::choose(const QString& name, int index)
{
    MenuItem* i = index < 0 ? item(name) : item(name, index);
    return i ? choose(i) : false;
}

bool MenuBar::choose(MenuItem* item)
{
    update();
    if (!item->enabled() || item->isSeparator())
        return false;
    // An exception abandons the whole command: no later handler runs.
    return guarded([&] { return dispatch(item); }, false);
}

bool MenuBar::dispatch(MenuItem* item)
{
    // The handlers may close windows or rebuild menus: keep what is needed up front.
    const QString name = item->name();
    const int index = item->index();
    const bool quitItem = item->role() == MenuItem::Role::quit;
    if (item->Action())
        return true;
    // Handlers run from copies: a handler may rebind its own table.
    bool handled = false;
    if (Window* front = windows::front())
        if (const MenuHandlers::Handler* h = front->menuHandlers().find(name)) {
            const MenuHandlers::Handler handler = *h;
            handled = handler(index);
        }
    Application* app = Application::current();
    if (!handled && app)
        if (const MenuHandlers::Handler* h = app->menuHandlers().find(name)) {
            const MenuHandlers::Handler handler = *h;
            handled = handler(index);
        }
    if (!handled && quitItem && app)
        app->quit();
    return handled;
}

bool MenuBar::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Only keys with Command or Control can be shortcuts. The event is left
        // unaccepted: accepting it would claim the key for a widget.
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() & Qt::ControlModifier)
            update();
    }
    return QObject::eventFilter(watched, e);
}
