// The program's folders are its layers: a file includes only its own folder's files and
// those of the layers under it, so that code reaching up the layers shows in review
// before the linker refuses it.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Each folder of src/ and the folders its files may include, its own among them.
const std::map<QString, std::set<QString>>& layers()
{
    static const std::map<QString, std::set<QString>> allowed = {
        {"pixels", {"pixels"}},
        {"lighting", {"pixels", "lighting"}},
        {"platform", {"pixels", "platform"}},
        {"studio", {"pixels", "lighting", "platform", "studio"}},
        {"stage", {"pixels", "lighting", "platform", "studio", "stage"}},
        {"app", {"pixels", "lighting", "platform", "studio", "stage", "app"}},
    };
    return allowed;
}

const QString sourceFolder = QStringLiteral(TVX_TEST_SOURCE_DIR "/../src");

// The folders that the includes of a source text name: the first folder of every path
// in quotes, and of every path in angle brackets that begins with one of the program's
// own folders (the others are libraries'), however the line is spaced and whatever
// comment follows it. A path is normalised before its first folder is taken, so that
// "pixels/../stage/" names stage; "./" and doubled slashes drop out, and a path that
// climbs above its start keeps its leading "..", which is in no layer. A path without a
// folder names nothing here.
QStringList includedFolders(const QString& text)
{
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*([<\"])([^>\"\\n]*)[>\"]"),
                                            QRegularExpression::MultilineOption);
    QStringList folders;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QStringList parts = QDir::cleanPath(m.captured(2).trimmed()).split(QLatin1Char('/'));
        if (parts.size() < 2)
            continue;
        if (m.captured(1) == QLatin1String("<") && !layers().count(parts.first()))
            continue;
        folders << parts.first();
    }
    return folders;
}

} // namespace

TEST(LayersTest, EveryFormOfIncludeNamesItsFolder)
{
    const struct {
        const char* line;
        QStringList folders;
    } cases[] = {
        {"#include \"stage/StageHost.h\"", {"stage"}},
        {"#include <stage/StageHost.h>", {"stage"}},
        {"#include<stage/StageHost.h>", {"stage"}},
        {"  #  include\t <stage/StageHost.h>  // the host", {"stage"}},
        {"#include \"stage/StageHost.h\" /* the host */", {"stage"}},
        {"#include < stage/StageHost.h >", {"stage"}},
        {"#include \"../stage/StageHost.h\"", {".."}}, // in no layer, so refused
        {"#include \"pixels/../stage/StageHost.h\"", {"stage"}},
        {"#include <pixels/../stage/StageHost.h>", {"stage"}},
        {"#include \"pixels/./../stage/StageHost.h\"", {"stage"}},
        {"#include \"./stage/StageHost.h\"", {"stage"}},
        {"#include \"stage//StageHost.h\"", {"stage"}},
        {"#include \"pixels//..//stage/StageHost.h\"", {"stage"}},
        {"#include \".//stage/./StageHost.h\"", {"stage"}},
        {"#include \"pixels/../../stage/StageHost.h\"", {".."}}, // above the root: refused
        {"#include \"pixels/../StageHost.h\"", {}},
        {"#include \"lighting/Grid.h\"\r\n#include <app/App.h>\r\n", {"lighting", "app"}},
        {"#include <QtCore/QString>", {}},
        {"#include <QString>", {}},
        {"#include \"Local.h\"", {}},
        {"// #include <stage/StageHost.h>", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(includedFolders(QString::fromLatin1(c.line)), c.folders) << c.line;
}

TEST(LayersTest, EverySourceFolderIsALayer)
{
    QDirIterator folders(sourceFolder, QDir::Dirs | QDir::NoDotAndDotDot);
    int seen = 0;
    while (folders.hasNext()) {
        const QString name = QFileInfo(folders.next()).fileName();
        EXPECT_TRUE(layers().count(name)) << name.toStdString() << " is in no layer";
        ++seen;
    }
    EXPECT_EQ(seen, int(layers().size()));
}

TEST(LayersTest, AFileIncludesOnlyItsOwnLayerAndTheLayersUnderIt)
{
    int includes = 0;
    for (const auto& [layer, allowed] : layers()) {
        QDirIterator files(sourceFolder + QLatin1Char('/') + layer, {"*.h", "*.cpp"}, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (const QString& folder : includedFolders(text)) {
                EXPECT_TRUE(allowed.count(folder))
                    << QFileInfo(path).fileName().toStdString() << " in " << layer.toStdString() << " includes "
                    << folder.toStdString() << "/";
                ++includes;
            }
        }
    }
    EXPECT_GT(includes, 500); // the sources were found and read
}
