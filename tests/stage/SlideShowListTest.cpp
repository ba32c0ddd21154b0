// The slide show on the stage's own scene list: whatever happens to the rows under it
// (cleared, read from a show, appended, deleted), it shows a scene of the list with
// that scene's note, its buttons lead where rows are, and a caption edit changes only
// the note of the scene shown.
#include "ScriptedQuestions.h"
#include "SlideShowFixture.h"

#include "app/ShowFolder.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

class SlideShowListTest : public StartedStageTest {
protected:
    void SetUp() override
    {
        StartedStageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        show = SlideShowWindow::existing();
        ASSERT_TRUE(show);
    }

    SceneList& scenes() { return stage->sceneList(); }

    // Scenes of the stage lit in turn by each backdrop given, noted with the texts given.
    void record(const std::vector<int>& backdrops, const QStringList& notes)
    {
        for (size_t i = 0; i < backdrops.size(); ++i) {
            stage->dropSelect(backdrops[i]);
            ASSERT_TRUE(choose(menuitem::SceneRecord));
            scenes().setNote(scenes().rowCount() - 1, notes[int(i)]);
        }
    }
    // The scene list as it stands saved as a show of its own; the list is then emptied.
    QString saveShow(const QString& name)
    {
        const QString folder = dir.filePath(name);
        scripted->saveAnswers.push_back(folder);
        EXPECT_TRUE(choose(menuitem::FileSaveAs));
        stage->clearScenes();
        return QDir(folder).filePath(showfolder::showFileName);
    }
    void open(const QString& showFile, bool add)
    {
        scripted->openAnswers.push_back(showFile);
        EXPECT_TRUE(choose(add ? menuitem::FileAdd : menuitem::FileOpen));
        ASSERT_TRUE(scripted->messages.empty()) << scripted->messages.front().toStdString();
    }
    QStringList notes()
    {
        QStringList out;
        for (int r = 0; r < scenes().rowCount(); ++r)
            out << scenes().note(r);
        return out;
    }
    std::vector<bool> enables() const { return buttonsOn(*show); }
    // Whether the canvas shows a row's scene picture pixel for pixel (the canvas has the
    // stage's size until the window is resized).
    bool showsPictureOf(int row)
    {
        const PicturePtr scene = scenes().getScenePicture(scenes().sceneNumber(row));
        const Picture& shown = *show->currentPic();
        if (shown.width() != scene->width() || shown.height() != scene->height())
            return false;
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                if (shown.pixel(x, y) != scene->pixel(x, y))
                    return false;
        return true;
    }
    bool showsBlack() const
    {
        const Picture& shown = *show->currentPic();
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3)
                if (shown.pixel(x, y) != colors::black)
                    return false;
        return true;
    }
    void typeInCaption(const QString& text)
    {
        show->bringToFront();
        show->efCaption()->setFocus();
        QTest::keyClick(show->efCaption(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(show->efCaption(), text);
    }
    void showRow(int row)
    {
        ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
        show->cutTo(row);
        ASSERT_EQ(show->currentRow(), row);
    }

    QTemporaryDir dir;
    SlideShowWindow* show = nullptr;
};

// Backdrops: 1 white, 2 blue, 3 black, 4 grey.
TEST_F(SlideShowListTest, OpenShowPutsTheSlideShowOnTheFirstSceneOfTheShowOpened)
{
    record({1, 2, 4, 1, 2}, {"one", "two", "three", "four", "five"});
    const QString fiveScenes = saveShow(QStringLiteral("five"));
    record({3, 4}, {"AAA", "BBB"});
    showRow(1);
    ASSERT_EQ(show->efCaption()->text(), QStringLiteral("BBB"));
    ASSERT_EQ(enables(), (std::vector<bool>{true, true, false, false, false}));

    open(fiveScenes, false);
    ASSERT_EQ(notes(), (QStringList{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_TRUE(showsPictureOf(0));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("one"));
    EXPECT_EQ(enables(), (std::vector<bool>{false, false, true, true, true}));
    typeInCaption(QStringLiteral("XY"));
    EXPECT_EQ(notes(), (QStringList{"oneXY", "two", "three", "four", "five"}));

    // Play, Next and Final, pressed, lead on through the show opened; the fade's clock
    // moves half a second at each reading.
    scripted->microsecondClock = [t = int64_t(0)]() mutable { return t += 500'000; };
    const std::pair<SlideShowWindow::Button, int> steps[] = {
        {SlideShowWindow::play, 1}, {SlideShowWindow::next, 2}, {SlideShowWindow::final_, 4}};
    for (const auto& [button, row] : steps) {
        SCOPED_TRACE(row);
        clickButton(*show, button);
        EXPECT_EQ(show->currentRow(), row);
        EXPECT_TRUE(showsPictureOf(row));
        EXPECT_EQ(show->efCaption()->text(), notes()[row]);
    }
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("five"));
}

TEST_F(SlideShowListTest, DeletingTheLastRowShownPutsTheSlideShowOnTheNewLastRowAndAddShowLeadsOn)
{
    record({1, 2}, {"one", "two"});
    const QString twoScenes = saveShow(QStringLiteral("two"));
    record({3, 4, 1}, {"AAA", "BBB", "CCC"});
    showRow(2);

    stage->bringToFront();
    stage->ListBox1()->setListIndex(2);
    ScriptedQuestions questions({true});
    ASSERT_TRUE(choose(menuitem::SceneDelete));
    ASSERT_EQ(notes(), (QStringList{"AAA", "BBB"}));
    EXPECT_EQ(show->currentRow(), 1);
    EXPECT_TRUE(showsPictureOf(1));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("BBB"));
    EXPECT_EQ(enables(), (std::vector<bool>{true, true, false, false, false}));

    open(twoScenes, true);
    ASSERT_EQ(notes(), (QStringList{"AAA", "BBB", "one", "two"}));
    EXPECT_EQ(show->currentRow(), 1);
    EXPECT_TRUE(showsPictureOf(1));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("BBB"));
    EXPECT_EQ(enables(), (std::vector<bool>{true, true, true, true, true}));
    typeInCaption(QStringLiteral("X"));
    EXPECT_EQ(notes(), (QStringList{"AAA", "BBBX", "one", "two"}));
}

TEST_F(SlideShowListTest, AnEmptiedListShowsNothingAndRecordingShowsTheNewScene)
{
    record({2, 4}, {"AAA", "BBB"});
    showRow(1);
    stage->clearScenes();
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_TRUE(showsBlack());
    EXPECT_EQ(show->efCaption()->text(), QString());
    typeInCaption(QStringLiteral("X")); // written nowhere
    EXPECT_EQ(scenes().rowCount(), 0);

    record({4}, {"new"});
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_TRUE(showsPictureOf(0));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("new"));
    EXPECT_EQ(enables(), (std::vector<bool>(5, false)));
    record({2}, {"newer"});
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("new"));
    EXPECT_EQ(enables(), (std::vector<bool>{false, false, true, true, true}));
    typeInCaption(QStringLiteral("!"));
    EXPECT_EQ(notes(), (QStringList{"new!", "newer"}));

    // A note typed in the list shows in the caption at once, so the caption goes on
    // from it.
    stage->ListBox1()->editCell(0, SceneList::noteColumn);
    ASSERT_TRUE(stage->ListBox1()->editor());
    QTest::keyClicks(stage->ListBox1()->editor(), QStringLiteral("typed"));
    EXPECT_EQ(show->efCaption()->text(), QStringLiteral("typed"));
    typeInCaption(QStringLiteral("?"));
    EXPECT_EQ(notes(), (QStringList{"typed?", "newer"}));
}

TEST_F(SlideShowListTest, AHiddenSlideShowTakesNothingOfAShowOpenedAndShowsItsFirstSceneWhenShown)
{
    // A note far longer than the caption shows: its text field would lay it out whole.
    QString longNote;
    while (longNote.size() < 30000)
        longNote += QStringLiteral("a note that goes on and on ");
    record({2, 4, 1}, {longNote, "two", "three"});
    const QString threeScenes = saveShow(QStringLiteral("three"));
    ASSERT_FALSE(show->isVisible());

    int captionChanges = 0;
    QObject::connect(show->efCaption()->document(), &QTextDocument::contentsChanged, [&] { ++captionChanges; });
    for (bool add : {false, true})
        open(threeScenes, add);
    ASSERT_EQ(notes(), (QStringList{longNote, "two", "three", longNote, "two", "three"}));
    EXPECT_EQ(captionChanges, 0);

    ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_TRUE(showsPictureOf(0));
    EXPECT_EQ(show->efCaption()->text(), longNote);
    EXPECT_EQ(enables(), (std::vector<bool>{false, false, true, true, true}));
}

TEST_F(SlideShowListTest, AClosedSlideShowKeepsNoNoteOfRowsThatAreGone)
{
    // The user shows a scene of a long note, closes the slide show and opens another
    // show: the note is gone from the list, and nothing else may keep it.
    record({2}, {"the show opened next"});
    const QString next = saveShow(QStringLiteral("next"));
    {
        QString longNote;
        while (longNote.size() < 30000)
            longNote += QStringLiteral("a note that goes on and on ");
        record({4}, {longNote});
    }
    showRow(0);
    show->close();
    ASSERT_FALSE(show->isVisible());

    const QString held = scenes().note(0);
    ASSERT_FALSE(held.isDetached()); // the list holds it too
    open(next, false);
    ASSERT_EQ(notes(), QStringList{"the show opened next"});
    // The note's cell editor, closed by the opening, goes when the events next run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(held.isDetached());

    // Shown again, the slide show shows the row it stands on, as it is now.
    ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
    EXPECT_EQ(show->efCaption()->text(), "the show opened next");
}

TEST_F(SlideShowListTest, AShowOpenedUnderTheShownSlideShowIsShownThereOnceNotAtEveryRow)
{
    record({2, 4, 1}, {"one", "two", "three"});
    const QString threeScenes = saveShow(QStringLiteral("three"));
    showRow(0);
    int shownAgain = 0;
    const std::function<void()> showAgain = scenes().onScenesChanged;
    scenes().onScenesChanged = [&] {
        ++shownAgain;
        showAgain();
    };
    for (bool add : {false, true}) {
        SCOPED_TRACE(add ? "Add Show" : "Open Show");
        shownAgain = 0;
        open(threeScenes, add);
        // Open Show empties the list first, and then reads the rows.
        EXPECT_EQ(shownAgain, add ? 1 : 2);
    }
    EXPECT_EQ(notes(), (QStringList{"one", "two", "three", "one", "two", "three"}));
    EXPECT_EQ(show->currentRow(), 0);
    EXPECT_EQ(show->efCaption()->text(), "one");
    EXPECT_EQ(enables(), (std::vector<bool>{false, false, true, true, true}));
}

} // namespace
