// The studio's colour key on the stage: one short line from the model toward each light
// that lights it, in the light's gel colour outlined in black, labelled with the gel.
#include "studio/winTVX.h"

#include "platform/Canvas.h"
#include "platform/Graphics.h"
#include "studio/cLight.h"

namespace {
// The model stands at this depth: lights at it or behind it belong to the pass drawn
// before the model, the others to the pass drawn over it.
constexpr int modelDepth = 8;
// From a light's corner to its lamp, and how far below the lamp a line ends.
constexpr int lampOffset = 7;
constexpr int farPointDrop = 20;
constexpr int keyTextSize = 12;
}

void winTVX::drawColorKey(Graphics& g, int x, int y, int pass) const
{
    if (pass != 0 && pass != 1)
        return;
    const Canvas& view = *canStage_;
    // The model view's centre is laid over the anchor.
    const double dX = x - (view.left() + view.QWidget::width() / 2);
    const double dY = y - (view.top() + view.QWidget::height() / 2);
    for (int i = 1; i <= lightCount; ++i) {
        const cLight* lc = light(i);
        if (!lc || !lc->isActive() || (lc->yloc >= modelDepth) != (pass == 0))
            continue;
        const double x1 = lc->left() + lampOffset + dX;
        const double y1 = lc->top() + lampOffset + dY + farPointDrop;
        int x2 = int(x + (x1 - x) / 2);
        int y2 = int(y + (y1 - y) / 2);
        g.foreColor = colors::black;
        g.penWidth = g.penHeight = 4;
        g.drawLine(x2 - 1, y2 - 1, x - 1, y - 1);

        x2 = int(x + (x1 - x) / 1.95);
        y2 = int(y + (y1 - y) / 1.95);
        const int x3 = int(x + (x1 - x) / 4.1);
        const int y3 = int(y + (y1 - y) / 4.1);
        g.foreColor = lc->getFilterColor();
        g.penWidth = g.penHeight = 2;
        g.drawLine(x2, y2, x, y);

        g.textSize = keyTextSize;
        const QString& name = lc->getColorName();
        const int w = g.stringWidth(name);
        const bool leftOfLine = x2 < x3 || (x2 == x3 && lc->yloc < modelDepth);
        const int tx = leftOfLine ? x2 - w - 7 : x2 + 8;
        const int ty = y3 < y2 ? y2 + 6 : y2 - 4;
        g.foreColor = colors::black;
        g.drawString(name, tx, ty);
        g.foreColor = colors::white;
        g.drawString(name, tx - 1, ty - 1);
    }
}
