// The help folder as the viewer reads it: titles, the contents, and nothing read from
// outside the folder or beyond the size limit.
#include "app/HelpPages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT here ends only this helper; the calling test keeps running.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A leading number and dash is dropped, and a page also drops its .html or .htm extension in any
// case. A name that would become empty keeps its whole name ("12-", "007-"). Only the last
// extension goes ("3-a.b.html" gives "a.b"), and a folder keeps its dots.
TEST(HelpPages, TitlesLoseTheLeadingNumberAndTheExtension)
{
    const struct {
        const char* name;
        bool folder;
        const char* title;
    } table[] = {
        {"001-Introduction.html", false, "Introduction"},
        {"002-Typed Commands.htm", false, "Typed Commands"},
        {"Notes.HTML", false, "Notes"},
        {"3-a.b.html", false, "a.b"},
        {"12-", true, "12-"},
        {"002-Lighting Studio", true, "Lighting Studio"},
        {"v1.0 notes", true, "v1.0 notes"},
        {"007-", false, "007-"},
    };
    // Streaming the name labels whichever row fails.
    for (const auto& row : table)
        EXPECT_EQ(helppages::titleOf(row.name, row.folder), row.title) << row.name;
}

TEST(HelpPages, ContentsHoldPagesAndCategoriesInNameOrder)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("002-Studio/001-Deeper"));
    ASSERT_TRUE(root.mkpath("004-Empty"));
    write(root.filePath("003-Later.html"), "x");
    write(root.filePath("001-First.HTM"), "x");
    write(root.filePath("picture.png"), "x");
    write(root.filePath(".hidden.html"), "x");
    write(root.filePath("002-Studio/002-Page.html"), "x");
    write(root.filePath("002-Studio/001-Deeper/001-Deep.html"), "x");

    // Several rules show here: picture.png and .hidden.html are left out, and the empty 004-Empty
    // folder is dropped. ".HTM" counts as a page. Entries follow name order, not the order the
    // files were written.
    const std::vector<helppages::Entry> entries = helppages::contents(dir.path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, "First");
    EXPECT_FALSE(entries[0].isCategory);
    EXPECT_EQ(entries[0].path, root.filePath("001-First.HTM"));
    EXPECT_EQ(entries[1].title, "Studio");
    ASSERT_TRUE(entries[1].isCategory);
    ASSERT_EQ(entries[1].children.size(), 2u);
    EXPECT_EQ(entries[1].children[0].title, "Deeper");
    ASSERT_EQ(entries[1].children[0].children.size(), 1u);
    EXPECT_EQ(entries[1].children[1].title, "Page");
    EXPECT_EQ(entries[2].title, "Later");

    // A missing folder gives an empty list rather than an error.
    EXPECT_TRUE(helppages::contents(root.filePath("missing")).empty());
}

TEST(HelpPages, OddFoldersEndTheWalk)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    // A link back up to the folder itself: followed only to the depth limit.
    ASSERT_TRUE(QFile::link(dir.path(), root.filePath("loop")));
    write(root.filePath("a.html"), "x");
    int pages = 0;
    // The walk counts one more depth for each category it enters. Since every level through the
    // loop holds a.html, the pages counted are maxDepth+1 (a limit of 3 gives 4).
    std::function<void(const std::vector<helppages::Entry>&, int)> count = [&](const auto& entries, int depth) {
        EXPECT_LE(depth, helppages::maxDepth);
        for (const helppages::Entry& e : entries)
            e.isCategory ? count(e.children, depth + 1) : void(++pages);
    };
    count(helppages::contents(dir.path()), 0);
    EXPECT_EQ(pages, helppages::maxDepth + 1);

    // A crowded folder lists no more than the limit.
    QTemporaryDir crowded;
    // Zero-padded four-digit names keep name order equal to number order.
    for (int i = 0; i < helppages::maxPages + 20; ++i)
        write(QDir(crowded.path()).filePath(QStringLiteral("%1.html").arg(i, 4, 10, QLatin1Char('0'))), "x");
    EXPECT_EQ(int(helppages::contents(crowded.path()).size()), helppages::maxPages);
}

TEST(HelpPages, OnlyFilesInsideTheFolderAndWithinTheLimitAreRead)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath("Help"));
    const QString help = root.filePath("Help");
    write(root.filePath("Help/page.html"), "inside");
    write(root.filePath("secret.html"), "outside");
    // A link inside Help that points out of it must be refused like the outside file itself.
    ASSERT_TRUE(QFile::link(root.filePath("secret.html"), root.filePath("Help/link.html")));
    QFile big(root.filePath("Help/big.html"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // This makes the file one byte over the limit, with no content written.
    ASSERT_TRUE(big.resize(helppages::maxFileBytes + 1));
    big.close();

    EXPECT_EQ(helppages::read(root.filePath("Help/page.html"), help).value_or("none"), "inside");
    // A path that climbs out with ".." is refused even though the file exists.
    EXPECT_FALSE(helppages::read(root.filePath("Help/../secret.html"), help));
    EXPECT_FALSE(helppages::read(root.filePath("secret.html"), help));
    EXPECT_FALSE(helppages::read(root.filePath("Help/link.html"), help));
    EXPECT_FALSE(helppages::read(root.filePath("Help/big.html"), help));
    EXPECT_FALSE(helppages::read(root.filePath("Help/missing.html"), help));
    EXPECT_FALSE(helppages::read(help, help)); // a folder is no file
    // A folder whose name begins like the help folder's is not inside it.
    ASSERT_TRUE(root.mkpath("Help2"));
    write(root.filePath("Help2/page.html"), "x");
    // The inside check compares whole folder names, not a text prefix, so "Help2" is not inside
    // "Help".
    EXPECT_FALSE(helppages::isInside(root.filePath("Help2/page.html"), help));
}

}
