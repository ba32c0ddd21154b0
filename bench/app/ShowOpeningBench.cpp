#include "BenchStage.h"
#include "Measure.h"
#include "app/ShowFolder.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// Shows that claim more than they hold, opened as File > Open Show does:
// - three scenes followed by 10, 50 and 100 MB of line breaks, or of short lines: time
//   and peak memory should grow no faster than the file; goal at 100 MB: under 2 s and
//   under 300 MB;
// - one scene whose note is 100 MB of words on one line, with the slide show made and
//   hidden as at start-up: goal under 2 s and under 300 MB, as for any show file of
//   100 MB;
// - 15, 30 and 60 scenes whose pictures name one 5000 x 5000 JPEG: memory should grow
//   with the scenes, by about a stage picture (480 x 264, half a megabyte) each.
//
// Peak memory is measured as Measure.h says.
namespace {

using bench::resetPeak;
using bench::statusKiloBytes;


// The program with a show of `scenes` scenes saved, and its show file rewritten.
class SavedShow : public BenchStage {
public:
    explicit SavedShow(int scenes)
    {
        for (int n = 0; n < scenes; ++n)
            app_->stage().recordNewScene();
        app_->showFolder = folder_.path();
        app_->doFileSave();
        QFile show(showFile());
        show.open(QIODevice::ReadOnly);
        show_ = show.readAll();
    }

    QString showFile() const { return QDir(folder_.path()).filePath(showfolder::showFileName); }

    // The show file followed by `megabytes` of `line`, repeated.
    void pad(int megabytes, const QByteArray& line)
    {
        QFile out(showFile());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(show_);
        const qint64 total = qint64(megabytes) * 1000 * 1000;
        QByteArray chunk;
        while (chunk.size() < 1 << 20)
            chunk += line;
        for (qint64 written = 0; written < total; written += chunk.size())
            out.write(chunk.constData(), std::min<qint64>(chunk.size(), total - written));
    }

    // Every scene's note is `megabytes` of words, on one line.
    void noteEveryScene(int megabytes)
    {
        const qint64 total = qint64(megabytes) * 1000 * 1000;
        const QByteArray words("a note that goes on and on ");
        QByteArray note;
        note.reserve(total);
        while (note.size() + words.size() <= total)
            note += words;
        note += QByteArray(total - note.size(), 'x');
        rewriteScenes([&](QList<QByteArray>& lines, qsizetype row) { lines[row + 2] = note; });
    }

    // Every scene's picture line names one picture file of the given size.
    void nameOnePictureInEveryScene(int width, int height)
    {
        const QString name = QStringLiteral("huge.jpg");
        QImage huge(width, height, QImage::Format_RGB32);
        huge.fill(QColor(200, 60, 30));
        huge.save(QDir(showfolder::findPicturesFolder(folder_.path())).filePath(name), "JPEG", 90);
        rewriteScenes([&](QList<QByteArray>& lines, qsizetype row) { lines[row + 3] = name.toUtf8(); });
    }

    struct Cost {
        double seconds = 0;
        double addedMegabytes = -1;
        double residentMegabytes = 0;
        int rows = 0;
        bool silent = false;
    };
    Cost open()
    {
        scripted_->messages.clear();
        scripted_->openAnswers.push_back(showFile());
        const long before = statusKiloBytes("VmRSS");
        const bool peakReset = resetPeak();
        Cost c;
        c.seconds = bench::secondsOf([this] { app_->doOpen(false); });
        if (peakReset)
            c.addedMegabytes = double(statusKiloBytes("VmHWM") - before) / 1024.0;
        c.residentMegabytes = double(statusKiloBytes("VmRSS")) / 1024.0;
        c.rows = app_->stage().sceneList().rowCount();
        c.silent = scripted_->messages.empty();
        return c;
    }

private:
    // The show file with `change` made to the lines of each scene, given the index of
    // its row line; then its seconds, its note and its picture's name follow.
    void rewriteScenes(const std::function<void(QList<QByteArray>& lines, qsizetype row)>& change)
    {
        QList<QByteArray> lines = show_.split('\n');
        for (qsizetype i = 0; i + 3 < lines.size(); ++i)
            if (lines[i].endsWith(" scene#"))
                change(lines, i);
        QFile out(showFile());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(lines.join('\n'));
    }

    QTemporaryDir folder_;
    QByteArray show_;
};

SavedShow& showOfThreeScenes()
{
    static SavedShow show(3);
    return show;
}

SavedShow::Cost measureOpen(benchmark::State& state, SavedShow& show)
{
    SavedShow::Cost cost;
    for (auto _ : state)
        cost = show.open();
    state.counters["open_ms"] = cost.seconds * 1000;
    state.counters["peak_added_MB"] = cost.addedMegabytes;
    return cost;
}

void openPadded(benchmark::State& state, const QByteArray& line, const char* what)
{
    SavedShow& show = showOfThreeScenes();
    const int megabytes = int(state.range(0));
    show.pad(megabytes, line);
    const SavedShow::Cost cost = measureOpen(state, show);
    std::printf("show of 3 scenes + %d MB of %s: open %.0f ms, peak memory added %.0f MB, %d rows read%s "
                "(goal at 100 MB: under 2000 ms and 300 MB)\n",
                megabytes, what, cost.seconds * 1000, cost.addedMegabytes, cost.rows,
                cost.silent ? "" : ", with a message");
}

} // namespace

static void BM_Show_OpenFollowedByLineBreaks(benchmark::State& state)
{
    openPadded(state, QByteArray("\n"), "line breaks");
}
BENCHMARK(BM_Show_OpenFollowedByLineBreaks)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Show_OpenFollowedByShortLines(benchmark::State& state)
{
    openPadded(state, QByteArray("ab\n"), "short lines");
}
BENCHMARK(BM_Show_OpenFollowedByShortLines)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Show_OpenOneSceneWithALongNote(benchmark::State& state)
{
    static SavedShow show(1);
    const int megabytes = int(state.range(0));
    show.noteEveryScene(megabytes);
    const SavedShow::Cost cost = measureOpen(state, show);
    const SlideShowWindow* slideShow = SlideShowWindow::existing();
    std::printf("show of 1 scene whose note is %d MB, slide show %s: open %.0f ms, peak memory added %.0f MB, "
                "%d rows read%s (goal at 100 MB: under 2000 ms and 300 MB)\n",
                megabytes, !slideShow ? "missing" : slideShow->isVisible() ? "shown" : "made hidden",
                cost.seconds * 1000, cost.addedMegabytes, cost.rows, cost.silent ? "" : ", with a message");
}
BENCHMARK(BM_Show_OpenOneSceneWithALongNote)->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_Show_OpenScenesNamingAHugePicture(benchmark::State& state)
{
    const int scenes = int(state.range(0));
    SavedShow show(scenes);
    show.nameOnePictureInEveryScene(5000, 5000);
    const SavedShow::Cost cost = measureOpen(state, show);
    std::printf("show of %d scenes naming one 5000 x 5000 JPEG: open %.0f ms, peak memory added %.0f MB, "
                "%.0f MB resident after, %d rows read%s\n",
                scenes, cost.seconds * 1000, cost.addedMegabytes, cost.residentMegabytes, cost.rows,
                cost.silent ? "" : ", with a message");
}
BENCHMARK(BM_Show_OpenScenesNamingAHugePicture)->Arg(15)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);
