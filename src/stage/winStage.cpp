/*
 * Makes the one stage window and keeps it in theStage: instance goes through openSingleInstance,
 * and existing returns it only while it is not closing. Open gives it a plain white backdrop; the
 * studios' lighting reports are only recorded and counted.
 */
#include "stage/winStage.h"

#include "app/MenuBar1.h"

namespace {
QPointer<winStage> theStage;
}

winStage::winStage() : Window(width, height, QStringLiteral("Stage & Scenes"))
{
    setBackgroundColor(Color(0x26, 0x26, 0x26));
    setMinimumContentSize(64, 64);
    setMenuBar(MenuBar1::instance());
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

void winStage::studioLightingChanged(const PicturePtr& pic, int num)
{
    lastStudioPicture_ = pic;
    lastStudioNumber_ = num;
    ++studioPictureCount_;
}

void winStage::modelChanged(winTVX*) {}
