#pragma once
// The program itself, started offscreen as main() starts it, for the targets that read
// a whole show, and a small show made and saved by its own commands to seed them.
#include "FuzzSupport.h"

#include "app/App.h"
#include "lighting/ColorLibrary.h"
#include "pixels/Folders.h"
#include "pixels/ImageFiles.h"
#include "platform/ScriptedServices.h"
#include "stage/SceneList.h"
#include "stage/StageWindow.h"
#include "studio/RigLight.h"
#include "studio/StudioWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThreadPool>

namespace fuzz {

struct RunningProgram {
    App* app = nullptr;
    ScriptedServices* scripted = nullptr;
    StageWindow* stage = nullptr;
};

// The program with scripted dialogs; its models are those in modelsFolder, by default
// the ones a fuzz build made in its bin folder. Started once; the run ends with the process.
inline RunningProgram& startProgram(const QString& modelsFolder = QString())
{
    static RunningProgram program = [&modelsFolder] {
        static int argc = 1;
        static char name[] = "tarvex_fuzz";
        static char* argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        new QApplication(argc, argv);
        // A long run is many processes at once: a picture batch handed to threads would
        // spend more on waking them than it spares.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        const QString prefs = scratchFolder() + QStringLiteral("/prefs");
        QDir().mkpath(prefs);
        folders::setPrefsFolderOverride(prefs);
        const QString models = modelsFolder.isEmpty()
                                   ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/Models"))
                                   : modelsFolder;
        folders::setAppFolderOverride(QFileInfo(models).absolutePath());
        RunningProgram p;
        auto services = std::make_unique<ScriptedServices>();
        p.scripted = services.get();
        installServices(std::move(services));
        p.app = new App(App::StageStart::withDefaultModel);
        p.app->Open();
        p.app->showDefaultWindow();
        p.stage = StageWindow::existing();
        FUZZ_REQUIRE(p.stage);
        return p;
    }();
    return program;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// File > Save As into `folder`; the show file's bytes, empty when the save failed.
inline QByteArray saveShowAs(RunningProgram& p, const QString& folder)
{
    p.scripted->saveAnswers.push_back(folder);
    p.app->doFileSaveAs();
    if (!p.scripted->messages.empty())
        return QByteArray();
    return fileBytes(QDir(folder).filePath(QStringLiteral("TVX3Show.tvx")));
}

// A small show saved into `folder` by the program's own commands: two scenes of the
// start-up model (lit through a gel whose name has blanks; then with a second model,
// mirrored and flat), notes with line breaks, a custom backdrop, a Quick Colour, and the
// stage. Returns the show file's bytes.
inline QByteArray saveSampleShow(RunningProgram& p, const QString& folder)
{
    StudioWindow* studio = p.app->getStudioWindowByNumber(2);
    FUZZ_REQUIRE(studio);
    studio->light(12)->setHang(true);
    studio->light(12)->haveColor(Color(255, 120, 40), QStringLiteral("L 105 Deep Orange"));
    studio->light(12)->haveLevel(80);
    studio->imageTheScene();
    SceneList& scenes = p.stage->sceneList();
    p.stage->recordNewScene();
    scenes.setNote(0, QStringLiteral("Warm front\rcool drop"));
    scenes.setSeconds(0, QStringLiteral("5"));

    p.stage->addModelByIndex(p.app->getModelIndexFromName(QStringLiteral("Torsa-Arms Wide")));
    StageModel* wide = p.stage->stageModels();
    FUZZ_REQUIRE(wide);
    wide->setFlat(true);
    wide->setSelected(true);
    wide->flipSelected();
    wide->setSelected(false);
    FUZZ_REQUIRE(p.stage->dropHaveCustom(Picture::create(24, 16, Color(20, 200, 40))));
    ColorLibrary::colorSpecialName[3] = QStringLiteral("Deep Blue 2");
    ColorLibrary::colorSpecialRGB[3] = Color(10, 20, 200);
    p.stage->recordNewScene();
    scenes.setNote(1, QStringLiteral("Two of them"));
    scenes.setSeconds(1, QStringLiteral("2.5"));
    p.app->specialColorChanged();
    return saveShowAs(p, folder);
}

// The pictures of a saved show made small, same names, same shapes in miniature: the
// show's text is what the targets read, and a picture is read as fast as its size
// allows (the picture readers have targets of their own).
inline void shrinkPictures(const QString& showFolder)
{
    const QDir pics(QDir(showFolder).filePath(QStringLiteral("TVX3Pics")));
    for (const QString& name : pics.entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        const PicturePtr pic = imagefiles::openPicture(pics.filePath(name));
        FUZZ_REQUIRE(pic);
        const PicturePtr small = pic->scaled(pic->bounds(), pic->width() / 8 + 1, pic->height() / 8 + 1);
        FUZZ_REQUIRE(small && imagefiles::saveJpeg(*small, pics.filePath(name)));
    }
}

// The program with the sample show saved in the scratch folder's "show", its pictures
// made small, and secrets beside it and above it.
inline RunningProgram& programWithSampleShow()
{
    static RunningProgram& p = []() -> RunningProgram& {
        RunningProgram& started = startProgram();
        FUZZ_REQUIRE(!saveSampleShow(started, folder(QStringLiteral("show"))).isEmpty());
        shrinkPictures(folder(QStringLiteral("show")));
        writeSecrets(folder(QStringLiteral("show")));
        return started;
    }();
    return p;
}

}
