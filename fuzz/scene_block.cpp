// One scene's block of a show file, on its own: the scene's picture, the backdrop line,
// the eight drop lights and the model records up to "endObjects", read against the
// pictures of a show the program saved. Only files right inside that folder may be read.
#include "SampleShow.h"

#include "platform/ImageFiles.h"
#include "platform/TextFile.h"
#include "stage/stageObject.h"
#include "stage/stageSetup.h"

namespace {
using fuzz::RunningProgram;

constexpr int secretWidth = 13;
constexpr int secretHeight = 17;

QString folder(const QString& name)
{
    const QString path = fuzz::scratchFolder() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

bool isSecret(const PicturePtr& p)
{
    return p && p->width() == secretWidth && p->height() == secretHeight;
}

RunningProgram& program()
{
    static RunningProgram& p = [] () -> RunningProgram& {
        RunningProgram& started = fuzz::startProgram();
        FUZZ_REQUIRE(!fuzz::saveSampleShow(started, folder(QStringLiteral("show"))).isEmpty());
        fuzz::shrinkPictures(folder(QStringLiteral("show")));
        const PicturePtr secret = Picture::create(secretWidth, secretHeight, Color(200, 40, 40));
        FUZZ_REQUIRE(imagefiles::saveJpeg(*secret, folder(QStringLiteral("show")) + QStringLiteral("/secret.jpg")));
        FUZZ_REQUIRE(imagefiles::saveJpeg(*secret, fuzz::scratchFolder() + QStringLiteral("/secret.jpg")));
        return started;
    }();
    return p;
}

// The block as a show's save writes it, its pictures written into `pics`.
QString written(const stageSetup& scene, const QString& pics)
{
    TextWriter out;
    imagefiles::JpegBatch batch;
    int picture = 0;
    scene.doSave(out, batch, [&picture] { return QStringLiteral("pic%1.jpg").arg(++picture); });
    for (const imagefiles::JpegBatch::Encoded& e : batch.encodeAll()) {
        QFile file(pics + QLatin1Char('/') + e.name);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(e.bytes) == e.bytes.size());
    }
    return out.text();
}

ReadResult read(stageSetup& scene, LineReader in, const QString& pics, winStage* stage)
{
    imagefiles::PictureFolder folder(pics);
    scene.initStageSetup();
    return scene.doRead(in, folder, stage);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    program();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunningProgram& p = program();
    static const QString pics = folder(QStringLiteral("show/TVX3Pics"));
    static const QString copies = folder(QStringLiteral("copy"));

    stageSetup scene;
    const ReadResult result = read(scene, LineReader(fuzz::bytes(data, size)), pics, p.stage);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));
    FUZZ_REQUIRE(!isSecret(scene.getScenePicture()));
    for (const stageObject* m = scene.theObjects(); m; m = m->link())
        FUZZ_REQUIRE(!isSecret(m->getInfo().pic));
    if (!result.ok)
        return 0;

    // A block read whole, written and read again, writes the same block.
    const QString first = written(scene, copies);
    stageSetup again;
    FUZZ_REQUIRE(read(again, LineReader(first), copies, p.stage).ok);
    FUZZ_REQUIRE(written(again, copies) == first);
    return 0;
}
