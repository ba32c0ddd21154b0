// The magnifier: a studio's picture at twice its size, following that studio's renders,
// copied and dragged out; closed for good and made again by the next render.
#include "SelectionFixture.h"

#include "platform/TestInput.h"
#include "studio/MagnifierWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace {

class MagnifierTest : public SelectionTest {
protected:
    static bool choose(const char* item) { return AppMenuBar::instance()->choose(QLatin1String(item)); }

    // Every pixel of the studio picture covers two by two pixels of the enlargement.
    static ::testing::AssertionResult doubled(const Picture& big, const Picture& small)
    {
        if (big.width() != 600 || big.height() != 400)
            return ::testing::AssertionFailure() << big.width() << " x " << big.height();
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x)
                if (big.pixel(x, y) != small.pixel(x / 2, y / 2))
                    return ::testing::AssertionFailure() << "at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }

    StudioWindow* secondStudio()
    {
        StudioWindow* b = StudioWindow::create(*app);
        b->installModel(squareModel(), false);
        b->imageTheScene();
        return b;
    }
};

TEST_F(MagnifierTest, MagnifyShowsTheStudiosPictureAtTwiceItsSizeInTheScreensCorner)
{
    EXPECT_TRUE(choose("WindowsMagnify"));
    MagnifierWindow* m = MagnifierWindow::existing();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(windows::front(), m);
    EXPECT_EQ(m->title(), QStringLiteral("Magnify ") + w->title());
    EXPECT_EQ(QSize(m->contentWidth(), m->contentHeight()), QSize(600, 400));
    // Once on the screen, its frame stands 4 pixels from the available area's corner.
    QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(m->windowHandle()->isExposed());
    const QRect frame = m->geometry().marginsAdded(m->windowHandle()->frameMargins());
    EXPECT_GT(frame.height(), 400); // the window system's frame, counted
    EXPECT_EQ(frame.bottomRight(), area.bottomRight() - QPoint(4, 4));
    // The studio's displayed picture itself, not a copy.
    EXPECT_EQ(m->picture(), w->renderBuffer(1));

    PicturePtr shown = Picture::create(600, 400, colors::white);
    m->drawInto(*shown, 0, 0);
    // The "Copy" button stands over the picture's top-left corner; elsewhere the canvas
    // shows the doubled picture.
    auto* copy = m->findChild<QWidget*>(QStringLiteral("PushButton1"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->geometry(), QRect(4, 5, 60, 20));
    const PicturePtr big = m->enlargedPicture();
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(doubled(*big, *w->renderBuffer(1)));
    for (QPoint p : {QPoint(2 * insideX, 2 * insideY), QPoint(599, 399), QPoint(300, 31)})
        EXPECT_EQ(shown->pixel(p.x(), p.y()), big->pixel(p.x(), p.y())) << p.x() << "," << p.y();
}

TEST_F(MagnifierTest, ItFollowsTheStudioItShowsAndOnlyThatOne)
{
    EXPECT_TRUE(choose("WindowsMagnify"));
    MagnifierWindow* m = MagnifierWindow::existing();
    const Color before = m->enlargedPicture()->pixel(2 * insideX, 2 * insideY);
    // A new light in the studio reaches the magnifier with the studio's next render.
    hang(3, Color(0, 80, 0), 100);
    w->imageTheScene();
    const PicturePtr after = m->enlargedPicture();
    EXPECT_NE(after->pixel(2 * insideX, 2 * insideY), before);
    EXPECT_TRUE(doubled(*after, *w->renderBuffer(1)));

    StudioWindow* b = secondStudio();
    EXPECT_TRUE(choose("WindowsMagnify"));
    EXPECT_EQ(m->title(), QStringLiteral("Magnify ") + b->title());
    EXPECT_EQ(m->picture(), b->renderBuffer(1));
    w->imageTheScene();
    EXPECT_EQ(m->picture(), b->renderBuffer(1));
}

TEST_F(MagnifierTest, ANewBackdropReachesItWithoutARenderOfTheStudio)
{
    EXPECT_TRUE(choose("WindowsMagnify"));
    MagnifierWindow* m = MagnifierWindow::existing();
    const int renders = w->renderCount();
    app->stageDropChanged(Picture::create(480, 264, Color(0, 0, 90)));
    EXPECT_EQ(w->renderCount(), renders);
    const PicturePtr big = m->enlargedPicture();
    EXPECT_EQ(big->pixel(2 * 10, 2 * 10), Color(0, 0, 90));
    EXPECT_TRUE(doubled(*big, *w->renderBuffer(1)));
}

TEST_F(MagnifierTest, CopyAndDragGiveTheEnlargedPicture)
{
    EXPECT_TRUE(choose("WindowsMagnify"));
    MagnifierWindow* m = MagnifierWindow::existing();
    testinput::click(*m, QPoint(20, 12)); // the "Copy" button
    ASSERT_NE(scripted->clipPicture, nullptr);
    EXPECT_TRUE(doubled(*scripted->clipPicture, *w->renderBuffer(1)));

    scripted->clipPicture = nullptr;
    EXPECT_TRUE(choose("EditCopy")); // the magnifier is in front
    ASSERT_NE(scripted->clipPicture, nullptr);
    EXPECT_TRUE(doubled(*scripted->clipPicture, *w->renderBuffer(1)));

    const int far = QApplication::startDragDistance() + 5;
    testinput::press(*m, QPoint(300, 200));
    testinput::move(*m, QPoint(300 + far, 200));
    testinput::move(*m, QPoint(300 + 2 * far, 200));
    testinput::release(*m, QPoint(300 + 2 * far, 200));
    ASSERT_EQ(scripted->drags.size(), 1u); // one drag per press
    ASSERT_TRUE(scripted->drags[0].hasPicture());
    EXPECT_TRUE(doubled(*scripted->drags[0].picture(), *w->renderBuffer(1)));
    EXPECT_EQ(scripted->drags[0].rect(), QRect(0, 0, 600, 400));
}

TEST_F(MagnifierTest, ClosedItComesBackHiddenAndEmptyWithTheNextRender)
{
    EXPECT_TRUE(choose("WindowsMagnify"));
    EXPECT_TRUE(choose("WindowsClose"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(MagnifierWindow::existing(), nullptr);

    w->imageTheScene();
    MagnifierWindow* m = MagnifierWindow::existing();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->picture(), nullptr);
    // The application's Magnify, with no window in front that answers it, shows it as
    // it is: black, with nothing to copy or drag.
    w->hide();
    StageWindow::existing()->hide();
    EXPECT_TRUE(choose("WindowsMagnify"));
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->picture(), nullptr);
    PicturePtr shown = Picture::create(600, 400, colors::white);
    m->drawInto(*shown, 0, 0);
    EXPECT_EQ(shown->pixel(300, 200), colors::black);
    EXPECT_EQ(m->enlargedPicture(), nullptr);
    testinput::click(*m, QPoint(20, 12));
    EXPECT_EQ(scripted->clipPicture, nullptr);
    testinput::press(*m, QPoint(300, 200));
    testinput::move(*m, QPoint(340, 200));
    testinput::release(*m, QPoint(340, 200));
    EXPECT_TRUE(scripted->drags.empty());

    // A studio's Magnify then fills it with that studio's picture.
    w->bringToFront();
    EXPECT_TRUE(choose("WindowsMagnify"));
    EXPECT_EQ(m->picture(), w->renderBuffer(1));
}

} // namespace
