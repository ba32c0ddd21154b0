#pragma once
#include "lighting/DragRecord.h"
#include "lighting/ModelPictures.h"
#include "pixels/Color.h"
#include "pixels/Picture.h"
#include "platform/Window.h"
#include "studio/ControlPaneHost.h"
#include "studio/StudioRender.h"

#include <QRegion>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Canvas;
class ControlPane;
class DragItem;
class ArcShape;
class Group2D;
class LightControl;
class StaticText;
class Timer;
class RigLight;
class LightingSnapshot;
class StudioHost;

// A lighting studio: one model lit from the 70 positions of the rig. Made by the
// application (the hidden face server) or by the stage (one per model it shows),
// numbered by the application, listed in the Windows menu, and alive for the rest
// of the run: closing it only hides it until the program quits.
//
// Creation is two-phase like every window: construct, then open(), whose Open event
// sets the window up, lists it in the Windows menu and places it in the cascade.
// create() does both, installs the model and shows the window when asked.
class StudioWindow : public Window, public ControlPaneHost {
public:
    // The content size; the menu bar lies outside it.
    static constexpr int layoutWidth = 797;
    static constexpr int layoutHeight = 520;
    // The studio picture: every render buffer, light contribution and model view.
    static constexpr int frameWidth = StudioRender::frameWidth;
    static constexpr int frameHeight = StudioRender::frameHeight;
    // Models stand on this row; the floor strip lies below it.
    static constexpr int floorY = StudioRender::floorY;
    static constexpr int lightCount = StudioRender::lightCount;

    explicit StudioWindow(StudioHost& host);
    ~StudioWindow() override;

    // A new studio window, set up, listed and placed, then given its model by `install`
    // (which brings its title and its picture), then shown unless visible is false (the
    // face server is never shown). Shown before its model, it would stand on the screen
    // as an empty frame titled " lighting" until the model is in.
    static StudioWindow* create(StudioHost& host, bool visible = true,
                                const std::function<void(StudioWindow&)>& install = {});

    StudioHost& host() const { return host_; }

    // --- Set-up --------------------------------------------------------------------
    // The one-time set-up; later calls do nothing.
    void initWindow();
    bool isInited() const { return inited_; }

    // --- Identity, read by the application and the stage -------------------------
    // The window number, 1, 2, 3 ... in order of set-up; 0 before set-up.
    int winNum() const override { return winNum_; }
    bool isFaceServer() const { return render_.isFaceServer(); }
    // The application marks its face server right after making it. The face server
    // sums no floor strip, so its cached sum is out of date, and its lights render only
    // what the face view shows.
    void setFaceServer(bool on);
    // The text of the Model > Add item the model came from, untrimmed.
    const QString& modelName() const { return modelName_; }
    bool modelIsFlat() const { return modelIsFlat_; }
    bool modelIsFixedSize() const { return modelIsFixedSize_; }
    Color modelColor() const { return modelColor_; }
    // The model is mirrored left to right.
    bool flip() const { return flip_; }
    bool hasModel() const { return modelStrip() != nullptr; }
    const ModelPtr& modelStrip() const { return render_.model(); }

    // The title: the model's name trimmed, then " lighting"; the Windows-menu entry follows.
    void setWindowTitle();

    // --- Broadcasts -------------------------------------------------------------------
    // The stage's lit backdrop: kept itself (not a copy). Nothing is rendered: the model
    // view is composed with it when next painted or read. Null is ignored.
    void haveStageDropPic(const PicturePtr& pic);
    const PicturePtr& stageDropPic() const { return render_.backdrop(); }
    // The Quick Colors changed in some window.
    void specialColorChanged();
    // The gel library was loaded again with other families.
    void colorFamiliesChanged();

    // --- The model -----------------------------------------------------------------
    // Makes pic the model, mirrored when flip is set; every light takes it and the
    // hung ones render again. The studio picture itself is not rendered.
    void installModel(const PicturePtr& pic, bool flip);
    // Loads the model of Model > Add item i, mirrored or not, then renders. A model
    // that cannot be had leaves the window's model, name and title as they were.
    void loadMenuModel(int i, bool flip);
    // Sets the model box and rounds it for summing in 4 x 2 pixel blocks.
    void setObjectBounds(int left, int right, int top, int deck);
    int objectLeft() const { return render_.modelBox().left; }
    int objectRight() const { return render_.modelBox().right; }
    int objectTop() const { return render_.modelBox().top; }
    int deckY() const { return render_.modelBox().deck; }
    // A new picture of the lit model for the stage: cut from the last render at the
    // model box, black outside the silhouette and masked by it. Without a model a
    // fully transparent 10 x 10 picture.
    PicturePtr getObjectPicture() const { return render_.objectPicture(); }
    // The installed model's box as its reader gives it (0 without a model).
    int getModelTop() const;
    int getModelLeft() const;
    int getModelWidth() const;
    int getModelHeight() const;

    // --- Rendering -------------------------------------------------------------------
    // Renders the studio picture: the active lights summed over the model box and the
    // floor strip (the unselected ones from the cache, the selected ones on top), seen
    // through the model's masks over the backdrop; then hands the lit model to the
    // stage, rebuilds the beams and shows the result at once. The face server stops
    // after the sum.
    void imageTheScene();
    // How many renders the window has made, so that a change can be seen to render.
    int renderCount() const { return render_.renders(); }
    // Marks the cached sum of the unselected lights out of date: every change to an
    // unselected light, to the selection, the model or its colour calls this before
    // the next render.
    void invalidateStaticImage() { render_.invalidateCache(); }
    // The sum of all lights of the last render, the picture itself.
    const PicturePtr& getFinalPicture() const { return render_.sum(); }
    // Rebuilds the beams from the active lights (only the selected ones in solo).
    void imageBeams();
    // One wedge per light that shows a beam, in window coordinates. While the beams
    // are hidden a render leaves them to be rebuilt when they are next asked for.
    const Group2D& beamGroup()
    {
        if (beamsStale_)
            imageBeams();
        return *beamGroup_;
    }
    // Only the selected lights show.
    bool solo() const { return render_.solo(); }
    bool showBeams() const { return showBeams_; }
    // The plain background used when the stage's backdrop is not shown; a new colour
    // renders.
    Color bgColor() const { return render_.background(); }
    void haveBgcolor(Color c);

    // --- Parts, for the other parts of the studio and for checking ---------------------
    // Light i, 1 to 70 (null for any other i).
    RigLight* light(int i) const;
    int selectedCount() const { return selectedCount_; }
    // Render buffers 1 to 5: the model view's picture, the render seen through the
    // silhouette and the floor, through the silhouette alone, the cached sum of the
    // unselected lights, and the sum of all lights.
    const PicturePtr& renderBuffer(int n) const { return render_.buffer(n); }
    bool staticImageValid() const { return render_.cacheValid(); }
    // The model view shows the present backdrop; a new backdrop leaves it stale until the
    // view is painted or read.
    bool modelViewUpToDate() const { return render_.viewUpToDate(); }
    Canvas* stageView() const { return canStage_; }
    // The one-shot timer that fetches the stage's backdrop again after a Backdrop command.
    Timer& backdropTimer() const { return *timer1_; }

    // --- Pictures of the lighting, the colour key ---------------------------------------
    // A new 800 x 390 picture of the rig with its lamps, the lit model, the face view
    // while it is open and the top rows of the pane, with the model's paint colour
    // beside "Model" / "color:" in the lower right; the tool boxes are left out.
    PicturePtr getExportPicture();
    // File > Save Lighting As Picture…: the export picture as a JPEG file, named in the
    // save dialog (offered: the title and ".jpg").
    void doSavePicture();
    // Edit > Copy Lighting Picture: the export picture on the clipboard.
    void doCopyLightingPic();
    // File > Print Lighting: one page with the rig and its lamps in print colours,
    // scaled to the page's width, the model's paint colour and the footer.
    void printStudio();
    // The stage's colour key of this studio's lighting around the anchor (x, y) of g:
    // one line per active light toward where it hangs, in its gel colour, labelled with
    // its gel's name. Pass 0 draws the lights at or behind the model's depth, pass 1
    // those in front of it, any other pass nothing.
    void drawColorKey(Graphics& g, int x, int y, int pass) const;

    // --- Information panel and face view -------------------------------------------------
    // The face server takes a studio's lighting and solo flag and renders, keeping its
    // cached sum when only selected lights changed; nothing happens when nothing did.
    void takeFaceLighting(const LightingSnapshot& s, bool soloOn);
    bool showInfo() const { return showInfo_; }
    bool faceShowing() const { return faceShowing_; }
    // What the open face view draws: the face server's picture once the view was opened.
    const PicturePtr& facePic() const { return facePic_; }

    // --- Events ----------------------------------------------------------------------
    void Open() override;
    bool CancelClose() override;
    void Paint(Graphics& g) override;

protected:
    // Makes render buffer n (1 to 5); null when it cannot be made.
    virtual PicturePtr makeRenderBuffer(int n);
    // Makes the control of light position i on the rig canvas.
    virtual RigLight* makeLight(QWidget* rig, int i);
    // The cached sum of the unselected lights was computed again.
    virtual void onStaticImageSummed() {}

private:
    // Layout and controls.
    void createControls();
    void bindMenuHandlers();
    void makeLights();
    // Makes the five render buffers; false (after telling the user and quitting)
    // when one cannot be made.
    bool makeRenderBuffers();
    void renderBufferFailed(int n);
    void hangFirstLight();
    void backdropTimerAction();
    bool startBackdropTimer();

    // Model installation steps.
    void giveLightsModel(const PicturePtr& silhouette);
    bool ModelFlip();

    // The screen side of a render.
    void showRender(const QRegion& drawn);
    void repaintMagnifier();
    void showFaceView();

    // Menus of this window's output: printing, export, the stage and the magnifier.
    void bindOutputMenuHandlers();
    void showMagnifier();
    // The rig as printed: the window's rig canvas with each hung lamp in print colours.
    PicturePtr printedRig();

    // The information panel and the face view.
    void bindInfoAndFace();
    bool LightsShowInfo();
    void paintInfo(Graphics& g) const;
    void paintFaceView(Graphics& g) const;
    void toggleFaceView();
    // Lights the face server like this studio and takes its picture.
    void lightFace();
    void paintRig(Graphics& g) const;
    void paintModelView(Graphics& g) const;
    void paintBeams(Graphics& g, const Canvas& canvas) const;
    // The Lights menu's Solo, Normal and Show Beams.
    void setSolo(bool on);
    bool LightsShowBeams();

    StudioHost& host_;

    // Controls, in the order they are made.
    Canvas* canGrid_ = nullptr;
    Canvas* canStage_ = nullptr;
    StaticText* stLocation_ = nullptr;
    RigLight* lightTemplate_ = nullptr;
    Canvas* lightBox_ = nullptr;
    Canvas* goboBox_ = nullptr;
    Canvas* bgBox_ = nullptr;
    Canvas* paintBucket_ = nullptr;
    Canvas* canInfo_ = nullptr;
    Timer* timer1_ = nullptr;
    Canvas* canFace_ = nullptr;

    // Light i is element i; element 0 stays empty (the template is not a light).
    std::array<RigLight*, lightCount + 1> theLightControls_{};

    // The picture: the render buffers, the cached sum, the model, its box and masks,
    // solo, the backdrop and the background.
    StudioRender render_;
    PicturePtr facePic_;
    std::unique_ptr<Group2D> beamGroup_;
    bool beamsStale_ = false;
    // The beams' shapes, kept from render to render; the group holds the first of them.
    std::vector<std::shared_ptr<ArcShape>> beamShapes_;

    int winNum_ = 0;
    bool setUpStarted_ = false;
    bool inited_ = false;
    bool showInfo_ = false;
    bool showBeams_ = false;
    bool faceShowing_ = false;
    Color custBgColor_ = Color(64, 64, 64);
    Color modelColor_ = colors::white;
    int selectedCount_ = 1;

    QString modelName_;
    bool flip_ = false;
    bool modelIsFlat_ = false;
    bool modelIsFixedSize_ = false;

    // --- Selection, levels and undo ------------------------------------------------------
    // The selection is the set of lights 1 to 70 whose selected flag is set; only hung
    // lights carry it. Operations on it walk lights 1 to 70 in order. Those that change
    // only selected lights keep the cached sum of the others; everything else that
    // changes which lights are selected ends with selectionChanged.
public:
    // Deselects every light, then selectionChanged.
    void clearSelection();
    // Ends every change of the selection: the cached sum goes out of date, solo renders
    // (outside solo the picture does not depend on the selection), the selection is
    // counted and the information text follows it.
    void selectionChanged();
    // Each saves the undo snapshot first (also when nothing is selected), gives every
    // selected light the gel or gobo (noGobo changes nothing) and renders.
    void colorizeSelection(Color c, const QString& name) override;
    void goboizeSelection(int g) override;
    // Takes every selected light down and renders; no snapshot, no recount (the caller
    // runs selectionChanged).
    void unhangSelection();
    // Saves the snapshot and gives every selected light the level, kept within 0 to
    // 100. Does not render: changingLevelsDone follows.
    void setLevel(int l) override;
    // One counted step of a level drag: moves every selected light by d percent within
    // 0 to 100 and renders. The first step of a drag takes the drag's snapshot.
    void changingLevelDelta(int d) override;
    // Ends a level change: dims the selected lights, renders, and makes a drag's
    // snapshot the undo snapshot.
    void changingLevelsDone() override;
    // A random gel on every hung light, selected or not; renders. No snapshot.
    void doRandomColors();
    // A record holding a random gel of the library; its colour stays black and its
    // name empty when the library holds no gel.
    DragRecord getRandColor() const;
    // A new paint colour for the model: every light takes it and the studio renders.
    // The present colour changes nothing. No snapshot.
    void paintModel(Color c);
    // The colour picker for the paint colour; a confirmed colour saves the snapshot
    // and paints the model.
    void selectModelColor();

    // The one-level undo. saveUndoState replaces the snapshot with the present
    // lighting; Edit > Undo swaps the lighting with it, so Undo and Redo alternate.
    void saveUndoState();
    // A new snapshot of the lighting, owned by the caller. The model itself is not part
    // of it, only its paint colour and whether it is mirrored.
    std::unique_ptr<LightingSnapshot> getState() const;
    // Puts a snapshot's lighting into the window and renders. The face server keeps its
    // own paint colour. Only the mirrored flag is taken: the model is not reinstalled.
    void restoreState(const LightingSnapshot& s);
    // The Edit menu's undo item reads "Redo" when b, else "Undo".
    void setRedo(bool b);
    bool isRedo() const { return isRedo_; }
    // Null until the first snapshot.
    const LightingSnapshot* undoState() const { return undoState_.get(); }

    // What the information panel shows for the selection; loadInfoText makes it
    // describe where one light hangs relative to the model.
    const QString& infoText() const { return infoText_; }
    void loadInfoText(const LightControl& lc);

    void Activate() override;
    void EnableMenuItems() override;

private:
    void bindSelectionControls();
    bool EditSelectAll();
    bool EditUndo();
    // Renders unless a snapshot is being restored, which renders once when it is done.
    void renderUnlessRestoring();

    std::shared_ptr<LightingSnapshot> undoState_;
    // The snapshot of a level drag under way: the same snapshot as undoState_ once
    // taken, kept so that the drag's end makes it the undo step again.
    std::shared_ptr<LightingSnapshot> undoStateTemp_;
    bool isRedo_ = false;
    bool restoring_ = false;
    QString infoText_;

    // --- Mouse, drag and drop ------------------------------------------------------------
    // Hand-work on the lights, the tool boxes, the studio picture and the window itself.
    // Every drag carries text: a drag record, or the studio tag for the studio picture.
public:
    // "TVXlab" and the window number: names this studio's model to the stage, which
    // reads the word in any case.
    static inline const QString studioTagWord = QStringLiteral("TVXlab");
    QString studioTag() const;
    // The rubber band, drawn over every control while the window is dragged on.
    bool bandShown() const { return bandShown_; }
    QRect bandRect() const;

    bool MouseDown(int x, int y) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y) override;

private:
    void bindMouseHandlers();
    void bindLightHandlers(RigLight& lc);
    bool rigLight_MouseDown(RigLight& lc);
    void rigLight_MouseUp(RigLight& lc, int x, int y);
    void rigLight_DropObject(RigLight& lc, const DragItem& item);
    bool lightBox_MouseDown(int x, int y);
    void lightBox_DropObject(const DragItem& item);
    bool goboBox_MouseDown(int x, int y);
    void goboBox_DropObject(const DragItem& item);
    void paintBucket_MouseUp(int x, int y);
    void paintBucket_DropObject(const DragItem& item);
    void paintBucket_Paint(Graphics& g) const;
    void canStage_MouseDrag();
    bool EditCopy();
    // The record a drop carries, checked as outside input; none when the drop is to
    // be ignored.
    std::optional<DragRecord> readDrop(const DragItem& item) const;
    // A "light" record of one of this window's own lights.
    bool isOwnLight(const DragRecord& d) const;
    // Starts the drag of a tool box's record from a press at (x, y) in the box.
    void dragFromBox(Canvas& box, int x, int y, const DragRecord& d);
    // Makes lc the only selected light and runs the selection-changed step.
    void selectOnly(RigLight& lc);
    bool isDoubleClick() const;

    int64_t clickTick_ = 0;
    int dragStartX_ = 0;
    int dragStartY_ = 0;
    int dragEndX_ = 0;
    int dragEndY_ = 0;
    bool bandShown_ = false;
    QWidget* bandOverlay_ = nullptr;
    // The studio picture is dragged once per press.
    bool stageDragged_ = false;

    // --- The control pane: gel palettes, level controls, typed command line ---------------
    // The pane below the rig acts on the selection through this window's host interface.
    // Keys typed into the window go to its command line.
public:
    // One typed key of the command line (its first character counts).
    void handleKey(const QString& key);
    bool KeyDown(const QString& key) override;
    // The command line's colour entry and the library cell it names (-1 when none).
    const QString& colorEntry() const;
    int colorEntryMatch() const;

private:
    // Tells every window that the Quick Colors changed.
    void quickColorsChanged() override;

    std::unique_ptr<ControlPane> pane_;
};
