#pragma once
#include <QPoint>

// Where the scene pictures of a printed scene list stand on a page W x H (points):
// eight to a page narrower than it is high (two columns of four), nine to any other
// page (three by three). Pictures keep the stage's shape, and every value is a whole
// point, truncated.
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

private:
    bool portrait_;
    int pictureWidth_;
    int pictureHeight_;
    int columnStep_;
    int rowStep_;
};
