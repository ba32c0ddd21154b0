/*
 * Shows a lamp on a canvas placed at the template spot, painting with the lamp's drawing and
 * copying its bounds onto the control.
 */
#include "studio/RigLight.h"

RigLight::RigLight(QWidget* parent, int controlIndex)
    : Canvas(parent, templateLeft, templateTop, templateWidth, templateHeight), LightControl(controlIndex)
{
    // These setters are LightControl's, so the lamp's own place matches the canvas.
    setLeft(templateLeft);
    setTop(templateTop);
    setWidth(templateWidth);
    setHeight(templateHeight);
}

void RigLight::Paint(Graphics& g)
{
    draw(g);
}

void RigLight::onBoundsChanged()
{
    Control::setBounds(left(), top(), width(), height());
}
