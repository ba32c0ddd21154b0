#pragma once
#include "platform/Control.h"
#include "platform/Input.h"

#include <QWidget>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class Graphics;
class QLineEdit;
class QScrollBar;

// A list of rows and columns that the program may paint itself: fixed row height,
// column widths in pixels ("*" shares what is left, 0 hides a column), cells of text,
// one selected row at most, editable columns edited in place, and a scroll position
// (the top row). No frame and no header; keyboard focus only while a cell is edited.
// Its layout depends on nothing but its own size, so it works in windows never shown.
//
// Events (handlers; each is optional):
// - onCellBackgroundPaint(g, row, column) and onCellTextPaint(g, row, column, x, y):
//   draw a cell in cell coordinates, clipped to it; true suppresses the list's own
//   drawing (the selection highlight, the cell text at x and baseline y).
// - onCellClick(row, column, x, y): a press on a cell, x and y in cell coordinates;
//   true means handled, false lets the list go on: it selects the row, reports a
//   double click (two presses on one cell within the double-click ticks) through
//   onDoubleClick, and a press on an editable cell of the selected row opens it.
// - onCellGotFocus(row, column) when a cell editor opens; onCellTextChange(row, column)
//   at each edit; onCellKeyDown(row, column, key) sees the editor's keys first (as the
//   program's character codes) and true consumes the key. The editor keeps every key
//   it is given, also in a cell that takes no typing: none reaches the window.
class ListBox : public QWidget, public Control, protected mouse::Target {
public:
    ListBox(QWidget* parent, int left, int top, int width, int height);

    // Rows and cells.
    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return columnCount_; }
    void setColumnCount(int count);
    // Appends a row whose first cell holds `text` (the other cells empty).
    void addRow(const QString& text = QString());
    void addRow(const QStringList& cells);
    void removeRow(int row);
    void deleteAllRows();
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    // Layout and look.
    // Comma-separated widths: pixels, "*" for an equal share of the width left, blanks
    // ignored ("0,120, *,25"). Without widths every column gets an equal share of the
    // width left of the scroll bar.
    void setColumnWidths(const QString& widths);
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    void setRowHeight(int height);
    int rowHeight() const { return rowHeight_; }
    void setTextSize(int pixels);
    int textSize() const { return textSize_; }
    void setColumnAlignment(int column, Qt::Alignment alignment);
    void setColumnEditable(int column, bool editable);
    bool columnEditable(int column) const;
    enum class GridLine { none, thinSolid, thinDotted };
    void setGridLines(GridLine horizontal, GridLine vertical);

    // Selection (one row at most).
    bool selected(int row) const;
    void setSelected(int row, bool selected);
    int selectedCount() const;
    // The selected row, -1 when none.
    int listIndex() const;
    void setListIndex(int row);

    // The top row shown; setting it is kept within the rows that can scroll into view.
    int scrollPosition() const;
    void setScrollPosition(int row);

    // Opens the editor on a cell (also of a column that is not editable by click). It
    // edits texts as long as editableText::longest; a longer cell shows its beginning
    // there, and the editor takes no typing.
    void editCell(int row, int column);
    bool isEditing() const { return editor_ != nullptr; }
    int editingRow() const { return editRow_; }
    int editingColumn() const { return editColumn_; }
    QLineEdit* editor() const { return editor_.data(); }
    void closeEditor();

    // The rectangle of a cell in the list's own coordinates (scrolling applied).
    QRect cellRect(int row, int column) const;
    // The row and column at a point of the list, -1 outside.
    int rowAt(int y) const;
    int columnAt(int x) const;

    std::function<bool(Graphics&, int row, int column)> onCellBackgroundPaint;
    std::function<bool(Graphics&, int row, int column, int x, int y)> onCellTextPaint;
    std::function<bool(int row, int column, int x, int y)> onCellClick;
    std::function<void()> onDoubleClick;
    std::function<void(int row, int column)> onCellGotFocus;
    std::function<void(int row, int column)> onCellTextChange;
    std::function<bool(int row, int column, const QString& key)> onCellKeyDown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override { dragEnter(e); }
    void dragMoveEvent(QDragMoveEvent* e) override { dragMove(e); }
    void dropEvent(QDropEvent* e) override { drop(e); }

    bool pressAt(QPoint p) override;
    void dragAt(QPoint) override {}
    void releaseAt(QPoint) override {}

private:
    struct Row {
        QStringList cells;
        bool selected = false;
    };
    void updateScrollRange();
    void paintCell(QPainter& painter, int row, int column, const QRect& rect);
    // Puts a cell's text in the open editor.
    void giveEditor(const QString& text);
    void placeEditor();
    int fullyVisibleRows() const;
    // The area the cells use: the list less the scroll bar while it shows.
    int cellAreaWidth() const;

    QScrollBar* bar_;

    std::vector<Row> rows_;
    int columnCount_ = 1;
    QString widthSpec_;
    std::vector<Qt::Alignment> alignments_;
    std::vector<bool> editable_;
    int rowHeight_ = 16;
    int textSize_ = 0;
    GridLine horizontalLines_ = GridLine::none;
    GridLine verticalLines_ = GridLine::none;

    // Double clicks: the tick and cell of the last press.
    int64_t lastPressTick_ = 0;
    int lastPressRow_ = -1;
    int lastPressColumn_ = -1;
    bool hadPress_ = false;

    QPointer<QLineEdit> editor_;
    int editRow_ = -1;
    int editColumn_ = -1;
};
