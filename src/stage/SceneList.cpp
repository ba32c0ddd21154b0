// The scene list: its rows, the scenes they name, and how the list paints and edits them.
#include "stage/SceneList.h"

#include "pixels/Graphics.h"
#include "platform/ListBox.h"
#include "platform/Services.h"
#include "stage/Scene.h"

#include <QLineEdit> // the list box's editor pointer needs the full type
#include <algorithm>
#include <utility>

namespace {

constexpr QChar carriageReturn(13);
constexpr QChar tab(9);
constexpr QChar returnKey(13);
constexpr QChar enterKey(3);
// The note's first baseline in its cell, and its left edge.
constexpr int noteLeft = 2;
constexpr int noteBaseline = 11;

// Line breaks as any editor or file may give them, as the program keeps them in a note.
QString withCarriageReturns(QString text)
{
    // A search for two characters crawls through a long note: only where there is a LF
    // can there be a CRLF.
    if (text.contains(QChar(10)))
        text.replace(QStringLiteral("\r\n"), QString(carriageReturn));
    for (QChar c : {QChar(10), QChar(0x2029), QChar(0x2028)})
        text.replace(c, carriageReturn);
    return text;
}

QString withoutLineBreaks(QString text)
{
    for (QChar c : {QChar(13), QChar(10), QChar(0x2029), QChar(0x2028)})
        text.remove(c);
    return text;
}

} // namespace

SceneList::SceneList(ListBox& list, std::function<void()> touchScenes)
    : list_(list), touchScenes_(std::move(touchScenes))
{
    list_.onCellBackgroundPaint = [this](Graphics& g, int row, int column) { return paintPicture(g, row, column); };
    list_.onCellTextPaint = [this](Graphics& g, int row, int column, int, int) { return paintNote(g, row, column); };
    list_.onCellTextChange = [this](int row, int column) { cellTextChanged(row, column); };
    list_.onCellKeyDown = [this](int row, int column, const QString& key) { return cellKeyDown(row, column, key); };
}

SceneList::~SceneList()
{
    // The list may outlive the scenes while its window is taken down.
    list_.onCellBackgroundPaint = nullptr;
    list_.onCellTextPaint = nullptr;
    list_.onCellTextChange = nullptr;
    list_.onCellKeyDown = nullptr;
}

// --- The rows ------------------------------------------------------------------------------

int SceneList::rowCount() const
{
    return list_.rowCount();
}

int SceneList::sceneNumber(int row) const
{
    if (row < 0 || row >= list_.rowCount())
        return -1;
    // The program alone writes the column; a number it cannot read names no scene.
    bool ok = false;
    const int n = list_.cell(row, numberColumn).toInt(&ok);
    return ok ? n : -1;
}

const Scene* SceneList::scene(int n) const
{
    const auto it = scenes_.find(n);
    return it == scenes_.end() ? nullptr : it->second.get();
}

const Scene* SceneList::sceneOfRow(int row) const
{
    return scene(sceneNumber(row));
}

PicturePtr SceneList::getScenePicture(int n) const
{
    if (const Scene* s = scene(n))
        return s->pictureOrBlack();
    return Picture::create(Scene::pictureWidth, Scene::pictureHeight, colors::black);
}

QString SceneList::note(int row) const
{
    return list_.cell(row, noteColumn);
}

QString SceneList::seconds(int row) const
{
    return list_.cell(row, secondsColumn);
}

void SceneList::setNote(int row, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    list_.setCell(row, noteColumn, withCarriageReturns(text));
    touchScenes_();
    scenesChanged();
}

void SceneList::setSeconds(int row, const QString& text)
{
    if (row < 0 || row >= rowCount())
        return;
    list_.setCell(row, secondsColumn, withoutLineBreaks(text));
    touchScenes_();
}

int SceneList::selectedRow() const
{
    return list_.selectedCount() == 1 ? list_.listIndex() : -1;
}

// --- Changing the rows ---------------------------------------------------------------------

int SceneList::appendScene(std::unique_ptr<Scene> scene, const QString& seconds, const QString& note)
{
    const int n = nextSceneNumber_++;
    scenes_[n] = std::move(scene);
    list_.addRow(QStringList{QString::number(n), QString(), withCarriageReturns(note), withoutLineBreaks(seconds)});
    scenesChanged();
    return list_.rowCount() - 1;
}

void SceneList::replaceScene(int row, std::unique_ptr<Scene> scene)
{
    const int n = sceneNumber(row);
    if (n < 0)
        return;
    scenes_[n] = std::move(scene);
    list_.update();
    scenesChanged();
}

void SceneList::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    list_.removeRow(row);
    scenesChanged();
}

void SceneList::clearScenes()
{
    scenes_.clear();
    nextSceneNumber_ = 1;
    list_.deleteAllRows();
    resizeListBox();
    scenesChanged();
}

void SceneList::scenesChanged()
{
    if (changesTogether_ > 0)
        changedTogether_ = true;
    else if (onScenesChanged)
        onScenesChanged();
}

SceneList::ChangesTogether::~ChangesTogether()
{
    if (--list_.changesTogether_ == 0 && std::exchange(list_.changedTogether_, false))
        list_.scenesChanged();
}

int SceneList::fittingHeight() const
{
    return std::min(rowCount() + 1, mostRowsShown) * rowHeight;
}

void SceneList::resizeListBox()
{
    list_.setBounds(list_.left(), list_.top(), list_.QWidget::width(), fittingHeight());
}

// --- Painting and editing ------------------------------------------------------------------

bool SceneList::paintPicture(Graphics& g, int row, int column) const
{
    if (column != pictureColumn)
        return false;
    const Scene* s = sceneOfRow(row);
    if (!s)
        return false;
    const int w = g.width() - 3;
    const int h = g.height() - 3;
    if (const PicturePtr& pic = s->getScenePicture()) {
        g.drawPicture(*pic, QRect(1, 1, w, h), pic->bounds());
    } else {
        g.foreColor = colors::black;
        g.fillRect(1, 1, w, h);
    }
    return true;
}

bool SceneList::paintNote(Graphics& g, int row, int column) const
{
    if (column != noteColumn)
        return false;
    g.drawString(note(row), noteLeft, noteBaseline, g.width() - noteLeft);
    return true;
}

void SceneList::cellTextChanged(int row, int column)
{
    // A pasted line break is kept the program's way; the editor shows what it holds.
    const QString text = list_.cell(row, column);
    const QString kept = column == noteColumn ? withCarriageReturns(text) : withoutLineBreaks(text);
    if (kept != text)
        list_.setCell(row, column, kept);
    touchScenes_();
    if (column == noteColumn)
        scenesChanged();
}

bool SceneList::cellKeyDown(int row, int column, const QString& key)
{
    const QChar c = key.isEmpty() ? QChar() : key.front();
    if (c != returnKey && c != tab && c != enterKey)
        return false;
    const bool back = services().modifiers().shift;
    const int last = rowCount() - 1;
    int toRow = row;
    int toColumn = column;
    if (c == returnKey) {
        toRow = back ? row - 1 : row + 1;
    } else if (c == tab && !back) {
        if (column == noteColumn)
            toColumn = secondsColumn;
        else
            toRow = row + 1, toColumn = noteColumn;
    } else if (c == tab) {
        if (column == secondsColumn)
            toColumn = noteColumn;
        else
            toRow = row - 1, toColumn = secondsColumn;
    }
    // Enter, and a move past the first or last row, leave the editing where it is.
    if ((toRow != row || toColumn != column) && toRow >= 0 && toRow <= last)
        list_.editCell(toRow, toColumn);
    return true;
}
