// The stage's readers on damaged input: dropped or pasted text, model records and the
// pictures they name, and backdrop pictures.
#include "HostileFixtures.h"
#include "EncodedPictures.h"
#include "QtMessages.h"
#include "lighting/DragRecord.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/Backdrop.h"
#include "stage/StageModel.h"
#include "stage/StageWindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HostileDroppedText, RecordsReadBackTheSameAndTagsNameOnlyWindowNumbers)
{
    // A record that parses must print, parse and print again to the same text, with its clamped
    // level between 0 and 100.
    for (const hostile::Fixture& f : hostile::fixtures("stage/dropped_text")) {
        SCOPED_TRACE(f.name.toStdString());
        const QString text = QString::fromUtf8(f.bytes);
        DragRecord record;
        if (record.parseString(text)) {
            DragRecord again;
            ASSERT_TRUE(again.parseString(record.makeString()));
            EXPECT_EQ(again.makeString(), record.makeString());
            EXPECT_GE(record.clampedLevel(), 0);
            EXPECT_LE(record.clampedLevel(), 100);
        }
        // Any number found in a tag is at least 1.
        if (const std::optional<int> n = StageWindow::studioTagNumber(text)) {
            EXPECT_GE(*n, 1);
        }
    }
}

TEST(HostileDroppedText, StudioTagNumbers)
{
    // The tag's letters are matched in any case, and a number cut at a dot counts up to the dot
    // (2.75 gives 2); a missing, zero, negative or overlong number, or another prefix, gives
    // nothing.
    EXPECT_EQ(StageWindow::studioTagNumber(QStringLiteral("tvxLAB7")), 7);
    EXPECT_EQ(StageWindow::studioTagNumber(QStringLiteral("TVXlab2.75")), 2);
    for (const char* none : {"TVXlab", "TVXlab0", "TVXlab-3", "TVXlab99999999999", "TVXDrag$1", "lab3"})
        EXPECT_EQ(StageWindow::studioTagNumber(QString::fromLatin1(none)), std::nullopt) << none;
}

// A show's pictures folder holding a model picture and its mask, with another picture
// (of a size no model picture has) beside the folder and at the top of the temporary one.
class HostileModelRecords : public ::testing::Test {
protected:
    // A picture of 13 by 17 can only be one of the files outside the pictures folder, so finding
    // that size means one of them was opened.
    static constexpr int secretWidth = 13;
    static constexpr int secretHeight = 17;

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("show/pics")));
        pics_ = dir_.filePath(QStringLiteral("show/pics"));
        save(20, 10, pics_ + QStringLiteral("/model.jpg"));
        save(20, 10, pics_ + QStringLiteral("/mmodel.jpg"));
        // The same picture lies beside the pictures folder and at the top of the temporary folder.
        save(secretWidth, secretHeight, dir_.filePath(QStringLiteral("show/secret.jpg")));
        secret_ = dir_.filePath(QStringLiteral("secret.jpg"));
        save(secretWidth, secretHeight, secret_);
    }

    static void save(int w, int h, const QString& path)
    {
        const PicturePtr p = Picture::create(w, h, Color(200, 40, 40));
        ASSERT_TRUE(p && imagefiles::saveJpeg(*p, path));
    }

    QTemporaryDir dir_;
    QString pics_;
    QString secret_;
};

TEST_F(HostileModelRecords, NamesOutsideThePicturesFolderAreNeverOpened)
{
    for (const hostile::Fixture& f : hostile::fixtures("stage/model_record")) {
        SCOPED_TRACE(f.name.toStdString());
        QByteArray bytes = f.bytes;
        // The fixtures' @SECRET@ becomes the full path to the top-level file.
        bytes.replace("@SECRET@", secret_.toUtf8());
        LineReader in(bytes);
        StageModelRecord info;
        imagefiles::PictureFolder folder(pics_);
        const ReadResult result = info.read(in, folder);
        // A failed read must name a line from 1 up and give a message.
        if (!result.ok) {
            EXPECT_GE(result.line, 1);
            EXPECT_FALSE(result.message.isEmpty());
        }
        if (info.pic) {
            EXPECT_FALSE(info.pic->width() == secretWidth && info.pic->height() == secretHeight);
        }
        // Fixtures named "name-..." must come back with the no-model placeholder instead of a
        // picture.
        if (f.name.startsWith(QLatin1String("name-"))) {
            ASSERT_TRUE(info.pic);
            EXPECT_EQ(info.pic->width(), StageModelRecord::noModelPicture()->width());
            EXPECT_EQ(info.pic->height(), StageModelRecord::noModelPicture()->height());
        }
    }
}

TEST_F(HostileModelRecords, ARecordCutAtAnyLineIsReportedNeverTakenWhole)
{
    StageModelRecord info;
    info.modelName = QStringLiteral("Torsa");
    info.pic = Picture::create(20, 10, colors::white);
    info.theLightingSnapshot = std::make_unique<LightingSnapshot>();
    // A snapshot with one light hanging, so the saved record carries lighting lines; its picture
    // is saved by name into the pictures folder before anything is read back.
    info.theLightingSnapshot->initLightingSnapshot(70);
    info.theLightingSnapshot->hanging[4] = true;
    TextWriter out;
    imagefiles::JpegBatch batch;
    info.save(out, batch, [] { return QStringLiteral("model.jpg"); });
    ASSERT_TRUE(writeEncodedPictures(batch, pics_));
    QByteArray text = out.text().toUtf8();
    text.remove(0, text.indexOf('\n') + 1); // the reader starts after "object"
    // Every truncated copy must fail to read; only the whole text below reads, with its 20 by 10
    // picture.
    for (const QByteArray& cut : hostile::truncations(text)) {
        SCOPED_TRACE(cut.toStdString());
        LineReader in(cut);
        StageModelRecord read;
        imagefiles::PictureFolder folder(pics_);
        EXPECT_FALSE(read.read(in, folder).ok);
    }
    LineReader whole(text);
    StageModelRecord read;
    imagefiles::PictureFolder folder(pics_);
    EXPECT_TRUE(read.read(whole, folder).ok);
    ASSERT_TRUE(read.picture());
    EXPECT_EQ(read.picture()->width(), 20);
    EXPECT_EQ(read.picture()->height(), 10);
}

TEST(HostileBackdrops, DamagedPicturesOpenAsNothingOrAsAPictureTheStageCanHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const hostile::Fixture& f : hostile::fixtures("stage/backdrop_picture")) {
        SCOPED_TRACE(f.name.toStdString());
        const QString path = dir.filePath(f.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(f.bytes);
        file.close();
        // The picture readers' complaints about the damage are expected.
        const QtMessageCapture complaints;
        const PicturePtr pic = imagefiles::openPicture(path);
        // Opening as nothing is allowed; a picture that opens must have positive sides, at most 64
        // Mi pixels, and a fitted magnification within the backdrop's limits.
        if (!pic)
            continue;
        EXPECT_GT(pic->width(), 0);
        EXPECT_GT(pic->height(), 0);
        EXPECT_LE(qint64(pic->width()) * pic->height(), 64LL * 1024 * 1024);
        const float mag = backdrop::limitMag(backdrop::fitMag(pic->width(), pic->height()));
        EXPECT_GE(mag, backdrop::minMag);
        EXPECT_LE(mag, backdrop::maxMag);
    }
}

}
