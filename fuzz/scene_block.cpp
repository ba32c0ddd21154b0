// One scene's block of a show file, on its own: the scene's picture, the backdrop line,
// the eight drop lights and the model records up to "endObjects", read against the
// pictures of a show the program saved. Only files right inside that folder may be read.
#include "SampleShow.h"

#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/StageModel.h"
#include "stage/Scene.h"

namespace {
using fuzz::RunningProgram;

// The block as a show's save writes it, its pictures written into `pics`.
QString written(const Scene& scene, const QString& pics)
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

ReadResult read(Scene& scene, LineReader in, const QString& pics, StageWindow* stage)
{
    imagefiles::PictureFolder folder(pics);
    scene.initScene();
    return scene.doRead(in, folder, stage);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::programWithSampleShow();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunningProgram& p = fuzz::programWithSampleShow();
    static const QString pics = fuzz::folder(QStringLiteral("show/TVX3Pics"));
    static const QString copies = fuzz::folder(QStringLiteral("copy"));

    Scene scene;
    const ReadResult result = read(scene, LineReader(fuzz::bytes(data, size)), pics, p.stage);
    FUZZ_REQUIRE(result.ok || (result.line >= 1 && !result.message.isEmpty()));
    FUZZ_REQUIRE(!fuzz::isSecret(scene.getScenePicture()));
    for (const StageModel* m = scene.theObjects(); m; m = m->link())
        FUZZ_REQUIRE(!fuzz::isSecret(m->clone()->getInfo().picture())); // as it would be shown
    if (!result.ok)
        return 0;

    // A block read whole, written and read again, writes the same block.
    const QString first = written(scene, copies);
    Scene again;
    FUZZ_REQUIRE(read(again, LineReader(first), copies, p.stage).ok);
    FUZZ_REQUIRE(written(again, copies) == first);
    return 0;
}
