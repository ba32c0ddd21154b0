#include "BenchFixtures.h"
#include "BenchStage.h"
#include "Measure.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <string>

// The slide show shown on a scene whose note is 1, 10 or 100 MB of words on one line, as
// a show opened gives it, in the two ways a person reaches that scene: Next from the
// scene before, with the slide show shown, and Windows > Slideshow after the note
// changed while the slide show was hidden; and such a text pasted over a note in the
// caption and in the scene list's note cell. Each until the window is painted. A text
// field lays out only as much as it edits, so the goal is what a one-line note costs
// whatever the note's length: under 100 ms and 20 MB.
//
// Peak memory is measured as Measure.h says.
namespace {


QString megabytesOfWords(int megabytes)
{
    const QString words = QStringLiteral("a note that goes on and on ");
    return words.repeated(qsizetype(megabytes) * 1000 * 1000 / words.size() + 1).left(qsizetype(megabytes) * 1000 * 1000);
}

class SlideShowOfTwoScenes : public BenchStage {
public:
    struct Cost {
        double milliseconds = 0;
        double addedMegabytes = -1;
    };

    SlideShowOfTwoScenes()
    {
        StageWindow& stage = app_->stage();
        for (int n = 0; n < 2; ++n)
            stage.recordNewScene();
        stage.ListBox1()->closeEditor();
        stage.sceneList().setNote(0, QStringLiteral("Warm wash from stage left"));
    }

    // Next from the first scene to the second, whose note is `note`.
    Cost next(const QString& note)
    {
        choose(menuitem::WindowsSlideShow);
        show().cutTo(0);
        scenes().setNote(1, note);
        return measure([this] { show().cutTo(1); });
    }
    // Windows > Slideshow on the second scene, its note changed to `note` meanwhile.
    Cost windowsSlideshow(const QString& note)
    {
        choose(menuitem::WindowsSlideShow);
        show().cutTo(1);
        choose(menuitem::WindowsClose);
        scenes().setNote(1, note);
        return measure([this] { choose(menuitem::WindowsSlideShow); });
    }

    // The text pasted over the whole of the first scene's note, in the caption and in
    // the scene list's note cell.
    Cost pasteInCaption(const QString& text)
    {
        choose(menuitem::WindowsSlideShow);
        show().cutTo(0);
        show().efCaption()->selectAll();
        QGuiApplication::clipboard()->setText(text);
        return measure([this] { show().efCaption()->paste(); });
    }
    Cost pasteInCell(const QString& text)
    {
        ListBox* list = app_->stage().ListBox1();
        list->editCell(0, SceneList::noteColumn);
        QGuiApplication::clipboard()->setText(text);
        const Cost c = measure([&] {
            list->editor()->paste();
            list->repaint();
        });
        list->closeEditor();
        return c;
    }

private:
    SlideShowWindow& show() { return *SlideShowWindow::existing(); }
    SceneList& scenes() { return app_->stage().sceneList(); }
    void choose(QLatin1String item) { app_->menuBar().choose(item); }

    Cost measure(const std::function<void()>& action)
    {
        Cost c;
        const double added = bench::addedPeakBytes([&] {
            c.milliseconds = 1000 * bench::secondsOf([&] {
                action();
                QCoreApplication::processEvents();
                show().repaint();
            });
        });
        if (added >= 0)
            c.addedMegabytes = added / (1024.0 * 1024.0);
        return c;
    }
};

} // namespace

static void BM_SlideShow_ShowASceneWithALongNote(benchmark::State& state)
{
    SlideShowOfTwoScenes& show = benchProgram<SlideShowOfTwoScenes>();
    const int megabytes = int(state.range(0));
    QString note = megabytesOfWords(megabytes);
    SlideShowOfTwoScenes::Cost next, shown, caption, cell;
    for (auto _ : state) {
        next = show.next(note);
        note.back() = QLatin1Char(note.back() == QLatin1Char('x') ? 'y' : 'x');
        shown = show.windowsSlideshow(note);
        caption = show.pasteInCaption(note);
        cell = show.pasteInCell(note);
    }
    const std::pair<const char*, const SlideShowOfTwoScenes::Cost*> costs[] = {
        {"next", &next}, {"show", &shown}, {"caption_paste", &caption}, {"cell_paste", &cell}};
    for (const auto& [name, cost] : costs) {
        state.counters[std::string(name) + "_ms"] = cost->milliseconds;
        state.counters[std::string(name) + "_peak_added_MB"] = cost->addedMegabytes;
    }
    std::printf("slide show on a scene whose note is %d MB: Next %.0f ms, peak memory added %.0f MB; "
                "Windows > Slideshow %.0f ms, %.0f MB; the note pasted into the caption %.0f ms, %.0f MB, "
                "into the note cell %.0f ms, %.0f MB (goal: under 100 ms and 20 MB)\n",
                megabytes, next.milliseconds, next.addedMegabytes, shown.milliseconds, shown.addedMegabytes,
                caption.milliseconds, caption.addedMegabytes, cell.milliseconds, cell.addedMegabytes);
}
BENCHMARK(BM_SlideShow_ShowASceneWithALongNote)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
