#pragma once
#include "pixels/Graphics.h"
#include "pixels/Picture.h"

#include <QPageLayout>
#include <functional>
#include <memory>

class QPrinter;

// A print job's pages: one Graphics that stays valid across pages, the page's width
// and height in points (the printable area; text size N is N points), and the first
// page the user asked for (1 when no range was chosen). The pages go out when the
// surface is destroyed.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    int width() const { return width_; }
    int height() const { return height_; }
    int firstPage() const { return firstPage_; }
    Graphics& graphics() { return *graphics_; }
    // Ends the page and starts a new, empty one.
    virtual void newPage() = 0;
    // Draws a whole picture scaled into `to`, in points. Here, at one pixel a point, it
    // is scaled as on the screen.
    virtual void drawPicture(const Picture& pic, const QRect& to);

protected:
    PrintSurface(int width, int height, int firstPage);
    // Borrowed painter setup shared by the implementations.
    void beginGraphics(QPainter& painter);
    void reapplyRenderHints(QPainter& painter);

    int width_;
    int height_;
    int firstPage_;
    std::unique_ptr<Graphics> graphics_;
};

// Renders the pages to pictures, one pixel a point, white pages; each finished page is
// handed to `deliver` (on newPage and at the end). Tests read printed pages from it.
class PicturePrintSurface : public PrintSurface {
public:
    PicturePrintSurface(const QPageLayout& layout, int firstPage, std::function<void(PicturePtr)> deliver);
    ~PicturePrintSurface() override;
    void newPage() override;

private:
    void beginPage();
    void endPage();

    std::function<void(PicturePtr)> deliver_;
    PicturePtr page_;
    std::unique_ptr<QPainter> painter_;
};

// Prints on a QPrinter (a printer, or a PDF file when the user prints to a file),
// the painter scaled to points.
class PrinterSurface : public PrintSurface {
public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    ~PrinterSurface() override;
    void newPage() override;
    // The picture goes to the printer whole and without loss, to be scaled to the page
    // at the printer's own resolution (smoothly where the painter scales it): one first
    // reduced to the page's points would lose rows and columns of its small letters.
    void drawPicture(const Picture& pic, const QRect& to) override;

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
};

namespace printing {
// The page setup a new one starts from: US Letter, portrait, a printable area of
// 576 x 734 points.
QPageLayout defaultPageSetup();
// Page Setup: the dialog for a new page setup; on OK it becomes the application's
// page setup, on Cancel the earlier one stays. True on OK.
bool runPageSetup();
// Starts printing: with no page setup yet, the page-setup dialog first (Cancel ends
// with nothing printed and nothing kept); then the print dialog. Null when cancelled.
std::unique_ptr<PrintSurface> begin();
// The line every printed page carries at its foot, in small italic type.
void drawFooter(PrintSurface& page);
}
