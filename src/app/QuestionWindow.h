#pragma once
#include "platform/Controls.h"
#include "platform/Window.h"

#include <QPointer>

// The program's one OK/Cancel question, asked before work is thrown away. One instance
// serves every question, in three steps: get() and setText(), then showModal() or
// showModalWithin(a window), which return once the question is answered, then ok().
//
// Both ways of showing are application-modal, so no other command can start while a
// question is open. Every showing starts unanswered, and every way of ending it other
// than OK (Cancel, Escape, the close box) answers Cancel.
class QuestionWindow : public Window {
public:
    // The single instance, made on first use. It is hidden, never closed, between
    // questions.
    static QuestionWindow* get();

    QuestionWindow();

    // The question; it stays until the next call.
    void setText(const QString& text);
    QString text() const { return StaticText1->text(); }
    // The answer of the last showing: true after OK, false after anything else.
    bool ok() const { return ok_; }

    // showModal(), from Window: asks in front of every window.
    // Asks as a sheet hanging from the top of `parent`.
    void showModalWithin(Window& parent);
    // Asks in front of every window, standing in the middle of `parent`, the window
    // whose command asks, as the program's messages stand over theirs.
    void showModalOver(Window& parent);
    // Places the question where a sheet of `parent` hangs: centred across it, at the
    // top of its content, and kept above it by the window system.
    void placeAsSheetOf(Window& parent);
    // Places the question in the middle of `parent`, kept above it.
    void placeOver(Window& parent);

    // The buttons: each answers and hides the question.
    void pbOK_Action();
    void pbCancel_Action();

    bool CancelClose() override;

    StaticText* const StaticText1;
    PushButton* const pbOK;     // the default button: Return and Enter
    PushButton* const pbCancel; // the cancel button: Escape

protected:
    void showEvent(QShowEvent* e) override;

private:
    void answer(bool isOK);
    // Centred across `parent`, its content's top at `top`, and bound to `parent` so that
    // the window system keeps it above.
    void placeAcross(Window& parent, int top);

    static inline QPointer<QuestionWindow> instance_;
    bool ok_ = false;
};
