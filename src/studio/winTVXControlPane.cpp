// A studio's side of the control pane: typed keys, and the broadcasts that reach its
// palettes.
#include "studio/winTVX.h"

#include "studio/ControlPane.h"
#include "studio/StudioHost.h"

bool winTVX::KeyDown(const QString& key)
{
    // The platform brings only keys typed without Command, Control or Option.
    if (key.isEmpty())
        return false;
    handleKey(key);
    return true;
}

void winTVX::handleKey(const QString& key)
{
    pane_->handleKey(key);
}

const QString& winTVX::colorEntry() const
{
    return pane_->commandLine().colorEntry();
}

int winTVX::colorEntryMatch() const
{
    return pane_->commandLine().colorEntryMatch();
}

void winTVX::colorFamiliesChanged()
{
    pane_->palettes().colorFamiliesChanged();
}

void winTVX::specialColorChanged()
{
    pane_->palettes().specialColorChanged();
}

void winTVX::quickColorsChanged()
{
    host_.specialColorChanged();
}
