#include "stage/winStage.h"

namespace {
QPointer<winStage> theStage;
}

winStage::winStage() : Window(width, height, QStringLiteral("Stage & Scenes"))
{
    setBackgroundColor(Color(0x26, 0x26, 0x26));
}

winStage* winStage::instance()
{
    return openSingleInstance(theStage);
}

winStage* winStage::existing()
{
    return theStage && !theStage->isClosing() ? theStage.data() : nullptr;
}

void winStage::Open()
{
    dropImage_ = Picture::create(dropWidth, dropHeight, colors::white);
}

void winStage::studioLightingChanged(const PicturePtr&, int) {}

void winStage::modelChanged(winTVX*) {}
