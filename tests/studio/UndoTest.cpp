// A studio's one-level undo: the snapshot taken before each change, Undo and Redo
// alternating on it, the Edit menu's wording and enabling, and snapshots put back
// into a studio or into the face server.
#include "SelectionFixture.h"

#include "platform/Controls.h"
#include "platform/TestInput.h"

#include <functional>

namespace {

// A gel colour that differs from the colours the tests hang, so a colorize step always changes the
// lighting a snapshot records.
const Color dimBlue(0, 0, 40);

} // namespace

TEST_F(SelectionTest, UndoIsEnabledOnlyWhileTheFrontStudioHoldsASnapshot)
{
    // The menu item is shared by every studio; its enabled state is only read back after
    // AppMenuBar::update() has run, hence the update() before each check.
    MenuItem* undo = menuItem("EditUndo");
    AppMenuBar::instance()->update();
    EXPECT_FALSE(undo->enabled());
    const std::unique_ptr<LightingSnapshot> before = w->getState();
    // With no snapshot yet, Undo does nothing: the lighting matches the copy taken just before,
    // and the studio stays out of redo.
    EXPECT_FALSE(choose("EditUndo"));
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    EXPECT_FALSE(w->isRedo());

    // Colorizing takes the snapshot, which is what turns the item on for this studio.
    w->colorizeSelection(dimBlue, QStringLiteral("Dim blue"));
    AppMenuBar::instance()->update();
    EXPECT_TRUE(undo->enabled());

    // The new studio comes to the front holding no snapshot, so the item goes off until w is in
    // front again.
    StudioWindow* other = StudioWindow::create(*app);
    AppMenuBar::instance()->update();
    EXPECT_FALSE(undo->enabled());
    w->bringToFront();
    AppMenuBar::instance()->update();
    EXPECT_TRUE(undo->enabled());
    (void)other;
}

TEST_F(SelectionTest, UndoAndRedoAlternateOnOneSnapshot)
{
    // Light 5 is hung and the scene rendered first, so litModel() reflects two lights both before
    // and after the change.
    hang(5, Color(0, 60, 0), 100);
    w->imageTheScene();
    const std::unique_ptr<LightingSnapshot> before = w->getState();
    const uint32_t litBefore = litModel();
    w->colorizeSelection(dimBlue, QStringLiteral("Dim blue"));
    const std::unique_ptr<LightingSnapshot> after = w->getState();
    const uint32_t litAfter = litModel();
    // Without a visible difference in the render, the litModel() checks below could not tell Undo
    // apart from doing nothing.
    ASSERT_NE(litAfter, litBefore);
    MenuItem* undo = menuItem("EditUndo");
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));

    // The handler leaves the command to the application, which has none for it.
    EXPECT_FALSE(choose("EditUndo"));
    // Undo swaps the two states: the window takes the snapshot's lighting and the snapshot now
    // holds the lighting from after the change, so the same item offers Redo.
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    EXPECT_TRUE(sameLighting(*w->undoState(), *after));
    EXPECT_EQ(undo->text(), QStringLiteral("Redo"));
    EXPECT_TRUE(w->isRedo());
    EXPECT_EQ(litModel(), litBefore);

    // Choosing the item again swaps back, which is why one snapshot is enough for both directions.
    choose("EditUndo");
    EXPECT_TRUE(sameLighting(*w->getState(), *after));
    EXPECT_TRUE(sameLighting(*w->undoState(), *before));
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_EQ(litModel(), litAfter);

    choose("EditUndo");
    EXPECT_TRUE(sameLighting(*w->getState(), *before));
    EXPECT_EQ(undo->text(), QStringLiteral("Redo"));

    // A new change starts again from "Undo".
    w->goboizeSelection(1);
    // A new undoable change takes a fresh snapshot and leaves redo, whatever state the item was
    // in.
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(w->isRedo());
}

TEST_F(SelectionTest, EveryChangeThatCanBeUndoneSavesTheLightingFromBeforeIt)
{
    hang(5, Color(0, 60, 0), 100);
    hang(7, Color(0, 0, 60), 50);
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"Select All", [] { choose("EditSelectAll"); }},
        {"a gel", [this] { w->colorizeSelection(dimBlue, QStringLiteral("Dim blue")); }},
        {"a gobo", [this] { w->goboizeSelection(1); }},
        {"a level button",
         [this] {
             // The click lands at the button's centre: pbLevel2 is 32 by 16 at (690, 449), so
             // (+16, +8) gives (706, 457).
             auto* button = w->findChild<PushButton*>(QStringLiteral("pbLevel2"));
             testinput::click(*w, QPoint(button->left() + 16, button->top() + 8));
         }},
        {"a click on the level strip", [this] { testinput::click(*w, QPoint(742, 405 + 30)); }},
        {"Paint Model confirmed",
         [this] {
             // The queued colour answers the colour dialog that ModelPaint opens, so the paint is
             // confirmed rather than cancelled.
             scripted->colorAnswers.push_back(Color(90, 90, 200));
             choose("ModelPaint");
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        select({2, 5});
        // Set the undo item to "Redo" first: every new snapshot reads "Undo".
        w->setRedo(true);
        const std::unique_ptr<LightingSnapshot> before = w->getState();
        c.make();
        ASSERT_NE(w->undoState(), nullptr);
        EXPECT_TRUE(sameLighting(*w->undoState(), *before));
        EXPECT_FALSE(sameLighting(*w->getState(), *before));
        EXPECT_EQ(menuItem("EditUndo")->text(), QStringLiteral("Undo"));
    }
}

TEST_F(SelectionTest, ChangesThatCannotBeUndoneKeepTheSnapshot)
{
    hang(5, Color(0, 60, 0), 100);
    w->colorizeSelection(dimBlue, QStringLiteral("Dim blue"));
    // Both the snapshot's address and a copy of its contents are kept: the address shows no change
    // below replaces it, and the copy is what the final Undo should bring back.
    const LightingSnapshot* snapshot = w->undoState();
    const std::unique_ptr<LightingSnapshot> snapshotLighting = w->undoState()->clone();
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"Random Colors", [] { choose("LightsRandomColors"); }},
        {"clearing the selection", [this] { w->clearSelection(); }},
        {"painting the model directly", [this] { w->paintModel(Color(10, 200, 10)); }},
        {"Solo and Normal",
         [] {
             choose("LightsSolo");
             choose("LightsNormal");
         }},
        {"restoring a snapshot", [this] { w->restoreState(*w->getState()); }},
        {"taking the selection down",
         [this] {
             // Only light 5 is selected and taken down, then the selection change is announced,
             // all without a snapshot being taken.
             select({5});
             w->unhangSelection();
             w->selectionChanged();
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(w->undoState(), snapshot);
    }
    // Undo after them all goes back to the last snapshot taken before them.
    choose("EditUndo");
    EXPECT_TRUE(sameLighting(*w->getState(), *snapshotLighting));
}

TEST_F(SelectionTest, UndoBringsBackTheSelectionOfItsSnapshot)
{
    hang(5, Color(0, 60, 0), 100);
    hang(7, Color(0, 0, 60), 100);
    select({2, 5});
    w->colorizeSelection(dimBlue, QStringLiteral("Dim blue"));
    // This selection comes after the snapshot, so Undo has to bring back {2, 5} from the snapshot
    // itself.
    select({7});

    choose("EditUndo");
    EXPECT_EQ(selectedLights(), std::vector<int>({2, 5}));
    EXPECT_EQ(w->selectedCount(), 2);
    EXPECT_EQ(w->light(2)->getFilterColor(), Color(60, 0, 0));
    EXPECT_EQ(w->light(5)->getFilterColor(), Color(0, 60, 0));
    // Redo brings back the lighting as Undo found it, selection and all.
    choose("EditUndo");
    // Redo restores the state Undo replaced, which included the selection {7}.
    EXPECT_EQ(selectedLights(), std::vector<int>({7}));
    EXPECT_EQ(w->light(5)->getFilterColor(), dimBlue);
}

TEST_F(SelectionTest, RestoringTakesTheWindowValuesButLeavesTheModelPictureAlone)
{
    const ModelPtr model = w->modelStrip();
    std::unique_ptr<LightingSnapshot> s = w->getState();
    // The snapshot is edited so that light 2 comes down and light 9 alone hangs at 75 and is
    // selected, along with new window values.
    s->flip = true;
    s->bgColor = Color(1, 2, 3);
    s->modelColor = Color(200, 180, 160);
    s->hanging[2] = false;
    s->selected[2] = false;
    s->hanging[9] = true;
    s->level[9] = 75;
    s->selected[9] = true;
    s->colorName[9] = QStringLiteral("Dim blue");
    s->filterColor[9] = dimBlue;

    w->restoreState(*s);
    EXPECT_TRUE(w->flip());
    // restoreState sets the window's flip flag but keeps the same model strip and leaves that
    // strip's own flip off.
    EXPECT_EQ(w->modelStrip(), model);
    EXPECT_FALSE(w->modelStrip()->flip());
    EXPECT_EQ(w->bgColor(), Color(1, 2, 3));
    EXPECT_EQ(w->modelColor(), Color(200, 180, 160));
    // The restored model colour also reaches each light, shown here on light 9.
    EXPECT_EQ(w->light(9)->getModelColor(), Color(200, 180, 160));
    EXPECT_TRUE(sameLighting(*w->getState(), *s));
    EXPECT_EQ(selectedLights(), std::vector<int>({9}));
    EXPECT_EQ(w->selectedCount(), 1);
    EXPECT_TRUE(w->infoText().startsWith(QStringLiteral("Selected light is:\r17 feet above the deck")));
    EXPECT_EQ(litModel(), lightAlone(9));
}

TEST_F(SelectionTest, RestoringInSoloRendersOnce)
{
    hang(5, Color(0, 60, 0), 100);
    std::unique_ptr<LightingSnapshot> s = w->getState();
    s->selected[2] = false;
    s->selected[5] = true;
    s->modelColor = Color(128, 128, 128);
    // In solo mode the render shows only the selected light, so the restored selection of light 5
    // decides the picture.
    choose("LightsSolo");
    RenderCounter renders(*w);

    w->restoreState(*s);
    // Restoring the selection, the model colour and the lights together yields exactly one render.
    EXPECT_EQ(renders.count(), 1);
    EXPECT_EQ(litModel(), lightAlone(5));
}

TEST_F(SelectionTest, TheFaceServerTakesTheLightingButKeepsItsModelColour)
{
    hang(5, Color(0, 60, 0), 80);
    w->paintModel(Color(200, 0, 0));
    // The face server flag is set before open(), so the set-up runs as a face server.
    auto* face = new StudioWindow(*app);
    face->setFaceServer(true);
    face->open();
    ASSERT_TRUE(face->isInited());

    face->restoreState(*w->getState());
    // The face server keeps white as its model colour on the window and on every light from 1 to
    // lightCount, while taking the rest of the lighting.
    EXPECT_EQ(face->modelColor(), colors::white);
    for (int i = 1; i <= StudioWindow::lightCount; ++i)
        ASSERT_EQ(face->light(i)->getModelColor(), colors::white) << i;
    std::unique_ptr<LightingSnapshot> expected = w->getState();
    expected->modelColor = colors::white;
    EXPECT_TRUE(sameLighting(*face->getState(), *expected));
}

TEST_F(SelectionTest, EachStudioPutsItsOwnWordingOnTheSharedUndoItem)
{
    w->colorizeSelection(dimBlue, QStringLiteral("Dim blue"));
    // After one Undo, w's wording on the shared item is "Redo".
    choose("EditUndo");
    MenuItem* undo = menuItem("EditUndo");
    ASSERT_EQ(undo->text(), QStringLiteral("Redo"));

    // Whichever studio comes to the front puts its own wording back.
    StudioWindow* other = StudioWindow::create(*app);
    w->bringToFront();
    EXPECT_EQ(undo->text(), QStringLiteral("Redo"));
    other->bringToFront();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo"));
    w->bringToFront();
    EXPECT_EQ(undo->text(), QStringLiteral("Redo"));
}
