// Pictures encoded together into JPEG bytes, and a folder of pictures opened by plain
// name only, decoded ahead or one by one with the same result.
#include "QtMessages.h"
#include "platform/ImageFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

PicturePtr solid(Color c)
{
    return Picture::create(48, 32, c);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Fails the test when the file cannot be created or is written short.
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Only the low 24 colour bits of the middle pixel are kept, so the top byte never affects the
// comparisons.
uint32_t centre(const Picture& p)
{
    return p.row(p.height() / 2)[p.width() / 2] & 0x00FFFFFFu;
}

TEST(PictureFolderTest, ABatchEncodesEveryPictureInOrderAndOneTooWideForJpegAsNoBytes)
{
    imagefiles::JpegBatch batch;
    batch.add(QStringLiteral("a.jpg"), solid(Color(255, 0, 0)));
    batch.add(QStringLiteral("none.jpg"), nullptr); // no picture, no file
    // 70000 columns is more than a JPEG frame header can record, so this entry keeps its name but
    // gets empty bytes.
    batch.add(QStringLiteral("wide.jpg"), Picture::create(70000, 1, colors::white));
    batch.add(QStringLiteral("c.jpg"), solid(Color(0, 0, 255)));
    QtMessageCapture jpegComplains; // the JPEG writer says why it refuses
    const auto encoded = batch.encodeAll();
    // Three entries remain: the null picture is left out entirely, while the too-wide one stays in
    // its place.
    ASSERT_EQ(encoded.size(), 3u);
    EXPECT_EQ(encoded[0].name, "a.jpg");
    EXPECT_TRUE(encoded[0].bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(encoded[1].name, "wide.jpg");
    EXPECT_TRUE(encoded[1].bytes.isEmpty());
    EXPECT_EQ(encoded[2].name, "c.jpg");
    // A batch gives the same bytes as encoding the picture on its own.
    EXPECT_EQ(encoded[2].bytes, imagefiles::encodeJpeg(solid(Color(0, 0, 255))->image()));
}

TEST(PictureFolderTest, NamesThatLeaveTheFolderOpenNothingEvenWhenTheFileExists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pics/a")));
    const QByteArray red = imagefiles::encodeJpeg(solid(Color(255, 0, 0))->image());
    writeFile(dir.filePath(QStringLiteral("x.jpg")), red);
    writeFile(dir.filePath(QStringLiteral("pics/a/b.jpg")), red);
    writeFile(dir.filePath(QStringLiteral("pics/in.jpg")), red);
    const QString outsideAbsolute = dir.filePath(QStringLiteral("x.jpg"));
    // Each of these names either reaches outside pics or names no file directly inside it: a
    // parent step, a subfolder path, two absolute paths, the dot names, the subfolder itself and
    // an empty name.
    const QStringList hostile{QStringLiteral("../x.jpg"), QStringLiteral("a/b.jpg"), outsideAbsolute,
                              QStringLiteral("/etc/passwd"), QStringLiteral(".."), QStringLiteral("."),
                              QStringLiteral("a"), QString()};
    // Runs once opening on demand and once after a prefetch that also lists every refused name, so
    // both paths must refuse the same names.
    for (bool ahead : {false, true}) {
        imagefiles::PictureFolder pics(dir.filePath(QStringLiteral("pics")));
        if (ahead)
            pics.prefetch(hostile + QStringList{QStringLiteral("in.jpg")});
        for (const QString& name : hostile) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(pics.contains(name));
            EXPECT_EQ(pics.open(name), nullptr);
        }
        PicturePtr in = pics.open(QStringLiteral("in.jpg"));
        ASSERT_TRUE(in);
        EXPECT_EQ(in->bounds(), QRect(0, 0, 48, 32));
        // JPEG is lossy, so the red channel is compared with a tolerance of 4.
        EXPECT_NEAR(int(centre(*in) >> 16), 255, 4);
        // Handed out once from what was decoded ahead; the next open reads the file again.
        PicturePtr again = pics.open(QStringLiteral("in.jpg"));
        ASSERT_TRUE(again);
        EXPECT_NE(again.get(), in.get());
        EXPECT_EQ(centre(*again), centre(*in));
    }
}

TEST(PictureFolderTest, AFileThatIsNoPictureOpensAsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("bad.jpg")), "not a picture");
    imagefiles::PictureFolder pics(dir.path());
    pics.prefetch({QStringLiteral("bad.jpg")});
    // contains only reflects that the file is in the folder; the undecodable content shows up as a
    // null open.
    EXPECT_TRUE(pics.contains(QStringLiteral("bad.jpg")));
    EXPECT_EQ(pics.open(QStringLiteral("bad.jpg")), nullptr);
}

} // namespace
