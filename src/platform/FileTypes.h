#pragma once
#include <QString>
#include <QStringList>

// The document types the program knows, by name, with their file-name extensions
// (and the Mac type and creator codes they once carried, kept for reference).
struct FileType {
    const char* name;
    const char* creator;
    const char* macType;
    const char* extensions; // ";"-separated, each with its dot; "" for none
    const char* label;      // what a file dialog calls files of the type
};

namespace filetypes {
const FileType* find(const QString& name);
// Extensions of the type without dots, e.g. {"jfif", "jpe", "jpeg", "jpg"}.
QStringList extensions(const QString& name);
// A dialog filter such as "JPEG pictures (*.jfif *.jpe *.jpeg *.jpg)"; all files for a
// type without extensions or an unknown type.
QString dialogFilter(const QString& name);
// The filters of an open dialog for files of the named types: first, for several types
// of picture, all of them together under a plain label, then one for each type, then
// all files.
QStringList dialogFilters(const QStringList& names);
// The type's usual extension without its dot (the last one listed: "jpg" for JPEG);
// empty for a type without extensions.
QString defaultExtension(const QString& name);
// The path with the type's usual extension added when its file name has none, as a
// save dialog adds it to a name typed without one.
QString withDefaultExtension(const QString& path, const QString& name);
// Whether the path's extension, ignoring case, is one of the type's.
bool matches(const QString& path, const QString& name);
}
