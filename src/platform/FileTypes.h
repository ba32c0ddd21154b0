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
};

namespace filetypes {
const FileType* find(const QString& name);
// Extensions of the type without dots, e.g. {"jfif", "jpe", "jpeg", "jpg"}.
QStringList extensions(const QString& name);
// A dialog filter such as "image/jpeg (*.jfif *.jpe *.jpeg *.jpg)"; all files for a
// type without extensions or an unknown type.
QString dialogFilter(const QString& name);
// Whether the path's extension, ignoring case, is one of the type's.
bool matches(const QString& path, const QString& name);
}
