// Pictures encoded together into JPEG bytes, and a folder of pictures opened by plain
// name only, decoded ahead or one by one with the same result.
#include "PictureFiles.h"
#include "QtMessages.h"
#include "pixels/ImageFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

PicturePtr solid(Color c)
{
    return Picture::create(48, 32, c);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

uint32_t centre(const Picture& p)
{
    return p.row(p.height() / 2)[p.width() / 2] & 0x00FFFFFFu;
}

TEST(PictureFolderTest, ABatchEncodesEveryPictureInOrderAndOneTooWideForJpegAsNoBytes)
{
    imagefiles::JpegBatch batch;
    batch.add(QStringLiteral("a.jpg"), solid(Color(255, 0, 0)));
    batch.add(QStringLiteral("none.jpg"), nullptr); // no picture, no file
    batch.add(QStringLiteral("wide.jpg"), Picture::create(70000, 1, colors::white));
    batch.add(QStringLiteral("c.jpg"), solid(Color(0, 0, 255)));
    QtMessageCapture jpegComplains; // the JPEG writer says why it refuses
    const auto encoded = batch.encodeAll();
    ASSERT_EQ(encoded.size(), 3u);
    EXPECT_EQ(encoded[0].name, "a.jpg");
    EXPECT_TRUE(encoded[0].bytes.startsWith("\xFF\xD8"));
    EXPECT_EQ(encoded[1].name, "wide.jpg");
    EXPECT_TRUE(encoded[1].bytes.isEmpty());
    EXPECT_EQ(encoded[2].name, "c.jpg");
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
    const QStringList hostile{QStringLiteral("../x.jpg"), QStringLiteral("a/b.jpg"), outsideAbsolute,
                              QStringLiteral("/etc/passwd"), QStringLiteral(".."), QStringLiteral("."),
                              QStringLiteral("a"), QString()};
    for (bool ahead : {false, true}) {
        imagefiles::PictureFolder pics(dir.filePath(QStringLiteral("pics")));
        if (ahead)
            pics.prefetch(hostile + QStringList{QStringLiteral("in.jpg")}, QSize(480, 264));
        for (const QString& name : hostile) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(pics.contains(name));
            EXPECT_EQ(pics.open(name), nullptr);
        }
        PicturePtr in = pics.open(QStringLiteral("in.jpg"));
        ASSERT_TRUE(in);
        EXPECT_EQ(in->bounds(), QRect(0, 0, 48, 32));
        EXPECT_NEAR(int(centre(*in) >> 16), 255, 4);
        // Handed out once from what was decoded ahead; the next open reads the file again.
        PicturePtr again = pics.open(QStringLiteral("in.jpg"));
        ASSERT_TRUE(again);
        EXPECT_NE(again.get(), in.get());
        EXPECT_EQ(centre(*again), centre(*in));
    }
}

TEST(PictureFolderTest, AFileThatIsNoPictureOrIsDamagedOpensAsNothingDecodedAheadOrNot)
{
    using namespace picturefiles;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray whole = encode(photo(64, 48), Type::jpeg);
    const std::pair<const char*, QByteArray> files[] = {
        {"bad.jpg", "not a picture"},
        {"cut.jpg", whole.left(whole.size() * 6 / 10)},
        {"lying.png", claimLarger(encode(photo(16, 16), Type::png), Type::png, 300)},
    };
    QStringList names;
    for (const auto& [name, bytes] : files) {
        writeFile(dir.filePath(QLatin1String(name)), bytes);
        names << QLatin1String(name);
    }
    const QtMessageCapture decoderComplaints;
    for (bool ahead : {false, true}) {
        imagefiles::PictureFolder pics(dir.path());
        if (ahead)
            pics.prefetch(names, QSize(480, 264));
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(pics.contains(name));
            EXPECT_EQ(pics.open(name), nullptr);
            EXPECT_EQ(pics.openScaled(name, QSize(32, 24)), nullptr);
            EXPECT_EQ(pics.openWithin(name, QSize(480, 264)), nullptr);
        }
    }
}

TEST(PictureFolderTest, ALinkCountsOnlyWhenItLeadsToARegularFileInsideTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir top(dir.path());
    // The folder itself is reached through a link, as a user may have made it.
    ASSERT_TRUE(top.mkpath(QStringLiteral("real/sub")));
    // A folder beside it whose name begins with the folder's own.
    ASSERT_TRUE(top.mkpath(QStringLiteral("real-old")));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("real")), top.filePath(QStringLiteral("pics"))));
    const QDir real(top.filePath(QStringLiteral("real")));
    const QByteArray red = imagefiles::encodeJpeg(solid(Color(255, 0, 0))->image());
    writeFile(top.filePath(QStringLiteral("x.jpg")), red);
    writeFile(real.filePath(QStringLiteral("in.jpg")), red);
    writeFile(real.filePath(QStringLiteral("sub/deep.jpg")), red);
    writeFile(top.filePath(QStringLiteral("real-old/old.jpg")), red);
    const struct {
        const char* name;
        QString target;
    } links[] = {{"link-in.jpg", QStringLiteral("in.jpg")},
                 {"link-deep.jpg", QStringLiteral("sub/deep.jpg")},
                 {"link-parent.jpg", QStringLiteral("../x.jpg")},
                 {"link-absolute.jpg", top.filePath(QStringLiteral("x.jpg"))},
                 {"link-back-in.jpg", QStringLiteral("../pics/in.jpg")},
                 {"link-sibling.jpg", QStringLiteral("../real-old/old.jpg")},
                 {"link-device.jpg", QStringLiteral("/dev/zero")},
                 {"link-folder.jpg", QStringLiteral("sub")},
                 {"link-dangling.jpg", QStringLiteral("nothing.jpg")}};
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(link.target, real.filePath(QLatin1String(link.name))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(real.filePath(QStringLiteral("fifo.jpg"))).constData(), 0600), 0);

    const QStringList inside{"in.jpg", "link-in.jpg", "link-deep.jpg", "link-back-in.jpg"};
    const QStringList outside{"link-parent.jpg", "link-absolute.jpg", "link-sibling.jpg", "link-device.jpg",
                              "link-folder.jpg", "link-dangling.jpg", "fifo.jpg"};
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead);
        imagefiles::PictureFolder pics(top.filePath(QStringLiteral("pics")));
        if (ahead)
            pics.prefetch(inside + outside, QSize(480, 264));
        for (const QString& name : outside) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(pics.contains(name));
            EXPECT_EQ(pics.open(name), nullptr);
            EXPECT_EQ(pics.openScaled(name, QSize(480, 264)), nullptr);
            EXPECT_EQ(pics.openWithin(name, QSize(300, 200)), nullptr);
        }
        for (const QString& name : inside) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(pics.contains(name));
            const PicturePtr p = pics.open(name);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->bounds(), QRect(0, 0, 48, 32));
        }
    }
}

TEST(PictureFolderTest, APhotoCountsAsItStandsInTheBoundsAndTheScaledDecodeInEveryOrientation)
{
    // A photo stored 256 x 64 whose rows alternate black and white, noting each of the
    // eight orientations: turned a quarter (5 to 8) it stands 64 x 256, its lines upright.
    QImage stored(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        std::fill_n(reinterpret_cast<uint32_t*>(stored.scanLine(y)), 256, y % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const QByteArray jpeg = picturefiles::encode(stored, picturefiles::Type::jpeg);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    imagefiles::PictureFolder pics(dir.path());
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(testing::Message() << "orientation " << orientation);
        const QString name = QStringLiteral("photo%1.jpg").arg(orientation);
        writeFile(dir.filePath(name), picturefiles::withOrientation(jpeg, orientation));
        const bool quarter = orientation >= 5;
        const QSize shown = quarter ? QSize(64, 256) : QSize(256, 64);

        // As a model picture: taken within bounds of the size it stands at, and refused
        // by bounds a pixel narrower or lower.
        const PicturePtr within = pics.openWithin(name, shown);
        EXPECT_TRUE(within && within->bounds().size() == shown);
        EXPECT_FALSE(pics.openWithin(name, shown - QSize(1, 0)));
        EXPECT_FALSE(pics.openWithin(name, shown - QSize(0, 1)));

        // As a scene picture, scaled to a sixteenth along its lines and to their own
        // count across them: decoded at its full size, as the size it stands at asks,
        // the 64 lines stay apart; decoded at a quarter (which the stored size, taken
        // the wrong way round, would allow), they blur into grey.
        const QSize scaledTo = quarter ? QSize(64, 16) : QSize(16, 64);
        const PicturePtr scaled = pics.openScaled(name, scaledTo);
        ASSERT_TRUE(scaled);
        ASSERT_EQ(scaled->bounds().size(), scaledTo);
        int blurred = 0;
        for (int k = 0; k + 1 < 64; ++k) {
            const QPoint at = quarter ? QPoint(k, 8) : QPoint(8, k), next = at + (quarter ? QPoint(1, 0) : QPoint(0, 1));
            blurred += std::abs(scaled->pixel(at.x(), at.y()).green - scaled->pixel(next.x(), next.y()).green) < 128;
        }
        EXPECT_EQ(blurred, 0) << "pairs of neighbouring lines blurred together";
    }
}

TEST(PictureFolderTest, APictureIsScaledToTheSizeAskedForOrRefusedWhenLargerThanAllowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("big.jpg")),
              imagefiles::encodeJpeg(Picture::create(2000, 1500, Color(255, 0, 0))->image()));
    writeFile(dir.filePath(QStringLiteral("small.jpg")), imagefiles::encodeJpeg(solid(Color(0, 0, 255))->image()));
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead);
        imagefiles::PictureFolder pics(dir.path());
        const QStringList both{QStringLiteral("big.jpg"), QStringLiteral("small.jpg")};
        auto prefetch = [&] {
            if (ahead)
                pics.prefetch(both, QSize(480, 264));
        };
        prefetch();
        for (const QString& name : both) {
            const PicturePtr scaled = pics.openScaled(name, QSize(480, 264));
            ASSERT_TRUE(scaled);
            EXPECT_EQ(scaled->bounds(), QRect(0, 0, 480, 264));
        }
        prefetch();
        EXPECT_NEAR(int(centre(*pics.openScaled(QStringLiteral("big.jpg"), QSize(480, 264))) >> 16), 255, 4);
        EXPECT_NEAR(int(centre(*pics.openScaled(QStringLiteral("small.jpg"), QSize(480, 264))) & 0xFF), 255, 4);
        prefetch();
        EXPECT_EQ(pics.openWithin(QStringLiteral("big.jpg"), QSize(300, 200)), nullptr);
        const PicturePtr within = pics.openWithin(QStringLiteral("small.jpg"), QSize(300, 200));
        ASSERT_TRUE(within);
        EXPECT_EQ(within->bounds(), QRect(0, 0, 48, 32));
        // Opened as it is, a picture keeps its own size.
        const PicturePtr whole = pics.open(QStringLiteral("big.jpg"));
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->bounds(), QRect(0, 0, 2000, 1500));
    }
}

// The files the tables of pictures kept as their files open: `picture` as a JPEG named
// stem + ".jpg" (whose bytes it returns) and as a PNG named stem + ".png", a JPEG twice
// its size, one stored turned that stands as it, and the JPEG cut short.
QByteArray writeKeepingCases(const QTemporaryDir& dir, const QImage& picture, const QString& stem)
{
    const auto write = [&dir](const QString& name, const QByteArray& bytes) { writeFile(dir.filePath(name), bytes); };
    const QByteArray jpeg = imagefiles::encodeJpeg(picture);
    write(stem + QStringLiteral(".jpg"), jpeg);
    write(QStringLiteral("larger.jpg"), imagefiles::encodeJpeg(picture.scaled(picture.size() * 2)));
    write(QStringLiteral("standing.jpg"),
          picturefiles::withOrientation(imagefiles::encodeJpeg(picture.transformed(QTransform().rotate(-90))), 6));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    write(stem + QStringLiteral(".png"), png);
    write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
    return jpeg;
}

} // namespace

TEST(PictureFolderPacked, AWholeJpegStandingAtTheSizeIsKeptAsItsFileAnyOtherPictureAsItsPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize stage(48, 30);
    QImage picture(stage, QImage::Format_RGB32);
    for (int y = 0; y < stage.height(); ++y)
        for (int x = 0; x < stage.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 5, y * 8, 90));
    const QByteArray jpeg = writeKeepingCases(dir, picture, QStringLiteral("exact"));

    imagefiles::PictureFolder pics(dir.path());
    struct Row {
        const char* name;
        bool keptAsFile;
        bool opens;
    };
    for (const Row& row : {Row{"exact.jpg", true, true}, Row{"larger.jpg", false, true},
                           Row{"standing.jpg", false, true}, Row{"exact.png", false, true},
                           Row{"cut.jpg", false, false}, Row{"missing.jpg", false, false}}) {
        SCOPED_TRACE(row.name);
        const imagefiles::PackedPicture packed = pics.openPacked(QLatin1String(row.name), stage);
        EXPECT_EQ(packed.jpeg().isEmpty(), !row.keptAsFile);
        EXPECT_EQ(bool(packed), row.opens);
        const PicturePtr pixels = packed.picture();
        ASSERT_EQ(bool(pixels), row.opens);
        if (!pixels)
            continue;
        EXPECT_EQ(pixels->bounds(), QRect(QPoint(), stage));
        // Every way of opening it gives the picture openScaled gives.
        EXPECT_EQ(pixels->image(), pics.openScaled(QLatin1String(row.name), stage)->image());
        if (row.keptAsFile) {
            EXPECT_EQ(packed.jpeg(), jpeg);
            EXPECT_EQ(packed.picture(), pixels); // held, it is handed out again
        }
    }
}

TEST(PictureFolderPacked, AStagePictureTurnedByItsOrientationShowsAtTheSizeUprightAndIsKeptAsItsFileOnlyWhenNotTurned)
{
    // A stage picture file of a show, stored at 480 x 264 or at 264 x 480, with each of
    // the eight orientations a camera notes: it always shows upright at 480 x 264, as
    // openScaled gives it, and only the file that stands so as stored (orientation 1) is
    // kept as its bytes. Kept so, any other would show as stored, or turned on its side.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize stage(480, 264);
    QImage picture(stage, QImage::Format_RGB32);
    for (int y = 0; y < stage.height(); ++y)
        for (int x = 0; x < stage.width(); ++x)
            picture.setPixel(x, y, qRgb(x / 2, y, x < 40 ? 255 : 40));
    imagefiles::PictureFolder pics(dir.path());
    for (bool storedOnItsSide : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            const std::string name = std::string(storedOnItsSide ? "side-" : "flat-") + std::to_string(orientation) + ".jpg";
            SCOPED_TRACE(name);
            const QImage stored = storedOnItsSide ? picture.transformed(QTransform().rotate(-90)) : picture;
            const QByteArray jpeg = imagefiles::encodeJpeg(stored);
            QFile f(dir.filePath(QString::fromStdString(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(orientation == 1 ? jpeg : picturefiles::withOrientation(jpeg, orientation));
            f.close();

            const imagefiles::PackedPicture packed = pics.openPacked(QString::fromStdString(name), stage);
            const PicturePtr shown = packed.picture();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->bounds(), QRect(QPoint(), stage));
            EXPECT_EQ(shown->image(), pics.openScaled(QString::fromStdString(name), stage)->image());
            EXPECT_EQ(packed.jpeg().isEmpty(), storedOnItsSide || orientation != 1);
        }
}

TEST(PictureFolderPacked, AWholeUprightJpegNoLargerThanAllowedIsKeptAsItsFileForModelsAndBackdrops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QSize largest(60, 40);
    const QByteArray jpeg = writeKeepingCases(dir, picturefiles::photo(48, 30), QStringLiteral("within"));

    struct Row {
        const char* name;
        bool keptAsFile; // by openPackedWithin
        bool opensWithin;
        bool withFile; // openWithFile hands its file with the picture
        bool opens;
    };
    for (bool ahead : {false, true})
        for (const Row& row : {Row{"within.jpg", true, true, true, true}, Row{"larger.jpg", false, false, true, true},
                               Row{"standing.jpg", false, true, true, true}, Row{"within.png", false, true, false, true},
                               Row{"cut.jpg", false, false, false, false}, Row{"missing.jpg", false, false, false, false}}) {
            SCOPED_TRACE(std::string(row.name) + (ahead ? " ahead" : ""));
            const QString name = QLatin1String(row.name);
            imagefiles::PictureFolder pics(dir.path());
            // Decoded ahead are only the pictures not kept as their files.
            if (ahead)
                pics.prefetch({name}, QSize(480, 264), largest);
            const imagefiles::PackedPicture packed = pics.openPackedWithin(name, largest);
            EXPECT_EQ(packed.jpeg().isEmpty(), !row.keptAsFile);
            const PicturePtr pixels = packed.picture();
            ASSERT_EQ(bool(pixels), row.opensWithin);
            if (pixels)
                EXPECT_EQ(pixels->image(), imagefiles::PictureFolder(dir.path()).open(name)->image());
            if (row.keptAsFile)
                EXPECT_EQ(packed.jpeg(), jpeg);

            if (ahead)
                pics.prefetch({name}, QSize(480, 264), largest);
            const imagefiles::PictureAndFile opened = pics.openWithFile(name);
            ASSERT_EQ(bool(opened.picture), row.opens);
            // Whatever was decoded ahead has no file with it.
            const bool decodedAhead = ahead && !row.keptAsFile && row.opens;
            EXPECT_EQ(!opened.jpeg.isEmpty(), row.withFile && !decodedAhead);
            if (!opened.jpeg.isEmpty())
                EXPECT_EQ(imagefiles::pictureFromBytes(opened.jpeg)->image(), opened.picture->image());
        }
}
