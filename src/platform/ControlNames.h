#pragma once
#include "pixels/Color.h"
#include "platform/Controls.h"

#include <QLatin1String>

// Windows lay out their controls by name, as the program refers to them (tests find
// them by that name too).
template <class C> C* named(C* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// A named static text of the given size and colour.
inline StaticText* label(QWidget* parent, const char* name, int left, int top, int width, int height, int textSize,
                         Color colour, const QString& text = QString())
{
    auto* t = named(new StaticText(parent, left, top, width, height, text), name);
    t->setTextSize(textSize);
    t->setTextColor(colour);
    return t;
}
