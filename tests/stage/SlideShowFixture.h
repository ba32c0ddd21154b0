#pragma once
// What the slide-show tests share: an empty stage, whose set-up makes the slide show,
// and scene rows of plain coloured pictures handed to the slide show.
#include "StageFixture.h"

#include "platform/Canvas.h"
#include "platform/Controls.h"
#include "stage/SlideShowWindow.h"

#include <QTest>
#include <vector>

// Scene rows of the test's own: pictures, notes and seconds, and the notes written back.
class TestScenes : public SlideShowScenes {
public:
    struct Row {
        PicturePtr picture;
        QString note;
        QString seconds = QStringLiteral("5");
    };
    std::vector<Row> rows;
    int notesWritten = 0;

    int rowCount() const override { return int(rows.size()); }
    PicturePtr scenePicture(int row) const override { return rows.at(size_t(row)).picture; }
    QString note(int row) const override { return rows.at(size_t(row)).note; }
    QString seconds(int row) const override { return rows.at(size_t(row)).seconds; }
    void setNote(int row, const QString& text) override
    {
        rows.at(size_t(row)).note = text;
        ++notesWritten;
    }
};

// Whether each button of a slide show, First to Final, is on.
inline std::vector<bool> buttonsOn(const SlideShowWindow& show)
{
    std::vector<bool> out;
    for (auto b : {SlideShowWindow::first, SlideShowWindow::back, SlideShowWindow::play, SlideShowWindow::next,
                   SlideShowWindow::final_})
        out.push_back(show.button(b)->isEnabled());
    return out;
}

// A press and release on a slide-show button, as the user clicks it.
inline void clickButton(SlideShowWindow& show, SlideShowWindow::Button b)
{
    QTest::mousePress(show.button(b), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(show.button(b), Qt::LeftButton, {}, QPoint(20, 20));
}

class SlideShowTest : public StageTest {
protected:
    void SetUp() override
    {
        stageStart = App::StageStart::empty;
        StageTest::SetUp();
        stage = openStage();
        show = SlideShowWindow::existing();
        ASSERT_TRUE(show);
    }

    // n rows of 480 x 264 pictures in plain colours, noted "scene 0", "scene 1", ...
    void haveRows(int n)
    {
        for (int i = 0; i < n; ++i)
            scenes.rows.push_back({Picture::create(StageWindow::dropWidth, StageWindow::dropHeight, sceneColor(i)),
                                   QStringLiteral("scene %1").arg(i)});
        show->haveList(&scenes);
    }
    static Color sceneColor(int i) { return Color(40 * i + 20, 200 - 30 * i, 100); }

    void click(SlideShowWindow::Button b) { clickButton(*show, b); }
    std::vector<bool> enables() const { return buttonsOn(*show); }
    // The colour in the middle of what the canvas shows.
    Color shown() const
    {
        const Picture& p = *show->currentPic();
        return p.pixel(p.width() / 2, p.height() / 2);
    }

    StageWindow* stage = nullptr;
    SlideShowWindow* show = nullptr;
    TestScenes scenes;
};
