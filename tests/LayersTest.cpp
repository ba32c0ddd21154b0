// The program's folders are its layers: a file includes only its own folder's files and
// those of the layers under it, so that code reaching up the layers shows in review
// before the linker refuses it.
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

} // namespace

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
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"/]+)/[^\"]*\""),
                                            QRegularExpression::MultilineOption);
    int includes = 0;
    for (const auto& [layer, allowed] : layers()) {
        QDirIterator files(sourceFolder + QLatin1Char('/') + layer, {"*.h", "*.cpp"}, QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString folder = m.next().captured(1);
                EXPECT_TRUE(allowed.count(folder))
                    << QFileInfo(path).fileName().toStdString() << " in " << layer.toStdString() << " includes "
                    << folder.toStdString() << "/";
                ++includes;
            }
        }
    }
    EXPECT_GT(includes, 500); // the sources were found and read
}
