// The colour key a studio draws for the stage: which lights each pass draws, where
// their lines run and where their labels stand.
#include "SelectionFixture.h"

namespace {

const Color amber(250, 160, 60);
const Color green(40, 200, 90);
// The stage picture under the key, neither black nor white, so outline and lettering show.
const Color ground(50, 50, 50);

class ColorKeyTest : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        // Light 2 of the fixture is taken down: each test hangs its own.
        w->light(2)->setSelected(false);
        w->light(2)->setHang(false);
        w->selectionChanged();
    }

    // The key of one pass drawn on the ground around the anchor.
    PicturePtr key(int pass, QPoint anchor = QPoint(400, 271)) const
    {
        PicturePtr p = Picture::create(800, 520, ground);
        Graphics g(*p);
        w->drawColorKey(g, anchor.x(), anchor.y(), pass);
        return p;
    }
    static bool untouched(const Picture& p)
    {
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                if (p.pixel(x, y) != ground)
                    return false;
        return true;
    }
    static bool anyPixel(const Picture& p, const QRect& r, Color c)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (QRect(0, 0, p.width(), p.height()).contains(x, y) && p.pixel(x, y) == c)
                    return true;
        return false;
    }

    // The line's coloured end: the lamp point 20 pixels lower, moved with the view's
    // centre onto the anchor, taken 1 / 1.95 of the way from the anchor.
    QPoint lineEnd(int light, QPoint anchor) const
    {
        const cLight* lc = w->light(light);
        const double x1 = lc->left() + 7 + (anchor.x() - 400);
        const double y1 = lc->top() + 7 + 20 + (anchor.y() - 271);
        return {int(anchor.x() + (x1 - anchor.x()) / 1.95), int(anchor.y() + (y1 - anchor.y()) / 1.95)};
    }
};

TEST_F(ColorKeyTest, EachPassDrawsTheLightsOnItsSideOfTheModel)
{
    EXPECT_TRUE(untouched(*key(0)));
    EXPECT_TRUE(untouched(*key(1)));
    hang(1, amber, 100);   // portal 1, in front of the model
    hang(10, green, 50);   // portal 2, at the model's depth
    hang(16, Color(0, 0, 250), 0); // at level 0: no line
    const QPoint anchor(400, 271);

    const PicturePtr front = key(1);
    const PicturePtr back = key(0);
    // At the anchor: the gel's colour inside the black outline, whose wider pen reaches
    // two pixels beyond it down and to the right.
    EXPECT_EQ(front->pixel(400, 271), amber);
    EXPECT_EQ(front->pixel(401, 272), amber);
    EXPECT_EQ(front->pixel(402, 273), colors::black);
    EXPECT_EQ(back->pixel(400, 271), green);
    // Each line reaches its far end in its own pass only.
    const QPoint amberEnd = lineEnd(1, anchor);
    const QPoint greenEnd = lineEnd(10, anchor);
    EXPECT_EQ(front->pixel(amberEnd.x(), amberEnd.y()), amber);
    EXPECT_EQ(back->pixel(amberEnd.x(), amberEnd.y()), ground);
    EXPECT_EQ(back->pixel(greenEnd.x(), greenEnd.y()), green);
    EXPECT_FALSE(anyPixel(*back, back->bounds(), amber));
    EXPECT_FALSE(anyPixel(*front, front->bounds(), green));
    EXPECT_FALSE(anyPixel(*back, back->bounds(), Color(0, 0, 250)));
    EXPECT_FALSE(anyPixel(*front, front->bounds(), Color(0, 0, 250)));
    // Any other pass draws nothing.
    EXPECT_TRUE(untouched(*key(2)));
}

TEST_F(ColorKeyTest, LabelsStandBeyondTheLineOnTheSideItRunsTo)
{
    hang(1, amber, 100); // up and to the left
    hang(10, green, 100); // up and to the right
    const QPoint anchor(200, 300);
    for (int light : {1, 10}) {
        SCOPED_TRACE(light);
        const PicturePtr p = key(light == 1 ? 1 : 0, anchor);
        const QPoint end = lineEnd(light, anchor);
        const bool left = light == 1;
        EXPECT_EQ(end.x() < anchor.x(), left);
        // White lettering above the end (the line runs upward), left or right of it;
        // nothing white on the other side.
        const QRect leftOfEnd(end.x() - 60, end.y() - 18, 52, 16);
        const QRect rightOfEnd(end.x() + 7, end.y() - 18, 52, 16);
        EXPECT_EQ(anyPixel(*p, leftOfEnd, colors::white), left);
        EXPECT_EQ(anyPixel(*p, rightOfEnd, colors::white), !left);
        // Its black shadow one pixel down and to the right.
        EXPECT_TRUE(anyPixel(*p, left ? leftOfEnd.translated(1, 1) : rightOfEnd.translated(1, 1), colors::black));
    }
}

TEST_F(ColorKeyTest, AtTheViewsCentreALineRunsTowardTheLampAndALightWithoutGelIsWhite)
{
    hang(9, colors::white, 100);
    w->light(9)->haveColor(colors::white, QStringLiteral("NC"));
    const PicturePtr p = key(0);
    const QPoint end = lineEnd(9, QPoint(400, 271));
    // Straight up from the centre: light 9 stands above the model view's middle.
    EXPECT_EQ(end.x(), 400 + (w->light(9)->left() + 7 - 400) * 100 / 195);
    EXPECT_EQ(p->pixel(end.x(), end.y()), colors::white);
    EXPECT_EQ(p->pixel(400, 271), colors::white);
}

} // namespace
