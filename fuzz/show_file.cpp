// A show file opened by File > Open Show: the header check, the pictures read ahead and
// the whole reader with its scene, model, lighting, backdrop and Quick Colors blocks,
// over a show folder the program's own Save As made. A show may name any file; only
// files right inside its pictures folder may be read.
#include "SampleShow.h"

#include "pixels/ImageFiles.h"
#include "stage/StageModel.h"
#include "stage/Scene.h"

namespace {
using fuzz::RunningProgram;

const QString readError = QStringLiteral("Error reading file.");

void requireNoSecretIn(const StageModel* models)
{
    for (const StageModel* m = models; m; m = m->link())
        FUZZ_REQUIRE(!fuzz::isSecret(m->clone()->getInfo().picture())); // as it would be shown
}

// Every picture the show could have brought in: the scenes', their models', the stage's
// models' and the custom backdrop.
void requireNoSecretRead(const StageWindow& stage)
{
    const SceneList& scenes = stage.sceneList();
    for (int row = 0; row < scenes.rowCount(); ++row) {
        FUZZ_REQUIRE(!fuzz::isSecret(scenes.getScenePicture(scenes.sceneNumber(row))));
        if (const Scene* scene = scenes.sceneOfRow(row))
            requireNoSecretIn(scene->theObjects());
    }
    requireNoSecretIn(stage.stageModels());
    FUZZ_REQUIRE(!fuzz::isSecret(stage.originalDrop()));
}

bool open(RunningProgram& p, const QString& showFile)
{
    p.scripted->messages.clear();
    p.scripted->openAnswers.push_back(showFile);
    p.app->doOpen(false);
    return p.scripted->messages.empty();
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
    const QString showFile = fuzz::folder(QStringLiteral("show")) + QStringLiteral("/TVX3Show.tvx");
    {
        QFile file(showFile);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    // Each show starts on an empty stage, so what the last one left cannot hide a change.
    p.stage->clearAllModels();
    const bool whole = open(p, showFile);

    // One message at most for a damaged show, one for a missing backdrop; a damaged show
    // never changes the stage.
    const std::vector<QString>& said = p.scripted->messages;
    FUZZ_REQUIRE(said.size() <= 2);
    for (const QString& m : said)
        FUZZ_REQUIRE(m == readError || m == StageWindow::showProblemsMessage);
    if (std::find(said.begin(), said.end(), readError) != said.end())
        FUZZ_REQUIRE(p.stage->stageModels() == nullptr);
    requireNoSecretRead(*p.stage);
    if (!whole)
        return 0;

    // A show read whole, saved, opened and saved again, saves the same show.
    const QByteArray first = fuzz::saveShowAs(p, fuzz::folder(QStringLiteral("copy1")));
    FUZZ_REQUIRE(!first.isEmpty());
    FUZZ_REQUIRE(open(p, fuzz::folder(QStringLiteral("copy1")) + QStringLiteral("/TVX3Show.tvx")));
    FUZZ_REQUIRE(fuzz::saveShowAs(p, fuzz::folder(QStringLiteral("copy2"))) == first);
    return 0;
}
