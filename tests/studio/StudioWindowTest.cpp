// A studio window's structure and set-up: layout, lights, render buffers, numbers,
// titles, cascade, hiding instead of closing, and the backdrop timer.
#include "StudioFixture.h"

#include "platform/Canvas.h"
#include "platform/Control.h"
#include "platform/Controls.h"
#include "platform/Timer.h"

#include <set>

namespace {

// Where each control stands, in window coordinates.
struct Place {
    const char* name;
    int left, top, width, height;
    bool visible;
};

const Place controlPlaces[] = {
    {"canGrid", 0, 1, 800, 380, true},
    {"canStage", 250, 171, 300, 200, true},
    {"stLocation", 588, 75, 100, 20, true},
    {"cLight", 8, 226, 50, 20, false},
    {"lightBox", 727, 272, 40, 30, true},
    {"goboBox", 727, 306, 40, 30, true},
    {"bgBox", 738, 165, 42, 100, false},
    {"paintBucket", 727, 343, 40, 30, true},
    {"canInfo", 300, 221, 200, 150, false},
    {"canvControlPane", 0, 379, 889, 272, true},
    {"lbColorSel", 10, 405, 561, 108, true},
    {"lbColorSpecial", 583, 405, 95, 108, true},
    {"canvLevel", 727, 405, 30, 108, true},
    {"pbLevel4", 690, 405, 32, 16, true},
    {"pbLevel3", 690, 427, 32, 16, true},
    {"pbLevel2", 690, 449, 32, 16, true},
    {"pbLevel1", 690, 471, 32, 16, true},
    {"pbLevel0", 690, 493, 32, 16, true},
    {"stCmdLine", 10, 385, 561, 20, true},
    {"StaticText1", 606, 385, 72, 20, true},
    {"StaticText2", 709, 386, 48, 20, true},
    {"canFace", 8, 353, 75, 20, true},
};

// A studio whose render buffer `failing` cannot be made.
class BufferlessStudio : public StudioWindow {
public:
    BufferlessStudio(StudioHost& host, int failing) : StudioWindow(host), failing_(failing) {}

protected:
    PicturePtr makeRenderBuffer(int n) override { return n == failing_ ? nullptr : StudioWindow::makeRenderBuffer(n); }

private:
    int failing_;
};

} // namespace

TEST_F(StudioTest, ControlsStandAtTheirWindowCoordinates)
{
    StudioWindow* w = StudioWindow::create(*app);
    EXPECT_EQ(w->contentWidth(), StudioWindow::layoutWidth);
    EXPECT_EQ(w->contentHeight(), StudioWindow::layoutHeight);
    for (const Place& p : controlPlaces) {
        SCOPED_TRACE(p.name);
        auto* widget = w->findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_NE(widget, nullptr);
        auto* control = dynamic_cast<Control*>(widget);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(QRect(control->left(), control->top(), widget->width(), widget->height()),
                  QRect(p.left, p.top, p.width, p.height));
        EXPECT_EQ(widget->isVisibleTo(w), p.visible);
    }
    // The level buttons read, top to bottom, FL, 75, 50, 25, 0.
    const char* captions[] = {"0", "25", "50", "75", "FL"};
    for (int i = 0; i < 5; ++i) {
        auto* button = w->findChild<PushButton*>(QStringLiteral("pbLevel%1").arg(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->caption(), QLatin1String(captions[i]));
        EXPECT_EQ(button->index(), i);
    }
    EXPECT_EQ(w->findChild<StaticText*>(QStringLiteral("StaticText1"))->text(), QStringLiteral("Quick Colors"));
    EXPECT_EQ(w->findChild<StaticText*>(QStringLiteral("StaticText2"))->text(), QStringLiteral("Intensity"));
    EXPECT_EQ(w->qMenuBar() != nullptr, true);
}

TEST_F(StudioTest, SetUpHangsLightTwoAtFullAndSelectsIt)
{
    StudioWindow* w = StudioWindow::create(*app);
    ASSERT_TRUE(w->isInited());
    EXPECT_EQ(w->watchDepth(), 0);
    EXPECT_EQ(w->selectedCount(), 1);
    EXPECT_FALSE(w->hasModel());
    EXPECT_EQ(w->modelColor(), colors::white);
    EXPECT_EQ(QRect(QPoint(w->objectLeft(), w->objectTop()), QPoint(w->objectRight(), w->deckY())),
              QRect(QPoint(0, 0), QPoint(300, 198)));
    EXPECT_EQ(w->light(0), nullptr);
    EXPECT_EQ(w->light(71), nullptr);
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        SCOPED_TRACE(i);
        RigLight* lc = w->light(i);
        ASSERT_NE(lc, nullptr);
        EXPECT_EQ(lc->num(), i);
        EXPECT_EQ(lc->controlIndex(), i);
        // On its rig position, with its place in feet.
        const QPoint place = Grid::controlPlace(i, 0, 1, QPoint());
        EXPECT_EQ(QPoint(lc->left(), lc->top()), place);
        EXPECT_EQ(QPoint(lc->Control::left(), lc->Control::top()), place);
        EXPECT_EQ(lc->QWidget::width(), lc->width());
        const Grid::Feet feet = Grid::feetOf(i);
        EXPECT_EQ(QList<int>({lc->xloc, lc->yloc, lc->zloc}), QList<int>({feet.xloc, feet.yloc, feet.zloc}));
        EXPECT_TRUE(lc->isVisibleTo(w));
        EXPECT_EQ(lc->isHanging(), i == 2);
        EXPECT_EQ(lc->isSelected(), i == 2);
        EXPECT_EQ(lc->getLevel(), i == 2 ? 100 : 0);
    }
    // The hung light keeps the set-up's open white gel.
    EXPECT_EQ(w->light(2)->getColorName(), QStringLiteral("NC"));
    EXPECT_EQ(w->light(2)->getFilterColor(), colors::white);
    EXPECT_EQ(w->light(2)->getDimmedColor(), colors::white);

    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("LightsNormal"))->checked());
    EXPECT_EQ(w->backdropTimer().mode(), Timer::Mode::off);
    EXPECT_EQ(w->backdropTimer().period(), 100);
}

TEST_F(StudioTest, FiveRenderBuffersAndTheStagesOwnBackdrop)
{
    StudioWindow* w = StudioWindow::create(*app);
    std::set<Picture*> distinct;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const PicturePtr& b = w->renderBuffer(n);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->bounds(), QRect(0, 0, 300, 200));
        distinct.insert(b.get());
        // The masks of buffers 2 and 3 show nothing until a model arrives.
        EXPECT_EQ(b->hasMask(), n == 2 || n == 3);
        if (b->hasMask()) {
            for (auto [x, y] : {std::pair{0, 0}, {150, 100}, {299, 199}})
                EXPECT_EQ(b->maskLevel(x, y), 255);
        }
    }
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(w->stageView()->backdrop(), w->renderBuffer(1));
    EXPECT_EQ(w->getFinalPicture(), w->renderBuffer(5));

    // The stage exists now; the studio holds its backdrop itself, not a copy.
    StageWindow* stage = StageWindow::existing();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage, &app->stage());
    EXPECT_EQ(w->stageDropPic(), stage->getDropImage());
    EXPECT_EQ(stage->getDropImage()->bounds(), QRect(0, 0, 480, 264));

    // Without a model the view shows the backdrop's middle 300 columns, its bottom row
    // on row 149, black below.
    const Picture& view = *w->renderBuffer(1);
    const Picture& drop = *stage->getDropImage();
    EXPECT_NE(rgb(view, 0, 0), 0u);
    EXPECT_EQ(rgb(view, 0, 0), rgb(drop, 90, 114));
    EXPECT_EQ(rgb(view, 299, 140), rgb(drop, 389, 254));
    EXPECT_NE(rgb(view, 299, 140), 0u);
    EXPECT_EQ(rgb(view, 150, 150), 0u);
    EXPECT_EQ(rgb(view, 0, 199), 0u);
}

TEST_F(StudioTest, SecondSetUpChangesNothing)
{
    StudioWindow* w = StudioWindow::create(*app);
    const int number = w->winNum();
    RigLight* light = w->light(7);
    const PicturePtr buffer = w->renderBuffer(3);
    w->light(2)->haveLevel(40);
    w->initWindow();
    EXPECT_EQ(w->winNum(), number);
    EXPECT_EQ(w->light(7), light);
    EXPECT_EQ(w->renderBuffer(3), buffer);
    EXPECT_EQ(w->light(2)->getLevel(), 40);
    EXPECT_EQ(app->TVXwindowCount, 1);
    int lights = 0;
    for (QWidget* child : w->findChildren<QWidget*>())
        lights += dynamic_cast<RigLight*>(child) != nullptr;
    EXPECT_EQ(lights, 71);
}

TEST_F(StudioTest, WindowsInSequence)
{
    std::vector<StudioWindow*> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(StudioWindow::create(*app));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        StudioWindow* w = made[size_t(i)];
        EXPECT_EQ(w->winNum(), i + 1);
        EXPECT_EQ(w->title(), QStringLiteral(" lighting"));
        EXPECT_TRUE(w->isVisible());
        // The cascade runs from (50, 90) in steps of 20.
        EXPECT_EQ(QPoint(w->left(), w->top()), QPoint(50 + 20 * i, 90 + 20 * i));
    }
    // Each has its Windows-menu entry, in the order made, captioned with its title.
    EXPECT_EQ(windowsMenuEntries(), QStringList(3, QStringLiteral(" lighting")));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(windowOfEntry(i), made[size_t(i)]);

    // A hidden window keeps its number and its entry, and numbers are never given out again.
    made[1]->close();
    EXPECT_FALSE(made[1]->isVisible());
    StudioWindow* fourth = StudioWindow::create(*app);
    EXPECT_EQ(fourth->winNum(), 4);
    EXPECT_EQ(made[1]->winNum(), 2);
    EXPECT_EQ(QPoint(fourth->left(), fourth->top()), QPoint(110, 150));
    EXPECT_EQ(windowsMenuEntries().size(), 4);
    EXPECT_EQ(windowOfEntry(1), made[1]);
    EXPECT_EQ(windowOfEntry(3), fourth);
    // Its entry shows it again.
    AppMenuBar::instance()->choose(AppMenuBar::instance()->windowsMenu()->child(AppMenuBar::windowsFixedItems + 1));
    EXPECT_TRUE(made[1]->isVisible());
    EXPECT_EQ(windows::front(), made[1]);
    // One stage for all of them.
    int stages = 0;
    for (const QPointer<Window>& w : windows::list())
        stages += dynamic_cast<StageWindow*>(w.data()) != nullptr;
    EXPECT_EQ(stages, 1);
}

TEST_F(StudioTest, TheFaceServerIsNeverShown)
{
    StudioWindow* face = StudioWindow::create(*app, false);
    EXPECT_TRUE(face->isInited());
    EXPECT_FALSE(face->isVisible());
    EXPECT_EQ(face->winNum(), 1);
    EXPECT_EQ(windowsMenuEntries(), QStringList({QStringLiteral(" lighting")}));
}

TEST_F(StudioTest, ClosingHidesUntilTheProgramQuits)
{
    StudioWindow* w = StudioWindow::create(*app);
    EXPECT_FALSE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isClosing());

    // A hidden studio still takes the backdrop broadcast and renders.
    PicturePtr red = Picture::create(480, 264, Color(255, 0, 0));
    w->haveStageDropPic(red);
    EXPECT_EQ(w->stageDropPic(), red);
    EXPECT_EQ(rgb(*w->renderBuffer(1), 150, 100), 0xFF0000u);
    // A null picture is ignored.
    w->haveStageDropPic(nullptr);
    EXPECT_EQ(w->stageDropPic(), red);

    app->appIsQuitting = true;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->isClosing());
}

TEST_F(StudioTest, WindowsCloseHidesAndQuitLetsTheStudioClose)
{
    StudioWindow* w = StudioWindow::create(*app);
    w->bringToFront();
    EXPECT_EQ(windows::front(), w);
    AppMenuBar::instance()->choose(QStringLiteral("WindowsClose"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isClosing());

    // Quit chosen while a studio is in front announces the quit before the windows are
    // asked, so the studio closes instead of hiding and refusing.
    w->bringToFront();
    AppMenuBar::instance()->choose(QStringLiteral("FileQuit"));
    EXPECT_TRUE(app->appIsQuitting);
    EXPECT_TRUE(app->exited);
    EXPECT_TRUE(w->isClosing());
}

TEST_F(StudioTest, BackdropCommandRendersOnceMoreFromTheTimer)
{
    StudioWindow* w = StudioWindow::create(*app);
    StageWindow* stage = &app->stage();
    w->bringToFront();
    for (const char* command : {"BackdropWorklight", "BackdropGrid", "BackdropWhite", "BackdropBlue", "BackdropBlack",
                                "BackdropGrey", "BackdropColors", "BackdropCustom"}) {
        SCOPED_TRACE(command);
        w->backdropTimer().setMode(Timer::Mode::off);
        ASSERT_TRUE(w->menuHandlers().has(QLatin1String(command)));
        // The studio leaves the command itself to the application.
        EXPECT_FALSE((*w->menuHandlers().find(QLatin1String(command)))(-1));
        EXPECT_EQ(w->backdropTimer().mode(), Timer::Mode::single);
    }

    // The studio has been handed another picture since; the stage then changes its own.
    w->haveStageDropPic(Picture::create(300, 150, Color(0, 255, 0)));
    stage->getDropImage()->fill(Color(0, 0, 255));
    EXPECT_EQ(rgb(*w->renderBuffer(1), 150, 100), 0x00FF00u);
    w->backdropTimer().fire();
    EXPECT_EQ(w->stageDropPic(), stage->getDropImage());
    EXPECT_EQ(rgb(*w->renderBuffer(1), 150, 100), 0x0000FFu);
    EXPECT_EQ(w->backdropTimer().mode(), Timer::Mode::off);
}

TEST_F(StudioTest, CommandsThatNothingCarriesOutYetAreOffInAStudio)
{
    StudioWindow* w = StudioWindow::create(*app);
    w->bringToFront();
    // Only the stage positions its backdrop, and scenes are not recorded yet.
    for (const char* command : {"BackdropPosition", "SceneRecord"})
        EXPECT_FALSE(enabled(command)) << command;
    // A studio adds no model: Model > Add is off with all its entries.
    EXPECT_FALSE(enabled("modelAddName"));
    EXPECT_FALSE(enabled("ModelAdd"));
    EXPECT_TRUE(enabled("ModelFlip"));
}

TEST_F(StudioTest, RenderBufferThatCannotBeMadeQuitsTheProgram)
{
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        scripted->messages.clear();
        app.reset();
        app = std::make_unique<TestApp>(stageStart);
        auto* w = new BufferlessStudio(*app, n);
        w->open();
        EXPECT_EQ(scripted->messages, std::vector<QString>({QStringLiteral("Cannot create render buffer %1.").arg(n)}));
        EXPECT_FALSE(w->isInited());
        EXPECT_EQ(w->watchDepth(), 0);
        EXPECT_TRUE(app->appIsQuitting);
        EXPECT_TRUE(app->isQuitting());
        EXPECT_TRUE(app->exited);
        EXPECT_TRUE(w->isClosing());
        // The set-up stopped: no stage was asked for, no render ran.
        EXPECT_EQ(StageWindow::existing(), nullptr);
        // Until it is gone, the window takes no model and renders nothing.
        w->installModel(Picture::create(300, 400, colors::white), false);
        w->imageTheScene();
        EXPECT_FALSE(w->hasModel());
        EXPECT_EQ(w->getObjectPicture()->bounds(), QRect(0, 0, 10, 10));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
