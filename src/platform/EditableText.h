#pragma once
#include <QString>

// How long a text the program's text fields hold to edit. A field lays out the whole of
// its text when it is given one and again at every keystroke, at about a millisecond for
// each thousand characters: at this length that is quick, a megabyte freezes the program
// for a second. It is also what Qt's line fields hold unless told otherwise.
//
// A field given a longer text shows its beginning only and takes no typing, so that
// nothing is ever written back from a field that does not hold the whole text; typing
// and pastes take a field's text no further than this length.
namespace editableText {

constexpr int longest = 32767;

inline bool fits(const QString& text)
{
    return text.size() <= longest;
}

// What a field shows of a text: the whole when it fits, else its beginning, ended by an
// ellipsis that says the text goes on, `longest` characters in all.
QString shownPart(const QString& text);

// The first n characters of a text at most, never half of a character that takes two.
QString leftPart(const QString& text, qsizetype n);

} // namespace editableText
