/*
 * Tests printing through the scripted platform layer. printing::begin shows page setup only while
 * no setup has been kept, then shows the print dialog, whose answer becomes the first page number,
 * and returns a PrintSurface. Drawing goes through one Graphics per surface. The scripted surface
 * renders each page as a picture and hands the pages over only when the surface is destroyed.
 * PrinterSurface draws onto a real QPrinter writing PDF, and the page-setup dialog is driven
 * through its named child widgets.
 */
#include "LayerFixture.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "platform/PageSetupDialog.h"
#include "platform/Printing.h"
#include "PdfPrinting.h"
#include "QtMessages.h"

#include <QComboBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

using PrintingTest = LayerTest;

TEST_F(PrintingTest, APrintedPageIsRenderedToAPicture)
{
    // One confirmed page setup and one print answer are queued; the answer 1 becomes the first
    // page.
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    scripted->printAnswers.push_back(1);
    // A window drawn onto the page, as the studio prints its rig.
    auto* w = new TestWindow(QStringLiteral("studio"), 80, 40);
    w->setBackgroundColor(Color(0, 0, 255));
    auto* canvas = new Canvas(w, 20, 10, 10, 10);
    canvas->onPaint = [](Graphics& g) {
        g.foreColor = Color(255, 0, 0);
        g.fillRect(0, 0, 10, 10);
    };
    {
        std::unique_ptr<PrintSurface> page = printing::begin();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->width(), 576);
        // The default layout is Letter, 612 by 792 points. Margins of 18 at the sides and 29 at
        // the top and bottom leave 576 by 734.
        EXPECT_EQ(page->height(), 734);
        EXPECT_EQ(page->firstPage(), 1);
        auto grid = Picture::create(80, 40, colors::black);
        w->drawInto(*grid, 0, 0);
        Graphics& g = page->graphics();
        g.drawPicture(*grid, QRect(0, 0, 160, 80), grid->bounds()); // scaled to twice its size
        g.foreColor = colors::black;
        g.drawRect(page->width() - 11, 70, 10, 10);
        g.italic = true;
        g.textSize = 9;
        g.drawString(QStringLiteral("Tarvex 3 - "), 2, page->height() - 12);
        EXPECT_TRUE(scripted->printedPages.empty()); // the page goes out at the end
    }
    ASSERT_EQ(scripted->printedPages.size(), 1u);
    const Picture& out = *scripted->printedPages[0];
    EXPECT_EQ(out.width(), 576);
    EXPECT_EQ(out.pixel(10, 10), Color(0, 0, 255));
    // The canvas covers window pixels 20..29 by 10..19, doubled to 40..59 by 20..39 on the page.
    // So 45,25 and 59,39 are red, and 61,41 is the blue background.
    EXPECT_EQ(out.pixel(45, 25), Color(255, 0, 0));
    EXPECT_EQ(out.pixel(59, 39), Color(255, 0, 0));
    EXPECT_EQ(out.pixel(61, 41), Color(0, 0, 255));
    EXPECT_EQ(out.pixel(300, 300), colors::white);
    // The frame at 565,70 is 10 wide, so 565,70 lies on its edge and 570,75 lies inside it.
    EXPECT_EQ(out.pixel(565, 70), colors::black);
    EXPECT_EQ(out.pixel(570, 75), colors::white);
    // Some ink on the footer's line, none far below it.
    bool ink = false;
    // The text is drawn at y = 734 - 12 = 722, so rows 712 to 723 are searched for any non-white
    // pixel.
    for (int y = 734 - 22; y < 734 - 10; ++y)
        for (int x = 2; x < 60; ++x)
            ink = ink || out.pixel(x, y) != colors::white;
    EXPECT_TRUE(ink);
}

TEST_F(PrintingTest, TheFirstPrintAsksForAPageSetupThatLaterPrintsShare)
{
    // Cancelled: nothing printed, nothing kept, asked again next time.
    EXPECT_EQ(printing::begin(), nullptr);
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    EXPECT_EQ(scripted->printDialogs, 0);
    EXPECT_FALSE(app.printerSetup);

    QPageLayout landscape = printing::defaultPageSetup();
    landscape.setOrientation(QPageLayout::Landscape);
    scripted->pageSetupAnswers.push_back(landscape);
    scripted->printAnswers.push_back(std::nullopt); // print dialog cancelled
    EXPECT_EQ(printing::begin(), nullptr);
    EXPECT_EQ(scripted->pageSetupDialogs, 2);
    ASSERT_TRUE(app.printerSetup); // the confirmed setup stays
    scripted->printAnswers.push_back(2);
    auto surface = printing::begin();
    EXPECT_EQ(scripted->pageSetupDialogs, 2); // no second page-setup dialog
    ASSERT_TRUE(surface);
    // The kept landscape setup makes the page wider than tall, and the print answer 2 becomes the
    // first page.
    EXPECT_GT(surface->width(), surface->height());
    EXPECT_EQ(surface->firstPage(), 2);

    // Page Setup cancelled keeps the earlier setup; confirmed replaces it.
    EXPECT_FALSE(printing::runPageSetup());
    EXPECT_EQ(app.printerSetup->orientation(), QPageLayout::Landscape);
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    EXPECT_TRUE(printing::runPageSetup());
    EXPECT_EQ(app.printerSetup->orientation(), QPageLayout::Portrait);
}

TEST_F(PrintingTest, PagesFollowOneAnotherWithOneGraphics)
{
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    scripted->printAnswers.push_back(1);
    {
        auto surface = printing::begin();
        Graphics& g = surface->graphics();
        g.foreColor = Color(10, 20, 30);
        g.fillRect(0, 0, 5, 5);
        surface->newPage();
        // newPage hands out the same Graphics object, so code holding g keeps drawing on the new
        // page.
        EXPECT_EQ(&surface->graphics(), &g);
        g.fillRect(10, 10, 5, 5);
    }
    ASSERT_EQ(scripted->printedPages.size(), 2u);
    EXPECT_EQ(scripted->printedPages[0]->pixel(2, 2), Color(10, 20, 30));
    EXPECT_EQ(scripted->printedPages[0]->pixel(12, 12), colors::white);
    EXPECT_EQ(scripted->printedPages[1]->pixel(2, 2), colors::white); // a new page starts empty
    EXPECT_EQ(scripted->printedPages[1]->pixel(12, 12), Color(10, 20, 30));
}

TEST_F(PrintingTest, PrintingToAFileWritesAPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(printing::defaultPageSetup());
    {
        PrinterSurface surface(std::move(printer));
        EXPECT_EQ(surface.width(), 576);
        EXPECT_EQ(surface.firstPage(), 1);
        surface.graphics().fillRect(0, 0, 100, 100);
        surface.newPage();
        surface.graphics().drawString(QStringLiteral("Tarvex 3 - "), 2, 700);
    }
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted only when followed by a newline, a return or a space, so the
    // page-tree entry, whose type begins the same way, is not counted too.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

// With no printer installed printing goes to PDF files. Page Setup then offers the page
// sizes and the orientation without a warning from Qt, and what is chosen there is
// the page of the next PDF printed.
TEST_F(PrintingTest, PageSetupWithoutAPrinterChoosesThePageOfTheNextPdf)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    QPageLayout chosen;
    {
        QtMessageCapture qt;
        const std::unique_ptr<QDialog> dialog = pagesetup::makeDialog(printing::defaultPageSetup());
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(qt.messages.empty()) << qt.messages.front().toStdString();
        // The widgets are found by object name, and the size combo holds each QPageSize id as item
        // data.
        auto* size = dialog->findChild<QComboBox*>(QStringLiteral("pageSize"));
        auto* landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"));
        ASSERT_TRUE(size && landscape);
        EXPECT_EQ(pagesetup::chosenLayout(*dialog).pageSize().id(), QPageSize::Letter); // as it starts
        EXPECT_EQ(pagesetup::chosenLayout(*dialog).orientation(), QPageLayout::Portrait);
        size->setCurrentIndex(size->findData(int(QPageSize::A4)));
        landscape->click();
        dialog->accept();
        chosen = pagesetup::chosenLayout(*dialog);
        EXPECT_TRUE(qt.messages.empty());
    }
    EXPECT_EQ(chosen.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(chosen.orientation(), QPageLayout::Landscape);
    // Changing the size and orientation leaves the default margins untouched.
    EXPECT_EQ(chosen.margins(), printing::defaultPageSetup().margins());

    // Page Setup keeps it; the next print is a landscape A4 page.
    scripted->pageSetupAnswers.push_back(chosen);
    ASSERT_TRUE(printing::runPageSetup());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageLayout(*app.printerSetup);
    {
        PrinterSurface surface(std::move(printer));
        // A4 across is 842 by 595 points; less the 18 and 29 point margins, that leaves 806 by
        // 537.
        EXPECT_EQ(surface.width(), 842 - 18 - 18);
        EXPECT_EQ(surface.height(), 595 - 29 - 29);
    }
    // The page is rendered by an external tool, so this part is skipped when the tool is absent.
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    std::string error;
    const std::vector<QImage> pages = pdfpages::render(path, dir.path(), error);
    ASSERT_EQ(pages.size(), 1u) << error;
    EXPECT_EQ(pages[0].size(), QSize(842, 595)); // A4 across, at a pixel a point
}

} // namespace
