// Pictures made as other programs make them, imported as the backdrop, on a real screen:
// a portrait photo stored on its side with a note to turn it (stage-portrait-photo.png),
// and a picture whose ground is transparent (stage-transparent-picture.png).
#include "stage/StageFixture.h"
#include "PictureFiles.h"
#include "Screenshots.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class BackdropPicturesScreenshot : public StartedStageTest {
protected:
    void importAndShoot(const QString& file, const QByteArray& bytes, const QString& shot)
    {
        const QString path = dir.filePath(file);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        scripted->openAnswers.push_back(path);
        ASSERT_TRUE(choose("BackdropImport"));
        ASSERT_TRUE(scripted->messages.empty());
        letTheScreenSettle();
        EXPECT_TRUE(grabScreen().save(QDir(screenshotFolder()).filePath(shot)));
    }
    QTemporaryDir dir;
};

TEST_F(BackdropPicturesScreenshot, ScreenshotsOfAPortraitPhotoAndATransparentPictureAsTheBackdrop)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(choose("BackdropWorklight")); // plain light, the pictures' own colours
    // A portrait: sky above, a red sun at the top right, grass below.
    QImage portrait(200, 300, QImage::Format_RGB32);
    portrait.fill(qRgb(120, 180, 240));
    QPainter paint(&portrait);
    paint.fillRect(0, 220, 200, 80, QColor(60, 160, 60));
    paint.setBrush(QColor(230, 40, 30));
    paint.setPen(Qt::NoPen);
    paint.drawEllipse(130, 20, 50, 50);
    paint.end();
    // Stored a quarter turn anticlockwise, noted to be turned a quarter clockwise.
    const QImage stored = portrait.transformed(QTransform().rotate(-90));
    importAndShoot(QStringLiteral("portrait.jpg"),
                   picturefiles::withOrientation(picturefiles::encode(stored, picturefiles::Type::jpeg), 6),
                   QStringLiteral("stage-portrait-photo.png"));

    // A blue disc on a transparent ground that hides red.
    QImage disc(300, 200, QImage::Format_ARGB32);
    disc.fill(qRgba(255, 0, 0, 0));
    QPainter discPaint(&disc);
    discPaint.setCompositionMode(QPainter::CompositionMode_Source);
    discPaint.setBrush(QColor(30, 60, 200));
    discPaint.setPen(Qt::NoPen);
    discPaint.drawEllipse(100, 50, 100, 100);
    discPaint.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "png").write(disc));
    importAndShoot(QStringLiteral("disc.png"), png, QStringLiteral("stage-transparent-picture.png"));
}

} // namespace
