// A picture of a studio on a real screen, for people to look at: its Quick Colors took
// six gels by drags from the main palette, long names among them; saved as
// quick-colors.png (the whole screen) and quick-colors-list.png (the list enlarged).
#include "Screenshots.h"
#include "studio/SelectionFixture.h"

#include "lighting/ColorLibrary.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QLineEdit>

namespace {

ListBox* listOf(StudioWindow* w, const char* name)
{
    return w->findChild<ListBox*>(QLatin1String(name));
}

int cellOf(const QString& name)
{
    for (int i = 0; i <= ColorLibrary::colorLast; ++i)
        if (ColorLibrary::colorName[size_t(i)] == name)
            return i;
    return -1;
}

} // namespace

TEST_F(SelectionTest, ScreenshotOfQuickColorsWithNames)
{
    const QString folder = screenshotFolder();
    ColorLibrary::colorSpecialName.fill(QString());
    ColorLibrary::colorSpecialRGB.fill(colors::black);
    ListBox* palette = listOf(w, "lbColorSel");
    ListBox* quick = listOf(w, "lbColorSpecial");
    const int cw = quick->columnWidth(0);
    const QString names[] = {QStringLiteral("AP3500"), QStringLiteral("R27"), QStringLiteral("L201"),
                             QStringLiteral("G880"), QStringLiteral("R4960"), QStringLiteral("L106")};
    int slot = 0;
    for (const QString& name : names) {
        const int gel = cellOf(name);
        if (gel < 0)
            continue;
        // The drag runs to a drop on the Quick Colors' next slot.
        scripted->dropTargets.push_back(
            {quick, QPoint(quick->left() + (slot % 2) * cw + 5, quick->top() + (slot / 2) * 15 + 5)});
        palette->setScrollPosition(gel / 8); // the gel's row in view, where a user drags from
        const QRect r = palette->cellRect(gel / 8, gel % 8);
        const QPoint from(palette->left() + r.center().x(), palette->top() + r.center().y());
        testinput::press(*w, from);
        testinput::move(*w, from + QPoint(QApplication::startDragDistance() + 5, 0));
        testinput::release(*w, from);
        EXPECT_EQ(ColorLibrary::colorSpecialName[size_t(slot)], name);
        ++slot;
    }
    ASSERT_GE(slot, 4);
    w->bringToFront();
    letTheScreenSettle();
    EXPECT_TRUE(grabScreen().save(QDir(folder).filePath(QStringLiteral("quick-colors.png"))));
    EXPECT_TRUE(quick->grab()
                    .scaled(quick->width() * 3, quick->height() * 3)
                    .save(QDir(folder).filePath(QStringLiteral("quick-colors-list.png"))));
}
