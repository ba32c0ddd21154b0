#include "stage/SlideShowWindow.h"

#include "platform/Canvas.h"
#include "platform/ControlNames.h"
#include "platform/Controls.h"
#include "pixels/CrossFade.h"
#include "pixels/Graphics.h"
#include "platform/InputHold.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "stage/FadeTime.h"
#include "stage/StageHost.h"
#include "stage/StageWindow.h"
#include "studio/StudioHost.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

const Color captionGrey(0x3F, 0x3F, 0x3F);
constexpr int textSize = 12;
constexpr int smallestWindow = 64;

// The buttons and their labels, left to right, as laid out in a window of the layout
// size; they keep their distances from the right and bottom edges.
struct ButtonLayout {
    const char* name;
    int left;
    const char* labelName;
    int labelLeft;
    const char* caption;
    PicturePtr (*picture)();
};
const ButtonLayout buttonLayouts[] = {
    {"cbutStart", 243, "StaticText2", 245, "First", StageWindow::btnStart},
    {"cbutBack", 295, "StaticText3", 299, "Back", StageWindow::btnBack},
    {"cbutPlay", 352, "stPlay", 356, "Play", StageWindow::btnPlay},
    {"cbutNext", 409, "StaticText5", 413, "Next", StageWindow::btnNext},
    {"cbutEnd", 461, "StaticText6", 464, "Final", StageWindow::btnEnd},
};
constexpr int buttonTop = 313;
constexpr int labelTop = 292;
constexpr int labelWidth = 29;
constexpr int labelHeight = 20;
// The caption keeps its left edge and its distances from the right and bottom edges.
const QRect captionLayout(20, 313, 211, 40);
const QRect progressLayout(352, 357, 40, 12);

} // namespace

QPointer<SlideShowWindow> SlideShowWindow::instance_;

SlideShowWindow* SlideShowWindow::instance(StageHost& host)
{
    return openSingleInstance(instance_, host);
}

SlideShowWindow* SlideShowWindow::existing()
{
    return instance_ && !instance_->isClosing() ? instance_.data() : nullptr;
}

SlideShowWindow::SlideShowWindow(StageHost& host)
    : Window(layoutWidth, layoutHeight, QStringLiteral("Slideshow")), host_(host)
{
    setBackgroundColor(colors::black);
    setMenuBar(&host.menuBar());
    setMinimumContentSize(smallestWindow, smallestWindow);
    createControls();

    bindMenuHandler(menuitem::FileQuit, [this] {
        host_.studioHost().beginQuit();
        return false; // the application's quit goes on
    });
    bindMenuHandler(menuitem::WindowsClose, [this] {
        hide();
        return true;
    });
}

void SlideShowWindow::createControls()
{
    canvas1_ = named(new Canvas(this, 20, canvasTop, 480, 264), "Canvas1");
    canvas1_->setOpaque(true);
    canvas1_->onPaint = [this](Graphics& g) {
        if (currentPic_)
            g.drawPicture(*currentPic_, 0, 0);
    };

    efCaption_ = named(new EditField(this, captionLayout.left(), captionLayout.top(), captionLayout.width(),
                                     captionLayout.height()),
                       "efCaption");
    efCaption_->setTextSize(textSize);
    efCaption_->setTextColor(colors::white);
    efCaption_->setBackgroundColor(captionGrey);
    efCaption_->onTextChange = [this] { efCaption_TextChange(); };

    for (size_t i = 0; i < buttons_.size(); ++i) {
        const ButtonLayout& b = buttonLayouts[i];
        Canvas* c = named(new Canvas(this, b.left, buttonTop, buttonSize, buttonSize), b.name);
        c->setBackdrop(b.picture());
        c->onPaint = [c](Graphics& g) { drawButton(g, *c); };
        buttons_[i] = c;
        StaticText* t = label(this, b.labelName, b.labelLeft, labelTop, labelWidth, labelHeight, textSize,
                              colors::white, QString::fromLatin1(b.caption));
        t->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        labels_[i] = t;
    }
    // First, Back, Next and Final take the press so that its release comes to them;
    // the release acts wherever the pointer then is. Play acts on the press itself.
    const auto claim = [](int, int) { return true; };
    for (Button b : {first, back, next, final_})
        button(b)->onMouseDown = claim;
    button(first)->onMouseUp = [this](int, int) { cutTo(0); };
    button(back)->onMouseUp = [this](int, int) { cutTo(currentRow_ - 1); };
    button(next)->onMouseUp = [this](int, int) { cutTo(currentRow_ + 1); };
    button(final_)->onMouseUp = [this](int, int) {
        if (theList_)
            cutTo(theList_->rowCount() - 1);
    };
    button(play)->onMouseDown = [this](int, int) {
        playFadeQT();
        return true;
    };

    fadeProgress_ = named(new ProgressBar(this, progressLayout.left(), progressLayout.top(), progressLayout.width(),
                                          progressLayout.height()),
                          "fadeProgress");
    fadeProgress_->hide();
}

void SlideShowWindow::Open()
{
    // The canvas opens at the stage's own 480 x 264, so a scene shows pixel for pixel;
    // the proportion rule takes over when the window is resized.
    initSlideShowWindow();
}

void SlideShowWindow::initSlideShowWindow()
{
    currentRow_ = 0;
    currentPic_ = Picture::create(canvas1_->width(), canvas1_->height(), colors::black);
    ignoreTextChanges_ = false;
    fadeProgress_->hide();
}

QRect SlideShowWindow::canvasBounds(int w, int h)
{
    const int a = w - sideRoom;
    const int b = h - bottomRoom;
    int cw, ch;
    // As a real division: a window with no height left for the canvas is "wide".
    if (double(a) / double(b) > wideRatio) {
        ch = b;
        cw = int(b * wideRatio);
    } else {
        cw = a;
        ch = int(a * tallRatio);
    }
    cw = std::max(cw, 1);
    ch = std::max(ch, 1);
    return QRect((w - cw) / 2, canvasTop, cw, ch);
}

void SlideShowWindow::layoutControls()
{
    const int w = contentWidth();
    const int h = contentHeight();
    const int dx = w - layoutWidth;
    const int dy = h - layoutHeight;
    const QRect c = canvasBounds(w, h);
    canvas1_->setBounds(c.left(), c.top(), c.width(), c.height());
    efCaption_->setBounds(captionLayout.left(), captionLayout.top() + dy, std::max(captionLayout.width() + dx, 0),
                          captionLayout.height());
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->moveTo(buttonLayouts[i].left + dx, buttonTop + dy);
        labels_[i]->moveTo(buttonLayouts[i].labelLeft + dx, labelTop + dy);
    }
    fadeProgress_->moveTo(progressLayout.left() + dx, progressLayout.top() + dy);
}

void SlideShowWindow::Resized()
{
    layoutControls();
    // A fade draws into pictures of the size it began with; it fits the canvas again
    // when it ends.
    if (playing_)
        return;
    if (PicturePtr pic = Picture::create(canvas1_->width(), canvas1_->height(), colors::black))
        currentPic_ = std::move(pic);
    cutTo(currentRow_);
    canvas1_->refresh();
}

bool SlideShowWindow::isRow(int n) const
{
    return theList_ && n >= 0 && n < theList_->rowCount();
}

void SlideShowWindow::haveList(SlideShowScenes* scenes)
{
    theList_ = scenes;
    cutTo(0);
}

void SlideShowWindow::drawScene(Picture& pic, const PicturePtr& scene)
{
    // A scene without a picture shows black.
    pic.fill(colors::black);
    if (scene)
        pic.drawPicture(*scene, pic.bounds(), scene->bounds());
}

void SlideShowWindow::cutTo(int n)
{
    if (!isRow(n))
        return;
    drawScene(*currentPic_, theList_->scenePicture(n));
    setCaption(theList_->note(n));
    canvas1_->refresh();
    currentRow_ = n;
    doButtonEnables();
    fadeProgress_->setValue(0);
}

void SlideShowWindow::refreshImage()
{
    // The rows may have changed under the show: it stays on its row, on the last row
    // when its own is gone, so that the caption always belongs to the scene shown.
    const int rows = theList_ ? theList_->rowCount() : 0;
    if (rows == 0)
        showNoScene();
    else
        cutTo(std::min(currentRow_, rows - 1));
}

void SlideShowWindow::showNoScene()
{
    // As at the start, before any scene was shown: the buttons in their layout state.
    currentPic_->fill(colors::black);
    setCaption(QString());
    canvas1_->refresh();
    currentRow_ = 0;
    for (Canvas* c : buttons_) {
        c->setEnabled(true);
        c->refresh();
    }
    fadeProgress_->setValue(0);
}

void SlideShowWindow::setCaption(const QString& text)
{
    // The caption may hold the text already, being where it was typed: setting it again
    // would move the insertion point away under the user's hands, and lay out the whole
    // text once more.
    if (currentText_ == text)
        return;
    currentText_ = text;
    ignoreTextChanges_ = true;
    efCaption_->setText(text);
    ignoreTextChanges_ = false;
}

void SlideShowWindow::doButtonEnables()
{
    const int last = theList_ ? theList_->rowCount() - 1 : -1;
    button(first)->setEnabled(currentRow_ > 0);
    button(back)->setEnabled(currentRow_ > 0);
    for (Button b : {play, next, final_})
        button(b)->setEnabled(currentRow_ < last);
    for (Canvas* c : buttons_)
        c->refresh();
}

void SlideShowWindow::drawButton(Graphics& g, const Canvas& button)
{
    const int w = button.width();
    const int h = button.height();
    // A disabled button hides its picture: an empty black square in the white frame.
    if (!button.isEnabled()) {
        g.foreColor = colors::black;
        g.fillRect(0, 0, w, h);
    }
    g.foreColor = colors::white;
    g.drawRect(0, 0, w, h);
}

void SlideShowWindow::efCaption_TextChange()
{
    if (ignoreTextChanges_)
        return;
    currentText_ = efCaption_->text();
    if (isRow(currentRow_))
        theList_->setNote(currentRow_, currentText_);
}

void SlideShowWindow::playFadeQT()
{
    if (!theList_ || currentRow_ >= theList_->rowCount() - 1) {
        services().messageBox(lastSceneMessage);
        return;
    }
    const int nextRow = currentRow_ + 1;
    if (!services().crossFadeAvailable()) {
        cutTo(nextRow);
        return;
    }
    playing_ = true;
    button(play)->refresh();
    PicturePtr nextPic = Picture::create(currentPic_->width(), currentPic_->height(), colors::black);
    // The caption shows the next note from the start; the note left stays as it was.
    setCaption(theList_->note(nextRow));
    if (nextPic)
        drawScene(*nextPic, theList_->scenePicture(nextRow));
    const FadeTime time = FadeTime::ofText(theList_->seconds(nextRow));
    std::unique_ptr<CrossFadeEffect> effect =
        nextPic ? CrossFadeEffect::make(currentPic_, nextPic, time.frames) : nullptr;
    if (!effect) {
        playing_ = false;
        services().messageBox(fadeProblemMessage);
        cutTo(nextRow);
        return;
    }
    // A fade of no frames keeps the bar still rather than busy.
    fadeProgress_->setRange(0, int(std::max<int64_t>(time.frames, 1)));
    fadeProgress_->setValue(0);
    fadeProgress_->show();
    fadeProgress_->repaint();

    const QPointer<SlideShowWindow> alive(this);
    {
        // The press on Play is normally still held: only a press after a release ends
        // the fade, and every other input waits out the fade unseen.
        InputHold hold(services().mouseButtonDown());
        const int64_t start = services().microseconds();
        const int64_t end = start + time.durationMicroseconds;
        // Frames follow the clock, not a count of steps: each step shows the frame of
        // the time it reads, however long the steps take.
        for (int64_t now = start; now < end; now = services().microseconds()) {
            const int64_t f = time.frameAt(now - start);
            currentPic_ = effect->frame(f);
            fadeProgress_->setValue(int(f));
            canvas1_->refreshNow();
            fadeProgress_->repaint();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!alive)
                return;
            hold.buttonPolled(services().mouseButtonDown());
            if (hold.newPress())
                break;
        }
    }
    currentPic_ = nextPic;
    currentRow_ = nextRow;
    doButtonEnables();
    fadeProgress_->hide();
    playing_ = false;
    // The window may have been resized during the fade.
    if (currentPic_->width() != canvas1_->width() || currentPic_->height() != canvas1_->height())
        Resized();
    canvas1_->refreshNow();
    button(play)->refresh();
}

void SlideShowWindow::EnableMenuItems()
{
    // While the slide show is in front the stage's backdrop cannot change from the menus.
    if (MenuItem* magnify = host_.menuBar().item(menuitem::WindowsMagnify))
        magnify->setEnabled(false);
    host_.disableAppBackdropCommands();
}

bool SlideShowWindow::CancelClose()
{
    if (host_.studioHost().quitting())
        return false;
    hide();
    return true;
}
