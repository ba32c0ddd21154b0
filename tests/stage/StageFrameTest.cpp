// The stage window's frame: a stage opened on its own, its change flags after set-up,
// the menu items while it is in front, keys, presses on its background, its busy cursor,
// and the two questions asked before closing it quits the program.
#include "ScriptedQuestions.h"
#include "StageFixture.h"

#include "lighting/LightingSnapshot.h"
#include "platform/ListBox.h"
#include "platform/Resources.h"
#include "platform/TestInput.h"
#include "studio/RigLight.h"

#include <QFile>
#include <QLineEdit>

namespace {

using StageFrameTest = StageTest;

TEST_F(StageFrameTest, TheFirstRequestOpensTheOneStageWhoseSetUpEndsWithNoChanges)
{
    StageWindow* stage = openStage();
    ASSERT_TRUE(stage);
    EXPECT_EQ(&app->stage(), stage);
    EXPECT_EQ(StageWindow::existing(), stage);
    EXPECT_EQ(all<StageWindow>().size(), 1u);
    // Its studio asked for the stage while the stage was opening and got this one.
    StudioWindow* studio = app->getStudioWindowByNumber(1);
    ASSERT_TRUE(studio);
    EXPECT_EQ(studio->stageDropPic(), stage->getDropImage());
    EXPECT_EQ(stage->stageModels()->getStudioWindow(), studio);
    // Placing the model and installing the backdrop changed the stage, but the set-up's
    // end clears both flags.
    EXPECT_FALSE(stage->dirtyStage());
    EXPECT_FALSE(stage->dirtyScenes());

    // A studio that installs a model afterwards changes the stage; the scene list stays.
    StudioWindow* other = StudioWindow::create(*app, false);
    other->loadMenuModel(app->getModelIndexFromName("Sphere"), false);
    EXPECT_TRUE(stage->dirtyStage());
    EXPECT_FALSE(stage->dirtyScenes());
    stage->touchScenes();
    EXPECT_TRUE(stage->dirtyScenes());
}

TEST_F(StageFrameTest, TheModelFollowsItsOwnStudioOnly)
{
    StageWindow* stage = openStage();
    StageModel* model = stage->stageModels();
    StudioWindow* studio = model->getStudioWindow();
    const PicturePtr before = model->getPic();
    const PicturePtr beforePixels = before->clone();
    const int bottom = model->top() + model->height();
    const int centre = model->left() + model->width() / 2;

    // Another studio's report leaves the model alone.
    stage->studioLightingChanged(Picture::create(40, 40, colors::white), studio->winNum() + 7);
    EXPECT_EQ(model->getPic(), before);

    // Its own studio's next render reaches it: the model shows the new lighting. A
    // picture of another size keeps the model on its centre and its base line.
    studio->light(2)->haveLevel(40);
    studio->imageTheScene();
    EXPECT_TRUE(showsAs(*model->getPic(), *studio->getObjectPicture()));
    EXPECT_FALSE(showsAs(*model->getPic(), *beforePixels));
    EXPECT_EQ(model->getPic()->bounds(), before->bounds());
    const PicturePtr wide = Picture::create(200, 160, Color(10, 20, 30));
    stage->studioLightingChanged(wide, studio->winNum());
    EXPECT_EQ(model->getPic(), wide);
    EXPECT_EQ(model->width(), 150);
    EXPECT_EQ(model->height(), 120);
    EXPECT_EQ(model->top() + model->height(), bottom);
    EXPECT_LE(std::abs(model->left() + 75 - centre), 1);
    EXPECT_EQ(QPoint(model->getInfo().canvasLeft, model->getInfo().canvasTop), QPoint(model->left(), model->top()));

    // A studio installing a model has every model measure its box again.
    model->getInfo().boxWidth = 3;
    stage->modelChanged(nullptr);
    EXPECT_EQ(model->getInfo().boxWidth, model->width());
    EXPECT_TRUE(stage->dirtyStage());
}

TEST_F(StageFrameTest, MenuItemsWhileTheStageIsInFront)
{
    StageWindow* stage = start();
    ASSERT_EQ(windows::front(), stage);
    StageModel* model = stage->stageModels();
    ASSERT_TRUE(model);

    const char* const modelCommands[] = {"ModelPaint",       "ModelShowinStudio", "ModelShowColorKey",
                                         "ModelDelete",      "ModelMoveToBack",   "ModelMoveBack",
                                         "ModelMoveForward", "ModelMoveToFront",  "ModelFlip",
                                         "ModelCopyLighting"};
    // Nothing selected, no lighting in the clipboard, no scene row, no show folder.
    for (const char* name : {"EditUndo", "WindowsMagnify", "FileSave", "BackdropCustom", "ModelPasteLighting",
                             "SceneLoad", "SceneUpdate", "SceneDelete"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : modelCommands)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"FileSaveAs", "FileQuit", "SceneRecord", "BackdropPosition", "ModelAdd"})
        EXPECT_TRUE(enabled(name)) << name;
    for (int i = 0; i <= app->modelNameMaxIndex(); ++i)
        EXPECT_TRUE(enabled(ModelAddItem::itemName, i)) << i;
    EXPECT_FALSE(bar().item("ModelShowColorKey")->checked());

    // One model selected: the model commands; Paste Lighting only with lighting to paste,
    // which also keeps Edit > Paste off.
    model->setSelected(true);
    for (const char* name : modelCommands)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_FALSE(enabled("ModelPasteLighting"));
    app->lightingClipboard = std::make_shared<LightingSnapshot>();
    EXPECT_TRUE(enabled("ModelPasteLighting"));
    EXPECT_FALSE(enabled("EditPaste"));
    EXPECT_FALSE(enabled("EditUndo"));

    // One scene row selected; a show folder.
    stage->ListBox1()->addRow(QStringList{"0", "", "", "5"});
    EXPECT_FALSE(enabled("SceneLoad"));
    stage->ListBox1()->setSelected(0, true);
    for (const char* name : {"SceneLoad", "SceneUpdate", "SceneDelete"})
        EXPECT_TRUE(enabled(name)) << name;
    app->showFolder = QStringLiteral("/tmp/show");
    EXPECT_TRUE(enabled("FileSave"));

    // A model leaving the stage's selection takes the model commands with it.
    model->setSelected(false);
    for (const char* name : modelCommands)
        EXPECT_FALSE(enabled(name)) << name;
}

TEST_F(StageFrameTest, KeysWithoutCommandControlOrOptionAreTheStages)
{
    StageWindow* stage = start();
    struct Case {
        Modifiers held;
        bool taken;
    };
    const Case cases[] = {{{false, false, false}, true},
                          {{true, false, false}, true}, // Shift
                          {{false, true, false}, false},
                          {{false, false, true}, false},
                          {{true, true, true}, false}};
    for (const Case& c : cases) {
        scripted->heldModifiers = c.held;
        for (const char* key : {"5", "F", "\r", "\x08"})
            EXPECT_EQ(stage->KeyDown(QLatin1String(key)), c.taken)
                << key << " shift " << c.held.shift << " control " << c.held.control << " option " << c.held.option;
    }
}

TEST_F(StageFrameTest, APressOnTheBackgroundDeselectsModelsAndDropLights)
{
    StageWindow* stage = start();
    stage->stageModels()->setSelected(true);
    stage->dropLight(2)->setSelected(true);
    stage->dropLight(7)->setSelected(true);
    stage->lightSelectionChanged();
    EXPECT_EQ(stage->selectedCount(), 2);
    testinput::click(*stage, QPoint(12, 200));
    EXPECT_FALSE(stage->stageModels()->isSelected());
    EXPECT_FALSE(stage->dropLight(2)->isSelected());
    EXPECT_FALSE(stage->dropLight(7)->isSelected());
    EXPECT_EQ(stage->selectedCount(), 0);
}

TEST_F(StageFrameTest, TheBusyCursorNests)
{
    StageWindow* stage = start();
    stage->showWatch(true);
    stage->showWatch(true);
    stage->showWatch(false);
    EXPECT_EQ(stage->watchDepth(), 1);
    EXPECT_EQ(stage->cursor().shape(), Qt::WaitCursor);
    stage->showWatch(false);
    stage->showWatch(false);
    EXPECT_EQ(stage->watchDepth(), 0);
    EXPECT_NE(stage->cursor().shape(), Qt::WaitCursor);
}

TEST_F(StageFrameTest, TheSlideShowButtonPicturesAreLoadedOnceAndTheUndoItemCanReadRedo)
{
    const std::pair<PicturePtr (*)(), int> buttons[] = {{&StageWindow::btnStart, 172}, {&StageWindow::btnBack, 168},
                                                        {&StageWindow::btnPlay, 171},  {&StageWindow::btnNext, 170},
                                                        {&StageWindow::btnEnd, 169}};
    for (auto [getter, id] : buttons) {
        SCOPED_TRACE(id);
        const PicturePtr first = getter();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->bounds(), QRect(0, 0, 40, 40));
        EXPECT_EQ(getter(), first);
        EXPECT_EQ(resourcePicture(id), first);
    }

    StageWindow* stage = openStage();
    stage->setRedo(true);
    EXPECT_TRUE(stage->isRedo());
    EXPECT_EQ(bar().item("EditUndo")->text(), "Redo");
    stage->setRedo(false);
    EXPECT_FALSE(stage->isRedo());
    EXPECT_EQ(bar().item("EditUndo")->text(), "Undo");
    EXPECT_EQ(stage->winNum(), 0);
}

// --- Closing -----------------------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool stageChanged;
    bool scenesChanged;
    std::deque<bool> answers;
    QStringList expectedQuestions;
    bool quits;
};

void PrintTo(const CloseCase& c, std::ostream* os)
{
    *os << c.name;
}

class StageClosingTest : public StageTest, public ::testing::WithParamInterface<std::tuple<CloseCase, bool>> {};

TEST_P(StageClosingTest, ClosingAsksBeforeChangesAreLostThenQuits)
{
    const auto& [c, byQuitCommand] = GetParam();
    StageWindow* stage = openStage();
    stage->bringToFront();
    StudioWindow* studio = stage->stageModels()->getStudioWindow();
    if (c.stageChanged)
        stage->touchStage();
    if (c.scenesChanged)
        stage->touchScenes();
    QPointer<StageWindow> alive(stage);

    ScriptedQuestions questions(c.answers);
    if (byQuitCommand)
        EXPECT_TRUE(bar().choose("FileQuit"));
    else
        stage->close();

    EXPECT_EQ(questions.texts(), c.expectedQuestions);
    for (const ScriptedQuestions::Question& q : questions.asked()) {
        EXPECT_TRUE(q.scripted);
        EXPECT_TRUE(q.applicationModal);
        EXPECT_EQ(q.sheetOf, stage); // a sheet on the stage
    }
    EXPECT_EQ(app->exited, c.quits);
    EXPECT_EQ(app->appIsQuitting, c.quits);
    EXPECT_EQ(QFile::exists(App::prefsFilePath()), c.quits);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (c.quits) {
        // Every window went, hidden ones included.
        EXPECT_FALSE(alive);
        EXPECT_TRUE(windows::list().empty());
        return;
    }
    // Cancel: the program runs on as it was, and a studio closed now only hides again.
    ASSERT_TRUE(alive);
    EXPECT_FALSE(stage->isClosing());
    EXPECT_TRUE(stage->isVisible());
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(stage->dirtyStage(), c.stageChanged);
    EXPECT_EQ(stage->dirtyScenes(), c.scenesChanged);
    studio->close();
    EXPECT_FALSE(studio->isClosing());
    EXPECT_FALSE(studio->isVisible());
}

const QString stageQ = QStringLiteral("Discard STAGE changes?");
const QString scenesQ = QStringLiteral("Discard SCENE LIST changes?");

INSTANTIATE_TEST_SUITE_P(
    Cases, StageClosingTest,
    ::testing::Combine(
        ::testing::Values(CloseCase{"NothingChanged", false, false, {}, {}, true},
                          CloseCase{"StageCancelled", true, false, {false}, {stageQ}, false},
                          CloseCase{"StageDiscarded", true, false, {true}, {stageQ}, true},
                          CloseCase{"ScenesCancelled", false, true, {false}, {scenesQ}, false},
                          CloseCase{"ScenesDiscarded", false, true, {true}, {scenesQ}, true},
                          CloseCase{"CancelOnTheFirstNeverAsksTheSecond", true, true, {false}, {stageQ}, false},
                          CloseCase{"CancelOnTheSecond", true, true, {true, false}, {stageQ, scenesQ}, false},
                          CloseCase{"BothDiscarded", true, true, {true, true}, {stageQ, scenesQ}, true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "ByQuit" : "ByCloseBox");
    });

TEST_F(StageFrameTest, QuittingRightAfterStartUpAsksAboutTheStageAndCancelKeepsEverything)
{
    StageWindow* stage = start();
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    // A studio in front passes Quit on; the stage asks all the same.
    torsa->bringToFront();
    {
        ScriptedQuestions questions({false});
        EXPECT_TRUE(bar().choose("FileQuit"));
        EXPECT_EQ(questions.texts(), QStringList{stageQ});
        ASSERT_EQ(questions.asked().size(), 1u);
        EXPECT_EQ(questions.asked()[0].sheetOf, stage);
    }
    EXPECT_FALSE(app->exited);
    EXPECT_FALSE(app->appIsQuitting);
    EXPECT_FALSE(stage->isClosing());
    EXPECT_FALSE(torsa->isClosing());
    EXPECT_FALSE(app->faceServer->isClosing());
    EXPECT_TRUE(stage->dirtyStage());

    // Closing the stage itself asks again; OK quits.
    ScriptedQuestions questions({true});
    stage->close();
    EXPECT_EQ(questions.texts(), QStringList{stageQ});
    EXPECT_TRUE(app->exited);
    EXPECT_TRUE(app->appIsQuitting);
}

} // namespace
