#include "lighting/Grid.h"

#include "lighting/LightControl.h"

// Kept apart from the geometry so the build-time picture renderer can use the rig's
// geometry without the lights.
namespace Grid {

void setupLightControl(LightControl& ctl, int a, int b)
{
    const Feet feet = feetOf(ctl.controlIndex());
    ctl.xloc = feet.xloc;
    ctl.yloc = feet.yloc;
    ctl.zloc = feet.zloc;
    const QPoint place = controlPlace(ctl.controlIndex(), a, b, QPoint(ctl.left(), ctl.top()));
    ctl.setTop(place.y());
    ctl.setLeft(place.x());
}

}
