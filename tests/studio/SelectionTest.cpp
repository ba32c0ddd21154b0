// A studio's selection: what each change of it renders and reports, Select All, and
// the gels, gobos and levels given to the selected lights.
#include "SelectionFixture.h"

TEST_F(SelectionTest, ChangingTheSelectionOutsideSoloDoesNotRender)
{
    hang(5, Color(0, 40, 0), 100);
    RenderCounter renders(*w);
    w->imageTheScene();
    ASSERT_EQ(renders.count, 1);
    ASSERT_TRUE(w->staticImageValid());
    const uint32_t before = litModel();

    w->clearSelection();
    EXPECT_EQ(renders.count, 1);
    EXPECT_FALSE(w->staticImageValid());
    EXPECT_EQ(w->selectedCount(), 0);
    EXPECT_EQ(w->infoText(), QStringLiteral("No light selected."));

    EXPECT_TRUE(choose("EditSelectAll"));
    EXPECT_EQ(renders.count, 1);
    EXPECT_EQ(w->selectedCount(), 2);
    EXPECT_EQ(w->infoText(), QStringLiteral("Select a single light\rto see its information."));

    // The next render sums the lights afresh; the picture is the same.
    w->imageTheScene();
    EXPECT_EQ(renders.count, 2);
    EXPECT_EQ(litModel(), before);
}
