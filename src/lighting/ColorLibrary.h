#pragma once
#include "pixels/Color.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>

class LineReader;
class TextWriter;
struct ReadResult;

// The gel library: the gels of the main palette, laid out in rows of eight cells with
// a caption row at the head of each maker's family, and the twenty user colours (the
// "Quick Colors") shared by every window.
namespace ColorLibrary {

// Which makers' families the main palette shows. The application object keeps these
// six flags with its preferences; until it registers itself, every family is shown.
struct GelFamilies {
    bool showApollo = true;
    bool showGAM = true;
    bool showLEE = true;
    bool showRoscolux = true;
    bool showPermacolor = true;
    bool showCXI = true;

    // Whether the family whose header begins with `key` is shown. Keys are compared
    // without regard to case; a key that names no maker is always shown.
    bool shows(QStringView key) const;
};

// Whoever owns the family flags. The loader asks it afresh at every load.
class GelFamilySource {
public:
    virtual ~GelFamilySource() = default;
    virtual GelFamilies gelFamilies() const = 0;
};

// Registers the owner of the family flags; null (the start) shows every family. The
// owner must unregister (pass null) before it goes away.
void setGelFamilySource(const GelFamilySource* source);

inline constexpr int lastCell = 1000;               // cells 0 to 1000
inline constexpr int cellCount = lastCell + 1;
inline constexpr int cellsPerRow = 8;
inline constexpr int specialCount = 20;             // Quick Color slots 0 to 19

// Cell i lies in palette row i / 8, column i % 8. A black cell is a family caption or
// an empty cell, never a gel.
extern std::array<QString, cellCount> colorName;
extern std::array<Color, cellCount> colorRGB;
// A free Quick Color slot has an empty name and the colour black.
extern std::array<QString, specialCount> colorSpecialName;
extern std::array<Color, specialCount> colorSpecialRGB;
// The last cell the palettes show; -1 when the library holds no entry.
extern int colorLast;
// Set by loadColorList; clear it to make the next loadColorList reload.
extern bool colorIsLoaded;

// Loads the gel library unless it is loaded already: "colorlib3.txt" beside the program
// when it can be read, else the built-in library. Families switched off keep their
// caption row but none of their gels.
void loadColorList();
// Fills the palette arrays from a library text, four lines an entry (name, red, green,
// blue); a black entry is a family header of "$"-separated captions. Entries past the
// last cell are dropped. Leaves colorIsLoaded as it is.
void readColorList(LineReader& source);

// The gel library the program carries (CR line ends, four lines an entry).
QByteArray builtInLibraryText();

// The channel level of one typed character: "0" to "9" step by 25.5 (halves rounded
// up), "F" or "f" 255, anything else 0.
int colorParseChar(QChar c);
// Typed colour codes: characters 4 to 6 of "RGBxyz" or "CMYxyz" (the caller has
// recognised the prefix) give the three channels; a missing character reads as 0.
Color colorParseRGB(QStringView code);
Color colorParseCMY(QStringView code);

// The Quick Colors block of a show file: the line "20", then one line per slot of red,
// green, blue and name separated by single blanks.
void writeSpecialColors(TextWriter& out);
// Reads a block written by writeSpecialColors: the count on the first line, then that
// many lines, of which the first twenty set their slots. It stops at the end of the
// text; slots that no line sets keep their values. Reports a count that is no number
// from 0 to 20, a slot line without its three channels from 0 to 255, or the text
// ending inside the block.
ReadResult readSpecialColors(LineReader& in);

}
