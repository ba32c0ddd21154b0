#include "app/QuestionWindow.h"
#include "BuildInfo.h"
#include "platform/Application.h"

#include <QShowEvent>
#include <QWindow>

QuestionWindow* QuestionWindow::get()
{
    return openSingleInstance(instance_);
}

// A question comes up as a window of its own with a visible title bar (not a sheet on
// the window it concerns), so the bar names the program rather than saying "Untitled".
QuestionWindow::QuestionWindow()
    : Window(341, 129, QString::fromUtf8(buildinfo::productName)),
      StaticText1(new StaticText(this, 20, 17, 295, 55, QStringLiteral("Proceed?"))),
      pbOK(new PushButton(this, 217, 84, 100, 20, QStringLiteral("OK"))),
      pbCancel(new PushButton(this, 20, 84, 100, 20, QStringLiteral("Cancel")))
{
    setDialogFrame();
    setResizable(false);
    setBackgroundColor(colors::white);
    StaticText1->setMultiline(true);
    pbOK->setDefaultButton(true);
    pbCancel->setCancelButton(true);
    pbOK->onAction = [this] { pbOK_Action(); };
    pbCancel->onAction = [this] { pbCancel_Action(); };
}

void QuestionWindow::setText(const QString& text)
{
    StaticText1->setText(text);
}

void QuestionWindow::showModalWithin(Window& parent)
{
    placeAsSheetOf(parent);
    showModal();
}

void QuestionWindow::showModalOver(Window& parent)
{
    placeOver(parent);
    showModal();
}

void QuestionWindow::placeAsSheetOf(Window& parent)
{
    placeAcross(parent, parent.top());
}

void QuestionWindow::placeOver(Window& parent)
{
    placeAcross(parent, parent.top() + (parent.contentHeight() - contentHeight()) / 2);
}

void QuestionWindow::placeAcross(Window& parent, int top)
{
    setPosition(parent.left() + (parent.contentWidth() - contentWidth()) / 2, top);
    if (QWindow* parentHandle = parent.windowHandle()) {
        winId(); // makes the native window, so that it can be bound to its parent
        windowHandle()->setTransientParent(parentHandle);
    }
}

void QuestionWindow::pbOK_Action()
{
    answer(true);
}

void QuestionWindow::pbCancel_Action()
{
    answer(false);
}

void QuestionWindow::answer(bool isOK)
{
    ok_ = isOK;
    hide(); // ends the caller's wait
}

bool QuestionWindow::CancelClose()
{
    if (isVisible()) {
        pbCancel_Action(); // the close box declines
        return true;
    }
    // Hidden between questions the dialog waits for the next one, but never holds up
    // the application's quit.
    const Application* app = Application::current();
    return !(app && app->isQuitting());
}

void QuestionWindow::showEvent(QShowEvent* e)
{
    // A showing by the program starts a new question; the window system's own show
    // events (a minimised window restored) do not.
    if (!e->spontaneous())
        ok_ = false;
    Window::showEvent(e);
}
