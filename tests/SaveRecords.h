#pragma once
// The records a save keeps hidden beside a show, of the files it made: one stays beside
// every saved show, under the record's name or that name with a number after it.
#include "FolderContents.h"
#include "app/ShowFolder.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <unistd.h>

inline bool isRecordPath(const QString& path)
{
    return path.section(QLatin1Char('/'), -1).startsWith(showfolder::recordFileName);
}

// The records of a show folder, by name.
inline QStringList recordsIn(const QString& showFolder)
{
    return QDir(showFolder).entryList({showfolder::recordFileName + QLatin1Char('*')},
                                      QDir::Files | QDir::Hidden | QDir::System);
}

// A folder's contents (as contentsOf gives them) but for the records beside its shows.
inline std::map<QString, QByteArray> withoutRecords(std::map<QString, QByteArray> contents)
{
    std::erase_if(contents, [](const auto& entry) { return isRecordPath(entry.first); });
    return contents;
}

// The entries of a folder by name, hidden ones included, each record as "(record)".
inline QStringList entriesNamingRecords(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (QString& name : names)
        if (isRecordPath(name))
            name = QStringLiteral("(record)");
    names.sort();
    return names;
}

// A show folder's files held as the very files they are on the disk, through second
// names in a folder of its own, to put the show folder back as it was: a record proves a
// file by what it is on the disk, which a copy of its bytes is not. The show folder itself
// stays the same folder; the records, which have one name only, are written anew.
class FolderSnapshot {
public:
    explicit FolderSnapshot(const QString& folder) : folder_(folder), contents_(contentsOf(folder))
    {
        for (const auto& [path, bytes] : contents_)
            if (path.endsWith(QLatin1Char('/')))
                QDir(held_.path()).mkpath(path);
            else if (!isRecordPath(path) && !bytes.startsWith("-> "))
                ::link(QFile::encodeName(QDir(folder_).filePath(path)).constData(),
                       QFile::encodeName(QDir(held_.path()).filePath(path)).constData());
    }

    // The show folder's contents taken away, and the files held put back.
    void restore() const
    {
        for (const QString& entry : QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                            | QDir::NoDotAndDotDot)) {
            const QFileInfo info(QDir(folder_).filePath(entry));
            if (info.isDir() && !info.isSymLink())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        for (const auto& [path, bytes] : contents_) {
            const QString at = QDir(folder_).filePath(path);
            if (path.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(at);
            } else if (bytes.startsWith("-> ")) {
                QFile::link(QFile::decodeName(bytes.sliced(3)), at);
            } else if (isRecordPath(path)) {
                QFile f(at);
                if (f.open(QIODevice::WriteOnly))
                    f.write(bytes);
            } else {
                ::link(QFile::encodeName(QDir(held_.path()).filePath(path)).constData(),
                       QFile::encodeName(at).constData());
            }
        }
    }
    const std::map<QString, QByteArray>& contents() const { return contents_; }

private:
    QString folder_;
    QTemporaryDir held_;
    std::map<QString, QByteArray> contents_;
};
