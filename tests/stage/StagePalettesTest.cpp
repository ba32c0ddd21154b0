// The stage's gel palettes and typed command line: the main palette's rows and double
// clicks, the Quick Colors stored, moved, emptied and deleted with every window
// repainted, and typed levels, gels and colour codes for the selected drop lights.
#include "StageFixture.h"
#include "TypedKeys.h"

#include "lighting/DragRecord.h"
#include "platform/DragDrop.h"
#include "platform/ListBox.h"
#include "platform/TestInput.h"

#include <QApplication>
#include <QLineEdit>

namespace {

// Fixture for the stage's palettes and typed command line. Before each test it saves and blanks
// the Quick Color slots, which are static arrays on ColorLibrary shared by every window, and it
// puts them back after the test, so each test starts with twenty empty slots.
class StagePalettesTest : public StageTest {
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        savedNames_ = ColorLibrary::colorSpecialName;
        savedColors_ = ColorLibrary::colorSpecialRGB;
        // An empty slot is an empty name with black, the same state that moving or emptying a slot
        // leaves behind in the tests below.
        ColorLibrary::colorSpecialName.fill(QString());
        ColorLibrary::colorSpecialRGB.fill(colors::black);
        stage = start();
        ASSERT_TRUE(stage);
        stage->bringToFront();
        scripted->tickCount = 1000;
        torsa = app->getStudioWindowByNumber(2);
        ASSERT_TRUE(torsa);
    }
    void TearDown() override
    {
        // The base teardown runs first; after it, the saved slot names and colours are restored.
        StageTest::TearDown();
        ColorLibrary::colorSpecialName = savedNames_;
        ColorLibrary::colorSpecialRGB = savedColors_;
    }

    // Drop lights `selected` alone are selected.
    void select(std::initializer_list<int> selected)
    {
        // Clears every drop light and selects only the listed ones, then notifies the stage once
        // after all the changes.
        stage->clearLightSelection();
        for (int n : selected)
            stage->dropLight(n)->setSelected(true);
        stage->lightSelectionChanged();
    }
    static QPoint cellPoint(const ListBox* list, int row, int column)
    {
        // cellRect is relative to the list, so the list's left and top are added to give window
        // coordinates, which the testinput calls take; e.g. a cell centred at (12, 8) in a list at
        // (300, 40) gives (312, 48).
        const QRect r = list->cellRect(row, column);
        return {list->left() + r.center().x(), list->top() + r.center().y()};
    }
    // Two presses on a cell within the double-click time, as a person double-clicks.
    void doubleClick(ListBox* list, int row, int column)
    {
        const QPoint p = cellPoint(list, row, column);
        testinput::click(*stage, p);
        testinput::doublePress(*stage, p);
        testinput::release(*stage, p);
    }
    // Presses a cell, drags past the drag distance and releases; the drag drops on
    // `target` at `to` (window coordinates of the target's window).
    void dragCell(ListBox* list, int row, int column, QWidget* target, QPoint to)
    {
        // The target is queued before the press because the drag begins during the move.
        scripted->dropTargets.push_back({target, to});
        const QPoint p = cellPoint(list, row, column);
        // Moving 5 pixels past the platform's drag distance turns the press into a drag rather
        // than a click.
        const QPoint far = p + QPoint(QApplication::startDragDistance() + 5, 0);
        testinput::press(*stage, p);
        testinput::move(*stage, far);
        testinput::release(*stage, far);
    }
    // A drag of `text` from a control of the studio, dropped on `target` at `to`.
    void dropFromStudio(const char* control, const QString& text, ListBox* target, QPoint to)
    {
        scripted->dropTargets.push_back({target, to});
        // The drag item is a 20 x 20 square centred on the studio's mouse position.
        DragItem item(torsa->findChild<QWidget*>(QLatin1String(control)), torsa->mouseX() - 10, torsa->mouseY() - 10, 20, 20);
        item.setText(text);
        item.drag();
    }
    ListBox* studioQuickColors() const { return torsa->findChild<ListBox*>(QStringLiteral("lbColorSpecial")); }
    void type(const QString& keys) { typeKeys(*stage, keys); }
    QString echo() const { return stage->stCmdLine()->text(); }
    static int cellOf(const char* name)
    {
        // Searches indexes 0 to colorLast inclusive; the result is -1 when the name is not in the
        // library as currently shown, which is what happens to G101 once its family is hidden.
        for (int i = 0; i <= ColorLibrary::colorLast; ++i)
            if (ColorLibrary::colorName[size_t(i)] == QLatin1String(name))
                return i;
        return -1;
    }

    StageWindow* stage = nullptr;
    StudioWindow* torsa = nullptr;

private:
    std::array<QString, ColorLibrary::specialCount> savedNames_;
    std::array<Color, ColorLibrary::specialCount> savedColors_;
};

TEST_F(StagePalettesTest, TheMainPaletteHoldsTheLibraryEightToARow)
{
    ListBox* main = stage->lbColorSel();
    EXPECT_EQ(main->columnCount(), 8);
    // The library holds colorLast + 1 entries at eight per row; e.g. a colorLast of 15 gives 15 /
    // 8 + 1 = 2 rows.
    EXPECT_EQ(main->rowCount(), ColorLibrary::colorLast / 8 + 1);
    const char* const firstRow[] = {"NC", "RED", "GRN", "BLUE", "CYAN", "MAG", "YEL"};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(main->cell(0, c), QLatin1Char(' ') + QLatin1String(firstRow[c]));
    const QRect r = main->cellRect(0, 1);
    // Draws the whole stage into a black picture; a pixel just inside the bottom-right corner of
    // the RED cell (row 0, column 1) must be pure red.
    PicturePtr shot = Picture::create(StageWindow::layoutWidth, StageWindow::layoutHeight, colors::black);
    stage->drawInto(*shot, 0, 0);
    EXPECT_EQ(rgb(*shot, main->left() + r.right() - 2, main->top() + r.bottom() - 1), 0xFF0000u);
}

TEST_F(StagePalettesTest, ADoubleClickGivesTheGelToTheSelectedDropLightsAndBlackCellsNothing)
{
    select({1, 5});
    const int g101 = cellOf("G101");
    ASSERT_GE(g101, 0);
    ListBox* main = stage->lbColorSel();
    // An index maps to row index / 8 and column index % 8; e.g. index 42 lies in row 5, column 2.
    main->setScrollPosition(g101 / 8);
    doubleClick(main, g101 / 8, g101 % 8);
    for (int n : {1, 5})
        EXPECT_EQ(stage->dropLight(n)->getColorName(), "G101") << n;
    // Drop light 2 was not selected, so it keeps its GRN gel.
    EXPECT_EQ(stage->dropLight(2)->getColorName(), "GRN");

    // The empty eighth cell of the first row and a family caption.
    main->setScrollPosition(0);
    // Ticks are advanced between the double clicks so that one pair of presses is not read
    // together with the previous pair.
    scripted->tickCount += 100;
    // The first row names only seven gels, so column 7 is empty; row 1, column 0 is a family
    // caption. Neither changes light 1.
    doubleClick(main, 0, 7);
    scripted->tickCount += 100;
    doubleClick(main, 1, 0);
    EXPECT_EQ(stage->dropLight(1)->getColorName(), "G101");
}

TEST_F(StagePalettesTest, QuickColorsAreStoredMovedEmptiedAndDeletedInEveryWindow)
{
    ListBox* main = stage->lbColorSel();
    ListBox* quick = stage->lbColorSpecial();
    // RED stored in slot 3 (row 1, column 1).
    dragCell(main, 0, 1, quick, cellPoint(quick, 1, 1));
    EXPECT_EQ(ColorLibrary::colorSpecialName[3], "RED");
    EXPECT_EQ(quick->cell(1, 1), " RED");
    EXPECT_EQ(studioQuickColors()->cell(1, 1), " RED");

    // A double click gives it to the selection.
    select({4});
    doubleClick(quick, 1, 1);
    EXPECT_EQ(stage->dropLight(4)->getColorName(), "RED");

    // Moved to slot 8: the old slot is empty in every window.
    dragCell(quick, 1, 1, quick, cellPoint(quick, 4, 0));
    EXPECT_TRUE(ColorLibrary::colorSpecialName[3].isEmpty());
    EXPECT_EQ(ColorLibrary::colorSpecialRGB[3], colors::black);
    EXPECT_EQ(ColorLibrary::colorSpecialName[8], "RED");
    EXPECT_EQ(studioQuickColors()->cell(1, 1), " ");
    EXPECT_EQ(studioQuickColors()->cell(4, 0), " RED");

    // Dropped on its own cell it stays.
    dragCell(quick, 4, 0, quick, cellPoint(quick, 4, 0));
    EXPECT_EQ(ColorLibrary::colorSpecialName[8], "RED");

    // The empty record of the studio's gobo box empties a slot.
    DragRecord gobo;
    gobo.source = QStringLiteral("newGobo");
    gobo.gobo = 1;
    gobo.window = 2;
    dropFromStudio("goboBox", gobo.makeString(), quick, cellPoint(quick, 4, 0));
    EXPECT_TRUE(ColorLibrary::colorSpecialName[8].isEmpty());
    EXPECT_EQ(studioQuickColors()->cell(4, 0), " ");

    // Stored again, then dropped on the main palette: deleted everywhere.
    dragCell(main, 0, 2, quick, cellPoint(quick, 0, 0));
    EXPECT_EQ(studioQuickColors()->cell(0, 0), " GRN");
    dragCell(quick, 0, 0, main, cellPoint(main, 2, 2));
    EXPECT_TRUE(ColorLibrary::colorSpecialName[0].isEmpty());
    EXPECT_EQ(quick->cell(0, 0), " ");
    EXPECT_EQ(studioQuickColors()->cell(0, 0), " ");
}

TEST_F(StagePalettesTest, AQuickColorStoredInAStudioShowsOnTheStage)
{
    DragRecord gel;
    gel.source = QStringLiteral("mainPalette");
    gel.colorName = QStringLiteral("BLUE");
    gel.theColor = Color(0, 0, 255);
    gel.gobo = -1;
    // Row 2, column 1 is slot 5. Because the slots are shared, a gel stored from the studio also
    // appears in the stage's list.
    dropFromStudio("lbColorSel", gel.makeString(), studioQuickColors(), cellPoint(studioQuickColors(), 2, 1));
    EXPECT_EQ(ColorLibrary::colorSpecialName[5], "BLUE");
    EXPECT_EQ(stage->lbColorSpecial()->cell(2, 1), " BLUE");
}

TEST_F(StagePalettesTest, ADropOutsideTheTwentySlotsIsIgnored)
{
    ListBox* quick = stage->lbColorSpecial();
    // The list's last pixel column lies past the second column.
    dragCell(stage->lbColorSel(), 0, 1, quick, QPoint(quick->left() + 94, quick->top() + 5));
    for (int slot = 0; slot < ColorLibrary::specialCount; ++slot)
        EXPECT_TRUE(ColorLibrary::colorSpecialName[size_t(slot)].isEmpty()) << slot;
}

TEST_F(StagePalettesTest, TypedLevelsEchoAndSetTheSelectedDropLights)
{
    select({2, 7});
    struct Step {
        const char* key;
        const char* echo;
        int level;
    };
    // A single digit sets tens, so 7 gives 70% and 0 gives 0%. "=" starts a two-digit entry that
    // keeps the level until the second digit arrives, so 0 then 5 gives 5% and 9 then 9 gives 99%.
    // "f" sets full, i.e. 100, and "n" switches to a colour entry without touching the level.
    const Step steps[] = {
        {"7", "Level: 70%", 70}, {"0", "Level: 0%", 0},       {"=", "Level: ", 0},
        {"0", "Level: 0...", 0}, {"5", "Level: 5%", 5},       {"5", "Level: 50%", 50},
        {"=", "Level: ", 50},    {"9", "Level: 9...", 50},    {"9", "Level: 99%", 99},
        {"f", "Level: FL", 100}, {"n", "Color: NC", 100},
    };
    for (const Step& s : steps) {
        type(QLatin1String(s.key));
        EXPECT_EQ(echo(), QLatin1String(s.echo)) << s.key;
        EXPECT_EQ(stage->dropLight(2)->getLevel(), s.level) << s.key;
        EXPECT_EQ(stage->dropLight(7)->getLevel(), s.level) << s.key;
    }
    EXPECT_EQ(stage->dropLight(7)->getColorName(), "NC");
    // Unselected drop light 1 keeps a level of 0.
    EXPECT_EQ(stage->dropLight(1)->getLevel(), 0);
}

TEST_F(StagePalettesTest, ATypedLevelTurnsTheWorklightOffOnce)
{
    select({2});
    stage->setWorklight(true);
    type(QStringLiteral("5"));
    // The first typed level switches the worklight off and posts one message; the second digit
    // does not repeat it.
    EXPECT_FALSE(stage->worklight());
    EXPECT_EQ(stage->dropLight(2)->getLevel(), 50);
    EXPECT_EQ(echo(), "Level: 50%");
    type(QStringLiteral("7"));
    EXPECT_EQ(stage->dropLight(2)->getLevel(), 70);
    EXPECT_EQ(scripted->messages, std::vector<QString>{QStringLiteral("Turning off work lights.")});
}

TEST_F(StagePalettesTest, TypedGelNamesScrollThePaletteAndReturnAppliesThem)
{
    select({3});
    const int g101 = cellOf("G101");
    // The echo grows with each key, and only the complete name G101 prompts for Enter; the main
    // palette is scrolled to G101's row as the name is typed.
    const char* const echoes[] = {"Color: G", "Color: G1", "Color: G10", "Color: G101 [press enter to use color]"};
    int k = 0;
    for (const char* key : {"g", "1", "0", "1"}) {
        type(QLatin1String(key));
        EXPECT_EQ(echo(), QLatin1String(echoes[k++]));
    }
    EXPECT_EQ(stage->lbColorSel()->scrollPosition(), g101 / 8);
    // Return applies the gel with the filter colour taken from colorRGB at G101's index, and it
    // clears both the echo and the pending entry.
    type(QStringLiteral("<Ret>"));
    EXPECT_EQ(echo(), "");
    EXPECT_EQ(stage->dropLight(3)->getColorName(), "G101");
    EXPECT_EQ(stage->dropLight(3)->getFilterColor(), ColorLibrary::colorRGB[size_t(g101)]);
    EXPECT_TRUE(stage->colorEntry().isEmpty());
}

TEST_F(StagePalettesTest, TypedColourCodesApplyUnderTheirOwnName)
{
    select({6});
    type(QStringLiteral("RGB9F"));
    EXPECT_EQ(echo(), "Color: RGB9F");
    // An incomplete code is not applied; the entry stays open with its text.
    type(QStringLiteral("<Ret>")); // not ready: stays open
    EXPECT_EQ(stage->colorEntry(), "RGB9F");
    type(QStringLiteral("0"));
    // Once the code is complete it is ready, and Enter applies it with the code itself as the gel
    // name.
    EXPECT_EQ(echo(), "Color: RGB9F0 [press enter to use color]");
    type(QStringLiteral("<Enter>"));
    EXPECT_EQ(stage->dropLight(6)->getColorName(), "RGB9F0");
    EXPECT_EQ(stage->dropLight(6)->getFilterColor(), Color(230, 255, 0));

    // CMY-12 is not reported as ready, so Return leaves it pending.
    type(QStringLiteral("CMY-12"));
    EXPECT_EQ(echo(), "Color: CMY-12");
    type(QStringLiteral("<Ret>"));
    EXPECT_EQ(stage->colorEntry(), "CMY-12");
}

TEST_F(StagePalettesTest, TOpensAColourEntryAndBackspaceDeletesModelsOnlyWhenIdle)
{
    stage->stageModels()->setSelected(true);
    // "t" opens a colour entry even while a model is selected. The first backspace clears that
    // entry; only the second, with nothing pending, deletes the selected model.
    type(QStringLiteral("t"));
    EXPECT_EQ(echo(), "Color: T");
    EXPECT_EQ(stage->colorEntry(), "T");
    type(QStringLiteral("<BS>"));
    EXPECT_EQ(echo(), "");
    ASSERT_TRUE(stage->stageModels()); // the model stays
    type(QStringLiteral("<BS>"));
    EXPECT_EQ(stage->stageModels(), nullptr);
    EXPECT_EQ(echo(), "");

    // With no model on the stage, Delete does nothing and keeps the echo.
    type(QStringLiteral("4"));
    type(QStringLiteral("<Del>"));
    EXPECT_EQ(echo(), "Level: 40%");
}

TEST_F(StagePalettesTest, TheStagesPaletteFollowsTheShownGelFamilies)
{
    const int rowsBefore = stage->lbColorSel()->rowCount();
    // Hiding the GAM family removes rows and takes G101 out of the library; showing it again
    // restores the original row count.
    app->showGAM = false;
    app->colorFamiliesChanged();
    EXPECT_LT(stage->lbColorSel()->rowCount(), rowsBefore);
    EXPECT_EQ(cellOf("G101"), -1);
    app->showGAM = true;
    app->colorFamiliesChanged();
    EXPECT_EQ(stage->lbColorSel()->rowCount(), rowsBefore);
}

} // namespace
