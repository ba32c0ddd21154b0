#pragma once
#include "pixels/Color.h"
#include "platform/Control.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

// The plain controls of the program's windows. Each is made with a parent (a window
// or a container control) and a place in window coordinates; texts are in the
// program's one font, sizes in pixels.

// A push button. onAction runs when it is clicked. The default button answers Return
// and Enter and the cancel button Escape, when the window's KeyDown leaves the key.
class PushButton : public QPushButton, public Control {
public:
    PushButton(QWidget* parent, int left, int top, int width, int height, const QString& caption = QString());
    QString caption() const { return text(); }
    void setCaption(const QString& caption) { setText(caption); }
    void setTextSize(int pixels);
    void setDefaultButton(bool on);
    bool isDefaultButton() const { return isDefault(); }
    void setCancelButton(bool on) { cancel_ = on; }
    bool isCancelButton() const { return cancel_; }

    std::function<void()> onAction;

private:
    bool cancel_ = false;
};

// A label. CR or LF break lines; a multi-line label also wraps at word boundaries.
class StaticText : public QLabel, public Control {
public:
    StaticText(QWidget* parent, int left, int top, int width, int height, const QString& text = QString());
    // The text as the program set it (line ends unchanged).
    QString text() const { return text_; }
    void setText(const QString& text);
    void setTextColor(Color c);
    void setTextSize(int pixels);
    void setBold(bool on);
    void setItalic(bool on);
    void setMultiline(bool on) { setWordWrap(on); }

private:
    QString text_;
};

// A text field. Its text uses CR between lines, as the program keeps text; onTextChange
// runs at every change, also one the program makes. It edits texts as long as
// editableText::longest: typing and pastes take it no further, and a longer text given
// to it shows its beginning only, and the field takes no typing until it is given one
// that fits.
class EditField : public QPlainTextEdit, public Control {
public:
    EditField(QWidget* parent, int left, int top, int width, int height);
    // What the field holds: the text given or typed, or the beginning shown of one too
    // long to edit.
    QString text() const;
    void setText(const QString& text);
    void setTextColor(Color c);
    void setBackgroundColor(Color c);
    void setTextSize(int pixels);

    std::function<void()> onTextChange;

protected:
    // Pastes (the key, or the X11 selection by the middle button) and drops insert plain
    // text only, and nothing when the data holds none. Qt's own insertion (6.4)
    // dereferences null on data without any format, as a clipboard that nobody owns
    // gives: it is never reached.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // How many characters typing or a paste may add, over those they replace.
    qsizetype room() const;
};

// A check box; onAction runs whenever its value changes.
class CheckBox : public QCheckBox, public Control {
public:
    CheckBox(QWidget* parent, int left, int top, int width, int height, const QString& caption = QString());
    bool value() const { return isChecked(); }
    void setValue(bool on) { setChecked(on); }

    std::function<void()> onAction;
};

// Tabs, each a page on which controls stand (make them with page(i) as parent). The
// pages are placed at once, not when first shown, so controls on them can be placed
// in window coordinates from the start.
class TabPanel : public QWidget, public Control {
public:
    TabPanel(QWidget* parent, int left, int top, int width, int height);
    // Adds a tab and returns its page.
    QWidget* addTab(const QString& caption);
    QWidget* page(int i) const;
    int count() const { return int(pages_.size()); }
    int value() const;
    void setValue(int i);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void layoutPages();

    class QTabBar* bar_;
    std::vector<QWidget*> pages_;
};

// A progress bar from 0 to its maximum.
class ProgressBar : public QProgressBar, public Control {
public:
    ProgressBar(QWidget* parent, int left, int top, int width, int height);
};

// A filled rectangle with a border; also a container for other controls.
class Rectangle : public QWidget, public Control {
public:
    Rectangle(QWidget* parent, int left, int top, int width, int height);
    Color fillColor = colors::white;
    Color borderColor = colors::black;
    int borderWidth = 1;

protected:
    void paintEvent(QPaintEvent* e) override;
};
