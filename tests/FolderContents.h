#pragma once
// A folder's whole contents, for checking that something left it byte for byte as it was.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <map>
#include <string>
#include <vector>

// Every entry under a folder, hidden ones included: a file with its bytes, a folder as
// its path with a trailing "/" and no bytes, a link as "-> " and where it leads (never
// followed), anything else (a FIFO, a socket) as "(special)", never opened.
inline std::map<QString, QByteArray> contentsOf(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink()) {
            out[rel] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            out[rel + QLatin1Char('/')] = QByteArray();
        } else if (!info.isFile()) {
            out[rel] = "(special)";
        } else {
            QFile f(path);
            out[rel] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
    }
    return out;
}

// What differs between two folders' contents, entry by entry, as a person reads it: an
// empty list when they are the same.
inline std::vector<std::string> changesBetween(const std::map<QString, QByteArray>& expected,
                                               const std::map<QString, QByteArray>& found)
{
    std::vector<std::string> out;
    for (const auto& [path, bytes] : expected) {
        const auto it = found.find(path);
        if (it == found.end())
            out.push_back("missing " + path.toStdString());
        else if (it->second != bytes)
            out.push_back("changed " + path.toStdString());
    }
    for (const auto& [path, bytes] : found)
        if (!expected.count(path))
            out.push_back("added " + path.toStdString());
    return out;
}
