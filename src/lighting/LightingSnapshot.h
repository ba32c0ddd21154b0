#pragma once
#include "pixels/Color.h"

#include <QString>
#include <memory>
#include <vector>

class LightControl;
class LineReader;
class TextWriter;
struct ReadResult;

// The lighting of one studio frozen into a value: per light position its gel colour
// and name, gobo, hung flag, level and selected flag, plus the background colour, the
// model's paint colour and whether the model is mirrored. Index i holds light i;
// index 0 is never filled.
class LightingSnapshot {
public:
    std::vector<Color> filterColor;
    std::vector<QString> colorName;
    std::vector<int> gobo;
    std::vector<bool> hanging;
    std::vector<int> level;
    std::vector<bool> selected;
    Color bgColor;
    Color modelColor;
    int lightCount = 0;
    bool flip = false;

    // Sizes the arrays to indices 0 to n, every position unhung, level 0, gobo 0,
    // no name, black.
    void initLightingSnapshot(int n);

    // Stores light lc's state at its number (nothing for a number it does not hold).
    void setLight(const LightControl& lc);
    // Applies the state stored at lc's number: hang, gel, gobo, level, selection, in
    // that order; each acts only on a change, so lc renders only when it differs.
    void getLight(LightControl& lc) const;

    void setBGColor(Color c) { bgColor = c; }
    Color getBGColor() const { return bgColor; }
    void setModelColor(Color c) { modelColor = c; }
    Color getModelColor() const { return modelColor; }

    std::unique_ptr<LightingSnapshot> clone() const;

    // The lighting block of a show file: the header "r g b flip|noflip mColor", then
    // for each hung light 1 to 70 the line "light" and "i level gobo name r g b",
    // then "endLights". Selection and background are not written.
    void save(TextWriter& out) const;
    // Reads a lighting block into this snapshot (sized with initLightingSnapshot(70)).
    // The first line that is not "light" ends the block and is consumed; the end of
    // the text ends it too. Positions outside 1 to lightCount are skipped. Reports the
    // first damage: a short or malformed line, a number out of range, an end line
    // other than "endLights", or the text ending inside the block.
    ReadResult read(LineReader& in);

    bool holds(int i) const { return i >= 1 && i <= lightCount; }
};
