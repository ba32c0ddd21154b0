/*
 * Lists the model files of a folder as the Model > Add items and opens a model's picture by the
 * text of its item. createModelsMenu must run first: until then modelNameMaxIndex_ is 0 and
 * lookups by name find only "Sphere".
 */
#include "app/ModelLibrary.h"

#include "platform/FileTypes.h"
#include "pixels/ImageFiles.h"
#include "platform/Services.h"

#include <QDir>
#include <QFileInfo>

namespace {
// The folder's entries in one order on every machine: by name, ignoring case.
QFileInfoList listing(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}
}

ModelLibrary::ModelLibrary() : items_{sphere} {}

QString ModelLibrary::stripExtension(const QString& s)
{
    // Only a dot fourth from the end counts: "Torsa.tmd" gives "Torsa", while "a.jpeg" stays as it
    // is.
    if (s.size() >= 4 && s.at(s.size() - 4) == QLatin1Char('.'))
        return s.left(s.size() - 4);
    return s;
}

QString ModelLibrary::groupOf(const QString& name)
{
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    // "Cat - Tabby" gives "Cat " with its blank, but "Cat-Black" gives "Cat", so the two fall in
    // different groups and are split by a separator.
    return dash >= 0 ? name.left(dash) : name.trimmed();
}

void ModelLibrary::createModelsMenu(const QString& modelsFolder)
{
    items_ = QStringList{sphere};
    modelNameMaxIndex_ = 0;
    modelMsg_ = false;
    // The message becomes element 1, and modelNameMaxIndex_ stays 0 so that lookups by name never
    // match it.
    if (modelsFolder.isEmpty() || !QFileInfo(modelsFolder).isDir()) {
        items_ << missingFolderItem;
        modelMsg_ = true;
        return;
    }
    // Starting from "Sphere", the first model gets a separator unless its group is "Sphere"
    // ignoring case.
    QString previousGroup = sphere;
    for (const QFileInfo& file : listing(modelsFolder, QDir::Files)) {
        if (file.isHidden() || !filetypes::matches(file.fileName(), QStringLiteral("model")))
            continue;
        const QString name = stripExtension(file.fileName());
        if (name.toLower() == QLatin1String("sphere"))
            continue; // that file stands behind the fixed first item
        // A show stores a model's name as one line of its file and finds the model
        // again by it: a name with a line break could not come back.
        if (name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n')))
            continue;
        const QString group = groupOf(name);
        if (group.compare(previousGroup, Qt::CaseInsensitive) != 0)
            items_ << QStringLiteral("-");
        items_ << name;
        previousGroup = group;
    }
    // The index of the last element; the separators count as positions.
    modelNameMaxIndex_ = int(items_.size()) - 1;
}

PicturePtr ModelLibrary::getMenuModel(int i, const QString& modelsFolder) const
{
    const QString name = itemText(i);
    if (name.isEmpty())
        return nullptr;
    if (modelsFolder.isEmpty() || !QFileInfo(modelsFolder).isDir()) {
        services().messageBox(QStringLiteral("Cannot find models folder."));
        return nullptr;
    }
    // Hidden and system files and folders are all checked here, unlike the filtered listing that
    // builds the menu.
    const QFileInfoList entries = listing(modelsFolder, QDir::AllEntries | QDir::Hidden | QDir::System);
    if (entries.isEmpty()) {
        services().messageBox(QStringLiteral("Cannot find any files in models folder."));
        return nullptr;
    }
    // The first entry whose name matches ignoring case decides; if it will not open, later matches
    // are not tried.
    for (const QFileInfo& entry : entries) {
        if (stripExtension(entry.fileName()).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (PicturePtr picture = imagefiles::openPicture(entry.filePath()))
            return picture;
        services().messageBox(QStringLiteral("Cannot open ") + name + QStringLiteral(" as model."));
        return nullptr;
    }
    // A name with no file left in the folder returns null without a message.
    return nullptr;
}

int ModelLibrary::getModelIndexFromName(const QString& name) const
{
    const QString t = name.trimmed();
    // Only elements up to modelNameMaxIndex_ count, so the missing-folder message is never found.
    for (int i = 0; i <= modelNameMaxIndex_ && i < items_.size(); ++i)
        if (items_[i].trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}
