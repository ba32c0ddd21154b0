// The light information panel (its text for lights of the rig, its half-covering grey)
// and the face view, which shows the face server lit like the studio.
#include "SelectionFixture.h"

#include "FixtureModels.h"

#include <QTest>

namespace {

struct InfoCase {
    int light;
    const char* lines; // after "Selected light is:", separated by "/"
};

const InfoCase infoCases[] = {
    {1, "17 feet above the deck/12 feet stage right of model/8 feet downstage of model/18 foot throw/"
        "37 degree elevation angle/56 degree side angle"},
    {2, "17 feet above the deck/Centered on model/8 feet downstage of model/14 foot throw/"
        "54 degree elevation angle/direct front light"},
    {8, "17 feet above the deck/12 feet stage right of model/Direct sidelight to model/16 foot throw/"
        "43 degree elevation angle"},
    // Straight above the model: no elevation, no angle.
    {9, "17 feet above the deck/Centered on model/Direct downlight on model/11 foot throw"},
    {16, "17 feet above the deck/Centered on model/8 feet upstage of model/14 foot throw/"
         "54 degree elevation angle/direct back light"},
    {28, "17 feet above the deck/12 feet stage right of model/16 feet downstage of model/23 foot throw/"
         "29 degree elevation angle/37 degree side angle"},
    {48, "0 feet above the deck/Centered on model/8 feet downstage of model/10 foot throw/"
         "-37 degree elevation angle/direct front light"},
    // Boom bases one foot up: the singular and a side angle from the right.
    {5, "1 foot above the deck/12 feet stage left of model/8 feet downstage of model/15 foot throw/"
        "-19 degree elevation angle/56 degree side angle"},
    {19, "1 foot above the deck/12 feet stage left of model/8 feet upstage of model/15 foot throw/"
         "-19 degree elevation angle/56 degree back angle"},
};

class InfoAndFaceTest : public SelectionTest {
protected:
    static bool choose(const char* item) { return AppMenuBar::instance()->choose(QLatin1String(item)); }
    Canvas* control(const char* name) const { return w->findChild<Canvas*>(QLatin1String(name)); }

    static QString expectedText(const char* lines)
    {
        QString text = QStringLiteral("Selected light is:\r");
        for (const QString& l : QString::fromLatin1(lines).split(QLatin1Char('/')))
            text += l + QLatin1Char('\r');
        return text;
    }

    // A face server as the application makes one: hidden, its model a face picture
    // (here a box in the top-left corner that the face view shows, fully lit in the
    // views of lights 1 to 7).
    StudioWindow* makeFaceServer()
    {
        StudioWindow* server = StudioWindow::create(*app, false);
        server->setFaceServer(true);
        server->installModel(boxModel(header(10, 10, 60, 80), litViews), false);
        server->hide();
        app->faceServer = server;
        return server;
    }

    void clickFace(QPoint releaseAt = QPoint(10, 10))
    {
        Canvas* face = control("canFace");
        QTest::mousePress(face, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(face, Qt::LeftButton, {}, releaseAt);
    }
    QRect faceBounds() const
    {
        Canvas* face = control("canFace");
        return {face->left(), face->top(), face->QWidget::width(), face->QWidget::height()};
    }
    PicturePtr windowPicture() const
    {
        PicturePtr p = Picture::create(w->contentWidth(), w->contentHeight(), colors::black);
        w->drawInto(*p, 0, 0);
        return p;
    }
};

TEST_F(InfoAndFaceTest, ThePanelDescribesWhereTheOneSelectedLightHangs)
{
    for (const InfoCase& c : infoCases) {
        SCOPED_TRACE(c.light);
        hang(c.light, Color(60, 60, 60), 50);
        select({c.light});
        EXPECT_EQ(w->infoText(), expectedText(c.lines));
    }
}

TEST_F(InfoAndFaceTest, ShowInfoDescribesTheSelectedLightAndHalfCoversTheView)
{
    hang(9, Color(60, 60, 60), 50);
    select({9});
    EXPECT_FALSE(choose("LightsShowInfo"));
    EXPECT_EQ(w->infoText(), expectedText(infoCases[3].lines));
    const PicturePtr shown = windowPicture();
    // The panel (300, 221, 200 x 150) over the black foot of the model view: grey
    // &h808080 at half strength over black.
    const Color under = shown->pixel(480, 365);
    EXPECT_NEAR(under.red, 64, 1);
    EXPECT_EQ(under.red, under.green);
    EXPECT_EQ(under.red, under.blue);
    // White text from (10, 20) on.
    bool text = false;
    for (int y = 221 + 8; y < 221 + 22 && !text; ++y)
        for (int x = 300 + 10; x < 300 + 120 && !text; ++x)
            text = shown->pixel(x, y) == colors::white;
    EXPECT_TRUE(text);

    // Several lights: the selection's own text.
    select({2, 9});
    EXPECT_EQ(w->infoText(), QStringLiteral("Select a single light\rto see its information."));
    EXPECT_FALSE(choose("LightsShowInfo"));
    EXPECT_EQ(windowPicture()->pixel(480, 365), colors::black);
}

TEST_F(InfoAndFaceTest, TheClosedFaceViewIsACaptionedTabThatOpensWithAClick)
{
    makeFaceServer();
    EXPECT_EQ(faceBounds(), QRect(8, 353, 75, 20));
    const PicturePtr closed = windowPicture();
    EXPECT_EQ(closed->pixel(8, 353), Color(0x20, 0x20, 0x20));      // the frame
    EXPECT_EQ(closed->pixel(8 + 74, 353 + 19), Color(0x20, 0x20, 0x20));
    bool caption = false;
    for (int y = 353 + 4; y <= 353 + 13; ++y)
        for (int x = 8 + 27; x < 8 + 55; ++x)
            caption = caption || closed->pixel(x, y) == Color(0xC0, 0xC0, 0xC0);
    EXPECT_TRUE(caption);

    clickFace();
    EXPECT_TRUE(w->faceShowing());
    EXPECT_EQ(faceBounds(), QRect(8, 273, 75, 100));
    // Released outside the view, the press still toggles it.
    clickFace(QPoint(300, -200));
    EXPECT_FALSE(w->faceShowing());
    EXPECT_EQ(faceBounds(), QRect(8, 353, 75, 20));
}

TEST_F(InfoAndFaceTest, TheOpenFaceViewShowsTheFaceServerLitLikeTheStudio)
{
    StudioWindow* server = makeFaceServer();
    hang(5, Color(0, 90, 0), 100);
    w->imageTheScene();
    clickFace();
    ASSERT_TRUE(w->faceShowing());
    // The server took the studio's lighting and its buffer is the view's picture.
    EXPECT_EQ(w->facePic(), server->getFinalPicture());
    for (int i : {2, 5})
        EXPECT_TRUE(server->light(i)->isActive()) << i;
    EXPECT_EQ(server->light(5)->getFilterColor(), Color(0, 90, 0));
    const Picture& face = *server->getFinalPicture();
    // The gels at full, each channel times 255 shifted right by 8.
    EXPECT_EQ(face.pixel(40, 50), Color(59, 89, 0));

    // The view shows the top-left 75 x 100 of the face server's picture, inside its frame.
    const PicturePtr shown = windowPicture();
    for (QPoint p : {QPoint(1, 1), QPoint(40, 50), QPoint(73, 98)})
        EXPECT_EQ(shown->pixel(8 + p.x(), 273 + p.y()), face.pixel(p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_EQ(shown->pixel(8, 273), Color(0x20, 0x20, 0x20));

    // Every render of the studio lights the face again: in solo only the selected light.
    const int renders = server->renderCount();
    EXPECT_TRUE(choose("LightsSolo"));
    EXPECT_TRUE(server->solo());
    EXPECT_GT(server->renderCount(), renders);
    EXPECT_EQ(server->getFinalPicture()->pixel(40, 50), Color(59, 0, 0));
    // The face server's solo is its own: the menu's marks stay the studio's.
    EXPECT_TRUE(AppMenuBar::instance()->item(QStringLiteral("LightsSolo"))->checked());
}

TEST_F(InfoAndFaceTest, AStudioLitLikeTheFreshFaceServerStillShowsTheLitFace)
{
    // Both keep the lighting of their set-up, light 2 at full without a gel; the face
    // server's model came after its last render.
    StudioWindow* server = makeFaceServer();
    StudioWindow* fresh = StudioWindow::create(*app);
    fresh->installModel(squareModel(), false);
    Canvas* face = fresh->findChild<Canvas*>(QStringLiteral("canFace"));
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(fresh->faceShowing());
    EXPECT_EQ(server->getFinalPicture()->pixel(40, 50), Color(254, 254, 254));
}

TEST_F(InfoAndFaceTest, TheFaceServerRedoesOnlyWhatTheStudiosChangeTouches)
{
    StudioWindow* server = makeFaceServer();
    hang(5, Color(0, 90, 0), 100);
    clickFace();
    const Picture& face = *server->getFinalPicture();
    const qint64 cached = server->renderBuffer(4)->writeStamp();
    const int renders = server->renderCount();
    // A render that changes no light leaves the face as it is.
    w->imageTheScene();
    EXPECT_EQ(server->renderCount(), renders);
    // A level step of the selected light 2: the face follows, over its kept cache.
    w->setLevel(50);
    w->changingLevelsDone();
    EXPECT_GT(server->renderCount(), renders);
    EXPECT_EQ(server->renderBuffer(4)->writeStamp(), cached);
    EXPECT_EQ(server->light(2)->getLevel(), 50);
    const Color stepped = face.pixel(40, 50);
    EXPECT_LT(stepped.red, 59);
    EXPECT_EQ(stepped.green, 89);
    // A change of an unselected light sums the cache again.
    w->light(5)->haveLevel(40);
    w->invalidateStaticImage();
    w->imageTheScene();
    EXPECT_NE(server->renderBuffer(4)->writeStamp(), cached);
    EXPECT_LT(face.pixel(40, 50).green, 89);
}

// A face model whose light views are shaded differently, so that lights summed in any
// other way, or a light summed twice or left out, show in the pixels.
PicturePtr shadedFaceModel(int left)
{
    PicturePtr p = boxModel(header(left, 10, 60, 80), litViews);
    for (int v = 1; v < litViews; ++v)
        for (int y = 0; y < modelpic::viewH; ++y)
            for (int x = 0; x < modelpic::viewW; ++x) {
                const int lit = (x * 3 + y * 5 + v * 40) % 256;
                p->setPixel(x, v * modelpic::viewH + y, Color(255 - lit, 255 - lit, 255 - lit));
            }
    return p;
}

TEST_F(InfoAndFaceTest, TheFaceAfterAnySequenceOfChangesIsTheFaceRenderedAfresh)
{
    // The face server keeps what it summed from render to render; after every change
    // its face must be the one a new face server renders from nothing.
    int faceLeft = 10;
    StudioWindow* server = StudioWindow::create(*app, false);
    server->setFaceServer(true);
    server->installModel(shadedFaceModel(faceLeft), false);
    server->hide();
    app->faceServer = server;
    for (int i : {1, 3, 4, 6, 7})
        hang(i, Color(40 * i, 250 - 30 * i, 90), 60 + 5 * i, i == 3);
    clickFace();
    ASSERT_TRUE(w->faceShowing());

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"level steps of the selection",
         [&] {
             for (int l : {70, 71, 100}) {
                 w->setLevel(l);
                 w->imageTheScene();
             }
             w->changingLevelsDone();
         }},
        {"gel of the selection", [&] { w->colorizeSelection(Color(200, 150, 90), QStringLiteral("Amber")); }},
        {"an unselected light hung", [&] { hang(5, Color(250, 120, 40), 100); w->imageTheScene(); }},
        {"another selection", [&] { select({5, 6}); w->imageTheScene(); }},
        {"level of an unselected light",
         [&] {
             w->light(1)->haveLevel(30);
             w->invalidateStaticImage();
             w->imageTheScene();
         }},
        {"the selection taken down", [&] { w->unhangSelection(); w->imageTheScene(); }},
        {"the unselected light hung again", [&] { hang(6, Color(10, 200, 255), 90); w->imageTheScene(); }},
        {"everything selected", [&] { EXPECT_TRUE(choose("EditSelectAll")); w->imageTheScene(); }},
        {"random colours", [&] { w->doRandomColors(); }},
        {"solo", [&] { select({3}); EXPECT_TRUE(choose("LightsSolo")); }},
        {"normal", [&] { EXPECT_TRUE(choose("LightsNormal")); }},
        {"the studio's model", [&] { w->installModel(squareModel(), true); w->imageTheScene(); }},
        {"the face server's model", [&] {
             faceLeft = 14;
             server->installModel(shadedFaceModel(faceLeft), false);
             w->imageTheScene();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        StudioWindow* fresh = StudioWindow::create(*app, false);
        fresh->setFaceServer(true);
        fresh->installModel(shadedFaceModel(faceLeft), false);
        fresh->hide();
        fresh->takeFaceLighting(*w->getState(), w->solo());
        ASSERT_EQ(w->facePic(), server->getFinalPicture());
        const Picture& kept = *server->getFinalPicture();
        const Picture& afresh = *fresh->getFinalPicture();
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x)
                differing += rgb(kept, x, y) != rgb(afresh, x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0);
        EXPECT_NE(rgb(kept, 40, 50), 0u);
    }
}

TEST_F(InfoAndFaceTest, TheExportPictureShowsTheFaceViewOnlyWhileItIsOpen)
{
    StudioWindow* server = makeFaceServer();
    clickFace();
    w->imageTheScene();
    EXPECT_TRUE(AppMenuBar::instance()->choose(QStringLiteral("EditCopyLightingPicture")));
    ASSERT_NE(scripted->clipPicture, nullptr);
    const Picture& face = *server->getFinalPicture();
    EXPECT_EQ(scripted->clipPicture->pixel(8 + 40, 273 + 50), face.pixel(40, 50));
    EXPECT_NE(face.pixel(40, 50), colors::black);
}

} // namespace
