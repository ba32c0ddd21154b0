#pragma once
#include "pixels/ImageFiles.h"
#include "pixels/Picture.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class Graphics;
class LineReader;
class TextWriter;
class LightingSnapshot;
class StageWindow;
class StudioWindow;
struct ReadResult;

// What the stage keeps of one model beyond the model itself, and what a scene and a show
// keep of it: its picture (the lit figure with its silhouette as mask), its box in the
// model's own coordinates, its place (the top-left corner, in window coordinates), the
// name and kind of its model, and the lighting of its studio window.
class StageModelRecord {
public:
    StageModelRecord();
    ~StageModelRecord();

    std::unique_ptr<LightingSnapshot> theLightingSnapshot;
    // The picture; null while it is kept as the files it was read from (picture()
    // decodes them).
    PicturePtr pic;
    int boxHeight = 0;
    int boxLeft = 0;
    int boxTop = 0;
    int boxWidth = 0;
    int canvasLeft = 0;
    int canvasTop = 0;
    // The text of the model's Model > Add item.
    QString modelName;
    // Set by nothing; kept and written like the other flags.
    bool isClone = false;
    bool flip = false;
    bool isFlat = false;
    // A flat model's own picture, which its studio's light tints; never copied or saved.
    PicturePtr flatPic;
    bool isFixSize = false;

    void initStageModelRecord() {}
    // An independent copy: the picture redrawn with its mask, the lighting cloned; the
    // flat picture is not copied. A picture still as its files were read shares them
    // and is decoded only when the copy is shown.
    std::unique_ptr<StageModelRecord> clone() const;
    // The picture, decoded from the files it was read from when it is kept as them.
    const PicturePtr& picture();

    // One model record of a show file; its picture (the model on black) and its mask go
    // into `pics`, bound for JPEG files named by nextPictureName.
    void save(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const;
    // Reads a record whose first line ("object") is consumed, taking its pictures from
    // the folder `pics`, which opens plain file names only; a picture
    // that is missing or unreadable reads as the picture of no model. A record whose
    // lighting block does not begin with "studio" stops the reading and fails with
    // readErrorMessage, which the caller shows.
    ReadResult read(LineReader& in, imagefiles::PictureFolder& pics);
    static inline const QString readErrorMessage = QStringLiteral("Error reading file.");

    // The picture a model shows when it has none: 10 x 10, wholly transparent.
    static PicturePtr noModelPicture();

private:
    // The picture's two files made from its pixels, bound for `name` and its mask's name.
    void addPictureFiles(imagefiles::JpegBatch& pics, const QString& name) const;
    // Whether the picture is still as its files were read, which then go back as they
    // are: coded anew at every save, a picture would lose a little each time.
    bool keptAsFiles() const;

    // The picture and mask files read from a show, kept while the picture is as they
    // give it; empty for a picture made in this run.
    QByteArray picFile_;
    QByteArray maskFile_;
    // The picture decoded from them, as it was then.
    imagefiles::PictureStamp decodedFromFiles_;
};

// One model standing on the stage, lit by its studio window. It is no widget: the stage
// canvas owns its models, draws their pictures back to front and hands each press to the
// front-most model whose box holds it. Its place is kept as a control's would be: left,
// top, width and height in window coordinates.
//
// The stage keeps its models in a singly linked list whose head is the front-most model;
// each model's link leads to the model directly behind it. Every list operation is called
// on the first model of a list and works on it and every model behind it.
//
// A model is shown at three quarters of its picture's size, standing on its base line:
// its lower edge lies `basey` pixels below the stage canvas's lower edge.
class StageModel {
public:
    // A window-less model (a scene's copy) or, with an index above 0, a model of the
    // stage; both start at (left, top) with the given size.
    explicit StageModel(int index = -1, QRect bounds = QRect());
    ~StageModel();
    StageModel(const StageModel&) = delete;
    StageModel& operator=(const StageModel&) = delete;

    // --- Place, as a control's ------------------------------------------------------
    int index() const { return index_; }
    int left() const { return bounds_.x(); }
    int top() const { return bounds_.y(); }
    int width() const { return bounds_.width(); }
    int height() const { return bounds_.height(); }
    QRect bounds() const { return bounds_; }
    void setBounds(int left, int top, int width, int height) { bounds_ = QRect(left, top, width, height); }
    void setLeft(int left) { bounds_.moveLeft(left); }

    // --- One model ------------------------------------------------------------------
    // A fresh info holding a blank picture of the model's size, and the stage.
    void initStageModel(StageWindow* stage);
    // A new studio picture (see havePic in the source).
    void havePic(const PicturePtr& p);
    const PicturePtr& getPic() const;
    StageModelRecord& getInfo() { return *info_; }
    const StageModelRecord& getInfo() const { return *info_; }
    // Makes info the model's and moves the model to the info's place.
    void setInfo(std::unique_ptr<StageModelRecord> info);
    void setModelName(const QString& s) { info_->modelName = s; }
    void setFlat(bool b) { info_->isFlat = b; }
    void setFixedSize(bool b) { info_->isFixSize = b; }
    // A flat model's picture: its own picture tinted by its studio's latest picture.
    void colorizeFlat();
    const PicturePtr& picFlatStudio() const { return picFlatStudio_; }
    void setStudioWindow(StudioWindow* studio);
    // The studio window that lights the model; null when it has none.
    StudioWindow* getStudioWindow() const;
    StageWindow* getStageWindow() const;

    StageModel* link() const { return link_; }
    void setLink(StageModel* next) { link_ = next; }
    int basey() const { return basey_; }
    void setBasey(int b) { basey_ = b; }
    bool isSelected() const { return selected_; }
    // Selects or deselects the model and redraws it when that changes.
    void setSelected(bool b);
    bool showColorKey() const { return showColorKey_; }

    // Makes the model's studio window when it has none.
    void checkLightingWindowExists();
    // A new studio window for this model: its model found by name, mirrored as the
    // lighting snapshot says, lit by the snapshot; the model takes its picture.
    void createLightingWindow();
    // The info's lighting becomes a new snapshot of the studio window, when there is one.
    void freshenInfo();
    // A new window-less model holding a copy of the info.
    std::unique_ptr<StageModel> clone() const;
    // Writes the list from its tail back to this model, one record each.
    void save(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const;
    ReadResult read(LineReader& in, imagefiles::PictureFolder& pics);
    // Hides the model's studio window and takes it out of the Windows menu. The model
    // itself goes with its owner; whoever deletes a model unlinks it first.
    void deleteModel();

    // --- The list from this model to the back ---------------------------------------
    // Every model's box becomes its size, at 0, 0.
    void findBounds();
    void deselectAll();
    void selectAll();
    int getSelectedCount() const;
    // The front-most selected model; null when none is selected.
    StageModel* getFirstSelected();
    // The front-most model whose box strictly holds the window point; edges miss.
    StageModel* getFrontObject(int x, int y);
    // Every selected model moves dx across and dy down its base line.
    void slideSelection(int dx, int dy);
    // Each operation returns the list's new first model (null when none remains).
    StageModel* deleteSelection();
    StageModel* moveSelForward();
    StageModel* moveSelBack();
    StageModel* moveSelToBack();
    // Puts every selected model in front of the unselected ones through the stage;
    // returns the first unselected model in the new order.
    StageModel* moveSelToFront();
    // Links m behind the last model of the list.
    void moveToBack(StageModel* m);

    bool getAnyShowingColorKey() const;
    bool getAnySelShowingColorKey() const;
    void selectedSetShowColorKey(bool b);
    // Every model bound to the studio window numbered num takes pic and is redrawn.
    void studioLightingChanged(const PicturePtr& pic, int num);
    void paintSelectedModel(Color c);
    void showSelectedStudioWindow();
    void selHaveLightingSnapshot(const LightingSnapshot& s);
    void flipSelected();
    // Sizes every model from its picture and places it again on its centre and base line.
    void placeObjects();
    // Draws the models from the back-most to this one into g, each shifted by xoff, yoff
    // (their places are in window coordinates), so that each covers those behind it;
    // with showKeys, the colour keys of the models that show them.
    void drawObjects(Graphics& g, int xoff, int yoff, bool showKeys);
    // One pass of the model's colour key (0 behind the figure, 1 in front of it).
    void drawColorKey(Graphics& g, int xoff, int yoff, int pass);
    // The selection frames of the list's selected models, shifted by xoff, yoff.
    void drawSelectionFrames(Graphics& g, int xoff, int yoff) const;

    // --- Mouse, in the model's own coordinates ----------------------------------------
    // True when the model takes the press: then MouseDrag and MouseUp follow.
    bool MouseDown(int x, int y);
    void MouseDrag(int x, int y);
    void MouseUp(int x, int y);

private:
    // Repaints the stage under the model.
    void redraw();
    void placeObject();
    void drawObject(Graphics& g, int xoff, int yoff) const;
    // The part `from` of the picture at the model's size, scaled once and kept until
    // the picture, its mask or the size changes: the stage paints far more often than
    // studios report.
    const Picture* scaledPicture(const QRect& from) const;
    void takeStudioPicture(const PicturePtr& p);
    template <class Visit> void forEachSelected(Visit visit);

    int index_;
    QRect bounds_;
    StageModel* link_ = nullptr;
    int dragx_ = 0;
    int dragy_ = 0;
    bool selected_ = false;
    QPointer<StageWindow> stageWindow_;
    QPointer<StudioWindow> studioWindow_;
    int64_t clickTick_ = 0;
    std::unique_ptr<StageModelRecord> info_;
    bool showColorKey_ = false;
    PicturePtr picFlatStudio_;
    int basey_ = 0;

    struct ScaledPicture {
        PicturePtr source;
        qint64 stamp = 0;
        qint64 maskStamp = 0;
        QRect from;
        PicturePtr pic;
    };
    mutable ScaledPicture scaled_;
};
