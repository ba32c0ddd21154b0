#include "studio/MagnifierWindow.h"

#include "platform/Canvas.h"
#include "platform/ControlNames.h"
#include "platform/Controls.h"
#include "platform/DragDrop.h"
#include "pixels/Graphics.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"

namespace {

// The window keeps this far from the right and bottom edges of the screen.
constexpr int screenMargin = 4;
// The part of the studio picture that is enlarged.
const QRect shownPart(0, 0, MagnifierWindow::magnifiedWidth / 2, MagnifierWindow::magnifiedHeight / 2);

} // namespace

QPointer<MagnifierWindow> MagnifierWindow::instance_;

MagnifierWindow* MagnifierWindow::get(MenuBar* bar)
{
    return openSingleInstance(instance_, bar);
}

MagnifierWindow* MagnifierWindow::existing()
{
    return instance_ && !instance_->isClosing() ? instance_.data() : nullptr;
}

// Made at its designed size; Open fits it to the canvas.
MagnifierWindow::MagnifierWindow(MenuBar* bar) : Window(magnifiedWidth, 420, QStringLiteral("Magnify"))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setBackgroundColor(colors::black);
    if (bar)
        setMenuBar(bar);
    canvas1_ = named(new Canvas(this, 0, 0, magnifiedWidth, magnifiedHeight), "Canvas1");
    canvas1_->setOpaque(true);
    canvas1_->onPaint = [this](Graphics& g) { drawEnlarged(g); };
    // The press is taken so that the drag that follows is reported.
    canvas1_->onMouseDown = [this](int, int) {
        dragged_ = false;
        return true;
    };
    canvas1_->onMouseDrag = [this](int, int) { dragPicture(); };
    pushButton1_ = named(new PushButton(this, 4, 5, 60, 20, QStringLiteral("Copy")), "PushButton1");
    pushButton1_->onAction = [this] { doCopy(); };

    bindMenuHandler(menuitem::EditCopy, [this] {
        doCopy();
        return true;
    });
    bindMenuHandler(menuitem::WindowsClose, [this] {
        close();
        return true;
    });
}

void MagnifierWindow::Open()
{
    canvas1_->setBounds(0, 0, magnifiedWidth, magnifiedHeight);
    setContentSize(magnifiedWidth, magnifiedHeight);
    placeInLowerRightCorner(screenMargin);
}

void MagnifierWindow::havePicture(const PicturePtr& pic, const QString& name)
{
    thePic_ = pic;
    if (pic)
        setContentSize(pic->width() * 2, pic->height() * 2);
    redraw();
    setTitle(QStringLiteral("Magnify ") + name);
}

void MagnifierWindow::redraw()
{
    canvas1_->refresh();
}

void MagnifierWindow::drawEnlarged(Graphics& g) const
{
    // Without a picture the view stays black.
    g.foreColor = colors::black;
    g.fillRect(0, 0, magnifiedWidth, magnifiedHeight);
    if (thePic_)
        g.drawPicture(*thePic_, QRect(0, 0, magnifiedWidth, magnifiedHeight), shownPart);
}

PicturePtr MagnifierWindow::enlargedPicture() const
{
    if (!thePic_)
        return nullptr;
    PicturePtr out = Picture::create(magnifiedWidth, magnifiedHeight, colors::black);
    if (!out)
        return nullptr;
    Graphics g(*out);
    drawEnlarged(g);
    return out;
}

void MagnifierWindow::doCopy()
{
    if (PicturePtr pic = enlargedPicture())
        services().setClipboard(QString(), pic);
}

void MagnifierWindow::dragPicture()
{
    // One drag per press: the drag runs to its end inside this call.
    if (dragged_)
        return;
    dragged_ = true;
    PicturePtr pic = enlargedPicture();
    if (!pic)
        return;
    DragItem item(canvas1_, canvas1_->left(), canvas1_->top(), canvas1_->QWidget::width(),
                  canvas1_->QWidget::height());
    item.setPicture(std::move(pic));
    item.drag();
}
