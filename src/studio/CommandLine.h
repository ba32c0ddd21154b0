#pragma once
#include "pixels/Color.h"

#include <QChar>
#include <QString>
#include <optional>

// The typed command line that studio and stage share, without any window: each key,
// with the line's state, becomes one command for the window's selection and the new
// text of the echo line. Digits set levels ("=" opens a two-digit level), "F" sets
// FULL, "N" takes the gel off, "T" and "O" set a gobo where the window has gobos, and
// any other text is a gel name of the library or an "RGB"/"CMY" colour code that
// Return or Enter applies and Escape cancels. Keys that print nothing are otherwise
// ignored. The library is read at every key, so a reloaded library counts at once.
class CommandLine {
public:
    // What the keys of one window do beyond the grammar both windows share.
    struct Keys {
        // "T" and "O" give the selection a gobo; without gobos they open colour entries.
        bool gobos = true;
        // Backspace and Delete, with no colour entry open, delete the selection.
        bool eraseDeletes = false;
    };
    static constexpr Keys studioKeys{true, false};
    static constexpr Keys stageKeys{false, true};

    enum class Action {
        none,
        setLevel,        // level, 0 to 100
        colorize,        // color and name
        goboize,         // gobo
        deleteSelection, // the selection itself goes
    };

    struct Command {
        Action action = Action::none;
        int level = 0;
        int gobo = 0;
        Color color;
        QString name;
        // The echo line's new text; none leaves it as it is.
        std::optional<QString> echo;
        // The main palette's new top row; none leaves it where it is.
        std::optional<int> topRow;
    };

    explicit CommandLine(Keys keys = studioKeys) : keys_(keys) {}

    // One typed key.
    Command press(QChar key);

    // The line's state. The colour entry is in upper case, empty when none is open.
    const QString& colorEntry() const { return colorEntry_; }
    // The ready markers, each -1 unless the entry can be applied as: the library cell
    // whose name it is, or the value of its complete "RGB" or "CMY" code.
    int colorEntryMatch() const { return colorEntryMatch_; }
    int colorEntryRGB() const { return colorEntryRGB_; }
    int colorEntryCMY() const { return colorEntryCMY_; }
    // A pending two-digit level: one blank after "=", a blank and a digit after its
    // first digit; empty or three characters long when none is open.
    const QString& levelEntry() const { return levelEntry_; }

private:
    Command pressInEntry(QChar key);
    Command typeLevelDigit(int digit);
    Command applyColorEntry();
    // The entry's echo, with the ready suffix when it can be applied.
    QString entryEcho() const;
    bool colorEntryReady() const;
    // Finds the entry in the library and sets the ready markers; returns the row the
    // main palette scrolls to, none when it does not scroll.
    std::optional<int> scrollPaletteTo(const QString& entry);

    Keys keys_;
    QString colorEntry_;
    int colorEntryMatch_ = -1;
    int colorEntryRGB_ = -1;
    int colorEntryCMY_ = -1;
    QString levelEntry_;
};
