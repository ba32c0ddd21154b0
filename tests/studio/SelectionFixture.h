#pragma once
// What the tests of the studio's selection, levels and undo share: a studio with a
// small lit model, lights hung and selected at will, a count of the studio's renders,
// and snapshots compared light by light.
#include "StudioFixture.h"

#include "../lighting/MadeModelPictures.h"
#include "lighting/LightingSnapshot.h"
#include "platform/Canvas.h"
#include "pixels/Graphics.h"

#include <initializer_list>

// The model's box: every light view is fully lit inside it.
constexpr int modelLeft = 100;
constexpr int modelTop = 40;
constexpr int modelSize = 100;
// A point inside the model, and lights 1 to this one have a view of their own.
constexpr int insideX = 150;
constexpr int insideY = 100;
constexpr int litViews = 8;

// A strip model whose silhouette is a square and whose light views 1 to litViews - 1
// are lit fully inside it (stored as negatives: black is fully lit).
inline PicturePtr squareModel()
{
    modelpic::Header h;
    h.left = modelLeft;
    h.top = modelTop;
    h.width = modelSize;
    h.height = modelSize;
    PicturePtr p = Picture::create(modelpic::viewW, litViews * modelpic::viewH, colors::white);
    for (int v = 0; v < litViews; ++v)
        for (int y = modelTop; y < modelTop + modelSize; ++y)
            for (int x = modelLeft; x < modelLeft + modelSize; ++x)
                p->setPixel(x, v * modelpic::viewH + y, colors::black);
    modelpic::writeHeader(*p, h);
    return p;
}

// Counts a studio's renders from the moment it is made.
class RenderCounter {
public:
    explicit RenderCounter(const StudioWindow& w) : w_(w), start_(w.renderCount()) {}
    int count() const { return w_.renderCount() - start_; }

private:
    const StudioWindow& w_;
    int start_;
};

class SelectionTest : public StudioTest {
protected:
    void SetUp() override
    {
        StudioTest::SetUp();
        w = StudioWindow::create(*app);
        ASSERT_TRUE(w->isInited());
        // Shown and exposed, so that each render reaches the screen at once.
        QCoreApplication::processEvents();
        w->installModel(squareModel(), false);
        // Dim gels, so that sums of lights stay far from white.
        hang(2, Color(60, 0, 0), 100, true);
        w->imageTheScene();
    }

    // Hangs light i with a gel and a level, selected or not, and tells the window, as
    // the gestures that hang lights do.
    void hang(int i, Color gel, int level, bool selected = false)
    {
        RigLight* lc = w->light(i);
        lc->setHang(true);
        lc->haveColor(gel, QStringLiteral("G%1").arg(i));
        lc->haveLevel(level);
        lc->setSelected(selected);
        w->selectionChanged();
    }
    // Exactly these lights are selected (the window is told, as every selecting
    // gesture tells it).
    void select(std::initializer_list<int> lights)
    {
        for (int i = 1; i <= StudioWindow::lightCount; ++i)
            w->light(i)->setSelected(false);
        for (int i : lights)
            w->light(i)->setSelected(true);
        w->selectionChanged();
    }
    std::vector<int> selectedLights() const
    {
        std::vector<int> out;
        for (int i = 1; i <= StudioWindow::lightCount; ++i)
            if (w->light(i)->isSelected())
                out.push_back(i);
        return out;
    }
    static bool choose(const char* item) { return AppMenuBar::instance()->choose(QLatin1String(item)); }
    static MenuItem* menuItem(const char* name) { return AppMenuBar::instance()->item(QLatin1String(name)); }

    // The colour of the last render inside the model.
    uint32_t litModel() const { return rgb(*w->getFinalPicture(), insideX, insideY); }
    // What light i alone adds there.
    uint32_t lightAlone(int i) const { return rgb(*w->light(i)->getImage(), insideX, insideY); }

    StudioWindow* w = nullptr;
};

// Two snapshots hold the same lighting, light by light.
inline ::testing::AssertionResult sameLighting(const LightingSnapshot& a, const LightingSnapshot& b)
{
    if (a.lightCount != b.lightCount)
        return ::testing::AssertionFailure() << "sizes " << a.lightCount << " and " << b.lightCount;
    for (int i = 1; i <= a.lightCount; ++i) {
        const size_t k = size_t(i);
        if (a.hanging[k] != b.hanging[k] || a.selected[k] != b.selected[k] || a.level[k] != b.level[k]
            || a.gobo[k] != b.gobo[k] || a.filterColor[k] != b.filterColor[k] || a.colorName[k] != b.colorName[k])
            return ::testing::AssertionFailure() << "light " << i << " differs";
    }
    if (a.bgColor != b.bgColor || a.modelColor != b.modelColor || a.flip != b.flip)
        return ::testing::AssertionFailure() << "window values differ";
    return ::testing::AssertionSuccess();
}
