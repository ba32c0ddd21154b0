#pragma once
#include "platform/Canvas.h"
#include "platform/Picture.h"

#include <QPointer>
#include <QString>
#include <memory>

class Graphics;
class winStage;
class winTVX;

// What the stage keeps of one model: its picture (the lit figure with its silhouette as
// mask), its box in the model's own coordinates, its place (the top-left corner, in
// window coordinates), and the name and kind of its model.
class stageObjectInfo {
public:
    PicturePtr pic;
    int boxLeft = 0;
    int boxTop = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    int canvasLeft = 0;
    int canvasTop = 0;
    // The text of the model's Model > Add item.
    QString modelName;
    // Mirrorings chosen on the stage.
    bool flip = false;
    bool isFlat = false;
    bool isFixSize = false;
};

// One model standing on the stage, lit by its studio window. The stage keeps its models
// in a singly linked list whose head is the front-most model; each model's link leads
// to the model directly behind it. The stage canvas draws the models' pictures, back
// to front; the model's own control lies over its place and paints only the selection
// frame.
//
// A model is shown at three quarters of its picture's size, standing on its base line:
// its lower edge lies `basey` pixels below the stage canvas's lower edge.
class stageObject : public Canvas {
public:
    stageObject(QWidget* parent, int left, int top, int width, int height);
    ~stageObject() override;

    // --- One model ------------------------------------------------------------------
    // A fresh info holding a blank picture of the control's size, and the stage.
    void initStageObject(winStage* stage);
    // A new studio picture: the control takes three quarters of its size (truncated),
    // the info keeps the picture itself; then the boxes are measured again.
    void havePic(const PicturePtr& p);
    const PicturePtr& getPic() const;
    stageObjectInfo& getInfo() { return *info_; }
    const stageObjectInfo& getInfo() const { return *info_; }
    void setModelName(const QString& s) { info_->modelName = s; }
    void setFlat(bool b) { info_->isFlat = b; }
    void setFixedSize(bool b) { info_->isFixSize = b; }
    void setStudioWindow(winTVX* studio);
    // The studio window that lights the model; null when it has none.
    winTVX* getStudioWindow() const;
    winStage* getStageWindow() const;

    stageObject* link() const { return link_; }
    void setLink(stageObject* next) { link_ = next; }
    int basey() const { return basey_; }
    void setBasey(int b) { basey_ = b; }
    bool isSelected() const { return selected_; }
    // Selects or deselects the model and redraws it when that changes.
    void setSelected(bool b);
    bool showColorKey() const { return showColorKey_; }

    // --- The list from this model to the back ---------------------------------------
    // Every model's box becomes its control's size, at 0, 0.
    void findBounds();
    void deselectAll();
    int getSelectedCount() const;
    // The front-most selected model; null when none is selected.
    stageObject* getFirstSelected();
    bool getAnySelShowingColorKey() const;
    // Every model bound to the studio window numbered num takes pic and is redrawn.
    void studioLightingChanged(const PicturePtr& pic, int num);
    // Sizes every model from its picture and places it again on its centre and base line.
    void placeObjects();
    // Draws the models from the back-most to this one into g, each shifted by xoff, yoff
    // (their places are in window coordinates), so that each covers those behind it.
    void drawObjects(Graphics& g, int xoff, int yoff, bool showKeys) const;

    // The selection frame.
    void Paint(Graphics& g) override;

private:
    // Repaints the stage under the model.
    void redraw();
    void placeObject();
    void drawObject(Graphics& g, int xoff, int yoff) const;

    QPointer<stageObject> link_;
    bool selected_ = false;
    QPointer<winStage> stageWindow_;
    QPointer<winTVX> studioWindow_;
    std::unique_ptr<stageObjectInfo> info_;
    bool showColorKey_ = false;
    int basey_ = 0;
};
