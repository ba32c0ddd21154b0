#pragma once
#include "app/AppMenuBar.h"
#include "app/ModelLibrary.h"
#include "app/ShowFolder.h"
#include "lighting/ColorLibrary.h"
#include "platform/Application.h"
#include "pixels/Picture.h"
#include "stage/StageHost.h"
#include "studio/StudioHost.h"

#include <QPointer>
#include <QString>
#include <memory>

class QDomDocument;
class QDomElement;
class QDomNode;
class Window;
class LightingSnapshot;
class StageWindow;
class StudioWindow;

// The Windows-menu entry of one studio window: captioned with the window's title, it
// shows that window when chosen, also after the user closed (hid) it. It has no item
// name, so no menu handler answers it; its own Action does.
class StudioWindowMenuItem : public MenuItem {
public:
    StudioWindowMenuItem();
    void haveWindow(StudioWindow* w);
    // The studio window shown by this entry; null when none is bound or it is gone.
    StudioWindow* getWindow() const;

    bool answersItself() const override { return true; }
    bool Action() override;

private:
    QPointer<Window> myWindow_;
};

// The application object: the one object that lives for the whole run. It holds the
// program-wide state, runs the start-up (Open, then initTVX), numbers the studio
// windows and keeps their Windows-menu entries, carries news between the studio
// windows and the stage, lists the models of Model > Add, answers the application's
// own commands and every exception that nothing else caught.
//
// There is one App at a time. Studio windows and the stage see it only as their host;
// App::instance() is null while no App exists. Making an App builds the shared menu bar,
// which it owns (AppMenuBar::instance()), binds the application's handlers and makes the App
// the owner of the six gel-family flags; nothing else runs until Open.
class App : public Application,
            public ColorLibrary::GelFamilySource,
            public StudioHost,
            public StageHost {
public:
    // Whether the stage, when made, places its default model. Always in the program;
    // tests of other windows start with an empty stage that makes no studio of its own.
    enum class StageStart { withDefaultModel, empty };
    explicit App(StageStart stageStart = StageStart::withDefaultModel);
    ~App() override;

    // The running application object, or null when there is none.
    static App* instance();

    // ---- Program-wide state. Every value is what start-up leaves, so an App made
    // without running Open (tests) already behaves like a started one.

    // The last window number handed out (getNextWindowNumber).
    int TVXwindowCount = 0;
    // Set by Quit, by closing the stage and by Close; cleared when the user cancels one
    // of the stage's closing questions. While false, studio windows and the slide show
    // only hide when closed.
    bool appIsQuitting = false;
    // A page setup in text form handed to a new help window; nothing assigns it.
    QString printSettings;
    // The folder of the current show; empty while there is none. File > Save is
    // enabled only while it is set.
    QString showFolder;
    // Takes away the pictures that saves left unnamed, while the program goes on.
    showfolder::Sweeper showSweeper;
    // The name of the next picture file of a show being saved, and its counter.
    QString pictureFilename;
    int pictureFileNum = 0;
    // While a show is saved: the picture names (in lower case) that the show folder's
    // show files or pictures hold, which the new pictures do not take.
    QSet<QString> picturesTaken;
    // The show files File > Open Show and Add Show did not read whole: a save that
    // replaces one keeps it beside the new show, with the scenes it was not read for.
    std::vector<showfolder::Identity> showFilesReadInPart;
    // The stage's lighting clipboard (Model > Copy Lighting / Paste Lighting).
    std::shared_ptr<LightingSnapshot> lightingClipboard;
    // The hidden studio window that lights the built-in face for every face view.
    // Made by start-up and kept, hidden, for the whole run.
    StudioWindow* faceServer = nullptr;
    // Which makers' gel families the gel library loads.
    bool showApollo = true;
    bool showGAM = true;
    bool showLEE = true;
    bool showRoscolux = true;
    bool showPermacolor = true;
    bool showCXI = true;
    // The fade time, in seconds, of a newly recorded scene.
    QString defaultFadeTime = QStringLiteral("5");

    ColorLibrary::GelFamilies gelFamilies() const override;

    // ---- Start-up and shut-down.

    // The application's Open event: runs initTVX.
    void Open();
    // The whole start-up: splash, family flags, preferences, globals, Model > Add, the
    // cross-fade check, the grid, the face server (whose set-up makes the stage and
    // the default studio window 2), face installed, face server hidden, splash hidden.
    void initTVX();
    // The stage, made and opened by start-up, is the application's default window:
    // brought to the front once start-up is done.
    void showDefaultWindow();
    // Writes the preferences file when the application quits.
    void Close() override;
    // "Unknown Tarvex error occurred. Continue with care." in a final build, else
    // "Unhandled exception. " with the error number and message; the program goes on.
    void UnhandledException(const RuntimeException& error) override;
    static QString unhandledExceptionText(int releaseStage, const RuntimeException& error);
    // This build's version as the about window shows it after "v" and the preferences
    // file records it: the version, then for a development, alpha or beta build the
    // stage word and the non-release number ("3.0.0 beta 4"); nothing for an unknown
    // stage.
    static QString versionText();
    static QString versionText(const QString& version, int releaseStage, int nonReleaseVersion);

    // The preferences file "tvxprefs" in the user's preferences folder: readPrefs takes
    // the six flags from the attributes of `node` ("T" in any case is true, anything
    // else false).
    void readPrefs(const QDomNode& node);
    // Reads the file when it exists (a file that is no XML document, or whose root's
    // first child is no element, changes nothing) and writes it anew, its folder made
    // when missing (silently nothing when it cannot be written).
    void readPrefsFile();
    void writePrefsFile() const;
    static QString prefsFilePath();

    // Help > Help Window: the help viewer at the introduction page of the folder "Help"
    // beside the program, the one help window reused when there is one.
    void doOpenHelp();
    void hideHelpWindow() override;

    // ---- Studio windows: numbers, Windows-menu entries, look-up.

    // 1, 2, 3 ... in the order of the calls; never 0, never given twice.
    int getNextWindowNumber() override;
    // Appends an entry for w to the Windows menu, captioned with w's title.
    void lightingWindowAdd(StudioWindow& w) override;
    // Gives w's entry (the last one bound to w) w's current title; nothing without one.
    void lightingWindowTitle(StudioWindow& w) override;
    // Removes every Windows-menu entry bound to w; w itself is not touched.
    void lightingWindowDelete(StudioWindow& w) override;
    // The studio window numbered n, shown or hidden; null when there is none.
    StudioWindow* getStudioWindowByNumber(int n) const override;

    // ---- The stage.

    // The single stage, made and opened when there is none yet.
    StageWindow& stage();
    PicturePtr stageDropImage() override;
    StageBackdropState stageBackdropState() override;
    void showStage() override;
    StudioWindow* getFaceServer() override { return faceServer; }

    // ---- Broadcasts, front to back over every window, hidden ones included.

    // The stage's lit backdrop, to every studio window (the picture itself, no copy).
    void stageDropChanged(const PicturePtr& pic) override;
    // The Quick Colors changed: the stage and every studio window redraw them.
    void specialColorChanged() override;
    // The gel families shown changed: reloads the gel library once, then every studio
    // window and the stage rebuild their main palettes.
    void colorFamiliesChanged();

    // ---- Relays to the stage alone.

    // A studio's freshly lit model picture and window number.
    void studioLightingChanged(const PicturePtr& pic, int num) override;
    // A studio window installed a model.
    void modelChanged(StudioWindow& w) override;

    // ---- Model > Add.

    // Rebuilds Model > Add from the folder "Models" beside the program.
    void createModelsMenu();
    // The picture of element i's model, opened afresh; null (after a message where
    // the user can act on it) when there is none.
    PicturePtr getMenuModel(int i) override;
    QString modelItemText(int i) const override { return models_.itemText(i); }
    // The element whose text is name (blanks trimmed, case ignored); 0 ("Sphere")
    // when none is.
    int getModelIndexFromName(const QString& name) const override;
    static QString stripExtension(const QString& s) { return ModelLibrary::stripExtension(s); }
    // The highest index of Model > Add, separators included.
    int modelNameMaxIndex() const { return models_.modelNameMaxIndex(); }
    // True while Model > Add holds the missing-folder message instead of models.
    bool modelMsg() const { return models_.modelMsg(); }
    const ModelLibrary& modelLibrary() const { return models_; }
    static QString modelsFolder();

    void enableModelAdd() override;

    // ---- Menus.

    MenuBar& menuBar() override;
    AppMenuBar& appMenuBar() { return *menuBar_; }
    void EnableMenuItems() override;
    // True while a current show folder is set.
    bool canEnableFileSave() const override { return !showFolder.isEmpty(); }
    bool hasLightingClip() const override { return lightingClipboard != nullptr; }
    std::shared_ptr<LightingSnapshot> lightingClip() const override { return lightingClipboard; }
    void setLightingClip(std::shared_ptr<LightingSnapshot> s) override { lightingClipboard = std::move(s); }
    QString newPictureFileName() override
    {
        nextPictureFile();
        return pictureFilename;
    }

    // ---- Questions and quitting, for the windows.

    bool confirm(const QString& question, Window& on) override;
    bool confirmModal(const QString& question, Window& over) override;
    QString sceneFadeTime() const override { return defaultFadeTime; }
    StudioHost& studioHost() override { return *this; }
    void beginQuit() override { appIsQuitting = true; }
    void cancelQuit() override { appIsQuitting = false; }
    bool quitting() const override { return appIsQuitting; }
    void stageClosed() override;
    void quitNow() override;
    // Disables the seven Backdrop commands the application answers (the slide show
    // does this while it is in front).
    void disableAppBackdropCommands() override;
    // The next picture file of a show being saved: "tvxpic", six digits, ".jpg", the
    // next number whose name and mask name are not taken.
    void nextPictureFile();

    // ---- Shows.

    // File > Save As: a new show folder (default name "my show") is made and saved
    // into; when the save fails the show folder stays the one before.
    void doFileSaveAs();
    // File > Save: the show into the current show folder, all of it or nothing (the
    // folder then stays as it was and the scene list stays changed); true when saved.
    bool doFileSave();
    // File > Open Show (add false) and Add Show (true): the folder of the chosen show
    // file becomes the show folder; its scenes replace the scene list, or follow it.
    void doOpen(bool add);
    static inline const QString cannotSaveMessage = QStringLiteral("Cannot save the show.");
    static inline const QString keptReadInPartMessage =
        QStringLiteral("The show file was not read whole when it was opened: it is kept beside the new one as "
                       "\"%1\".");
    static inline const QString noPicturesFolderMessage =
        QStringLiteral("Cannot find TVX3pics folder with show file.");

private:
    void bindMenuHandlers();
    void bindWindowHandlers();
    void bindBackdropHandlers();
    void bindShowHandlers();
    // The application's own commands.
    bool FilePageSetup_Action();
    bool FileQuit_Action();

    // Made first and gone last: the application's handlers and every window use it.
    std::unique_ptr<AppMenuBar> menuBar_;
    ModelLibrary models_;
    const StageStart stageStart_;
};
