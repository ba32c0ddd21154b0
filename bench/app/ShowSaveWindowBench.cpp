#include "BenchStage.h"
#include "app/ShowFolder.h"
#include "stage/StageWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// File > Save of a one-scene show beside a copy of the show file of 1 GB, one line long
// (a file of holes, made at once): how long the window's thread goes without handling
// its events, against the same save with no such copy beside it. The copy is read while
// the window goes on.
//   held_ms (with the copy) - held_ms (without); goal: under 100 ms.
namespace {

constexpr qint64 copyBytes = qint64(1000) << 20;

// The longest time `f`, run on the window's thread, keeps the thread from its events:
// a timer there notes every turn of the event loop.
double longestHoldOf(const std::function<void()>& f)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.nsecsElapsed() - last);
        last = clock.nsecsElapsed();
    });
    tick.start();
    clock.start();
    f();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e9;
}

class SaveBesideACopy : public BenchStage {
public:
    explicit SaveBesideACopy(bool copy)
    {
        app_->stage().recordNewScene();
        scripted_->saveAnswers.push_back(folder_.path());
        app_->doFileSaveAs();
        app_->showSweeper.wait();
        if (copy) {
            const int fd = ::open(QFile::encodeName(QDir(folder_.path()).filePath(QStringLiteral("TVX3Show copy.tvx")))
                                      .constData(),
                                  O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const char header[] = "TVX3 format= 8 1 ";
            if (fd < 0 || ::write(fd, header, sizeof header - 1) != qint64(sizeof header - 1)
                || ::ftruncate(fd, copyBytes) != 0)
                std::abort();
            ::close(fd);
        }
    }
    double save()
    {
        app_->stage().touchScenes();
        const double held = longestHoldOf([this] { app_->doFileSave(); });
        app_->showSweeper.wait();
        return held;
    }

private:
    QTemporaryDir folder_;
};

} // namespace

static void BM_ShowSave_WindowHeldBesideALargeCopy(benchmark::State& state)
{
    double with = 1e300, without = 1e300;
    for (auto _ : state) {
        // One program at a time.
        for (const bool copy : {false, true}) {
            SaveBesideACopy program(copy);
            for (int round = 0; round < 3; ++round)
                (copy ? with : without) = std::min(copy ? with : without, program.save());
        }
    }
    state.counters["held_ms"] = with * 1000;
    state.counters["held_plain_ms"] = without * 1000;
    std::printf("File > Save beside a 1 GB one-line copy of the show file: the window's thread held %.0f ms at "
                "most, %.0f ms without the copy (goal: under 100 ms more)\n",
                with * 1000, without * 1000);
}
BENCHMARK(BM_ShowSave_WindowHeldBesideALargeCopy)->Iterations(1)->Unit(benchmark::kMillisecond);
