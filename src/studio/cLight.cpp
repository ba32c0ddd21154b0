/*
 * A rig light: a canvas that draws itself as a light control, starting at the template's bounds.
 */
#include "studio/cLight.h"

cLight::cLight(QWidget* parent, int controlIndex)
    : Canvas(parent, templateLeft, templateTop, templateWidth, templateHeight), LightControl(controlIndex)
{
    setLeft(templateLeft);
    setTop(templateTop);
    setWidth(templateWidth);
    setHeight(templateHeight);
}

void cLight::Paint(Graphics& g)
{
    draw(g);
}

void cLight::onBoundsChanged()
{
    // Hands the canvas's current bounds to its Control base.
    Control::setBounds(left(), top(), width(), height());
}
