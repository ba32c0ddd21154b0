// A picture of a note too long to edit on a real screen, for people to look at: two
// scenes, the second noted with a megabyte of words, its note cell open and the slide
// show shown on it, as the whole screen in long-note.png.
#include "stage/StageFixture.h"
#include "Screenshots.h"

#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"

#include <QDir>
#include <QLineEdit>

TEST_F(StageTest, ScreenshotOfANoteTooLongToEdit)
{
    const QString folder = screenshotFolder();
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(bar().choose(QStringLiteral("SceneRecord")));
    SceneList& scenes = stage->sceneList();
    scenes.setNote(0, QStringLiteral("Opening: Torsa alone in blue"));
    const QString words = QStringLiteral("Cue 12: the wash comes up slowly from the left. ");
    scenes.setNote(1, words.repeated(1000000 / words.size()));

    SlideShowWindow* show = SlideShowWindow::existing();
    ASSERT_TRUE(show);
    ASSERT_TRUE(bar().choose(menuitem::WindowsSlideShow));
    show->cutTo(1);
    show->move(20, 20);
    stage->bringToFront();
    letTheScreenSettle();
    stage->ListBox1()->editCell(1, SceneList::noteColumn);
    stage->ListBox1()->editor()->end(false);
    letTheScreenSettle();
    EXPECT_TRUE(grabScreen().save(QDir(folder).filePath(QStringLiteral("long-note.png"))));
}
