#pragma once
#include "pixels/Picture.h"

#include <QPoint>
#include <QRect>
#include <QString>

class PrintSurface;

// What a printed scene list reads of the scene list: its rows in order, and each row's
// scene picture (null when the scene has none) and note.
class SceneRows {
public:
    virtual int rowCount() const = 0;
    virtual PicturePtr picture(int row) const = 0;
    virtual QString note(int row) const = 0;

protected:
    ~SceneRows() = default;
};

// The scene list printed as a catalogue of scene pictures with their notes: eight to a
// page narrower than it is high (two columns of four), nine to any other page (three by
// three). Pictures keep the stage's shape; every place is a whole point, truncated.
class ScenePages {
public:
    ScenePages(int pageWidth, int pageHeight);

    bool isPortrait() const { return portrait_; }
    int columns() const { return portrait_ ? 2 : 3; }
    int rows() const { return portrait_ ? 4 : 3; }
    int perPage() const { return columns() * rows(); }
    int pictureWidth() const { return pictureWidth_; }
    int pictureHeight() const { return pictureHeight_; }
    // The top-left corner of the page's cell i (0 to perPage - 1), in reading order.
    QPoint cellOrigin(int i) const;
    // The first list row printed on page n (counting from 1).
    int firstRowOfPage(int n) const { return (n - 1) * perPage(); }

    // Prints the rows from the first page asked for to the last row, whatever last page
    // was asked for; a new page starts only while rows remain.
    static void print(PrintSurface& page, const SceneRows& scenes);
    // One row's cell: its picture scaled into `r` and framed (black when it has none),
    // its note below in upright type wrapped to the picture's width; nothing for a row
    // the list does not have.
    static void printAScene(PrintSurface& page, const SceneRows& scenes, int row, const QRect& r);

private:
    bool portrait_;
    int pictureWidth_;
    int pictureHeight_;
    int columnStep_;
    int rowStep_;
};
