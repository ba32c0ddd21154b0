#pragma once
#include <QString>

// The entry into the help viewer. There is at most one help window: the first call
// makes it, every later one reuses it, shown or hidden.
namespace helplauncher {

// Where a new help window stands and the size of its content, in pixels.
inline constexpr int windowLeft = 50;
inline constexpr int windowTop = 80;
inline constexpr int pageWidth = 600;
inline constexpr int pageHeight = 350;

// Shows the help window titled `title` at `startPage`, a page of `helpFolder`. An
// existing help window (the one furthest back) loads the page and comes to the front;
// otherwise a new one is made and shown, unless it cannot start (no folder or no such
// page), which the user is told instead.
void showHelp(const QString& helpFolder, const QString& title, const QString& startPage);
// The script of a help link "UHScript:..."; the program has none to run.
void runHelpScript(const QString& script);
// Hides every help window that is shown.
void hideHelpWindow();

}
