#pragma once
// Printing through the real printer path into a PDF file, and the file's pages turned
// into pictures by pdftoppm (poppler-utils) for checking by pixels.
#include "platform/Printing.h"
#include "platform/ScriptedServices.h"

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <vector>

// The print dialog of the program answered with "Save as PDF" into a file.
class PdfServices : public ScriptedServices {
public:
    explicit PdfServices(QString path) : path_(std::move(path)) {}
    std::unique_ptr<PrintSurface> printDialog(const QPageLayout& setup) override
    {
        ++printDialogs;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path_);
        printer->setPageLayout(setup);
        return std::make_unique<PrinterSurface>(std::move(printer));
    }

private:
    QString path_;
};

// Whether every channel of a and b lies within `tolerance`: printed and JPEG pictures
// come back close to what was drawn, not equal.
inline bool near(Color a, Color b, int tolerance)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance
        && std::abs(a.blue - b.blue) <= tolerance;
}

namespace pdfpages {

// The pdftoppm program; empty when it is not installed.
inline QString pdftoppm()
{
    return QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
}

// Every page of the PDF file as a picture at `dpi` pixels an inch (by default 72, one
// pixel a point), written into `folder` as PNG files; empty, with the reason in `error`,
// on failure.
inline std::vector<QImage> render(const QString& pdf, const QString& folder, std::string& error, int dpi = 72)
{
    QProcess p;
    p.start(pdftoppm(), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                         QDir(folder).filePath(QStringLiteral("page"))});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        error = p.readAllStandardError().toStdString();
        return {};
    }
    // page-1.png, or page-01.png and on when there are ten pages or more: in name order.
    std::vector<QImage> pages;
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

} // namespace pdfpages
