#pragma once
// Answers the program's OK/Cancel questions as a person would, from a script: each
// question shown is recorded (its text, the window it stands over and whether it hangs
// from its top as a sheet, where it stands, whether it is application-modal) and answered with the next scripted answer
// through its own buttons, from inside the caller's wait. A question beyond the script
// is answered Cancel, so a test never hangs, and is recorded like the others.
#include "app/QuestionWindow.h"
#include "platform/Window.h"

#include <QTimer>
#include <QWindow>
#include <deque>
#include <vector>

class ScriptedQuestions {
public:
    struct Question {
        QString text;
        Window* over = nullptr;    // the window it is kept above; null when none
        Window* sheetOf = nullptr; // that window, when the question hangs from its top
        QRect place;               // the question's content on the screen
        QRect overPlace;           // and that of the window it is kept above, meanwhile
        bool applicationModal = false;
        bool answeredOK = false;
        bool scripted = true; // false: the script had run out
    };

    explicit ScriptedQuestions(std::deque<bool> answers = {}) : answers_(std::move(answers))
    {
        // Runs only while an event loop does: the question's own wait.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerShownQuestion(); });
        timer_.start();
    }

    void add(bool ok) { answers_.push_back(ok); }
    const std::vector<Question>& asked() const { return asked_; }
    QStringList texts() const
    {
        QStringList out;
        for (const Question& q : asked_)
            out << q.text;
        return out;
    }

private:
    void answerShownQuestion()
    {
        for (const QPointer<Window>& w : windows::list()) {
            auto* q = dynamic_cast<QuestionWindow*>(w.data());
            if (!q || !q->isVisible())
                continue;
            Question seen;
            seen.text = q->text();
            seen.applicationModal = q->windowModality() == Qt::ApplicationModal;
            seen.place = QRect(q->left(), q->top(), q->contentWidth(), q->contentHeight());
            if (const QWindow* parent = q->windowHandle() ? q->windowHandle()->transientParent() : nullptr)
                for (const QPointer<Window>& other : windows::list())
                    if (other && other->windowHandle() == parent)
                        seen.over = other.data();
            if (seen.over) {
                seen.overPlace =
                    QRect(seen.over->left(), seen.over->top(), seen.over->contentWidth(), seen.over->contentHeight());
                if (q->top() == seen.over->top())
                    seen.sheetOf = seen.over;
            }
            seen.scripted = !answers_.empty();
            seen.answeredOK = seen.scripted && answers_.front();
            if (seen.scripted)
                answers_.pop_front();
            asked_.push_back(seen);
            seen.answeredOK ? q->pbOK_Action() : q->pbCancel_Action();
            return;
        }
    }

    std::deque<bool> answers_;
    std::vector<Question> asked_;
    QTimer timer_;
};
