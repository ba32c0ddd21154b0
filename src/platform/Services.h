#pragma once
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QByteArray>
#include <QIODevice>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class DragItem;
class PrintSurface;

// Keyboard modifiers as the program asks for them. Command and Control are one key
// here (Ctrl). Option is Alt or Super (Qt's Meta): window managers take one of them
// with the mouse for moving windows (most take Alt, GNOME and Plasma 6 take Super), so
// the other one always reaches the program.
struct Modifiers {
    bool shift = false;
    bool control = false; // also "Command"
    bool option = false;  // Alt or Super
};
// The program's modifiers for the keys Qt reports held.
Modifiers modifiersFrom(Qt::KeyboardModifiers keys);

// Everything that blocks on the user or depends on the machine, behind one interface,
// so tests can script the answers and read what the program said.
class Services {
public:
    virtual ~Services() = default;

    // A message box with an OK button. CR in the text breaks lines.
    virtual void messageBox(const QString& text) = 0;
    // An open dialog titled with what it does, offering files of the named file types;
    // nothing when cancelled.
    virtual std::optional<QString> openFile(const QStringList& typeNames, const QString& title) = 0;
    // A save dialog titled with what it does, for a file of the named type, starting with
    // a default name. For the type "folder" a folder chooser, which takes an existing
    // folder or the name of a new one that the caller makes.
    virtual std::optional<QString> saveFile(const QString& typeName, const QString& defaultName,
                                            const QString& title) = 0;
    // The system colour picker, titled with the prompt; nothing when cancelled.
    virtual std::optional<Color> pickColor(const QString& prompt, Color start) = 0;

    // Ticks of 1/60 second and microseconds since the program started.
    virtual int64_t ticks() = 0;
    virtual int64_t microseconds() = 0;
    // A random integer from lo to hi inclusive.
    virtual int randomInt(int lo, int hi) = 0;

    // The clipboard holds a text, a picture, or both.
    virtual void setClipboard(const QString& text, const PicturePtr& picture) = 0;
    virtual QString clipboardText() = 0;
    virtual PicturePtr clipboardPicture() = 0;

    // Keys held and the mouse button, as of the event being handled.
    virtual Modifiers modifiers() = 0;
    virtual bool mouseButtonDown() = 0;

    // Opens a web or mail address with the system's programs.
    virtual void openUrl(const QString& url) = 0;

    // Carries a drag that has started to its end: when it returns, the drop handler of
    // the target, if any, has run.
    virtual void runDrag(DragItem& item) = 0;

    // The page-setup dialog, starting from `start`; nothing when cancelled.
    virtual std::optional<QPageLayout> pageSetupDialog(const QPageLayout& start) = 0;
    // The print dialog for a page setup: the surface to draw the pages on, or null
    // when cancelled.
    virtual std::unique_ptr<PrintSurface> printDialog(const QPageLayout& setup) = 0;

    // Whether the slide show's cross-fade effect can run on this machine.
    virtual bool crossFadeAvailable() = 0;

    // Before a long task holds the main thread: every shown window paints now, so what a
    // dialog just closed covered is drawn again, and what waits for the window system
    // (the busy cursor, the paint) reaches it. No input is handled meanwhile: the user's
    // waits for the task's end, and closes and drops are refused.
    virtual void paintBeforeLongTask() = 0;

    // Writes bytes to a file open for writing; returns how many were written, fewer
    // when the disk is full or the device fails.
    virtual qint64 writeBytes(QIODevice& file, const QByteArray& bytes) { return file.write(bytes); }
    // Flushes to the disk what was written to a file open as `fd` (its bytes and size),
    // or to a folder open as `fd` (its entries, so that files made or renamed in it
    // stay); false when the disk fails. Tests see which files a save flushed, and when.
    virtual bool syncFile(int fd);
    virtual bool syncFolder(int fd);
    // Opens the file `name` of the folder open as `folder` for reading, as ::openat does;
    // a save reads the files beside the show through it. Tests refuse some, as a user's
    // permissions would, whoever runs them.
    virtual int openToRead(int folder, const QByteArray& name, int flags);
    // Opens a new file without a name in the folder open as `folder`, for writing, as
    // ::openat with O_TMPFILE does; -1 with errno EOPNOTSUPP where the file system or the
    // system cannot make one that the program can then name. Tests refuse it, as such
    // file systems do.
    virtual int openNameless(int folder);
    // Each step of saving a show that changes the disk (a folder made, a file written,
    // synced to the disk, put in place or removed) asks here first; false makes the step
    // fail as a failing disk would. The machine always agrees: tests fail a save at any
    // step, or stop it there as the end of the program would.
    virtual bool diskStep(const QString& what)
    {
        (void)what;
        return true;
    }
};

// The services in force. Production installs QtServices at start-up; tests install
// ScriptedServices. Never null once the program or a test has started.
Services& services();
// Installs new services and returns the ones they replace.
std::unique_ptr<Services> installServices(std::unique_ptr<Services> s);
