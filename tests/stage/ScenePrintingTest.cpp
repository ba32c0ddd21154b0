// File > Print Scenes on the stage: the recorded scenes, in the list's order, on
// recorded pages and through the real printer path into a PDF file.
#include "PdfPrinting.h"
#include "StageFixture.h"

#include "pixels/Graphics.h"
#include "platform/MenuNames.h"
#include "stage/SceneList.h"
#include "stage/ScenePages.h"

#include <QTemporaryDir>

namespace {

class ScenePrintingTest : public StartedStageTest {
protected:
    // Records n scenes, each on a backdrop kind of its own (the first blue) and noted
    // "Scene 1", "Scene 2" and so on.
    void recordScenes(int n)
    {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(choose(menuitem::backdropKinds[(i + 1) % 5]));
            ASSERT_TRUE(choose(menuitem::SceneRecord));
            stage->sceneList().setNote(i, QStringLiteral("Scene %1").arg(i + 1));
        }
        ASSERT_EQ(stage->sceneList().rowCount(), n);
    }

    // Row `row`'s picture as its printed cell shows it.
    PicturePtr cellPicture(int row, int w, int h) const
    {
        const SceneList& list = stage->sceneList();
        const PicturePtr scene = list.getScenePicture(list.sceneNumber(row));
        PicturePtr out = Picture::create(w, h, colors::black);
        Graphics(*out).drawPicture(*scene, out->bounds(), scene->bounds());
        return out;
    }
};

TEST_F(ScenePrintingTest, PrintScenesPrintsTheRecordedScenesInTheListsOrder)
{
    recordScenes(10);
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    scripted->printAnswers.push_back(1);
    ASSERT_TRUE(choose(menuitem::FilePrintScenes));
    ASSERT_EQ(scripted->printedPages.size(), 2u);
    const ScenePages layout(576, 734);
    const int w = layout.pictureWidth();
    const int h = layout.pictureHeight();
    for (int row : {0, 7, 8, 9}) {
        const Picture& page = *scripted->printedPages[size_t(row / 8)];
        const QPoint at = layout.cellOrigin(row % 8);
        const PicturePtr want = cellPicture(row, w, h);
        for (int y = 1; y < h - 1; y += 5)
            for (int x = 1; x < w - 1; x += 5)
                ASSERT_EQ(rgb(page, at.x() + x, at.y() + y), rgb(*want, x, y)) << row << ": " << x << ", " << y;
        EXPECT_EQ(rgb(page, at.x(), at.y() + h / 2), 0u) << "frame of row " << row;
    }

    // Cancel in the print dialog prints nothing more.
    ASSERT_TRUE(choose(menuitem::FilePrintScenes));
    EXPECT_EQ(scripted->printDialogs, 2);
    EXPECT_EQ(scripted->printedPages.size(), 2u);
}

TEST_F(ScenePrintingTest, TenScenesPrintedToAPdfFileMakeTwoPagesWithTheFirstSceneAtTheTopLeft)
{
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    recordScenes(10);
    const PicturePtr first = cellPicture(0, 248, 136);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("scenes.pdf"));
    auto services = std::make_unique<PdfServices>(pdf);
    services->pageSetupAnswers.push_back(printing::defaultPageSetup());
    std::unique_ptr<Services> old = installServices(std::move(services));
    const bool chosen = choose(menuitem::FilePrintScenes);
    installServices(std::move(old));
    ASSERT_TRUE(chosen);

    std::string error;
    const std::vector<QImage> pages = pdfpages::render(pdf, dir.path(), error);
    ASSERT_EQ(pages.size(), 2u) << error;
    const QString shots = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        for (size_t p = 0; p < pages.size(); ++p)
            pages[p].save(QDir(shots).filePath(QStringLiteral("stage-scenes-print-%1.png").arg(p + 1)));

    // US Letter at 72 pixels an inch, the printable area from (18, 29): the first
    // scene's 248 x 136 picture stands at its top-left corner, framed in black.
    EXPECT_EQ(pages[0].size(), QSize(612, 792));
    const auto at = [&](const QImage& page, int x, int y) { return Color::fromRgb32(page.pixel(18 + x, 29 + y)); };
    for (const QPoint p : {QPoint(230, 10), QPoint(200, 60), QPoint(20, 110)})
        EXPECT_TRUE(near(at(pages[0], p.x(), p.y()), first->pixel(p.x(), p.y()), 24)) << p.x() << ", " << p.y();
    EXPECT_TRUE(near(at(pages[0], 0, 68), colors::black, 60));
    EXPECT_TRUE(near(at(pages[0], 247, 68), colors::black, 60));
    // Beside the picture and under its note the page is white.
    EXPECT_TRUE(near(at(pages[0], 270, 68), colors::white, 5));
    EXPECT_TRUE(near(at(pages[0], 124, 175), colors::white, 5));
    // The second page holds scenes 9 and 10 in its first row and nothing below.
    EXPECT_FALSE(near(at(pages[1], 200, 10), colors::white, 5));
    EXPECT_FALSE(near(at(pages[1], 308 + 200, 10), colors::white, 5));
    EXPECT_TRUE(near(at(pages[1], 124, 183 + 68), colors::white, 5));
}

} // namespace
