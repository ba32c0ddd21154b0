// A note of any length in the stage's two text fields, the scene list's note cell and
// the slide show's caption. A note they edit promptly is edited whole, as typed; a
// longer one shows its beginning there, takes no typing and keeps every character; no
// paste or typing makes a note longer than its field holds, so the note is always what
// the field shows.
#include "PastedClipboards.h"
#include "SlideShowFixture.h"
#include "TypedKeys.h"

#include "platform/Controls.h"
#include "platform/EditableText.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "platform/TestInput.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageModel.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <vector>

namespace {

constexpr int longest = editableText::longest;

// A note of n characters of words.
QString noteOf(int n, const QString& words = QStringLiteral("warm wash from the left "))
{
    return words.repeated(n / int(words.size()) + 1).left(n);
}

// Whether a field shows the beginning of a note too long for it, as much as it holds,
// and an ellipsis that says the note goes on.
bool showsBeginningOf(const QString& shown, const QString& note)
{
    const QString part = shown.left(shown.size() - 1);
    return shown.size() <= longest && part.size() >= longest - 2 && shown.endsWith(QChar(0x2026))
        && note.startsWith(part);
}

// Two texts alike; else how long each is and where they part, rather than a megabyte.
testing::AssertionResult sameText(const QString& a, const QString& b)
{
    if (a == b)
        return testing::AssertionSuccess();
    qsizetype i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return testing::AssertionFailure() << "texts of " << a.size() << " and " << b.size() << " characters part at " << i;
}

// The insertion point to the end or the start of a field's whole text (a line field
// has one line; the caption's lines wrap).
void toEnd(QWidget* field)
{
    QTest::keyClick(field, Qt::Key_End, qobject_cast<QLineEdit*>(field) ? Qt::NoModifier : Qt::ControlModifier);
}
void toStart(QWidget* field)
{
    QTest::keyClick(field, Qt::Key_Home, qobject_cast<QLineEdit*>(field) ? Qt::NoModifier : Qt::ControlModifier);
}

// What the user does to a text field holding a note, each with the field focused.
struct Edit {
    const char* name;
    std::function<void(QWidget*)> apply;
};
std::vector<Edit> edits()
{
    return {
        {"Backspace at the end",
         [](QWidget* f) {
             toEnd(f);
             QTest::keyClick(f, Qt::Key_Backspace);
         }},
        {"Delete at the start",
         [](QWidget* f) {
             toStart(f);
             QTest::keyClick(f, Qt::Key_Delete);
         }},
        {"a word typed at the start",
         [](QWidget* f) {
             toStart(f);
             QTest::keyClicks(f, QStringLiteral("Cue "));
         }},
        {"a paste over everything",
         [](QWidget* f) {
             QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
             pasteOver(f);
         }},
    };
}

class LongNoteTest : public StartedStageTest {
protected:
    void SetUp() override
    {
        StartedStageTest::SetUp();
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(choose(menuitem::SceneRecord));
        list = stage->ListBox1();
        list->closeEditor();
        show = SlideShowWindow::existing();
        ASSERT_TRUE(show);
    }
    SceneList& scenes() { return stage->sceneList(); }
    QWidget* focused(QWidget* field)
    {
        field->window()->activateWindow();
        field->setFocus();
        return field;
    }
    void click(SlideShowWindow::Button b) { clickButton(*show, b); }

    ListBox* list = nullptr;
    SlideShowWindow* show = nullptr;
};

TEST_F(LongNoteTest, ANoteTooLongForItsCellShowsItsBeginningThereAndKeepsEveryCharacter)
{
    // The note reaches the cell's editor as the cell opens, or while the cell is edited.
    const std::pair<const char*, std::function<void(const QString&)>> routes[] = {
        {"opened on it",
         [&](const QString& note) {
             scenes().setNote(0, note);
             list->editCell(0, SceneList::noteColumn);
         }},
        {"given while edited",
         [&](const QString& note) {
             list->editCell(0, SceneList::noteColumn);
             scenes().setNote(0, note);
         }},
    };
    for (const auto& [route, giveNote] : routes)
        for (int length : {longest, longest + 1, 1'000'000})
            for (const Edit& edit : edits()) {
                SCOPED_TRACE(testing::Message() << route << ", " << length << " characters, " << edit.name);
                list->closeEditor();
                scenes().setNote(0, QStringLiteral("short"));
                const QString note = noteOf(length);
                giveNote(note);
                QLineEdit* editor = list->editor();
                ASSERT_TRUE(editor);
                if (length <= longest) {
                    // As ever: the whole note, written back as typed.
                    EXPECT_TRUE(sameText(editor->text(), note));
                    EXPECT_FALSE(editor->isReadOnly());
                    edit.apply(focused(editor));
                    EXPECT_TRUE(sameText(scenes().note(0), editor->text()));
                } else {
                    EXPECT_TRUE(showsBeginningOf(editor->text(), note));
                    EXPECT_TRUE(editor->isReadOnly());
                    edit.apply(focused(editor));
                    EXPECT_TRUE(sameText(scenes().note(0), note));
                }
            }
    // A note that fits again is edited again.
    scenes().setNote(0, QStringLiteral("short"));
    EXPECT_FALSE(list->editor()->isReadOnly());
    QTest::keyClicks(focused(list->editor()), QStringLiteral("er"));
    EXPECT_EQ(scenes().note(0), QStringLiteral("shorter"));
}

TEST_F(LongNoteTest, WhatIsTypedIntoANoteNeverActsOnTheStage)
{
    // A drop light selected, as the stage's typed levels and gel names act on it, and a
    // studio tag on the clipboard, as the stage's paste adds the model it names.
    scripted->tickCount = 1000;
    StageWindow::DropLight* light = stage->dropLight(1);
    testinput::click(*stage, QPoint(light->left() + 5, light->top() + 5));
    ASSERT_TRUE(light->isSelected());
    const QString tag = QStringLiteral("TVXlab2");
    scripted->clipText = tag;
    QGuiApplication::clipboard()->setText(tag);

    // The two fields that edit a note, opened as the user opens them; each gives the
    // window typed into.
    const QPoint noteCell = QPoint(list->left(), list->top()) + list->cellRect(0, SceneList::noteColumn).center();
    const struct {
        const char* name;
        std::function<Window*()> open;
        std::function<bool()> isOpen;
    } fields[] = {
        {"the note's cell",
         [&]() -> Window* {
             list->closeEditor();
             list->setListIndex(-1);
             stage->bringToFront();
             QApplication::setActiveWindow(stage); // the window a person types into
             // Clicked twice, apart: the first press selects the row, the second opens its note.
             for (int i = 0; i < 2; ++i) {
                 scripted->tickCount += 100;
                 testinput::click(*stage, noteCell);
             }
             return stage;
         },
         [&] { return list->isEditing() && QApplication::focusWidget() == list->editor(); }},
        {"the slide show's caption",
         [&]() -> Window* {
             list->closeEditor();
             show->bringToFront();
             QApplication::setActiveWindow(show);
             show->cutTo(0);
             focused(show->efCaption());
             return show;
         },
         [&] { return QApplication::focusWidget() == show->efCaption(); }},
    };
    const auto levels = [&] {
        std::vector<int> out;
        for (int n = 1; n <= StageWindow::dropLightCount; ++n)
            out.push_back(stage->dropLight(n)->getLevel());
        return out;
    };
    const auto modelCount = [&] {
        int n = 0;
        for (StageModel* m = stage->stageModels(); m; m = m->link())
            ++n;
        return n;
    };
    const struct {
        const char* name;
        std::function<void(Window&)> type;
        bool writes; // into a note that fits
    } keys[] = {
        {"a level", [](Window& w) { typeKeys(w, QStringLiteral("5")); }, true},
        {"a gel name", [](Window& w) { typeKeys(w, QStringLiteral("ab")); }, true},
        {"Full", [](Window& w) { typeKeys(w, QStringLiteral("f")); }, true},
        {"Backspace", [](Window& w) { typeKeys(w, QStringLiteral("<BS>")); }, false},
        {"Delete", [](Window& w) { typeKeys(w, QStringLiteral("<Del>")); }, false},
        {"a paste", [](Window& w) { testinput::key(w, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier); },
         true},
    };
    for (const auto& field : fields)
        for (const int length : {5, longest + 1})
            for (const auto& k : keys) {
                SCOPED_TRACE(testing::Message() << k.name << " typed into " << field.name << ", a note of " << length
                                                << " characters");
                const QString note = noteOf(length);
                scenes().setNote(0, note);
                Window* typedInto = field.open();
                ASSERT_TRUE(field.isOpen());
                // A note too long to edit there shows that it is not edited there.
                const auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                EXPECT_EQ(cell ? cell->isReadOnly() : show->efCaption()->isReadOnly(), length > longest);
                const std::vector<int> levelsBefore = levels();
                const QImage backdropBefore = stage->getDropImage()->image().copy();
                const QString commandLineBefore = stage->stCmdLine()->text();
                const int modelsBefore = modelCount();
                const bool stageChangedBefore = stage->dirtyStage();

                k.type(*typedInto);

                EXPECT_EQ(levels(), levelsBefore);
                EXPECT_TRUE(stage->getDropImage()->image() == backdropBefore);
                EXPECT_EQ(stage->stCmdLine()->text(), commandLineBefore);
                EXPECT_EQ(modelCount(), modelsBefore);
                EXPECT_EQ(stage->dirtyStage(), stageChangedBefore);
                EXPECT_TRUE(light->isSelected());
                EXPECT_TRUE(field.isOpen());
                if (length > longest)
                    EXPECT_TRUE(sameText(scenes().note(0), note));
                else if (k.writes)
                    EXPECT_NE(scenes().note(0), note); // typed into the note, as ever
            }
    list->closeEditor();
}

TEST_F(LongNoteTest, AVisibleSlideShowShowsTheBeginningOfALongNoteAndWritesNothingBack)
{
    scenes().setNote(0, QStringLiteral("short"));
    scenes().setSeconds(1, QStringLiteral("0")); // Play cuts at once
    // The ways a note reaches the shown caption: a cut, a fade, the show brought up.
    const std::pair<const char*, std::function<void()>> routes[] = {
        {"Next", [&] { click(SlideShowWindow::next); }},
        {"Play",
         [&] {
             scripted->buttonDown = true;
             QTest::mousePress(show->button(SlideShowWindow::play), Qt::LeftButton, {}, QPoint(20, 20));
             scripted->buttonDown = false;
             QTest::mouseRelease(show->button(SlideShowWindow::play), Qt::LeftButton, {}, QPoint(20, 20));
         }},
        {"Windows > Slideshow",
         [&] {
             click(SlideShowWindow::next);
             ASSERT_TRUE(bar().choose(menuitem::WindowsClose));
             scenes().setNote(1, noteOf(3 * longest, QStringLiteral("changed while hidden ")));
             ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
         }},
    };
    for (const auto& [route, toLongNote] : routes)
        for (const Edit& edit : edits()) {
            SCOPED_TRACE(testing::Message() << route << ", " << edit.name);
            ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
            click(SlideShowWindow::first);
            ASSERT_EQ(show->currentRow(), 0);
            scenes().setNote(1, noteOf(3 * longest));
            toLongNote();
            ASSERT_TRUE(show->isVisible());
            ASSERT_EQ(show->currentRow(), 1);
            const QString note = scenes().note(1);
            const QString shown = show->efCaption()->text();
            EXPECT_TRUE(showsBeginningOf(shown, note));
            EXPECT_TRUE(show->efCaption()->isReadOnly());
            edit.apply(focused(show->efCaption()));
            EXPECT_TRUE(sameText(show->efCaption()->text(), shown));
            EXPECT_TRUE(sameText(scenes().note(1), note));

            // A note that fits is edited as ever.
            click(SlideShowWindow::back);
            EXPECT_EQ(show->efCaption()->text(), QStringLiteral("short"));
            EXPECT_FALSE(show->efCaption()->isReadOnly());
            edit.apply(focused(show->efCaption()));
            EXPECT_NE(scenes().note(0), QStringLiteral("short"));
            EXPECT_EQ(scenes().note(0), show->efCaption()->text());
            scenes().setNote(0, QStringLiteral("short"));
        }
}

TEST_F(LongNoteTest, APasteTakesWhatTheFieldHoldsAndTheNoteIsWhatTheFieldShows)
{
    const QString megabyte = noteOf(1'000'000, QStringLiteral("pasted text "));
    ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
    // Each field, and the keys that would add a character to it (Return in the cell
    // moves the editing on).
    struct Field {
        const char* name;
        std::function<QWidget*()> open;
        std::vector<Qt::Key> typed;
    };
    const Field fields[] = {
        {"caption", [&] { return focused(show->efCaption()); }, {Qt::Key_X, Qt::Key_Return}},
        {"note cell",
         [&] {
             list->editCell(0, SceneList::noteColumn);
             return focused(list->editor());
         },
         {Qt::Key_X}},
    };
    const auto fieldText = [](QWidget* f) {
        if (auto* line = qobject_cast<QLineEdit*>(f))
            return line->text();
        return static_cast<EditField*>(f)->text();
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        click(SlideShowWindow::first);
        scenes().setNote(0, QStringLiteral("before"));
        QWidget* field = f.open();
        toEnd(field);
        QGuiApplication::clipboard()->setText(megabyte);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        const QString held = fieldText(field);
        EXPECT_TRUE(sameText(held, QStringLiteral("before") + megabyte.left(longest - 6)));
        EXPECT_TRUE(sameText(scenes().note(0), held));
        // A full field takes no more typing, and still takes deletions.
        for (Qt::Key key : f.typed) {
            QTest::keyClick(field, key);
            EXPECT_TRUE(sameText(scenes().note(0), held)) << QKeySequence(key).toString().toStdString();
        }
        toEnd(field);
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_TRUE(sameText(scenes().note(0), held.chopped(1)));
        list->closeEditor();
    }
}

TEST_F(LongNoteTest, AFieldShowsAndTakesWholeCharactersOnly)
{
    // Characters of two UTF-16 units each, after one of one unit: where a note is cut to
    // fit a field, the cut would fall between the two units of a character.
    const QString masks = QStringLiteral("\U0001F3AD").repeated(longest);
    const QString note = QStringLiteral("x") + masks;
    ASSERT_TRUE(choose(menuitem::WindowsSlideShow));
    scenes().setNote(0, note);
    list->editCell(0, SceneList::noteColumn);
    for (const QString& shown : {show->efCaption()->text(), list->editor()->text()}) {
        EXPECT_TRUE(QStringView(shown).isValidUtf16());
        EXPECT_TRUE(showsBeginningOf(shown, note));
    }
    list->closeEditor();

    scenes().setNote(0, QStringLiteral("before"));
    QWidget* caption = focused(show->efCaption());
    toEnd(caption);
    QGuiApplication::clipboard()->setText(masks);
    QTest::keyClick(caption, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(QStringView(scenes().note(0)).isValidUtf16());
    EXPECT_EQ(scenes().note(0).size(), longest - 1);
}

} // namespace
