/*
 * Derives extension lists, file-dialog filters, default extensions and suffix tests from one fixed
 * table of types, looked up by name without regard to case. Every function goes through find and
 * extensions. A name not in the table therefore gives no extensions, the all-files filter, an
 * empty default extension and no match.
 */
#include "platform/FileTypes.h"

#include <QFileInfo>
#include <array>

namespace {
// "show" and "showExt" share the extension and label, so their filters are equal strings and
// dialogFilters keeps one. "text" has no extensions, so its filter is all files.
constexpr std::array<FileType, 7> kTypes{{
    {"text", "R*ch", "TEXT", "", "Text files"},
    {"model", "TXMD", "TXMD", ".tmd", "Models"},
    {"image/tiff", "????", "TIFF", ".jfx;.tif;.tiff", "TIFF pictures"},
    {"image/pict", "ttxt", "PICT", ".pict;.pic;.pct", "PICT pictures"},
    {"image/jpeg", "prvw", "JPEG", ".jfif;.jpe;.jpeg;.jpg", "JPEG pictures"},
    {"show", "TVX3", "TVX3", ".tvx", "Shows"},
    {"showExt", "", "", ".tvx", "Shows"},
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

namespace {

const QString allFiles = QStringLiteral("All files (*)");

QStringList patterns(const QString& name)
{
    QStringList out;
    for (const QString& e : extensions(name))
        out << QStringLiteral("*.") + e;
    return out;
}

QString filter(const QString& label, const QStringList& patterns)
{
    return label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

QString dialogFilter(const QString& name)
{
    const FileType* type = find(name);
    const QStringList typePatterns = patterns(name);
    // Covers both an unknown name and a known type without extensions, such as "text".
    if (!type || typePatterns.isEmpty())
        return allFiles;
    return filter(QString::fromLatin1(type->label), typePatterns);
}

QStringList dialogFilters(const QStringList& names)
{
    QStringList perType, together;
    bool allPictures = true;
    for (const QString& name : names) {
        const QString f = dialogFilter(name);
        // Types that fall back to all files, and repeated filters, are skipped here, so all files
        // appears once, at the end.
        if (f == allFiles || perType.contains(f))
            continue;
        perType << f;
        for (const QString& p : patterns(name))
            if (!together.contains(p))
                together << p;
        // Only types kept above count. For {"image/jpeg", "image/tiff"}, together holds *.jfif
        // *.jpe *.jpeg *.jpg *.jfx *.tif *.tiff in that order.
        allPictures = allPictures && name.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
    }
    QStringList out;
    // A single kept type gets no combined filter, even when it is a picture type.
    if (perType.size() > 1 && allPictures)
        out << filter(QStringLiteral("All pictures"), together);
    return out << perType << allFiles;
}

QString defaultExtension(const QString& name)
{
    const QStringList exts = extensions(name);
    // The last one listed: "jpg" for JPEG, "tiff" for TIFF, "tvx" for shows.
    return exts.isEmpty() ? QString() : exts.last();
}

QString withDefaultExtension(const QString& path, const QString& name)
{
    const QString extension = defaultExtension(name);
    // A path that already has any suffix, even one of another type, comes back unchanged.
    if (extension.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + extension;
}

bool matches(const QString& path, const QString& name)
{
    const QString suffix = QFileInfo(path).suffix();
    // A path without a suffix matches no type.
    if (suffix.isEmpty())
        return false;
    for (const QString& e : extensions(name))
        if (suffix.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}
