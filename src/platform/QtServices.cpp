#include "platform/QtServices.h"
#include "platform/DragDrop.h"
#include "platform/FileTypes.h"
#include "platform/FolderChooser.h"
#include "platform/InputHold.h"
#include "platform/MimePicture.h"
#include "platform/PageSetupDialog.h"
#include "platform/Printing.h"
#include "platform/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>


namespace {
std::unique_ptr<Services>& current()
{
    static std::unique_ptr<Services> s;
    return s;
}

// A message box is as wide as its text, and Qt leaves 50 pixels beside its title for the
// frame that the window manager draws around it: a frame with an icon and three buttons
// beside the title then cuts a short message's title to "..". The box is widened so
// that the title fits, in a bold title font, with room on either side (title bars centre
// their title) for four square buttons one and a half lines of that font high.
void makeRoomForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    const int frameButton = metrics.height() * 3 / 2;
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 2 * 4 * frameButton;
    const QMargins margins = grid->contentsMargins() + box.contentsMargins();
    // The box takes the width its layout needs: an empty item as wide as the title's room
    // (less the margins), in the buttons' row, so it adds no height.
    grid->addItem(new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount() - 1, 0, 1, grid->columnCount());
}
}

Services& services()
{
    auto& s = current();
    if (!s)
        s = std::make_unique<QtServices>();
    return *s;
}

std::unique_ptr<Services> installServices(std::unique_ptr<Services> s)
{
    std::swap(current(), s);
    return s;
}

bool Services::syncFile(int fd)
{
    return ::fdatasync(fd) == 0;
}

int Services::openToRead(int folder, const QByteArray& name, int flags)
{
    return ::openat(folder, name.constData(), flags);
}

int Services::openNameless(int folder)
{
    // A nameless file is named through the path the kernel gives its descriptor.
    if (::access("/proc/self/fd", X_OK) != 0) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool Services::syncFolder(int fd)
{
    // Some file systems keep nothing of a folder to sync, and say so.
    return ::fsync(fd) == 0 || errno == EINVAL;
}

Modifiers modifiersFrom(Qt::KeyboardModifiers keys)
{
    return Modifiers{keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier),
                     keys.testFlag(Qt::AltModifier) || keys.testFlag(Qt::MetaModifier)};
}

QtServices::QtServices() : random_(std::random_device{}())
{
    clock_.start();
}

void QtServices::messageBox(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The message belongs to the window whose action brought it up, the front window: the
    // box opens over it, where the person looks, rather than in the middle of the screen.
    // A box bound to a window on the task bar would wait there, unseen, with the program.
    Window* over = windows::front();
    if (over && over->isMinimized())
        over = nullptr;
    const QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown, QMessageBox::Ok, over);
    box->setWindowModality(Qt::ApplicationModal);
    makeRoomForTitle(*box);
    box->exec();
    delete box; // unless its window went meanwhile and took the box along
}

std::optional<QString> QtServices::openFile(const QStringList& typeNames, const QString& title)
{
    const QString filters = filetypes::dialogFilters(typeNames).join(QStringLiteral(";;"));
    const QString path = QFileDialog::getOpenFileName(nullptr, title, QString(), filters);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

void QtServices::paintBeforeLongTask()
{
    const InputHold hold(false);
    // Painted at once, not at the window system's word: its exposures of what the dialog
    // covered may come only after the task.
    for (const QPointer<Window>& w : windows::list())
        if (w && w->isVisible())
            w->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

std::optional<QString> QtServices::saveFile(const QString& typeName, const QString& defaultName, const QString& title)
{
    if (typeName == QLatin1String("folder")) {
        FolderChooser chooser(title, defaultName);
        chooser.setWindowModality(Qt::ApplicationModal);
        if (chooser.exec() != QDialog::Accepted || chooser.chosenFolder().isEmpty())
            return std::nullopt;
        return chooser.chosenFolder();
    }
    QFileDialog dialog(nullptr, title, QString(), filetypes::dialogFilter(typeName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without extension gets the type's, before the dialog asks whether
    // to replace a file of that name.
    dialog.setDefaultSuffix(filetypes::defaultExtension(typeName));
    dialog.selectFile(defaultName);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<Color> QtServices::pickColor(const QString& prompt, Color start)
{
    const QColor c = QColorDialog::getColor(QColor(start.red, start.green, start.blue), nullptr, prompt);
    if (!c.isValid())
        return std::nullopt;
    return Color(c.red(), c.green(), c.blue());
}

int64_t QtServices::ticks()
{
    return clock_.elapsed() * 60 / 1000;
}

int64_t QtServices::microseconds()
{
    return clock_.nsecsElapsed() / 1000;
}

int QtServices::randomInt(int lo, int hi)
{
    if (hi < lo)
        return lo;
    return std::uniform_int_distribution<int>(lo, hi)(random_);
}

void QtServices::setClipboard(const QString& text, const PicturePtr& picture)
{
    // Text and picture travel in one payload; two separate calls would keep only the last.
    auto* data = new QMimeData;
    if (!text.isEmpty())
        data->setText(text);
    if (picture)
        data->setImageData(picture->image().copy());
    QApplication::clipboard()->setMimeData(data);
}

QString QtServices::clipboardText()
{
    return QApplication::clipboard()->text();
}

PicturePtr QtServices::clipboardPicture()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data ? mimePicture(*data) : nullptr;
}

Modifiers QtServices::modifiers()
{
    return modifiersFrom(QGuiApplication::keyboardModifiers());
}

bool QtServices::mouseButtonDown()
{
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void QtServices::openUrl(const QString& url)
{
    const QUrl u(url);
    const QString scheme = u.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        QDesktopServices::openUrl(u);
}

void QtServices::runDrag(DragItem& item)
{
    QObject* source = item.source() ? static_cast<QObject*>(item.source()) : qApp;
    auto* drag = new QDrag(source);
    drag->setMimeData(item.toMime());
    // The picture, where there is one, else the outline of the dragged rectangle.
    const QSize size = item.rect().size().expandedTo(QSize(1, 1));
    QPixmap pixmap;
    if (item.picture()) {
        pixmap = QPixmap::fromImage(item.picture()->image()).scaled(size);
    } else {
        pixmap = QPixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(Qt::black);
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    drag->setPixmap(pixmap);
    drag->setHotSpot(item.hotspot());
    drag->exec(Qt::CopyAction); // deletes the drag when it ends
}

std::optional<QPageLayout> QtServices::pageSetupDialog(const QPageLayout& start)
{
    const std::unique_ptr<QDialog> dialog = pagesetup::makeDialog(start);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return pagesetup::chosenLayout(*dialog);
}

std::unique_ptr<PrintSurface> QtServices::printDialog(const QPageLayout& setup)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(setup);
    QPrintDialog dialog(printer.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return std::make_unique<PrinterSurface>(std::move(printer));
}
