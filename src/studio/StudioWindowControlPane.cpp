// A studio's side of the control pane: typed keys, and the broadcasts that reach its
// palettes.
#include "studio/StudioWindow.h"

#include "studio/ControlPane.h"
#include "studio/StudioHost.h"

bool StudioWindow::KeyDown(const QString& key)
{
    // The platform brings only keys typed without Command, Control or Option.
    if (key.isEmpty())
        return false;
    handleKey(key);
    return true;
}

void StudioWindow::handleKey(const QString& key)
{
    pane_->handleKey(key);
}

const QString& StudioWindow::colorEntry() const
{
    return pane_->commandLine().colorEntry();
}

int StudioWindow::colorEntryMatch() const
{
    return pane_->commandLine().colorEntryMatch();
}

void StudioWindow::colorFamiliesChanged()
{
    pane_->palettes().colorFamiliesChanged();
}

void StudioWindow::specialColorChanged()
{
    pane_->palettes().specialColorChanged();
}

void StudioWindow::quickColorsChanged()
{
    host_.specialColorChanged();
}
