#pragma once
#include "pixels/Color.h"

#include <QLatin1String>
#include <QString>

// Where a drag of lighting started: its record's source.
namespace dragsource {
// A hung light of a studio (the record names the light and its window).
inline constexpr QLatin1String light{"light"};
// The studio's light box and gobo box: a new lamp, a gobo.
inline constexpr QLatin1String newLight{"newLight"};
inline constexpr QLatin1String newGobo{"newGobo"};
// A swatch of the main palette or of the Quick Colors.
inline constexpr QLatin1String mainPalette{"mainPalette"};
inline constexpr QLatin1String specialPalette{"specialPalette"};
} // namespace dragsource

// The record every drag of lighting carries as its text: a gel, a level, a gobo,
// where the drag started and which light of which window is dragged.
//
// Drag text: "TVXDrag" and nine fields, all joined by "$":
//   DragRecord$name$red$green$blue$level$gobo$source$lightNum$window
// Sentinels: gobo -1 carries no gobo, an empty name carries no colour, window 0 is
// the stage or a palette.
class DragRecord {
public:
    Color theColor;
    QString colorName;
    int gobo = 0;
    QString source;
    int lightNum = 0;
    int window = 0;
    int level = 0;

    static inline const QString tag = QStringLiteral("TVXDrag");

    QString makeString() const;
    // Reads a drag text into the record. False, with the record untouched, for any
    // text that is not one (another program's text, a studio tag, an empty text).
    // Drag texts are outside input: numbers read leniently and channels clamp to
    // 0..255, but lightNum, level and window are kept as read, so receivers check
    // them (see the helpers below) before acting on them.
    bool parseString(const QString& s);

    // A dragged light (hung or new) rather than a gel or a gobo.
    bool carriesLight() const { return source == dragsource::light || source == dragsource::newLight; }
    // A gel: a name and a colour. A family caption comes as a named black record.
    bool carriesGel() const { return !colorName.isEmpty() && theColor != colors::black; }
    // Whether lightNum names one of a studio's lights.
    bool hasStudioLight() const { return lightNum >= 1 && lightNum <= 70; }
    // The level carried, within 0 to 100.
    int clampedLevel() const { return level < 0 ? 0 : (level > 100 ? 100 : level); }
};
