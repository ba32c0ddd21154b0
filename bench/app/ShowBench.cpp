#include "BenchStage.h"
#include "FreshProgram.h"
#include "Measure.h"
#include "app/ShowFolder.h"
#include "stage/SceneList.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <benchmark/benchmark.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// A show of 100 scenes with 3 models each, saved and opened as the File commands do,
// against the same pictures encoded, and decoded, one after another by Qt's JPEG
// writer and reader alone. The save puts its pictures on the disk before the show file
// counts, so the serial writer flushes its files and their folder too. In one run:
//   save / serial encode and open / serial decode; goal: both at most 0.5 on 8 cores.
namespace {

using bench::secondsOf;

// Waits until the file or folder is on the disk, as a save does before its show counts.
void flushToDisk(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

class ShowOf100Scenes : public BenchStage {
public:
    static constexpr int scenes = 100;

    ShowOf100Scenes()
    {
        StageWindow& stage = app_->stage();
        const char* names[] = {"Torsa", "Torsa-Reaching", "Torsa-Arms Wide"};
        for (int i = 0; i < 3; ++i) {
            StudioWindow* studio = StudioWindow::create(*app_, false);
            studio->loadMenuModel(app_->getModelIndexFromName(QLatin1String(names[i])), i == 1);
            for (int light : {12, 30, 47, 61}) {
                studio->light(light)->setHang(true);
                studio->light(light)->haveLevel(60 + light % 40);
            }
            studio->imageTheScene();
            stage.addObjectFromWindow(studio, 150 + 110 * i);
            studios_.push_back(studio);
        }
        for (int n = 0; n < scenes; ++n) {
            // Every scene a little different, so no two pictures are alike.
            studios_[size_t(n % 3)]->light(30)->haveLevel(20 + n % 80);
            studios_[size_t(n % 3)]->imageTheScene();
            stage.recordNewScene();
        }
    }

    double save(const QString& folder)
    {
        app_->showFolder = folder;
        const double seconds = secondsOf([this] { app_->doFileSave(); });
        // The earlier pictures go while the program goes on.
        app_->showSweeper.wait();
        return seconds;
    }
    double open(const QString& folder)
    {
        scripted_->openAnswers.push_back(QDir(folder).filePath(showfolder::showFileName));
        return secondsOf([this] { app_->doOpen(false); });
    }
    int rows() { return app_->stage().sceneList().rowCount(); }

private:
    std::vector<StudioWindow*> studios_;
};

} // namespace

static void BM_Show_SaveAndOpen(benchmark::State& state)
{
    ShowOf100Scenes show;
    QTemporaryDir saved;
    QTemporaryDir serial;
    double save = 1e300, open = 1e300, encode = 1e300, decode = 1e300;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            save = std::min(save, show.save(saved.path()));
            open = std::min(open, show.open(saved.path()));

            // The same pictures, one after another.
            const QDir pics(showfolder::findPicturesFolder(saved.path()));
            const QStringList files = pics.entryList(QDir::Files, QDir::Name);
            std::vector<QImage> images;
            decode = std::min(decode, secondsOf([&] {
                for (const QString& f : files) {
                    QImageReader reader(pics.filePath(f));
                    images.push_back(reader.read());
                }
            }));
            encode = std::min(encode, secondsOf([&] {
                for (size_t i = 0; i < images.size(); ++i) {
                    QImageWriter writer(QDir(serial.path()).filePath(files[int(i)]), "jpeg");
                    writer.setQuality(90);
                    writer.write(images[i]);
                }
                for (const QString& f : files)
                    flushToDisk(QDir(serial.path()).filePath(f));
                flushToDisk(serial.path());
            }));
        }
    }
    state.counters["save_ms"] = save * 1000;
    state.counters["open_ms"] = open * 1000;
    state.counters["save/encode"] = save / encode;
    state.counters["open/decode"] = open / decode;
    std::printf("show of %d scenes on %d cores, %d rows read: save %.0f ms / serial encode %.0f ms = %.2f; "
                "open %.0f ms / serial decode %.0f ms = %.2f (goal <= 0.5 on 8 cores)\n",
                ShowOf100Scenes::scenes, QThread::idealThreadCount(), show.rows(), save * 1000, encode * 1000,
                save / encode, open * 1000, decode * 1000, open / decode);
}
BENCHMARK(BM_Show_SaveAndOpen)->Iterations(1)->Unit(benchmark::kMillisecond);

// File > Save of a show of 1,000 scenes whose notes are one of 1 MB and 999 of 100 kB
// (words with accented and CJK letters), each scene with a model, as File > Open Show
// left it: either every scene has its stage picture and its model's picture and mask
// files of its own, as the program saves them, or its picture lines name files the
// pictures folder does not hold. Figures: the processor time of the whole program
// (every thread) and the memory the save adds at its peak, in MB of 10^6 bytes; and the
// same of the opening before it. Goal for the save: under 2 s and under 300 MB, with and
// without picture files. Runs alone in a program of its own (FreshProgram.h).
namespace {

class ShowOfLongNotes : public BenchStage {
public:
    ShowOfLongNotes(int scenes, bool pictures)
    {
        addLitModel();
        app_->stage().recordNewScene();
        app_->showFolder = folder_.path();
        app_->doFileSave();
        app_->showSweeper.wait();
        writeScenes(scenes, pictures);
    }

    struct Cost {
        double cpuSeconds = 0;
        double addedMegabytes = -1;
    };
    Cost open()
    {
        scripted_->messages.clear();
        scripted_->openAnswers.push_back(QDir(folder_.path()).filePath(showfolder::showFileName));
        return measure([this] { app_->doOpen(false); });
    }
    Cost save()
    {
        return measure([this] {
            app_->doFileSave();
            app_->showSweeper.wait();
        });
    }
    int rows() { return app_->stage().sceneList().rowCount(); }
    // The first message the opening or the save showed; empty when none.
    QString message() const { return scripted_->messages.empty() ? QString() : scripted_->messages.front(); }

private:
    static Cost measure(const std::function<void()>& f)
    {
        Cost c;
        const double added = bench::addedPeakBytes([&] { c.cpuSeconds = bench::processCpuSecondsOf(f); });
        c.addedMegabytes = added >= 0 ? added / 1e6 : -1;
        return c;
    }

    // The saved show of one scene made into `scenes` copies of it with long notes.
    void writeScenes(int scenes, bool pictures)
    {
        const QString showFile = QDir(folder_.path()).filePath(showfolder::showFileName);
        QFile in(showFile);
        in.open(QIODevice::ReadOnly);
        const QByteArrayList lines = in.readAll().split('\n');
        in.close();
        const qsizetype first = lines.indexOf(QByteArray("0 scene#"));
        const qsizetype endObjects = lines.indexOf(QByteArray("endObjects"), first);
        const QDir pics(showfolder::findPicturesFolder(folder_.path()));
        // The lines of the scene that name picture files: the stage picture, and the
        // model's picture (its mask file is the same name after an "m").
        const qsizetype stagePicture = first + 3;
        const qsizetype modelPicture = lines.indexOf(QByteArray("object"), first) + 4;

        const QByteArray words = QStringLiteral("a note \u00e9t\u00e9 \u821e\u53f0\u306e\u5149 that goes on and on ").toUtf8();
        // Whole words only, so no letter is cut.
        auto note = [&words](qint64 bytes) {
            QByteArray text;
            text.reserve(bytes + words.size());
            while (text.size() < bytes)
                text += words;
            return text;
        };
        const QByteArray longNote = note(1000000);
        const QByteArray shortNote = note(100000);
        QFile out(showFile);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(lines[0] + '\n' + QByteArray::number(scenes) + " scenes\n");
        for (int row = 0; row < scenes; ++row) {
            out.write(QByteArray::number(row) + " scene#\n" + lines[first + 1] + '\n');
            out.write((row == 0 ? longNote : shortNote) + '\n');
            for (qsizetype i = first + 3; i <= endObjects; ++i) {
                QByteArray line = lines[i];
                if (i == stagePicture || i == modelPicture) {
                    line = (i == stagePicture ? "stage" : "model") + QByteArray::number(row) + ".jpg";
                    if (!pictures)
                        line = "missing " + line;
                    else if (i == stagePicture)
                        QFile::copy(pics.filePath(QString::fromUtf8(lines[i])), pics.filePath(QString::fromUtf8(line)));
                    else
                        for (const char* prefix : {"", "m"})
                            QFile::copy(pics.filePath(QString::fromUtf8(prefix + lines[i])),
                                        pics.filePath(QString::fromUtf8(prefix + line)));
                }
                out.write(line + '\n');
            }
        }
        out.write(lines.mid(endObjects + 1).join('\n'));
    }

    QTemporaryDir folder_;
};

} // namespace

static void BM_Show_SaveScenesWithLongNotes(benchmark::State& state)
{
    if (bench::ranInFreshProgram(state, QStringLiteral("BM_Show_SaveScenesWithLongNotes"), 2,
                                 {QStringLiteral("save of")}))
        return;
    const int scenes = int(state.range(0));
    const bool pictures = state.range(1) != 0;
    ShowOfLongNotes show(scenes, pictures);
    ShowOfLongNotes::Cost open, save, again;
    for (auto _ : state) {
        open = show.open();
        save = show.save();
        // Over the show it saved: the record then proves every picture it replaces.
        again = show.save();
        state.SetIterationTime(save.cpuSeconds);
    }
    if (show.rows() != scenes || !show.message().isEmpty())
        state.SkipWithError(qPrintable(QStringLiteral("%1 rows read where the show holds %2; message: \"%3\"")
                                           .arg(show.rows())
                                           .arg(scenes)
                                           .arg(show.message())));
    state.counters["save_cpu_ms"] = save.cpuSeconds * 1000;
    state.counters["save_peak_added_MB"] = save.addedMegabytes;
    state.counters["save_again_cpu_ms"] = again.cpuSeconds * 1000;
    state.counters["save_again_peak_added_MB"] = again.addedMegabytes;
    state.counters["open_cpu_ms"] = open.cpuSeconds * 1000;
    state.counters["open_peak_added_MB"] = open.addedMegabytes;
    std::printf("save of %d scenes whose notes are 1 MB, then 100 kB each, with a model, %s: processor %.0f ms, "
                "peak memory added %.0f MB (goal: under 2000 ms and 300 MB); saved again over it: %.0f ms, %.0f MB; "
                "the opening before it: processor %.0f ms, %.0f MB\n",
                scenes, pictures ? "each with its picture files" : "naming no picture file", save.cpuSeconds * 1000,
                save.addedMegabytes, again.cpuSeconds * 1000, again.addedMegabytes, open.cpuSeconds * 1000,
                open.addedMegabytes);
}
BENCHMARK(BM_Show_SaveScenesWithLongNotes)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
