#include "BenchStage.h"
#include "FreshProgram.h"
#include "Measure.h"
#include "app/ShowFolder.h"
#include "platform/ListBox.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/TestInput.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit> // the list box's editor pointer needs the full type
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

// Shows that claim more than they hold, or hold long notes, opened as File > Open Show
// does. Each benchmark runs alone in a process of its own (FreshProgram.h), in a program
// as after start-up with an empty stage and the slide show made and hidden, in which it
// saves a show and rewrites its file; so a figure is the same whichever benchmarks ran
// before (TVX_BENCH_ALONE=1 measures them all in one process). Costs are the time on
// the clock, the processor time of the whole program (every thread) and the memory the
// opening adds at its peak, in MB of 10^6 bytes, as Measure.h says.
// - three scenes followed by 10, 50 and 100 MB of line breaks, or of short lines: time
//   and peak memory should grow no faster than the file; goal at 100 MB: under 2 s and
//   under 300 MB;
// - one scene whose note is 100 MB of words on one line, and 1,000 scenes whose notes
//   are one of 1 MB and 999 of 100 kB of accented and CJK words (a show file of 101 MB),
//   each scene holding a model: goal under 2 s and under 300 MB, as for any show file
//   of 100 MB. The scenes of the second name no picture file, so its file is all of it;
//   then the same show whose scenes each have a stage picture and a model picture of
//   their own, as the program saves them: the same goal. Then, on the show
//   of 1,000, what working with it costs: the stage and its scene list painted, a press
//   on the second row's note (which selects the row), the slide show shown through
//   Windows > Slideshow (on the first row, the note of 1 MB) and its Next button; goal:
//   each well under the tenth of a second a user waits for unawares. The show without
//   pictures is opened once more with the slide show left open by the user;
// - 15, 30 and 60 scenes whose pictures name one 5000 x 5000 JPEG: memory should grow
//   with the scenes, by about a stage picture (480 x 264, half a megabyte) each.
namespace {

constexpr double megabyte = 1e6;

// A note's words as a user may write them: accented letters and CJK characters, most of
// them two or three bytes in UTF-8.
const QByteArray noteWords = QStringLiteral(u"Lumi\u00e8re douce \u00e0 cour, ni\u00f1a, Gr\u00fc\u00dfe; "
                                            u"\u821e\u53f0\u306e\u7167\u660e\u306f\u9752\u3068\u7dd1 "
                                            u"\uc870\uba85 \u706f\u5149\u6e10\u6697 ")
                                 .toUtf8();

// The program with a show of `scenes` scenes saved, and its show file rewritten; with
// `model`, each scene holds a model lit in its studio window.
class SavedShow : public BenchStage {
public:
    explicit SavedShow(int scenes, bool model = false) : rowsInShow_(scenes)
    {
        if (model)
            addLitModel();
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

    // The show of `scenes` copies of its first scene, whose notes are accented and CJK
    // words on one line, noteBytes(row) long. Their picture lines, the scene's and its
    // models', name a file the pictures folder does not hold, so the show is its text
    // alone; or, with `pictures`, each a copy of the first scene's picture of its own, as
    // a saved show's scenes have.
    void manyScenesWithNotes(int scenes, const std::function<qint64(int row)>& noteBytes, bool pictures)
    {
        const QDir pics(showfolder::findPicturesFolder(folder_.path()));
        const QList<QByteArray> lines = show_.split('\n');
        const qsizetype first = lines.indexOf(QByteArray("0 scene#"));
        const qsizetype endObjects = lines.indexOf(QByteArray("endObjects"), first);
        // A model record names its picture four lines after "object"; its mask is "m" and
        // that name.
        QList<qsizetype> modelPictures;
        for (qsizetype i = first + 4; i < endObjects; ++i)
            if (lines[i] == "object")
                modelPictures << i + 4;
        auto copyPicture = [&](const QByteArray& from, const QByteArray& to) {
            QFile::copy(pics.filePath(QString::fromUtf8(from)), pics.filePath(QString::fromUtf8(to)));
        };
        QFile out(showFile());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(lines[0] + '\n' + QByteArray::number(scenes) + " scenes\n");
        // Whole words only, so every note is valid UTF-8.
        QByteArray chunk;
        while (chunk.size() < 1 << 20)
            chunk += noteWords;
        for (int row = 0; row < scenes; ++row) {
            out.write(QByteArray::number(row) + " scene#\n" + lines[first + 1] + '\n');
            qint64 left = noteBytes(row);
            for (; left >= chunk.size(); left -= chunk.size())
                out.write(chunk);
            const qsizetype words = left / noteWords.size() * noteWords.size();
            out.write(chunk.first(words) + QByteArray(left - words, 'x'));
            const QByteArray scene = "scene" + QByteArray::number(row);
            QByteArray picture = "no such picture.jpg";
            if (pictures) {
                picture = scene + ".jpg";
                copyPicture(lines[first + 3], picture);
            }
            out.write("\n" + picture + "\n");
            for (qsizetype i = first + 4; i <= endObjects; ++i) {
                if (!modelPictures.contains(i)) {
                    out.write(lines[i] + '\n');
                    continue;
                }
                QByteArray model = "no such model.jpg";
                if (pictures) {
                    model = scene + "model" + QByteArray::number(i) + ".jpg";
                    copyPicture(lines[i], model);
                    copyPicture('m' + lines[i], 'm' + model);
                }
                out.write(model + '\n');
            }
        }
        out.write(lines.mid(endObjects + 1).join('\n'));
        rowsInShow_ = scenes;
    }

    void showSlideShow() { app_->menuBar().choose(menuitem::WindowsSlideShow); }

    // Milliseconds of working with the show opened: the stage painted, a press on a
    // row's note, the slide show shown there, its Next button.
    struct Work {
        double paint = 0, press = 0, slideShow = 0, next = 0;
    };
    Work workWithRows()
    {
        StageWindow& stage = app_->stage();
        ListBox* list = stage.ListBox1();
        const auto ms = [](const std::function<void()>& f) { return 1000 * bench::secondsOf(f); };
        Work w;
        stage.show();
        QCoreApplication::processEvents();
        w.paint = ms([&] { benchmark::DoNotOptimize(stage.grab()); });
        const QPoint note = list->mapTo(&stage, list->cellRect(1, SceneList::noteColumn).center());
        w.press = ms([&] {
            testinput::click(stage, note);
            list->repaint();
        });
        w.slideShow = ms([&] {
            showSlideShow();
            QCoreApplication::processEvents();
            SlideShowWindow::existing()->repaint();
        });
        SlideShowWindow& show = *SlideShowWindow::existing();
        const QPoint next = show.button(SlideShowWindow::next)->mapTo(&show, QPoint(20, 20));
        w.next = ms([&] {
            testinput::click(show, next);
            show.repaint();
        });
        return w;
    }

    // The rows the show file holds, as this program recorded or wrote them.
    int rowsInShow() const { return rowsInShow_; }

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
        double cpuSeconds = 0;
        double addedMegabytes = -1;
        // What the program holds after the opening more than before it.
        double keptMegabytes = 0;
        int rows = 0;
        bool silent = false;
    };
    Cost open()
    {
        scripted_->messages.clear();
        scripted_->openAnswers.push_back(showFile());
        Cost c;
        long before = 0;
        const double added = bench::addedPeakBytes([&] {
            before = bench::statusKiloBytes("VmRSS");
            c.cpuSeconds = bench::processCpuSecondsOf(
                [&] { c.seconds = bench::secondsOf([this] { app_->menuBar().choose(menuitem::FileOpen); }); });
        });
        if (added >= 0)
            c.addedMegabytes = added / megabyte;
        c.keptMegabytes = double(bench::statusKiloBytes("VmRSS") - before) * 1024.0 / megabyte;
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
    int rowsInShow_ = 0;
};

SavedShow::Cost measureOpen(benchmark::State& state, SavedShow& show)
{
    SavedShow::Cost cost;
    for (auto _ : state) {
        cost = show.open();
        state.SetIterationTime(cost.seconds);
    }
    // Rows that the show does not hold come from a program that did not start afresh.
    if (cost.rows != show.rowsInShow())
        state.SkipWithError(qPrintable(QStringLiteral("%1 rows read where the show holds %2")
                                           .arg(cost.rows)
                                           .arg(show.rowsInShow())));
    state.counters["open_ms"] = cost.seconds * 1000;
    state.counters["cpu_ms"] = cost.cpuSeconds * 1000;
    state.counters["peak_added_MB"] = cost.addedMegabytes;
    return cost;
}

void report(const QString& show, const SavedShow::Cost& cost, const char* goal)
{
    const SlideShowWindow* slideShow = SlideShowWindow::existing();
    std::printf("%s, slide show %s: open %.0f ms, processor %.0f ms, peak memory added %.0f MB, %.0f MB kept after, "
                "%d rows read%s%s\n",
                qPrintable(show), !slideShow ? "missing" : slideShow->isVisible() ? "shown" : "made hidden",
                cost.seconds * 1000, cost.cpuSeconds * 1000, cost.addedMegabytes, cost.keptMegabytes, cost.rows,
                cost.silent ? "" : ", with a message", goal);
}

constexpr const char* goalAt100 = " (goal at 100 MB: under 2000 ms and 300 MB)";

// Whether the benchmark ran alone in a program of its own, which printed its report;
// false in that program, where it is measured.
bool ranAlone(benchmark::State& state, const char* name, int arguments)
{
    return bench::ranInFreshProgram(state, QLatin1String(name), arguments,
                                    {QStringLiteral("show of"), QStringLiteral("  then")});
}

void openPadded(benchmark::State& state, const char* name, const QByteArray& line, const char* what)
{
    if (ranAlone(state, name, 1))
        return;
    SavedShow show(3);
    const int megabytes = int(state.range(0));
    show.pad(megabytes, line);
    report(QStringLiteral("show of 3 scenes + %1 MB of %2").arg(megabytes).arg(QLatin1String(what)),
           measureOpen(state, show), goalAt100);
}

} // namespace

static void BM_Show_OpenFollowedByLineBreaks(benchmark::State& state)
{
    openPadded(state, "BM_Show_OpenFollowedByLineBreaks", QByteArray("\n"), "line breaks");
}
BENCHMARK(BM_Show_OpenFollowedByLineBreaks)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_Show_OpenFollowedByShortLines(benchmark::State& state)
{
    openPadded(state, "BM_Show_OpenFollowedByShortLines", QByteArray("ab\n"), "short lines");
}
BENCHMARK(BM_Show_OpenFollowedByShortLines)->Arg(10)->Arg(50)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_Show_OpenOneSceneWithALongNote(benchmark::State& state)
{
    if (ranAlone(state, "BM_Show_OpenOneSceneWithALongNote", 1))
        return;
    SavedShow show(1);
    const int megabytes = int(state.range(0));
    show.noteEveryScene(megabytes);
    report(QStringLiteral("show of 1 scene whose note is %1 MB").arg(megabytes), measureOpen(state, show), goalAt100);
}
BENCHMARK(BM_Show_OpenOneSceneWithALongNote)->Arg(1)->Arg(100)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_Show_OpenScenesWithLongNotes(benchmark::State& state)
{
    if (ranAlone(state, "BM_Show_OpenScenesWithLongNotes", 3))
        return;
    SavedShow show(1, true);
    const int scenes = int(state.range(0));
    const bool pictures = state.range(1) != 0;
    show.manyScenesWithNotes(
        scenes, [](int row) { return row == 0 ? qint64(megabyte) : qint64(megabyte / 10); }, pictures);
    // The user may have left the slide show open on the show before.
    if (state.range(2) != 0)
        show.showSlideShow();
    report(QStringLiteral("show of %1 scenes with a model, whose notes are 1 MB, then 100 kB each of accented and "
                          "CJK words, %2")
               .arg(scenes)
               .arg(QLatin1String(pictures ? "each with pictures of its own" : "naming no picture file")),
           measureOpen(state, show), goalAt100);
    const SavedShow::Work w = show.workWithRows();
    state.counters["paint_ms"] = w.paint;
    state.counters["press_ms"] = w.press;
    state.counters["slideshow_ms"] = w.slideShow;
    state.counters["next_ms"] = w.next;
    std::printf("  then: stage painted %.1f ms, a press on the second row's note %.1f ms, Windows > Slideshow %.1f ms, "
                "Next %.1f ms, slide show on row %d\n",
                w.paint, w.press, w.slideShow, w.next, SlideShowWindow::existing()->currentRow());
}
BENCHMARK(BM_Show_OpenScenesWithLongNotes)
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_Show_OpenScenesNamingAHugePicture(benchmark::State& state)
{
    if (ranAlone(state, "BM_Show_OpenScenesNamingAHugePicture", 1))
        return;
    const int scenes = int(state.range(0));
    SavedShow show(scenes);
    show.nameOnePictureInEveryScene(5000, 5000);
    report(QStringLiteral("show of %1 scenes naming one 5000 x 5000 JPEG").arg(scenes), measureOpen(state, show), "");
}
BENCHMARK(BM_Show_OpenScenesNamingAHugePicture)->Arg(15)->Arg(30)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
