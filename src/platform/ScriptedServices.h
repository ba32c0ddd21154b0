#pragma once
#include "platform/DragDrop.h"
#include "platform/Printing.h"
#include "platform/Services.h"

#include <QFileDevice>
#include <QPoint>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <vector>

// Services for tests: dialogs answer from queues (an empty queue answers "cancel"),
// messages are recorded, the clock and the input state are set by the test, and
// random numbers come from a script (then from lo when the script is empty).
// Drags run in-process: each started drag is recorded and dropped on the next scripted
// target through the same drop handlers a person's drop reaches. Printed pages are
// rendered to pictures.
class ScriptedServices : public Services {
public:
    std::vector<QString> messages;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<Color>> colorAnswers;
    std::vector<QString> saveRequests; // "type|default name" of each save dialog
    std::deque<int> randomScript;
    std::vector<QString> openedUrls;

    int64_t tickCount = 0;
    int64_t microsecondCount = 0;
    Modifiers heldModifiers;
    bool buttonDown = false;
    QString clipText;
    PicturePtr clipPicture;

    std::vector<QString> dialogTitles; // of each open and save dialog, in order

    void messageBox(const QString& text) override { messages.push_back(text); }
    std::optional<QString> openFile(const QStringList&, const QString& title) override
    {
        dialogTitles.push_back(title);
        return pop(openAnswers);
    }
    std::optional<QString> saveFile(const QString& typeName, const QString& defaultName, const QString& title) override
    {
        dialogTitles.push_back(title);
        saveRequests.push_back(typeName + QLatin1Char('|') + defaultName);
        return pop(saveAnswers);
    }
    std::optional<Color> pickColor(const QString&, Color) override { return pop(colorAnswers); }
    int64_t ticks() override { return tickCount; }
    // When set, the microsecond clock reads from it instead: a test can move time on at
    // each reading of a loop paced by the clock, and act at chosen times.
    std::function<int64_t()> microsecondClock;
    int64_t microseconds() override { return microsecondClock ? microsecondClock() : microsecondCount; }
    int randomInt(int lo, int hi) override
    {
        if (randomScript.empty())
            return lo;
        const int v = randomScript.front();
        randomScript.pop_front();
        return v < lo ? lo : (v > hi ? hi : v);
    }
    void setClipboard(const QString& text, const PicturePtr& picture) override
    {
        clipText = text;
        clipPicture = picture ? picture->clone() : nullptr;
    }
    QString clipboardText() override { return clipText; }
    PicturePtr clipboardPicture() override { return clipPicture ? clipPicture->clone() : nullptr; }
    Modifiers modifiers() override { return heldModifiers; }
    bool mouseButtonDown() override { return buttonDown; }
    void openUrl(const QString& url) override { openedUrls.push_back(url); }
    // Run where the windows would paint before a long task.
    std::function<void()> beforeLongTask;
    void paintBeforeLongTask() override
    {
        if (beforeLongTask)
            beforeLongTask();
    }

    // A control to drop on and the pointer's place in its window's coordinates.
    struct DropTarget {
        QPointer<QWidget> control;
        QPoint windowPoint;
    };
    std::deque<DropTarget> dropTargets; // with none left a drag ends without a drop
    std::vector<DragItem> drags;        // every drag started, in order
    std::vector<bool> dropsTaken;       // per drag: whether its target took the drop

    void runDrag(DragItem& item) override
    {
        drags.push_back(item);
        bool taken = false;
        if (!dropTargets.empty()) {
            DropTarget target = dropTargets.front();
            dropTargets.pop_front();
            taken = dragdrop::dropOn(target.control, item, target.windowPoint);
        }
        dropsTaken.push_back(taken);
    }

    // Page-setup answers (empty: cancel) and print answers (the first page asked for;
    // empty: cancel); an empty queue cancels. Pages printed, in order.
    std::deque<std::optional<QPageLayout>> pageSetupAnswers;
    std::deque<std::optional<int>> printAnswers;
    int pageSetupDialogs = 0;
    int printDialogs = 0;
    std::vector<PicturePtr> printedPages;

    std::optional<QPageLayout> pageSetupDialog(const QPageLayout&) override
    {
        ++pageSetupDialogs;
        return pop(pageSetupAnswers);
    }
    std::unique_ptr<PrintSurface> printDialog(const QPageLayout& setup) override
    {
        ++printDialogs;
        const std::optional<int> firstPage = pop(printAnswers);
        if (!firstPage)
            return nullptr;
        return std::make_unique<PicturePrintSurface>(setup, *firstPage,
                                                     [this](PicturePtr page) { printedPages.push_back(std::move(page)); });
    }

    // A test sets it false to start the program without the cross-fade.
    bool crossFade = true;
    bool crossFadeAvailable() override { return crossFade; }

    // The bytes the disk still takes before it is full; empty: no limit. A write that
    // does not fit writes what fits and reports the shortfall, with errno saying the disk
    // is full, as a full disk does.
    // Files may be written from several threads at once.
    std::optional<qint64> diskSpace;
    // The program is killed half-way through writing the bytes this says yes to: half of
    // them reach the file, then the process ends at once, as at a power cut or a kill.
    std::function<bool(const QByteArray&)> killWhileWriting;
    qint64 writeBytes(QIODevice& file, const QByteArray& bytes) override
    {
        const std::lock_guard<std::mutex> lock(diskMutex_);
        if (killWhileWriting && killWhileWriting(bytes)) {
            file.write(bytes.first(bytes.size() / 2));
            if (auto* device = qobject_cast<QFileDevice*>(&file))
                device->flush();
            ::raise(SIGKILL);
        }
        if (!diskSpace)
            return file.write(bytes);
        const qint64 fits = std::min<qint64>(*diskSpace, bytes.size());
        const qint64 written = fits > 0 ? file.write(bytes.constData(), fits) : 0;
        *diskSpace -= std::max<qint64>(written, 0);
        if (written < bytes.size())
            errno = ENOSPC;
        return written;
    }

    // The disk steps of saves as they were asked for, and where a save fails or stops:
    // the step numbered `diskStepFailing` (from 0, counted in `diskSteps`) fails and the
    // ones after it succeed again, as on a failing disk; from the step numbered
    // `diskStepStopping` on every step fails and changes nothing, so the disk stays as
    // the end of the program at that moment would leave it. A step asked for by the
    // name `diskStepFailingNamed` fails too. Steps may come from several threads at once.
    std::vector<QString> diskSteps;
    std::optional<size_t> diskStepFailing;
    std::optional<size_t> diskStepStopping;
    std::optional<QString> diskStepFailingNamed;
    // From the first step whose name begins with this on, every step fails and changes
    // nothing, as `diskStepStopping` does.
    std::optional<QString> diskStepStoppingAt;
    // Why a step fails, as errno says it for the step: none by default.
    int diskStepError = 0;
    bool diskStep(const QString& what) override
    {
        const std::lock_guard<std::mutex> lock(diskMutex_);
        const size_t n = diskSteps.size();
        diskSteps.push_back(what);
        if (diskStepStoppingAt && what.startsWith(*diskStepStoppingAt))
            diskStepStopping = std::min(n, diskStepStopping.value_or(n));
        const bool go =
            n != diskStepFailing && !(diskStepStopping && n >= *diskStepStopping) && what != diskStepFailingNamed;
        if (!go)
            errno = diskStepError;
        return go;
    }

    // Nameless files refused, as by file systems that cannot make them.
    bool namelessFilesRefused = false;
    int openNameless(int folder) override
    {
        if (namelessFilesRefused) {
            errno = EOPNOTSUPP;
            return -1;
        }
        return Services::openNameless(folder);
    }

    // The names of the files that cannot be opened for reading, as for a user without
    // permission to read them.
    std::set<QByteArray> unreadableNames;
    int openToRead(int folder, const QByteArray& name, int flags) override
    {
        if (unreadableNames.count(name)) {
            errno = EACCES;
            return -1;
        }
        return Services::openToRead(folder, name, flags);
    }

    // The files and folders that saves flushed to the disk, in order, each known by the
    // file it is (its device and inode, which a rename keeps) and by the number of disk
    // steps asked for before it. They are flushed for real too.
    struct Flush {
        dev_t device;
        ino_t inode;
        bool folder;
        size_t afterSteps;
    };
    std::vector<Flush> flushes;
    bool syncFile(int fd) override { return recordFlush(fd, false) && Services::syncFile(fd); }
    bool syncFolder(int fd) override { return recordFlush(fd, true) && Services::syncFolder(fd); }

private:
    bool recordFlush(int fd, bool folder)
    {
        struct stat status {};
        if (::fstat(fd, &status) != 0)
            return false;
        const std::lock_guard<std::mutex> lock(diskMutex_);
        flushes.push_back({status.st_dev, status.st_ino, folder, diskSteps.size()});
        return true;
    }

    std::mutex diskMutex_;
    template <class T> static std::optional<T> pop(std::deque<std::optional<T>>& q)
    {
        std::optional<T> v;
        if (!q.empty()) {
            v.swap(q.front());
            q.pop_front();
        }
        return v;
    }
};
