#pragma once
// A folder's whole contents, for checking that something left it byte for byte as it was.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <map>

// Every file under a folder with its bytes, hidden ones included; each folder under it
// as its path with a trailing "/" and no bytes.
inline std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            out[rel + QLatin1Char('/')] = QByteArray();
        } else {
            QFile f(path);
            out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
    }
    return out;
}
