#pragma once
#include "pixels/Picture.h"

#include <QString>

// The scene rows the slide show plays, in the order of the stage's scene list: the
// list itself, not a copy, so the show follows every change made there.
class SlideShowScenes {
public:
    virtual ~SlideShowScenes() = default;
    virtual int rowCount() const = 0;
    // The stage picture of a row's scene; null when the scene has none.
    virtual PicturePtr scenePicture(int row) const = 0;
    // A row's note (CR between lines) and its seconds text.
    virtual QString note(int row) const = 0;
    virtual QString seconds(int row) const = 0;
    // The user edited a row's note: the list shows it and counts as changed.
    virtual void setNote(int row, const QString& text) = 0;
};
