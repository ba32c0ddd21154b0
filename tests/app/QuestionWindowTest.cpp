#include "app/QuestionWindow.h"
#include "platform/LayerFixture.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <optional>

namespace {

using CancelOKTest = LayerTest;

// The first two steps of a caller: set the question and show it (without waiting).
QuestionWindow* ask(const QString& question)
{
    QuestionWindow* q = QuestionWindow::get();
    q->setText(question);
    q->bringToFront();
    return q;
}

void clickButton(QuestionWindow& q, const PushButton* button)
{
    testinput::click(q, button->geometry().center());
}

TEST_F(CancelOKTest, OneDialogServesEveryQuestionAndLongQuestionsWrap)
{
    QuestionWindow* q = QuestionWindow::get();
    EXPECT_EQ(QuestionWindow::get(), q);
    // A dialog named after the program, with a close box and no minimise or maximise.
    EXPECT_EQ(q->title(), "Tarvex 3");
    EXPECT_EQ(q->windowType(), Qt::Dialog);
    EXPECT_TRUE(q->windowFlags().testFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint));
    EXPECT_FALSE(q->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(q->contentWidth(), 341);
    EXPECT_EQ(q->contentHeight(), 129);
    EXPECT_EQ(q->text(), "Proceed?");
    EXPECT_FALSE(q->ok());
    EXPECT_EQ(q->pbOK->caption(), "OK");
    EXPECT_EQ(q->pbCancel->caption(), "Cancel");
    EXPECT_TRUE(q->pbOK->isDefaultButton());
    EXPECT_TRUE(q->pbCancel->isCancelButton());

    q->setText(QStringLiteral("Discard STAGE changes? The lights, models and backdrop changed since the last "
                              "scene was recorded will be lost."));
    EXPECT_EQ(q->StaticText1->width(), 295);
    EXPECT_TRUE(q->StaticText1->wordWrap());
    EXPECT_GT(q->StaticText1->heightForWidth(295), q->StaticText1->fontMetrics().lineSpacing());
}

TEST_F(CancelOKTest, EachShowingGetsItsOwnAnswerAndAnythingButOKIsCancel)
{
    struct Case {
        const char* way;
        std::function<void(QuestionWindow&)> answer;
        bool ok;
    };
    const Case cases[] = {
        {"OK button", [](QuestionWindow& q) { clickButton(q, q.pbOK); }, true},
        {"Cancel button", [](QuestionWindow& q) { clickButton(q, q.pbCancel); }, false},
        {"Return", [](QuestionWindow& q) { testinput::key(q, Qt::Key_Return, QStringLiteral("\r")); }, true},
        {"Enter", [](QuestionWindow& q) { testinput::key(q, Qt::Key_Enter, QStringLiteral("\r")); }, true},
        {"Escape", [](QuestionWindow& q) { testinput::key(q, Qt::Key_Escape, QStringLiteral("\x1b")); }, false},
        {"close box", [](QuestionWindow& q) { EXPECT_FALSE(q.close()); }, false},
        {"other key", [](QuestionWindow& q) {
             testinput::key(q, Qt::Key_Y, QStringLiteral("y"));
             EXPECT_TRUE(q.isVisible()); // still waiting
             q.hide();
         }, false},
    };
    QuestionWindow* first = QuestionWindow::get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // The stage's two closing questions, one after the other: the first answer is
        // the opposite of the one expected from the second.
        QuestionWindow* q = ask(QStringLiteral("Discard STAGE changes?"));
        c.ok ? q->pbCancel_Action() : q->pbOK_Action();
        EXPECT_EQ(q->ok(), !c.ok);

        q = ask(QStringLiteral("Discard SCENE LIST changes?"));
        EXPECT_FALSE(q->ok()); // unanswered yet
        c.answer(*q);
        QCoreApplication::processEvents(); // late window-system events change nothing
        EXPECT_EQ(q->ok(), c.ok);
        EXPECT_FALSE(q->isVisible());
        EXPECT_FALSE(q->isClosing());
        EXPECT_EQ(QuestionWindow::get(), first);
        EXPECT_EQ(q->text(), "Discard SCENE LIST changes?");
    }
}

TEST_F(CancelOKTest, ModalAndSheetAreBothApplicationModalAndReturnOnceAnswered)
{
    auto* stage = new TestWindow(QStringLiteral("Stage"), 520, 400);
    stage->setPosition(100, 120);
    showAndActivate(stage);

    struct Seen {
        Qt::WindowModality modality;
        QWidget* modalWidget;
        QPoint place;
    };
    // Looks at the question while the caller waits for it, then answers with a key.
    auto answerWith = [](QuestionWindow* q, int qtKey, const QString& text, std::optional<Seen>& seen) {
        QTimer::singleShot(0, q, [=, &seen] {
            seen = Seen{q->windowModality(), QApplication::activeModalWidget(), {q->left(), q->top()}};
            testinput::key(*q, qtKey, text);
        });
        QTimer::singleShot(5000, q, [q] { q->hide(); }); // never hang the run
    };

    QuestionWindow* q = QuestionWindow::get();
    q->setText(QStringLiteral("Discard STAGE changes?"));
    std::optional<Seen> sheet;
    answerWith(q, Qt::Key_Return, QStringLiteral("\r"), sheet);
    q->showModalWithin(*stage);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modality, Qt::ApplicationModal);
    EXPECT_EQ(sheet->modalWidget, q);
    EXPECT_EQ(sheet->place, QPoint(100 + (520 - 341) / 2, 120)); // hangs from the stage's top
    EXPECT_EQ(q->windowHandle()->transientParent(), stage->windowHandle()); // and stays above it
    EXPECT_TRUE(QuestionWindow::get()->ok());

    q->setText(QStringLiteral("Delete selected scene?"));
    std::optional<Seen> modal;
    answerWith(q, Qt::Key_Escape, QStringLiteral("\x1b"), modal);
    q->showModal();
    ASSERT_TRUE(modal);
    EXPECT_EQ(modal->modality, Qt::ApplicationModal);
    EXPECT_EQ(modal->modalWidget, q);
    EXPECT_FALSE(QuestionWindow::get()->ok());
    EXPECT_EQ(q->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(CancelOKTest, TheQuestionNeverHoldsUpAQuitButTheUsersCancelDoes)
{
    // The stage asks in its CancelClose during the quit; the user first closes the
    // question with its close box, then answers OK.
    auto* stage = new TestWindow(QStringLiteral("Stage"));
    std::function<void(QuestionWindow&)> user = [](QuestionWindow& q) { q.close(); };
    stage->cancelClose = [&] {
        QuestionWindow* q = ask(QStringLiteral("Discard STAGE changes?"));
        user(*q);
        return !QuestionWindow::get()->ok();
    };
    stage->show();
    QuestionWindow* q = QuestionWindow::get();
    q->bringToFront(); // the question, hidden, stands first in the list
    q->hide();

    app.quit();
    EXPECT_FALSE(app.closed);
    EXPECT_FALSE(q->isClosing());
    EXPECT_FALSE(q->isVisible());

    user = [](QuestionWindow& q) { q.pbOK_Action(); };
    app.quit();
    EXPECT_TRUE(app.closed);
    EXPECT_TRUE(q->isClosing());
    EXPECT_TRUE(stage->isClosing());
}

} // namespace
