// File > Save As, Save, Open Show and Add Show: the show folder chosen, and the show
// written into it or read from it by the stage.
#include "app/App.h"

#include "app/ShowFolder.h"
#include "pixels/ImageFiles.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "platform/WorkWait.h"
#include "pixels/TextFile.h"
#include "stage/Scene.h"
#include "stage/StageWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <memory>
#include <optional>

void App::bindShowHandlers()
{
    bindMenuHandler(menuitem::FileSaveAs, [this] {
        doFileSaveAs();
        return true;
    });
    bindMenuHandler(menuitem::FileSave, [this] {
        if (canEnableFileSave())
            doFileSave();
        return true;
    });
    bindMenuHandler(menuitem::FileOpen, [this] {
        doOpen(false);
        return true;
    });
    bindMenuHandler(menuitem::FileAdd, [this] {
        doOpen(true);
        return true;
    });
}

void App::doFileSaveAs()
{
    const std::optional<QString> chosen =
        services().saveFile(QStringLiteral("folder"), QStringLiteral("my show"), QStringLiteral("Save Show As"));
    if (!chosen)
        return;
    // A folder that exists already is saved into; a file of that name makes the save fail.
    const int made = showfolder::makeFolder(*chosen);
    if (made != 0 && made != EEXIST) {
        services().messageBox(cannotSaveMessage + showfolder::reasonFor(made));
        return;
    }
    const QString previous = showFolder;
    showFolder = QFileInfo(*chosen).absoluteFilePath();
    if (!doFileSave()) {
        showFolder = previous;
        if (made == 0)
            QDir().rmdir(*chosen);
    }
}

bool App::doFileSave()
{
    const BusyCursor busy;
    // The show folder's files are read once, for the names the new pictures must not
    // take and for what the save may remove, off the window's thread: a large file beside
    // the show takes seconds to read.
    std::unique_ptr<showfolder::FolderReading> folder;
    waitForWork(QtConcurrent::run([&] {
        folder = std::make_unique<showfolder::FolderReading>(showFolder, showSweeper, showFilesReadInPart);
    }));
    pictureFileNum = 0;
    picturesTaken = folder->taken();
    TextWriter out;
    imagefiles::JpegBatch pictures;
    stage().doSave(out, pictures);
    picturesTaken.clear();
    if (!showfolder::save(*folder, out.bytes(), pictures, showSweeper)) {
        services().messageBox(cannotSaveMessage + showfolder::reasonFor(folder->failure()));
        return false;
    }
    stage().scenesSaved();
    if (const QString kept = folder->keptAs(); !kept.isEmpty())
        services().messageBox(keptReadInPartMessage.arg(kept));
    return true;
}

void App::doOpen(bool add)
{
    const std::optional<QString> chosen =
        services().openFile({QStringLiteral("show"), QStringLiteral("showExt")},
                            add ? QStringLiteral("Add Show") : QStringLiteral("Open Show"));
    if (!chosen)
        return;
    // A show that is refused changes nothing: neither the scene list nor the show
    // folder that File > Save writes into.
    const QString folderOfShow = QFileInfo(*chosen).absolutePath();
    const QString pictures = showfolder::findPicturesFolder(folderOfShow);
    if (pictures.isEmpty()) {
        services().messageBox(noPicturesFolderMessage);
        return;
    }
    // The show is read at one go: the busy cursor shows for all of it, once the windows
    // have drawn again what the dialog covered. Messages come after, without it.
    std::optional<BusyCursor> busy(std::in_place);
    services().paintBeforeLongTask();
    std::optional<LineReader> in = LineReader::openFile(*chosen, showfolder::largestShowFile);
    if (!in || !StageWindow::isShowHeader(LineReader(*in).readLine())) {
        busy.reset();
        services().messageBox(StageModelRecord::readErrorMessage);
        return;
    }
    showFolder = folderOfShow;
    const std::optional<showfolder::Identity> opened = showfolder::identityOf(*chosen);

    imagefiles::PictureFolder folder(pictures);
    // Ahead only what a scene or a model may be: the custom backdrop, of any size, is
    // decoded when it is reached, and the JPEGs of the scenes' stage pictures and of the
    // models' pictures (no larger than a stage picture), kept as their files, when they
    // are shown.
    const QSize stagePicture(Scene::pictureWidth, Scene::pictureHeight);
    folder.prefetch(showfolder::picturesNamedIn(*in, folder.fileNames()), stagePicture, stagePicture);
    StageWindow& s = stage();
    if (!add)
        s.clearScenes();
    const StageWindow::ShowReadResult read = s.doOpen(*in, folder);
    // The Quick Colors of the show are shown in every window at once.
    specialColorChanged();
    busy.reset();
    if ((!read.read || read.sceneListFull) && opened)
        showFilesReadInPart.push_back(*opened);
    if (!read.read)
        services().messageBox(StageModelRecord::readErrorMessage);
    if (read.sceneListFull)
        services().messageBox(StageWindow::sceneListFullMessage);
    if (read.missingBackdrop)
        services().messageBox(StageWindow::showProblemsMessage);
}
