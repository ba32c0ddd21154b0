// Writes each fuzz target's seed corpus with the program's own writers:
//   tarvex_fuzz_seeds <corpus folder> <models folder>
// One sub-folder per target. The models are those the build rendered. The backdrop
// pictures add the files the tests make as cameras and other programs write them.
#include "CostlyTiffs.h"
#include "FuzzSupport.h"
#include "JpegWriter.h"
#include "PictureFiles.h"
#include "SampleShow.h"
#include "TiffWriter.h"
#include "app/PrefsFile.h"
#include "lighting/ColorLibrary.h"
#include "lighting/LightControl.h"
#include "lighting/DragRecord.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/StageModel.h"
#include "studio/StudioWindow.h"

#include <Magick++.h>
#include <functional>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>

namespace {

QString corpus;

void seed(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString dir = corpus + QLatin1Char('/') + QLatin1String(target);
    QDir().mkpath(dir);
    QFile file(dir + QLatin1Char('/') + name);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
}

void seed(const char* target, const QString& name, const QString& text)
{
    seed(target, name, text.toUtf8());
}

// A picture for the backdrop's target, and for the target of a file opened where it lies
// when it is a TIFF (whose file is read part by part, where other files are read whole).
void pictureSeed(const QString& name, const QByteArray& bytes)
{
    seed("backdrop_picture", name, bytes);
    if (bytes.startsWith(QByteArrayView("II*\0", 4)) || bytes.startsWith(QByteArrayView("MM\0*", 4)))
        seed("tiff_file", name, bytes);
}

// A text for both targets of the line reader: its lines, and its lines' bytes.
void lineSeed(const QString& name, const QByteArray& text)
{
    seed("line_reader", name, text);
    seed("line_bytes", name, text);
}

LightingSnapshot someLighting(bool flip)
{
    LightingSnapshot s;
    s.initLightingSnapshot(70);
    s.flip = flip;
    s.modelColor = Color(230, 200, 180);
    for (int i : {1, 7, 35, 70}) {
        s.hanging[i] = true;
        s.level[i] = i % 101;
        s.gobo[i] = i % 2;
        s.colorName[i] = i == 7 ? QStringLiteral("R 02 Bastard Amber") : QStringLiteral("L%1").arg(i);
        s.filterColor[i] = Color(i * 3, 255 - i, 128);
    }
    return s;
}

void quickColorSeeds()
{
    using namespace ColorLibrary;
    colorSpecialName.fill(QString());
    colorSpecialRGB.fill(colors::black);
    TextWriter empty;
    writeSpecialColors(empty);
    seed("quick_colors", QStringLiteral("empty"), empty.text());
    colorSpecialName[0] = QStringLiteral("Sky Blue");
    colorSpecialRGB[0] = Color(120, 180, 255);
    colorSpecialName[19] = QStringLiteral("RGB9F0");
    colorSpecialRGB[19] = Color(230, 255, 0);
    TextWriter some(QStringLiteral("\r"));
    writeSpecialColors(some);
    seed("quick_colors", QStringLiteral("some"), some.text());
}

void textSeeds()
{
    const QByteArray library = ColorLibrary::builtInLibraryText();
    seed("gel_library", QStringLiteral("builtin"), library);
    seed("gel_library", QStringLiteral("head"), library.left(600));
    lineSeed(QStringLiteral("library-head"), library.left(300));
    QString numbers;
    for (double d : {0.0, -3.5, 1e300, 2.64, 12.9, -2147483648.0})
        numbers += textnum::formatDouble(d) + QStringLiteral("\r\n");
    numbers += textnum::formatInt(2147483647) + QStringLiteral(" 1 2  3\n255 0 128\r");
    lineSeed(QStringLiteral("numbers"), numbers.toUtf8());

    for (bool flip : {false, true}) {
        TextWriter out(flip ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        someLighting(flip).save(out);
        seed("lighting_block", flip ? QStringLiteral("flip") : QStringLiteral("plain"), out.text());
        lineSeed(flip ? QStringLiteral("lighting-flip") : QStringLiteral("lighting"), out.bytes());
    }

    LightControl light;
    light.initLightControl(5, nullptr);
    seed("light_line", QStringLiteral("start"), light.lightLine());
    light.haveLevel(73);
    light.haveColor(Color(255, 120, 0), QStringLiteral("G 305 Rose Gold"));
    light.haveGobo(LightControl::templateGobo);
    seed("light_line", QStringLiteral("set"), light.lightLine() + QLatin1Char('\n'));
    light.haveColor(Color(10, 20, 30), QString());
    seed("light_line", QStringLiteral("nameless"), light.lightLine());

    DragRecord drag;
    drag.theColor = Color(255, 0, 128);
    drag.colorName = QStringLiteral("L 106 Primary Red");
    drag.level = 100;
    drag.gobo = LightControl::noGobo;
    drag.source = dragsource::light;
    drag.lightNum = 12;
    drag.window = 2;
    seed("dropped_text", QStringLiteral("light"), drag.makeString());
    drag.source = dragsource::mainPalette;
    drag.lightNum = 0;
    drag.window = 0;
    seed("dropped_text", QStringLiteral("palette"), drag.makeString());
    seed("dropped_text", QStringLiteral("tag"), StudioWindow::studioTagWord + QStringLiteral("3"));

    int typedNumber = 0;
    for (const char* typed : {"RGB9F0\r", "CMY05F\r", "=45", "F", "N", "T", "O", "R 02\r", "L 106 PRIMARY RED\r", "7\x1b"})
        seed("color_codes", QStringLiteral("typed%1").arg(++typedNumber), QByteArray(typed));

    ColorLibrary::GelFamilies families;
    seed("preferences", QStringLiteral("all"), prefsfile::writeFamilies(families, QStringLiteral("3.0.0 development 1")));
    families.showGAM = families.showCXI = false;
    seed("preferences", QStringLiteral("some"), prefsfile::writeFamilies(families, QStringLiteral("3.0.0")));
}

void modelRecordSeeds()
{
    StageModelRecord info;
    info.modelName = QStringLiteral("Torsa");
    info.boxLeft = 30;
    info.boxTop = 12;
    info.boxWidth = 120;
    info.boxHeight = 180;
    info.canvasLeft = 200;
    info.canvasTop = 40;
    info.pic = Picture::create(20, 10, Color(200, 40, 40));
    for (bool flags : {false, true}) {
        info.flip = info.isFlat = flags;
        info.theLightingSnapshot = std::make_unique<LightingSnapshot>(someLighting(flags));
        TextWriter out;
        imagefiles::JpegBatch batch; // the record's text is the seed; its picture is not needed
        info.save(out, batch, [] { return QStringLiteral("model.jpg"); });
        // The reader is given the record after its first line.
        QString text = out.text();
        text.remove(0, text.indexOf(QLatin1Char('\n')) + 1);
        seed("model_record", flags ? QStringLiteral("flags") : QStringLiteral("plain"), text);
        lineSeed(flags ? QStringLiteral("record-flags") : QStringLiteral("record"), text.toUtf8());
    }
}

// A model picture as the model target reads it: layout and size, then the red channel
// of the header and table corner.
void modelPictureSeeds(const QString& models)
{
    const QFileInfoList files = QDir(models).entryInfoList({QStringLiteral("*.tmd")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        const PicturePtr pic = imagefiles::openPicture(f.filePath());
        if (!pic)
            continue;
        const bool atlas = pic->width() > 300;
        const int w = atlas ? pic->width() - 301 : pic->width() - 1;
        const int h = pic->height() - 1;
        QByteArray bytes;
        for (int v : {atlas ? 2 : 0, w >> 8, w & 0xFF, h >> 8, h & 0xFF, 1, 36, 72})
            bytes.append(char(v));
        for (int y = 0; y < 74; ++y)
            for (int x = 0; x < 32; ++x)
                bytes.append(char(x < pic->width() && y < pic->height() ? pic->pixel(x, y).red : 0));
        seed("model_picture", f.completeBaseName().replace(QLatin1Char(' '), QLatin1Char('_')), bytes);
    }
}

void backdropSeeds()
{
    const PicturePtr pic = Picture::create(16, 12, Color(40, 90, 200));
    for (int x = 0; x < 16; ++x)
        pic->setPixel(x, x % 12, colors::white);
    const QString jpeg = fuzz::scratchFolder() + QStringLiteral("/seed.jpg");
    FUZZ_REQUIRE(imagefiles::saveJpeg(*pic, jpeg));
    QFile file(jpeg);
    FUZZ_REQUIRE(file.open(QIODevice::ReadOnly));
    pictureSeed(QStringLiteral("jpeg"), file.readAll());
    // The other types, and old Macintosh pictures of each kind of pixel map, as
    // ImageMagick writes them.
    Magick::InitializeMagick(nullptr);
    struct Kind {
        const char* name;
        const char* format;
        std::function<void(Magick::Image&)> set;
    };
    const Kind kinds[] = {
        {"png", "PNG", [](Magick::Image&) {}},
        {"tiff", "TIFF", [](Magick::Image& i) { i.compressType(Magick::LZWCompression); }},
        {"tiff-sideways", "TIFF", [](Magick::Image& i) { i.orientation(Magick::RightTopOrientation); }},
        {"pict", "PICT", [](Magick::Image&) {}},
        {"pict-palette", "PICT", [](Magick::Image& i) { i.type(Magick::PaletteType); }},
        {"pict-quicktime", "PICT", [](Magick::Image& i) { i.compressType(Magick::JPEGCompression); }},
    };
    for (const Kind& k : kinds) {
        Magick::Image image(Magick::Geometry(16, 12), Magick::Color("steelblue"));
        image.pixelColor(3, 4, Magick::Color("white"));
        k.set(image);
        image.magick(k.format);
        Magick::Blob blob;
        image.write(&blob);
        pictureSeed(QLatin1String(k.name), QByteArray(static_cast<const char*>(blob.data()), qsizetype(blob.length())));
    }
}

// JPEG files with the quirks some writers leave (stray bytes between segments, no end
// mark), coded arithmetically, in many scans or cut between them; files crafted to spend
// the decoder's work (scans repeated, coefficients refined bit by bit, large arithmetic-
// coded values, a restart at every unit); photos noting their orientation; pictures
// with transparency.
void pictureQuirkSeeds()
{
    using namespace picturefiles;
    const QImage picture = photo(40, 24);
    const QByteArray jpeg = jpegwriter::write(picture);
    jpegwriter::Options layered, arithmetic, many, restarts;
    layered.progressive = true;
    arithmetic.arithmetic = true;
    many.scans = jpegwriter::progressiveScans(3, 20);
    restarts.restartRows = 1;
    const QByteArray progressive = jpegwriter::write(picture, layered);
    const QByteArray sideways = withOrientation(jpeg, 6);
    jpegwriter::Frame colour, cmyk, large, restarting;
    colour.width = colour.height = cmyk.width = cmyk.height = large.width = large.height = 32;
    restarting.width = restarting.height = 32;
    colour.colours = large.colours = JCS_YCbCr;
    colour.scans = {{{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    cmyk.colours = JCS_CMYK;
    cmyk.arithmetic = large.arithmetic = true;
    cmyk.scans = {{{0, 1, 2, 3}, 0, 0, 0, 0}};
    std::vector<int> refinedTwice = {0};
    for (int c = 0; c < 4; ++c) {
        cmyk.scans.push_back({{c}, 1, 63, 0, 10});
        for (int bit = 9; bit >= 0; --bit)
            cmyk.scans.push_back({{c}, 1, 63, bit + 1, bit});
    }
    for (int again = 0; again < 2; ++again)
        for (int i = 1; i < int(cmyk.scans.size()); ++i)
            refinedTwice.push_back(i);
    restarting.progressive = true;
    restarting.restartUnits = 1;
    const jpegwriter::Coefficients grain = [](int c, int x, int y, int k) { return (x * 7 + y * 3 + c + k) % 5 - 2; };
    const jpegwriter::Coefficients lastOnly = [](int, int, int, int k) { return k == 63 ? 1024 : 0; };
    const std::pair<const char*, QByteArray> files[] = {
        {"jpeg-stray-bytes", withStrayBytes(withStrayBytes(jpeg, 0xD9), 0xDB)},
        {"jpeg-no-end-mark", withoutEndMark(jpeg)},
        {"jpeg-progressive-no-end-mark", withoutEndMark(withStrayBytes(progressive, 0xDA, 2))},
        {"jpeg-progressive-cut-between-scans", progressive.left(jpegMarker(progressive, 0xDA, 4))},
        {"jpeg-restarts", jpegwriter::write(picture, restarts)},
        {"jpeg-arithmetic", jpegwriter::write(picture, arithmetic)},
        {"jpeg-arithmetic-white", jpegwriter::write(plain(64, 48, qRgb(255, 255, 255)), arithmetic)},
        {"jpeg-many-scans", jpegwriter::write(picture, many)},
        {"jpeg-dc-scans-repeated", jpegwriter::withScans(jpegwriter::write(colour, grain), {0, 1, 2, 3, 0, 0, 0, 0})},
        {"jpeg-arithmetic-cmyk-last-coefficient-refined", jpegwriter::withScans(jpegwriter::write(cmyk, lastOnly), refinedTwice)},
        {"jpeg-arithmetic-large-coefficients", jpegwriter::write(large, [](int, int, int, int k) { return k ? 1024 : 0; })},
        {"jpeg-restart-every-unit", jpegwriter::write(restarting, grain)},
        {"jpeg-sideways", sideways},
        {"jpeg-sideways-intel", withOrientation(jpeg, 8, false)},
        {"png-sideways", pngWithOrientation(encode(picture, Type::png), 5)},
    };
    for (const auto& [name, bytes] : files) {
        FUZZ_REQUIRE(!bytes.isEmpty());
        pictureSeed(QLatin1String(name), bytes);
    }
    QImage seeThrough = picture.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < seeThrough.width(); ++x)
        seeThrough.setPixel(x, x % seeThrough.height(), qRgba(200, 10, 10, x * 6));
    for (const char* format : {"png", "tiff"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        FUZZ_REQUIRE(QImageWriter(&buffer, format).write(seeThrough));
        pictureSeed(QStringLiteral("%1-transparent").arg(QLatin1String(format)), bytes);
    }
    // TIFFs with alpha that the program decodes itself: grey, and 16-bit colour in
    // planes, of every layout.
    const std::pair<const char*, std::function<void(Magick::Image&)>> tiffs[] = {
        {"tiff-grey-transparent",
         [](Magick::Image& i) {
             i.type(Magick::GrayscaleMatteType);
             i.compressType(Magick::LZWCompression);
         }},
        {"tiff-grey16-transparent-tiled",
         [](Magick::Image& i) {
             i.type(Magick::GrayscaleMatteType);
             i.depth(16);
             i.defineValue("tiff", "tile-geometry", "16x16");
             i.defineValue("tiff", "alpha", "associated");
         }},
        {"tiff-colour16-transparent-planes",
         [](Magick::Image& i) {
             i.type(Magick::TrueColorMatteType);
             i.depth(16);
             i.interlaceType(Magick::PlaneInterlace);
             i.compressType(Magick::ZipCompression);
         }},
    };
    for (const auto& [name, set] : tiffs)
        pictureSeed(QLatin1String(name), writtenByImageMagick(seeThrough, "TIFF", set));
    // TIFFs of every kind libtiff writes, small: tiles larger than the picture and of
    // 16 x 16, a thin picture, samples of 1, 4, 12 and 32 bits, palette, CMYK, JPEG
    // (YCbCr in strips, CMYK in tiles), and alpha among other extra samples.
    struct TiffKind {
        const char* name;
        tiffwriter::Layout layout;
    };
    const auto layout = [](uint16_t photometric, int bits, uint16_t compression, int tile,
                           std::vector<uint16_t> extra = {}, int w = 20, int h = 12) {
        tiffwriter::Layout l;
        l.width = w;
        l.height = h;
        l.photometric = photometric;
        l.bits = bits;
        l.compression = compression;
        l.tileWidth = l.tileHeight = tile;
        l.extra = std::move(extra);
        return l;
    };
    const TiffKind tiffKinds[] = {
        {"tiff-bilevel-tile256", layout(PHOTOMETRIC_MINISWHITE, 1, COMPRESSION_CCITTFAX4, 256)},
        {"tiff-grey4-lzw", layout(PHOTOMETRIC_MINISBLACK, 4, COMPRESSION_LZW, 0)},
        {"tiff-grey12-tile16", layout(PHOTOMETRIC_MINISBLACK, 12, COMPRESSION_ADOBE_DEFLATE, 16)},
        {"tiff-rgb32", layout(PHOTOMETRIC_RGB, 32, COMPRESSION_NONE, 0)},
        {"tiff-palette-tile16", layout(PHOTOMETRIC_PALETTE, 8, COMPRESSION_PACKBITS, 16)},
        {"tiff-cmyk-strips", layout(PHOTOMETRIC_SEPARATED, 8, COMPRESSION_LZW, 0)},
        {"tiff-cmyk-jpeg-tile16", layout(PHOTOMETRIC_SEPARATED, 8, COMPRESSION_JPEG, 16)},
        {"tiff-ycbcr-jpeg", layout(PHOTOMETRIC_YCBCR, 8, COMPRESSION_JPEG, 0, {}, 32, 32)},
        {"tiff-thin-tile256", layout(PHOTOMETRIC_RGB, 8, COMPRESSION_ADOBE_DEFLATE, 256, {}, 2, 300)},
        {"tiff-rgba-two-extra",
         layout(PHOTOMETRIC_RGB, 8, COMPRESSION_NONE, 0, {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNASSALPHA})},
        {"tiff-palette4-alpha", layout(PHOTOMETRIC_PALETTE, 4, COMPRESSION_NONE, 0, {EXTRASAMPLE_ASSOCALPHA})},
        {"tiff-lab16-alpha-tile16",
         layout(PHOTOMETRIC_CIELAB, 16, COMPRESSION_ADOBE_DEFLATE, 16, {EXTRASAMPLE_UNASSALPHA})},
    };
    std::vector<uint16_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {uint16_t(i * 257), uint16_t((255 - i) * 257), uint16_t(i * 97 % 256 * 257)});
    for (const TiffKind& k : tiffKinds) {
        const uint64_t most = k.layout.bits == 32 ? 0xFFFFFFFFull : (uint64_t(1) << k.layout.bits) - 1;
        const QByteArray bytes = tiffwriter::write(k.layout, [&](int s, int x, int y) {
            return uint32_t(uint64_t((x * 5 + y * 3 + s * 41) % 97) * most / 96);
        }, palette);
        FUZZ_REQUIRE(!bytes.isEmpty());
        pictureSeed(QLatin1String(k.name), bytes);
    }
    // YCbCr in blocks of 4 x 4 on a picture no whole number of blocks, in strips and in
    // tiles; and an old-style JPEG TIFF.
    for (int tile : {0, 16}) {
        tiffwriter::Layout l = layout(PHOTOMETRIC_YCBCR, 8, COMPRESSION_NONE, tile, {}, 21, 13);
        l.rowsPerStrip = 8;
        const QByteArray bytes = tiffwriter::writeYCbCr(
            l, 4, 4, [](int x, int y) { return uint8_t(x * 9 + y * 5); },
            [](int k, int bx, int by) { return uint8_t(100 + k * 40 + bx * 7 - by * 3); });
        FUZZ_REQUIRE(!bytes.isEmpty());
        pictureSeed(QLatin1String(tile ? "tiff-ycbcr44-tile16" : "tiff-ycbcr44-strips"), bytes);
    }
    pictureSeed(QStringLiteral("tiff-old-style-jpeg"),
                tiffwriter::oldStyleJpegTiff(24, 17, 2, 2, jpegwriter::write(picturefiles::photo(24, 17))));
    pictureSeed(QStringLiteral("tiff-old-style-jpeg-tiles"),
                tiffwriter::oldStyleJpegTiles(picturefiles::photo(40, 19), 16, 2));
    // JPEG strips and tiles, each its stream and then zeros, as the checks read only
    // their headers.
    pictureSeed(QStringLiteral("tiff-jpeg-strips-padded"),
                costlytiffs::jpegTiff(costlytiffs::Shape{40, 24, PHOTOMETRIC_RGB, 3, 8, 0, 0, 8}, 1500));
    pictureSeed(QStringLiteral("tiff-jpeg-tiles-padded"),
                costlytiffs::jpegTiff(costlytiffs::Shape{40, 24, PHOTOMETRIC_RGB, 3, 8, 16, 16}, 1200));
}

// A show saved by File > Save As, and its scenes' blocks on their own. The targets save
// the same show into their own folder, so the pictures the seeds name are there.
void showSeeds(fuzz::RunningProgram& program)
{
    const QString folder = fuzz::scratchFolder() + QStringLiteral("/seed show");
    const QByteArray show = fuzz::saveSampleShow(program, folder);
    FUZZ_REQUIRE(!show.isEmpty());
    seed("show_file", QStringLiteral("sample"), show);
    // Each block runs from the line after the scene's note to its "endObjects".
    const QList<QByteArray> lines = show.split('\n');
    int scene = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith("scene#") || i + 3 >= lines.size())
            continue;
        QByteArray block;
        for (int j = i + 3; j < lines.size(); ++j) {
            block += lines[j] + '\n';
            if (lines[j].trimmed() == "endObjects")
                break;
        }
        seed("scene_block", QStringLiteral("scene%1").arg(++scene), block);
    }
    FUZZ_REQUIRE(scene > 0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <corpus folder> <models folder>\n", argv[0]);
        return 2;
    }
    // The whole program runs here, as it does in the show targets.
    fuzz::RunningProgram& program = fuzz::startProgram(QString::fromLocal8Bit(argv[2]));
    corpus = QString::fromLocal8Bit(argv[1]);
    quickColorSeeds();
    textSeeds();
    modelRecordSeeds();
    modelPictureSeeds(QString::fromLocal8Bit(argv[2]));
    backdropSeeds();
    pictureQuirkSeeds();
    showSeeds(program);
    return 0;
}
