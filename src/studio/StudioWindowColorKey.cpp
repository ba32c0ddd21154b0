// The colour key that the stage draws around a model: one short line toward each light
// that lights it, in the light's gel colour, outlined in black and labelled with the
// gel's name. The lines point the way the lights stand on this studio's rig, as if the
// model view were laid over the model on the stage.
#include "studio/StudioWindow.h"

#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "studio/RigLight.h"

namespace {

// The model stands at this depth: lights at or behind it are drawn before the model.
constexpr int modelDepth = 8;
// A lamp's beam starts this far into its control.
constexpr int lampPoint = 7;
// The far point lies this much lower than the lamp, toward the figure's chest.
constexpr int farPointDrop = 20;
constexpr int labelTextSize = 12;

bool inPass(int yloc, int pass)
{
    return (pass == 0 && yloc >= modelDepth) || (pass == 1 && yloc < modelDepth);
}

} // namespace

void StudioWindow::drawColorKey(Graphics& g, int x, int y, int pass) const
{
    const int cx = canStage_->left() + canStage_->QWidget::width() / 2;
    const int cy = canStage_->top() + canStage_->QWidget::height() / 2;
    const int dX = x - cx;
    const int dY = y - cy;
    for (int i = 1; i <= lightCount; ++i) {
        const RigLight& lc = *theLightControls_[size_t(i)];
        if (!lc.isActive() || !inPass(lc.yloc, pass))
            continue;
        const double x1 = lc.left() + lampPoint + dX;
        const double y1 = lc.top() + lampPoint + dY + farPointDrop;
        // The outline: a wider black line over the inner half.
        int x2 = int(x + (x1 - x) / 2);
        int y2 = int(y + (y1 - y) / 2);
        g.foreColor = colors::black;
        g.penWidth = g.penHeight = 4;
        g.drawLine(x2 - 1, y2 - 1, x - 1, y - 1);
        // The coloured line reaches a little beyond the outline's end.
        x2 = int(x + (x1 - x) / 1.95);
        y2 = int(y + (y1 - y) / 1.95);
        const int x3 = int(x + (x1 - x) / 4.1);
        const int y3 = int(y + (y1 - y) / 4.1);
        g.foreColor = lc.getFilterColor();
        g.penWidth = g.penHeight = 2;
        g.drawLine(x2, y2, x, y);

        g.textSize = labelTextSize;
        const QString name = lc.getColorName();
        const int w = g.stringWidth(name);
        // The name stands beyond the line's far end: to its left when the line runs to
        // the left, or runs straight up or down from a light in front of the model.
        const bool toTheLeft = x2 < x3 || (x2 == x3 && lc.yloc < modelDepth);
        const int tx = toTheLeft ? x2 - w - 7 : x2 + 8;
        const int ty = y3 < y2 ? y2 + 6 : y2 - 4;
        g.foreColor = colors::black;
        g.drawString(name, tx, ty);
        g.foreColor = colors::white;
        g.drawString(name, tx - 1, ty - 1);
    }
}
