// The stage's backdrop: the six kinds and their check marks, how a picture is fitted
// and cut into the view, the drop lights' gradient and the lit backdrop, the worklight,
// pictures imported, dropped and pasted, and panning and zooming with the mouse.
#include "HostileFixtures.h"
#include "JpegWriter.h"
#include "PictureFiles.h"
#include "QtMessages.h"
#include "ScriptedQuestions.h"
#include "platform/MenuNames.h"
#include "StageFixture.h"

#include "lighting/DragRecord.h"
#include "platform/DragDrop.h"
#include "pixels/ImageFiles.h"
#include "platform/TestInput.h"
#include "stage/Backdrop.h"

#include <Magick++.h>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <functional>

namespace {

constexpr int canvasLeft = StageWindow::canvasLeft;
constexpr int canvasTop = StageWindow::canvasTop;

// A picture whose every pixel tells where it came from: red x, green y, blue 77.
PicturePtr coordinatePicture(int w, int h)
{
    PicturePtr p = Picture::create(w, h, colors::black);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setPixel(x, y, Color(x % 256, y % 256, 77));
    return p;
}

class BackdropTest : public StartedStageTest {
protected:
    bool checked(const char* name) { return bar().update(), bar().item(QLatin1String(name))->checked(); }

    // Edit > Paste of a picture: shown as the backdrop, fitted, without becoming a kind.
    void pastePicture(const PicturePtr& pic)
    {
        scripted->clipText.clear();
        scripted->clipPicture = pic;
        choose("EditPaste");
    }

    uint32_t view(int x, int y) const { return rgb(*stage->colorDropPic(), x, y); }
    uint32_t light(int y) const { return rgb(*stage->colorLightPic(), 0, y); }
    uint32_t lit(int x, int y) const { return rgb(*stage->getDropImage(), x, y); }

    // Every drop light at level 0 but the named ones at full.
    void lightOnly(std::initializer_list<int> full)
    {
        for (int n = 1; n <= 8; ++n)
            stage->dropLight(n)->haveLevel(std::find(full.begin(), full.end(), n) != full.end() ? 100 : 0);
        stage->dropLightingChanged();
        stage->imageTheScene();
    }

    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A JPEG photo of w x h written into the folder.
    QString writePhoto(const QString& name, int w, int h)
    {
        return writeFile(name, picturefiles::encode(picturefiles::photo(w, h), picturefiles::Type::jpeg));
    }

    // A file dropped on the stage canvas from another program, as Qt delivers it; whether
    // the drop was taken.
    bool dropFileFromOutside(const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // Qt delivers a drop only to the widget the drag entered.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageCanvas1(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageCanvas1(), &drop);
        return drop.isAccepted();
    }
    // One turn of the event loop, as the program's own loop takes between two events.
    static void turnEventLoop() { QCoreApplication::processEvents(); }

    // A mouse drag on the stage canvas, in canvas coordinates.
    void pressAt(int x, int y) { testinput::press(*stage, QPoint(canvasLeft + x, canvasTop + y)); }
    void moveTo(int x, int y) { testinput::move(*stage, QPoint(canvasLeft + x, canvasTop + y)); }
    void releaseAt(int x, int y) { testinput::release(*stage, QPoint(canvasLeft + x, canvasTop + y)); }

    QTemporaryDir dir;
};

// --- Installing and the view ------------------------------------------------------------------

TEST_F(BackdropTest, APictureIsCentredAndFittedIntoTheView)
{
    struct Case {
        int w, h;
        float mag;
        QPoint centre;
        QRect source;
    };
    const Case table[] = {
        {480, 264, 1.0f, {240, 132}, {0, 0, 480, 264}},
        {960, 264, 0.5f, {480, 132}, {0, -132, 960, 528}},
        {100, 100, 2.6400001f, {50, 50}, {-40, 0, 181, 99}},
        {20, 20, 10.0f, {10, 10}, {-14, -3, 48, 26}}, // 13.2 brought down to 10
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        pastePicture(coordinatePicture(c.w, c.h));
        EXPECT_EQ(stage->dropMag(), c.mag);
        EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), c.centre);
        EXPECT_EQ(backdrop::viewSource(c.centre.x(), c.centre.y(), stage->dropMag()), c.source);
        // Every view pixel shows the picture's pixel that the source rectangle maps onto
        // it, or white where the rectangle reaches past the picture.
        for (int y = 0; y < 264; y += 7)
            for (int x = 0; x < 480; x += 5) {
                const int sx = Picture::mapCoord(x, c.source.x(), c.source.width(), 480);
                const int sy = Picture::mapCoord(y, c.source.y(), c.source.height(), 264);
                const bool inside = sx >= 0 && sy >= 0 && sx < c.w && sy < c.h;
                ASSERT_EQ(view(x, y), inside ? Color(sx % 256, sy % 256, 77).rgb() : 0xFFFFFFu) << x << "," << y;
            }
    }
    // The 960 x 264 picture fills the width and rows 66 to 197.
    pastePicture(coordinatePicture(960, 264));
    EXPECT_EQ(view(0, 65), 0xFFFFFFu);
    EXPECT_EQ(view(0, 66), Color(0, 0, 77).rgb());
    EXPECT_EQ(view(479, 197), Color(958 % 256, 262 % 256, 77).rgb());
    EXPECT_EQ(view(479, 198), 0xFFFFFFu);
}

TEST_F(BackdropTest, ColorsInstallsTheColourCellsAtMagnificationEight)
{
    ASSERT_TRUE(choose("BackdropColors"));
    EXPECT_EQ(stage->dropNum(), 5);
    ASSERT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 60, 32));
    EXPECT_EQ(stage->dropMag(), 8.0f);
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(30, 16));
    EXPECT_EQ(backdrop::viewSource(30, 16, 8.0f), QRect(0, 0, 60, 33));
    // Each 3 x 2 cell shows as 24 x 16 pixels; hues step by 0.05 from 0.667, and the
    // saturation alternates between 0.5 and 1.5, taken as full.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 20; ++i) {
            const Color cell = Color::fromHSV(((3 * i + 40) % 60) / 60.0, (i + j) % 2 ? 1.0 : 0.5, 1.0);
            for (auto [dx, dy] : {std::pair{0, 0}, {23, 15}})
                ASSERT_EQ(view(24 * i + dx, 16 * j + dy), cell.rgb()) << i << "," << j;
        }
    EXPECT_EQ(view(0, 0), Color(128, 128, 255).rgb()); // hue 2/3 at half saturation
    for (int x = 0; x < 480; x += 7) {
        ASSERT_NE(view(x, 255), 0xFFFFFFu);
        for (int y = 256; y < 264; ++y)
            ASSERT_EQ(view(x, y), 0xFFFFFFu) << x << "," << y;
    }
}

TEST_F(BackdropTest, MagnificationIsKeptWithinATenthAndTen)
{
    stage->setDropMag(0.05f);
    EXPECT_EQ(stage->dropMag(), 0.1f);
    stage->setDropMag(20.0f);
    EXPECT_EQ(stage->dropMag(), 10.0f);
    stage->setDropMag(10.0f);
    EXPECT_EQ(stage->dropMag(), 10.0f);
}

TEST_F(BackdropTest, EachKindIsCheckedAloneAndSentToEveryStudio)
{
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    const PicturePtr image = stage->getDropImage();
    struct Kind {
        const char* item;
        int num;
        Color plain;
    };
    const Kind kinds[] = {{"BackdropBlue", 2, Color(0x98, 0xFE, 0xFE)},
                          {"BackdropBlack", 3, Color(0, 0, 0)},
                          {"BackdropGrey", 4, Color(0x80, 0x80, 0x80)},
                          {"BackdropWhite", 1, Color(0xFF, 0xFF, 0xFF)}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.item);
        ASSERT_TRUE(choose(k.item));
        EXPECT_EQ(stage->dropNum(), k.num);
        EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 480, 264));
        EXPECT_EQ(view(100, 100), k.plain.rgb());
        for (QLatin1String item : menuitem::backdropKinds)
            EXPECT_EQ(checked(item.data()), item == QLatin1String(k.item)) << item.data();
        // The same picture object, redrawn, reached the studio, whose view shows it: its
        // pixel (10, 10) is the stage picture's (100, 124).
        EXPECT_EQ(stage->getDropImage(), image);
        EXPECT_EQ(torsa->stageDropPic(), image);
        EXPECT_EQ(torsa->renderBuffer(1)->pixel(10, 10), image->pixel(100, 124));
    }

    // 0 or less only sets the checks again; 7 checks nothing and installs nothing.
    const PicturePtr installed = stage->dropPicture();
    stage->dropSelect(0);
    EXPECT_EQ(stage->dropNum(), 1);
    EXPECT_TRUE(checked("BackdropWhite"));
    stage->dropSelect(7);
    EXPECT_EQ(stage->dropNum(), 7);
    EXPECT_EQ(stage->dropPicture(), installed);
    for (QLatin1String item : menuitem::backdropKinds)
        EXPECT_FALSE(checked(item.data())) << item.data();
}

TEST_F(BackdropTest, ImageIsEnabledOnlyWithACustomPictureAndWithoutOneShowsWhite)
{
    EXPECT_FALSE(enabled("BackdropCustom"));
    // Kind 6 asked for without a picture (as a scene whose file went missing) shows white.
    stage->dropSelect(6);
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 480, 264));
    EXPECT_EQ(view(10, 10), 0xFFFFFFu);
    EXPECT_TRUE(checked("BackdropCustom"));
}

TEST_F(BackdropTest, AStudioInFrontChecksTheStagesKindAndPassesTheCommandOn)
{
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    torsa->bringToFront();
    ASSERT_TRUE(bar().choose(QStringLiteral("BackdropBlue")));
    EXPECT_EQ(stage->dropNum(), 2);
    // Another window changes the checks; the studio's enabling sets them from the stage.
    stage->checkMenuItem(QStringLiteral("BackdropBlue"), false);
    torsa->bringToFront();
    bar().update();
    EXPECT_TRUE(bar().item(QStringLiteral("BackdropBlue"))->checked());
    EXPECT_FALSE(bar().item(QStringLiteral("BackdropWhite"))->checked());
    EXPECT_FALSE(bar().item(QStringLiteral("BackdropCustom"))->enabled());
    ASSERT_TRUE(bar().choose(QStringLiteral("BackdropWorklight")));
    EXPECT_TRUE(stage->worklight());
    bar().update();
    EXPECT_TRUE(bar().item(QStringLiteral("BackdropWorklight"))->checked());
}

// --- The drop lights' gradient and the lit backdrop ----------------------------------------------

TEST_F(BackdropTest, TheGradientRunsFromTheTopRowsColourToTheGroundRows)
{
    const backdrop::ChannelSum red{255, 0, 0};
    const backdrop::ChannelSum blue{0, 0, 255};
    const std::pair<int, Color> rows[] = {{0, Color(255, 0, 0)},    {1, Color(254, 0, 0)},
                                          {66, Color(191, 0, 63)},  {132, Color(127, 0, 127)},
                                          {198, Color(63, 0, 191)}, {263, Color(0, 0, 254)}};
    for (auto [y, colour] : rows)
        EXPECT_EQ(backdrop::gradientRow(red, blue, y, 264), colour) << y;

    // The same through the drop lights: light 1 red, light 5 blue, the others dark.
    lightOnly({1, 5});
    for (auto [y, colour] : rows) {
        EXPECT_EQ(light(y), colour.rgb()) << y;
        EXPECT_EQ(rgb(*stage->colorLightPic(), 479, y), colour.rgb()) << y;
    }
    // Under the white view each channel becomes (c x 255) >> 8.
    EXPECT_EQ(lit(10, 0), Color(254, 0, 0).rgb());
    EXPECT_EQ(lit(10, 132), Color(126, 0, 126).rgb());

    // A row of sums above 255 clamps: all four top lights at full sum to 510 each.
    lightOnly({1, 2, 3, 4});
    EXPECT_EQ(light(0), 0xFFFFFFu);
    EXPECT_EQ(light(132), 0xFFFFFFu); // 510 x 0.5
    EXPECT_EQ(light(198), Color(127, 127, 127).rgb());
    EXPECT_EQ(backdrop::gradientRow({510, 0, 0}, {}, 198, 264), Color(127, 0, 0));
}

TEST_F(BackdropTest, AfterStartUpBlueLightThreeLightsTheWhiteBackdropFromTheTop)
{
    EXPECT_EQ(light(0), Color(0, 0, 255).rgb());
    EXPECT_EQ(light(132), Color(0, 0, 127).rgb());
    EXPECT_EQ(light(263), Color(0, 0, 0).rgb());
    EXPECT_EQ(lit(0, 0), Color(0, 0, 254).rgb());
    EXPECT_EQ(lit(200, 132), Color(0, 0, 126).rgb());
    EXPECT_EQ(lit(478, 261), Color(0, 0, 1).rgb()); // 255 x 3/264, then (255 x 2) >> 8
    // The last column and the last two rows are black.
    for (int y = 0; y < 264; ++y)
        ASSERT_EQ(lit(479, y), 0u) << y;
    for (int x = 0; x < 480; ++x)
        ASSERT_TRUE(lit(x, 262) == 0 && lit(x, 263) == 0) << x;
}

TEST_F(BackdropTest, TheWorklightLightsTheViewWhiteWhateverTheDropLights)
{
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(choose("BackdropColors"));
    ASSERT_TRUE(choose("BackdropWorklight"));
    EXPECT_TRUE(stage->worklight());
    EXPECT_TRUE(checked("BackdropWorklight"));
    const auto worklit = [](uint32_t v) {
        return (((v >> 16 & 0xFF) * 255 >> 8) << 16) | (((v >> 8 & 0xFF) * 255 >> 8) << 8) | ((v & 0xFF) * 255 >> 8);
    };
    for (int y = 0; y < 262; y += 9)
        for (int x = 0; x < 479; x += 11)
            ASSERT_EQ(lit(x, y), worklit(view(x, y))) << x << "," << y;

    // A drop light's gel changes nothing while the worklight is on.
    stage->dropLight(1)->haveColor(Color(0, 255, 0), QStringLiteral("GRN"));
    stage->dropLight(1)->haveLevel(100);
    stage->dropLightingChanged();
    stage->imageTheScene();
    EXPECT_EQ(lit(30, 30), worklit(view(30, 30)));

    // Setting the worklight it already has sends nothing.
    const int renders = torsa->renderCount();
    stage->setWorklight(true);
    EXPECT_EQ(torsa->renderCount(), renders);

    ASSERT_TRUE(choose("BackdropWorklight"));
    EXPECT_FALSE(stage->worklight());
    EXPECT_FALSE(checked("BackdropWorklight"));
    EXPECT_EQ(light(0), Color(0, 255, 255).rgb()); // green light 1 and blue light 3
}

// --- Importing, dropping and pasting ---------------------------------------------------------------

TEST_F(BackdropTest, ImportingAJpegMakesItTheCustomBackdrop)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("wide.jpg");
    ASSERT_TRUE(imagefiles::saveJpeg(*Picture::create(960, 264, Color(200, 40, 40)), path));
    scripted->openAnswers.push_back(path);
    recordScene(*stage);
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_TRUE(stage->anyDropCustom());
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_EQ(stage->dropMag(), 0.5f);
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(480, 132));
    EXPECT_TRUE(checked("BackdropCustom"));
    EXPECT_TRUE(enabled("BackdropCustom"));
    EXPECT_FALSE(checked("BackdropWhite"));
    EXPECT_TRUE(stage->dirtyStage());
    const Color shown = Color::fromRgb32(view(240, 132));
    EXPECT_NEAR(shown.red, 200, 3);
    EXPECT_NEAR(shown.green, 40, 3);
    EXPECT_EQ(view(240, 20), 0xFFFFFFu);

    // Another kind keeps the picture in its slot; Image brings it back, fitted afresh.
    ASSERT_TRUE(choose("BackdropGrey"));
    stage->setDropMag(3.0f);
    ASSERT_TRUE(choose("BackdropCustom"));
    EXPECT_EQ(stage->dropMag(), 0.5f);
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 960, 264));

    // Cancelling the dialog changes nothing.
    const PicturePtr installed = stage->dropPicture();
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_EQ(stage->dropPicture(), installed);
}

TEST_F(BackdropTest, ImportingAPictFileWrittenByImageMagickInstallsItsPixels)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("old.pict");
    Magick::InitializeMagick(nullptr);
    Magick::Image written(Magick::Geometry(100, 50), Magick::Color("rgb(0,0,255)"));
    written.write("PICT:" + path.toStdString());
    scripted->openAnswers.push_back(path);
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 100, 50));
    EXPECT_EQ(stage->dropMag(), 4.8f);
    EXPECT_EQ(view(240, 132), 0x0000FFu);
}

// Picture files of every type the program opens, whole and damaged, each imported in
// turn: a whole one is installed with the pixels another program reads from it; a
// damaged one is refused with the message and the stage's backdrop stays as it was,
// pixel for pixel.
struct PictureFileCase {
    QString name;
    QByteArray bytes;
    QSize size;         // empty: refused
    QImage pixels = {}; // of a whole one, as ImageMagick reads the file
};

std::vector<PictureFileCase> pictureFileCases()
{
    using namespace picturefiles;
    std::vector<PictureFileCase> out;
    // Files that are no pictures at all, and the damaged pictures kept beside the tests.
    out.push_back({"damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 26), {}});
    out.push_back({"empty.pict", QByteArray(), {}});
    for (const hostile::Fixture& f : hostile::fixtures("stage/backdrop_picture"))
        out.push_back({"fixture-" + f.name, f.bytes, {}});
    for (Type t : {Type::jpeg, Type::png, Type::tiff, Type::pict}) {
        const QString ext = extension(t);
        const QByteArray whole = encode(photo(300, 200), t);
        const QImage wholePixels = readByImageMagick(whole, t);
        out.push_back({"whole." + ext, whole, {300, 200}, wholePixels});
        const QByteArray dot = encode(plain(1, 1, qRgb(0, 0, 255)), t);
        out.push_back({"dot." + ext, dot, {1, 1}, readByImageMagick(dot, t)});
        // Named as another type: opened by what it holds.
        out.push_back({QStringLiteral("misnamed-%1.%2").arg(ext, t == Type::jpeg ? "tif" : "jpg"), whole, {300, 200},
                       wholePixels});
        for (int percent : {1, 10, 50, 60, 90})
            out.push_back({QStringLiteral("cut-%1.%2").arg(percent).arg(ext), whole.left(whole.size() * percent / 100), {}});
        out.push_back({"one-byte-short." + ext, whole.chopped(1), {}});
        out.push_back({"header-only." + ext, headerOnly(whole, t), {}});
        // A small picture whose header claims 300 times its width and height: 24 megapixels
        // that its few bytes cannot fill.
        out.push_back({"claims-more." + ext, claimLarger(encode(photo(16, 16), t), t, 300), {}});
    }
    // A grey TIFF with an alpha channel, drawn over white; and the same with its data cut
    // short inside, its directory whole.
    const auto greyAlpha = [](Magick::CompressionType compression) {
        return writtenByImageMagick(seeThroughPhoto(300, 200), "TIFF", [=](Magick::Image& i) {
            i.type(Magick::GrayscaleMatteType);
            i.compressType(compression);
        });
    };
    const QByteArray lzw = greyAlpha(Magick::LZWCompression);
    out.push_back({"grey-alpha.tif", lzw, {300, 200}, readByImageMagick(lzw, Type::tiff)});
    out.push_back({"grey-alpha-cut.tif", lzw.left(lzw.size() / 2), {}});
    out.push_back({"grey-alpha-cut-inside.tif", withStripsCut(greyAlpha(Magick::ZipCompression)), {}});
    // Damage inside a JPEG's data: a restart marker where none belongs.
    QByteArray stray = encode(photo(300, 200), Type::jpeg);
    stray.insert(stray.indexOf(QByteArray("\xFF\xDA", 2)) + 200, QByteArray("\xFF\xD3", 2));
    out.push_back({"stray-marker.jpg", stray, {}});

    // JPEG files as some cameras and editors write them, whole all the same: stray bytes
    // between segments, no end mark, arithmetic coding that packs a picture of one colour
    // into a few bytes.
    // Each has the pixels of the file without its quirk.
    const QByteArray jpeg = encode(photo(300, 200), Type::jpeg);
    const QImage jpegPixels = readByImageMagick(jpeg, Type::jpeg);
    out.push_back({"stray-bytes.jpg", withStrayBytes(withStrayBytes(jpeg, 0xD9), 0xDB), {300, 200}, jpegPixels});
    out.push_back({"no-end-mark.jpg", withoutEndMark(jpeg), {300, 200}, jpegPixels});
    jpegwriter::Options arithmetic, progressive, restarts;
    arithmetic.arithmetic = true;
    const QImage white = plain(640, 480, qRgb(255, 255, 255));
    out.push_back({"arithmetic-white.jpg", jpegwriter::write(white, arithmetic), {640, 480}, white});
    // A portrait photo stored on its side, as phones store one, stands upright: turned
    // a quarter clockwise.
    out.push_back({"portrait.jpg", withOrientation(jpeg, 6), {200, 300}, jpegPixels.transformed(QTransform().rotate(90))});
    // And damaged in ways those quirks must not let through: a progressive file cut
    // between its scans or inside one, a restart interval's end lost or bytes added
    // inside one, an arithmetic-coded file cut short.
    progressive.progressive = true;
    const QByteArray layered = jpegwriter::write(photo(300, 200), progressive);
    const qsizetype fifthScan = jpegMarker(layered, 0xDA, 4), sixthScan = jpegMarker(layered, 0xDA, 5);
    out.push_back({"progressive-cut-between-scans.jpg", layered.left(fifthScan), {}});
    out.push_back({"progressive-cut-in-a-scan.jpg", layered.left((fifthScan + sixthScan) / 2), {}});
    restarts.restartRows = 1;
    const QByteArray restarted = jpegwriter::write(photo(300, 200), restarts);
    const qsizetype thirdRestart = jpegMarker(restarted, 0xD2);
    out.push_back({"restart-interval-short.jpg", QByteArray(restarted).remove(thirdRestart - 20, 20), {}});
    out.push_back({"restart-interval-long.jpg", QByteArray(restarted).insert(thirdRestart - 40, "\x12\x34\x56"), {}});
    const QByteArray coded = jpegwriter::write(photo(300, 200), arithmetic);
    out.push_back({"arithmetic-cut.jpg", coded.left(coded.size() * 6 / 10), {}});
    return out;
}

TEST_F(BackdropTest, ImportedPicturesOfEveryTypeAreInstalledWholeOrRefusedWithNothingChanged)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(choose("BackdropColors"));
    const QtMessageCapture decoderComplaints; // Qt's readers say what damage they found
    for (const PictureFileCase& c : pictureFileCases()) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = writeFile(c.name, c.bytes);
        const int kind = stage->dropNum();
        const bool custom = stage->anyDropCustom();
        const PicturePtr installed = stage->dropPicture();
        const PicturePtr before = stage->getDropImage()->clone();
        scripted->messages.clear();
        scripted->openAnswers.push_back(path);
        ASSERT_TRUE(choose("BackdropImport"));
        if (!c.size.isEmpty()) {
            EXPECT_TRUE(scripted->messages.empty());
            EXPECT_EQ(stage->dropNum(), 6);
            EXPECT_TRUE(checked("BackdropCustom"));
            const PicturePtr imported = stage->dropPicture();
            ASSERT_EQ(imported->bounds(), QRect(QPoint(0, 0), c.size));
            ASSERT_EQ(c.pixels.size(), c.size);
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x)
                    ASSERT_EQ(rgb(*imported, x, y), c.pixels.pixel(x, y) & 0x00FFFFFFu) << x << "," << y;
            continue;
        }
        EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot open " + c.name + " as a picture."});
        EXPECT_EQ(stage->dropNum(), kind);
        EXPECT_EQ(stage->anyDropCustom(), custom);
        EXPECT_EQ(stage->dropPicture(), installed);
        EXPECT_TRUE(checked(kind == 5 ? "BackdropColors" : "BackdropCustom"));
        int changedPixels = 0;
        for (int y = 0; y < 264; ++y)
            for (int x = 0; x < 480; ++x)
                changedPixels += lit(x, y) != rgb(*before, x, y);
        EXPECT_EQ(changedPixels, 0);
    }
    EXPECT_EQ(scripted->dialogTitles.back(), "Import Image");
}

// Photos of a 35- and a 61-megapixel camera, made here, in every type the program opens.
struct BigPhoto {
    picturefiles::Type type;
    int w, h;
};

class BigPhotoImportTest : public BackdropTest, public testing::WithParamInterface<BigPhoto> {};

TEST_P(BigPhotoImportTest, IsInstalledAtItsSizeWithItsPixels)
{
    ASSERT_TRUE(dir.isValid());
    const BigPhoto p = GetParam();
    const QString path = writeFile(QStringLiteral("photo.") + picturefiles::extension(p.type),
                                   picturefiles::encode(picturefiles::photo(p.w, p.h), p.type));
    scripted->openAnswers.push_back(path);
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(stage->dropNum(), 6);
    const PicturePtr installed = stage->dropPicture();
    ASSERT_EQ(installed->bounds(), QRect(0, 0, p.w, p.h));
    // JPEG keeps each pixel near (its fine ripple blurred); the others keep it exactly.
    const int tolerance = p.type == picturefiles::Type::jpeg ? 20 : 0;
    for (int y = 0; y < p.h; y += 397)
        for (int x = 0; x < p.w; x += 211) {
            const Color expected = Color::fromRgb32(picturefiles::photoPixel(x, y, p.w, p.h));
            const Color got = installed->pixel(x, y);
            ASSERT_LE(std::abs(got.red - expected.red), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(got.green - expected.green), tolerance) << x << "," << y;
            ASSERT_LE(std::abs(got.blue - expected.blue), tolerance) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Cameras, BigPhotoImportTest,
                         testing::Values(BigPhoto{picturefiles::Type::jpeg, 7000, 5000},
                                         BigPhoto{picturefiles::Type::jpeg, 9504, 6336},
                                         BigPhoto{picturefiles::Type::png, 9504, 6336},
                                         BigPhoto{picturefiles::Type::tiff, 9504, 6336},
                                         BigPhoto{picturefiles::Type::pict, 9504, 6336}),
                         [](const testing::TestParamInfo<BigPhoto>& info) {
                             return std::string(picturefiles::name(info.param.type)) + "_"
                                 + std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_F(BackdropTest, DroppedPicturesAndFilesBecomeTheCustomBackdropAndTagsAddModels)
{
    ASSERT_TRUE(dir.isValid());
    const QPoint at(canvasLeft + 100, canvasTop + 100);
    // A picture.
    DragItem picture;
    picture.setPicture(coordinatePicture(100, 100));
    ASSERT_TRUE(dragdrop::dropOn(stage->stageCanvas1(), picture, at));
    EXPECT_EQ(stage->dropNum(), 6);
    EXPECT_EQ(stage->dropMag(), 2.6400001f);
    // A picture file.
    const QString path = dir.filePath("tall.jpg");
    ASSERT_TRUE(imagefiles::saveJpeg(*Picture::create(20, 10, colors::white), path));
    DragItem file;
    file.setFile(path);
    ASSERT_TRUE(dragdrop::dropOn(stage->stageCanvas1(), file, at));
    turnEventLoop();
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 20, 10));
    EXPECT_EQ(stage->dropMag(), 10.0f); // the fit would be 24

    // A gel dragged from a palette changes nothing.
    const PicturePtr installed = stage->dropPicture();
    DragItem gel;
    gel.setText(DragRecord().makeString());
    dragdrop::dropOn(stage->stageCanvas1(), gel, at);
    EXPECT_EQ(stage->dropPicture(), installed);

    // A studio tag with the studio's picture adds its model under the pointer; a tag
    // naming no studio does nothing.
    DragItem tag;
    tag.setText(QStringLiteral("tvxLAB2"));
    tag.setPicture(coordinatePicture(30, 30));
    ASSERT_TRUE(dragdrop::dropOn(stage->stageCanvas1(), tag, at));
    StageModel* added = stage->stageModels();
    ASSERT_TRUE(added && added->link());
    EXPECT_EQ(added->getStudioWindow(), app->getStudioWindowByNumber(2));
    // Torsa, 31 wide, centred on the pointer's x 138: 138 - 15.5 cut to 122.
    EXPECT_EQ(added->left(), 122);
    EXPECT_EQ(added->width(), 31);
    EXPECT_EQ(stage->dropPicture(), installed);
    for (const char* text : {"TVXlab99", "TVXlab"}) {
        tag.setText(QLatin1String(text));
        dragdrop::dropOn(stage->stageCanvas1(), tag, at);
        EXPECT_EQ(stage->stageModels(), added) << text;
        EXPECT_EQ(stage->dropPicture(), installed) << text;
    }
}

TEST_F(BackdropTest, ADropHoldingAPictureFileTheProgramRefusesChangesNothingWhateverPictureComesWithIt)
{
    // Dropped from another program, a picture file's bytes with the picture decoded by
    // Qt; refused, the file stands for the whole drop. The same with the file whole
    // becomes the custom backdrop.
    const QByteArray jpeg = picturefiles::encode(picturefiles::photo(64, 48), picturefiles::Type::jpeg);
    const PicturePtr installed = stage->dropPicture();
    for (const QByteArray& file : {jpeg.left(jpeg.size() / 2), jpeg}) {
        const bool whole = file == jpeg;
        SCOPED_TRACE(whole ? "whole" : "cut short");
        QMimeData data;
        data.setData(QStringLiteral("image/jpeg"), file);
        data.setImageData(picturefiles::plain(40, 30, qRgb(200, 0, 0)));
        // Qt delivers a drop only to the widget the drag entered.
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageCanvas1(), &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stage->stageCanvas1(), &drop);
        EXPECT_EQ(drop.isAccepted(), whole);
        EXPECT_EQ(stage->anyDropCustom(), whole);
        EXPECT_EQ(stage->dropNum(), whole ? 6 : 1);
        if (whole)
            EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 64, 48));
        else
            EXPECT_EQ(stage->dropPicture(), installed);
    }
}

// --- Importing while the windows go on ---------------------------------------------------------

// Holds the threads that work runs on, so that the window's thread is seen waiting for
// work that has not begun, until released.
class HeldWorkers {
public:
    HeldWorkers() : threads_(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] { go_.acquire(); });
    }
    ~HeldWorkers()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(threads_);
    }
    void release()
    {
        if (!released_)
            go_.release();
        released_ = true;
    }

private:
    int threads_;
    QSemaphore go_;
    bool released_ = false;
};

TEST_F(BackdropTest, AnImportDecodesWhileTheWindowsThreadTurnsItsEventLoopUnderTheBusyCursorAndHoldsInput)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = writePhoto("photo.jpg", 300, 200);
    const QString other = writePhoto("other.jpg", 40, 30);
    const PicturePtr before = stage->dropPicture();
    int cursorAtPaint = -1;
    scripted->beforeLongTask = [&] { cursorAtPaint = app->watchDepth(); };
    // What the window's thread sees on its first turn of the event loop, the decoding not
    // begun: then the decoding goes on.
    HeldWorkers workers;
    struct Turn {
        bool came = false;
        int cursor = 0;
        bool installed = false;
        bool dropTaken = true;
    } turn;
    QTimer firstTurn;
    firstTurn.setSingleShot(true);
    QObject::connect(&firstTurn, &QTimer::timeout, [&] {
        turn.came = true;
        turn.cursor = app->watchDepth();
        turn.installed = stage->dropPicture() != before;
        turn.dropTaken = dropFileFromOutside(other);
        workers.release();
    });
    firstTurn.start(0);
    scripted->openAnswers.push_back(path);
    ASSERT_TRUE(choose("BackdropImport"));
    workers.release();

    EXPECT_EQ(cursorAtPaint, 1); // the cursor came on before the windows painted
    EXPECT_TRUE(turn.came);
    EXPECT_EQ(turn.cursor, 1);
    EXPECT_FALSE(turn.installed);
    EXPECT_FALSE(turn.dropTaken); // the user's input waits
    EXPECT_EQ(app->watchDepth(), 0);
    // Installed with the pixels of the file, and nothing else comes after.
    turnEventLoop();
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(stage->dropNum(), 6);
    const PicturePtr expected = imagefiles::openPicture(path);
    const PicturePtr installed = stage->dropPicture();
    ASSERT_EQ(installed->bounds(), QRect(0, 0, 300, 200));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(rgb(*installed, x, y), rgb(*expected, x, y)) << x << "," << y;
}

TEST_F(BackdropTest, ADroppedFileIsAnsweredAtOnceThenImportedOrRefusedFromTheEventLoop)
{
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool whole;
    };
    const Case cases[] = {
        {"damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0 not really a picture", 26), false},
        {"photo.jpg", picturefiles::encode(picturefiles::photo(300, 200), picturefiles::Type::jpeg), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(c.name, c.bytes);
        scripted->messages.clear();
        const PicturePtr before = stage->dropPicture();
        const int kind = stage->dropNum();
        EXPECT_TRUE(dropFileFromOutside(path));
        // The drop returned before any decoding, and with nothing said.
        EXPECT_TRUE(scripted->messages.empty());
        EXPECT_EQ(stage->dropPicture(), before);
        turnEventLoop();
        if (!c.whole) {
            EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot open damaged.jpg as a picture."});
            EXPECT_EQ(stage->dropPicture(), before);
            EXPECT_EQ(stage->dropNum(), kind);
            continue;
        }
        EXPECT_TRUE(scripted->messages.empty());
        EXPECT_EQ(stage->dropNum(), 6);
        const PicturePtr expected = imagefiles::openPicture(path);
        ASSERT_EQ(stage->dropPicture()->bounds(), expected->bounds());
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 300; x += 3)
                ASSERT_EQ(rgb(*stage->dropPicture(), x, y), rgb(*expected, x, y)) << x << "," << y;
    }
}

TEST_F(BackdropTest, WhatComesBetweenADropAndItsImportTakesItsPlace)
{
    ASSERT_TRUE(dir.isValid());
    const QString damaged = writeFile("damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
    const QString wide = writePhoto("wide.jpg", 96, 48);
    const QString tall = writePhoto("tall.jpg", 48, 96);
    const auto installedSize = [&] { return stage->dropPicture()->bounds().size(); };

    // A second drop: the file dropped last is imported, the first never opened.
    EXPECT_TRUE(dropFileFromOutside(damaged));
    EXPECT_TRUE(dropFileFromOutside(wide));
    turnEventLoop();
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(installedSize(), QSize(96, 48));

    // Backdrop > Import Image chosen: its file is imported, and the dropped one gives way,
    // also while the import waits for its decoding.
    EXPECT_TRUE(dropFileFromOutside(damaged));
    scripted->openAnswers.push_back(tall);
    ASSERT_TRUE(choose("BackdropImport"));
    turnEventLoop();
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(installedSize(), QSize(48, 96));

    // A drop handed on while an import waits for its decoding (not by a person, whose
    // input is held) is imported after that one, not inside its wait.
    HeldWorkers workers;
    QTimer release;
    release.setSingleShot(true);
    QObject::connect(&release, &QTimer::timeout, [&] { workers.release(); });
    bool dropped = false;
    scripted->beforeLongTask = [&] {
        if (std::exchange(dropped, true))
            return;
        DragItem item;
        item.setFile(wide);
        dragdrop::dropOn(stage->stageCanvas1(), item, QPoint(canvasLeft + 10, canvasTop + 10));
        release.start(0);
    };
    scripted->openAnswers.push_back(tall);
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_EQ(installedSize(), QSize(48, 96));
    turnEventLoop();
    EXPECT_EQ(installedSize(), QSize(96, 48));
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(BackdropTest, AFileDroppedAsTheProgramQuitsIsNotOpened)
{
    ASSERT_TRUE(dir.isValid());
    const QString damaged = writeFile("damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
    // Nothing to lose: the quit asks nothing (a question would be answered Cancel).
    recordScene(*stage);
    stage->scenesSaved();
    const ScriptedQuestions questions;
    EXPECT_TRUE(dropFileFromOutside(damaged));
    choose("FileQuit");
    EXPECT_EQ(questions.texts(), QStringList());
    ASSERT_TRUE(app->exited);
    turnEventLoop();
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(BackdropTest, AnInstalledPictureIsHeldOnceAndLetGoWhenAnotherTakesItsPlace)
{
    ASSERT_TRUE(dir.isValid());
    const QString first = writePhoto("first.jpg", 96, 48);
    const QString second = writePhoto("second.jpg", 48, 96);
    scripted->openAnswers.push_back(first);
    ASSERT_TRUE(choose("BackdropImport"));
    // The view is cut from the picture itself: the stage keeps no copy of it.
    std::weak_ptr<Picture> held = stage->dropPicture();
    EXPECT_EQ(stage->originalDrop(), stage->dropPicture());
    // A scene recorded with it does not keep it once another picture takes its place.
    recordScene(*stage);
    ASSERT_TRUE(choose("BackdropBlue"));
    EXPECT_FALSE(held.expired()); // still the custom backdrop, brought back by Image
    scripted->openAnswers.push_back(second);
    ASSERT_TRUE(choose("BackdropImport"));
    EXPECT_TRUE(held.expired());

    // A picture with a mask shows over white, from a copy of the stage's own; the
    // picture dropped keeps its mask.
    PicturePtr masked = Picture::create(480, 264, Color(0, 0, 200));
    masked->createMask(0);
    for (int y = 0; y < 264; ++y)
        for (int x = 240; x < 480; ++x)
            masked->mask()->setPixel(x, y, Color(255, 255, 255));
    DragItem item;
    item.setPicture(masked);
    ASSERT_TRUE(dragdrop::dropOn(stage->stageCanvas1(), item, QPoint(canvasLeft + 10, canvasTop + 10)));
    EXPECT_EQ(stage->originalDrop(), masked);
    EXPECT_NE(stage->dropPicture(), masked);
    EXPECT_EQ(view(100, 100), 0x0000C8u);
    EXPECT_EQ(view(300, 100), 0xFFFFFFu);
    EXPECT_EQ(masked->maskLevel(300, 100), 255);
}

TEST_F(BackdropTest, APastedPictureShowsWithoutBecomingAKind)
{
    ASSERT_TRUE(choose("BackdropGrey"));
    pastePicture(coordinatePicture(960, 264));
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 960, 264));
    EXPECT_EQ(stage->dropNum(), 4);
    EXPECT_TRUE(checked("BackdropGrey"));
    EXPECT_FALSE(stage->anyDropCustom());
    // A clipboard without a picture changes nothing, nor does a tag naming no studio,
    // whatever picture goes with it.
    const PicturePtr installed = stage->dropPicture();
    pastePicture(nullptr);
    EXPECT_EQ(stage->dropPicture(), installed);
    scripted->clipText = QStringLiteral("TVXlab7");
    scripted->clipPicture = coordinatePicture(20, 20);
    choose("EditPaste");
    EXPECT_EQ(stage->dropPicture(), installed);
    StageModel* front = stage->stageModels();

    // A tag naming a studio adds its model in the middle of the stage.
    scripted->clipText = QStringLiteral("TVXlab2");
    choose("EditPaste");
    ASSERT_NE(stage->stageModels(), front);
    EXPECT_EQ(stage->stageModels()->getStudioWindow(), app->getStudioWindowByNumber(2));
    // Torsa, 31 wide, centred on the stage's middle, x 278: 278 - 15.5 cut to 262.
    EXPECT_EQ(stage->stageModels()->bounds(), QRect(262, 192, 31, 114));
    EXPECT_EQ(stage->dropPicture(), installed);
}

// --- Pan, zoom, lock, position and grid ---------------------------------------------------------------

TEST_F(BackdropTest, ZoomingFollowsTheVerticalDistanceFromThePressPoint)
{
    pressAt(20, 20);
    scripted->heldModifiers.option = true;
    moveTo(20, 30);
    EXPECT_EQ(stage->zoomValue(), 20.0);
    EXPECT_EQ(stage->dropMag(), float(std::pow(2.718, 0.2)));
    EXPECT_NEAR(stage->dropMag(), 1.22138, 1e-5);
    moveTo(20, 30); // the reference point stayed at the press
    EXPECT_EQ(stage->zoomValue(), 40.0);
    EXPECT_NEAR(stage->dropMag(), 1.49176, 1e-5);

    // Far down the magnification stops at 10, and comes back only below about 230.28.
    while (stage->zoomValue() < 300)
        moveTo(20, 40);
    EXPECT_EQ(stage->dropMag(), 10.0f);
    while (stage->zoomValue() > 232)
        moveTo(20, 19);
    EXPECT_EQ(stage->dropMag(), 10.0f);
    while (stage->zoomValue() > 229)
        moveTo(20, 19);
    EXPECT_LT(stage->dropMag(), 10.0f);
    releaseAt(20, 19);
    scripted->heldModifiers.option = false;
    // The view follows the magnification about the centre.
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(240, 132));
}

TEST_F(BackdropTest, PanningMovesTheCentreAgainstThePointerByTheMagnification)
{
    stage->setDropMag(2.0f);
    pressAt(20, 20);
    moveTo(13, 20); // 7 left
    EXPECT_EQ(stage->dropCenterX(), 243);
    releaseAt(13, 20);
    stage->dropSelect(1);
    stage->setDropMag(2.0f);
    pressAt(20, 20);
    moveTo(27, 23); // 7 right, 3 down
    EXPECT_EQ(stage->dropCenterX(), 236);
    EXPECT_EQ(stage->dropCenterY(), 130); // 130.5
    releaseAt(27, 23);

    // Far off the picture the view is white, lit by the drop lights. 470 / 0.1f is a
    // little less than 4700, and the sum is truncated toward zero.
    stage->dropSelect(1);
    stage->setDropMag(0.1f);
    pressAt(0, 0);
    moveTo(470, 0);
    EXPECT_EQ(stage->dropCenterX(), 240 - 4699);
    EXPECT_EQ(view(10, 10), 0xFFFFFFu);
    EXPECT_EQ(view(470, 200), 0xFFFFFFu);
    releaseAt(470, 0);
}

TEST_F(BackdropTest, HugeCentresSaturateInsteadOfOverflowing)
{
    EXPECT_EQ(backdrop::saturatedInt(1e300), 1 << 30);
    EXPECT_EQ(backdrop::saturatedInt(-1e300), -(1 << 30));
    EXPECT_EQ(backdrop::saturatedInt(-3.7), -3);
    EXPECT_EQ(backdrop::panCentre(1 << 30, 0, -400, 0.1f), 1 << 30);
    const QRect far = backdrop::viewSource(-(1 << 30), 1 << 30, 0.1f);
    EXPECT_EQ(far.width(), 4799); // 480 / 0.1f, a little less than 4800
    EXPECT_GT(far.right(), far.left());
}

TEST_F(BackdropTest, PressesOnTheStageClearTheSelectionsUnlessShiftOrLock)
{
    StageWindow::DropLight* first = stage->dropLight(1);
    const auto selectFirst = [&] {
        first->setSelected(true);
        stage->lightSelectionChanged();
    };
    selectFirst();
    pressAt(20, 20);
    releaseAt(20, 20);
    EXPECT_EQ(stage->selectedCount(), 0);

    // Shift keeps the selection, and the drag pans as usual.
    selectFirst();
    scripted->heldModifiers.shift = true;
    pressAt(20, 20);
    moveTo(10, 20);
    releaseAt(10, 20);
    scripted->heldModifiers.shift = false;
    EXPECT_EQ(stage->selectedCount(), 1);
    EXPECT_EQ(stage->dropCenterX(), 250);

    // Locked: no press taken, no pan, Position disabled.
    EXPECT_TRUE(enabled("BackdropPosition"));
    ASSERT_TRUE(choose("BackdropLock"));
    EXPECT_TRUE(stage->dropLocked());
    EXPECT_TRUE(checked("BackdropLock"));
    EXPECT_FALSE(enabled("BackdropPosition"));
    pressAt(20, 20);
    moveTo(0, 0);
    releaseAt(0, 0);
    EXPECT_EQ(stage->selectedCount(), 1);
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(250, 132));
    ASSERT_TRUE(choose("BackdropLock"));
    EXPECT_FALSE(stage->dropLocked());
    EXPECT_TRUE(enabled("BackdropPosition"));
}

TEST_F(BackdropTest, WorklightGridAndLockLeaveTheStageUnchangedWhilePansLevelsAndDoubleClicksMarkIt)
{
    scripted->tickCount = 1000;
    const auto clickAt = [&](QPoint p) {
        testinput::click(*stage, p);
        scripted->tickCount += 10;
    };
    const StageWindow::DropLight* first = stage->dropLight(1);
    const QPoint onLight(first->left() + 5, first->top() + 5);
    const PushButton* half = stage->levelButton(2);
    struct Case {
        const char* action;
        std::function<void()> act;
        bool marks;
    };
    // Lock comes last: a locked backdrop takes no pan.
    const Case cases[] = {
        {"a pan", [&] { pressAt(20, 20), moveTo(30, 24), releaseAt(30, 24); }, true},
        {"a level button with no drop light selected",
         [&] { stage->clearLightSelection(), clickAt(QPoint(half->left() + 16, half->top() + 8)); }, true},
        {"a double click on a drop light", [&] { clickAt(onLight), clickAt(onLight); }, true},
        {"Backdrop > Worklight", [&] { choose("BackdropWorklight"); }, false},
        {"Backdrop > Worklight again", [&] { choose("BackdropWorklight"); }, false},
        {"Backdrop > Grid", [&] { choose("BackdropGrid"); }, false},
        {"Backdrop > Lock", [&] { choose("BackdropLock"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        scripted->tickCount += 100;
        recordScene(*stage);
        c.act();
        EXPECT_EQ(stage->dirtyStage(), c.marks);
    }
    EXPECT_TRUE(stage->showGrid());
    EXPECT_TRUE(stage->dropLocked());
    EXPECT_FALSE(stage->worklight());
}

TEST_F(BackdropTest, PositionExplainsAndGridDrawsLinesOverTheStage)
{
    ASSERT_TRUE(choose("BackdropPosition"));
    EXPECT_EQ(scripted->messages, std::vector<QString>{"To position drop click and drag it.\r"
                                                       "To resize hold the option key (Alt or Super) while dragging.\r"
                                                       "Use Lock command to prevent accidental adjustments."});
    ASSERT_TRUE(choose("BackdropWhite"));
    stage->setWorklight(true);
    ASSERT_TRUE(choose("BackdropGrid"));
    EXPECT_TRUE(stage->showGrid());
    EXPECT_TRUE(checked("BackdropGrid"));
    const PicturePtr shown = stage->getStagePicture(false);
    // Lines down the middle and every 90 pixels beside it, and across every 90 pixels
    // up from the bottom.
    EXPECT_EQ(rgb(*shown, 60, 40), 0xA0A0A0u);
    EXPECT_EQ(rgb(*shown, 420, 40), 0xA0A0A0u);
    EXPECT_EQ(rgb(*shown, 20, 264 - 180), 0xA0A0A0u);
    EXPECT_EQ(rgb(*shown, 30, 40), 0xFEFEFEu);
    ASSERT_TRUE(choose("BackdropGrid"));
    EXPECT_FALSE(stage->showGrid());
    EXPECT_EQ(rgb(*stage->getStagePicture(false), 60, 40), 0xFEFEFEu);
}

} // namespace
