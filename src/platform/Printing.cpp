/*
 * Print surfaces share a page size in points, a first page of at least 1, and one Graphics built
 * over a borrowed painter by beginGraphics. PicturePrintSurface paints each page into a white
 * picture and hands it on; PrinterSurface paints on a QPrinter scaled to points. The printing
 * functions keep the application's page setup and run the dialogs through services().
 */
#include "platform/Printing.h"
#include "platform/Application.h"
#include "platform/Services.h"

#include <QPainter>
#include <QPrinter>

// A first page of 0, or any value below 1, becomes 1.
PrintSurface::PrintSurface(int width, int height, int firstPage)
    : width_(width), height_(height), firstPage_(firstPage < 1 ? 1 : firstPage)
{
}

void PrintSurface::drawPicture(const Picture& pic, const QRect& to)
{
    graphics().drawPicture(pic, to, pic.bounds());
}

void PrintSurface::reapplyRenderHints(QPainter& painter)
{
    // This runs after each begin, so every page starts with line, picture and text smoothing off.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
}

void PrintSurface::beginGraphics(QPainter& painter)
{
    graphics_ = std::make_unique<Graphics>(painter, width_, height_);
}

PicturePrintSurface::PicturePrintSurface(const QPageLayout& layout, int firstPage,
                                         std::function<void(PicturePtr)> deliver)
    : PrintSurface(layout.paintRectPoints().width(), layout.paintRectPoints().height(), firstPage),
      deliver_(std::move(deliver)), painter_(std::make_unique<QPainter>())
{
    // The painter must be active on the first page before the Graphics is built over it.
    beginPage();
    beginGraphics(*painter_);
}

PicturePrintSurface::~PicturePrintSurface()
{
    // The last page is delivered here.
    endPage();
}

void PicturePrintSurface::beginPage()
{
    // The page is at least 1 by 1 even for an empty layout. If creation fails, the painter is not
    // begun and endPage delivers nothing.
    page_ = Picture::create(std::max(1, width_), std::max(1, height_), colors::white);
    if (page_ && painter_->begin(&page_->image()))
        reapplyRenderHints(*painter_);
}

void PicturePrintSurface::endPage()
{
    // The painter is ended first so the image holds all its drawing before it is delivered.
    if (painter_->isActive())
        painter_->end();
    if (page_ && deliver_)
        deliver_(page_);
    page_ = nullptr;
}

void PicturePrintSurface::newPage()
{
    endPage();
    beginPage();
}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer)
    : PrintSurface(printer->pageLayout().paintRectPoints().width(), printer->pageLayout().paintRectPoints().height(),
                   printer->fromPage()), // 0 when no range was chosen: the base class makes it 1
      printer_(std::move(printer)), painter_(std::make_unique<QPainter>())
{
    // If begin fails, nothing is scaled, and drawPicture returns without drawing.
    if (painter_->begin(printer_.get())) {
        // Logical points, 72 to the inch, whatever the printer's resolution.
        const double s = printer_->resolution() / 72.0;
        // At 1200 dpi, s is about 16.67, so a 576-point width spans 9600 device pixels.
        painter_->scale(s, s);
        reapplyRenderHints(*painter_);
    }
    beginGraphics(*painter_);
}

PrinterSurface::~PrinterSurface()
{
    if (painter_->isActive())
        painter_->end();
}

void PrinterSurface::newPage()
{
    // The painter stays active across pages, so the same Graphics goes on drawing.
    printer_->newPage();
}

void PrinterSurface::drawPicture(const Picture& pic, const QRect& to)
{
    if (to.isEmpty() || !painter_->isActive())
        return;
    // save and restore keep these hints out of later drawing.
    painter_->save();
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter_->setRenderHint(QPainter::LosslessImageRendering, true);
    // A picture with a mask is converted to ARGB so that the mask prints as transparency.
    painter_->drawImage(QRectF(to), pic.hasMask() ? pic.toARGB() : pic.image());
    painter_->restore();
}

QPageLayout printing::defaultPageSetup()
{
    // On Letter's 612 by 792 points, margins of 18 and 29 leave 576 by 734.
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 29, 18, 29),
                       QPageLayout::Point);
}

bool printing::runPageSetup()
{
    const std::optional<QPageLayout> setup = services().pageSetupDialog(defaultPageSetup());
    // On Cancel the earlier setup stays unchanged.
    if (!setup)
        return false;
    if (Application* app = Application::current())
        app->printerSetup = *setup;
    return true;
}

std::unique_ptr<PrintSurface> printing::begin()
{
    Application* app = Application::current();
    // A saved setup skips the page-setup dialog.
    std::optional<QPageLayout> setup = app ? app->printerSetup : std::nullopt;
    if (!setup) {
        setup = services().pageSetupDialog(defaultPageSetup());
        if (!setup)
            return nullptr;
        // The setup is kept even if the print dialog that follows is cancelled.
        if (app)
            app->printerSetup = setup;
    }
    return services().printDialog(*setup);
}

void printing::drawFooter(PrintSurface& page)
{
    Graphics& g = page.graphics();
    // The caller's italic and size are restored after the footer is drawn.
    const bool italic = g.italic;
    const int size = g.textSize;
    g.italic = true;
    g.textSize = 9;
    g.foreColor = colors::black;
    g.drawString(QStringLiteral("Tarvex 3 - "), 2, page.height() - 12);
    g.italic = italic;
    g.textSize = size;
}
