#include "BenchStage.h"
#include "FreshProgram.h"
#include "GrainyPhoto.h"
#include "Measure.h"
#include "platform/Application.h"
#include "platform/DragDrop.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

// The largest picture the program opens, an 8192 x 8192 photo (64 Mi pixels, about
// 22 MB of JPEG), made the custom backdrop the two ways a person does it, each in a
// program of its own (FreshProgram.h) with a lit model on the stage:
//   Backdrop > Import Image, the dialog answered at once;
//   the file dropped on the stage, and the import that follows it.
// For each: the longest stretch the window's thread goes without turning its event loop
// (goal: at most 500 ms), when the busy cursor came on, the whole time and the
// processor time, and the memory the import adds at its peak and keeps after (as
// Measure.h says; goal: within twice the picture's pixels, 512 MiB, at the peak, and the
// picture's pixels, 256 MiB, kept). For the drop also the time the drop itself takes,
// which the program the file came from waits for (goal: well under the decoding).
namespace {

constexpr int side = 8192;
constexpr double mebibyte = 1024.0 * 1024.0;

class BigPhotoFile {
public:
    BigPhotoFile()
    {
        path = dir_.filePath(QStringLiteral("backdrop8192.jpg"));
        QImageWriter writer(path, "jpeg");
        writer.setQuality(90);
        if (!writer.write(picturefiles::grainyPhoto(side, side)))
            std::abort();
    }
    QString path;

private:
    QTemporaryDir dir_;
};

// How a user's action holds the window's thread: a timer there notes every turn of the
// event loop; the busy cursor is looked at on each turn and when the program paints
// before its long task.
class ThreadWatch {
public:
    ThreadWatch()
    {
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        tick_.start();
        clock_.start();
    }
    // The event loop turned, or the program is about to start a long task.
    void turn()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        if (cursorAt_ < 0 && Application::current() && Application::current()->watchDepth() > 0)
            cursorAt_ = now;
    }
    void stop()
    {
        turn();
        tick_.stop();
    }
    double longestMs() const { return double(longest_) / 1e6; }
    // -1 when the cursor never showed.
    double cursorMs() const { return cursorAt_ < 0 ? -1 : double(cursorAt_) / 1e6; }
    double elapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }

private:
    QTimer tick_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 cursorAt_ = -1;
};

class StageWithAModel : public BenchStage {
public:
    StageWithAModel()
    {
        addLitModel();
        scripted_->beforeLongTask = [this] { watch_.turn(); };
    }

    struct Cost {
        double heldMs = 0;
        double cursorMs = -1;
        double wholeMs = 0;
        double cpuMs = 0;
        double answerMs = 0; // the drop's own time
        double peakAddedMiB = -1;
        double keptMiB = 0;
        bool installed = false;
    };

    Cost importByMenu(const QString& path)
    {
        scripted_->openAnswers.push_back(path);
        app_->stage().bringToFront();
        return measure([this] { app_->menuBar().choose(menuitem::BackdropImport); }, nullptr);
    }

    Cost dropOnStage(const QString& path)
    {
        double answerMs = 0;
        Cost c = measure(
            [&] {
                DragItem item;
                item.setFile(path);
                StageWindow& stage = app_->stage();
                const QPoint at(StageWindow::canvasLeft + 100, StageWindow::canvasTop + 100);
                answerMs = 1000 * bench::secondsOf([&] { dragdrop::dropOn(stage.stageCanvas1(), item, at); });
                // What the drop left to do runs from the event loop.
                QElapsedTimer waited;
                waited.start();
                while (!isInstalled() && waited.elapsed() < 120000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            },
            &answerMs);
        return c;
    }

private:
    bool isInstalled()
    {
        const PicturePtr& p = app_->stage().dropPicture();
        return p && p->width() == side && p->height() == side;
    }

    Cost measure(const std::function<void()>& action, const double* answerMs)
    {
        Cost c;
        long before = 0;
        const double added = bench::addedPeakBytes([&] {
            before = bench::statusKiloBytes("VmRSS");
            c.cpuMs = 1000 * bench::processCpuSecondsOf([&] {
                watch_.start();
                action();
                watch_.stop();
            });
        });
        c.wholeMs = watch_.elapsedMs();
        c.heldMs = watch_.longestMs();
        c.cursorMs = watch_.cursorMs();
        if (answerMs)
            c.answerMs = *answerMs;
        c.peakAddedMiB = added < 0 ? -1 : added / mebibyte;
        c.keptMiB = double(bench::statusKiloBytes("VmRSS") - before) * 1024.0 / mebibyte;
        c.installed = isInstalled() && scripted_->messages.empty();
        return c;
    }

    ThreadWatch watch_;
};

void report(benchmark::State& state, const char* what, const StageWithAModel::Cost& c, bool drop)
{
    if (!c.installed)
        state.SkipWithError("the picture was not installed");
    state.counters["held_ms"] = c.heldMs;
    state.counters["cursor_ms"] = c.cursorMs;
    state.counters["whole_ms"] = c.wholeMs;
    state.counters["cpu_ms"] = c.cpuMs;
    state.counters["peak_added_MiB"] = c.peakAddedMiB;
    state.counters["kept_MiB"] = c.keptMiB;
    if (drop)
        state.counters["drop_answer_ms"] = c.answerMs;
    const QString cursor =
        c.cursorMs < 0 ? QStringLiteral("never") : QStringLiteral("at %1 ms").arg(c.cursorMs, 0, 'f', 1);
    std::printf("Backdrop, %s of an 8192 x 8192 JPEG: window's thread held %.0f ms at most (goal: 500), busy cursor "
                "%s, whole %.0f ms, processor %.0f ms, peak memory added %.0f MiB (goal: 512), %.0f MiB kept "
                "(the picture: 256)",
                what, c.heldMs, qPrintable(cursor), c.wholeMs, c.cpuMs, c.peakAddedMiB, c.keptMiB);
    if (drop)
        std::printf(", the drop answered in %.1f ms", c.answerMs);
    std::printf("\n");
}

void BM_BackdropImport_Menu8192(benchmark::State& state)
{
    if (bench::ranInFreshProgram(state, QStringLiteral("BM_BackdropImport_Menu8192"), 0, {QStringLiteral("Backdrop")}))
        return;
    const BigPhotoFile file;
    StageWithAModel program;
    StageWithAModel::Cost cost;
    for (auto _ : state) {
        cost = program.importByMenu(file.path);
        state.SetIterationTime(cost.wholeMs / 1000);
    }
    report(state, "Import Image", cost, false);
}
BENCHMARK(BM_BackdropImport_Menu8192)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BackdropImport_Drop8192(benchmark::State& state)
{
    if (bench::ranInFreshProgram(state, QStringLiteral("BM_BackdropImport_Drop8192"), 0, {QStringLiteral("Backdrop")}))
        return;
    const BigPhotoFile file;
    StageWithAModel program;
    StageWithAModel::Cost cost;
    for (auto _ : state) {
        cost = program.dropOnStage(file.path);
        state.SetIterationTime(cost.wholeMs / 1000);
    }
    report(state, "a drop", cost, true);
}
BENCHMARK(BM_BackdropImport_Drop8192)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
