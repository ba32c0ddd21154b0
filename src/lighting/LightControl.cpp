/*
 * Holds one light position's lamp state and turns it into pixels. Most setters compare the new
 * value with the stored one and, on a change, run calcDimmedColor (dimGel, then tintByModel) and
 * renderLight. renderLight hands the dimmed colours, the shared gobo's opacity and the model
 * pictures to renderContribution. setHang creates or drops the two frame pictures and sets
 * renderDue_, which makes the next setter render even when its value is unchanged. The width
 * follows the label text through adjustWidth, and onRedraw, onBoundsChanged and onRendered tell
 * the showing control what changed.
 */
#include "lighting/LightControl.h"

#include "lighting/DragRecord.h"

#include "lighting/Globals.h"
#include "pixels/LightRender.h"
#include "pixels/PictureArithmetic.h"
#include "pixels/Graphics.h"
#include "pixels/TextFile.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Text size for both label lines; adjustWidth must measure at the size draw paints with, or the
// control's width would not fit its text.
constexpr int lampTextSize = 9;

// The leaf break-up pattern, loaded once and shared by every light, with the
// light it lets through read from it once.
struct GoboStore {
    PicturePtr picture;
    std::unique_ptr<GoboOpacity> opacity;
};

GoboStore& goboStore()
{
    // A function-local static, so the store is built on first use and every light reads the same
    // picture and opacity table.
    static GoboStore gobo;
    return gobo;
}

// One channel dimmed by level L with warmth factor F, in the order
// ((X * L / 100) * E / 100) * F / 1000, each division truncating toward zero.
int dimChannel(int64_t x, int64_t level, int64_t warmth)
{
    // Each step truncates before the next, so the order matters: with x = 200, level 50 and warmth
    // 850 the steps give 100, then 100 (exposure 100), then 85.
    int64_t v = x * level / 100;
    v = v * LightControl::exposure / 100;
    v = v * warmth / 1000;
    // Negative levels give negative values, and levels above 100 can pass 255; both ends are
    // clamped here.
    return int(std::clamp<int64_t>(v, 0, 255));
}

} // namespace

LightControl::LightControl(int controlIndex, Contribution contribution)
    : controlIndex_(controlIndex), contribution_(contribution)
{
}

LightControl::~LightControl() = default;

// --- Set-up -----------------------------------------------------------------------

void LightControl::initLightControl(int n, ModelPtr m)
{
    hanging_ = false;
    renderDue_ = false;
    level_ = 0;
    gobo_ = 0;
    filterColor_ = colors::white;
    colorName_ = QStringLiteral("NC");
    dimmedColor_ = colors::black;
    selected_ = false;
    xloc = yloc = zloc = 0;
    colorMaskPic_.reset();
    finalPic_.reset();
    num_ = n;
    model_ = std::move(m);
    modelColor_ = colors::white;
    dimmedModelColor_ = colors::black;
    modelMaskPic_.reset();
    // setWidth goes through setBounds, so onBoundsChanged still fires when the width was not
    // already 20, even though no redraw is asked.
    setWidth(unhungWidth);
}

void LightControl::haveModelStrip(ModelPtr m)
{
    model_ = std::move(m);
}

void LightControl::haveModelMaskPic(PicturePtr p)
{
    modelMaskPic_ = std::move(p);
}

// --- Changing the lamp ----------------------------------------------------------------

void LightControl::setRenderedPart(const QRect& part)
{
    // The part is stored even while unhung or without a picture, and renderLight reads it at the
    // next render.
    renderedPart_ = part;
    if (!finalPic_ || part.isEmpty())
        return;
    // What was rendered outside the part goes; inside it the picture stays valid.
    const uint32_t black = colors::black.argb();
    // Subtracting the part from the frame gives the rectangles outside it; each of their row spans
    // is blackened, and the pixels inside the part are kept.
    for (const QRect& r : QRegion(finalPic_->bounds()).subtracted(part))
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(finalPic_->row(y) + r.left(), r.width(), black);
}

void LightControl::haveColor(Color c, const QString& name)
{
    // A name that differs only in case keeps the stored spelling and causes no resize or redraw.
    if (name.compare(colorName_, Qt::CaseInsensitive) != 0) {
        colorName_ = name;
        adjustWidth();
        onRedraw();
    }
    // renderDue_ forces the dim and render after a hang even when the colour equals the stored
    // one; calcDimmedColor renders through renderLight.
    if (c != filterColor_ || renderDue_) {
        filterColor_ = c;
        calcDimmedColor();
        onRedraw();
    }
}

void LightControl::haveLevel(int n)
{
    // There is no clamp: a level of 150 or -5 is stored and dimGel works with it, and draw fills
    // the disc with the gel only at exactly 100.
    if (n == level_ && !renderDue_)
        return;
    level_ = n;
    calcDimmedColor();
    adjustWidth();
    onRedraw();
}

void LightControl::adjustLevelDelta(int d)
{
    // Done in 64 bits so a huge d cannot overflow before the clamp; level 95 + 10 gives 100. The
    // dimmed colour and the picture keep their old values until the next dim.
    level_ = int(std::clamp<int64_t>(int64_t(level_) + d, 0, fullLevel));
    adjustWidth();
    onRedraw();
}

void LightControl::haveGobo(int n)
{
    // noGobo marks a drag record without a gobo, so it never replaces the stored one. renderLight
    // reads gobo_ itself, so no dim is needed.
    if (n == noGobo || (n == gobo_ && !renderDue_))
        return;
    gobo_ = n;
    renderLight();
    onRedraw();
}

void LightControl::setHang(bool b)
{
    if (b == hanging_)
        return;
    hanging_ = b;
    if (b) {
        adjustWidth();
        // A light without a contribution only resizes and redraws: it gets no pictures, renderDue_
        // stays false, and renderLight keeps returning early for it.
        if (contribution_ == Contribution::none) {
            onRedraw();
            return;
        }
        // Without a model the positive view stays black: the light lights nothing.
        colorMaskPic_ = Picture::create(frameWidth, frameHeight, colors::black);
        // Runs after colorMaskPic_ exists, since it returns early without one; when the model has
        // a view for this control index, the negated view replaces the black picture.
        loadModelPic();
        finalPic_ = Picture::create(frameWidth, frameHeight, colors::black);
        // The values stored while the position was empty were never rendered: the
        // first setter renders them, changed or not.
        renderDue_ = true;
    } else {
        // Unhanging clears the selection and the gel, so a later hang starts from a black, unnamed
        // gel, while the level and gobo stay stored.
        selected_ = false;
        renderDue_ = false;
        setWidth(unhungWidth);
        colorMaskPic_.reset();
        finalPic_.reset();
        colorName_.clear();
        filterColor_ = colors::black;
    }
    onRedraw();
}

void LightControl::setSelected(bool b)
{
    if (b == selected_)
        return;
    selected_ = b;
    onRedraw();
}

void LightControl::haveModelColor(Color c)
{
    // Unlike the other setters this asks for no redraw: the lamp symbol does not show the model
    // colour, so only the contribution changes.
    if (c == modelColor_ && !renderDue_)
        return;
    modelColor_ = c;
    calcDimmedColor();
}

void LightControl::doDoubleClick()
{
    // The level always changes here, so haveLevel has dimmed and rendered already.
    haveLevel(level_ == 0 ? fullLevel : 0);
}

// --- Computing ------------------------------------------------------------------------

Color LightControl::dimGel(Color gel, int level)
{
    // Beyond a million percent every non-black channel is far outside 0..255 either
    // way, so limiting the level there changes no result and keeps int64 from overflowing.
    const int64_t l = std::clamp<int64_t>(level, -1000000, 1000000);
    // A dimmed lamp loses blue faster than green and green faster than red.
    const int64_t greenWarmth = 1000 - 3 * (100 - l);
    // At level 50 the warmth factors are 1000, 850 and 800, so white becomes (127, 107, 101): 255
    // * 50 / 100 = 127, then 127 * 850 / 1000 = 107 and 127 * 800 / 1000 = 101. At level 100 the
    // gel is unchanged; at 0 it is black.
    const int64_t blueWarmth = 1000 - 4 * (100 - l);
    return Color(dimChannel(gel.red, l, 1000), dimChannel(gel.green, l, greenWarmth),
                 dimChannel(gel.blue, l, blueWarmth));
}

Color LightControl::tintByModel(Color dimmed, Color model)
{
    // The division comes first, in floating point; the product is truncated.
    auto tint = [](int x, int m) { return int(x * (m / 255.0)); };
    // A dimmed channel of 100 under a model channel of 128 gives 100 * 0.50196 = 50.19, truncated
    // to 50; a model channel of 255 leaves the channel unchanged.
    return Color(tint(dimmed.red, model.red), tint(dimmed.green, model.green), tint(dimmed.blue, model.blue));
}

QRect LightControl::goboSource(int xloc, int yloc, int zloc)
{
    // For xloc -4, yloc 8, zloc 20: sx = |-4 + 7| = 3 and sy = |-32 + 8 + 20| = 4, giving the
    // rectangle (3, 4, 297, 196). Limiting to the frame keeps the width and height at 0 or more.
    const int64_t sx = std::llabs(int64_t(xloc) + std::llabs(13 - int64_t(zloc)));
    const int64_t sy = std::llabs(8 * int64_t(xloc) + yloc + std::llabs(int64_t(zloc)));
    const int x = int(std::min<int64_t>(sx, frameWidth));
    const int y = int(std::min<int64_t>(sy, frameHeight));
    return QRect(x, y, frameWidth - x, frameHeight - y);
}

void LightControl::setGoboPicture(PicturePtr p)
{
    GoboStore& store = goboStore();
    // The opacity table is built before the picture is moved into the store, while p still points
    // to it; a null picture clears both.
    store.opacity = p ? std::make_unique<GoboOpacity>(*p) : nullptr;
    store.picture = std::move(p);
}

const PicturePtr& LightControl::goboPicture()
{
    return goboStore().picture;
}

void LightControl::calcDimmedColor()
{
    // Dimming comes before tinting, since the tint scales the already dimmed colour; renderLight
    // then uses both.
    dimmedColor_ = dimGel(filterColor_, level_);
    dimmedModelColor_ = tintByModel(dimmedColor_, modelColor_);
    renderLight();
}

void LightControl::renderLight()
{
    // Returns here for an unhung light or one without pictures (as with Contribution::none),
    // leaving renderDue_ as it was.
    if (!hanging_ || !finalPic_ || !colorMaskPic_)
        return;
    // Cleared before rendering, since the values now in the fields are the ones being drawn.
    renderDue_ = false;
    LightLayer layer;
    layer.dimmed = dimmedColor_;
    layer.dimmedModel = dimmedModelColor_;
    if (gobo_ > 0) {
        if (const GoboOpacity* gobo = goboStore().opacity.get()) {
            // The light's place in feet picks the part of the gobo picture; a rectangle that clips
            // to nothing leaves the beam open.
            const QRect source = goboSource(xloc, yloc, zloc) & gobo->bounds();
            if (!source.isEmpty()) {
                layer.gobo = gobo;
                layer.goboSource = source;
            }
        }
    }
    // The model-mask picture must match the frame, since the render reads and writes it row by row
    // at the frame's size.
    if (modelMaskPic_ && modelMaskPic_->bounds() == finalPic_->bounds())
        layer.modelMask = modelMaskPic_.get();
    layer.colourModelMask = modelMaskColoured_;
    layer.part = renderedPart_;
    renderContribution(layer, *colorMaskPic_, *finalPic_);
    onRendered();
}

void LightControl::loadModelPic()
{
    // Without a model, or without a picture to replace, there is nothing to load; a view or
    // negative that comes back null leaves the black picture in place.
    if (!model_ || !colorMaskPic_)
        return;
    // Model views are stored as negatives.
    if (PicturePtr view = model_->getPic(controlIndex_))
        if (PicturePtr positive = ColorLibrary::negative(*view))
            colorMaskPic_ = std::move(positive);
}

void LightControl::adjustWidth()
{
    if (!lampShown_)
        return;
    // A throwaway 100 x 10 picture gives a Graphics to measure text with; if it cannot be created,
    // the width stays as it is.
    PicturePtr scratch = Picture::create(100, 10, colors::white);
    if (!scratch)
        return;
    Graphics g(*scratch);
    g.textSize = lampTextSize;
    // The 18 pixels hold the lamp symbol's 16-pixel square and the gap before the text, which draw
    // places at x = 18.
    setWidth(18 + std::max(g.stringWidth(colorName_), g.stringWidth(Globals::textLevel(level_))));
}

void LightControl::draw(Graphics& g) const
{
    if (!hanging_)
        return;
    Color text = colors::white;
    Color contrast = colors::black;
    // When printing, the label turns black and the gobo mark's outline white, and the 16 x 16
    // square behind the lamp is filled first.
    if (Globals::gPrinting) {
        text = colors::black;
        contrast = colors::white;
        g.foreColor = colors::black;
        g.fillRect(0, 0, 16, 16);
    }

    g.penWidth = g.penHeight = 1;
    // At full level the disc is solid gel colour; below it the disc is black, with a pie for the
    // level and a gel-coloured ring.
    if (level_ == fullLevel) {
        g.foreColor = filterColor_;
        g.fillOval(2, 2, 12, 12);
    } else {
        g.foreColor = colors::black;
        g.fillOval(2, 2, 12, 12);
        if (level_ > 0) {
            // A pie from the top of the disc, clockwise, covering level / 100 of it.
            constexpr double startAngle = 4.7124;
            // Qt measures in sixteenths of a degree counter-clockwise from three o'clock, so both
            // angles are negated: -270 degrees starts at the top and a negative span runs
            // clockwise. Level 25 gives a quarter turn, about 1440 sixteenths.
            const double arcAngle = level_ / 50.0 * 3.1416;
            constexpr double sixteenthsPerRadian = 180.0 / 3.14159265358979323846 * 16.0;
            QPainter& p = g.painter();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(filterColor_.red, filterColor_.green, filterColor_.blue));
            p.drawPie(QRect(3, 3, 10, 10), -int(startAngle * sixteenthsPerRadian),
                      -int(arcAngle * sixteenthsPerRadian));
        }
        g.foreColor = filterColor_;
        g.penWidth = g.penHeight = 2;
        g.drawOval(2, 2, 12, 12);
        g.penWidth = g.penHeight = 1;
    }

    g.foreColor = text;
    g.textSize = lampTextSize;
    g.drawString(colorName_, 18, 8);
    g.drawString(Globals::textLevel(level_), 18, 17);

    if (gobo_ > 0) {
        // The "T" mark, outlined in the contrast colour.
        g.penWidth = g.penHeight = 3;
        // Drawn first 3 pixels wide in the text colour, then 1 pixel wide, one pixel down and
        // right, in the contrast colour.
        g.drawLine(4, 4, 8, 4);
        g.drawLine(6, 4, 6, 10);
        g.foreColor = contrast;
        g.penWidth = g.penHeight = 1;
        g.drawLine(5, 5, 9, 5);
        g.drawLine(7, 5, 7, 11);
        g.foreColor = text;
    }

    // The selection frame takes the text colour, which the gobo step restores to foreColor.
    if (selected_)
        g.drawRect(0, 0, 16, 16);
}

// --- Light line -----------------------------------------------------------------------

QString LightControl::lightLine() const
{
    const QChar blank(QLatin1Char(' '));
    // For level 100, gel "Red" (255, 0, 0) and gobo 1 the line reads "100 Red 255 0 0 1".
    return textnum::formatInt(level_) + blank + colorName_ + blank + textnum::formatInt(filterColor_.red) + blank
        + textnum::formatInt(filterColor_.green) + blank + textnum::formatInt(filterColor_.blue) + blank
        + textnum::formatInt(gobo_);
}

void LightControl::save(TextWriter& out) const
{
    out.writeLine(lightLine());
}

ReadResult LightControl::applyLightLine(const QString& line)
{
    const QStringList fields = textnum::splitFields(line);
    const qsizetype n = fields.size();
    auto field = [&](qsizetype i) { return i < n ? fields[i] : QString(); };

    int level = textnum::valInt(field(0));
    QString name;
    int red, green, blue, gobo;
    // With seven fields, as in "50 Light Blue 100 150 255 0", the name is fields 1 and 2, "Light
    // Blue".
    if (n >= 6) {
        // The numbers stand at both ends; the name between them may hold blanks.
        name = fields.mid(1, n - 5).join(QLatin1Char(' '));
        red = textnum::valInt(fields[n - 4]);
        green = textnum::valInt(fields[n - 3]);
        blue = textnum::valInt(fields[n - 2]);
        gobo = textnum::valInt(fields[n - 1]);
    } else {
        name = field(1);
        red = textnum::valInt(field(2));
        green = textnum::valInt(field(3));
        blue = textnum::valInt(field(4));
        gobo = 0;
    }
    // Level comes first, so the colour set next is dimmed by the new level; each setter renders
    // only on a change.
    haveLevel(level);
    haveColor(Color(red, green, blue), name);
    haveGobo(gobo);

    ReadResult result;
    result.note(1, textcheck::firstOf(
                       {textcheck::fieldCountProblem(fields, 6),
                        textcheck::numberProblem(QStringLiteral("level"), field(0), 0, 100),
                        n >= 6 ? textcheck::colorProblem(fields[n - 4], fields[n - 3], fields[n - 2]) : QString(),
                        n >= 6 ? textcheck::numberProblem(QStringLiteral("gobo"), fields[n - 1], 0) : QString()}));
    return result;
}

ReadResult LightControl::open(LineReader& in)
{
    // The line is applied before the end is checked; the end-of-text message then takes the place
    // of any field problem.
    const ReadResult applied = applyLightLine(in.readLine());
    ReadResult result;
    result.note(in.lineNumber(),
                in.readPastEnd() ? QStringLiteral("the text ends before the light line") : applied.message);
    return result;
}

// --- Place ------------------------------------------------------------------------------

void LightControl::setBounds(int& field, int v)
{
    // Notifies only on a real change, so repeating a value fires no onBoundsChanged.
    if (field == v)
        return;
    field = v;
    onBoundsChanged();
}

void LightControl::setLeft(int v) { setBounds(left_, v); }
void LightControl::setTop(int v) { setBounds(top_, v); }
void LightControl::setWidth(int v) { setBounds(width_, v); }
void LightControl::setHeight(int v) { setBounds(height_, v); }

void LightControl::loadDrag(DragRecord& d) const
{
    d.level = level_;
    d.gobo = gobo_;
    d.theColor = filterColor_;
    d.colorName = colorName_;
    d.source = dragsource::light;
}

void LightControl::drop(const DragRecord& d)
{
    // An empty name means the record carries no gel; a gel and a gobo can be dropped together or
    // apart.
    if (!d.colorName.isEmpty())
        haveColor(d.theColor, d.colorName);
    if (d.gobo != noGobo)
        haveGobo(d.gobo);
}
