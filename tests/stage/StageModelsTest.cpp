// The models on the stage: their order and the four depth moves, the hit test, presses,
// double clicks and drags with the mouse, deletion by dragging off the stage, studio
// tags pasted and dropped, and the Model commands that work through the studio windows.
#include "StageFixture.h"

#include "lighting/LightingSnapshot.h"
#include "platform/DragDrop.h"
#include "platform/TestInput.h"
#include "studio/RigLight.h"

#include <functional>
#include <map>
#include <string>

namespace {

class StageModelsTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
        torsa = app->getStudioWindowByNumber(2);
        ASSERT_TRUE(torsa);
    }

    static bool choose(const QString& item, int index = -1) { return bar().choose(item, index); }

    // The stage's models from the front to the back.
    std::vector<StageModel*> models() const
    {
        std::vector<StageModel*> out;
        for (StageModel* m = stage->stageModels(); m; m = m->link())
            out.push_back(m);
        return out;
    }

    // A stage of n models named A (front) to the back, each overlapping the next, all
    // lit by Torsa's studio, the
    // start-up model removed.
    void lineUp(int n)
    {
        names.clear();
        stage->clearAllModels();
        for (int i = n - 1; i >= 0; --i) {
            stage->addObjectFromWindow(torsa, 100 + 20 * i);
            names[stage->stageModels()] = char('A' + i);
        }
    }
    std::string order() const
    {
        std::string s;
        for (StageModel* m : models())
            s += names.at(m);
        return s;
    }
    void select(const std::string& which)
    {
        for (StageModel* m : models())
            m->setSelected(which.find(names.at(m)) != std::string::npos);
    }

    // A point inside the model, in window coordinates.
    static QPoint inside(const StageModel& m, int dx = 0, int dy = 0)
    {
        return QPoint(m.left() + m.width() / 2 + dx, m.top() + m.height() - 10 + dy);
    }

    static std::string text(QRect r)
    {
        return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }

    StageWindow* stage = nullptr;
    StudioWindow* torsa = nullptr;
    std::map<const StageModel*, char> names;
};

TEST_F(StageModelsTest, TheFourDepthMovesGiveTheListedOrders)
{
    struct Case {
        const char* command;
        int models;
        const char* selected;
        const char* expected;
    };
    const Case cases[] = {
        {"ModelMoveToFront", 4, "BD", "BDAC"}, {"ModelMoveToFront", 3, "AC", "ACB"}, {"ModelMoveToFront", 2, "AB", "AB"},
        {"ModelMoveToFront", 3, "A", "ABC"},   {"ModelMoveToFront", 3, "B", "BAC"},  {"ModelMoveToBack", 4, "AC", "BDCA"},
        {"ModelMoveToBack", 4, "AD", "BCDA"},  {"ModelMoveToBack", 4, "D", "ABCD"},  {"ModelMoveForward", 3, "BC", "BAC"},
        {"ModelMoveForward", 3, "A", "ABC"},   {"ModelMoveForward", 3, "C", "ACB"},  {"ModelMoveForward", 4, "BD", "BADC"},
        {"ModelMoveBack", 3, "AB", "BAC"},     {"ModelMoveBack", 3, "C", "ABC"},     {"ModelMoveBack", 3, "A", "BAC"},
        {"ModelMoveBack", 4, "BC", "ACBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.selected);
        lineUp(c.models);
        select(c.selected);
        EXPECT_TRUE(enabled(QLatin1String(c.command)));
        EXPECT_TRUE(choose(QLatin1String(c.command)));
        EXPECT_EQ(order(), c.expected);
        // No model moved on the stage; the selection stays.
        for (StageModel* m : models())
            EXPECT_EQ(m->isSelected(), std::string(c.selected).find(names.at(m)) != std::string::npos);
    }
}

TEST_F(StageModelsTest, TheHitTestMissesEdgesAndGivesTheFrontModel)
{
    lineUp(2);
    StageModel* a = models()[0];
    StageModel* b = models()[1];
    auto place = [](StageModel& m, int left, int top) {
        m.getInfo().canvasLeft = left;
        m.getInfo().canvasTop = top;
        m.getInfo().boxWidth = 50;
        m.getInfo().boxHeight = 80;
    };
    place(*a, 200, 100);
    place(*b, 170, 90);
    StageModel* head = stage->stageModels();
    EXPECT_EQ(head->getFrontObject(200, 120), b) << "A's left edge";
    EXPECT_EQ(head->getFrontObject(201, 120), a);
    EXPECT_EQ(head->getFrontObject(230, 100), nullptr) << "A's top edge, beside B";
    EXPECT_EQ(head->getFrontObject(230, 101), a);
    EXPECT_EQ(head->getFrontObject(250, 120), nullptr) << "A's right edge";
    EXPECT_EQ(head->getFrontObject(249, 179), a);
    EXPECT_EQ(head->getFrontObject(249, 180), nullptr) << "A's bottom edge";
    EXPECT_EQ(head->getFrontObject(210, 150), a) << "the overlap goes to the front";
    EXPECT_EQ(head->getFrontObject(180, 150), b);
    EXPECT_TRUE(stage->isObjectFront(a, 210, 150));
    EXPECT_FALSE(stage->isObjectFront(b, 210, 150));
}

TEST_F(StageModelsTest, APressSelectsTheFrontModelShiftTogglesAndDropLightsLoseTheirSelection)
{
    lineUp(3);
    StageModel* a = models()[0];
    StageModel* b = models()[1];
    StageModel* c = models()[2];
    stage->dropLight(3)->setSelected(true);
    stage->lightSelectionChanged();

    // A and B overlap; the press in the overlap is A's, the front one.
    const QPoint overlap((b->left() + a->left() + a->width()) / 2, a->top() + a->height() - 5);
    ASSERT_TRUE(a->bounds().contains(overlap)) << text(a->bounds()) << text(b->bounds());
    ASSERT_EQ(stage->frontModelAt(overlap.x(), overlap.y()), a);
    ASSERT_TRUE(b->bounds().contains(overlap));
    testinput::click(*stage, overlap);
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(stage->selectedCount(), 0);

    // Shift adds and takes away; the others stay.
    scripted->tickCount += 100;
    scripted->heldModifiers.shift = true;
    testinput::click(*stage, inside(*c, 10));
    EXPECT_TRUE(a->isSelected() && c->isSelected());
    scripted->tickCount += 100;
    testinput::click(*stage, overlap);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(c->isSelected());
    scripted->heldModifiers.shift = false;

    // A plain press on a selected model keeps the selection; on an unselected one it
    // leaves that one alone selected.
    stage->stageModels()->selectAll();
    scripted->tickCount += 100;
    testinput::click(*stage, overlap);
    EXPECT_EQ(stage->stageModels()->getSelectedCount(), 3);
    stage->stageModels()->deselectAll();
    b->setSelected(true);
    scripted->tickCount += 100;
    testinput::click(*stage, inside(*c, 10));
    EXPECT_EQ(stage->stageModels()->getFirstSelected(), c);
    EXPECT_EQ(stage->stageModels()->getSelectedCount(), 1);

    // The selection frame is drawn on screen, around the model, in grey.
    const QImage canvas = stage->stageCanvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(canvas.pixel(c->left() - 38, c->top() - 39 + 5) & 0xFFFFFFu, 0x808080u);
}

TEST_F(StageModelsTest, ASecondPressWithinThirtyTicksOpensTheStudioAndKeepsTheSelection)
{
    lineUp(1);
    StageModel* a = models()[0];
    for (int gap : {29, 30}) {
        SCOPED_TRACE(gap);
        torsa->hide();
        a->setSelected(false);
        scripted->tickCount += 1000;
        testinput::click(*stage, inside(*a));
        EXPECT_TRUE(a->isSelected());
        scripted->heldModifiers.shift = true; // a single press would toggle the selection
        scripted->tickCount += gap;
        testinput::click(*stage, inside(*a));
        scripted->heldModifiers.shift = false;
        EXPECT_EQ(torsa->isVisible(), gap == 29);
        EXPECT_EQ(a->isSelected(), gap == 29);
    }
}

TEST_F(StageModelsTest, DraggingMovesEverySelectedModelAndCountsTheVerticalMotionOnce)
{
    lineUp(2);
    StageModel* a = models()[0];
    StageModel* b = models()[1];
    recordScene(*stage); // which deselects the models
    stage->stageModels()->selectAll();
    const QRect aBefore = a->bounds();
    const QRect bBefore = b->bounds();
    const QPoint from = inside(*b, b->width() / 4);
    ASSERT_EQ(stage->frontModelAt(from.x(), from.y()), b) << text(a->bounds()) << text(b->bounds());
    testinput::press(*stage, from);
    // Standing still moves nothing.
    testinput::move(*stage, from);
    EXPECT_EQ(a->bounds(), aBefore);
    testinput::move(*stage, from + QPoint(4, 2));
    testinput::move(*stage, from + QPoint(10, 5));
    testinput::release(*stage, from + QPoint(10, 5));
    EXPECT_EQ(a->bounds(), aBefore.translated(10, 5));
    EXPECT_EQ(b->bounds(), bBefore.translated(10, 5));
    EXPECT_EQ(a->basey(), 3 + 5);
    EXPECT_EQ(b->basey(), 3 + 5);
    EXPECT_EQ(QPoint(b->getInfo().canvasLeft, b->getInfo().canvasTop), b->bounds().topLeft());
    EXPECT_TRUE(stage->dirtyStage());
}

TEST_F(StageModelsTest, AModelReleasedOffTheStageIsDeletedAndItsStudioHidden)
{
    struct Case {
        const char* where;
        int left;      // the model's left edge at the release, when not 0
        int rightEdge; // else its left plus its width
        bool deleted;
    };
    const Case cases[] = {{"wholly right of the stage", 518, 0, true},
                          {"a sliver on the stage", 517, 0, false},
                          {"wholly left of column 1", 0, 0, true},
                          {"touching column 1", 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        stage->clearAllModels();
        StudioWindow* studio = StudioWindow::create(*app);
        studio->loadMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa")), false);
        stage->addObjectFromWindow(studio, 278);
        stage->addObjectFromWindow(torsa, 278);
        StageModel* front = stage->stageModels();
        StageModel* back = front->link();
        ASSERT_TRUE(windowsMenuEntries().contains(studio->title()));
        // Move the front model aside so the back one can be pressed anywhere.
        front->setLeft(400);
        stage->refreshStage();
        const int target = c.left != 0 ? c.left : c.rightEdge - back->width();
        const QPoint from(back->left() + back->width() / 2, back->top() + back->height() - 10);
        testinput::press(*stage, from);
        testinput::move(*stage, from + QPoint(target - back->left(), 0));
        testinput::release(*stage, from + QPoint(target - back->left(), 0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const std::vector<StageModel*> left = models();
        EXPECT_EQ(left.size(), c.deleted ? 1u : 2u);
        EXPECT_EQ(left.front(), front);
        EXPECT_EQ(studio->isVisible(), !c.deleted);
        EXPECT_EQ(windowsMenuEntries().contains(studio->title()), !c.deleted);
        // A deleted studio keeps its number and can be named again.
        EXPECT_EQ(app->getStudioWindowByNumber(studio->winNum()), studio);
    }
}

TEST_F(StageModelsTest, PastedStudioTagsAddAModelOnlyForAStudioTheStageMayShow)
{
    const PicturePtr picture = Picture::create(20, 20, Color(200, 10, 10));
    struct Case {
        const char* text;
        bool adds;
    };
    const Case cases[] = {
        {"TVXlab2", true},  {"tvxLAB2", true},   {"TVXlab2.7", true}, {"TVXlab", false},
        {"TVXlab9", false}, {"TVXlab1", false}, // the face server
        {"TVXlab99999999999999999999", false}, {"TVXlab4294967298", false}, {"TVXlab-2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        stage->clearObjectSelection();
        stage->stageModels()->setSelected(true);
        const size_t before = models().size();
        const Color backdrop = stage->getDropImage()->pixel(5, 5);
        scripted->clipText = QLatin1String(c.text);
        scripted->clipPicture = picture;
        EXPECT_TRUE(enabled(QStringLiteral("EditPaste")));
        EXPECT_TRUE(choose(QStringLiteral("EditPaste")));
        ASSERT_EQ(models().size(), before + (c.adds ? 1 : 0));
        // The picture is never looked at.
        EXPECT_EQ(stage->getDropImage()->pixel(5, 5), backdrop);
        if (c.adds) {
            StageModel* added = stage->stageModels();
            EXPECT_EQ(added->getStudioWindow(), torsa);
            EXPECT_FALSE(added->isSelected());
            EXPECT_TRUE(added->link()->isSelected());
            EXPECT_EQ(added->left(), 262); // Torsa, 31 wide, about x 278: 262.5 cut to 262
            EXPECT_EQ(added->basey(), 3);
        }
    }
    // Both models from one studio follow it.
    torsa->light(2)->haveLevel(30);
    torsa->imageTheScene();
    EXPECT_EQ(models()[0]->getPic(), models()[1]->getPic());
}

TEST_F(StageModelsTest, AStudioTagDroppedOnTheStagePlacesTheModelUnderThePointer)
{
    const size_t before = models().size();
    for (const char* text : {"TVXlab2", "TVXlab1", "TVXlab77"}) {
        DragItem item(torsa->stageView(), 0, 0, 20, 20);
        item.setText(QLatin1String(text));
        item.setPicture(Picture::create(10, 10, colors::white));
        scripted->dropTargets.push_back({stage->stageCanvas1(), QPoint(150, 200)});
        services().runDrag(item);
    }
    ASSERT_EQ(models().size(), before + 1);
    StageModel* added = stage->stageModels();
    EXPECT_EQ(added->getStudioWindow(), torsa);
    EXPECT_EQ(added->left(), 134); // Torsa, 31 wide, about x 150: 134.5 cut to 134
    EXPECT_EQ(added->top() + added->height(), 306);
    // The picture that came with the refused tags did not become the backdrop.
    EXPECT_EQ(stage->dropNum(), 1);
    EXPECT_FALSE(stage->anyDropCustom());
}

TEST_F(StageModelsTest, ModelAddPlacesTheNewModelSelectedInTheMiddle)
{
    stage->stageModels()->setSelected(true);
    const int count = app->TVXwindowCount;
    ASSERT_TRUE(choose(QStringLiteral("modelAddName"), app->getModelIndexFromName(QStringLiteral("Sphere"))));
    EXPECT_EQ(app->TVXwindowCount, count + 1);
    StageModel* added = stage->stageModels();
    EXPECT_EQ(added->getStudioWindow(), app->getStudioWindowByNumber(count + 1));
    EXPECT_EQ(added->getInfo().modelName, "Sphere");
    EXPECT_TRUE(added->isSelected());
    EXPECT_FALSE(added->link()->isSelected());
    // The sphere shows 76 x 97, centred on x 278 (278 - 76 / 2) and standing 3 below the
    // canvas's bottom edge at 303.
    EXPECT_EQ(added->bounds(), QRect(240, 209, 76, 97));
    EXPECT_EQ(stage->watchDepth(), 0);
}

TEST_F(StageModelsTest, PasteLightingGivesEachSelectedModelsStudioItsOwnCopy)
{
    // Three models from three studios.
    for (int i = 0; i < 2; ++i)
        choose(QStringLiteral("modelAddName"), app->getModelIndexFromName(QStringLiteral("Torsa")));
    stage->stageModels()->selectAll();
    ASSERT_EQ(models().size(), 3u);
    EXPECT_FALSE(enabled(QStringLiteral("ModelPasteLighting")));
    // Copy Lighting takes one model's lighting: with three selected it is off, and its
    // key copies nothing.
    EXPECT_FALSE(enabled(QStringLiteral("ModelCopyLighting")));
    choose(QStringLiteral("ModelCopyLighting"));
    EXPECT_FALSE(app->lightingClipboard);

    // Copy Lighting from one selected model.
    torsa->light(40)->setHang(true);
    torsa->light(40)->haveColor(Color(20, 200, 90), QStringLiteral("G1"));
    torsa->light(40)->haveLevel(70);
    torsa->imageTheScene();
    stage->clearObjectSelection();
    models().back()->setSelected(true);
    ASSERT_TRUE(enabled(QStringLiteral("ModelCopyLighting")));
    choose(QStringLiteral("ModelCopyLighting"));
    ASSERT_TRUE(app->lightingClipboard);
    EXPECT_EQ(app->lightingClipboard->level[40], 70);

    stage->stageModels()->selectAll();
    ASSERT_TRUE(enabled(QStringLiteral("ModelPasteLighting")));
    EXPECT_FALSE(enabled(QStringLiteral("EditPaste")));
    choose(QStringLiteral("ModelPasteLighting"));
    std::vector<const LightingSnapshot*> snapshots;
    for (StageModel* m : models()) {
        EXPECT_EQ(m->getStudioWindow()->light(40)->getLevel(), 70);
        EXPECT_EQ(m->getStudioWindow()->light(40)->getColorName(), "G1");
        ASSERT_TRUE(m->getInfo().theLightingSnapshot);
        EXPECT_EQ(m->getInfo().theLightingSnapshot->level[40], 70);
        EXPECT_NE(m->getInfo().theLightingSnapshot.get(), app->lightingClipboard.get());
        snapshots.push_back(m->getInfo().theLightingSnapshot.get());
    }
    EXPECT_NE(snapshots[0], snapshots[1]);
    EXPECT_NE(snapshots[1], snapshots[2]);

    // Edit > Copy on the stage empties the lighting clipboard.
    choose(QStringLiteral("EditCopy"));
    EXPECT_FALSE(app->lightingClipboard);
    EXPECT_FALSE(enabled(QStringLiteral("ModelPasteLighting")));
    EXPECT_TRUE(enabled(QStringLiteral("EditPaste")));
}

TEST_F(StageModelsTest, FlipMirrorsTheModelAndASecondFlipMirrorsItBack)
{
    // A figure that is not its own mirror image, lit as its studio starts.
    stage->clearAllModels();
    choose(QStringLiteral("modelAddName"), app->getModelIndexFromName(QStringLiteral("Torsa-Reaching")));
    StageModel* model = stage->stageModels();
    StudioWindow* studio = model->getStudioWindow();
    ASSERT_TRUE(studio);
    recordScene(*stage); // which deselects the models
    model->setSelected(true);
    const PicturePtr before = model->getPic()->clone();
    ASSERT_FALSE(showsAs(*before, *before, true));
    ASSERT_TRUE(choose(QStringLiteral("ModelFlip")));
    EXPECT_TRUE(studio->flip());
    EXPECT_TRUE(model->getInfo().flip);
    EXPECT_TRUE(model->getInfo().theLightingSnapshot->flip);
    EXPECT_TRUE(showsAs(*model->getPic(), *before, true));
    EXPECT_TRUE(stage->dirtyStage());
    ASSERT_TRUE(choose(QStringLiteral("ModelFlip")));
    EXPECT_FALSE(studio->flip());
    EXPECT_FALSE(model->getInfo().flip);
    EXPECT_TRUE(showsAs(*model->getPic(), *before, false));
    EXPECT_EQ(stage->watchDepth(), 0);
}

TEST_F(StageModelsTest, ClearStageDeletesEveryModelAndShowColorKeyTogglesTheSelection)
{
    lineUp(2);
    select("AB");
    models()[0]->selectedSetShowColorKey(false);
    models()[1]->setSelected(false);
    models()[0]->selectedSetShowColorKey(true);
    models()[1]->setSelected(true);
    EXPECT_TRUE(enabled(QStringLiteral("ModelShowColorKey")));
    EXPECT_TRUE(bar().item(QStringLiteral("ModelShowColorKey"))->checked());
    choose(QStringLiteral("ModelShowColorKey"));
    EXPECT_FALSE(stage->stageModels()->getAnyShowingColorKey());
    enabled(QStringLiteral("ModelShowColorKey"));
    choose(QStringLiteral("ModelShowColorKey"));
    EXPECT_TRUE(models()[0]->showColorKey() && models()[1]->showColorKey());

    // The keys are drawn into the stage picture, not into a scene's snapshot.
    const PicturePtr withKeys = stage->getStagePicture(true);
    const PicturePtr without = stage->getStagePicture(false);
    ASSERT_TRUE(withKeys && without);
    EXPECT_NE(withKeys->image(), without->image());

    choose(QStringLiteral("ModelClearStage"));
    EXPECT_EQ(stage->stageModels(), nullptr);
    EXPECT_FALSE(torsa->isVisible());
    EXPECT_TRUE(windowsMenuEntries().isEmpty());
    choose(QStringLiteral("EditSelectAll"));
    choose(QStringLiteral("ModelMoveToFront"));
    EXPECT_EQ(stage->stageModels(), nullptr);
}

TEST_F(StageModelsTest, PaintAndLightModelWorkThroughTheStudiosAndAStudioReachesOnlyItsModels)
{
    // Two models of Torsa's studio, one of a second studio in front.
    stage->addObjectFromWindow(torsa, 150);
    choose(QStringLiteral("modelAddName"), app->getModelIndexFromName(QStringLiteral("Sphere")));
    const std::vector<StageModel*> all = models();
    ASSERT_EQ(all.size(), 3u);
    StudioWindow* sphere = all[0]->getStudioWindow();
    ASSERT_NE(sphere, torsa);

    // A report of Torsa's studio changes its two models and leaves the third.
    const PicturePtr sphereBefore = all[0]->getPic();
    const PicturePtr lit = Picture::create(60, 80, Color(1, 2, 3));
    stage->studioLightingChanged(lit, torsa->winNum());
    EXPECT_EQ(all[1]->getPic(), lit);
    EXPECT_EQ(all[2]->getPic(), lit);
    EXPECT_EQ(all[0]->getPic(), sphereBefore);

    // Paint Model asks for a colour starting from the front-most selected model's.
    stage->stageModels()->selectAll();
    scripted->colorAnswers.push_back(Color(250, 200, 10));
    choose(QStringLiteral("ModelPaint"));
    EXPECT_EQ(torsa->modelColor(), Color(250, 200, 10));
    EXPECT_EQ(sphere->modelColor(), Color(250, 200, 10));
    choose(QStringLiteral("ModelPaint")); // cancelled
    EXPECT_EQ(torsa->modelColor(), Color(250, 200, 10));

    // Light Model brings a closed studio back.
    torsa->hide();
    stage->clearObjectSelection();
    all[2]->setSelected(true);
    choose(QStringLiteral("ModelShowinStudio"));
    EXPECT_TRUE(torsa->isVisible());

    // Deleting one of Torsa's two models hides the studio and takes it out of the
    // Windows menu; the other keeps following it.
    stage->bringToFront();
    choose(QStringLiteral("EditClear"));
    EXPECT_EQ(models().size(), 2u);
    EXPECT_FALSE(torsa->isVisible());
    EXPECT_FALSE(windowsMenuEntries().contains(torsa->title()));
    EXPECT_EQ(all[1]->getStudioWindow(), torsa);
    const PicturePtr again = Picture::create(60, 80, Color(9, 9, 9));
    stage->studioLightingChanged(again, torsa->winNum());
    EXPECT_EQ(all[1]->getPic(), again);
}

// A studio or the stage that the user minimised comes back, restored and in front, by
// every way the program brings it forward; without a task bar nothing else brings it back.
TEST_F(StageModelsTest, EveryWayThatBringsAWindowForwardRestoresItWhenMinimised)
{
    StageModel* model = models()[0];
    MenuItem* torsaEntry = bar().windowsMenu()->child(AppMenuBar::windowsFixedItems);
    ASSERT_EQ(torsaEntry->text(), torsa->title());
    struct Case {
        const char* way;
        Window* minimised;
        Window* inFront;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Windows > Torsa lighting", torsa, stage, [&] { EXPECT_TRUE(bar().choose(torsaEntry)); }},
        {"a double click on its model", torsa, stage,
         [&] {
             testinput::click(*stage, inside(*model));
             scripted->tickCount += 10;
             testinput::click(*stage, inside(*model));
         }},
        {"Windows > Stage", stage, torsa, [&] { EXPECT_TRUE(choose(QStringLiteral("WindowsStage"))); }},
        {"Ctrl+G", stage, torsa, [&] { testinput::key(*torsa, Qt::Key_G, QStringLiteral("g"), Qt::ControlModifier); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        scripted->tickCount += 1000;
        c.minimised->showMinimized();
        c.inFront->bringToFront();
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.minimised->isMinimized());
        c.act();
        EXPECT_FALSE(c.minimised->isMinimized());
        EXPECT_TRUE(c.minimised->isVisible());
        EXPECT_EQ(windows::front(), c.minimised);
    }
}

} // namespace
