// How the stage shows its models: three quarters of their pictures, fixed-size models
// without their border, flat models tinted by their studio, colour keys behind and in
// front of the figure, and models placed from a scene's copy that get their studio
// window only when one is needed.
#include "StageFixture.h"

#include "pixels/PictureArithmetic.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/Graphics.h"
#include "platform/TestInput.h"
#include "studio/RigLight.h"

namespace {

class StageModelPicturesTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        stage = start();
        ASSERT_TRUE(stage);
        model = stage->stageModels();
        torsa = app->getStudioWindowByNumber(2);
        ASSERT_TRUE(model && torsa);
    }

    // Only light i hangs in studio w, at full level.
    static void onlyLight(StudioWindow& w, int i)
    {
        for (int n = 1; n <= StudioWindow::lightCount; ++n)
            w.light(n)->setHang(false);
        w.light(i)->setHang(true);
        w.light(i)->haveColor(Color(250, 40, 40), QStringLiteral("R26"));
        w.light(i)->haveLevel(100);
    }
    static int lightAtDepth(const StudioWindow& w, bool behind)
    {
        for (int n = 1; n <= StudioWindow::lightCount; ++n)
            if ((w.light(n)->yloc >= 8) == behind)
                return n;
        return 0;
    }

    StageWindow* stage = nullptr;
    StageModel* model = nullptr;
    StudioWindow* torsa = nullptr;
};

TEST_F(StageModelPicturesTest, AModelIsDrawnAtThreeQuartersKeepingItsCentreAndBaseLine)
{
    // Torsa stands 31 x 114 at 262, 192: centred on x 278 (262 + 15.5 rounded up), its
    // bottom 3 below the canvas's bottom edge at 303.
    ASSERT_EQ(model->bounds(), QRect(262, 192, 31, 114));
    stage->studioLightingChanged(Picture::create(300, 178, Color(10, 200, 10)), torsa->winNum());
    stage->refreshStage();
    // 225 x 133 about the same centre and bottom: left 278 - 112.5 = 165.5, cut to 165;
    // top 306 - 133.
    EXPECT_EQ(model->bounds(), QRect(165, 173, 225, 133));
    // Drawn again with the same picture it keeps its place.
    const QRect placed = model->bounds();
    stage->refreshStage();
    EXPECT_EQ(model->bounds(), placed);
    // The stage picture shows it cut at the canvas's bottom edge, green to its edges.
    const PicturePtr shown = stage->getStagePicture(false);
    const int x0 = model->left() - 38;
    const int y0 = model->top() - 39;
    EXPECT_EQ(rgb(*shown, x0, y0), 0x0AC80Au);
    EXPECT_EQ(rgb(*shown, x0 + 224, y0 + 100), 0x0AC80Au);
    // Beside it the lit backdrop shows.
    EXPECT_EQ(rgb(*shown, x0 + 225, y0 + 100), rgb(*stage->getDropImage(), x0 + 225, y0 + 100));
}

TEST_F(StageModelPicturesTest, AFixedSizeModelIsDrawnWithoutItsBorder)
{
    // A red figure in a green border: 2 pixels at the sides and top, 8 at the bottom.
    PicturePtr p = Picture::create(300, 200, Color(0, 255, 0));
    for (int y = 2; y < 192; ++y)
        for (int x = 2; x < 298; ++x)
            p->setPixel(x, y, Color(255, 0, 0));
    model->setFixedSize(true);
    model->havePic(p);
    stage->refreshStage();
    EXPECT_EQ(QSize(model->width(), model->height()), QSize(225, 150));
    const PicturePtr shown = stage->getStagePicture(false);
    for (int y = std::max(model->top() - 39, 0); y < std::min(model->top() - 39 + 150, 263); ++y)
        for (int x = model->left() - 38; x < model->left() - 38 + 225; ++x)
            ASSERT_EQ(rgb(*shown, x, y), 0xFF0000u) << x << ", " << y;
}

TEST_F(StageModelPicturesTest, AFlatModelShowsItsPictureTintedByItsStudio)
{
    const PicturePtr own = Picture::create(40, 60, Color(200, 100, 50));
    model->setFlat(true);
    model->havePic(own);
    EXPECT_EQ(model->getInfo().flatPic, own);
    EXPECT_EQ(model->picFlatStudio(), own);
    ASSERT_TRUE(model->getPic() && model->getPic() != own);
    EXPECT_EQ(model->getPic()->pixel(10, 10), Color(156, 39, 9));
    EXPECT_EQ(QSize(model->width(), model->height()), QSize(40, 60));

    // Its studio's next picture tints the same flat picture; the studio's own picture
    // is not drawn into.
    const PicturePtr lit = Picture::create(40, 60, Color(128, 255, 0));
    const PicturePtr before = lit->clone();
    stage->studioLightingChanged(lit, torsa->winNum());
    EXPECT_EQ(model->picFlatStudio(), lit);
    EXPECT_EQ(model->getInfo().flatPic, own);
    EXPECT_EQ(model->getPic()->pixel(10, 10), Color(100, 99, 0));
    EXPECT_EQ(lit->image(), before->image());
    // Like every model it stands at three quarters of its picture.
    stage->refreshStage();
    EXPECT_EQ(QSize(model->width(), model->height()), QSize(30, 45));
}

TEST_F(StageModelPicturesTest, TheColourKeyDrawsLightsBehindTheModelFirstAndThoseInFrontOver)
{
    for (bool behind : {true, false}) {
        SCOPED_TRACE(behind);
        onlyLight(*torsa, lightAtDepth(*torsa, behind));
        for (int pass : {0, 1, 2}) {
            PicturePtr p = Picture::create(300, 300, colors::black);
            Graphics g(*p);
            torsa->drawColorKey(g, 150, 150, pass);
            g.drawPicture(*Picture::create(1, 1, colors::black), 0, 0); // ends the drawing
            bool drawn = false;
            for (int y = 0; y < 300 && !drawn; ++y)
                for (int x = 0; x < 300 && !drawn; ++x)
                    drawn = rgb(*p, x, y) != 0;
            EXPECT_EQ(drawn, pass == (behind ? 0 : 1)) << "pass " << pass;
        }
    }
    // A studio with no active light draws nothing.
    torsa->light(lightAtDepth(*torsa, false))->haveLevel(0);
    PicturePtr p = Picture::create(300, 300, colors::black);
    Graphics g(*p);
    torsa->drawColorKey(g, 150, 150, 1);
    g.drawPicture(*Picture::create(1, 1, colors::black), 0, 0);
    EXPECT_EQ(p->image().copy().convertToFormat(QImage::Format_RGB32), Picture::create(300, 300, colors::black)->image());
}

TEST_F(StageModelPicturesTest, ASceneCopyShowsItsSavedPictureUntilADoubleClickMakesItsStudio)
{
    torsa->light(5)->setHang(true);
    torsa->light(5)->haveLevel(65);
    torsa->imageTheScene();
    const std::unique_ptr<StageModel> copy = model->clone();
    EXPECT_FALSE(copy->getStudioWindow());
    EXPECT_EQ(copy->getInfo().theLightingSnapshot->level[5], 65);
    stage->clearAllModels();
    EXPECT_FALSE(torsa->isVisible());

    stage->addObjectFromInfo(copy->getInfo());
    StageModel* placed = stage->stageModels();
    ASSERT_TRUE(placed);
    EXPECT_FALSE(placed->getStudioWindow());
    EXPECT_EQ(placed->bounds().topLeft(), QPoint(copy->getInfo().canvasLeft, copy->getInfo().canvasTop));
    EXPECT_EQ(placed->getPic()->bounds(), copy->getInfo().pic->bounds());
    EXPECT_EQ(placed->basey(), 3);
    EXPECT_EQ(placed->getSelectedCount(), 0);

    // A double click makes a new studio window, listed, lit as the model was saved.
    const int count = app->TVXwindowCount;
    const QPoint at(placed->left() + placed->width() / 2, placed->top() + placed->height() - 10);
    recordScene(*stage);
    scripted->tickCount = 5000;
    testinput::click(*stage, at);
    scripted->tickCount += 10;
    testinput::click(*stage, at);
    StudioWindow* made = placed->getStudioWindow();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->winNum(), count + 1);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->modelName(), "Torsa");
    EXPECT_EQ(made->light(5)->getLevel(), 65);
    EXPECT_TRUE(windowsMenuEntries().contains(made->title()));
    EXPECT_TRUE(stage->dirtyStage());
}

TEST_F(StageModelPicturesTest, BackspaceOrDeleteDeletesTheSelectedModels)
{
    for (const char* key : {"\x08", "\x7F"}) {
        stage->addObjectFromWindow(torsa, 200);
        stage->stageModels()->setSelected(true);
        stage->handleKey(QLatin1String(key));
        EXPECT_EQ(stage->stageModels()->getSelectedCount(), 0);
        EXPECT_EQ(stage->stageModels()->link(), nullptr);
    }
}

} // namespace
