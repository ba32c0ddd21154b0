// The App's links to the studio and stage windows. Until those windows exist these
// stand-ins keep every caller linking: no entries, no walks, no relays.
#include "app/App.h"

#include "platform/Window.h"

lightingWindowMenuItem::lightingWindowMenuItem() : MenuItem(QString(), QString()) {}

void lightingWindowMenuItem::haveWindow(winTVX*) {}

winTVX* lightingWindowMenuItem::getWindow() const
{
    return nullptr;
}

bool lightingWindowMenuItem::Action()
{
    if (!myWindow_)
        return false;
    myWindow_->bringToFront();
    return true;
}

void App::Open()
{
    initTVX();
}

void App::initTVX() {}

void App::lightingWindowAdd(winTVX*) {}
void App::lightingWindowTitle(winTVX*) {}
void App::lightingWindowDelete(winTVX*) {}

winTVX* App::getStudioWindowByNumber(int) const
{
    return nullptr;
}

void App::stageDropChanged(const PicturePtr&) {}

void App::specialColorChanged() {}

void App::colorFamiliesChanged()
{
    ColorLibrary::colorIsLoaded = false;
    ColorLibrary::loadColorList();
}

void App::studioLightingChanged(const PicturePtr&, int) {}
void App::modelChanged(winTVX*) {}

void App::bindStageHandlers() {}
