#pragma once
#include "pixels/Color.h"

#include <QRect>
#include <array>

class Canvas;
class ListBox;
class PushButton;
class QWidget;
class StaticText;

// The control pane that studio and stage share: the echo line of the typed command
// line, the main gel palette, the Quick Colors, and the level strip with its five
// buttons, each with a caption. Only the places differ between the windows.

inline constexpr int levelButtonCount = 5;

// The text of the program's windows: the system size, and the small grey captions of
// the pane, which the windows' other captions share.
namespace panetext {
inline constexpr int systemSize = 12;
inline constexpr int captionSize = 9;
inline const Color captionGrey(191, 191, 191);
} // namespace panetext

// Where one window puts its pane's controls, in window coordinates.
struct ControlPaneLayout {
    QRect pane;
    QRect commandLine;
    QRect mainPalette;
    QRect quickColors;
    QRect quickColorsCaption;
    QRect levelStrip;
    QRect levelCaption;
    // The level caption's control name, which the windows number apart.
    const char* levelCaptionName;
    // The level buttons stand in one column; their tops by button index (0, 25, 50, 75
    // and FULL from index 0 to 4).
    int levelButtonsLeft;
    std::array<int, levelButtonCount> levelButtonTops;
};

// The studio's pane lies below the rig and reaches past the window's edges.
inline constexpr ControlPaneLayout studioPaneLayout{
    .pane = {0, 379, 889, 272},
    .commandLine = {10, 385, 561, 20},
    .mainPalette = {10, 405, 561, 108},
    .quickColors = {583, 405, 95, 108},
    .quickColorsCaption = {606, 385, 72, 20},
    .levelStrip = {727, 405, 30, 108},
    .levelCaption = {709, 386, 48, 20},
    .levelCaptionName = "StaticText2",
    .levelButtonsLeft = 690,
    .levelButtonTops = {493, 471, 449, 427, 405},
};

// The stage's pane lies below the stage picture and the scene list.
inline constexpr ControlPaneLayout stagePaneLayout{
    .pane = {5, 337, 780, 153},
    .commandLine = {20, 345, 561, 20},
    .mainPalette = {20, 365, 561, 121},
    .quickColors = {593, 365, 95, 108},
    .quickColorsCaption = {616, 345, 72, 20},
    .levelStrip = {737, 365, 30, 108},
    .levelCaption = {719, 346, 48, 20},
    .levelCaptionName = "StaticText7",
    .levelButtonsLeft = 700,
    .levelButtonTops = {453, 431, 409, 387, 365},
};

// The pane's controls as one window made them.
struct ControlPaneControls {
    Canvas* pane = nullptr;
    ListBox* mainPalette = nullptr;
    ListBox* quickColors = nullptr;
    Canvas* levelStrip = nullptr;
    // By button index.
    std::array<PushButton*, levelButtonCount> levelButtons{};
    StaticText* commandLine = nullptr;
    StaticText* quickColorsCaption = nullptr;
    StaticText* levelCaption = nullptr;
};

// Makes the pane and its controls on `window` at the layout's places, with their
// names, captions, type sizes and the palettes' rows and columns. Nothing is bound:
// the window gives the controls their behaviour.
ControlPaneControls makeControlPane(QWidget* window, const ControlPaneLayout& layout);
