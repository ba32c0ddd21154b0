// The stage picture leaving the program: frozen while a scene is put on the stage, in
// a black frame as a JPEG file or on the clipboard, and printed.
#include "stage/winStage.h"

#include "platform/Graphics.h"
#include "platform/ImageFiles.h"
#include "platform/MenuNames.h"
#include "platform/Printing.h"
#include "platform/Services.h"

namespace {

// The exported stage stands in a black frame this wide on every side.
constexpr int frameWidth = 20;

} // namespace

void winStage::bindOutputMenuHandlers()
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
}

// --- Freezing and framing ---------------------------------------------------------------------

void winStage::freezeStagePicture(bool freeze)
{
    lastStagePicture_ = nullptr;
    if (freeze)
        lastStagePicture_ = getStagePicture(true);
    else
        refreshStage();
}

PicturePtr winStage::getFramedPicture()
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

void winStage::doSaveStagePicture()
{
    const std::optional<QString> path = services().saveFile(QStringLiteral("image/jpeg"), QStringLiteral("TVX stage"));
    if (!path)
        return;
    const PicturePtr pic = getFramedPicture();
    if (!pic || !imagefiles::saveJpeg(*pic, *path))
        services().messageBox(QStringLiteral("Cannot save the picture."));
}

void winStage::doCopyStage()
{
    // Without a studio tag beside it, a paste on the stage makes it the backdrop.
    if (const PicturePtr pic = getFramedPicture())
        services().setClipboard(QString(), pic);
}

// --- Printing ---------------------------------------------------------------------------------

void winStage::printStage()
{
    const std::unique_ptr<PrintSurface> page = printing::begin();
    if (!page)
        return;
    const int w = stageCanvas1_->QWidget::width();
    if (const PicturePtr stage = getStageSnapshot(w, stageCanvas1_->QWidget::height()))
        page->graphics().drawPicture(*stage, (page->width() - w) / 2, 0);
    printing::drawFooter(*page);
}
