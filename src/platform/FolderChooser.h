#pragma once
#include <QFileDialog>

// A folder chooser that takes a folder: one that exists (selected, or typed by name),
// the folder it shows when nothing is chosen, or the name of a new folder in the folder
// it shows, which the caller makes. A save dialog would open an existing folder
// instead of taking it.
class FolderChooser : public QFileDialog {
public:
    FolderChooser(const QString& title, const QString& defaultName, QWidget* parent = nullptr);
    // The folder taken; empty until the chooser is accepted.
    QString chosenFolder() const { return chosen_; }

    void accept() override;

private:
    QString chosen_;
};
