/*
 * Chooses a page-setup dialog by whether any printer is installed, and reads the chosen layout
 * back from it. makeDialog returns either the system dialog over a private QPrinter or the
 * program's own dialog. chosenLayout tells the two apart by dynamic_cast and asks the one it
 * finds. The dialog must still exist when its layout is read.
 */
#include "platform/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>

namespace {

// The system's dialog, on a printer of its own.
struct PrinterOwner {
    QPrinter printer_;
};
// PrinterOwner comes first among the bases, so printer_ is built before QPageSetupDialog receives
// its address and is destroyed after it.
class SystemPageSetup : private PrinterOwner, public QPageSetupDialog {
public:
    explicit SystemPageSetup(const QPageLayout& start) : QPageSetupDialog(&printer_)
    {
        printer_.setPageLayout(start);
    }
    // The dialog edits the printer's layout in place, so the choice is read back from the printer.
    QPageLayout chosen() const { return printer_.pageLayout(); }
};

// The program's own dialog for printing to PDF files: a page size and an orientation.
class PdfPageSetup : public QDialog {
public:
    explicit PdfPageSetup(const QPageLayout& start) : start_(start)
    {
        setWindowTitle(QStringLiteral("Page Setup"));
        sizes_ = new QComboBox(this);
        sizes_->setObjectName(QStringLiteral("pageSize"));
        for (QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid, QPageSize::Executive,
                                         QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
            sizes_->addItem(QPageSize::name(id), int(id));
        // A start size outside the eight listed is inserted at the top so it stays selected. For
        // example, a start of A6 adds A6 at index 0, and findData then returns 0.
        const QPageSize::PageSizeId current = start.pageSize().id();
        if (sizes_->findData(int(current)) < 0)
            sizes_->insertItem(0, start.pageSize().name(), int(current));
        sizes_->setCurrentIndex(sizes_->findData(int(current)));

        portrait_ = new QRadioButton(QStringLiteral("Portrait"), this);
        portrait_->setObjectName(QStringLiteral("portrait"));
        landscape_ = new QRadioButton(QStringLiteral("Landscape"), this);
        landscape_->setObjectName(QStringLiteral("landscape"));
        (start.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
        auto* orientation = new QHBoxLayout;
        orientation->addWidget(portrait_);
        orientation->addWidget(landscape_);

        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* form = new QFormLayout(this);
        form->addRow(QStringLiteral("Paper size:"), sizes_);
        form->addRow(QStringLiteral("Orientation:"), orientation);
        form->addRow(buttons);
    }

    QPageLayout chosen() const
    {
        // Copying the start keeps its margins and units; only the size and the orientation change.
        QPageLayout layout = start_;
        layout.setPageSize(QPageSize(QPageSize::PageSizeId(sizes_->currentData().toInt())));
        layout.setOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
        return layout;
    }

private:
    QPageLayout start_;
    QComboBox* sizes_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
};

} // namespace

std::unique_ptr<QDialog> pagesetup::makeDialog(const QPageLayout& start)
{
    // Any installed printer, whatever its name, selects the system dialog.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return std::make_unique<SystemPageSetup>(start);
    return std::make_unique<PdfPageSetup>(start);
}

QPageLayout pagesetup::chosenLayout(const QDialog& dialog)
{
    if (const auto* system = dynamic_cast<const SystemPageSetup*>(&dialog))
        return system->chosen();
    if (const auto* pdf = dynamic_cast<const PdfPageSetup*>(&dialog))
        return pdf->chosen();
    // A dialog from elsewhere yields a default-constructed layout.
    return QPageLayout();
}
