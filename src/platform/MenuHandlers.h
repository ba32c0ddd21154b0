#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// A table from menu item name to handler, as each window and the application keep
// one. Names match without regard to letter case. A handler returns true when it
// dealt with the command and false to pass it on; the handler of an item set gets
// the chosen element's index (other handlers get -1 and may ignore it).
class MenuHandlers {
public:
    using Handler = std::function<bool(int index)>;

    void bind(const QString& name, Handler handler) { table_.insert(name.toLower(), std::move(handler)); }
    void bind(const QString& name, std::function<bool()> handler)
    {
        bind(name, Handler([h = std::move(handler)](int) { return h(); }));
    }
    void unbind(const QString& name) { table_.remove(name.toLower()); }
    bool has(const QString& name) const { return !name.isEmpty() && table_.contains(name.toLower()); }
    // Every name bound, lower-cased.
    QStringList names() const { return table_.keys(); }
    // The handler of that name, or null.
    const Handler* find(const QString& name) const
    {
        auto it = table_.constFind(name.toLower());
        return it == table_.constEnd() ? nullptr : &it.value();
    }

private:
    QHash<QString, Handler> table_;
};
