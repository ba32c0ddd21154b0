// A studio window's part in the shared menu bar (what it enables and checks, Windows >
// Stage and Magnify) and the three ways its lighting leaves the program as a picture:
// a JPEG file, the clipboard and the printer.
#include "studio/StudioWindow.h"

#include "lighting/Globals.h"
#include "platform/Canvas.h"
#include "platform/FileTypes.h"
#include "pixels/Graphics.h"
#include "pixels/ImageFiles.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/Printing.h"
#include "platform/Services.h"
#include "studio/StudioHost.h"
#include "studio/RigLight.h"
#include "studio/MagnifierWindow.h"

#include <initializer_list>
#include <vector>

namespace {

// The Backdrop kinds 1 to 6, in order.
// Below the rig the export picture keeps the top rows of the control pane.
constexpr int exportPaneRows = 10;
constexpr int legendTextSize = 9;

// Hides controls while the window is drawn into a picture and shows them again after;
// null entries are skipped.
class HiddenWhileDrawn {
public:
    HiddenWhileDrawn(std::initializer_list<QWidget*> controls) : controls_(controls)
    {
        for (QWidget* c : controls_)
            if (c)
                c->hide();
    }
    ~HiddenWhileDrawn()
    {
        for (QWidget* c : controls_)
            if (c)
                c->show();
    }
    HiddenWhileDrawn(const HiddenWhileDrawn&) = delete;
    HiddenWhileDrawn& operator=(const HiddenWhileDrawn&) = delete;

private:
    std::vector<QWidget*> controls_;
};

} // namespace

void StudioWindow::bindOutputMenuHandlers()
{
    bindMenuHandler(menuitem::FilePrintStudio, [this] {
        printStudio();
        return true;
    });
    bindMenuHandler(menuitem::FileSaveLightingAsPicture, [this] {
        doSavePicture();
        return true;
    });
    bindMenuHandler(menuitem::EditCopyLightingPicture, [this] {
        doCopyLightingPic();
        return true;
    });
    bindMenuHandler(menuitem::WindowsStage, [this] {
        host_.showStage();
        return true;
    });
    bindMenuHandler(menuitem::WindowsMagnify, [this] {
        showMagnifier();
        return true;
    });
}

void StudioWindow::EnableMenuItems()
{
    // Everything else keeps what the menu bar and the application gave it; the Lights
    // menu's check marks are set by their own commands.
    if (MenuItem* item = menuItem(menuitem::EditUndo))
        item->setEnabled(undoState_ != nullptr);
    const StageBackdropState stage = host_.stageBackdropState();
    if (MenuItem* item = menuItem(menuitem::BackdropCustom))
        item->setEnabled(stage.anyDropCustom);
    checkMenuItem(menuitem::BackdropWorklight, stage.worklight);
    for (int kind = 1; kind <= int(std::size(menuitem::backdropKinds)); ++kind)
        checkMenuItem(menuitem::backdropKinds[kind - 1], stage.dropNum == kind);
}

// --- The magnifier ----------------------------------------------------------------------------

void StudioWindow::showMagnifier()
{
    MagnifierWindow* magnifier = MagnifierWindow::get(&host_.menuBar());
    magnifier->havePicture(canStage_->backdrop(), title());
    magnifier->bringToFront();
}

void StudioWindow::repaintMagnifier()
{
    // It holds the picture of whichever studio chose Magnify last, so any render may
    // have changed what it shows.
    MagnifierWindow::get(&host_.menuBar())->redraw();
}

// --- Export ----------------------------------------------------------------------------------

PicturePtr StudioWindow::getExportPicture()
{
    const int w = canGrid_->QWidget::width();
    const int h = canGrid_->QWidget::height();
    PicturePtr pic = Picture::create(w, h + exportPaneRows, colors::black);
    if (!pic)
        return nullptr;
    {
        const HiddenWhileDrawn tools{goboBox_, lightBox_, paintBucket_, faceShowing_ ? nullptr : canFace_};
        drawInto(*pic, 0, 0);
    }
    Graphics g(*pic);
    g.foreColor = colors::white;
    g.textSize = legendTextSize;
    g.drawString(QStringLiteral("Model"), w - 47, h - 27);
    g.drawString(QStringLiteral("color:"), w - 47, h - 18);
    g.foreColor = modelColor_;
    g.fillRect(w - 20, h - 25, 9, 9);
    return pic;
}

void StudioWindow::doSavePicture()
{
    const QString jpeg = QStringLiteral("image/jpeg");
    const std::optional<QString> path =
        services().saveFile(jpeg, title() + QStringLiteral(".jpg"), QStringLiteral("Save Picture As"));
    if (!path)
        return;
    const PicturePtr pic = getExportPicture();
    // A name given without extension is saved as a JPEG file should be, with ".jpg".
    if (!pic || !imagefiles::saveJpeg(*pic, filetypes::withDefaultExtension(*path, jpeg)))
        services().messageBox(QStringLiteral("Cannot save the picture."));
}

void StudioWindow::doCopyLightingPic()
{
    if (const PicturePtr pic = getExportPicture())
        services().setClipboard(QString(), pic);
}

// --- Printing ---------------------------------------------------------------------------------

PicturePtr StudioWindow::printedRig()
{
    const HiddenWhileDrawn tools{lightBox_, goboBox_, canFace_, paintBucket_};
    PicturePtr grid = Picture::create(canGrid_->QWidget::width(), canGrid_->QWidget::height(), colors::black);
    PicturePtr lamp =
        Picture::create(lightTemplate_->QWidget::width(), lightTemplate_->QWidget::height(), colors::white);
    if (!grid || !lamp)
        return nullptr;
    Globals::gPrinting = true;
    drawInto(*grid, -canGrid_->left(), -canGrid_->top());
    for (int i = 1; i <= lightCount; ++i) {
        const RigLight& lc = *theLightControls_[size_t(i)];
        if (!lc.isHanging())
            continue;
        lamp->fill(colors::white);
        {
            Graphics g(*lamp);
            lc.draw(g);
        }
        grid->drawPicture(*lamp, lc.left() - canGrid_->left(), lc.top() - canGrid_->top());
    }
    Globals::gPrinting = false;
    return grid;
}

void StudioWindow::printStudio()
{
    const std::unique_ptr<PrintSurface> page = printing::begin();
    if (!page)
        return;
    const PicturePtr grid = printedRig();
    if (!grid)
        return;
    Graphics& g = page->graphics();
    const int pw = page->width();
    const int h = int(pw * (double(grid->height()) / grid->width()));
    page->drawPicture(*grid, QRect(0, 0, pw, h));
    g.textSize = legendTextSize;
    // The label stands on the rig's last rows, which are black: on a white ground of
    // its own it can be read.
    const QString label = QStringLiteral("Model color:");
    g.foreColor = colors::white;
    g.fillRect(pw - 81, h - g.textAscent() - 1, g.stringWidth(label) + 2, g.textAscent() + 1);
    g.foreColor = colors::black;
    g.drawString(label, pw - 80, h);
    g.foreColor = modelColor_;
    g.fillRect(pw - 11, h - 10, 10, 10);
    g.foreColor = colors::black;
    g.drawRect(pw - 11, h - 10, 10, 10);
    printing::drawFooter(*page);
}
