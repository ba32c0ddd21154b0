// Pasting into the stage's text fields: the slide show's caption and the scene list's
// note and seconds cells take any clipboard, and the program goes on.
#include "PastedClipboards.h"
#include "StageFixture.h"

#include "platform/Controls.h"
#include "platform/EditableText.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"

#include <QLineEdit>

namespace {

using PasteTest = StartedStageTest;

TEST_F(PasteTest, TheCaptionTakesAnyClipboardAndWritesOnlyTextIntoTheNote)
{
    ASSERT_TRUE(choose(menuitem::SceneRecord));
    SceneList& scenes = stage->sceneList();
    scenes.setNote(0, QStringLiteral("before"));
    ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
    SlideShowWindow* show = SlideShowWindow::existing();
    ASSERT_TRUE(show && show->isVisible());
    for (const PastedClipboard& clip : pastedClipboards()) {
        SCOPED_TRACE(clip.name);
        show->cutTo(0);
        ASSERT_EQ(show->efCaption()->text(), QStringLiteral("before"));
        clip.put();
        pasteOver(show->efCaption());
        // As much as the caption edits (a longer note would freeze it).
        const QString expected = clip.text.isEmpty() ? QStringLiteral("before") : clip.text.left(editableText::longest);
        EXPECT_EQ(show->efCaption()->text(), expected);
        EXPECT_EQ(scenes.note(0), expected);
        scenes.setNote(0, QStringLiteral("before"));
    }
}

TEST_F(PasteTest, TheNoteAndSecondsCellsTakeAnyClipboard)
{
    ASSERT_TRUE(choose(menuitem::SceneRecord));
    SceneList& scenes = stage->sceneList();
    ListBox* list = stage->ListBox1();
    for (int column : {SceneList::noteColumn, SceneList::secondsColumn}) {
        for (const PastedClipboard& clip : pastedClipboards()) {
            SCOPED_TRACE(testing::Message() << clip.name << " in column " << column);
            list->setCell(0, column, QStringLiteral("before"));
            list->editCell(0, column);
            ASSERT_TRUE(list->editor());
            clip.put();
            pasteOver(list->editor());
            const QString cell = list->cell(0, column);
            if (clip.text.isEmpty()) {
                EXPECT_EQ(cell, QStringLiteral("before"));
            } else {
                // As much as the cell's editor holds (Qt's line fields stop at 32767).
                EXPECT_GE(cell.size(), 32767);
                EXPECT_TRUE(clip.text.startsWith(cell));
            }
            list->editCell(0, column == SceneList::noteColumn ? SceneList::secondsColumn : SceneList::noteColumn);
        }
    }
    EXPECT_EQ(scenes.rowCount(), 1);
}

} // namespace
