// The stage picture: what it is composed of and where, what the screen shows of it,
// the frozen picture, the framed picture saved as a JPEG file and copied (and pasted
// back as the backdrop), and the printed stage.
#include "PdfPrinting.h"
#include "StageFixture.h"

#include "pixels/ImageFiles.h"
#include "platform/Printing.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <set>

namespace {

constexpr uint32_t black = 0x000000u;
constexpr uint32_t gridGrey = 0xA0A0A0u;
constexpr uint32_t noteGrey = 0x909090u;
constexpr uint32_t windowColour = 0x262626u;

class StagePictureTest : public StartedStageTest {
protected:
    // What the stage canvas shows on screen.
    QImage screen() const
    {
        // grab() renders the canvas widget as it is painted, and converting the result to RGB32
        // makes pixel() return comparable 0xffRRGGBB values whatever format the grab produced.
        return stage->stageCanvas1()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Masking off the alpha byte lets pixels compare directly with the 24-bit constants above. The
    // using declaration keeps the base class's rgb overloads visible, because declaring this one
    // would otherwise hide them.
    static uint32_t rgb(const QImage& i, int x, int y) { return i.pixel(x, y) & 0x00FFFFFFu; }
    using StageTest::rgb;

    // The pixels of `pic` that differ from `expected(x, y)`, at most a few of them
    // described.
    template <class F> static std::string mismatches(const Picture& pic, F expected)
    {
        // The scan runs row by row. The count includes every mismatch, but only the first five get
        // a description, because the short-circuit in the condition increments the count only when
        // a pixel differs.
        std::string out;
        int count = 0;
        for (int y = 0; y < pic.height(); ++y)
            for (int x = 0; x < pic.width(); ++x)
                if (const uint32_t want = expected(x, y); rgb(pic, x, y) != want && ++count <= 5)
                    out += QStringLiteral("(%1, %2) is %3, not %4; ")
                               .arg(x)
                               .arg(y)
                               .arg(rgb(pic, x, y), 6, 16, QLatin1Char('0'))
                               .arg(want, 6, 16, QLatin1Char('0'))
                               .toStdString();
        // An all-matching picture returns the empty string, which is why tests compare the result
        // with "". With seven mismatches the text has five descriptions followed by "7 in all".
        return count ? out + std::to_string(count) + " in all" : out;
    }

    // This is the lit backdrop picture. A composed stage picture should show it wherever no edge
    // line, grid, note or model covers it.
    uint32_t backdrop(int x, int y) const { return rgb(*stage->getDropImage(), x, y); }
    // The composed picture draws black lines along column 0 and along the last row (row 263 at the
    // 264-row height used here). Expected-pixel lambdas check this first so the edge wins over
    // everything else.
    static bool onEdge(int x, int y) { return x == 0 || y == StageWindow::dropHeight - 1; }

    // Each test gets its own temporary folder, removed with the fixture, so saved files never
    // carry over between tests.
    QTemporaryDir dir;
};

// --- Composition ------------------------------------------------------------------------

TEST_F(StagePictureTest, AnEmptyStageIsTheLitBackdropWithBlackEdgesThatTheScreenShowsInTheWindowsColour)
{
    stage->clearAllModels();
    const PicturePtr pic = stage->getStagePicture(true);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->bounds(), QRect(0, 0, 480, 264));
    // Drop light 2 at full lights the backdrop blue from the top.
    EXPECT_EQ(backdrop(100, 0), 0x0000FEu);
    EXPECT_EQ(mismatches(*pic, [&](int x, int y) { return onEdge(x, y) ? black : backdrop(x, y); }), "");

    // The screen paints the picture's black edge lines in the window's colour. The pixels one step
    // inside them still match the backdrop.
    const QImage shown = screen();
    for (int y : {0, 100, 263})
        EXPECT_EQ(rgb(shown, 0, y), windowColour) << y;
    for (int x : {1, 240, 479})
        EXPECT_EQ(rgb(shown, x, 263), windowColour) << x;
    EXPECT_EQ(rgb(shown, 1, 0), backdrop(1, 0));
    EXPECT_EQ(rgb(shown, 240, 262), backdrop(240, 262));
}

TEST_F(StagePictureTest, GridLinesStandExactlyAtTheListedPlacesOverTheBackdropAndUnderTheModels)
{
    // The model in the middle of the stage, from the picture without the grid.
    const PicturePtr before = stage->getStagePicture(false);
    // This scans down the middle column for the first pixel that differs from the backdrop, which
    // is the model's top. It then steps 10 rows further in so later checks land inside the figure
    // rather than on its outline.
    int modelY = -1;
    for (int y = 0; y < 263 && modelY < 0; ++y)
        if (rgb(*before, 240, y) != backdrop(240, y))
            modelY = y + 10;
    ASSERT_GT(modelY, 0);
    ASSERT_NE(rgb(*before, 240, modelY), backdrop(240, modelY));

    ASSERT_TRUE(choose("BackdropGrid"));
    const PicturePtr pic = stage->getStagePicture(false);
    // With the grid turned on, the model's pixel is unchanged, so the grid lies under the models.
    EXPECT_EQ(rgb(*pic, 240, modelY), rgb(*before, 240, modelY));

    stage->clearAllModels();
    // These are the grid's positions: columns every 90 pixels starting at 60, and rows at 84 and
    // 174.
    const std::set<int> columns{60, 150, 240, 330, 420};
    const std::set<int> rows{84, 174};
    const PicturePtr empty = stage->getStagePicture(false);
    EXPECT_EQ(mismatches(*empty,
                         [&](int x, int y) {
                             if (onEdge(x, y))
                                 return black;
                             return columns.count(x) || rows.count(y) ? gridGrey : backdrop(x, y);
                         }),
              "");
}

TEST_F(StagePictureTest, TheWorklightNoteStandsInGreyFromTenTwenty)
{
    stage->clearAllModels();
    stage->setWorklight(true);
    const PicturePtr pic = stage->getStagePicture(false);
    // Column 0 and row 263 are skipped because they hold the black edge lines. Every other pixel
    // must be either backdrop or note grey, and grey only inside the note's box.
    int notePixels = 0;
    for (int y = 0; y < 263; ++y)
        for (int x = 1; x < 480; ++x) {
            const uint32_t c = rgb(*pic, x, y);
            if (c == noteGrey) {
                ++notePixels;
                // Bold 12-pixel letters from x 10 on the baseline y 20, "g" reaching below.
                EXPECT_TRUE(QRect(10, 8, 160, 17).contains(x, y)) << x << ", " << y;
            } else {
                EXPECT_EQ(c, backdrop(x, y)) << x << ", " << y;
            }
        }
    // Requiring more than 100 grey pixels proves the note was actually drawn, not merely that
    // nothing strayed outside its box.
    EXPECT_GT(notePixels, 100);
}

TEST_F(StagePictureTest, ColourKeysShowOnScreenButNotInTheCopiedPicture)
{
    StageModel* torsa = stage->stageModels();
    ASSERT_TRUE(torsa);
    // The key setter acts on the selected models, so the model is selected only for that call.
    // Deselecting it afterwards leaves the key as the only change.
    torsa->setSelected(true);
    torsa->selectedSetShowColorKey(true);
    torsa->setSelected(false);
    stage->refreshStage();

    const PicturePtr withKeys = stage->getStagePicture(true);
    const PicturePtr without = stage->getStagePicture(false);
    // This first proves that the keys alter the picture. The loop then shows that the screen's
    // interior matches the keyed version, while the copy below matches the keyless one.
    ASSERT_NE(withKeys->image(), without->image());
    const QImage shown = screen();
    for (int y = 0; y < 263; ++y)
        for (int x = 1; x < 480; ++x)
            ASSERT_EQ(rgb(shown, x, y), rgb(*withKeys, x, y)) << x << ", " << y;

    ASSERT_TRUE(choose("EditCopyStage"));
    EXPECT_TRUE(scripted->clipText.isEmpty());
    ASSERT_TRUE(scripted->clipPicture);
    const Picture& copy = *scripted->clipPicture;
    // The copy has a 20-pixel black frame: 480 + 40 = 520 wide and 264 + 40 = 304 high.
    EXPECT_EQ(copy.bounds(), QRect(0, 0, 520, 304));
    EXPECT_EQ(mismatches(copy,
                         [&](int x, int y) {
                             const bool inside = x >= 20 && x < 500 && y >= 20 && y < 284;
                             // Inside the frame, copy pixel (x, y) is keyless stage pixel (x - 20,
                             // y - 20).
                             return inside ? rgb(*without, x - 20, y - 20) : black;
                         }),
              "");
}

TEST_F(StagePictureTest, ACopiedStagePastedOnTheStageBecomesTheBackdropFittedIn)
{
    ASSERT_TRUE(choose("EditCopyStage"));
    // With no lighting on the clipboard, Paste deals with the stage picture rather than with
    // lighting.
    ASSERT_FALSE(app->hasLightingClip());
    ASSERT_TRUE(choose("EditPaste"));
    ASSERT_TRUE(stage->dropPicture());
    EXPECT_EQ(stage->dropPicture()->bounds(), QRect(0, 0, 520, 304));
    // The 304-pixel height decides the fit: 264 / 304 is about 0.868. At that scale the 520-pixel
    // width becomes about 451, which fits in 480. The picture is centred on its own middle, (260,
    // 152).
    EXPECT_EQ(stage->dropMag(), float(264.0 / 304.0));
    EXPECT_NEAR(stage->dropMag(), 0.868, 0.001);
    EXPECT_EQ(QPoint(stage->dropCenterX(), stage->dropCenterY()), QPoint(260, 152));
    EXPECT_EQ(stage->dropNum(), 1);
    // The framed stage, shrunk: its black frame now stands inside the stage.
    stage->clearAllModels();
    const PicturePtr pic = stage->getStagePicture(false);
    // The 20-pixel frame shrinks to about 17 rows, so row 5 falls in the frame while row 60 shows
    // the pasted stage.
    EXPECT_EQ(rgb(*pic, 240, 5), black);
    EXPECT_EQ(rgb(*pic, 240, 60), rgb(*stage->getDropImage(), 240, 60));
    EXPECT_NE(rgb(*pic, 240, 60), black);
}

// --- Freezing ---------------------------------------------------------------------------------

TEST_F(StagePictureTest, AFrozenStageShowsThePictureOfThatMomentUntilUnfrozen)
{
    stage->clearAllModels();
    const uint32_t lit = backdrop(100, 100);
    ASSERT_NE(lit, black);
    stage->freezeStagePicture(true);
    EXPECT_TRUE(stage->isStageFrozen());
    const PicturePtr frozen = stage->getStagePicture(true);
    ASSERT_TRUE(choose("BackdropBlack"));
    EXPECT_EQ(backdrop(100, 100), black);
    // The same picture, keys or not, on screen and in every snapshot.
    EXPECT_EQ(stage->getStagePicture(false), frozen);
    EXPECT_EQ(rgb(*stage->getStageSnapshot(480, 264), 100, 100), lit);
    EXPECT_EQ(rgb(screen(), 100, 100), lit);

    stage->freezeStagePicture(false);
    EXPECT_FALSE(stage->isStageFrozen());
    // Unfreezing makes a new picture object, which now shows the black backdrop chosen while the
    // stage was frozen.
    EXPECT_NE(stage->getStagePicture(true), frozen);
    EXPECT_EQ(rgb(*stage->getStagePicture(true), 100, 100), black);
    EXPECT_EQ(rgb(screen(), 100, 100), black);
}

TEST_F(StagePictureTest, TheSnapshotIsTheStageWithoutKeysScaled)
{
    const PicturePtr full = stage->getStagePicture(false);
    const PicturePtr half = stage->getStageSnapshot(240, 132);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->bounds(), QRect(0, 0, 240, 132));
    // Sampling every 7 pixels, each half-size pixel equals the full picture at twice its
    // coordinates.
    for (int y = 0; y < 132; y += 7)
        for (int x = 0; x < 240; x += 7)
            ASSERT_EQ(rgb(*half, x, y), rgb(*full, 2 * x, 2 * y)) << x << ", " << y;
}

// --- Save Stage As Picture ----------------------------------------------------------------------

TEST_F(StagePictureTest, SaveStageAsPictureWritesTheFramedStageAsAJpeg)
{
    // A name typed without extension gets ".jpg".
    scripted->saveAnswers.push_back(dir.filePath(QStringLiteral("my stage")));
    ASSERT_TRUE(choose("FileSaveStagePicture"));
    // The dialog request records the file type and the default name, joined by "|".
    ASSERT_EQ(scripted->saveRequests.size(), 1u);
    EXPECT_EQ(scripted->saveRequests[0], QStringLiteral("image/jpeg|TVX stage"));
    EXPECT_EQ(scripted->dialogTitles, std::vector<QString>{QStringLiteral("Save Picture As")});
    EXPECT_TRUE(scripted->messages.empty());

    const QString path = dir.filePath(QStringLiteral("my stage.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
    const PicturePtr back = imagefiles::openPicture(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bounds(), QRect(0, 0, 520, 304));
    // The frame, away from the stage's edge where JPEG blurs it.
    for (int i = 0; i < 520; i += 13) {
        EXPECT_TRUE(near(back->pixel(i, 3), colors::black, 8)) << i;
        EXPECT_TRUE(near(back->pixel(i, 300), colors::black, 8)) << i;
    }
    for (int j = 0; j < 304; j += 13) {
        EXPECT_TRUE(near(back->pixel(3, j), colors::black, 8)) << j;
        EXPECT_TRUE(near(back->pixel(516, j), colors::black, 8)) << j;
    }
    const PicturePtr stagePic = stage->getStagePicture(false);
    for (const QPoint p : {QPoint(30, 30), QPoint(400, 50), QPoint(240, 200)})
        EXPECT_TRUE(near(back->pixel(20 + p.x(), 20 + p.y()), stagePic->pixel(p.x(), p.y()), 24)) << p.x();

    // Cancelled: nothing written.
    ASSERT_TRUE(choose("FileSaveStagePicture"));
    // No save answer is queued for this second choice, so the dialog is cancelled. The folder
    // still holds only the first file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("my stage.jpg")});
}

TEST_F(StagePictureTest, AStagePictureThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    // The parent folder does not exist, so the write cannot succeed.
    const QString path = dir.filePath(QStringLiteral("missing folder/TVX stage"));
    scripted->saveAnswers.push_back(path);
    ASSERT_TRUE(choose("FileSaveStagePicture"));
    EXPECT_EQ(scripted->messages, std::vector<QString>{QStringLiteral("Cannot save the picture.")});
    EXPECT_FALSE(QFile::exists(path));
    // Hidden files are included so that no temporary file left by the failed write can escape the
    // check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// --- Print Stage -----------------------------------------------------------------------------------

TEST_F(StagePictureTest, PrintStagePrintsTheStageCentredAcrossTheTopOfOnePage)
{
    // Each queued answer is used up by one dialog: the page setup accepts the default setup, and
    // the print dialog answers 1.
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    scripted->printAnswers.push_back(1);
    ASSERT_TRUE(choose("FilePrintStage"));
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    ASSERT_EQ(scripted->printedPages.size(), 1u);
    const Picture& page = *scripted->printedPages[0];
    ASSERT_EQ(page.bounds(), QRect(0, 0, 576, 734));
    const PicturePtr stagePic = stage->getStageSnapshot(480, 264);
    EXPECT_EQ(mismatches(page,
                         [&](int x, int y) {
                             // The 480-pixel stage is centred across the 576-pixel page: (576 -
                             // 480) / 2 = 48, so it covers x 48 to 527 and rows 0 to 263.
                             if (x >= 48 && x < 528 && y < 264)
                                 return rgb(*stagePic, x - 48, y);
                             // The footer on the line 12 points above the page's foot.
                             if (QRect(0, 734 - 24, 80, 24).contains(x, y))
                                 return rgb(page, x, y);
                             // Everything outside the stage and the footer must be white.
                             return 0xFFFFFFu;
                         }),
              "");
    int footer = 0;
    for (int y = 734 - 24; y < 734 - 8; ++y)
        for (int x = 2; x < 80; ++x)
            footer += rgb(page, x, y) == black;
    EXPECT_GT(footer, 20);

    // The page setup is kept; Cancel in the print dialog prints nothing.
    ASSERT_TRUE(choose("FilePrintStage"));
    // With no answers queued this time, the kept page setup means no second page-setup dialog
    // appears. The print dialog opens again and is cancelled, so no page is added.
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    EXPECT_EQ(scripted->printDialogs, 2);
    EXPECT_EQ(scripted->printedPages.size(), 1u);
}

TEST_F(StagePictureTest, CancellingTheFirstPageSetupPrintsNothingAndKeepsNone)
{
    ASSERT_TRUE(choose("FilePrintStage"));
    // With no page-setup answer queued, the dialog is cancelled, and the print dialog never opens.
    EXPECT_EQ(scripted->printDialogs, 0);
    EXPECT_FALSE(app->printerSetup);
    ASSERT_TRUE(choose("FilePrintStage"));
    // Since no setup was kept after the first cancel, the second attempt asks for a page setup
    // again.
    EXPECT_EQ(scripted->pageSetupDialogs, 2);
    EXPECT_TRUE(scripted->printedPages.empty());
}

TEST_F(StagePictureTest, PrintStageToAPdfFilePutsTheStageAtTheTopOfThePrintableArea)
{
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString pdf = dir.filePath(QStringLiteral("stage.pdf"));
    auto services = std::make_unique<PdfServices>(pdf);
    services->pageSetupAnswers.push_back(printing::defaultPageSetup());
    // The previous services are restored before the assertion, so a failed choice cannot leave the
    // PDF services installed for later code.
    std::unique_ptr<Services> old = installServices(std::move(services));
    const bool chosen = choose("FilePrintStage");
    installServices(std::move(old));
    ASSERT_TRUE(chosen);

    std::string error;
    // Each page of the PDF is rendered to an image in the temporary folder. If rendering fails,
    // the reason is placed in error.
    const std::vector<QImage> pages = pdfpages::render(pdf, dir.path(), error);
    ASSERT_EQ(pages.size(), 1u) << error;
    const QImage& page = pages[0];
    const QString shots = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        page.save(QDir(shots).filePath(QStringLiteral("stage-print.png")));
    // US Letter at 72 pixels an inch; the printable area starts at (18, 29) and the
    // stage stands 48 points in from its left.
    ASSERT_EQ(page.size(), QSize(612, 792));
    const PicturePtr stagePic = stage->getStageSnapshot(480, 264);
    // This helper maps coordinates within the printable area to page pixels by adding the area's
    // (18, 29) offset.
    const auto at = [&](int x, int y) { return Color::fromRgb32(page.pixel(18 + x, 29 + y)); };
    for (const QPoint p : {QPoint(30, 30), QPoint(400, 50), QPoint(450, 200)})
        EXPECT_TRUE(near(at(48 + p.x(), p.y()), stagePic->pixel(p.x(), p.y()), 24)) << p.x() << ", " << p.y();
    // These three points lie just left of the stage (40 < 48), just right of it (536 ≥ 528) and
    // below it (300 > 264). All of them must be blank paper.
    EXPECT_TRUE(near(at(40, 100), colors::white, 5));
    EXPECT_TRUE(near(at(536, 100), colors::white, 5));
    EXPECT_TRUE(near(at(288, 300), colors::white, 5));
}

} // namespace
