#include "platform/FolderChooser.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A name that is no folder yet, in a folder that exists: the caller makes it.
bool isNewFolder(const QFileInfo& folder)
{
    return !folder.exists() && folder.dir().exists();
}

} // namespace

FolderChooser::FolderChooser(const QString& title, const QString& defaultName, QWidget* parent)
    : QFileDialog(parent, title)
{
    // Qt's own dialog on every desktop: a system dialog would not take a new name.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's dialog greys its button for a name that does not exist yet; it is put right
    // after each of Qt's own updates, which are connected before these.
    const auto enableForNewFolder = [this] {
        auto* box = findChild<QDialogButtonBox*>();
        QPushButton* choose = box ? box->button(QDialogButtonBox::Open) : nullptr;
        const QStringList chosen = selectedFiles();
        if (choose && chosen.size() == 1 && isNewFolder(QFileInfo(chosen.first())))
            choose->setEnabled(true);
    };
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, enableForNewFolder);
    connect(this, &QFileDialog::currentChanged, this, enableForNewFolder);
    connect(this, &QFileDialog::directoryEntered, this, enableForNewFolder);
    selectFile(defaultName);
}

void FolderChooser::accept()
{
    const QStringList chosen = selectedFiles();
    if (chosen.size() != 1)
        return;
    const QFileInfo folder(chosen.first());
    if (isNewFolder(folder)) {
        chosen_ = folder.absoluteFilePath();
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted)
        chosen_ = folder.absoluteFilePath();
}
