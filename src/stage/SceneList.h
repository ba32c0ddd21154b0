#pragma once
#include "pixels/Picture.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class Graphics;
class ListBox;
class Scene;

// The stage's scene list: the scene order. Each row of the list control names its scene
// by number (in a hidden first column) and holds the scene's picture cell, its note and
// its fade time in seconds; the scenes themselves are kept here by number.
//
// Numbers are given in order and never twice: a deleted row leaves its scene behind
// under its number, and only clearScenes forgets the scenes and starts again at 1. Rows
// are only appended or removed, so they stand in increasing number order.
//
// What the slide show and printing read: rowCount, sceneNumber, scene / scenePicture,
// note, seconds and selectedRow; the slide show writes caption edits with setNote. A
// note holds CR as its line break; the seconds never hold a line break.
//
// The list control paints the rows from here: the picture cell scales the scene's
// picture anew at every paint, the note is wrapped to its column. Return and Tab move
// the cell being edited to the next cell (with Shift, back); see cellKeyDown.
class SceneList {
public:
    // The columns of the list control.
    static constexpr int numberColumn = 0;
    static constexpr int pictureColumn = 1;
    static constexpr int noteColumn = 2;
    static constexpr int secondsColumn = 3;
    static constexpr int rowHeight = 66;
    // The list grows to show this many rows and then scrolls.
    static constexpr int mostRowsShown = 4;
    // The list holds this many scenes at most, recorded or read from shows, so a show
    // saved can always be read back whole.
    static constexpr int mostScenes = 1000;

    // touchScenes marks the scene list changed; it is called for every edit of a note
    // or a time, by the user or through setNote and setSeconds.
    SceneList(ListBox& list, std::function<void()> touchScenes);
    ~SceneList();
    SceneList(const SceneList&) = delete;
    SceneList& operator=(const SceneList&) = delete;

    ListBox& listBox() const { return list_; }

    // --- The rows, top to bottom ------------------------------------------------------
    int rowCount() const;
    bool isFull() const { return rowCount() >= mostScenes; }
    // The scene number in the row; -1 for a row that does not exist.
    int sceneNumber(int row) const;
    // The scene numbered n, or that of a row; null when there is none.
    const Scene* scene(int n) const;
    const Scene* sceneOfRow(int row) const;
    // The picture of scene n (480 x 264): the record's own object, or a black picture
    // when the scene or its picture is missing. Never null but when memory runs out.
    PicturePtr getScenePicture(int n) const;
    QString note(int row) const;
    QString seconds(int row) const;
    // Edits of a row's note and time; both mark the list changed. Line breaks in a note
    // become CR; a time loses its line breaks.
    void setNote(int row, const QString& text);
    void setSeconds(int row, const QString& text);
    // The one selected row; -1 when none is selected.
    int selectedRow() const;

    // --- Changing the rows (the stage's commands and the show reader) --------------------
    // The number the next new row takes.
    int nextSceneNumber() const { return nextSceneNumber_; }
    // Appends a row taking the next number for `scene` (which may be null), with its
    // time and note; returns the new row's index. Marks nothing changed.
    int appendScene(std::unique_ptr<Scene> scene, const QString& seconds, const QString& note = QString());
    // The scene of the row's number becomes `scene`; the one it held is dropped.
    void replaceScene(int row, std::unique_ptr<Scene> scene);
    // Takes a row out of the list; its scene stays under its number.
    void removeRow(int row);
    // Forgets every row and scene; numbering starts again at 1. Marks nothing changed.
    void clearScenes();
    // The height of the list for its rows: one empty row below the last, at most four.
    int fittingHeight() const;
    // Gives the list the fitting height.
    void resizeListBox();

    // Called after a row is appended, a row's scene replaced, a row removed, the list
    // cleared or a note edited, so a view of the rows (the slide show) shows its
    // current row again.
    std::function<void()> onScenesChanged;

    // While one lives, the changes of the rows are told once, when the last one goes: a
    // show read row by row has the slide show show its row again once, not at every row.
    class ChangesTogether {
    public:
        explicit ChangesTogether(SceneList& list) : list_(list) { ++list_.changesTogether_; }
        ~ChangesTogether();
        ChangesTogether(const ChangesTogether&) = delete;
        ChangesTogether& operator=(const ChangesTogether&) = delete;

    private:
        SceneList& list_;
    };

private:
    // Tells onScenesChanged now, or when the changes made together end.
    void scenesChanged();
    bool paintPicture(Graphics& g, int row, int column) const;
    bool paintNote(Graphics& g, int row, int column) const;
    void cellTextChanged(int row, int column);
    bool cellKeyDown(int row, int column, const QString& key);

    ListBox& list_;
    std::function<void()> touchScenes_;
    std::map<int, std::unique_ptr<Scene>> scenes_;
    int nextSceneNumber_ = 0;
    int changesTogether_ = 0;
    bool changedTogether_ = false;
};
