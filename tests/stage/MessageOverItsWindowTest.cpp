// The program's messages open over the window whose action brought them up, in the
// message box a person sees: the slide show's, the stage's and a studio's.
#include "RealMessageBoxes.h"
#include "SlideShowFixture.h"

#include "platform/MenuNames.h"

#include <QTemporaryDir>
#include <functional>

namespace {

// Starts the stage itself and then swaps in services that show real message boxes, so the
// message's owner window and position can be checked.
class MessageOverItsWindowTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
        auto s = std::make_unique<ScriptedServicesWithRealMessages>();
        real = s.get();
        // installServices hands back the services it replaced; they are kept so TearDown can put
        // them back before the base teardown runs.
        scriptedBefore_ = installServices(std::move(s));
    }
    void TearDown() override
    {
        installServices(std::move(scriptedBefore_));
        StageTest::TearDown();
    }

    StageWindow* stage = nullptr;
    ScriptedServicesWithRealMessages* real = nullptr;

private:
    std::unique_ptr<Services> scriptedBefore_;
};

TEST_F(MessageOverItsWindowTest, EachWindowsMessageOpensOverIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "missing" is never created, so saving into it fails and brings up the error.
    const QString nowhere = dir.filePath(QStringLiteral("missing/picture.jpg"));
    SlideShowWindow* show = SlideShowWindow::existing();
    const std::vector<StudioWindow*> studios = all<StudioWindow>();
    ASSERT_TRUE(show && !studios.empty());
    StudioWindow* studio = studios.front();
    // Each case pairs an action with the window it starts from and the one message text that
    // action must show.
    const struct {
        const char* action;
        Window* window;
        std::function<void()> act;
        const char* message;
    } cases[] = {
        {"the slide show's Play without scenes", show,
         [&] {
             ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
             clickButton(*show, SlideShowWindow::play);
         },
         "Last scene."},
        {"the stage's picture saved in no folder", stage,
         [&] {
             stage->bringToFront();
             real->saveAnswers.push_back(nowhere);
             ASSERT_TRUE(bar().choose(menuitem::FileSaveStagePicture));
         },
         "Cannot save the picture."},
        {"a studio's picture saved in no folder", studio,
         [&] {
             studio->bringToFront();
             real->saveAnswers.push_back(nowhere);
             ASSERT_TRUE(bar().choose(menuitem::FileSaveLightingAsPicture));
         },
         "Cannot save the picture."},
    };
    for (const auto& c : cases) {
        QWidget* over = nullptr;
        QString text;
        QRect place;
        // Records the parent window, text and geometry of the next message box shown; next.seen
        // counts how many appeared, and the test expects exactly one per action.
        NextMessageBox next([&](QMessageBox& box) {
            over = box.parentWidget() ? box.parentWidget()->window() : nullptr;
            text = box.text();
            place = box.geometry();
        });
        showingMessageBoxes(c.act);
        EXPECT_EQ(next.seen, 1) << c.action;
        EXPECT_EQ(text, QLatin1String(c.message)) << c.action;
        EXPECT_EQ(over, c.window) << c.action << " opened a message over "
                                  << (over ? over->windowTitle().toStdString() : "no window");
        // The box's centre must fall inside the window that brought it up, not merely be owned by
        // it.
        EXPECT_TRUE(c.window->geometry().contains(place.center())) << c.action;
    }
}

} // namespace
