#include "BenchFixtures.h"
#include "BenchStage.h"
#include "platform/ListBox.h"
#include "stage/SceneList.h"
#include "stage/StageWindow.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

// A repaint of the stage's scene list (drawn whole into a picture, as on screen), four rows in view, whose notes are one line
// against one whose notes are 1 MB each (words, or one unbroken line). The list draws
// what fits in its cells, so the goal is a repaint within twice that of one-line notes
// ("xOneLine"). The two are repainted in alternating batches and each 1 MB batch is set
// against the one-line batch before it, so a busy machine slows both sides together;
// xOneLine is the median of these ratios.
namespace {

using Clock = std::chrono::steady_clock;

QString megabyteOfWords()
{
    QString text;
    for (int i = 0; text.size() < 1000000; ++i)
        text += QStringLiteral("warm%1 wash ").arg(i % 97);
    return text;
}

class ListOfFourScenes : public BenchStage {
public:
    ListOfFourScenes()
    {
        StageWindow& stage = app_->stage();
        for (int n = 0; n < 4; ++n)
            stage.recordNewScene();
        stage.ListBox1()->closeEditor();
    }

    void haveNotes(const QString& note)
    {
        SceneList& scenes = app_->stage().sceneList();
        for (int r = 0; r < scenes.rowCount(); ++r)
            scenes.setNote(r, note);
    }
    double repaintNanoseconds(int count)
    {
        ListBox* list = app_->stage().ListBox1();
        const auto start = Clock::now();
        for (int i = 0; i < count; ++i)
            benchmark::DoNotOptimize(list->grab());
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
    }
};

double median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

// Argument: 0 for a megabyte of words, 1 for a megabyte without a break.
static void BM_SceneList_RepaintWithMegabyteNotes(benchmark::State& state)
{
    ListOfFourScenes& list = benchProgram<ListOfFourScenes>();
    const QString oneLine = QStringLiteral("Warm wash from stage left, cool back light");
    const QString big = state.range(0) == 0 ? megabyteOfWords() : QString(1000000, QLatin1Char('w'));
    std::vector<double> ratios;
    double oneLineNs = 0, bigNs = 0;
    for (auto _ : state) {
        list.haveNotes(oneLine);
        list.repaintNanoseconds(2); // warm
        oneLineNs = list.repaintNanoseconds(20);
        list.haveNotes(big);
        list.repaintNanoseconds(1);
        bigNs = list.repaintNanoseconds(20);
        ratios.push_back(bigNs / oneLineNs);
    }
    const double x = median(ratios);
    state.counters["oneLine_us"] = oneLineNs / 1000;
    state.counters["megabyte_us"] = bigNs / 1000;
    state.counters["xOneLine"] = x;
    std::printf("scene list repaint, 4 rows: one-line notes %.0f us, 1 MB %s notes %.0f us: %.2f x (goal <= 2)\n",
                oneLineNs / 1000, state.range(0) == 0 ? "of words" : "unbroken", bigNs / 1000, x);
}
BENCHMARK(BM_SceneList_RepaintWithMegabyteNotes)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
