// The light information panel: where the one selected light hangs relative to the model.
#include "studio/StudioWindow.h"

#include "lighting/LightControl.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"
#include "platform/MenuNames.h"
#include "pixels/Shapes.h"
#include "studio/RigLight.h"

#include <cmath>
#include <cstdlib>

namespace {

// The model stands at this depth; throws and angles are measured from a point this
// many feet above the deck at the model.
constexpr int modelDepth = 8;
constexpr float eyeHeight = 6;
// Degrees per radian as the panel has always computed them (180 / 3.1416).
constexpr double degreesPerRadian = 57.29564553093965;
// Light 9 hangs straight above the model, so it has no elevation or angle.
constexpr int downlight = 9;
const Color panelGrey(0x80, 0x80, 0x80);

QString line(const QString& text)
{
    return text + QChar(13);
}

QString number(long n)
{
    return QString::number(n);
}

} // namespace

void StudioWindow::loadInfoText(const LightControl& lc)
{
    const int x = lc.xloc;
    const int z = lc.zloc;
    const int dy = lc.yloc - modelDepth; // negative downstage of the model

    QString text = line(QStringLiteral("Selected light is:"));
    text += line(z == 1 ? QStringLiteral("1 foot above the deck") : number(z) + QStringLiteral(" feet above the deck"));
    if (x == 0)
        text += line(QStringLiteral("Centered on model"));
    else if (x < 0)
        text += line(number(-x) + QStringLiteral(" feet stage right of model"));
    else
        text += line(number(x) + QStringLiteral(" feet stage left of model"));
    if (dy == 0)
        text += line(x == 0 ? QStringLiteral("Direct downlight on model") : QStringLiteral("Direct sidelight to model"));
    else if (dy < 0)
        text += line(number(-dy) + QStringLiteral(" feet downstage of model"));
    else
        text += line(number(dy) + QStringLiteral(" feet upstage of model"));

    // Horizontal and vertical distances, kept in single precision.
    const float h = std::sqrt(float(x * x + dy * dy));
    const float v = float(z) - eyeHeight;
    text += line(number(std::lround(std::sqrt(double(h) * h + double(v) * v))) + QStringLiteral(" foot throw"));
    if (lc.num() != downlight) {
        text += line(number(std::lround(std::atan2(double(v), double(h)) * degreesPerRadian))
                     + QStringLiteral(" degree elevation angle"));
        // On the model's own line there is no front or back to measure from.
        if (dy != 0) {
            const long a = std::lround(std::atan(double(x) / dy) * degreesPerRadian);
            if (a == 0)
                text += line(dy > 0 ? QStringLiteral("direct back light") : QStringLiteral("direct front light"));
            else
                text += line(number(std::labs(a))
                             + (dy > 0 ? QStringLiteral(" degree back angle") : QStringLiteral(" degree side angle")));
        }
    }
    infoText_ = text;
    if (showInfo_)
        canInfo_->refresh();
}

// --- The panel ---------------------------------------------------------------------------

bool StudioWindow::LightsShowInfo()
{
    showInfo_ = !showInfo_;
    canInfo_->setVisible(showInfo_);
    // The menu bar is shared: the mark shows what some studio set last.
    checkMenuItem(menuitem::LightsShowInfo, showInfo_);
    if (selectedCount_ == 1) {
        for (int i = 1; i <= lightCount; ++i) {
            if (theLightControls_[size_t(i)]->isSelected()) {
                loadInfoText(*theLightControls_[size_t(i)]);
                break;
            }
        }
    }
    return false;
}

void StudioWindow::paintInfo(Graphics& g) const
{
    // Half covering, so the model view shows through.
    RectShape panel;
    panel.width = g.width();
    panel.height = g.height();
    panel.x = g.width() / 2.0;
    panel.y = g.height() / 2.0;
    panel.fillColor = panelGrey;
    panel.fill = 50;
    panel.drawInto(g, 0, 0);
    g.foreColor = colors::white;
    g.drawString(infoText_, 10, 20);
}
