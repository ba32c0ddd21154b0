#pragma once
#include "lighting/LightControl.h"
#include "platform/Canvas.h"
#include "pixels/Color.h"
#include "platform/Control.h"
#include "platform/Controls.h"
#include "pixels/Picture.h"
#include "pixels/TextFile.h"
#include "platform/Window.h"
#include "stage/SlideShowScenes.h"
#include "stage/StageModel.h"
#include "studio/ControlPaneHost.h"
#include "stage/Scene.h"
#include "stage/SceneList.h"
#include "studio/ControlPaneLayout.h"

#include <QPointer>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ControlPane;
class DragItem;
class Graphics;
class ListBox;
class SceneList;
class Timer;
class StudioWindow;
class StageHost;
class Scene;
namespace imagefiles {
class JpegBatch;
class PictureFolder;
}

// The stage canvas: shows the stage picture over a blank picture of its own size.
class StageCanvas : public Canvas {
public:
    StageCanvas(StageWindow& stage, QWidget* parent, int left, int top, int width, int height);
    // Gives the canvas a new blank picture of its own size as its backdrop.
    void initStageCanvas();

    // The models standing on the canvas take the presses that fall on them first, and
    // a studio tag dropped on it places a model; everything else goes to the canvas's
    // own handlers.
    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;
    void DropObject(DragItem& item) override;

private:
    StageWindow& stage_;
    bool modelPressed_ = false;
};

// The stage: the lit backdrop with its eight drop lights, the models placed in front
// of it (each lit by its own studio window), the gel palettes and level controls that
// act on the drop lights, and the scene list. There is one stage for the whole run;
// closing it quits the program, after asking before unrecorded changes are lost.
//
// Set-up is re-entrant: the stage is created while the first studio window sets itself
// up (it asks for the backdrop), and the stage's own set-up creates the studio window
// of its default model, which asks for the backdrop again while the stage is still
// opening. instance() returns the stage under construction then, never a second one.
class StageWindow : public Window, public ControlPaneHost {
public:
    // The content size; the menu bar lies outside it.
    static constexpr int layoutWidth = 790;
    static constexpr int layoutHeight = 500;
    // The stage canvas, in window coordinates; every stage picture has its size.
    static constexpr int canvasLeft = 38;
    static constexpr int canvasTop = 39;
    static constexpr int dropWidth = 480;
    static constexpr int dropHeight = 264;
    static constexpr int dropLightCount = 8;
    // The window's background, which the stage's edge lines take on screen.
    static inline const Color backgroundColor = Color(0x26, 0x26, 0x26);
    // A model just placed stands this many pixels below the stage canvas's lower edge.
    static constexpr int newModelBase = 3;
    // The model the stage starts with; Model > Add's first item stands in without it.
    static inline const QString defaultModelName = QStringLiteral("Torsa");
    // The questions asked before a close throws changes away.
    static inline const QString discardStageQuestion = QStringLiteral("Discard STAGE changes?");
    static inline const QString discardScenesQuestion = QStringLiteral("Discard SCENE LIST changes?");

    // A drop light: the lamp state of LightControl shown by a canvas. It keeps its left
    // and top; its width follows the lamp's gel name and level.
    class DropLight : public Canvas, public LightControl {
    public:
        static constexpr int layoutWidth = 50;
        static constexpr int layoutHeight = 20;
        DropLight(QWidget* parent, int index, int left, int top);
        using LightControl::height;
        using LightControl::left;
        using LightControl::top;
        using LightControl::width;
        void Paint(Graphics& g) override;

    protected:
        void onRedraw() override { update(); }
        void onBoundsChanged() override;
    };

    // A model on the stage. Every model is a new member made like the template member
    // 0, at the template's place and size; the template itself is never a model.
    class PlacedModel : public StageModel {
    public:
        static constexpr int templateLeft = 330;
        static constexpr int templateTop = 110;
        static constexpr int templateSize = 32;
        explicit PlacedModel(int index);
    };

    // The single stage window. The first call makes and opens it, with the default
    // model placed unless told otherwise; a call made while it is still opening (by a
    // studio window its set-up makes) gets that same window.
    static StageWindow* instance(StageHost& host, bool placeDefaultModel = true);
    // The stage window if one exists and is not closing, without making one.
    static StageWindow* existing();

    ~StageWindow() override;

    // --- Set-up ---------------------------------------------------------------------
    // The one-time set-up, run by Open.
    void initStageWindow();

    // --- Change flags ---------------------------------------------------------------
    // The stage changed since a scene was last recorded, updated, loaded or deleted.
    bool dirtyStage() const { return dirtyStage_; }
    // The scene list changed since the show was last saved.
    bool dirtyScenes() const { return dirtyScenes_; }
    void touchStage() { dirtyStage_ = true; }
    void touchScenes() { dirtyScenes_ = true; }

    // The stage keeps no undo snapshot: these discard one, and there never is one.
    void saveUndoState() {}
    void cannotUndo() {}
    // The Edit menu's undo item reads "Redo" when b, else "Undo". Nothing calls it while
    // the stage keeps no snapshot.
    void setRedo(bool b);
    bool isRedo() const { return isRedo_; }

    // The window number that drag records and colour targets give the stage: studio
    // windows are numbered from 1, the stage is always 0.
    int winNum() const override { return 0; }

    // The pictures of the slide show's First, Back, Play, Next and Final buttons: loaded
    // on first use and the same objects afterwards.
    static PicturePtr btnStart();
    static PicturePtr btnBack();
    static PicturePtr btnPlay();
    static PicturePtr btnNext();
    static PicturePtr btnEnd();

    // --- Backdrop -----------------------------------------------------------------------
    // The lit backdrop: the same picture object for the whole run, redrawn in place, so
    // every studio that holds it sees each later change.
    const PicturePtr& getDropImage() const { return dropImage_; }
    // Installs backdrop kind n (1 white, 2 blue, 3 black, 4 grey, 5 colour cells,
    // 6 the custom image) and renders; checks the kind's Backdrop item.
    void dropSelect(int n);
    // Installs a plain picture of the stage's size in colour c, then renders.
    void installCyc(Color c);
    // Makes pic the installed backdrop, centred and fitted into the view; recomputes the
    // view but does not render. `b` has no effect. The stage holds pic itself, and draws
    // one with a mask over white into a copy of its own. False, and nothing changed, when
    // pic is null or has a mask and is too large to copy.
    bool dropInstall(const PicturePtr& pic, bool b);
    // Makes pic the custom backdrop (kind 6) and shows it; false, and nothing changed,
    // when it cannot be installed.
    bool dropHaveCustom(const PicturePtr& pic);
    // Backdrop > Import Image: asks for a picture file and makes it the custom backdrop,
    // as importBackdropFile does.
    void doImportBackdrop();
    // Makes the picture of a file the custom backdrop. The file is decoded on another
    // thread while the windows go on painting under the busy cursor and the user's input
    // waits; a file that is no picture is refused with a message after. A dropped file not
    // yet imported gives way.
    void importBackdropFile(const QString& path);
    // Magnification of the installed picture, kept within 0.1 to 10.
    void setDropMag(float m);
    // Cuts the visible part of the installed picture into the view.
    void dropViewChanged();
    // Recomputes the drop lights' gradient.
    void dropLightingChanged();
    // Renders the lit backdrop, repaints the stage and hands the backdrop to every studio.
    void imageTheScene();
    // The worklight lights the backdrop plain white, whatever the drop lights.
    void setWorklight(bool b);
    void toggleWorklight();
    // True while a custom backdrop picture exists.
    bool anyDropCustom() const { return dropCustom_[1] != nullptr; }

    int dropNum() const { return dropNum_; }
    float dropMag() const { return dropMag_; }
    int dropCenterX() const { return dropCenterX_; }
    int dropCenterY() const { return dropCenterY_; }
    bool worklight() const { return worklight_; }
    bool dropLocked() const { return dropLocked_; }
    bool showGrid() const { return showGrid_; }
    double zoomValue() const { return zoomValue_; }
    const PicturePtr& dropPicture() const { return dropPicture_; }
    const PicturePtr& originalDrop() const { return originalDrop_; }
    const PicturePtr& colorDropPic() const { return colorDropPic_; }
    // The drop lights' light as a picture, drawn when asked for: lighting the backdrop
    // takes it row by row and never needs the picture.
    const PicturePtr& colorLightPic();

    // --- Drop lights ------------------------------------------------------------------
    // Drop light n, 1 to 8 (1 to 4 the top row, 5 to 8 the ground row); null otherwise.
    DropLight* dropLight(int n) const;
    int selectedCount() const { return selectedCount_; }
    void clearLightSelection();
    void lightSelectionChanged();
    // The operations of the control pane on the selected drop lights. Each gel and level
    // change relights the backdrop, which every studio then shows, and marks the stage
    // changed, also with no drop light selected.
    void colorizeSelection(Color c, const QString& name) override;
    // Does not relight: changingLevelsDone follows.
    void setLevel(int level) override;
    void changingLevelDelta(int d) override;
    void changingLevelsDone() override;
    void quickColorsChanged() override;
    void deleteSelection() override;

    // --- Palettes (the broadcasts of the application) -----------------------------------
    // The Quick Colors changed in some window.
    void specialColorChanged();
    // The gel library was loaded again with other families.
    void colorFamiliesChanged();
    // The typed colour entry, in upper case; empty when none is open.
    const QString& colorEntry() const;

    // --- Models on the stage --------------------------------------------------------
    // The front-most model (the head of the list); null when the stage has none.
    StageModel* stageModels() const;
    // Places a new model lit by `studio`, centred on x (window coordinates), standing just
    // below the stage's lower edge, in front of every other model.
    void addObjectFromWindow(StudioWindow* studio, int x);
    // Places a new model from a scene's copy at the copy's place, in front of every
    // other model, without a studio window until one is needed.
    void addObjectFromInfo(const StageModelRecord& info);
    // Puts a model's centre at x and its lower edge `base` pixels below the stage canvas.
    void positionObjectOnCanvas(StageModel& obj, int x, int base);
    // A studio window installed a model: every model measures its box again.
    void modelChanged(StudioWindow* studio);
    // A studio window's freshly lit model, with the studio's number.
    void studioLightingChanged(const PicturePtr& pic, int num);
    void clearObjectSelection();
    // Places every model from its picture and base line, then repaints the stage.
    void refreshStage();
    // Whether obj is the front-most model whose box holds the window point.
    bool isObjectFront(const StageModel* obj, int x, int y) const;
    // Links a model taken out of its place in the list in front of the head.
    void moveStageModelToFront(StageModel* obj);
    // Deletes every model, leaving the stage empty.
    void clearAllModels();
    // Model > Add's item i in a new studio window, placed in the middle of the stage.
    void addModelByIndex(int i);
    // Takes a model already unlinked from the list away; it is freed when the command
    // or the mouse gesture under way ends.
    void discardModel(StageModel* obj);
    // Takes a model dragged off the stage out of the list and deletes it.
    void removeModel(StageModel* obj);
    // The stage's model under the window point that takes presses there; null when none.
    StageModel* frontModelAt(int x, int y) const;
    // A studio tag (StudioWindow::studioTagWord in any case, then a window number) names a
    // studio window's model.
    static bool isStudioTag(const QString& text);
    // The window number a studio tag carries: none for text that is no tag or whose
    // number is below 1 or beyond the int range.
    static std::optional<int> studioTagNumber(const QString& text);
    // The studio window a tag names; null when the text is no tag or names no window
    // the stage may place (none, the hidden face server, a number out of range).
    StudioWindow* studioOfTag(const QString& text) const;
    // The application's side of the stage, for the models.
    StageHost& host() const { return host_; }

    // --- The stage picture --------------------------------------------------------------
    // Black, the lit backdrop, the worklight note, the grid, the models from the back
    // to the front, and black lines along the left and bottom edges.
    PicturePtr getStagePicture(bool showKeys);
    // Keeps the stage picture of this moment, keys included, on screen and in every
    // snapshot while a scene is put on the stage; unfreezing composes afresh.
    void freezeStagePicture(bool freeze);
    bool isStageFrozen() const { return lastStagePicture_ != nullptr; }
    // The stage snapshot in a black frame 20 pixels wide.
    PicturePtr getFramedPicture();
    // File > Save Stage As Picture: the framed picture as a JPEG file.
    void doSaveStagePicture();
    // Edit > Copy Stage Picture: the framed picture on the clipboard, without text.
    void doCopyStage();

    // --- Printing ---------------------------------------------------------------------
    // The stage picture across the top of one page.
    void printStage();
    // The scene list, eight or nine scenes to a page, from the first page asked for to
    // the last row.
    void printScenes();

    // --- Scenes -----------------------------------------------------------------------
    static inline const QString updateSceneQuestion = QStringLiteral("Update selected scene?");
    static inline const QString deleteSceneQuestion = QStringLiteral("Delete selected scene?");
    // The scene list: its rows and the scenes they name (what the slide show, printing
    // and the show file read and write).
    SceneList& sceneList() const { return *sceneList_; }
    // The scene list as the slide show reads it.
    SlideShowScenes* slideShowRows() const { return slideShowRows_.get(); }
    int nextSceneNumber() const;
    // The picture of scene n: the scene's own, or black when it has none.
    PicturePtr getScenePicture(int n) const;
    // Empties the scene list and starts its numbering again at 1 (Open Show).
    void clearScenes();
    // The scene list's height follows its rows: one empty row below the last, at most four.
    void resizeListBox();
    // Scene > Record: a new row at the end holding the stage as it stands, its note open.
    void recordNewScene();
    // The scene of a row becomes the stage as it stands; the row keeps its note and time.
    void updateSceneRow(int row);
    // Replaces the stage's models and lighting with the scene of a row.
    void loadSceneRow(int row);
    // Takes a row out of the list; its scene stays under its number.
    void deleteSceneRow(int row);
    // True when the stage is unchanged or the user agrees to lose its changes.
    bool stageOverwriteOK();
    // The stage picture without colour keys, scaled to w x h: a new picture each time.
    PicturePtr getStageSnapshot(int w, int h);
    // A new scene record of the stage as it stands: backdrop kind and view, worklight,
    // the eight drop lights, the stage picture and copies of the models (whose lighting
    // is first freshened from their studio windows).
    std::unique_ptr<Scene> getScene();
    // Puts a scene on the stage: its backdrop kind and view, worklight and drop lights,
    // and its models in front of those present, in their stacking order; then renders.
    void loadScene(const Scene& s);

    // --- The show file --------------------------------------------------------------
    // Writes the show: the scene list in its order, the custom backdrop, the Quick
    // Colors and the stage as it stands, as text to out, the pictures into pics named by
    // the host's next picture file name. The change flags stay: scenesSaved follows
    // once the show is on disk.
    void doSave(TextWriter& out, imagefiles::JpegBatch& pics);
    void scenesSaved() { dirtyScenes_ = false; }
    // Reads a show, adding its scenes after the rows of the list, taking its custom
    // backdrop and Quick Colors, and (in format 8 and above) putting its stage on the
    // stage. The first damage stops the reading; the scenes read whole stay, and the
    // caller shows StageModelRecord::readErrorMessage. A show with more scenes than the
    // list takes stops the same way at the last scene taken, and the caller says why.
    struct ShowReadResult {
        ReadResult read;
        // A custom backdrop named in the show is missing or no picture.
        bool missingBackdrop = false;
        // The show went on after the list had taken its last scene.
        bool sceneListFull = false;
    };
    static inline const QString sceneListFullMessage =
        QStringLiteral("The scene list holds at most %1 scenes: the rest of the show was not read.")
            .arg(SceneList::mostScenes);
    // Scene > Record with the list full records nothing and says so.
    static inline const QString noRoomToRecordMessage =
        QStringLiteral("The scene list holds at most %1 scenes.").arg(SceneList::mostScenes);
    ShowReadResult doOpen(LineReader& in, imagefiles::PictureFolder& pics);
    // The first line of a show: "TVX3", "format=" and the format number.
    static bool isShowHeader(const QString& line);
    // A note as one line of the file: every kind of line break becomes character 200,
    // which reads back as a carriage return; a typed character 200 reads back as itself.
    static QString noteToLine(const QString& note);
    static QString noteFromLine(QString line);
    static inline const QString showProblemsMessage = QStringLiteral("There were some problems opening the show.");

    // --- Controls, for the stage's other parts and for checking -------------------------
    Rectangle* rectStage() const { return rectStage_; }
    StageCanvas* stageCanvas1() const { return stageCanvas1_; }
    Canvas* canvDrop() const { return canvDrop_; }
    Canvas* canvControlPane() const { return paneControls().pane; }
    ListBox* lbColorSel() const { return paneControls().mainPalette; }
    ListBox* lbColorSpecial() const { return paneControls().quickColors; }
    Canvas* canvLevel() const { return paneControls().levelStrip; }
    // Level button 0 to 4 (0, 25, 50, 75 and full); null for any other index.
    PushButton* levelButton(int index) const
    {
        return index >= 0 && index < levelButtonCount ? paneControls().levelButtons[size_t(index)] : nullptr;
    }
    StaticText* stCmdLine() const { return paneControls().commandLine; }
    ListBox* ListBox1() const { return ListBox1_; }
    Timer& timer1() const { return *Timer1_; }
    // The drop light of a control index, 1 to 8.
    DropLight* dropLightMember(int index) const { return dropLights_.at(index); }
    const PlacedModel& modelTemplate() const { return *placedModels_.at(0); }

    // --- Events -------------------------------------------------------------------------
    void Open() override;
    bool MouseDown(int x, int y) override;
    bool KeyDown(const QString& key) override;
    void EnableMenuItems() override;
    bool CancelClose() override;
    void Close() override;

    // The typed command line of the drop lights.
    void handleKey(const QString& key);

private:
    StageWindow(StageHost& host, bool placeDefaultModel);
    friend StageWindow* openSingleInstance<StageWindow>(QPointer<StageWindow>&, StageHost&, bool&);
    friend class StageCanvas;

    // Layout.
    void createControls();
    void bindMenuHandlers();
    void bindModelMenuHandlers();
    void bindSceneEvents();
    // Scene > Load and a double click: the selected row, after asking about the stage.
    void loadSelectedScene();
    void initColorSel();
    const ControlPaneControls& paneControls() const;
    // The drop lights' mouse and drops.
    void bindDropLight(DropLight& light);
    bool dropLight_MouseDown(DropLight& light);
    void dropLight_MouseUp(DropLight& light, int x, int y);
    void dropLight_DropObject(DropLight& light, const DragItem& item);
    // A level change turns the worklight off first, telling the user.
    void turnOffWorklightForLevels();
    // Makes the slide show, hidden, and hands it the scene list.
    void openSlideShow();
    // Asks the confirmation question as a sheet on the stage; true for OK.
    bool askToDiscard(const QString& question);
    // Refuses a close: the quit under way, if any, ends.
    bool refuseClose();

    void stageCanvas1_Paint(Graphics& g);
    // File > Save Stage As Picture, Edit > Copy Stage Picture and the printing commands.
    void bindOutputMenuHandlers();

    // The backdrop's commands, drops and mouse.
    void bindBackdropEvents();
    void stageCanvas1_DropObject(DragItem& item);
    // The file dropped last is imported from the event loop, once the drop has returned;
    // not while an import is under way (it is taken up when that one ends), nor once the
    // stage is closing.
    void queueDroppedFileImport();
    void importDroppedFile();
    bool stageCanvas1_MouseDown(int x, int y);
    void stageCanvas1_MouseDrag(int x, int y);
    // Frees the models taken away, unless a mouse gesture is under way.
    void freeDeletedModels();
    // A new member of the models, at the template's place and size.
    PlacedModel* newModel();
    // The horizontal middle of the stage canvas, in window coordinates.
    int stageCenterX() const;
    // Model commands.
    void deleteSelectedModels();
    // Reorders the models by `move`, which hands back the new front model.
    void moveSelectedModels(StageModel* (*move)(StageModel& front));
    void EditPaste();
    // The stage picture as it stands (or frozen), without placing the models first.
    PicturePtr composeStagePicture(bool showKeys);
    void placeModels();

    StageHost& host_;
    const bool placeDefaultModel_;

    // Controls, in the order they are made (the labels are found by name).
    Rectangle* rectStage_ = nullptr;
    StageCanvas* stageCanvas1_ = nullptr;
    Canvas* canvDrop_ = nullptr;
    std::unique_ptr<ControlPane> pane_;
    ControlArray<DropLight> dropLights_;
    // The models by their index; element 0 is the template. The list links them.
    std::map<int, std::unique_ptr<PlacedModel>> placedModels_;
    // Models taken away, freed when the command or mouse gesture that took them ends.
    std::vector<std::unique_ptr<PlacedModel>> modelsGone_;
    StageModel* pressedModel_ = nullptr;
    ListBox* ListBox1_ = nullptr;
    // The scene list as the slide show reads it.
    std::unique_ptr<SlideShowScenes> slideShowRows_;
    Timer* Timer1_ = nullptr;
    // The drop lights in the order they were made: that order numbers them.
    std::array<DropLight*, dropLightCount> dropLightsMade_{};

    // Drop light n is element n; element 0 stays empty.
    std::array<DropLight*, dropLightCount + 1> theLightControls_{};
    int selectedCount_ = 0;
    // The last press on any drop light: one clock for all eight.
    int64_t clickTick_ = 0;
    bool isRedo_ = false;

    // The backdrop chain: the installed picture, the view cut from it, the drop lights'
    // gradient, and the lit backdrop that every studio holds.
    PicturePtr dropPicture_;
    PicturePtr originalDrop_;
    PicturePtr colorDropPic_;
    PicturePtr colorLightPic_;
    std::vector<uint32_t> dropRowLight_; // the colour of each row of colorLightPic_
    bool colorLightPicDue_ = false;      // colorLightPic_ is behind dropRowLight_
    PicturePtr dropImage_;
    std::array<PicturePtr, 2> dropCustom_{};
    // The custom backdrop's file as a show held it: written again as it is while the
    // backdrop is that picture, unchanged, since coding it anew loses a little each time.
    QByteArray dropCustomFile_;
    imagefiles::PictureStamp dropCustomFileOf_;
    QString droppedFile_; // dropped and waiting to be imported; empty when none
    bool importing_ = false;
    int dropXoffset_ = 0;
    int dropYoffset_ = 0;
    float dropMag_ = 1.0f;
    int dropCenterX_ = 0;
    int dropCenterY_ = 0;
    int updating_ = 0;
    int dropNum_ = 0;
    bool worklight_ = false;
    bool dropLocked_ = false;
    bool showGrid_ = false;
    double zoomValue_ = 0.0;
    int dragLastX_ = 0;
    int dragLastY_ = 0;

    StageModel* stageModels_ = nullptr;
    PicturePtr lastStagePicture_;
    bool stageCanvasRepainting_ = false;

    std::unique_ptr<SceneList> sceneList_;
    bool dirtyStage_ = false;
    bool dirtyScenes_ = false;
};
