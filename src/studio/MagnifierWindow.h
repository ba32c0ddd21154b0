#pragma once
#include "pixels/Picture.h"
#include "platform/Window.h"

#include <QPointer>

class Canvas;
class MenuBar;
class PushButton;

// The magnifier: the picture of one studio window at twice its size, to be looked at
// closely, copied or dragged out. There is at most one. It holds the studio's displayed
// picture itself, not a copy, so it follows that studio's renders; every render of a
// studio repaints it. Closing it destroys it; the next get() makes a new one without a
// picture.
class MagnifierWindow : public Window {
public:
    static constexpr int magnifiedWidth = 600;
    static constexpr int magnifiedHeight = 400;

    // The magnifier, made hidden when there is none; a new one shows `bar`.
    static MagnifierWindow* get(MenuBar* bar = nullptr);
    // The magnifier when there is one; never makes one.
    static MagnifierWindow* existing();

    explicit MagnifierWindow(MenuBar* bar = nullptr);

    // Shows pic (the object itself) at twice its size, titled "Magnify " and name.
    void havePicture(const PicturePtr& pic, const QString& name);
    const PicturePtr& picture() const { return thePic_; }
    // Paints the enlarged view again: the picture it holds may have been rendered anew.
    void redraw();
    // A new 600 x 400 picture of the enlarged view; null while there is no picture.
    PicturePtr enlargedPicture() const;
    // Puts the enlarged picture on the clipboard; nothing without a picture.
    void doCopy();

    void Open() override;

private:
    void drawEnlarged(Graphics& g) const;
    void dragPicture();

    PicturePtr thePic_;
    Canvas* canvas1_ = nullptr;
    PushButton* pushButton1_ = nullptr;
    bool dragged_ = false;
    static QPointer<MagnifierWindow> instance_;
};
