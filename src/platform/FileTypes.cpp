#include "platform/FileTypes.h"

#include <QFileInfo>
#include <array>

namespace {
constexpr std::array<FileType, 7> kTypes{{
    {"text", "R*ch", "TEXT", ""},
    {"model", "TXMD", "TXMD", ".tmd"},
    {"image/tiff", "????", "TIFF", ".jfx;.tif;.tiff"},
    {"image/pict", "ttxt", "PICT", ".pict;.pic;.pct"},
    {"image/jpeg", "prvw", "JPEG", ".jfif;.jpe;.jpeg;.jpg"},
    {"show", "TVX3", "TVX3", ".tvx"},
    {"showExt", "", "", ".tvx"},
}};
}

namespace filetypes {

const FileType* find(const QString& name)
{
    for (const FileType& t : kTypes)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QStringList extensions(const QString& name)
{
    QStringList out;
    if (const FileType* t = find(name))
        for (const QString& e : QString::fromLatin1(t->extensions).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << e.mid(1);
    return out;
}

QString dialogFilter(const QString& name)
{
    const QStringList exts = extensions(name);
    if (exts.isEmpty())
        return name + QStringLiteral(" (*)");
    QStringList patterns;
    for (const QString& e : exts)
        patterns << QStringLiteral("*.") + e;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool matches(const QString& path, const QString& name)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    for (const QString& e : extensions(name))
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}
