/*
 * Builds the plain controls on a shared pattern: each takes its parent through containerOf, sets
 * the program font, is placed and shown with place, and wires Qt's signal to the program's handler
 * inside guarded. The handler is looked up at each signal, so one set after construction still
 * runs. EditField converts between the program's CR line ends and Qt's line feeds and caps its
 * length through editableText. TabPanel lays out its own bar and pages instead of using a Qt tab
 * widget.
 */
#include "platform/Controls.h"
#include "platform/EditableText.h"
#include "platform/Errors.h"
#include "pixels/Graphics.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTabBar>

namespace {
// A size of 0 or below means Graphics::defaultTextSize, so programFont(0) gives the default text.
QFont programFont(int pixels, bool bold = false, bool italic = false)
{
    QFont f(Graphics::fontFamily());
    f.setPixelSize(pixels > 0 ? pixels : Graphics::defaultTextSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void setTextSizeOf(QWidget& w, int pixels)
{
    QFont f = w.font();
    f.setPixelSize(pixels > 0 ? pixels : Graphics::defaultTextSize);
    w.setFont(f);
}

QString withLineFeeds(QString text)
{
    // CR LF must go first: replacing lone CRs first would turn "\r\n" into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
}

PushButton::PushButton(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QPushButton(caption, Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    setFont(programFont(0));
    // Only setDefaultButton makes it the default, and with no focus a click never takes keyboard
    // focus from a text field.
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onAction)
            guarded([&] { onAction(); });
    });
}

void PushButton::setTextSize(int pixels)
{
    setTextSizeOf(*this, pixels);
}

void PushButton::setDefaultButton(bool on)
{
    setDefault(on);
}

StaticText::StaticText(QWidget* parent, int left, int top, int width, int height, const QString& text)
    : QLabel(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    setFont(programFont(0));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(left, top, width, height);
    setText(text);
}

void StaticText::setText(const QString& text)
{
    // The text is kept as given, so text() returns its CRs while the label shows line feeds.
    text_ = text;
    QLabel::setText(withLineFeeds(text)); // a QLabel does not break at CR
}

void StaticText::setTextColor(Color c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(c.red, c.green, c.blue));
    setPalette(pal);
}

void StaticText::setTextSize(int pixels)
{
    setTextSizeOf(*this, pixels);
}

void StaticText::setBold(bool on)
{
    QFont f = font();
    f.setBold(on);
    setFont(f);
}

void StaticText::setItalic(bool on)
{
    QFont f = font();
    f.setItalic(on);
    setFont(f);
}

EditField::EditField(QWidget* parent, int left, int top, int width, int height)
    : QPlainTextEdit(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    setFont(programFont(0));
    setFrameShape(QFrame::NoFrame);
    place(left, top, width, height);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (onTextChange)
            guarded([&] { onTextChange(); });
    });
}

QString EditField::text() const
{
    // "a\nb" in the editor comes back as "a\rb".
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t;
}

void EditField::setText(const QString& text)
{
    // A part must never be taken for the whole: a field that cannot hold the text takes
    // no typing, so nothing is written back from it.
    setReadOnly(!editableText::fits(text));
    // Read-only is set before the text changes, so an onTextChange run by setPlainText already
    // sees it.
    setPlainText(withLineFeeds(editableText::shownPart(text)));
}

qsizetype EditField::room() const
{
    // characterCount includes the final paragraph separator, hence the 1; selected characters are
    // added back since what is inserted replaces them. With L as longest, 95 characters and 3
    // selected leave L - 92.
    const QTextCursor c = textCursor();
    return editableText::longest - (document()->characterCount() - 1) + (c.selectionEnd() - c.selectionStart());
}

bool EditField::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText() && !source->text().isEmpty();
}

// The data is checked again before its text is read, then cut to room() by editableText::leftPart,
// so a field with room 2 takes at most the first 2 characters of a paste.
void EditField::insertFromMimeData(const QMimeData* source)
{
    // As much of the text as the field holds, as a line field takes it.
    if (canInsertFromMimeData(source))
        insertPlainText(editableText::leftPart(source->text(), room()));
}

void EditField::keyPressEvent(QKeyEvent* e)
{
    // A full field takes no more characters, as a line field does; moves, deletions and
    // shortcuts go on.
    const QString typed = e->text();
    // Return, Enter, a printable first character or a tab insert text; shortcut keys give no
    // printable text and always pass.
    const bool inserts = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter
        || (!typed.isEmpty() && (typed.front().isPrint() || typed.front() == QLatin1Char('\t')));
    // At least 1 character is needed, so an insertion key reporting empty text is still refused in
    // a full field; a read-only field is left to Qt, which edits nothing.
    if (inserts && !isReadOnly() && room() < std::max<qsizetype>(typed.size(), 1))
        return;
    QPlainTextEdit::keyPressEvent(e);
}

void EditField::setTextColor(Color c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor(c.red, c.green, c.blue));
    setPalette(pal);
}

void EditField::setBackgroundColor(Color c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(c.red, c.green, c.blue));
    setPalette(pal);
}

void EditField::setTextSize(int pixels)
{
    setTextSizeOf(*this, pixels);
}

CheckBox::CheckBox(QWidget* parent, int left, int top, int width, int height, const QString& caption)
    : QCheckBox(caption, Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    setFont(programFont(0));
    setFocusPolicy(Qt::NoFocus);
    place(left, top, width, height);
    connect(this, &QCheckBox::toggled, this, [this] {
        if (onAction)
            guarded([&] { onAction(); });
    });
}

TabPanel::TabPanel(QWidget* parent, int left, int top, int width, int height)
    : QWidget(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this)), bar_(new QTabBar(this))
{
    setFont(programFont(0));
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setDrawBase(false);
    // Changing tabs relays the pages so only the current one shows.
    connect(bar_, &QTabBar::currentChanged, this, [this](int) { layoutPages(); });
    place(left, top, width, height);
    layoutPages();
}

QWidget* TabPanel::addTab(const QString& caption)
{
    auto* page = new QWidget(this);
    pages_.push_back(page);
    bar_->addTab(caption);
    layoutPages();
    return page;
}

QWidget* TabPanel::page(int i) const
{
    return i >= 0 && i < count() ? pages_[size_t(i)] : nullptr;
}

int TabPanel::value() const
{
    return bar_->currentIndex();
}

void TabPanel::setValue(int i)
{
    bar_->setCurrentIndex(i);
}

void TabPanel::layoutPages()
{
    // For a 200 by 150 panel with a 24-pixel bar, the pages get (1, 25, 198, 124), inside the
    // border paintEvent draws; max(0, …) keeps a tiny panel's sizes from going negative.
    const int barHeight = bar_->sizeHint().height();
    bar_->setGeometry(0, 0, std::min(width(), bar_->sizeHint().width()), barHeight);
    const QRect area(1, barHeight + 1, std::max(0, width() - 2), std::max(0, height() - barHeight - 2));
    for (int i = 0; i < count(); ++i) {
        pages_[size_t(i)]->setGeometry(area);
        // Hidden pages keep their geometry, so controls on them map to window coordinates.
        pages_[size_t(i)]->setVisible(i == bar_->currentIndex());
    }
}

void TabPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutPages();
}

void TabPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int barHeight = bar_->sizeHint().height();
    painter.setPen(QColor(0x80, 0x80, 0x80));
    // The outline runs along the panel's last column and row, just outside the page area.
    painter.drawRect(0, barHeight, width() - 1, height() - barHeight - 1);
}

ProgressBar::ProgressBar(QWidget* parent, int left, int top, int width, int height)
    : QProgressBar(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
    place(left, top, width, height);
}

Rectangle::Rectangle(QWidget* parent, int left, int top, int width, int height)
    : QWidget(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this))
{
    place(left, top, width, height);
}

void Rectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Graphics g(painter, width(), height());
    g.foreColor = fillColor;
    g.fillRect(0, 0, width(), height());
    // A border width of 0 or below draws the fill only.
    if (borderWidth > 0) {
        g.foreColor = borderColor;
        g.penWidth = g.penHeight = borderWidth;
        g.drawRect(0, 0, width(), height());
    }
}
