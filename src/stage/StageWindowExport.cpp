// The stage picture leaving the program: frozen while a scene is put on the stage, in
// a black frame as a JPEG file or on the clipboard, and printed.
#include "stage/StageWindow.h"

#include "platform/FileTypes.h"
#include "pixels/Graphics.h"
#include "pixels/ImageFiles.h"
#include "platform/MenuNames.h"
#include "platform/Printing.h"
#include "platform/Services.h"
#include "stage/SceneList.h"
#include "stage/ScenePages.h"

namespace {

// The exported stage stands in a black frame this wide on every side.
constexpr int frameWidth = 20;

// The stage's scene list as the printed pages read it.
class PrintedScenes : public SceneRows {
public:
    explicit PrintedScenes(const SceneList& list) : list_(list) {}
    int rowCount() const override { return list_.rowCount(); }
    PicturePtr picture(int row) const override { return list_.getScenePicture(list_.sceneNumber(row)); }
    QString note(int row) const override { return list_.note(row); }

private:
    const SceneList& list_;
};

} // namespace

void StageWindow::bindOutputMenuHandlers()
{
    bindMenuHandler(menuitem::FileSaveStagePicture, [this] {
        doSaveStagePicture();
        return true;
    });
    bindMenuHandler(menuitem::EditCopyStage, [this] {
        doCopyStage();
        return true;
    });
    bindMenuHandler(menuitem::FilePrintStage, [this] {
        printStage();
        return true;
    });
    bindMenuHandler(menuitem::FilePrintScenes, [this] {
        printScenes();
        return true;
    });
}

// --- Freezing and framing ---------------------------------------------------------------------

void StageWindow::freezeStagePicture(bool freeze)
{
    lastStagePicture_ = nullptr;
    if (freeze)
        lastStagePicture_ = getStagePicture(true);
    else
        refreshStage();
}

PicturePtr StageWindow::getFramedPicture()
{
    const int w = stageCanvas1_->QWidget::width();
    const int h = stageCanvas1_->QWidget::height();
    const PicturePtr stage = getStageSnapshot(w, h);
    PicturePtr pic = Picture::create(w + 2 * frameWidth, h + 2 * frameWidth, colors::black);
    if (!stage || !pic)
        return nullptr;
    Graphics g(*pic);
    g.drawPicture(*stage, frameWidth, frameWidth);
    return pic;
}

// --- Export -------------------------------------------------------------------------------------

void StageWindow::doSaveStagePicture()
{
    const QString jpeg = QStringLiteral("image/jpeg");
    const std::optional<QString> path =
        services().saveFile(jpeg, QStringLiteral("TVX stage"), QStringLiteral("Save Picture As"));
    if (!path)
        return;
    const PicturePtr pic = getFramedPicture();
    // A name given without extension is saved as a JPEG file should be, with ".jpg".
    if (!pic || !imagefiles::saveJpeg(*pic, filetypes::withDefaultExtension(*path, jpeg)))
        services().messageBox(QStringLiteral("Cannot save the picture."));
}

void StageWindow::doCopyStage()
{
    // Without a studio tag beside it, a paste on the stage makes it the backdrop.
    if (const PicturePtr pic = getFramedPicture())
        services().setClipboard(QString(), pic);
}

// --- Printing ---------------------------------------------------------------------------------

void StageWindow::printStage()
{
    const std::unique_ptr<PrintSurface> page = printing::begin();
    if (!page)
        return;
    const int w = stageCanvas1_->QWidget::width();
    const int h = stageCanvas1_->QWidget::height();
    if (const PicturePtr stage = getStageSnapshot(w, h))
        page->drawPicture(*stage, QRect((page->width() - w) / 2, 0, w, h));
    printing::drawFooter(*page);
}

void StageWindow::printScenes()
{
    if (const std::unique_ptr<PrintSurface> page = printing::begin())
        ScenePages::print(*page, PrintedScenes(sceneList()));
}
