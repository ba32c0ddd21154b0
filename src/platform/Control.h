#pragma once
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class DragItem;
class Window;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// What every control shares: a place in window coordinates (also inside canvases,
// rectangles and panes), an index in its control array, and the kinds of drops it
// registered for. Each control class derives from a Qt widget and from Control.
class Control {
public:
    explicit Control(QWidget& self);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The window the control stands in (null while it has none).
    Window* ownerWindow() const;

    // Place and size, the place in window coordinates.
    int left() const;
    int top() const;
    void setLeft(int left);
    void setTop(int top);
    void moveTo(int left, int top);
    void setBounds(int left, int top, int width, int height);

    // Index in the control's array; -1 when it belongs to none.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // Drops: a control receives DropObject only for the kinds it registered.
    void acceptTextDrop();
    void acceptPictureDrop();
    // Files of the named file types (all files when none are named).
    void acceptFileDrop(const QStringList& typeNames = {});
    bool acceptsDrop(const DragItem& item) const;
    bool acceptsMime(const QMimeData& mime) const;

    std::function<void(DragItem&)> onDropObject;
    virtual void DropObject(DragItem& item);

    // For controls that take drops: call from the widget's drag and drop handlers.
    void dragEnter(QDragEnterEvent* e);
    void dragMove(QDragMoveEvent* e);
    void drop(QDropEvent* e);

    // The parent widget for a control made with `parent`: a window's content area
    // when it is a window.
    static QWidget* containerOf(QWidget* parent);

protected:
    // For constructors: places the new control and shows it, so that a control made
    // while its window is on screen appears too; the program hides it when it wants.
    void place(int left, int top, int width, int height);

    QWidget& self_;

private:
    void enableDrops();
    bool fileMatches(const QString& path) const;

    int index_ = -1;
    bool textDrops_ = false;
    bool pictureDrops_ = false;
    bool fileDrops_ = false;
    QStringList fileTypes_;
};

// Controls of one kind under one name, each with its index. Element 0 is often a
// hidden template; new elements take the index one above the highest. A control
// removed during its own event is deleted later, never at once.
template <class T> class ControlArray {
public:
    // Puts `control` at `index` (for the template or a known member).
    void set(int index, T* control)
    {
        elements_[index] = control;
        control->setIndex(index);
    }
    // Adds `control` at the next free index and returns that index.
    int add(T* control)
    {
        const int i = elements_.empty() ? 0 : elements_.rbegin()->first + 1;
        set(i, control);
        return i;
    }
    // The element of that index, or null.
    T* at(int index) const
    {
        auto it = elements_.find(index);
        return it == elements_.end() ? nullptr : it->second.data();
    }
    // Takes the element out of the array, hides it and deletes it later.
    void remove(int index)
    {
        auto it = elements_.find(index);
        if (it == elements_.end())
            return;
        if (T* c = it->second.data()) {
            c->hide();
            c->deleteLater();
        }
        elements_.erase(it);
    }
    // The highest index, -1 when empty.
    int highestIndex() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
    int count() const { return int(elements_.size()); }
    // The elements in index order.
    std::vector<T*> elements() const
    {
        std::vector<T*> out;
        for (const auto& [i, c] : elements_)
            if (c)
                out.push_back(c.data());
        return out;
    }

private:
    std::map<int, QPointer<T>> elements_;
};
