/*
 * Checks how key presses become the program's key codes and where they go. input::keyCode turns Qt
 * keys into one-character codes. The window's keyDown sees plain keys before a focused child does,
 * and keys held with Control, Alt or Meta never reach it. A key that keyDown leaves goes on to the
 * focused child, a focused text field keeps its keys, and Return, Enter and Escape press the
 * default and cancel buttons.
 */
#include "LayerFixture.h"
#include "platform/Controls.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using KeyTest = LayerTest;

TEST(KeyCodes, KeysBecomeTheProgramsCharacterCodes)
{
    struct Case {
        int key;
        const char* text;
        int code; // -1: the text itself; 0: no key for the program
    };
    // Return and Enter both carry \r yet get 13 and 3. Backtab carries no text but maps to Tab's
    // 9, and the arrows get 28 to 31 without text. Shift and F5 give no code at all.
    const Case cases[] = {
        {Qt::Key_Return, "\r", 13},   {Qt::Key_Enter, "\r", 3},  {Qt::Key_Backspace, "\b", 8},
        {Qt::Key_Tab, "\t", 9},       {Qt::Key_Backtab, "", 9},  {Qt::Key_Escape, "\x1b", 27},
        {Qt::Key_Left, "", 28},       {Qt::Key_Right, "", 29},   {Qt::Key_Up, "", 30},
        {Qt::Key_Down, "", 31},       {Qt::Key_Delete, "\x7f", 127}, {Qt::Key_A, "a", -1},
        {Qt::Key_A, "A", -1},         {Qt::Key_Equal, "=", -1},  {Qt::Key_Space, " ", -1},
        {Qt::Key_Shift, "", 0},       {Qt::Key_F5, "", 0},
    };
    for (const Case& c : cases) {
        const QString code = input::keyCode(c.key, QString::fromLatin1(c.text));
        if (c.code == 0)
            EXPECT_TRUE(code.isEmpty()) << c.key;
        else if (c.code < 0)
            EXPECT_EQ(code, QString::fromLatin1(c.text)) << c.key;
        else
            EXPECT_EQ(code, QString(QChar(c.code))) << c.key;
    }
    // A key Qt cannot name still passes its text through unchanged.
    EXPECT_EQ(input::keyCode(Qt::Key_unknown, QStringLiteral("é")), QStringLiteral("é"));
}

// A child that wants keys for itself, as buttons and focus chains do.
class KeyGrabber : public QWidget {
public:
    // Strong focus lets setFocus hand it the keyboard, so the tests can see whether keys get past
    // the window to it.
    explicit KeyGrabber(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

TEST_F(KeyTest, KeysReachTheWindowsKeyDownWhicheverChildHasFocus)
{
    auto* w = new TestWindow(QStringLiteral("stage"));
    auto* child = new KeyGrabber(w->content());
    child->setGeometry(0, 0, 50, 50);
    showAndActivate(w);
    child->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), child);

    struct Case {
        int key;
        const char* text;
        int code;
    };
    const Case cases[] = {{Qt::Key_Return, "\r", 13}, {Qt::Key_Enter, "\r", 3}, {Qt::Key_Backspace, "\b", 8},
                          {Qt::Key_Tab, "\t", 9},     {Qt::Key_Escape, "\x1b", 27}, {Qt::Key_Left, "", 28},
                          {Qt::Key_Right, "", 29},    {Qt::Key_Up, "", 30},      {Qt::Key_Down, "", 31},
                          {Qt::Key_Delete, "\x7f", 127}, {Qt::Key_G, "g", 'g'}};
    for (const Case& c : cases)
        testinput::key(*w, c.key, QString::fromLatin1(c.text));
    ASSERT_EQ(w->keys.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(w->keys[i], QString(QChar(cases[i].code))) << i;
    EXPECT_TRUE(child->keys.empty()); // taken before the child saw them
    EXPECT_EQ(QApplication::focusWidget(), child); // Tab moved no focus

    // Shift+Tab is Tab too; Shift alone does not stop a key.
    testinput::key(*w, Qt::Key_Backtab, QString(), Qt::ShiftModifier);
    // With Shift held, R keeps its capital text and is not turned into a code.
    testinput::key(*w, Qt::Key_R, QStringLiteral("R"), Qt::ShiftModifier);
    EXPECT_EQ(w->keys[w->keys.size() - 2], QString(QChar(9)));
    EXPECT_EQ(w->keys.back(), "R");
}

TEST_F(KeyTest, CommandControlAndOptionKeysNeverReachKeyDown)
{
    auto* w = new TestWindow(QStringLiteral("studio"));
    showAndActivate(w);
    testinput::key(*w, Qt::Key_A, QStringLiteral("a"), Qt::ControlModifier);
    testinput::key(*w, Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    testinput::key(*w, Qt::Key_A, QStringLiteral("a"), Qt::MetaModifier);
    testinput::key(*w, Qt::Key_7, QStringLiteral("7"), Qt::KeypadModifier); // keypad keys count as plain
    // Only the keypad 7 gets through; all three modified presses of A are dropped.
    EXPECT_EQ(w->keys, (std::vector<QString>{"7"}));
}

TEST_F(KeyTest, AKeyLeftByKeyDownGoesOnToTheFocusedChild)
{
    auto* w = new TestWindow(QStringLiteral("w"));
    // keyDown declines x alone and takes every other key.
    w->keyDown = [](const QString& key) { return key != QLatin1String("x"); };
    auto* child = new KeyGrabber(w->content());
    showAndActivate(w);
    child->setFocus();
    testinput::key(*w, Qt::Key_X, QStringLiteral("x"));
    testinput::key(*w, Qt::Key_Y, QStringLiteral("y"));
    // The child gets only the key the window declined, while the window's log holds both keys
    // offered to keyDown.
    EXPECT_EQ(child->keys, (std::vector<int>{Qt::Key_X}));
    EXPECT_EQ(w->keys, (std::vector<QString>{"x", "y"}));
}

TEST_F(KeyTest, ATextFieldWithFocusKeepsItsKeys)
{
    auto* w = new TestWindow(QStringLiteral("slideshow"));
    auto* caption = new EditField(w, 10, 10, 200, 40);
    showAndActivate(w);
    caption->setFocus();
    testinput::key(*w, Qt::Key_H, QStringLiteral("h"));
    testinput::key(*w, Qt::Key_I, QStringLiteral("i"));
    // With the field focused, h and i never reach the window's keyDown and become the field's text
    // instead.
    EXPECT_TRUE(w->keys.empty());
    EXPECT_EQ(caption->text(), "hi");
}

TEST_F(KeyTest, ReturnAndEscapeAnswerTheDefaultAndCancelButtons)
{
    auto* w = new TestWindow(QStringLiteral("question"));
    // keyDown takes nothing here, so Return, Escape and Enter fall through to the buttons.
    w->keyDown = [](const QString&) { return false; };
    auto* ok = new PushButton(w, 217, 84, 100, 20, QStringLiteral("OK"));
    auto* cancel = new PushButton(w, 20, 84, 100, 20, QStringLiteral("Cancel"));
    ok->setDefaultButton(true);
    cancel->setCancelButton(true);
    std::vector<QString> pressed;
    ok->onAction = [&] { pressed.push_back(QStringLiteral("OK")); };
    cancel->onAction = [&] { pressed.push_back(QStringLiteral("Cancel")); };
    showAndActivate(w);
    testinput::key(*w, Qt::Key_Return, QStringLiteral("\r"));
    testinput::key(*w, Qt::Key_Escape, QStringLiteral("\x1b"));
    // Enter presses the default button just as Return does, although its code is 3 and Return's is
    // 13.
    testinput::key(*w, Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(pressed, (std::vector<QString>{"OK", "Cancel", "OK"}));
}

} // namespace
