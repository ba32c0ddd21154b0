// The stage's backdrop: the installed picture, the view cut from it, the drop lights'
// gradient and the lit backdrop that the stage shows behind its models and every studio
// behind its own; the backdrop commands, pictures imported, dropped and pasted, and
// panning and zooming with the mouse.
#include "stage/StageWindow.h"

#include "platform/DragDrop.h"
#include "pixels/ImageFiles.h"
#include "platform/Errors.h"
#include "platform/MenuBar.h"
#include "platform/MenuNames.h"
#include "platform/Services.h"
#include "platform/WorkWait.h"
#include "stage/Backdrop.h"
#include "stage/StageHost.h"
#include "studio/StudioHost.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <optional>

namespace {

constexpr int colorCellsKind = 5;
constexpr int customKind = 6;
// The colours of the plain kinds, 1 to 4.
const Color plainKindColors[] = {Color(0xFF, 0xFF, 0xFF), Color(0x98, 0xFE, 0xFE), Color(0, 0, 0),
                                 Color(0x80, 0x80, 0x80)};
// The picture files a backdrop may come from.
const QStringList backdropFileTypes = {QStringLiteral("image/jpeg"), QStringLiteral("image/pict"),
                                       QStringLiteral("image/tiff")};
const QString positionHint = QStringLiteral("To position drop click and drag it.\r"
                                            "To resize hold the option key (Alt or Super) while dragging.\r"
                                            "Use Lock command to prevent accidental adjustments.");

} // namespace

// --- Installing ------------------------------------------------------------------------------

void StageWindow::dropSelect(int n)
{
    if (n >= 1) {
        saveUndoState();
        dropNum_ = n;
        if (n <= 4) {
            installCyc(plainKindColors[n - 1]);
        } else if (n == colorCellsKind) {
            dropInstall(backdrop::colorCellPattern(), true);
            imageTheScene();
        } else if (n == customKind) {
            // Without a custom picture (a scene's file went missing) the kind shows white.
            if (anyDropCustom())
                dropInstall(dropCustom_[1], true);
            else
                dropInstall(Picture::create(dropWidth, dropHeight, colors::white), true);
            imageTheScene();
        }
    }
    for (int kind = 1; kind <= customKind; ++kind)
        checkMenuItem(menuitem::backdropKinds[kind - 1], kind == dropNum_);
}

void StageWindow::installCyc(Color c)
{
    dropInstall(Picture::create(dropWidth, dropHeight, c), true);
    imageTheScene();
}

bool StageWindow::dropInstall(const PicturePtr& pic, bool)
{
    if (!pic)
        return false;
    // Nothing draws into an installed picture, so one without a mask is held as it is: a
    // copy of the largest picture would take its 256 MiB again. One with a mask is drawn
    // over white once, into a copy of the stage's own; one too large to copy is refused.
    PicturePtr opaque = pic;
    if (pic->hasMask()) {
        opaque = Picture::create(pic->width(), pic->height(), colors::white);
        if (!opaque)
            return false;
        opaque->drawPicture(*pic, 0, 0);
    }
    ++updating_;
    originalDrop_ = pic;
    dropPicture_ = std::move(opaque);
    dropCenterX_ = pic->width() / 2;
    dropCenterY_ = pic->height() / 2;
    setDropMag(backdrop::fitMag(pic->width(), pic->height()));
    dropLightingChanged();
    dropViewChanged();
    --updating_;
    touchStage();
    return true;
}

void StageWindow::setDropMag(float m)
{
    dropMag_ = backdrop::limitMag(m);
    touchStage();
}

bool StageWindow::dropHaveCustom(const PicturePtr& pic)
{
    // Installed first, so a picture that cannot be taken leaves everything as it was.
    if (!dropInstall(pic, true))
        return false;
    dropCustom_[1] = pic;
    dropCustomFile_.clear();
    dropCustomFileOf_ = imagefiles::PictureStamp();
    dropSelect(customKind);
    return true;
}

// --- The view, the lighting and the lit backdrop -------------------------------------------

void StageWindow::dropViewChanged()
{
    if (!colorDropPic_ || !dropPicture_)
        return;
    // The part of the picture around its centre point, scaled by the magnification;
    // where it reaches past the picture the view stays white.
    const QRect from = backdrop::viewSource(dropCenterX_, dropCenterY_, dropMag_);
    dropXoffset_ = from.x();
    dropYoffset_ = from.y();
    colorDropPic_->fill(colors::white);
    colorDropPic_->drawPicture(*dropPicture_, QRect(0, 0, dropWidth, dropHeight), from);
    touchStage();
}

void StageWindow::dropLightingChanged()
{
    if (!colorLightPic_)
        return;
    if (worklight_) {
        dropRowLight_.assign(size_t(dropHeight), colors::white.argb());
    } else {
        // Every drop light counts, selected or not; one at level 0 adds black.
        backdrop::ChannelSum top;
        backdrop::ChannelSum bottom;
        for (int n = 1; n <= dropLightCount; ++n)
            if (const DropLight* light = theLightControls_[size_t(n)])
                (n <= dropLightCount / 2 ? top : bottom) += light->getDimmedColor();
        dropRowLight_ = backdrop::gradientRows(top, bottom, dropHeight);
    }
    colorLightPicDue_ = true;
}

const PicturePtr& StageWindow::colorLightPic()
{
    if (colorLightPicDue_ && colorLightPic_) {
        backdrop::fillRows(*colorLightPic_, dropRowLight_);
        colorLightPicDue_ = false;
    }
    return colorLightPic_;
}

void StageWindow::imageTheScene()
{
    if (!dropImage_ || !colorDropPic_ || !colorLightPic_)
        return;
    // Redrawn in place: the studios hold this very picture.
    backdrop::lightView(*dropImage_, dropRowLight_, *colorDropPic_);
    stageCanvas1_->refresh();
    host_.stageDropChanged(dropImage_);
}

void StageWindow::setWorklight(bool b)
{
    if (b == worklight_)
        return;
    worklight_ = b;
    checkMenuItem(menuitem::BackdropWorklight, b);
    dropLightingChanged();
    imageTheScene();
}

void StageWindow::toggleWorklight()
{
    setWorklight(!worklight_);
}

// --- Commands --------------------------------------------------------------------------------

void StageWindow::bindBackdropEvents()
{
    bindMenuHandler(menuitem::BackdropImport, [this] {
        cannotUndo();
        doImportBackdrop();
        return true;
    });
    bindMenuHandler(menuitem::BackdropLock, [this] {
        dropLocked_ = !dropLocked_;
        checkMenuItem(menuitem::BackdropLock, dropLocked_);
        cannotUndo();
        return true;
    });
    bindMenuHandler(menuitem::BackdropGrid, [this] {
        showGrid_ = !showGrid_;
        checkMenuItem(menuitem::BackdropGrid, showGrid_);
        cannotUndo();
        stageCanvas1_->refresh();
        return true;
    });
    bindMenuHandler(menuitem::BackdropPosition, [] {
        services().messageBox(positionHint);
        return true;
    });
    stageCanvas1_->acceptTextDrop();
    stageCanvas1_->acceptPictureDrop();
    stageCanvas1_->acceptFileDrop(backdropFileTypes);
    stageCanvas1_->onDropObject = [this](DragItem& item) { stageCanvas1_DropObject(item); };
    stageCanvas1_->onMouseDown = [this](int x, int y) { return stageCanvas1_MouseDown(x, y); };
    stageCanvas1_->onMouseDrag = [this](int x, int y) { stageCanvas1_MouseDrag(x, y); };
    stageCanvas1_->onMouseUp = [this](int, int) { stageCanvas1_->refresh(); };
}

void StageWindow::doImportBackdrop()
{
    if (const std::optional<QString> path = services().openFile(backdropFileTypes, QStringLiteral("Import Image")))
        importBackdropFile(*path);
}

void StageWindow::importBackdropFile(const QString& path)
{
    droppedFile_.clear();
    PicturePtr pic;
    {
        // A picture of 64 Mi pixels takes seconds to decode: the window's thread waits
        // for it in its event loop.
        importing_ = true;
        const auto imported = qScopeGuard([this] { importing_ = false; });
        waitForLongTask([&pic, path] { pic = imagefiles::openPicture(path); });
    }
    if (pic)
        dropHaveCustom(pic);
    else
        services().messageBox(QStringLiteral("Cannot open ") + QFileInfo(path).fileName()
                              + QStringLiteral(" as a picture."));
    if (!droppedFile_.isEmpty())
        queueDroppedFileImport();
}

void StageWindow::stageCanvas1_DropObject(DragItem& item)
{
    // Studio tags were taken by the canvas before: this is a picture or a file.
    if (item.hasPicture()) {
        cannotUndo();
        dropHaveCustom(item.picture());
    } else if (item.hasFiles()) {
        cannotUndo();
        // The drop is answered at once, so the program the file came from waits for no
        // decoding, and a refusal's message opens outside the drop. A later drop before
        // the import begins takes this one's place.
        droppedFile_ = item.file();
        queueDroppedFileImport();
    }
}

void StageWindow::queueDroppedFileImport()
{
    QMetaObject::invokeMethod(
        this, [this] { guarded([this] { importDroppedFile(); }); }, Qt::QueuedConnection);
}

void StageWindow::importDroppedFile()
{
    if (importing_ || isClosing() || droppedFile_.isEmpty())
        return;
    const QString path = droppedFile_;
    importBackdropFile(path);
}

// --- Pan and zoom ----------------------------------------------------------------------------

bool StageWindow::stageCanvas1_MouseDown(int x, int y)
{
    // Locked, the press is taken all the same and changes nothing: passed on, it would
    // reach the window, whose press clears the selections.
    if (dropLocked_)
        return true;
    if (!services().modifiers().shift) {
        clearLightSelection();
        clearObjectSelection();
    }
    dragLastX_ = x;
    dragLastY_ = y;
    cannotUndo();
    return true;
}

void StageWindow::stageCanvas1_MouseDrag(int x, int y)
{
    if (dropLocked_ || (x == dragLastX_ && y == dragLastY_))
        return;
    if (services().modifiers().option) {
        // The reference point stays: holding the pointer below it keeps enlarging.
        zoomValue_ += 2.0 * (y - dragLastY_);
        setDropMag(backdrop::zoomMag(zoomValue_));
        if (updating_ == 0) {
            dropViewChanged();
            imageTheScene();
        }
        return;
    }
    dropCenterX_ = backdrop::panCentre(dropCenterX_, dragLastX_, x, dropMag_);
    dropCenterY_ = backdrop::panCentre(dropCenterY_, dragLastY_, y, dropMag_);
    dropViewChanged();
    imageTheScene();
    dragLastX_ = x;
    dragLastY_ = y;
}
