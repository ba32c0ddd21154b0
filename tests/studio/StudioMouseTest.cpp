// Hand-work on a studio: lights hung, moved, copied and taken down by dragging, gels
// and gobos dropped on lights, the rubber band, double clicks and the studio tag.
#include "SelectionFixture.h"

#include "lighting/ColorLibrary.h"
#include "platform/DragDrop.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QLineEdit>

namespace {

QString record(const QString& name, int r, int g, int b, int level, int gobo, const QString& source, int lightNum,
               int window)
{
    DragRecord d;
    d.colorName = name;
    d.theColor = Color(r, g, b);
    d.level = level;
    d.gobo = gobo;
    d.source = source;
    d.lightNum = lightNum;
    d.window = window;
    return d.makeString();
}

QString paletteGel(const QString& name, Color c)
{
    return record(name, c.red, c.green, c.blue, 0, -1, QStringLiteral("mainPalette"), 0, 0);
}

class StudioMouseTest : public SelectionTest {
protected:
    void SetUp() override
    {
        SelectionTest::SetUp();
        scripted->tickCount = 1000;
    }

    // A point inside light i, in window coordinates; the light itself is there.
    QPoint at(StudioWindow& win, int i) const
    {
        RigLight* lc = win.light(i);
        const QPoint p(lc->left() + 5, lc->top() + 5);
        EXPECT_EQ(win.content()->childAt(p), lc) << "light " << i;
        return p;
    }
    QPoint at(int i) const { return at(*w, i); }
    static QPoint centre(const QWidget* box)
    {
        const auto* c = dynamic_cast<const Control*>(box);
        return {c->left() + box->width() / 2, c->top() + box->height() / 2};
    }
    QWidget* child(const char* name) const { return w->findChild<QWidget*>(QLatin1String(name)); }

    // Presses at `from`, drags past the drag distance and releases, the drag dropping
    // on `target` at `to` (window coordinates of the target's window).
    void dragTo(QPoint from, QWidget* target, QPoint to)
    {
        scripted->dropTargets.push_back({target, to});
        testinput::press(*w, from);
        testinput::move(*w, from + QPoint(far, 0));
        testinput::release(*w, from + QPoint(far, 0));
        laterTicks();
    }
    // A drag of this program carrying `text`, dropped on `target`.
    void dropText(const QString& text, QWidget* target)
    {
        scripted->dropTargets.push_back({target, centre(target)});
        DragItem item(child("lbColorSel"), 10, 405, 20, 20);
        item.setText(text);
        item.drag();
    }
    // Far enough from the last press for no double click.
    void laterTicks() { scripted->tickCount += 100; }

    const int far = QApplication::startDragDistance() + 5;
};

TEST_F(StudioMouseTest, TheLightBoxHangsANewLampAtFullOnAnEmptyPosition)
{
    hang(3, Color(0, 40, 0), 50, true);
    const uint32_t before = litModel();
    dragTo(centre(child("lightBox")), w->light(5), at(5));
    ASSERT_EQ(scripted->drags.size(), 1u);
    EXPECT_EQ(scripted->drags[0].text(), QStringLiteral("TVXDrag$NC$255$255$255$100$0$newLight$0$%1").arg(w->winNum()));
    EXPECT_EQ(scripted->drags[0].rect().size(), QSize(20, 20));
    RigLight* lc = w->light(5);
    EXPECT_TRUE(lc->isHanging());
    EXPECT_EQ(lc->getColorName(), "NC");
    EXPECT_EQ(lc->getFilterColor(), colors::white);
    EXPECT_EQ(lc->getLevel(), 100);
    EXPECT_EQ(selectedLights(), std::vector<int>{5});
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_FALSE(w->undoState()->hanging[5]);
    // The render shows it at once.
    EXPECT_NE(lightAlone(5), 0u);
    EXPECT_NE(litModel(), before);
}

TEST_F(StudioMouseTest, ALampHungWhereADoubleClickLeftALevelLightsAtOnce)
{
    // A double click on the empty position stores level 100 there.
    testinput::click(*w, at(5));
    scripted->tickCount += 10;
    testinput::click(*w, at(5));
    ASSERT_FALSE(w->light(5)->isHanging());
    ASSERT_EQ(w->light(5)->getLevel(), 100);
    laterTicks();
    dragTo(centre(child("lightBox")), w->light(5), at(5));
    ASSERT_TRUE(w->light(5)->isHanging());
    EXPECT_NE(lightAlone(5), 0u);
    EXPECT_NE(litModel(), lightAlone(2));
}

TEST_F(StudioMouseTest, ALightDraggedInItsWindowMovesAndToAnotherWindowIsCopied)
{
    RigLight* two = w->light(2);
    two->haveColor(Color(70, 0, 0), QStringLiteral("R70"));
    two->haveLevel(60);
    two->haveGobo(1);
    // Within the window a light moves, whatever keys are held at its press.
    scripted->heldModifiers.option = true;
    dragTo(at(2), w->light(5), at(5));
    scripted->heldModifiers = {};
    ASSERT_EQ(scripted->drags.size(), 1u);
    EXPECT_EQ(scripted->drags[0].text(), QStringLiteral("TVXDrag$R70$70$0$0$60$1$light$2$%1").arg(w->winNum()));
    EXPECT_EQ(scripted->drags[0].rect(), QRect(two->left(), two->top(), 20, 20));
    EXPECT_FALSE(two->isHanging());
    RigLight* five = w->light(5);
    EXPECT_TRUE(five->isHanging());
    EXPECT_EQ(five->getColorName(), "R70");
    EXPECT_EQ(five->getLevel(), 60);
    EXPECT_EQ(five->getGobo(), 1);
    EXPECT_EQ(selectedLights(), std::vector<int>{5});
    EXPECT_EQ(litModel(), lightAlone(5));

    // To another studio: to another number and to the same number, a copy each time.
    StudioWindow* other = StudioWindow::create(*app);
    other->light(2)->setHang(false);
    QCoreApplication::processEvents();
    for (int target : {4, 5}) {
        dragTo(at(5), other->light(target), at(*other, target));
        EXPECT_TRUE(five->isHanging()) << target;
        EXPECT_TRUE(other->light(target)->isHanging()) << target;
        EXPECT_EQ(other->light(target)->getColorName(), "R70");
        EXPECT_EQ(other->light(target)->getLevel(), 60);
        EXPECT_TRUE(other->light(target)->isSelected());
    }

    // Onto itself: nothing, not even a snapshot.
    w->saveUndoState();
    const auto before = w->getState();
    dragTo(at(5), five, at(5));
    EXPECT_TRUE(sameLighting(*w->undoState(), *before));
    EXPECT_TRUE(sameLighting(*w->getState(), *before));

    // Onto another hung light: that light only becomes the only selected one.
    hang(3, Color(0, 30, 0), 40);
    dragTo(at(5), w->light(3), at(3));
    EXPECT_EQ(selectedLights(), std::vector<int>{3});
    EXPECT_EQ(w->light(3)->getColorName(), "G3");
    EXPECT_TRUE(five->isHanging());
}

TEST_F(StudioMouseTest, ControlClickHangsALampThatTheReleaseSelects)
{
    const uint32_t before = litModel();
    scripted->heldModifiers.control = true;
    testinput::click(*w, at(5));
    EXPECT_TRUE(w->light(5)->isHanging());
    EXPECT_EQ(w->light(5)->getColorName(), "NC");
    EXPECT_EQ(w->light(5)->getLevel(), 100);
    EXPECT_EQ(selectedLights(), std::vector<int>{5});
    EXPECT_NE(litModel(), before);
    laterTicks();
    scripted->heldModifiers.shift = true;
    testinput::click(*w, at(6));
    EXPECT_EQ(selectedLights(), (std::vector<int>{5, 6}));

    // A plain click on an empty position does nothing.
    laterTicks();
    scripted->heldModifiers = {};
    testinput::click(*w, at(7));
    EXPECT_FALSE(w->light(7)->isHanging());
    EXPECT_EQ(selectedLights(), (std::vector<int>{5, 6}));
}

TEST_F(StudioMouseTest, ALightDraggedToTheLightBoxGoesDownWithTheSelection)
{
    hang(3, Color(0, 30, 0), 40, true);
    hang(4, Color(0, 0, 30), 40, false);
    hang(5, Color(30, 30, 0), 40, false);
    w->saveUndoState();
    const auto snapshot = w->getState();
    dragTo(at(4), child("lightBox"), centre(child("lightBox")));
    for (int i : {2, 3, 4})
        EXPECT_FALSE(w->light(i)->isHanging()) << i;
    EXPECT_TRUE(w->light(5)->isHanging());
    EXPECT_TRUE(selectedLights().empty());
    EXPECT_EQ(litModel(), lightAlone(5));
    EXPECT_TRUE(sameLighting(*w->undoState(), *snapshot)); // no snapshot

    // A light of another studio dropped on this light box changes nothing here.
    StudioWindow* other = StudioWindow::create(*app);
    QCoreApplication::processEvents();
    w->light(5)->setSelected(true);
    w->selectionChanged();
    dropText(record("G2", 60, 0, 0, 100, 0, "light", 2, other->winNum()), child("lightBox"));
    EXPECT_TRUE(w->light(5)->isHanging());
    EXPECT_TRUE(other->light(2)->isHanging());
}

TEST_F(StudioMouseTest, GelsDroppedOnLightsColourTheSelection)
{
    hang(3, Color(0, 30, 0), 40, false);
    hang(4, Color(0, 0, 30), 40, true); // 2 and 4 selected
    // On a hung, unselected light: only that light, now the only selected one.
    dropText(paletteGel("RED", Color(90, 0, 0)), w->light(3));
    EXPECT_EQ(selectedLights(), std::vector<int>{3});
    EXPECT_EQ(w->light(3)->getColorName(), "RED");
    EXPECT_EQ(w->light(2)->getColorName(), "G2");
    EXPECT_EQ(w->light(4)->getColorName(), "G4");
    // Undo gives back the earlier gel with the new selection.
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_EQ(w->undoState()->colorName[3], "G3");
    EXPECT_TRUE(w->undoState()->selected[3]);
    EXPECT_EQ(litModel(), lightAlone(2) + lightAlone(3) + lightAlone(4));

    // On a selected light: every selected light.
    select({2, 3});
    {
        RenderCounter renders(*w);
        dropText(paletteGel("BLUE", Color(0, 0, 90)), w->light(2));
        EXPECT_EQ(renders.count(), 1);
    }
    EXPECT_EQ(w->light(2)->getColorName(), "BLUE");
    EXPECT_EQ(w->light(3)->getColorName(), "BLUE");
    EXPECT_EQ(w->light(4)->getColorName(), "G4");
    EXPECT_EQ(selectedLights(), (std::vector<int>{2, 3}));

    // Sentinels and records that colour nothing.
    const auto lighting = w->getState();
    for (const QString& text : {paletteGel(QString(), Color(90, 90, 0)), paletteGel("BLACK", colors::black),
                                QStringLiteral("TVXlab%1").arg(w->winNum()), QStringLiteral("hello")}) {
        dropText(text, w->light(2));
        EXPECT_TRUE(sameLighting(*w->getState(), *lighting)) << text.toStdString();
    }
    // A record in text from another program is not lighting.
    DragItem foreign;
    foreign.setText(paletteGel("GREEN", Color(0, 90, 0)));
    dragdrop::dropOn(w->light(2), foreign, at(2));
    EXPECT_EQ(w->light(2)->getColorName(), "BLUE");

    // On an empty position: only the snapshot changes.
    dropText(paletteGel("PINK", Color(90, 40, 40)), w->light(6));
    EXPECT_FALSE(w->light(6)->isHanging());
    EXPECT_TRUE(sameLighting(*w->getState(), *lighting));
    EXPECT_TRUE(sameLighting(*w->undoState(), *lighting));
}

TEST_F(StudioMouseTest, ASwatchDraggedFromThePaletteGelsAnUnselectedLight)
{
    int gel = 0;
    while (gel <= ColorLibrary::colorLast && ColorLibrary::colorRGB[size_t(gel)] == colors::black)
        ++gel;
    ASSERT_LE(gel, ColorLibrary::colorLast);
    auto* palette = w->findChild<ListBox*>(QStringLiteral("lbColorSel"));
    const QRect cell = palette->cellRect(gel / 8, gel % 8);
    const QPoint swatch(palette->left() + cell.center().x(), palette->top() + cell.center().y());
    hang(3, Color(0, 30, 0), 40, false);
    dragTo(swatch, w->light(3), at(3));
    ASSERT_EQ(scripted->drags.size(), 1u);
    EXPECT_EQ(scripted->dropsTaken, std::vector<bool>{true});
    EXPECT_EQ(selectedLights(), std::vector<int>{3});
    EXPECT_EQ(w->light(3)->getColorName(), ColorLibrary::colorName[size_t(gel)]);
    EXPECT_EQ(w->light(3)->getFilterColor(), ColorLibrary::colorRGB[size_t(gel)]);
    EXPECT_EQ(w->light(2)->getColorName(), "G2");
}

TEST_F(StudioMouseTest, DroppedRecordsAreCheckedAsOutsideInput)
{
    const int me = w->winNum();
    struct Case {
        QString text;
        bool hangs;
        int level;
        Color gel;
    };
    const Case cases[] = {
        // Levels clamp to 0..100, channels to 0..255.
        {record("HOT", 300, 20, -4, 500, 0, "light", 9, me + 1), true, 100, Color(255, 20, 0)},
        {record("LOW", 10, 20, 30, -40, 0, "newLight", 0, me), true, 0, Color(10, 20, 30)},
        // A light number outside the rig names no light: ignored.
        {record("FAR", 10, 20, 30, 50, 0, "light", 71, me), false, 0, colors::black},
        {record("NEG", 10, 20, 30, 50, 0, "light", -3, me), false, 0, colors::black},
    };
    for (const Case& c : cases) {
        w->light(6)->setHang(false);
        dropText(c.text, w->light(6));
        RigLight* lc = w->light(6);
        EXPECT_EQ(lc->isHanging(), c.hangs) << c.text.toStdString();
        if (c.hangs) {
            EXPECT_EQ(lc->getLevel(), c.level) << c.text.toStdString();
            EXPECT_EQ(lc->getFilterColor(), c.gel) << c.text.toStdString();
        }
    }
    // A gobo outside the known ones is no gobo; a light's own window's light 2 stays.
    dropText(record("G", 10, 10, 10, 0, 9, "mainPalette", 0, 0), w->light(2));
    EXPECT_EQ(w->light(2)->getGobo(), 0);
    EXPECT_TRUE(w->light(2)->isHanging());
}

TEST_F(StudioMouseTest, GobosComeFromTheGoboBoxAndGoBackToIt)
{
    hang(3, Color(0, 30, 0), 40, true);
    hang(4, Color(0, 0, 30), 40, false);
    // Dragged from the box onto a selected light: every selected light.
    dragTo(centre(child("goboBox")), w->light(2), at(2));
    EXPECT_EQ(scripted->drags.back().text(), QStringLiteral("TVXDrag$$0$0$0$0$1$newGobo$0$%1").arg(w->winNum()));
    EXPECT_EQ(w->light(2)->getGobo(), 1);
    EXPECT_EQ(w->light(3)->getGobo(), 1);
    EXPECT_EQ(w->light(4)->getGobo(), 0);

    // A light dropped on the box opens the selected beams; an unselected dragged one stays.
    w->light(4)->haveGobo(1);
    dragTo(at(4), child("goboBox"), centre(child("goboBox")));
    EXPECT_EQ(w->light(2)->getGobo(), 0);
    EXPECT_EQ(w->light(3)->getGobo(), 0);
    EXPECT_EQ(w->light(4)->getGobo(), 1);

    // A double press on the box; a press on a light just before counts as the first.
    const size_t drags = scripted->drags.size();
    testinput::click(*w, at(2));
    scripted->tickCount += 29;
    testinput::click(*w, centre(child("goboBox")));
    EXPECT_EQ(w->light(2)->getGobo(), 1);
    EXPECT_EQ(scripted->drags.size(), drags);
    // A gobo on an empty position changes no light.
    dropText(record(QString(), 0, 0, 0, 0, 1, "newGobo", 0, w->winNum()), w->light(6));
    EXPECT_FALSE(w->light(6)->isHanging());
}

TEST_F(StudioMouseTest, DoubleClicksAreTimedInTicks)
{
    hang(3, Color(0, 30, 0), 40, false);
    testinput::click(*w, at(2));
    EXPECT_EQ(w->light(2)->getLevel(), 100);
    // A press on another light within 30 ticks toggles that one, shown at once.
    scripted->tickCount += 29;
    testinput::click(*w, at(3));
    EXPECT_EQ(w->light(3)->getLevel(), 0);
    EXPECT_EQ(litModel(), lightAlone(2));
    scripted->tickCount += 29;
    testinput::click(*w, at(3));
    EXPECT_EQ(w->light(3)->getLevel(), 100);
    // 30 ticks later is no double click.
    scripted->tickCount += 30;
    testinput::click(*w, at(3));
    EXPECT_EQ(w->light(3)->getLevel(), 100);
    EXPECT_EQ(selectedLights(), std::vector<int>{3});

    // On an empty position only the stored level and the snapshot change.
    laterTicks();
    const auto lighting = w->getState();
    const int stored = w->light(7)->getLevel();
    testinput::click(*w, at(7));
    scripted->tickCount += 10;
    testinput::click(*w, at(7));
    EXPECT_FALSE(w->light(7)->isHanging());
    EXPECT_EQ(w->light(7)->getLevel(), stored == 0 ? 100 : 0);
    EXPECT_TRUE(sameLighting(*w->undoState(), *lighting));
    EXPECT_EQ(selectedLights(), std::vector<int>{3});
}

TEST_F(StudioMouseTest, TheRubberBandSelectsHungLightsOnly)
{
    for (int i : {1, 3, 4, 5, 10, 20, 40})
        hang(i, Color(20, 20, 20), 30, false);
    const QPoint start(2, 5);
    ASSERT_EQ(w->content()->childAt(start), child("canGrid"));
    const QPoint end(420, 200);
    // The hung lights whose top-left corner lies in the band, one pixel of slack around.
    std::vector<int> inside;
    int emptyInside = 0;
    const QRect band = QRect(start, end).adjusted(-1, -1, 1, 1);
    for (int i = 1; i <= StudioWindow::lightCount; ++i) {
        if (!band.contains(w->light(i)->left(), w->light(i)->top()))
            continue;
        if (w->light(i)->isHanging())
            inside.push_back(i);
        else
            ++emptyInside;
    }
    ASSERT_GT(emptyInside, 0); // empty positions under the band stay unselected
    ASSERT_FALSE(inside.empty());
    ASSERT_LT(inside.size(), 8u);

    testinput::press(*w, start);
    testinput::move(*w, end);
    EXPECT_TRUE(w->bandShown());
    EXPECT_EQ(w->bandRect(), QRect(start, end));
    testinput::release(*w, end);
    EXPECT_FALSE(w->bandShown());
    EXPECT_EQ(selectedLights(), inside);

    // One pixel of slack around the band counts, two do not.
    RigLight* lc = w->light(inside.front());
    for (int gap : {1, 2}) {
        const QPoint corner(lc->left() - gap, lc->top() - gap);
        testinput::press(*w, start);
        testinput::move(*w, corner);
        testinput::release(*w, corner);
        const auto got = selectedLights();
        EXPECT_EQ(std::find(got.begin(), got.end(), inside.front()) != got.end(), gap == 1);
    }

    // With Shift the lights inside toggle, the others keep their selection.
    select({inside.front(), 40});
    scripted->heldModifiers.shift = true;
    testinput::press(*w, start);
    testinput::move(*w, end);
    testinput::release(*w, end);
    std::vector<int> toggled(inside.begin() + 1, inside.end());
    toggled.push_back(40);
    EXPECT_EQ(selectedLights(), toggled);

    // A click on the window deselects everything.
    scripted->heldModifiers = {};
    testinput::click(*w, start);
    EXPECT_TRUE(selectedLights().empty());
}

TEST_F(StudioMouseTest, TheRubberBandEndsAtTheLastDragPointNotAtTheRelease)
{
    for (int i : {1, 3, 40})
        hang(i, Color(20, 20, 20), 30, false);
    const QPoint start(2, 5);
    const QPoint end(420, 200);
    const QRect band = QRect(start, end).adjusted(-1, -1, 1, 1);
    ASSERT_TRUE(band.contains(w->light(1)->left(), w->light(1)->top()));
    ASSERT_FALSE(band.contains(w->light(40)->left(), w->light(40)->top()));
    testinput::press(*w, start);
    testinput::move(*w, end);
    // A fast release far beyond the band's last point, past light 40.
    testinput::release(*w, QPoint(w->light(40)->left() + 30, w->light(40)->top() + 30));
    const auto got = selectedLights();
    EXPECT_NE(std::find(got.begin(), got.end(), 1), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), 40), got.end());
}

TEST_F(StudioMouseTest, TheStudioPictureTravelsWithItsTag)
{
    const QString tag = QStringLiteral("TVXlab%1").arg(w->winNum());
    ASSERT_GE(w->winNum(), 1);
    const QPoint view = centre(w->stageView());
    for (bool control : {false, true}) {
        scripted->heldModifiers.control = control;
        testinput::press(*w, view);
        testinput::move(*w, view + QPoint(far, 0));
        testinput::move(*w, view + QPoint(2 * far, 0));
        testinput::release(*w, view + QPoint(2 * far, 0));
        ASSERT_EQ(scripted->drags.size(), control ? 2u : 1u); // one drag per press
        const DragItem& d = scripted->drags.back();
        EXPECT_EQ(d.text(), tag);
        ASSERT_TRUE(d.hasPicture());
        const Picture& shown = *w->renderBuffer(control ? 2 : 1);
        EXPECT_EQ(rgb(*d.picture(), insideX, insideY), rgb(shown, insideX, insideY));
        EXPECT_EQ(rgb(*d.picture(), 5, 5), rgb(shown, 5, 5));
    }

    scripted->heldModifiers.control = true;
    choose("EditCopy");
    EXPECT_EQ(scripted->clipText, tag);
    ASSERT_TRUE(scripted->clipPicture);
    EXPECT_EQ(rgb(*scripted->clipPicture, insideX, insideY), rgb(*w->renderBuffer(1), insideX, insideY));

    // Each studio names itself.
    StudioWindow* other = StudioWindow::create(*app);
    QCoreApplication::processEvents();
    choose("EditCopy");
    EXPECT_EQ(scripted->clipText, QStringLiteral("TVXlab%1").arg(other->winNum()));
}

TEST_F(StudioMouseTest, TheCopiedPictureShowsNoHeaderPixels)
{
    // The model's header (its box, in the red channels of row 0) is data, not figure.
    choose("EditCopy");
    ASSERT_TRUE(scripted->clipPicture);
    const Picture& copied = *scripted->clipPicture;
    const uint32_t backdrop = rgb(copied, 50, 0);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(rgb(copied, x, 0), backdrop) << x;
}

TEST_F(StudioMouseTest, ReleasesOnALightSelectOrPickItsColour)
{
    hang(3, Color(0, 30, 0), 40, true);
    hang(4, Color(0, 0, 30), 40, false);
    RigLight* four = w->light(4);
    // Released inside its width but below its 20-pixel height: not counted.
    const QPoint press = at(4);
    testinput::press(*w, press);
    testinput::release(*w, QPoint(four->left() + 5, four->top() + 25));
    EXPECT_EQ(selectedLights(), (std::vector<int>{2, 3}));
    EXPECT_EQ(w->undoState(), nullptr);

    // A click counts at its release: the snapshot first, then the selection.
    laterTicks();
    testinput::click(*w, at(4));
    EXPECT_EQ(selectedLights(), std::vector<int>{4});
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_TRUE(w->undoState()->selected[2]);
    laterTicks();
    scripted->heldModifiers.shift = true;
    testinput::click(*w, at(2));
    EXPECT_EQ(selectedLights(), (std::vector<int>{2, 4}));
    laterTicks();
    testinput::click(*w, at(4));
    EXPECT_EQ(selectedLights(), std::vector<int>{2});

    // Option: the picked colour goes to every selected light, not to the clicked one.
    laterTicks();
    scripted->heldModifiers = {};
    scripted->heldModifiers.option = true;
    scripted->colorAnswers.push_back(Color(10, 120, 90));
    testinput::click(*w, at(3));
    EXPECT_EQ(w->light(2)->getFilterColor(), Color(10, 120, 90));
    EXPECT_EQ(w->light(2)->getColorName(), "CUST");
    EXPECT_EQ(w->light(3)->getColorName(), "G3");
    // Cancelled: nothing changes.
    laterTicks();
    testinput::click(*w, at(3));
    EXPECT_EQ(w->light(3)->getColorName(), "G3");
    EXPECT_EQ(selectedLights(), std::vector<int>{2});
}

TEST_F(StudioMouseTest, TheRubberBandIsDrawnOverTheRigAndRemoved)
{
    const QPoint start(2, 5);
    const QPoint end(420, 200);
    const QPoint onEdge(2, 100);
    auto shown = [&] { return w->content()->grab().toImage().pixel(onEdge) & 0x00FFFFFFu; };
    const uint32_t plain = shown();
    ASSERT_NE(plain, 0x00FFFFFFu);
    testinput::press(*w, start);
    testinput::move(*w, end);
    EXPECT_EQ(shown(), 0x00FFFFFFu);
    testinput::move(*w, QPoint(300, 50)); // the frame follows the pointer
    EXPECT_NE(shown(), 0x00FFFFFFu);
    EXPECT_EQ(w->content()->grab().toImage().pixel(150, 50) & 0x00FFFFFFu, 0x00FFFFFFu);
    testinput::release(*w, QPoint(300, 50));
    EXPECT_EQ(shown(), plain);
}

TEST_F(StudioMouseTest, TheRubberBandShowsOverTheModelView)
{
    const QRect view(w->stageView()->mapTo(w->content(), QPoint(0, 0)), w->stageView()->size());
    const QPoint start(2, 5);
    // The band's right edge runs down the view, over the backdrop and over the model.
    const QPoint end(insideX + view.left(), view.bottom() + 10);
    ASSERT_EQ(w->content()->childAt(start), child("canGrid"));
    const QPoint overBackdrop(end.x(), view.top() + 10);
    const QPoint overModel(end.x(), insideY + view.top());
    auto shown = [&](QPoint p) { return w->content()->grab().toImage().pixel(p) & 0x00FFFFFFu; };
    const uint32_t backdrop = shown(overBackdrop);
    const uint32_t model = shown(overModel);
    testinput::press(*w, start);
    testinput::move(*w, end);
    EXPECT_NE(shown(overBackdrop), backdrop);
    EXPECT_NE(shown(overModel), model);
    // A render under the band leaves it standing.
    w->imageTheScene();
    EXPECT_NE(shown(overBackdrop), backdrop);
    testinput::release(*w, end);
    EXPECT_EQ(shown(overBackdrop), backdrop);
    EXPECT_EQ(shown(overModel), model);
}

TEST_F(StudioMouseTest, GelsOnThePaintBucketPaintTheModel)
{
    dropText(paletteGel("RED", Color(200, 10, 10)), child("paintBucket"));
    EXPECT_EQ(w->modelColor(), Color(200, 10, 10));
    dropText(record(QString(), 0, 0, 0, 0, 1, "newGobo", 0, w->winNum()), child("paintBucket"));
    dropText(record("G2", 1, 2, 3, 100, 0, "light", 2, w->winNum()), child("paintBucket"));
    EXPECT_EQ(w->modelColor(), Color(200, 10, 10));
    // The bucket shows the colour in its bottom strip.
    QImage shot = child("paintBucket")->grab().toImage();
    EXPECT_EQ(shot.pixel(20, 28) & 0x00FFFFFFu, Color(200, 10, 10).rgb() & 0x00FFFFFFu);

    // A click on the bucket asks for the paint colour.
    scripted->colorAnswers.push_back(Color(30, 200, 30));
    testinput::click(*w, centre(child("paintBucket")));
    EXPECT_EQ(w->modelColor(), Color(30, 200, 30));
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_EQ(w->undoState()->modelColor, Color(200, 10, 10));
    // Undo brings the earlier colour back to the bucket.
    choose("EditUndo");
    EXPECT_EQ(child("paintBucket")->grab().toImage().pixel(20, 28) & 0x00FFFFFFu,
              Color(200, 10, 10).rgb() & 0x00FFFFFFu);
}

TEST_F(StudioMouseTest, ThePaintBucketRefusesCaptionsAndEveryPaintCanBeUndone)
{
    // A family caption is black with a name: no gel, so no paint and no snapshot.
    dropText(paletteGel("LEE", colors::black), child("paintBucket"));
    EXPECT_EQ(w->modelColor(), colors::white);
    EXPECT_EQ(w->undoState(), nullptr);

    dropText(paletteGel("RED", Color(200, 10, 10)), child("paintBucket"));
    EXPECT_EQ(w->modelColor(), Color(200, 10, 10));
    ASSERT_NE(w->undoState(), nullptr);
    EXPECT_EQ(w->undoState()->modelColor, colors::white);
    choose("EditUndo");
    EXPECT_EQ(w->modelColor(), colors::white);
}

} // namespace
