// File > Save As, Save, Open Show and Add Show: the show folder chosen, and the show
// written into it or read from it by the stage.
#include "app/App.h"

#include "app/ShowFolder.h"
#include "platform/ImageFiles.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "stage/winStage.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Every line of the show, and the mask name each line would have: the pictures the
// show may name, decoded ahead on every core before the lines are read one by one.
QStringList pictureNamesIn(LineReader lines)
{
    QStringList names;
    while (!lines.atEnd()) {
        const QString line = lines.readLine();
        names << line << QLatin1Char('m') + line;
    }
    return names;
}

// An automatic busy cursor for the whole application.
class BusyCursor {
public:
    explicit BusyCursor(Application& app) : app_(app) { app_.showWatch(true); }
    ~BusyCursor() { app_.showWatch(false); }

private:
    Application& app_;
};

} // namespace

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
    const std::optional<QString> chosen = services().saveFile(QStringLiteral("folder"), QStringLiteral("my show"));
    if (!chosen)
        return;
    // A folder that exists already is saved into; a file of that name makes the save fail.
    const QString previous = showFolder;
    const bool made = QDir().mkdir(*chosen);
    showFolder = QFileInfo(*chosen).absoluteFilePath();
    if (!doFileSave()) {
        showFolder = previous;
        if (made)
            QDir().rmdir(*chosen);
    }
}

bool App::doFileSave()
{
    BusyCursor busy(*this);
    pictureFileNum = 0;
    TextWriter out;
    imagefiles::JpegBatch pictures;
    stage().doSave(out, pictures);
    if (!showfolder::save(showFolder, out.text().toUtf8(), pictures, showSweeper)) {
        services().messageBox(cannotSaveMessage);
        return false;
    }
    stage().scenesSaved();
    return true;
}

void App::doOpen(bool add)
{
    const std::optional<QString> chosen =
        services().openFile({QStringLiteral("show"), QStringLiteral("showExt")});
    if (!chosen)
        return;
    const QFileInfo file(*chosen);
    showFolder = file.absolutePath();
    const QString pictures = showfolder::findPicturesFolder(showFolder);
    if (pictures.isEmpty()) {
        services().messageBox(noPicturesFolderMessage);
        return;
    }
    // The file is opened and its header checked before the scene list is touched.
    std::optional<LineReader> in = LineReader::openFile(*chosen);
    if (!in || !winStage::isShowHeader(LineReader(*in).readLine())) {
        services().messageBox(stageObjectInfo::readErrorMessage);
        return;
    }

    BusyCursor busy(*this);
    imagefiles::PictureFolder folder(pictures);
    folder.prefetch(pictureNamesIn(*in));
    winStage& s = stage();
    if (!add)
        s.clearScenes();
    const winStage::ShowReadResult read = s.doOpen(*in, folder);
    // The Quick Colors of the show are shown in every window at once.
    specialColorChanged();
    if (!read.read)
        services().messageBox(stageObjectInfo::readErrorMessage);
    if (read.missingBackdrop)
        services().messageBox(winStage::showProblemsMessage);
}
