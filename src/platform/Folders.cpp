/*
 * Gives the program and preferences folders, which a test hook can redirect, and looks up single
 * file names inside a folder. findChild tries the exact name, then a case-insensitive match among
 * the entries. regularFileInside resolves links first. It accepts a name only when the real path
 * is a regular file under the canonical folder, so a link leading elsewhere gives an empty string.
 */
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// The overrides belong to the test hook only; the program itself never sets them.
QString& appOverride()
{
    // A function-local static, built on first use; empty means no override.
    static QString s;
    return s;
}
QString& prefsOverride()
{
    static QString s;
    return s;
}
}

namespace folders {

QString appFolder()
{
    return appOverride().isEmpty() ? QCoreApplication::applicationDirPath() : appOverride();
}

QString prefsFolder()
{
    return prefsOverride().isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                     : prefsOverride();
}

void setAppFolderOverride(const QString& path) { appOverride() = path; }
void setPrefsFolderOverride(const QString& path) { prefsOverride() = path; }

QString findChild(const QString& folder, const QString& name)
{
    // Names that could reach another folder are refused before the file system is touched.
    if (!isPlainFileName(name))
        return QString();
    const QDir dir(folder);
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The first entry in listing order that differs only in case wins, for example "Photo.JPG" for
    // "photo.jpg".
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString resolvedFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // The canonical path is absolute with links and ".." resolved; empty for a missing path or one
    // that is no folder.
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QString regularFileInside(const QString& resolved, const QString& name)
{
    if (resolved.isEmpty() || !isPlainFileName(name))
        return QString();
    const QString real = QFileInfo(QDir(resolved).filePath(name)).canonicalFilePath();
    // The trailing slash stops a sibling such as "/pics2/a" from passing as inside "/pics"; "/"
    // already ends with one.
    const QString within = resolved.endsWith(QLatin1Char('/')) ? resolved : resolved + QLatin1Char('/');
    // canonicalFilePath is empty when the file does not exist, which covers a broken link.
    if (real.isEmpty() || !real.startsWith(within) || !QFileInfo(real).isFile())
        return QString();
    return real;
}

}
