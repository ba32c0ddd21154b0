/*
 * Builds the control pane on a window. makeControlPane creates a canvas at the layout's pane
 * rectangle and places on it the two palettes, the level strip, the five level buttons, the echo
 * line and two captions. It names each control and sets its type size, and the palette and text
 * helpers reduce each repeated construction to one call.
 */
#include "studio/ControlPaneLayout.h"

#include "platform/Canvas.h"
#include "platform/ControlNames.h"
#include "platform/ListBox.h"
#include "studio/GelPalettes.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

namespace {

using panetext::captionGrey;
constexpr int systemTextSize = panetext::systemSize;
constexpr int captionTextSize = panetext::captionSize;

constexpr int levelButtonWidth = 32;
constexpr int levelButtonHeight = 16;
// The buttons are made from the top down: FULL, then 25, 50, 75 and 0.
constexpr int levelButtonOrder[levelButtonCount] = {4, 1, 2, 3, 0};
const char* const levelButtonCaptions[levelButtonCount] = {"0", "25", "50", "75", "FL"};

// Both palettes take GelPalettes::rowHeight, the same height the Quick Colors drop code divides by
// to find the row under the pointer.
ListBox* palette(QWidget* pane, const char* name, const QRect& r, int columns)
{
    auto* list = named(new ListBox(pane, r.x(), r.y(), r.width(), r.height()), name);
    list->setTextSize(systemTextSize);
    list->setColumnCount(columns);
    list->setRowHeight(GelPalettes::rowHeight);
    return list;
}

StaticText* text(QWidget* pane, const char* name, const QRect& r, int size, Color colour, const QString& s = QString())
{
    return label(pane, name, r.x(), r.y(), r.width(), r.height(), size, colour, s);
}

} // namespace

ControlPaneControls makeControlPane(QWidget* window, const ControlPaneLayout& layout)
{
    ControlPaneControls c;
    const QRect& p = layout.pane;
    c.pane = named(new Canvas(window, p.x(), p.y(), p.width(), p.height()), "canvControlPane");
    c.mainPalette = palette(c.pane, "lbColorSel", layout.mainPalette, GelPalettes::mainColumns);
    c.quickColors = palette(c.pane, "lbColorSpecial", layout.quickColors, GelPalettes::quickColumns);
    const QRect& s = layout.levelStrip;
    c.levelStrip = named(new Canvas(c.pane, s.x(), s.y(), s.width(), s.height()), "canvLevel");
    // Creation follows levelButtonOrder, but each button takes its top, caption and array slot
    // from its own index. FULL (index 4) is made first, at levelButtonTops[4], which is 405 in the
    // studio, and it lands in levelButtons[4].
    for (const int index : levelButtonOrder) {
        auto* button = new PushButton(c.pane, layout.levelButtonsLeft, layout.levelButtonTops[size_t(index)],
                                      levelButtonWidth, levelButtonHeight, QLatin1String(levelButtonCaptions[index]));
        // The name carries the index, for example "pbLevel4" for FULL and "pbLevel0" for 0.
        button->setObjectName(QStringLiteral("pbLevel%1").arg(index));
        button->setTextSize(systemTextSize);
        button->setIndex(index);
        c.levelButtons[size_t(index)] = button;
    }
    c.commandLine = text(c.pane, "stCmdLine", layout.commandLine, systemTextSize, colors::white);
    c.quickColorsCaption = text(c.pane, "StaticText1", layout.quickColorsCaption, captionTextSize, captionGrey,
                                QStringLiteral("Quick Colors"));
    c.levelCaption = text(c.pane, layout.levelCaptionName, layout.levelCaption, captionTextSize, captionGrey,
                          QStringLiteral("Intensity"));
    // The caption reaches over the level strip's top row; presses there set FULL.
    c.levelCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    return c;
}
