#include "platform/ListBox.h"
#include "platform/EditableText.h"
#include "platform/Errors.h"
#include "pixels/Graphics.h"
#include "platform/Services.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace {
const QColor selectionColor(0xB4, 0xCC, 0xEE);
const QColor gridColor(0xC0, 0xC0, 0xC0);

QFont listFont(int pixels)
{
    QFont f(Graphics::fontFamily());
    f.setPixelSize(pixels > 0 ? pixels : Graphics::defaultTextSize);
    return f;
}

// The editor of a cell. Every key typed into it is its own, also the keys it has no use
// for and every key while it takes no typing: a key left to travel on would reach the
// window, which takes typed keys for its commands (a digit sets the selected lights'
// level), while the user types into the cell. Return, Enter, Tab and Escape never
// reach it: the list takes them first (see eventFilter).
class CellEditor : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override
    {
        // Edits that an editable cell claims from the menus' shortcuts, a cell that takes
        // no typing claims as well: the menu command (a paste on the window) is not what
        // the user, typing into the cell, asked for.
        if (e->type() == QEvent::ShortcutOverride && isReadOnly()) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::Undo)
                || ke->matches(QKeySequence::Redo) || ke->matches(QKeySequence::DeleteCompleteLine)) {
                ke->accept();
                return true;
            }
        }
        return QLineEdit::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        QLineEdit::keyPressEvent(e);
        e->accept();
    }
};
}

ListBox::ListBox(QWidget* parent, int left, int top, int width, int height)
    : QWidget(Control::containerOf(parent)), Control(static_cast<QWidget&>(*this)),
      bar_(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::NoFocus);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->setSingleStep(1);
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, [this] {
        placeEditor();
        update();
    });
    place(left, top, width, height);
    updateScrollRange();
}

void ListBox::setColumnCount(int count)
{
    columnCount_ = std::max(1, count);
    for (Row& r : rows_)
        while (r.cells.size() < columnCount_)
            r.cells << QString();
    update();
}

void ListBox::addRow(const QString& text)
{
    addRow(QStringList{text});
}

void ListBox::addRow(const QStringList& cells)
{
    Row r;
    r.cells = cells;
    while (r.cells.size() < columnCount_)
        r.cells << QString();
    rows_.push_back(std::move(r));
    updateScrollRange();
    update();
}

void ListBox::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (editRow_ == row)
        closeEditor();
    rows_.erase(rows_.begin() + row);
    if (editRow_ > row)
        --editRow_;
    hadPress_ = false;
    updateScrollRange();
    placeEditor();
    update();
}

void ListBox::deleteAllRows()
{
    closeEditor();
    rows_.clear();
    hadPress_ = false;
    updateScrollRange();
    update();
}

QString ListBox::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= rows_[size_t(row)].cells.size())
        return QString();
    return rows_[size_t(row)].cells[column];
}

void ListBox::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0)
        return;
    QStringList& cells = rows_[size_t(row)].cells;
    while (cells.size() <= column)
        cells << QString();
    cells[column] = text;
    if (editor_ && row == editRow_ && column == editColumn_ && editor_->text() != text)
        giveEditor(text);
    update();
}

void ListBox::setColumnWidths(const QString& widths)
{
    widthSpec_ = widths;
    update();
}

int ListBox::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount_)
        return 0;
    const QStringList parts = widthSpec_.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return cellAreaWidth() / columnCount_; // palettes: equal shares, none under the scroll bar
    // Fixed widths first; "*" (and columns without a width) share the rest.
    int fixed = 0;
    int stars = 0;
    for (int c = 0; c < columnCount_; ++c) {
        const QString p = c < parts.size() ? parts[c].trimmed() : QStringLiteral("*");
        if (p == QLatin1String("*") || p.isEmpty())
            ++stars;
        else
            fixed += std::max(0, p.toInt());
    }
    const QString mine = column < parts.size() ? parts[column].trimmed() : QStringLiteral("*");
    if (mine == QLatin1String("*") || mine.isEmpty())
        return stars ? std::max(0, cellAreaWidth() - fixed) / stars : 0;
    return std::max(0, mine.toInt());
}

int ListBox::columnLeft(int column) const
{
    int x = 0;
    for (int c = 0; c < column && c < columnCount_; ++c)
        x += columnWidth(c);
    return x;
}

void ListBox::setRowHeight(int height)
{
    rowHeight_ = std::max(1, height);
    updateScrollRange();
    update();
}

void ListBox::setTextSize(int pixels)
{
    textSize_ = pixels;
    update();
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0)
        return;
    if (size_t(column) >= alignments_.size())
        alignments_.resize(size_t(column) + 1, Qt::AlignLeft);
    alignments_[size_t(column)] = alignment;
    update();
}

void ListBox::setColumnEditable(int column, bool editable)
{
    if (column < 0)
        return;
    if (size_t(column) >= editable_.size())
        editable_.resize(size_t(column) + 1, false);
    editable_[size_t(column)] = editable;
}

bool ListBox::columnEditable(int column) const
{
    return column >= 0 && size_t(column) < editable_.size() && editable_[size_t(column)];
}

void ListBox::setGridLines(GridLine horizontal, GridLine vertical)
{
    horizontalLines_ = horizontal;
    verticalLines_ = vertical;
    update();
}

bool ListBox::selected(int row) const
{
    return row >= 0 && row < rowCount() && rows_[size_t(row)].selected;
}

void ListBox::setSelected(int row, bool selected)
{
    if (row < 0 || row >= rowCount())
        return;
    // One selected row at most.
    if (selected)
        for (Row& r : rows_)
            r.selected = false;
    rows_[size_t(row)].selected = selected;
    update();
}

int ListBox::selectedCount() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

int ListBox::listIndex() const
{
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[size_t(i)].selected)
            return i;
    return -1;
}

void ListBox::setListIndex(int row)
{
    for (Row& r : rows_)
        r.selected = false;
    if (row >= 0 && row < rowCount())
        rows_[size_t(row)].selected = true;
    update();
}

int ListBox::fullyVisibleRows() const
{
    return std::max(1, height() / rowHeight_);
}

int ListBox::cellAreaWidth() const
{
    return bar_->isVisibleTo(this) ? width() - bar_->width() : width();
}

void ListBox::updateScrollRange()
{
    const int maximum = std::max(0, rowCount() - fullyVisibleRows());
    bar_->setRange(0, maximum);
    bar_->setPageStep(fullyVisibleRows());
    const int barWidth = bar_->sizeHint().width();
    bar_->setGeometry(width() - barWidth, 0, barWidth, height());
    bar_->setVisible(maximum > 0);
}

int ListBox::scrollPosition() const
{
    return bar_->value();
}

void ListBox::setScrollPosition(int row)
{
    updateScrollRange(); // the list may have been resized while hidden
    bar_->setValue(row); // the scroll bar keeps it within its range
}

QRect ListBox::cellRect(int row, int column) const
{
    return QRect(columnLeft(column), (row - scrollPosition()) * rowHeight_, columnWidth(column), rowHeight_);
}

int ListBox::rowAt(int y) const
{
    if (y < 0)
        return -1;
    const int row = scrollPosition() + y / rowHeight_;
    return row < rowCount() ? row : -1;
}

int ListBox::columnAt(int x) const
{
    int left = 0;
    for (int c = 0; c < columnCount_; ++c) {
        const int w = columnWidth(c);
        if (w > 0 && x >= left && x < left + w)
            return c;
        left += w;
    }
    return -1;
}

void ListBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int areaWidth = cellAreaWidth();
    painter.fillRect(QRect(0, 0, areaWidth, height()), Qt::white);
    painter.setClipRect(QRect(0, 0, areaWidth, height()));
    const int first = scrollPosition();
    const int last = std::min(rowCount() - 1, first + (height() + rowHeight_ - 1) / rowHeight_ - 1);
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < columnCount_; ++c) {
            const QRect rect = cellRect(r, c);
            if (rect.width() > 0)
                paintCell(painter, r, c, rect);
        }
    if (horizontalLines_ != GridLine::none || verticalLines_ != GridLine::none) {
        QPen pen(gridColor);
        pen.setCosmetic(true);
        const int bottom = std::min(height(), (last - first + 1) * rowHeight_);
        if (horizontalLines_ != GridLine::none) {
            pen.setStyle(horizontalLines_ == GridLine::thinDotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            for (int r = first; r <= last; ++r) {
                const int y = (r - first + 1) * rowHeight_ - 1;
                painter.drawLine(0, y, areaWidth - 1, y);
            }
        }
        if (verticalLines_ != GridLine::none && bottom > 0) {
            pen.setStyle(verticalLines_ == GridLine::thinDotted ? Qt::DotLine : Qt::SolidLine);
            painter.setPen(pen);
            int x = 0;
            for (int c = 0; c + 1 < columnCount_; ++c) {
                x += columnWidth(c);
                if (columnWidth(c) > 0)
                    painter.drawLine(x - 1, 0, x - 1, bottom - 1);
            }
        }
    }
}

void ListBox::paintCell(QPainter& painter, int row, int column, const QRect& rect)
{
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    Graphics g(painter, rect.width(), rect.height());
    // Each step starts from the list's own drawing state, whatever a hook left.
    const auto plain = [&] {
        g.textSize = textSize_;
        g.foreColor = colors::black;
        g.bold = g.italic = g.underline = false;
        g.penWidth = g.penHeight = 1;
    };
    plain();
    const bool background = onCellBackgroundPaint
        && guarded([&] { return onCellBackgroundPaint(g, row, column); }, false);
    if (!background && rows_[size_t(row)].selected)
        painter.fillRect(QRect(0, 0, rect.width(), rect.height()), selectionColor);

    // The suggested text position: x by the column's alignment, baseline centred.
    const QString text = cell(row, column);
    const QFontMetrics fm(listFont(textSize_));
    const Qt::Alignment align = size_t(column) < alignments_.size() ? alignments_[size_t(column)] : Qt::AlignLeft;
    // A text far wider than the cell is measured only as far as it shows there.
    const int textWidth = fm.horizontalAdvance(Graphics::partShownIn(text, fm, rect.width()).toString());
    int x = 2;
    if (align & Qt::AlignHCenter)
        x = (rect.width() - textWidth) / 2;
    else if (align & Qt::AlignRight)
        x = rect.width() - textWidth - 2;
    const int y = (rect.height() + fm.ascent() - fm.descent()) / 2;
    plain();
    const bool textDrawn = onCellTextPaint && guarded([&] { return onCellTextPaint(g, row, column, x, y); }, false);
    if (!textDrawn && !text.isEmpty()) {
        plain();
        g.drawString(text, x, y);
    }
    painter.restore();
}

void ListBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    updateScrollRange();
    placeEditor();
}

void ListBox::wheelEvent(QWheelEvent* e)
{
    QCoreApplication::sendEvent(bar_, e);
}

void ListBox::mousePressEvent(QMouseEvent* e)
{
    mouse::pressEvent(this, *this, e);
}

void ListBox::mouseMoveEvent(QMouseEvent* e)
{
    mouse::moveEvent(this, *this, e);
}

void ListBox::mouseReleaseEvent(QMouseEvent* e)
{
    mouse::releaseEvent(this, *this, e);
}

bool ListBox::pressAt(QPoint p)
{
    if (editor_ && !editor_->geometry().contains(p))
        closeEditor();
    const int row = rowAt(p.y());
    const int column = row < 0 ? -1 : columnAt(p.x());
    if (row < 0 || column < 0) {
        if (row < 0)
            setListIndex(-1); // a press below the rows selects nothing
        hadPress_ = false;
        return true;
    }
    const int64_t now = services().ticks();
    const bool doubleClick = hadPress_ && row == lastPressRow_ && column == lastPressColumn_
        && now < lastPressTick_ + input::doubleClickTicks();
    hadPress_ = true;
    lastPressTick_ = now;
    lastPressRow_ = row;
    lastPressColumn_ = column;
    const bool wasSelected = selected(row);
    const QRect cr = cellRect(row, column);
    if (onCellClick && onCellClick(row, column, p.x() - cr.x(), p.y() - cr.y()))
        return true;
    // The list's own handling of the press.
    setListIndex(row);
    if (doubleClick) {
        hadPress_ = false; // a third press starts a new pair
        if (onDoubleClick)
            onDoubleClick();
    } else if (wasSelected && columnEditable(column)) {
        editCell(row, column);
    }
    return true;
}

void ListBox::editCell(int row, int column)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount_ || columnWidth(column) <= 0)
        return;
    closeEditor();
    // Bring the row into view.
    if (row < scrollPosition())
        setScrollPosition(row);
    else if (row >= scrollPosition() + fullyVisibleRows())
        setScrollPosition(row - fullyVisibleRows() + 1);
    auto* ed = new CellEditor(this);
    ed->setFrame(false);
    ed->setFont(listFont(textSize_));
    ed->setMaxLength(editableText::longest);
    ed->installEventFilter(this);
    connect(ed, &QLineEdit::textEdited, this, [this, ed](const QString& text) {
        if (editor_ != ed)
            return;
        const int r = editRow_;
        const int c = editColumn_;
        setCell(r, c, text);
        if (onCellTextChange)
            guarded([&] { onCellTextChange(r, c); });
    });
    editor_ = ed;
    editRow_ = row;
    editColumn_ = column;
    giveEditor(cell(row, column));
    // Presses elsewhere in the window end the editing (see eventFilter).
    qApp->installEventFilter(this);
    placeEditor();
    ed->show();
    ed->setFocus(Qt::OtherFocusReason);
    ed->selectAll();
    if (onCellGotFocus)
        guarded([&] { onCellGotFocus(row, column); });
}

void ListBox::giveEditor(const QString& text)
{
    // A line field given more than it holds would keep only the beginning, and the next
    // key would write that back over the whole: a cell too long to edit is shown in part
    // and takes no typing.
    editor_->setReadOnly(!editableText::fits(text));
    editor_->setText(editableText::shownPart(text));
}

void ListBox::placeEditor()
{
    if (!editor_)
        return;
    const QRect r = cellRect(editRow_, editColumn_);
    editor_->setGeometry(r.adjusted(1, 1, -1, -1));
    editor_->setVisible(r.bottom() >= 0 && r.top() < height());
}

void ListBox::closeEditor()
{
    if (!editor_)
        return;
    QLineEdit* ed = editor_;
    editor_ = nullptr;
    editRow_ = -1;
    editColumn_ = -1;
    ed->removeEventFilter(this);
    qApp->removeEventFilter(this);
    // The keys go back to the window at once, not to the editor waiting for deletion.
    ed->clearFocus();
    ed->hide();
    ed->deleteLater(); // it may be the editor whose own event is running
}

bool ListBox::eventFilter(QObject* watched, QEvent* e)
{
    if (editor_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
        // A press anywhere else in this window ends the editing before the press does
        // its work, so the keys that follow go to the window again rather than into the
        // cell. The text typed is already in the cell.
        auto* pressed = qobject_cast<QWidget*>(watched);
        if (pressed && pressed->window() == window() && pressed != editor_ && !editor_->isAncestorOf(pressed))
            closeEditor();
        return false;
    }
    if (!editor_ || watched != editor_)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(e);
        const QString key = input::keyCode(*ke);
        if (key.isEmpty())
            return false;
        const int row = editRow_;
        const int column = editColumn_;
        if (onCellKeyDown && guarded([&] { return onCellKeyDown(row, column, key); }, false))
            return true;
        const ushort code = key.at(0).unicode();
        if (code == 13 || code == 3 || code == 9 || code == 27) {
            // Return, Enter, Tab and Escape end the editing when the program leaves them.
            if (editor_ && editRow_ == row && editColumn_ == column)
                closeEditor();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        QPointer<QLineEdit> ed = editor_;
        QMetaObject::invokeMethod(
            this, [this, ed] {
                if (ed && editor_ == ed && !ed->hasFocus())
                    closeEditor();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, e);
}
