#pragma once
#include <QPageLayout>
#include <QDialog>
#include <memory>

// The Page Setup dialog. With a printer installed it is the system's page-setup dialog
// for that printer. Without one, printing goes to PDF files, for which the system's
// dialog is not made (Qt refuses it for them with a warning): the program's own dialog
// then offers the page sizes and the orientation.
namespace pagesetup {
// The dialog, set to `start`; the caller shows it.
std::unique_ptr<QDialog> makeDialog(const QPageLayout& start);
// The page size and orientation chosen in a dialog made by makeDialog, with the margins
// of its start.
QPageLayout chosenLayout(const QDialog& dialog);
}
