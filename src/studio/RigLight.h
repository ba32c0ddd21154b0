#pragma once
#include "lighting/LightControl.h"
#include "platform/Canvas.h"

// A light of a studio window on screen: the lamp state of LightControl shown by a
// canvas on the rig. The lamp keeps its place in window coordinates; every change
// of it moves the canvas along, and every change of the lamp repaints it.
class RigLight : public Canvas, public LightControl {
public:
    // A light control on `parent` (the rig canvas) at the template's place; index 0
    // is the hidden template itself.
    RigLight(QWidget* parent, int controlIndex);

    // The lamp's place and size are the control's.
    using LightControl::height;
    using LightControl::left;
    using LightControl::setHeight;
    using LightControl::setLeft;
    using LightControl::setTop;
    using LightControl::setWidth;
    using LightControl::top;
    using LightControl::width;

    void Paint(Graphics& g) override;
    // Only a light still hung after its own drag takes the release of the press: one
    // moved away or taken down by it takes none.
    bool takesReleaseAfterDrag() override { return isHanging(); }

    // Where the template stands; new lights start there until the rig places them.
    static constexpr int templateLeft = 8;
    static constexpr int templateTop = 226;
    static constexpr int templateWidth = 50;
    static constexpr int templateHeight = 20;

protected:
    void onRedraw() override { update(); }
    void onBoundsChanged() override;
};
