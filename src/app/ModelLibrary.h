#pragma once
#include "pixels/Picture.h"

#include <QString>
#include <QStringList>

// The models a user can light: the picture files of the folder "Models" beside the
// program, listed as the items of Model > Add. Element 0 is the fixed "Sphere"; a
// "-" element is a separator and counts as a position. A model is known everywhere
// by the text of its element.
class ModelLibrary {
public:
    ModelLibrary();

    // Lists the model files of `modelsFolder` after "Sphere", in name order ignoring
    // case, with a separator before each new group of names (the text before the first
    // "-"); files whose names hold a line break are left out. A missing folder lists
    // "Cannot find Models folder" instead.
    void createModelsMenu(const QString& modelsFolder);

    const QStringList& items() const { return items_; }
    int modelNameMaxIndex() const { return modelNameMaxIndex_; }
    // True while element 1 holds the missing-folder message instead of a model.
    bool modelMsg() const { return modelMsg_; }
    QString itemText(int i) const { return (i >= 0 && i < items_.size()) ? items_[i] : QString(); }

    // Opens the picture of element i's model from `modelsFolder`; null when there is
    // none, after telling the user why where the user can do something about it.
    PicturePtr getMenuModel(int i, const QString& modelsFolder) const;
    // The element whose text is `name` (blanks trimmed, case ignored); 0, the
    // "Sphere", when none is.
    int getModelIndexFromName(const QString& name) const;

    // A file name without its three-letter extension ("Torsa.tmd" gives "Torsa").
    static QString stripExtension(const QString& s);
    // The group of a model name: the text before the first "-", untrimmed; else the
    // whole name trimmed.
    static QString groupOf(const QString& name);

    static inline const QString sphere = QStringLiteral("Sphere");
    static inline const QString missingFolderItem = QStringLiteral("Cannot find Models folder");

private:
    QStringList items_;
    int modelNameMaxIndex_ = 0;
    bool modelMsg_ = false;
};
