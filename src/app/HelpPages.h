#pragma once
#include <QByteArray>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// The pages of the help folder: which files may be read, their titles, the contents
// list and the search. The folder comes with the program, but its files are read as
// outside input: nothing outside it is read, nothing too large, and odd folders (deep,
// crowded, looping links) end the walk instead of holding the viewer up.
namespace helppages {

// One entry of the contents: a page, or a category (a sub-folder) with its entries.
struct Entry {
    QString title;
    QString path; // the page's file, or the category's folder
    bool isCategory = false;
    std::vector<Entry> children;
};

// Limits of what the viewer reads.
inline constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
inline constexpr int maxPages = 500;
inline constexpr int maxDepth = 4;

// Whether `path` names something inside `folder` once links and ".." are resolved.
bool isInside(const QString& path, const QString& folder);
// Whether a file name is a page: ends in ".html" or ".htm", letter case ignored.
bool isPage(const QString& fileName);
// The bytes of a file inside `folder`; nothing for a file outside it, missing, not a
// plain file, or larger than maxFileBytes.
std::optional<QByteArray> read(const QString& path, const QString& folder);

// The title of a page or category from its file name: without a leading number and
// its "-" ("001-Introduction.html" is "Introduction") and without a page's extension.
QString titleOf(const QString& fileName, bool isFolder);
// The contents of `folder`, in name order (letter case ignored): its pages, and its
// sub-folders that hold pages as categories. Hidden files are left out.
std::vector<Entry> contents(const QString& folder);

// Finds the pages that contain a text, letter case ignored. The text of a page is what
// it shows, or its markup too when tags are searched; each page is read once.
class Search {
public:
    Search(QString folder, bool searchTags) : folder_(std::move(folder)), searchTags_(searchTags) {}
    // The matching pages, in contents order; none for an empty text.
    std::vector<const Entry*> find(const std::vector<Entry>& entries, const QString& text);

private:
    const QString& textOf(const QString& path);

    QString folder_;
    bool searchTags_;
    std::map<QString, QString> texts_;
};

}
