#include "stage/ScenePages.h"

#include "stage/winStage.h"

ScenePages::ScenePages(int pageWidth, int pageHeight) : portrait_(pageWidth < pageHeight)
{
    // The gaps between the columns are taken from the pictures' width.
    pictureWidth_ = portrait_ ? pageWidth / 2 - 40 : pageWidth / 3 - 60;
    pictureHeight_ = pictureWidth_ * winStage::dropHeight / winStage::dropWidth;
    columnStep_ = pageWidth / columns() + 20;
    rowStep_ = pageHeight / rows();
}

QPoint ScenePages::cellOrigin(int i) const
{
    return {i % columns() * columnStep_, i / columns() * rowStep_};
}
