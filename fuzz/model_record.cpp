// A model's record in a show file, with the pictures it names. The record may name any
// file; only files right inside the pictures folder may be read.
#include "FuzzSupport.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/StageModel.h"

#include <QDir>
#include <QFile>

namespace {
void savePicture(int w, int h, const QString& path)
{
    const PicturePtr p = Picture::create(w, h, Color(200, 40, 40));
    FUZZ_REQUIRE(p && imagefiles::saveJpeg(*p, path));
}

// The record's text, its pictures written into the folder as a show's save writes them.
QString written(const StageModelRecord& info, const QString& pics)
{
    TextWriter out;
    imagefiles::JpegBatch batch;
    info.save(out, batch, [] { return QStringLiteral("pic1.jpg"); });
    for (const imagefiles::JpegBatch::Encoded& e : batch.encodeAll()) {
        QFile file(pics + QLatin1Char('/') + e.name);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly) && file.write(e.bytes) == e.bytes.size());
    }
    return out.text();
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    const QString pics = fuzz::folder(QStringLiteral("show/pics"));
    savePicture(20, 10, pics + QStringLiteral("/model.jpg"));
    savePicture(20, 10, pics + QStringLiteral("/mmodel.jpg"));
    fuzz::writeSecrets(fuzz::folder(QStringLiteral("show")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString pics = fuzz::folder(QStringLiteral("show/pics"));
    static const QString copies = fuzz::folder(QStringLiteral("copy"));
    LineReader in(fuzz::bytes(data, size));
    StageModelRecord info;
    imagefiles::PictureFolder picsFolder(pics);
    const ReadResult result = info.read(in, picsFolder);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));
    // The picture as the stage shows it, decoded from its files when it is kept as them.
    const PicturePtr pic = info.picture();
    if (pic)
        FUZZ_REQUIRE(!fuzz::isSecret(pic));
    if (!result.ok)
        return 0;
    FUZZ_REQUIRE(pic);

    // A record read whole, written and read again, writes the same record.
    const QString first = written(info, copies);
    LineReader back(first);
    FUZZ_REQUIRE(back.readLine() == QLatin1String("object"));
    StageModelRecord again;
    imagefiles::PictureFolder copiesFolder(copies);
    FUZZ_REQUIRE(again.read(back, copiesFolder).ok);
    FUZZ_REQUIRE(written(again, copies) == first);
    return 0;
}
