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
    // The smallest rectangle holding every pixel of colour c within `area` (the whole
    // picture when empty); empty when there is none.
    static QRect extent(const Picture& p, Color c, QRect area = {})
    {
        if (area.isEmpty())
            area = p.bounds();
        QRect r;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (p.pixel(x, y) == c)
                    r |= QRect(x, y, 1, 1);
        return r;
    }
    // Where a label's white lettering lies when its text starts at x with its baseline
    // at y, in the key's text size.
    static QRect lettering(const QString& name, int x, int y)
    {
        PicturePtr p = Picture::create(200, 60, ground);
        {
            Graphics g(*p);
            g.textSize = 12;
            g.foreColor = colors::white;
            g.drawString(name, 20, 40);
        }
        return extent(*p, colors::white).translated(x - 20, y - 40);
    }
    // The width of a label's text in the key's text size.
    static int textWidth(const QString& name)
    {
        PicturePtr p = Picture::create(1, 1, ground);
        Graphics g(*p);
        g.textSize = 12;
        return g.stringWidth(name);
    }
};

// Lamp points of the rig used here (the light's place on the 800-pixel grid, which
// stands at the window's top): light 1 at (98, 64), light 10 at (647, 89). A line's
// coloured end lies 1 / 1.95 of the way from the anchor to the far point, the lamp point
// 20 pixels lower moved with the model view's centre (400, 271) onto the anchor.

TEST_F(ColorKeyTest, EachPassDrawsTheLightsOnItsSideOfTheModel)
{
    EXPECT_TRUE(untouched(*key(0)));
    EXPECT_TRUE(untouched(*key(1)));
    hang(1, amber, 100);   // portal 1, in front of the model
    hang(10, green, 50);   // portal 2, at the model's depth
    hang(16, Color(0, 0, 250), 0); // at level 0: no line

    const PicturePtr front = key(1);
    const PicturePtr back = key(0);
    // At the anchor: the gel's colour inside the black outline, whose wider pen reaches
    // two pixels beyond it down and to the right.
    EXPECT_EQ(front->pixel(400, 271), amber);
    EXPECT_EQ(front->pixel(401, 272), amber);
    EXPECT_EQ(front->pixel(402, 273), colors::black);
    EXPECT_EQ(back->pixel(400, 271), green);
    // Each line reaches its far end in its own pass only: light 1's far point is
    // (98, 84), 400 - 302 / 1.95 = 245.1 and 271 - 187 / 1.95 = 175.1; light 10's is
    // (647, 109), 400 + 247 / 1.95 = 526.7 and 271 - 162 / 1.95 = 187.9.
    const QPoint amberEnd(245, 175);
    const QPoint greenEnd(526, 187);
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
    // The anchor 200 to the left of the view's centre and 29 below it: light 1's far
    // point is (-102, 113), its end 200 - 302 / 1.95 = 45.1 and 300 - 187 / 1.95 = 204.1;
    // light 10's far point is (447, 138), its end 200 + 247 / 1.95 = 326.7 and
    // 300 - 162 / 1.95 = 216.9.
    const QPoint anchor(200, 300);
    for (auto [light, end] : {std::pair{1, QPoint(45, 204)}, std::pair{10, QPoint(326, 216)}}) {
        SCOPED_TRACE(light);
        const PicturePtr p = key(light == 1 ? 1 : 0, anchor);
        EXPECT_EQ(p->pixel(end.x(), end.y()), light == 1 ? amber : green);
        const bool left = light == 1;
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
    // With the anchor at the view's centre the far point is light 9's lamp point (400, 89)
    // 20 pixels lower: the line runs straight up to 271 - 162 / 1.95 = 187.9, white.
    for (int y : {187, 230, 271})
        EXPECT_EQ(p->pixel(400, y), colors::white) << y;
    EXPECT_EQ(p->pixel(400, 186), ground);
    // Its label "NC" in white to the right of the end, at x 408 - 1, baseline 183 - 1.
    EXPECT_EQ(extent(*p, colors::white, QRect(402, 0, 398, 520)), lettering(QStringLiteral("NC"), 407, 182));
}

// Lights whose lamp stands on the centre line have lines straight up or down: the label
// stands left of the end for a light in front of the model, right of it for one at or
// behind it; a line that runs down has its label's baseline 6 below the end, one that
// runs up 4 above it. The far point is the lamp point 20 lower; the end lies 1 / 1.95 and
// the quarter point 1 / 4.1 of the way there from the anchor at the view's centre.
TEST_F(ColorKeyTest, StraightLinesPutTheLabelBySideOfTheModelAndItsBaselineByDirection)
{
    struct Row {
        int light;
        int lampY;
        bool inFront;
        int endY;     // 271 + (lampY + 20 - 271) / 1.95, truncated
        int baseline; // endY - 4 up, endY + 6 down
    };
    const Row rows[] = {
        {2, 64, true, 175, 171},   // portal 1: 271 - 187 / 1.95 = 175.1
        {9, 89, false, 187, 183},  // portal 2, the model's depth: 271 - 162 / 1.95 = 187.9
        {16, 110, false, 198, 194}, // portal 3: 271 - 141 / 1.95 = 198.7
        {30, 14, true, 149, 145},  // front of house: 271 - 237 / 1.95 = 149.5
        {69, 39, true, 162, 158},  // balcony: 271 - 212 / 1.95 = 162.3
        {48, 370, true, 332, 338}, // footlight, down: 271 + 119 / 1.95 = 332.0, quarter 300
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.light);
        for (int i = 1; i <= StudioWindow::lightCount; ++i)
            w->light(i)->setHang(false);
        hang(r.light, amber, 100);
        const QString name = QStringLiteral("G%1").arg(r.light);
        PicturePtr p = Picture::create(800, 520, ground);
        {
            Graphics g(*p);
            w->drawColorKey(g, 400, 271, r.inFront ? 1 : 0);
            // The drawing leaves the pen 2 x 2, the text size 12 and white.
            EXPECT_EQ(g.penWidth, 2);
            EXPECT_EQ(g.penHeight, 2);
            EXPECT_EQ(g.textSize, 12);
            EXPECT_EQ(g.foreColor, colors::white);
        }

        EXPECT_EQ(p->pixel(400, r.endY), amber);
        const int beyond = r.endY < 271 ? r.endY - 1 : r.endY + 2;
        EXPECT_EQ(p->pixel(400, beyond), ground);
        // The white copy of the label stands one pixel up and left of the text's place.
        const int left = r.inFront ? 400 - textWidth(name) - 7 : 400 + 8;
        EXPECT_EQ(extent(*p, colors::white), lettering(name, left - 1, r.baseline - 1));
    }
}

} // namespace
