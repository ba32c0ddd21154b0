// The stage's side of the slide show: its scene list as the slide show reads it.
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"

namespace {

// The rows of the stage's scene list, each with its scene's picture.
class StageSceneRows : public SlideShowScenes {
public:
    explicit StageSceneRows(SceneList& list) : list_(list) {}

    int rowCount() const override { return list_.rowCount(); }
    PicturePtr scenePicture(int row) const override { return list_.getScenePicture(list_.sceneNumber(row)); }
    QString note(int row) const override { return list_.note(row); }
    QString seconds(int row) const override { return list_.seconds(row); }
    // Caption edits count as changes of the list, so they are never lost silently.
    void setNote(int row, const QString& text) override { list_.setNote(row, text); }

private:
    SceneList& list_;
};

} // namespace

void StageWindow::openSlideShow()
{
    slideShowRows_ = std::make_unique<StageSceneRows>(*sceneList_);
    SlideShowWindow::instance(host_)->haveList(slideShowRows_.get());
    // A row's scene replaced or a row removed: the slide show shows its row again. A
    // hidden one shows no row, and Windows > Slideshow reads its row again as it shows
    // it: a show opened or a note typed costs the hidden slide show nothing (its caption
    // lays out every note it is given, as far as it shows it), and it keeps no note that
    // may have left the list.
    sceneList_->onScenesChanged = [] {
        if (SlideShowWindow* show = SlideShowWindow::existing(); show && show->isVisible())
            show->refreshImage();
        else if (show)
            show->forgetCaption();
    };
}
