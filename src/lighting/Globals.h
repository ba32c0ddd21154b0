#pragma once
#include "pixels/Color.h"
#include "pixels/Picture.h"

#include <QString>

// Program-wide values and small helpers of the lighting model.
namespace Globals {

// The model colour a new studio window starts with.
extern Color gRGBwhite;
// The colour of the rig lines drawn behind the light controls.
extern Color gRGBgrey;
// The longest interval, in ticks of 1/60 second, between two presses of a double click.
extern int gDoubleClickTicks;
// Raised while a studio is drawn for the printer: lamp symbols then use print colours.
extern bool gPrinting;
// Lights and backdrops colour their pictures per pixel; there is no other path.
extern bool gDoOwnColorization;

// Sets the values above, loads the gel library and resets the window cascade.
// Called once at start-up, after the preferences file has been read.
void initGlobals();

// The text of a light level: "FULL" at 100 or more, otherwise the number and "%".
QString textLevel(int n);

// Screen place of a window, in pixels.
struct WindowPlace {
    int left = 0;
    int top = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};
// The place of the next cascaded window; each call moves the cascade 20 pixels
// down and right. There is no wrap-around and no test against the screen.
WindowPlace staggerWindow();
// Starts the cascade again at (50, 90).
void staggerReset();

// The light position that mirrors position i from left to right. Centre-line
// positions and numbers that are no light position are their own mirror.
int mirrorLight(int i);

// A copy of p mirrored from left to right (colour pixels only, no mask); null
// only when memory fails.
PicturePtr flipPicture(const Picture& p);

} // namespace Globals
