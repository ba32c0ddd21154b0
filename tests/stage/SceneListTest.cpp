// The scene list and the Scene commands: numbering, the rows' notes and times, the
// list's height and scrolling, Record, Update, Load and Delete with their questions, the
// double click, in-cell editing with its keys, thumbnails and the change flags.
#include "ScriptedQuestions.h"
#include "StageFixture.h"
#include "TypedKeys.h"

#include "platform/ListBox.h"
#include "platform/TestInput.h"
#include "stage/SceneList.h"
#include "stage/Scene.h"

#include <QApplication>
#include <QLineEdit>
#include <QPicture>
#include <QSet>
#include <functional>
#include <algorithm>
#include <string>

namespace {

// Each test gets a stage started anew by start() and the list box it shows; an ASSERT failing in
// SetUp makes gtest skip the test body, so the tests need not check for a null stage.
class SceneListTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
        list = stage->ListBox1();
    }

    // Returns false when the bar does not choose the item, which the tests assert on before they
    // check the command's effect.
    static bool choose(const char* item) { return bar().choose(QLatin1String(item)); }
    SceneList& scenes() const { return stage->sceneList(); }
    // The call is qualified with QWidget so it reads the widget's own height even if ListBox
    // declares a height of its own.
    int listHeight() const { return list->QWidget::height(); }
    int modelCount() const
    {
        // Follows link() from stageModels() until it gives null, so a stage with no models counts
        // 0.
        int n = 0;
        for (StageModel* m = stage->stageModels(); m; m = m->link())
            ++n;
        return n;
    }
    // Rows appended as the show reader appends them: nothing marked changed.
    void appendRows(int count)
    {
        // Row i gets the stage's current scene, seconds "5" and note "note i", so later checks can
        // tell rows apart by note, as Update keeping "note 1" does.
        for (int i = 0; i < count; ++i)
            scenes().appendScene(stage->getScene(), QStringLiteral("5"), QStringLiteral("note %1").arg(i));
    }
    // Grabbed images are turned into RGB32 so that two grabs compare pixel for pixel in one
    // format, whatever format grab() gives.
    QImage listImage() const { return list->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    StageWindow* stage = nullptr;
    ListBox* list = nullptr;
};

TEST_F(SceneListTest, RowsGiveTheirNumberNoteSecondsAndScene)
{
    EXPECT_EQ(scenes().rowCount(), 0);
    EXPECT_EQ(scenes().nextSceneNumber(), 0);
    EXPECT_EQ(scenes().selectedRow(), -1);
    // Every line ending becomes a lone \r, so "one\ntwo\r\nthree\rfour" reads back as
    // "one\rtwo\rthree\rfour"; the trailing newline of "5\n" is dropped, giving "5".
    scenes().appendScene(stage->getScene(), QStringLiteral("5\n"), QStringLiteral("one\ntwo\r\nthree\rfour"));
    // A null scene gives a row that has a number but no scene, as sceneOfRow(1) shows below.
    scenes().appendScene(nullptr, QStringLiteral("2.5"));
    EXPECT_FALSE(stage->dirtyScenes());
    ASSERT_EQ(scenes().rowCount(), 2);
    EXPECT_EQ(scenes().sceneNumber(0), 0);
    EXPECT_EQ(scenes().sceneNumber(1), 1);
    // A row past the end has no number and gives -1.
    EXPECT_EQ(scenes().sceneNumber(2), -1);
    EXPECT_EQ(scenes().note(0), "one\rtwo\rthree\rfour");
    EXPECT_EQ(scenes().seconds(0), "5");
    EXPECT_EQ(scenes().seconds(1), "2.5");
    EXPECT_TRUE(scenes().sceneOfRow(0));
    EXPECT_FALSE(scenes().sceneOfRow(1));

    // The picture is the scene's own; a scene without one, or no scene, shows black.
    EXPECT_EQ(scenes().getScenePicture(0).get(), scenes().scene(0)->getScenePicture().get());
    EXPECT_EQ(stage->getScenePicture(0).get(), scenes().scene(0)->getScenePicture().get());
    // Row 1 has no scene, and 7 and -1 are no rows at all; each still gets a 480 x 264 picture,
    // black at (100, 100).
    for (int n : {1, 7, -1}) {
        const PicturePtr black = stage->getScenePicture(n);
        ASSERT_TRUE(black);
        EXPECT_EQ(black->bounds(), QRect(0, 0, 480, 264));
        EXPECT_EQ(rgb(*black, 100, 100), 0u);
    }

    list->setSelected(1, true);
    EXPECT_EQ(scenes().selectedRow(), 1);

    // Notes set from outside the list mark it changed, as edits in it do.
    scenes().setNote(1, QStringLiteral("a\nb"));
    EXPECT_EQ(scenes().note(1), "a\rb");
    EXPECT_TRUE(stage->dirtyScenes());
    // A time loses its line ending as a note's does: "3\r\n" reads back "3".
    scenes().setSeconds(1, QStringLiteral("3\r\n"));
    EXPECT_EQ(scenes().seconds(1), "3");
}

TEST_F(SceneListTest, NumbersAreNeverGivenTwiceAndRestartAtOneAfterClearing)
{
    // One OK answer is ready for the Delete below.
    ScriptedQuestions questions({true});
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(choose("SceneRecord"));
    list->setSelected(1, true);
    ASSERT_TRUE(choose("SceneDelete"));
    ASSERT_TRUE(choose("SceneRecord"));
    std::vector<int> numbers;
    for (int row = 0; row < scenes().rowCount(); ++row)
        numbers.push_back(scenes().sceneNumber(row));
    // The three records take 0, 1 and 2, deleting row 1 drops number 1, and the next record takes
    // 3 rather than reusing 1.
    EXPECT_EQ(numbers, (std::vector<int>{0, 2, 3}));
    // The deleted row's scene stays under its number.
    EXPECT_TRUE(scenes().scene(1));

    // The flag is kept so the test can show that clearScenes neither sets nor clears it.
    const bool scenesChanged = stage->dirtyScenes();
    stage->clearScenes();
    EXPECT_EQ(scenes().rowCount(), 0);
    // The empty list goes back to its smallest height of 66.
    EXPECT_EQ(listHeight(), 66);
    EXPECT_FALSE(scenes().scene(1));
    EXPECT_EQ(stage->dirtyScenes(), scenesChanged);
    // After clearing, numbering starts again at 1, not at 0 as in a new stage.
    ASSERT_TRUE(choose("SceneRecord"));
    EXPECT_EQ(scenes().sceneNumber(0), 1);
}

TEST_F(SceneListTest, RecordFillsTheListToAThousandScenesAndThenSaysWhyItRecordsNoMore)
{
    // A show saved can always be read back whole: the list holds no more than a show
    // can bring.
    for (int i = 0; i < 999; ++i)
        scenes().appendScene(nullptr, QStringLiteral("5"));
    // The 999 rows have no scenes; this Record adds the 1000th, the only row with a scene and a
    // picture, and shows no message.
    ASSERT_TRUE(choose("SceneRecord"));
    ASSERT_EQ(scenes().rowCount(), 1000);
    ASSERT_TRUE(scenes().sceneOfRow(999));
    EXPECT_TRUE(scenes().sceneOfRow(999)->getScenePicture());
    EXPECT_TRUE(scripted->messages.empty());

    // At 1000 rows Record adds nothing and tells why, once per refused Record.
    ASSERT_TRUE(choose("SceneRecord"));
    EXPECT_EQ(scenes().rowCount(), 1000);
    EXPECT_EQ(scripted->messages, std::vector<QString>{"The scene list holds at most 1000 scenes."});
    // A row deleted makes room again.
    scenes().removeRow(0);
    // With one row removed, Record fills the list to 1000 again and the message count stays at
    // one.
    ASSERT_TRUE(choose("SceneRecord"));
    EXPECT_EQ(scenes().rowCount(), 1000);
    EXPECT_EQ(scripted->messages.size(), 1u);
}

TEST_F(SceneListTest, TheListGrowsToFourRowsAndThenScrollsToTheNewRow)
{
    struct Step {
        int height;
        int top;
    };
    EXPECT_EQ(listHeight(), 66);
    // Each step is the list after one more Record: the height grows by 66 for each row, from 132
    // with one row to 264 with three, then holds; from the fifth row on the top row moves down by
    // one, so with six rows rows 2 to 5 show.
    const Step steps[] = {{132, 0}, {198, 0}, {264, 0}, {264, 0}, {264, 1}, {264, 2}};
    for (const Step& s : steps) {
        ASSERT_TRUE(choose("SceneRecord"));
        const int row = scenes().rowCount() - 1;
        SCOPED_TRACE(row);
        EXPECT_EQ(listHeight(), s.height);
        EXPECT_EQ(list->scrollPosition(), s.top);
        // The new row: no row selected, its note open, the default time.
        EXPECT_EQ(list->selectedCount(), 0);
        EXPECT_TRUE(list->isEditing());
        EXPECT_EQ(list->editingRow(), row);
        EXPECT_EQ(list->editingColumn(), SceneList::noteColumn);
        EXPECT_EQ(scenes().seconds(row), "5");
        EXPECT_EQ(scenes().note(row), "");
    }
}

TEST_F(SceneListTest, DeletingTheOnlyRowKeepsTheListsHeight)
{
    ASSERT_TRUE(choose("SceneRecord"));
    list->setSelected(0, true);
    ScriptedQuestions questions({true});
    ASSERT_TRUE(choose("SceneDelete"));
    EXPECT_EQ(scenes().rowCount(), 0);
    // Unlike clearScenes, which brings the list back to 66, deleting the last row leaves the
    // height of one row, 132.
    EXPECT_EQ(listHeight(), 132);
}

TEST_F(SceneListTest, RecordIsAlwaysOnAndTheOthersNeedOneSelectedRow)
{
    const char* const onRow[] = {"SceneLoad", "SceneUpdate", "SceneDelete"};
    EXPECT_TRUE(enabled("SceneRecord"));
    for (const char* name : onRow)
        EXPECT_FALSE(enabled(name)) << name;
    // Rows alone are not enough: with two rows but none selected, Load, Update and Delete stay
    // off.
    appendRows(2);
    for (const char* name : onRow)
        EXPECT_FALSE(enabled(name)) << name;
    list->setSelected(1, true);
    EXPECT_TRUE(enabled("SceneRecord"));
    for (const char* name : onRow)
        EXPECT_TRUE(enabled(name)) << name;
}

TEST_F(SceneListTest, EachCommandAsksItsQuestionAndCancelChangesNothing)
{
    // stageChanged: whether the stage differs from row 1's scene before the command; answers: the
    // scripted replies; asked: the questions expected; asSheet: whether the question is a sheet on
    // the stage; done: whether the command should take effect.
    struct Case {
        const char* command;
        bool stageChanged;
        std::deque<bool> answers;
        QStringList asked;
        bool asSheet;
        bool done;
    };
    const QString update = StageWindow::updateSceneQuestion;
    const QString remove = StageWindow::deleteSceneQuestion;
    const QString discard = StageWindow::discardStageQuestion;
    const Case cases[] = {
        {"SceneUpdate", true, {false}, {update}, false, false}, {"SceneUpdate", false, {true}, {update}, false, true},
        {"SceneDelete", true, {false}, {remove}, false, false}, {"SceneDelete", true, {true}, {remove}, false, true},
        {"SceneLoad", true, {false}, {discard}, true, false},   {"SceneLoad", true, {true}, {discard}, true, true},
        {"SceneLoad", false, {}, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.answers.empty() ? "" : c.answers.front() ? " OK" : " Cancel"));
        // Each case starts from two fresh rows with row 1 selected and an object added from a
        // studio window, so the stage is changed.
        stage->clearScenes();
        appendRows(2);
        list->setSelected(1, true);
        // The stage now holds two models, the scene one.
        stage->addObjectFromWindow(app->getStudioWindowByNumber(2), 150);
        // Record stores the changed stage as a new row and leaves no row selected, so row 1 is
        // selected again; Load then has nothing to discard.
        if (!c.stageChanged) {
            ASSERT_TRUE(choose("SceneRecord"));
            list->setSelected(1, true);
        }
        // The state before the command, to show that a cancelled command leaves all of it as it
        // was.
        const int rows = scenes().rowCount();
        const Scene* before = scenes().sceneOfRow(1);
        const bool scenesChanged = stage->dirtyScenes();
        const int models = modelCount();

        ScriptedQuestions questions(c.answers);
        ASSERT_TRUE(choose(c.command));
        // Load over an unchanged stage asks nothing at all (an empty list); Update asks even when
        // the stage is unchanged.
        EXPECT_EQ(questions.texts(), c.asked);
        for (const ScriptedQuestions::Question& q : questions.asked()) {
            EXPECT_TRUE(q.applicationModal);
            // Only Load's discard question hangs as a sheet on the stage; Update and Delete ask
            // with no sheet.
            EXPECT_EQ(q.sheetOf, c.asSheet ? stage : nullptr);
        }
        const std::string command = c.command;
        // A cancelled command keeps the rows, row 1's scene, the model count and both change
        // flags.
        if (!c.done) {
            EXPECT_EQ(scenes().rowCount(), rows);
            EXPECT_EQ(scenes().sceneOfRow(1), before);
            EXPECT_EQ(modelCount(), models);
            EXPECT_EQ(stage->dirtyStage(), c.stageChanged);
            EXPECT_EQ(stage->dirtyScenes(), scenesChanged);
            continue;
        }
        // Every command carried out, Delete included, is expected to leave the stage unchanged.
        EXPECT_FALSE(stage->dirtyStage());
        if (command == "SceneUpdate") {
            // Update puts a new scene in row 1 with as many models as the stage, keeps the row's
            // note and marks the list changed.
            EXPECT_NE(scenes().sceneOfRow(1), before);
            EXPECT_EQ(scenes().sceneOfRow(1)->modelCount(), modelCount());
            EXPECT_EQ(scenes().note(1), "note 1");
            EXPECT_TRUE(stage->dirtyScenes());
        } else if (command == "SceneDelete") {
            EXPECT_EQ(scenes().rowCount(), rows - 1);
            EXPECT_TRUE(stage->dirtyScenes());
        } else {
            // Load puts the row's models on the stage and leaves the list's flag as it was.
            EXPECT_EQ(modelCount(), scenes().sceneOfRow(1)->modelCount());
            EXPECT_EQ(stage->dirtyScenes(), scenesChanged);
        }
    }
}

TEST_F(SceneListTest, UpdateAndDeleteAskOverTheStageWhereverItStands)
{
    appendRows(1);
    stage->bringToFront();
    // Places include negative coordinates, where part of the stage lies off the screen.
    const QPoint places[] = {{200, 250}, {-220, 30}, {120, -150}, {0, 0}};
    for (const char* command : {"SceneUpdate", "SceneDelete"})
        for (const QPoint& place : places) {
            SCOPED_TRACE(testing::Message() << command << " with the stage at " << place.x() << ", " << place.y());
            stage->setPosition(place.x(), place.y());
            list->setSelected(0, true);
            // The question is cancelled each time, so the single row survives every Delete.
            ScriptedQuestions questions({false});
            ASSERT_TRUE(choose(command));
            ASSERT_EQ(questions.asked().size(), 1u);
            const ScriptedQuestions::Question& q = questions.asked()[0];
            EXPECT_TRUE(q.applicationModal);
            EXPECT_EQ(q.over, stage); // kept above it
            EXPECT_EQ(q.sheetOf, nullptr);
            // In the middle of the stage, as the program's messages stand over their window.
            const QRect stageContent(place, QSize(stage->contentWidth(), stage->contentHeight()));
            // overPlace is where the stage stood while the question was up, so moving the stage
            // between cases is seen to take effect.
            EXPECT_EQ(q.overPlace, stageContent); // the stage stood there meanwhile
            EXPECT_EQ(q.place.center(), stageContent.center())
                << "the question stood at " << q.place.left() << ", " << q.place.top();
            EXPECT_EQ(scenes().rowCount(), 1);
        }
}

TEST_F(SceneListTest, ADoubleClickLoadsTheRowAfterAskingAboutTheStage)
{
    appendRows(1); // Torsa alone
    // Clearing the models makes the stage changed, so the double click must ask before it loads.
    stage->clearAllModels();
    ASSERT_TRUE(stage->dirtyStage());
    ScriptedQuestions questions({true});
    const QPoint cell = QPoint(list->left(), list->top()) + list->cellRect(0, SceneList::pictureColumn).center();
    // The click at tick 1000 and the press at 1010 fall close enough together to count as one
    // double click.
    scripted->tickCount = 1000;
    testinput::click(*stage, cell);
    scripted->tickCount = 1010;
    testinput::doublePress(*stage, cell);
    EXPECT_EQ(questions.texts(), QStringList{StageWindow::discardStageQuestion});
    // The loaded row's scene brings its one model back to the stage, and both flags end up clear.
    EXPECT_EQ(modelCount(), 1);
    EXPECT_FALSE(stage->dirtyStage());
    EXPECT_FALSE(stage->dirtyScenes());
}

TEST_F(SceneListTest, ReturnAndTabMoveTheEditingAndStopAtTheFirstAndLastCells)
{
    appendRows(3);
    constexpr int note = SceneList::noteColumn;
    constexpr int secs = SceneList::secondsColumn;
    struct Case {
        int row;
        int column;
        int key;
        bool shift;
        int toRow;
        int toColumn;
    };
    // Return moves down a row in the same column and Shift+Return up; Tab moves to the seconds
    // cell, then to the next row's note; Shift+Backtab goes back. At the first or last cell the
    // editing stays put: {2, secs, Tab} stays at {2, secs}. Enter, with or without Shift, leaves
    // the editing where it is.
    const Case cases[] = {
        {0, note, Qt::Key_Return, false, 1, note}, {1, secs, Qt::Key_Return, true, 0, secs},
        {2, note, Qt::Key_Return, false, 2, note}, {0, secs, Qt::Key_Return, true, 0, secs},
        {1, note, Qt::Key_Tab, false, 1, secs},    {1, secs, Qt::Key_Tab, false, 2, note},
        {2, secs, Qt::Key_Tab, false, 2, secs},    {1, secs, Qt::Key_Backtab, true, 1, note},
        {1, note, Qt::Key_Backtab, true, 0, secs}, {0, note, Qt::Key_Backtab, true, 0, note},
        {1, note, Qt::Key_Enter, false, 1, note},  {1, secs, Qt::Key_Enter, true, 1, secs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(c.row).arg(c.column).arg(c.key).arg(c.shift).toStdString());
        list->editCell(c.row, c.column);
        ASSERT_TRUE(list->editor());
        // Shift is set both as a held key and in the event, then released so it does not carry
        // into the next case.
        scripted->heldModifiers.shift = c.shift;
        testinput::keyAt(list->editor(), c.key, QString(), c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        scripted->heldModifiers.shift = false;
        EXPECT_TRUE(list->isEditing());
        EXPECT_EQ(list->editingRow(), c.toRow);
        EXPECT_EQ(list->editingColumn(), c.toColumn);
    }
    // The keys moved the editing and changed no text.
    EXPECT_FALSE(stage->dirtyScenes());
}

TEST_F(SceneListTest, TypingInANoteOrATimeMarksTheListChangedAndLoadingDoesNot)
{
    appendRows(2);
    list->setSelected(0, true);
    // Start-up's models leave the stage changed, so Load asks once and is answered OK; loading
    // leaves the list unchanged.
    ScriptedQuestions questions({true}); // start-up's models changed the stage
    ASSERT_TRUE(choose("SceneLoad"));
    EXPECT_FALSE(stage->dirtyScenes());
    for (int column : {SceneList::noteColumn, SceneList::secondsColumn}) {
        // Since clearScenes keeps the flag, the flag is still clear in the first pass only; in the
        // second it stays set from the first pass's typing.
        stage->clearScenes(); // leaves the flag as it is
        appendRows(1);
        list->editCell(0, column);
        ASSERT_TRUE(list->editor());
        testinput::keyAt(list->editor(), Qt::Key_7, QStringLiteral("7"));
        EXPECT_EQ(list->cell(0, column), "7");
        EXPECT_TRUE(stage->dirtyScenes());
    }
}

TEST_F(SceneListTest, ThumbnailsShowTheScenePictureOrBlack)
{
    stage->dropSelect(2);
    appendRows(1);
    // Row 0 has the stage's scene, row 1 an empty Scene with no picture, row 2 no scene at all.
    scenes().appendScene(std::make_unique<Scene>(), QStringLiteral("5"));
    scenes().appendScene(nullptr, QStringLiteral("5"));
    stage->resizeListBox();
    const QImage shown = listImage();
    auto at = [&](int row, int x, int y) {
        const QRect cell = list->cellRect(row, SceneList::pictureColumn);
        // The mask drops the alpha byte, so pixels compare as plain RGB.
        return shown.pixel(cell.x() + x, cell.y() + y) & 0xFFFFFFu;
    };
    // The picture scaled into the cell less a pixel's margin (nearest neighbour).
    const PicturePtr pic = scenes().scene(0)->getScenePicture();
    // The thumbnail is drawn one pixel in from the cell's corner, so picture point p shows at cell
    // point (1 + p.x, 1 + p.y).
    const int w = list->columnWidth(SceneList::pictureColumn) - 3;
    const int h = SceneList::rowHeight - 3;
    // Each cell point maps back to the 480 x 264 picture by integer scaling: were w 96, x 4 would
    // map to 4 * 480 / 96 = 20; rows within two of sy, clamped to 0..263, are all accepted.
    for (QPoint p : {QPoint(4, 4), QPoint(w - 2, h / 2), QPoint(w / 2, h - 1)}) {
        // The backdrop's light runs from top to bottom: a row either way may be the one.
        const int sx = p.x() * 480 / w;
        const int sy = p.y() * 264 / h;
        QSet<uint32_t> near;
        for (int dy = -2; dy <= 2; ++dy)
            near << rgb(*pic, sx, std::clamp(sy + dy, 0, 263));
        EXPECT_TRUE(near.contains(at(0, 1 + p.x(), 1 + p.y()))) << p.x() << "," << p.y();
    }
    // A scene without a picture is black; a row without a scene shows the list's white.
    EXPECT_EQ(at(1, 30, 30), 0u);
    EXPECT_EQ(at(2, 30, 30), 0xFFFFFFu);
}

// A press anywhere else in the stage window ends the editing of a note, keeping what
// was typed, so the keys that follow reach the stage's command line: "3" puts the
// selected drop light at 30 %.
TEST_F(SceneListTest, APressElsewhereInTheStageEndsTheNoteSoTypedLevelsReachTheDropLights)
{
    // The stage is the window a person types into.
    stage->bringToFront();
    // Keys typed with typeKeys reach the stage only while it is the active window.
    QApplication::setActiveWindow(stage);
    scripted->tickCount = 1000;
    // The clicks take points in the stage's content, so each control's local point is mapped into
    // it.
    const auto windowPoint = [this](QWidget* control, QPoint local) {
        return control->mapTo(stage->content(), local);
    };
    struct Place {
        const char* name;
        std::function<QPoint()> point;
    };
    // The points are worked out at click time, so the note cell of row 0 is found wherever the
    // list stands after each new row.
    const Place places[] = {
        {"drop light 2", [&] { return windowPoint(stage->dropLight(2), QPoint(5, 5)); }},
        {"stage canvas", [&] { return windowPoint(stage->stageCanvas1(), QPoint(40, 20)); }},
        {"main palette", [&] { return windowPoint(stage->lbColorSel(), QPoint(20, 40)); }},
        {"level strip", [&] { return windowPoint(stage->canvLevel(), QPoint(15, 50)); }},
        {"another row's note", [&] {
             const QRect cell = list->cellRect(0, SceneList::noteColumn);
             return windowPoint(list, cell.center());
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        // Each pass records a new row, whose note opens for editing and receives "sunset".
        ASSERT_TRUE(choose("SceneRecord"));
        const int row = scenes().rowCount() - 1;
        ASSERT_TRUE(list->isEditing());
        typeKeys(*stage, QStringLiteral("sunset"));
        ASSERT_EQ(scenes().note(row), "sunset");
        // With no light selected, only the click decides whether drop light 2 ends up selected.
        stage->clearLightSelection();
        testinput::click(*stage, place.point());
        // The clock moves 100 ticks after each press, far more than the 10 ticks that made a
        // double click above.
        scripted->tickCount += 100;
        EXPECT_FALSE(list->isEditing());
        EXPECT_EQ(scenes().note(row), "sunset");
        EXPECT_TRUE(stage->dirtyScenes());

        // The drop light pressed is selected by its click; otherwise light 2 is selected here.
        if (!stage->dropLight(2)->isSelected()) {
            stage->dropLight(2)->setSelected(true);
            stage->lightSelectionChanged();
        }
        // The level starts at 0, so a level of 30 can only come from the typed "3".
        stage->dropLight(2)->haveLevel(0);
        typeKeys(*stage, QStringLiteral("3"));
        EXPECT_EQ(stage->dropLight(2)->getLevel(), 30);
        // The "3" went to the light and not into the note.
        EXPECT_EQ(scenes().note(row), "sunset");
    }
}

// What the list draws, recorded: its size grows with every character laid out.
qint64 recordedBytes(QWidget& w)
{
    // QPicture records the paint commands, so its size measures how much text the list lays out.
    QPicture recording;
    w.render(&recording);
    return recording.size();
}

TEST_F(SceneListTest, ANoteOfAnyLengthCostsWhatItsCellShows)
{
    appendRows(2);
    stage->resizeListBox();
    struct LongNote {
        const char* kind;
        QString piece; // repeated to make the note
    };
    for (const LongNote& note : {LongNote{"words", QStringLiteral("warm wash from the left ")},
                                 LongNote{"unbroken", QStringLiteral("wwwwwwwwwwwwwwwwwwwwwwww")},
                                 LongNote{"short lines", QStringLiteral("cue\r")},
                                 LongNote{"empty lines", QStringLiteral("\r\r\r")}}) {
        SCOPED_TRACE(note.kind);
        // The piece is repeated to about 400000 characters: the 24-character word piece 16666
        // times, 399984 in all, and "cue\r" 100000 times.
        const QString longer = note.piece.repeated(400000 / int(note.piece.size()));
        const QString shorter = longer.left(200000);
        // What shows is what the start of the note shows...
        scenes().setNote(1, longer.left(3000));
        const QImage start = listImage();
        const qint64 startBytes = recordedBytes(*list);
        scenes().setNote(1, shorter);
        // The same pixels for 200000 characters show that the rest of the note is not drawn.
        EXPECT_EQ(listImage(), start);
        const qint64 shorterBytes = recordedBytes(*list);
        // ...and a note twice as long costs no more.
        scenes().setNote(1, longer);
        EXPECT_EQ(listImage(), start);
        // Doubling the note leaves the recording the same size, and the 200000-character note
        // records less than 100000 bytes more than the 3000-character one.
        EXPECT_EQ(recordedBytes(*list), shorterBytes);
        EXPECT_LT(shorterBytes, startBytes + 100000);
    }
}

} // namespace
