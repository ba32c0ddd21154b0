#pragma once
#include "pixels/Picture.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class Window;
class QMimeData;

// What a drag carries: text, a picture, files, and a rectangle in the source window's
// coordinates. A receiver learns where the rectangle was dropped (dropLeft, dropTop,
// in its own window's coordinates) and, for drags from this program, which control
// and window the drag came from.
class DragItem {
public:
    DragItem() = default;
    // A drag from `source` (a control, or a window's content) with its rectangle.
    DragItem(QWidget* source, int left, int top, int width, int height);

    const QString& text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    const PicturePtr& picture() const { return picture_; }
    void setPicture(PicturePtr picture) { picture_ = std::move(picture); }
    const QStringList& files() const { return files_; }
    QString file() const { return files_.isEmpty() ? QString() : files_.first(); }
    void setFile(const QString& path) { files_ = QStringList{path}; }

    bool hasText() const { return !text_.isEmpty(); }
    bool hasPicture() const { return picture_ != nullptr; }
    bool hasFiles() const { return !files_.isEmpty(); }

    QRect rect() const { return rect_; }
    // The press point less the rectangle's top-left corner.
    QPoint hotspot() const { return hotspot_; }

    // Drags the item. Inside a press handler the drag only waits: it starts once the
    // pointer moves past the drag distance and is forgotten when the button comes up
    // in place, so a click stays a click. Elsewhere (a drag handler) it starts at
    // once. A started drag runs to its end (the target's drop handler included)
    // before this call, or the pointer move that started it, returns.
    void drag();

    // Receiving side.
    int dropLeft() const { return dropPosition_.x(); }
    int dropTop() const { return dropPosition_.y(); }
    QWidget* source() const { return source_; }
    Window* sourceWindow() const;
    bool fromThisProgram() const { return fromThisProgram_; }

    // Layer use: the drag's identity in an in-process drag and its drop position.
    quint64 serial() const { return serial_; }
    void setDropPosition(QPoint p) { dropPosition_ = p; }
    static DragItem fromMime(const QMimeData& mime);
    QMimeData* toMime() const;

private:
    QPointer<QWidget> source_;
    QRect rect_;
    QPoint hotspot_;
    QString text_;
    PicturePtr picture_;
    QStringList files_;
    QPoint dropPosition_;
    quint64 serial_ = 0;
    bool fromThisProgram_ = false;
};

// Drops of the kinds a control registered, the same road for real drags and for the
// in-process runner that tests use.
namespace dragdrop {
// The mime format that identifies a drag of this program.
extern const char* const inProcessFormat;

// Starts a drag now: the services' drag runner carries it to its end.
void start(DragItem& item);
// The drag under way, or null.
const DragItem* active();

// Drops `item` on `target` with the pointer at `windowPoint` (in the target's window
// coordinates): sets the pointer position and the drop position (the point less the
// hotspot) and runs the target's DropObject. False, and nothing run, when the target
// is no control or did not register for what the item carries.
bool dropOn(QWidget* target, DragItem& item, QPoint windowPoint);
}
