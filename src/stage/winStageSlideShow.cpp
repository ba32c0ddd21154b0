// The stage's side of the slide show: its scene list as the slide show reads it.
#include "stage/winSlideShow.h"
#include "stage/winStage.h"

#include "platform/ListBox.h"

#include <QLineEdit> // the list box's editor pointer needs the full type

namespace {

// The rows of the stage's scene list: scene number, picture, note and seconds in
// columns 0 to 3.
class StageSceneRows : public SlideShowScenes {
public:
    explicit StageSceneRows(winStage& stage) : stage_(stage) {}

    int rowCount() const override { return stage_.ListBox1()->rowCount(); }
    PicturePtr scenePicture(int row) const override { return nullptr; }
    QString note(int row) const override { return stage_.ListBox1()->cell(row, noteColumn); }
    QString seconds(int row) const override { return stage_.ListBox1()->cell(row, secondsColumn); }
    void setNote(int row, const QString& text) override
    {
        stage_.ListBox1()->setCell(row, noteColumn, text);
        stage_.touchScenes();
    }

private:
    static constexpr int noteColumn = 2;
    static constexpr int secondsColumn = 3;
    winStage& stage_;
};

} // namespace

void winStage::openSlideShow()
{
    slideShowRows_ = std::make_unique<StageSceneRows>(*this);
    winSlideShow::instance(host_)->haveList(slideShowRows_.get());
}
