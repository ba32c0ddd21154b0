#include "BenchStage.h"
#include "Measure.h"
#include "app/ShowFolder.h"
#include "stage/SceneList.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QThread>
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
