/*
 * Decides which help files may be read and builds the contents list and the search on top of that.
 * isInside compares canonical paths. read returns bytes only for a plain file under the folder and
 * no larger than maxFileBytes. Walk lists the folder depth first, counts pages against maxPages
 * across the whole walk, and keeps only sub-folders that end up holding pages. Search reads each
 * page's text once through read and caches it by path.
 */
#include "app/HelpPages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextDocument>
#include <functional>

namespace helppages {

bool isInside(const QString& path, const QString& folder)
{
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so a
    // missing folder or target is never inside.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(path).canonicalFilePath();
    if (base.isEmpty() || target.isEmpty())
        return false;
    // Adding "/" keeps a sibling such as "/help2" from passing as inside "/help". The folder
    // itself counts as inside.
    return target == base || target.startsWith(base + QLatin1Char('/'));
}

bool isPage(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
}

std::optional<QByteArray> read(const QString& path, const QString& folder)
{
    const QFileInfo info(path);
    // The size is checked before opening, and the canonical path that isInside checked is the one
    // opened.
    if (!isInside(path, folder) || !info.isFile() || info.size() > maxFileBytes)
        return std::nullopt;
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read no more than the limit, should the file have grown meanwhile.
    return file.read(maxFileBytes);
}

QString titleOf(const QString& fileName, bool isFolder)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^[0-9]+-"));
    QString title = isFolder ? fileName : QFileInfo(fileName).completeBaseName();
    // Only a leading run of digits and its dash goes: "001-Intro.html" gives "Intro". A folder
    // named "2-" would become empty, so the whole name is kept.
    title.remove(leadingNumber);
    return title.isEmpty() ? fileName : title;
}

namespace {
// A document that shows text only: it loads no pictures or style sheets, from anywhere.
class TextOnlyDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// Reads a folder's entries depth first, stopping at maxPages pages in all.
struct Walk {
    QString root;
    int pages = 0;

    std::vector<Entry> folder(const QString& path, int depth)
    {
        std::vector<Entry> out;
        const QFileInfoList items = QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& item : items) {
            // `pages` is shared by every level of the walk, so once 500 pages are counted, each
            // folder still being read stops too.
            if (pages >= maxPages)
                break;
            // A link leading out of the folder is no entry.
            if (item.isSymLink() && !isInside(item.filePath(), root))
                continue;
            // The root is read at depth 0, so folders down to four levels below it are read. A
            // sub-folder met at depth 4 is neither walked nor, not being a file, listed.
            if (item.isDir() && depth < maxDepth) {
                Entry category{titleOf(item.fileName(), true), item.filePath(), true, folder(item.filePath(), depth + 1)};
                // A folder with no pages, or reached after the page limit, leaves no empty
                // category.
                if (!category.children.empty())
                    out.push_back(std::move(category));
            } else if (item.isFile() && isPage(item.fileName())) {
                ++pages;
                out.push_back(Entry{titleOf(item.fileName(), false), item.filePath(), false, {}});
            }
        }
        return out;
    }
};

void collectMatches(const std::vector<Entry>& entries, const std::function<bool(const Entry&)>& matches,
                    std::vector<const Entry*>& out)
{
    for (const Entry& e : entries) {
        // Pages of categories are collected in place, so matches keep contents order; categories
        // themselves never match.
        if (e.isCategory)
            collectMatches(e.children, matches, out);
        else if (matches(e))
            out.push_back(&e);
    }
}
}

std::vector<Entry> contents(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return {};
    return Walk{folder}.folder(folder, 0);
}

std::vector<const Entry*> Search::find(const std::vector<Entry>& entries, const QString& text)
{
    std::vector<const Entry*> out;
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return out;
    // The pointers lead into `entries` and stay valid only while that vector is left unchanged.
    collectMatches(entries, [&](const Entry& e) { return textOf(e.path).contains(wanted, Qt::CaseInsensitive); }, out);
    return out;
}

const QString& Search::textOf(const QString& path)
{
    auto known = texts_.find(path);
    // The empty text of an unreadable page is cached too, so the read is not tried again.
    if (known != texts_.end())
        return known->second;
    QString text;
    if (const std::optional<QByteArray> bytes = read(path, folder_)) {
        // The encoding is the one the page declares, or UTF-8 when it declares none.
        const QString html = QStringDecoder(QStringDecoder::encodingForHtml(*bytes).value_or(QStringDecoder::Utf8))
                                 .decode(*bytes);
        if (searchTags_) {
            text = html;
        } else {
            // The text the page shows, without its markup. No resources are loaded.
            TextOnlyDocument document;
            document.setHtml(html);
            text = document.toPlainText();
        }
    }
    // std::map nodes do not move, so the returned reference survives later insertions.
    return texts_.emplace(path, std::move(text)).first->second;
}

}
