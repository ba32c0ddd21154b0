// The stage after the program's start-up: one stage in front, the studio of "Torsa"
// behind it as window 2, the eight drop lights, the pictures and the white backdrop,
// the model placed in the middle of the stage at its front edge, and the change flags.
#include "StageFixture.h"

#include "platform/Canvas.h"
#include "platform/ListBox.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {

using StageStartUpTest = StageTest;

TEST_F(StageStartUpTest, TheStageIsInFrontAndTheStudioOfTorsaBehindItIsWindowTwo)
{
    StageWindow* stage = start();
    ASSERT_TRUE(stage);
    EXPECT_EQ(all<StageWindow>().size(), 1u);
    EXPECT_TRUE(stage->isVisible());
    EXPECT_EQ(windows::front(), stage);
    EXPECT_EQ(stage->title(), "Stage & Scenes");
    EXPECT_EQ(stage->contentWidth(), 790);
    EXPECT_EQ(stage->contentHeight(), 500);

    // Window 1 is the hidden face server; the stage's studio is window 2, shown, and the
    // first and only entry of the Windows menu.
    EXPECT_EQ(app->TVXwindowCount, 2);
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(torsa);
    EXPECT_NE(torsa, app->faceServer);
    EXPECT_TRUE(torsa->isVisible());
    EXPECT_TRUE(torsa->hasModel());
    EXPECT_EQ(torsa->modelName(), "Torsa");
    EXPECT_EQ(torsa->title(), "Torsa lighting");
    EXPECT_EQ(windowsMenuEntries(), QStringList{"Torsa lighting"});
    // It stands at the first place of the window cascade.
    EXPECT_EQ(QPoint(torsa->left(), torsa->top()), QPoint(50, 90));
    // Both studios hold the stage's backdrop itself: the inner one fetched it while the
    // stage was still opening.
    EXPECT_EQ(torsa->stageDropPic(), stage->getDropImage());
    EXPECT_EQ(app->faceServer->stageDropPic(), stage->getDropImage());
    // No busy cursor is left behind.
    EXPECT_EQ(stage->watchDepth(), 0);
    EXPECT_EQ(torsa->watchDepth(), 0);
}

TEST_F(StageStartUpTest, EightDropLightsNumberedInTheOrderTheWindowMakesThem)
{
    StageWindow* stage = start();
    struct Expected {
        int light;
        int member;
        int left;
        int top;
        const char* gel;
        Color colour;
        int level;
    };
    const Color red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
    const Expected table[] = {
        {1, 8, 240, 11, "RED", red, 0},    {2, 1, 302, 11, "GRN", green, 0},  {3, 2, 364, 11, "BLUE", blue, 100},
        {4, 6, 178, 11, "NC", white, 0},   {5, 7, 364, 311, "BLUE", blue, 0}, {6, 5, 302, 311, "GRN", green, 0},
        {7, 4, 237, 311, "RED", red, 0},   {8, 3, 178, 311, "NC", white, 0},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.light);
        StageWindow::DropLight* light = stage->dropLight(e.light);
        ASSERT_TRUE(light);
        EXPECT_EQ(light->num(), e.light);
        EXPECT_EQ(light->controlIndex(), e.member);
        EXPECT_EQ(light->index(), e.member);
        EXPECT_EQ(stage->dropLightMember(e.member), light);
        EXPECT_TRUE(light->isHanging());
        EXPECT_FALSE(light->isSelected());
        EXPECT_EQ(light->getColorName(), e.gel);
        EXPECT_EQ(light->getFilterColor(), e.colour);
        EXPECT_EQ(light->getLevel(), e.level);
        EXPECT_EQ(light->getGobo(), 0);
        // The control stands where the light says, in window coordinates; its width
        // follows the lamp's texts.
        EXPECT_EQ(QPoint(light->Control::left(), light->Control::top()), QPoint(e.left, e.top));
        EXPECT_EQ(QPoint(light->left(), light->top()), QPoint(e.left, e.top));
        EXPECT_EQ(light->QWidget::width(), light->width());
        EXPECT_EQ(light->QWidget::height(), 20);
        EXPECT_GT(light->width(), 18);
        EXPECT_TRUE(light->isVisible());
        EXPECT_EQ(light->parentWidget(), stage->rectStage());
    }
    EXPECT_EQ(stage->dropLight(0), nullptr);
    EXPECT_EQ(stage->dropLight(9), nullptr);
    EXPECT_EQ(stage->selectedCount(), 0);
}

TEST_F(StageStartUpTest, ThreeStagePicturesAndAWhiteBackdropInstalledAtItsOwnSize)
{
    StageWindow* stage = start();
    const PicturePtr image = stage->getDropImage();
    ASSERT_TRUE(image && stage->colorDropPic() && stage->colorLightPic());
    for (const PicturePtr& p : {image, stage->colorDropPic(), stage->colorLightPic()})
        EXPECT_EQ(p->bounds(), QRect(0, 0, 480, 264));
    EXPECT_NE(image, stage->colorDropPic());
    EXPECT_NE(image, stage->colorLightPic());
    EXPECT_NE(stage->colorDropPic(), stage->colorLightPic());
    EXPECT_EQ(stage->getDropImage(), image); // the same object on every call

    // Kind 1, white: installed at magnification 1 about its own centre, the view the
    // picture itself.
    EXPECT_EQ(stage->dropNum(), 1);
    EXPECT_EQ(stage->dropMag(), 1.0f);
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(240, 132));
    ASSERT_TRUE(stage->originalDrop() && stage->dropPicture());
    EXPECT_EQ(stage->dropPicture(), stage->originalDrop()); // held as it is: it has no mask
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 480, 264));
    // Lit by drop light 3, blue at full, at the top, fading to black at the bottom.
    for (int y = 0; y < 264; y += 11)
        for (int x = 0; x < 480; x += 13) {
            ASSERT_EQ(rgb(*stage->colorDropPic(), x, y), 0xFFFFFFu) << x << "," << y;
            const uint32_t blue = uint32_t(255 * float((264 - y) / 264.0));
            ASSERT_EQ(rgb(*stage->colorLightPic(), x, y), blue) << x << "," << y;
            ASSERT_EQ(rgb(*image, x, y), y < 262 && x < 479 ? (255 * blue) >> 8 : 0u) << x << "," << y;
        }
    EXPECT_FALSE(stage->worklight());
    EXPECT_FALSE(stage->dropLocked());
    EXPECT_FALSE(stage->showGrid());
    EXPECT_FALSE(stage->anyDropCustom());

    // The Backdrop menu shows kind 1, no worklight and no grid.
    for (const char* item : {"BackdropWhite", "BackdropBlue", "BackdropBlack", "BackdropGrey", "BackdropColors",
                             "BackdropCustom", "BackdropWorklight", "BackdropGrid"}) {
        SCOPED_TRACE(item);
        EXPECT_EQ(bar().item(item)->checked(), QLatin1String(item) == QLatin1String("BackdropWhite"));
    }

    // The stage canvas and the hidden canvDrop have blank pictures of their own sizes.
    ASSERT_TRUE(stage->stageCanvas1()->backdrop());
    EXPECT_EQ(stage->stageCanvas1()->backdrop()->bounds(), QRect(0, 0, 480, 264));
    ASSERT_TRUE(stage->canvDrop()->backdrop());
    EXPECT_EQ(stage->canvDrop()->backdrop()->bounds(), QRect(0, 0, 200, 120));
    EXPECT_FALSE(stage->canvDrop()->isVisible());
}

TEST_F(StageStartUpTest, TorsaStandsInTheMiddleOfTheStageAtItsFrontEdge)
{
    StageWindow* stage = start();
    StudioWindow* torsa = app->getStudioWindowByNumber(2);
    StageModel* model = stage->stageModels();
    ASSERT_TRUE(model && torsa);
    EXPECT_EQ(model->link(), nullptr); // the only model
    EXPECT_EQ(model->getStudioWindow(), torsa);
    EXPECT_EQ(model->getStageWindow(), stage);
    EXPECT_FALSE(model->isSelected());
    EXPECT_GT(model->index(), 0);
    EXPECT_EQ(model->getInfo().modelName, "Torsa");
    EXPECT_EQ(model->getInfo().isFlat, torsa->modelIsFlat());
    EXPECT_EQ(model->getInfo().isFixSize, torsa->modelIsFixedSize());
    EXPECT_FALSE(model->getInfo().flip);

    // Three quarters of the studio's lit model, centred on x 278 (the canvas's left plus
    // half its width), its lower edge 3 pixels below the canvas's lower edge (y 303).
    const PicturePtr pic = model->getPic();
    ASSERT_TRUE(pic && pic->hasMask());
    EXPECT_EQ(pic->bounds(), torsa->getObjectPicture()->bounds());
    const int w = pic->width() * 3 / 4;
    const int h = pic->height() * 3 / 4;
    ASSERT_GT(w, 0);
    EXPECT_EQ(model->width(), w);
    EXPECT_EQ(model->height(), h);
    EXPECT_EQ(model->left(), int(278 - w / 2.0));
    EXPECT_EQ(model->top() + h, 303 + 3);
    EXPECT_EQ(model->basey(), 3);
    EXPECT_EQ(QPoint(model->getInfo().canvasLeft, model->getInfo().canvasTop), QPoint(model->left(), model->top()));
    EXPECT_EQ(QRect(model->getInfo().boxLeft, model->getInfo().boxTop, model->getInfo().boxWidth,
                    model->getInfo().boxHeight),
              QRect(0, 0, w, h));

    // The hidden template is no model.
    const StageWindow::PlacedModel& templ = stage->modelTemplate();
    EXPECT_EQ(templ.index(), 0);
    EXPECT_EQ(templ.bounds(), QRect(330, 110, 32, 32));

    // The stage picture shows the figure through its silhouette over the white backdrop,
    // scaled to the model's size, with black lines at the left and bottom edges.
    const PicturePtr shown = stage->getStagePicture(false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->bounds(), QRect(0, 0, 480, 264));
    int figurePixels = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const int x = model->left() - 38 + i;
            const int y = model->top() - 39 + j;
            if (x < 1 || x >= 480 || y < 0 || y >= 263)
                continue;
            const int sx = Picture::mapCoord(i, 0, pic->width(), w);
            const int sy = Picture::mapCoord(j, 0, pic->height(), h);
            const uint8_t level = pic->maskLevel(sx, sy);
            if (level == 0) {
                ASSERT_EQ(rgb(*shown, x, y), rgb(*pic, sx, sy)) << x << "," << y;
                ++figurePixels;
            } else if (level == 255) {
                ASSERT_EQ(rgb(*shown, x, y), rgb(*stage->getDropImage(), x, y)) << x << "," << y;
            }
        }
    EXPECT_GT(figurePixels, 1000);
    for (int y = 0; y < 264; ++y)
        ASSERT_EQ(rgb(*shown, 0, y), 0u) << y;
    for (int x = 0; x < 480; ++x)
        ASSERT_EQ(rgb(*shown, x, 263), 0u) << x;
    // Away from the figure the lit backdrop shows.
    EXPECT_EQ(rgb(*shown, 100, 100), rgb(*stage->getDropImage(), 100, 100));

    // On screen the same picture shows, its two edge lines in the window's colour.
    PicturePtr window = Picture::create(790, 500, colors::black);
    stage->drawInto(*window, 0, 0);
    EXPECT_EQ(rgb(*window, 38, 150), 0x262626u);
    EXPECT_EQ(rgb(*window, 200, 39 + 263), 0x262626u);
    EXPECT_EQ(rgb(*window, 200, 150), rgb(*shown, 162, 111));
    for (int y = 1; y < 262; y += 3)
        for (int x = 1; x < 479; x += 3)
            ASSERT_EQ(rgb(*window, 38 + x, 39 + y), rgb(*shown, x, y)) << x << "," << y;
}

TEST_F(StageStartUpTest, TheFaceServersModelCountsAsAStageChangeAndTheSceneListIsUnchanged)
{
    StageWindow* stage = start();
    EXPECT_TRUE(stage->dirtyStage());
    EXPECT_FALSE(stage->dirtyScenes());
    EXPECT_EQ(stage->nextSceneNumber(), 0);
}

TEST_F(StageStartUpTest, TheLayoutStandsAtItsWindowCoordinates)
{
    StageWindow* stage = start();
    struct Place {
        const char* name;
        QRect rect;
        bool visible;
    };
    const Place places[] = {
        {"rectStage", {27, 5, 500, 333}, true},        {"stageCanvas1", {38, 39, 480, 264}, true},
        {"canvDrop", {106, 145, 200, 120}, false},     {"canvControlPane", {5, 337, 780, 153}, true},
        {"lbColorSel", {20, 365, 561, 121}, true},     {"lbColorSpecial", {593, 365, 95, 108}, true},
        {"canvLevel", {737, 365, 30, 108}, true},      {"pbLevel4", {700, 365, 32, 16}, true},
        {"pbLevel3", {700, 387, 32, 16}, true},        {"pbLevel2", {700, 409, 32, 16}, true},
        {"pbLevel1", {700, 431, 32, 16}, true},        {"pbLevel0", {700, 453, 32, 16}, true},
        {"stCmdLine", {20, 345, 561, 20}, true},       {"StaticText1", {616, 345, 72, 20}, true},
        {"StaticText7", {719, 346, 48, 20}, true},     {"ListBox1", {530, 39, 254, 66}, true},
        {"StaticText2", {532, 11, 51, 11}, true},      {"StaticText3", {38, 9, 111, 15}, true},
        {"StaticText4", {568, 23, 51, 11}, true},      {"StaticText5", {679, 23, 30, 16}, true},
        {"StaticText6", {745, 23, 30, 16}, true},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* widget = stage->findChild<QWidget*>(QLatin1String(p.name));
        ASSERT_TRUE(widget);
        auto* control = dynamic_cast<Control*>(widget);
        ASSERT_TRUE(control);
        EXPECT_EQ(QRect(control->left(), control->top(), widget->width(), widget->height()), p.rect);
        EXPECT_EQ(widget->isVisible(), p.visible);
    }

    // Labels and captions.
    const std::pair<const char*, const char*> texts[] = {{"StaticText1", "Quick Colors"}, {"StaticText7", "Intensity"},
                                                         {"StaticText2", "Scenes"},       {"StaticText3", "Stage"},
                                                         {"StaticText4", "Picture"},      {"StaticText5", "Note"},
                                                         {"StaticText6", "Secs"},         {"stCmdLine", ""}};
    for (auto [name, text] : texts) {
        auto* label = dynamic_cast<StaticText*>(stage->findChild<QWidget*>(QLatin1String(name)));
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->text(), QLatin1String(text)) << name;
    }
    const std::pair<int, const char*> captions[] = {{0, "0"}, {1, "25"}, {2, "50"}, {3, "75"}, {4, "FL"}};
    for (auto [index, caption] : captions) {
        ASSERT_TRUE(stage->levelButton(index));
        EXPECT_EQ(stage->levelButton(index)->caption(), QLatin1String(caption));
        EXPECT_EQ(stage->levelButton(index)->index(), index);
    }

    // The scene list: scene number (hidden), picture, note and seconds; rows of one small
    // stage picture; the note and the seconds edited in place.
    ListBox* scenes = stage->ListBox1();
    EXPECT_EQ(scenes->columnCount(), 4);
    EXPECT_EQ(scenes->columnWidth(0), 0);
    EXPECT_EQ(scenes->columnWidth(1), 120);
    EXPECT_EQ(scenes->columnWidth(3), 25);
    EXPECT_EQ(scenes->columnWidth(2), 254 - 145);
    EXPECT_EQ(scenes->rowHeight(), 66);
    EXPECT_EQ(scenes->textSize(), 10);
    EXPECT_EQ(scenes->rowCount(), 0);
    EXPECT_FALSE(scenes->columnEditable(1));
    EXPECT_TRUE(scenes->columnEditable(2));
    EXPECT_TRUE(scenes->columnEditable(3));
    // The palettes: rows 15 high; the Quick Colors in two columns.
    EXPECT_EQ(stage->lbColorSel()->rowHeight(), 15);
    EXPECT_EQ(stage->lbColorSpecial()->rowHeight(), 15);
    EXPECT_EQ(stage->lbColorSpecial()->columnCount(), 2);
    // Nothing starts the stage's timer.
    EXPECT_EQ(stage->timer1().mode(), Timer::Mode::off);
    EXPECT_EQ(stage->timer1().period(), 100);
}

// Models folders without the default model: the stage's studio takes Model > Add's
// first item, and with no Models folder at all a studio without a model, whose empty
// picture the stage still places.
TEST_F(StageStartUpTest, WithoutTorsaTheStageTakesTheFirstItemOfModelAdd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir built(QDir(QCoreApplication::applicationDirPath()).filePath("Models"));
    const QDir models(QDir(dir.path()).filePath("Models"));
    ASSERT_TRUE(QDir().mkpath(models.path()));
    for (const char* file : {"Sphere.tmd", "Set-Column.tmd"})
        ASSERT_TRUE(QFile::copy(built.filePath(file), models.filePath(file)));
    folders::setAppFolderOverride(dir.path());

    StageWindow* stage = start();
    StudioWindow* studio = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(stage && studio);
    EXPECT_EQ(app->getModelIndexFromName("Torsa"), 0);
    EXPECT_EQ(studio->modelName(), "Sphere");
    EXPECT_EQ(windowsMenuEntries(), QStringList{"Sphere lighting"});
    EXPECT_TRUE(scripted->messages.empty());
    StageModel* model = stage->stageModels();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getInfo().modelName, "Sphere");
    EXPECT_EQ(model->getPic()->bounds(), studio->getObjectPicture()->bounds());
    EXPECT_EQ(model->top() + model->height(), 306);
}

TEST_F(StageStartUpTest, WithoutAModelsFolderTheStagePlacesTheStudiosEmptyPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    folders::setAppFolderOverride(dir.path());

    StageWindow* stage = start();
    StudioWindow* studio = app->getStudioWindowByNumber(2);
    ASSERT_TRUE(stage && studio);
    EXPECT_FALSE(studio->hasModel());
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot find models folder."});
    StageModel* model = stage->stageModels();
    ASSERT_TRUE(model);
    // The 10 x 10 picture that shows nothing, at three quarters: 7 x 7 about x 278.
    EXPECT_EQ(QRect(model->left(), model->top(), model->width(), model->height()),
              QRect(274, 299, 7, 7));
    const PicturePtr shown = stage->getStagePicture(false);
    for (int y = 255; y < 263; ++y)
        for (int x = 234; x < 246; ++x)
            ASSERT_EQ(rgb(*shown, x, y), rgb(*stage->getDropImage(), x, y));
    // The message that stands in for the missing folder cannot be chosen.
    EXPECT_FALSE(enabled(ModelAddItem::itemName, 1));
}

} // namespace
