#pragma once
#include "lighting/ModelPictures.h"
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QRect>
#include <QString>

class Graphics;
class DragRecord;
class LineReader;
class TextWriter;
struct ReadResult;

// One light position of a lighting window: the state of the lamp hung there (gel
// colour and name, level, gobo, selection), its gel dimmed by its level, its own
// rendered 300 x 200 contribution to the lit model, its lamp symbol and its light
// line in a show file.
//
// A light acts on a new gel, level, gobo, selection or model colour only when the
// value really changes, and then takes fixed follow-up steps (dim, render, resize,
// redraw); callers rely on this to avoid needless renders. The control that shows
// the light overrides onRedraw and onBoundsChanged to reach the screen.
class LightControl {
public:
    static constexpr int frameWidth = ModelPictures::viewWidth;
    static constexpr int frameHeight = ModelPictures::viewHeight;
    static constexpr int unhungWidth = 20;
    static constexpr int defaultHeight = 20;
    static constexpr int fullLevel = 100;
    // The second intensity factor, in percent; nothing changes it.
    static constexpr int exposure = 100;
    static constexpr int noGobo = -1; // a drag record's sign that it carries no gobo
    static constexpr int openBeam = 0;
    static constexpr int templateGobo = 1; // the leaf break-up pattern

    // Whether the light renders a contribution picture. A light that lights no model
    // (a drop light lights the backdrop by its gel and level alone) keeps none: its
    // contribution would always be black, and rendering it cost every level step.
    enum class Contribution { rendered, none };

    explicit LightControl(int controlIndex = 0, Contribution contribution = Contribution::rendered);
    virtual ~LightControl();
    LightControl(const LightControl&) = delete;
    LightControl& operator=(const LightControl&) = delete;

    // --- Set-up --------------------------------------------------------------
    // Every value back to its start (unhung, white "NC" gel, level 0, open beam),
    // number n and model m; width 20. Neither redraws nor renders.
    void initLightControl(int n, ModelPtr m);
    // The window's model reader; nothing is loaded or rendered.
    void haveModelStrip(ModelPtr m);
    // The window's picture whose mask is the model's silhouette. A render writes its
    // colour pixels and leaves its mask alone. A picture not of the frame's size is
    // not used.
    void haveModelMaskPic(PicturePtr p);
    // The part of the frame the light renders, for a window that shows only that part;
    // its picture is black elsewhere. Empty (the start): the whole frame.
    void setRenderedPart(const QRect& part);
    // Whether the lamp symbol is ever shown (the start). A light whose symbol never
    // shows, as in the hidden face server, keeps its width: measuring the label's
    // text cost more than rendering the face at every level step.
    void setLampShown(bool shown) { lampShown_ = shown; }
    // Whether a render writes the tinted light into the model-mask picture's colour
    // pixels (the start). A window that never reads them, as the hidden face server,
    // spares the writes: after its studio's render those pixels are out of the
    // caches, and writing them was about a quarter of the face's render of a light.
    void setModelMaskColoured(bool on) { modelMaskColoured_ = on; }

    // --- Changing the lamp: each acts only on a change, but the level step and
    // the double click, which always act.
    // A new name (compared ignoring case) resizes and redraws; a new colour dims,
    // renders and redraws. The two parts are independent.
    void haveColor(Color c, const QString& name);
    // Stores n as it is (no limit); dims, renders, resizes and redraws.
    void haveLevel(int n);
    // Level + d limited to 0..100; resizes and redraws but neither dims nor renders.
    void adjustLevelDelta(int d);
    // Ignores noGobo; renders and redraws.
    void haveGobo(int n);
    // Hangs (new pictures, not rendered yet) or removes the lamp; redraws. A light
    // just hung renders at its next gel, level, gobo or model colour even when the
    // value is the one it stores.
    void setHang(bool b);
    void setSelected(bool b);
    // Dims and renders; no redraw.
    void haveModelColor(Color c);
    // Level 100 when it is 0, else 0.
    void doDoubleClick();

    // --- Reading ---------------------------------------------------------------
    int num() const { return num_; }
    int controlIndex() const { return controlIndex_; }
    bool isHanging() const { return hanging_; }
    bool isSelected() const { return selected_; }
    // Hung with a level above 0: the light contributes.
    bool isActive() const { return hanging_ && level_ > 0; }
    int getLevel() const { return level_; }
    int getGobo() const { return gobo_; }
    int getExposure() const { return exposure; }
    Color getFilterColor() const { return filterColor_; }
    const QString& getColorName() const { return colorName_; }
    Color getDimmedColor() const { return dimmedColor_; }
    Color getDimmedModelColor() const { return dimmedModelColor_; }
    Color getModelColor() const { return modelColor_; }
    const ModelPtr& getModel() const { return model_; }
    // The rendered contribution (300 x 200), the light's own picture; null while unhung.
    const PicturePtr& getImage() const { return finalPic_; }

    // --- Computing ---------------------------------------------------------------
    // Dims the gel by level and exposure, tints it by the model colour, then renders.
    void calcDimmedColor();
    // Builds the contribution again when hung; does nothing when unhung.
    void renderLight();
    // Takes the model's view for this light's position, turned positive.
    void loadModelPic();
    // Width 18 plus the wider of the gel name and the level text at text size 9;
    // nothing while the lamp is not shown.
    void adjustWidth();
    // Paints the lamp symbol (nothing while unhung) in the control's own coordinates.
    void draw(Graphics& g) const;

    // --- Drag records ------------------------------------------------------------
    // Fills d with this light's gel, level and gobo and the source "light"; the
    // window sets the light and window numbers.
    void loadDrag(DragRecord& d) const;
    // Takes d's gel when it carries a name and d's gobo when it carries one.
    void drop(const DragRecord& d);

    // --- Light line: level, gel name (may hold blanks or be empty), red, green,
    // blue, gobo, separated by single blanks.
    QString lightLine() const;
    void save(TextWriter& out) const;
    // Applies a light line: level, then gel colour and name, then gobo. The hung
    // flag is not touched. Missing fields read as 0 or an empty name. Reports, at
    // line 1, missing fields and numbers that are none or out of range (a level
    // outside 0 to 100 is still applied as it is).
    ReadResult applyLightLine(const QString& line);
    // Applies the next line of in; reports at that line, or that the text has ended.
    ReadResult open(LineReader& in);

    // --- Place ---------------------------------------------------------------------
    // In feet, set once by the rig geometry: lateral (negative toward stage right),
    // depth and height.
    int xloc = 0;
    int yloc = 0;
    int zloc = 0;

    // In window coordinates, pixels.
    int left() const { return left_; }
    int top() const { return top_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);

    // --- Arithmetic, exposed for the windows and for checking ----------------------
    // The gel dimmed by level (and exposure), integer arithmetic truncating toward
    // zero; channels beyond 0..255 are clamped.
    static Color dimGel(Color gel, int level);
    // Each channel times (model channel / 255.0), truncated.
    static Color tintByModel(Color dimmed, Color model);
    // The rectangle of the gobo picture that a light at this place takes, before
    // clipping to the picture: it always ends at (300, 200).
    static QRect goboSource(int xloc, int yloc, int zloc);

    // The leaf gobo, shared by every light and kept unchanged for the run (what it
    // lets through is read from it once, here). Null until one is given; a light
    // with a gobo then keeps an open beam. Its grey is read from its colour pixels.
    static void setGoboPicture(PicturePtr p);
    static const PicturePtr& goboPicture();

protected:
    // The control must be painted again.
    virtual void onRedraw() {}
    // left, top, width or height changed.
    virtual void onBoundsChanged() {}
    // The contribution was rendered again.
    virtual void onRendered() {}

private:
    void setBounds(int& field, int v);

    const int controlIndex_;
    const Contribution contribution_;
    bool hanging_ = false;
    bool renderDue_ = false; // hung since the last render
    int level_ = 0;
    int gobo_ = 0;
    Color filterColor_ = colors::white;
    QString colorName_ = QStringLiteral("NC");
    Color dimmedColor_ = colors::black;
    bool selected_ = false;
    PicturePtr colorMaskPic_; // the positive view of the model from this position
    PicturePtr finalPic_;     // the rendered contribution
    int num_ = 0;
    ModelPtr model_;
    Color modelColor_ = colors::white;
    Color dimmedModelColor_ = colors::black;
    PicturePtr modelMaskPic_;
    QRect renderedPart_;
    bool lampShown_ = true;
    bool modelMaskColoured_ = true;

    int left_ = 0;
    int top_ = 0;
    int width_ = unhungWidth;
    int height_ = defaultHeight;
};
