#pragma once
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <memory>
#include <optional>

// Drawing with the program's old conventions, over a QPainter:
// - no antialiasing, integer pixels;
// - the pen is penWidth x penHeight and hangs right of and below the path, so a
//   frame of w x h covers exactly w x h pixels and a line's pixels lie right/below it;
// - fills cover exactly their w x h box;
// - text sizes are pixels and text is drawn at its baseline; CR or LF break lines.
// A Graphics either draws into a Picture (opening its own painter when needed) or
// borrows a painter set up by a widget's paint event or a printer.
class Graphics {
public:
    explicit Graphics(Picture& target);
    Graphics(QPainter& painter, int width, int height);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Only this part of the surface will be seen (a paint event's exposed part):
    // lines, rectangles and pictures wholly outside it are not drawn at all, which
    // spares a repaint of a small part the cost of the drawing elsewhere.
    void setExposed(const QRect& part) { exposed_ = part; }

    // Drawing state, as the old graphics object had it.
    Color foreColor = colors::black;
    int penWidth = 1;
    int penHeight = 1;
    int textSize = 0; // 0 = the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static constexpr int defaultTextSize = 12;
    static QString fontFamily();

    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int w, int h);
    void fillRect(int x, int y, int w, int h);
    void drawOval(int x, int y, int w, int h);
    void fillOval(int x, int y, int w, int h);
    // Corner sizes are the corner oval's width and height.
    void drawRoundRect(int x, int y, int w, int h, int ovalWidth, int ovalHeight);
    void fillRoundRect(int x, int y, int w, int h, int ovalWidth, int ovalHeight);
    // Draws text with its first baseline at y. Lines break at CR and LF, and at word
    // boundaries when wrapWidth is positive. Text past what the surface can show is
    // never laid out, so a text of any length costs what fits.
    void drawString(const QString& text, int x, int y, int wrapWidth = 0);
    // The start of a line of text that reaches `pixels` wide in that font: all of an
    // ordinary line, and of a far longer one no more than shows.
    static QStringView partShownIn(QStringView line, const QFontMetrics& fm, int pixels);
    int stringWidth(const QString& text) const;
    int textHeight() const;
    int textAscent() const;

    void setPixel(int x, int y, Color c);

    // Draws a picture at (x, y), through its mask.
    void drawPicture(const Picture& src, int x, int y);
    // Draws the part `from` of a picture scaled into `to` (nearest neighbour).
    void drawPicture(const Picture& src, const QRect& to, const QRect& from);

    // The painter, set up for this graphics (shapes draw through it).
    QPainter& painter();
    QFont font() const;

private:
    void applyFill();
    void endOwnPainter();
    bool unseen(int x, int y, int w, int h) const { return exposed_ && !exposed_->intersects(QRect(x, y, w, h)); }

    Picture* picture_ = nullptr;
    std::unique_ptr<QPainter> ownPainter_;
    QPainter* painter_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::optional<QRect> exposed_;
};
