// A studio window's part in the shared menu bar and the ways its lighting leaves the
// program: the export picture as a JPEG file and on the clipboard, and the printed page
// (on a recorded page and, through the printer path, in a PDF file).
#include "SelectionFixture.h"

#include "PdfPrinting.h"

#include "pixels/ImageFiles.h"
#include "platform/Printing.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const Color red(255, 0, 0);

// Whether any pixel of the rectangle is c.
bool anyPixel(const Picture& p, const QRect& r, Color c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (p.pixel(x, y) == c)
                return true;
    return false;
}

// The words of a PDF file with their boxes in points from the page's top-left corner,
// as pdftotext (poppler-utils) reads them; empty, with the reason in `error`, on failure.
struct PdfWord {
    QString text;
    QRectF box;
};
std::vector<PdfWord> pdfWords(const QString& pdf, std::string& error)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (pdftotext.isEmpty() || !p.waitForFinished(60000) || p.exitCode() != 0) {
        error = "pdftotext failed: " + p.readAllStandardError().toStdString();
        return {};
    }
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// On the dark side of the middle grey: how letters are read from their ground.
bool dark(Color c)
{
    return c.red + c.green + c.blue < 3 * 128;
}

bool samePixels(const Picture& a, const Picture& b, const QRect& r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

class StudioMenusTest : public SelectionTest {
protected:
    static bool choose(const char* item) { return AppMenuBar::instance()->choose(QLatin1String(item)); }
    MenuItem* item(const char* name) { return bar().item(QLatin1String(name)); }

    // The window as the screen shows it, tool boxes and all, 800 x 390 like the export;
    // or with the named controls hidden.
    PicturePtr windowPicture(std::initializer_list<const char*> hidden = {})
    {
        for (const char* name : hidden)
            control(name)->setVisible(false);
        PicturePtr p = Picture::create(800, 390, colors::black);
        w->drawInto(*p, 0, 0);
        for (const char* name : hidden)
            control(name)->setVisible(true);
        return p;
    }
    void paintModelRed()
    {
        scripted->colorAnswers.push_back(red);
        EXPECT_TRUE(choose("ModelPaint"));
        ASSERT_EQ(w->modelColor(), red);
    }
    Canvas* control(const char* name) const { return w->findChild<Canvas*>(QLatin1String(name)); }
};

// --- Enabling and check marks -------------------------------------------------------------

struct ItemCase {
    const char* item;
    bool enabled;
};

// A fresh studio in front: no undo snapshot yet, no custom backdrop on the stage. Every
// command the studio handles is enabled; the stage's own commands, which nobody answers
// while a studio is in front, are not.
const ItemCase freshStudioItems[] = {
    {"FilePrintStudio", true},     {"FileSaveLightingAsPicture", true}, {"FileQuit", true},
    {"FilePageSetup", true},       {"EditUndo", false},                 {"EditCopy", true},
    {"EditSelectAll", true},       {"EditCopyLightingPicture", true},   {"LightsSolo", true},
    {"LightsNormal", true},        {"LightsShowInfo", true},            {"LightsShowBeams", true},
    {"LightsRandomColors", true},  {"ModelFlip", true},                 {"ModelPaint", true},
    {"BackdropWorklight", true},   {"BackdropGrid", true},              {"BackdropWhite", true},
    {"BackdropBlue", true},        {"BackdropBlack", true},             {"BackdropGrey", true},
    {"BackdropColors", true},      {"BackdropCustom", false},           {"WindowsClose", true},
    {"WindowsStage", true},        {"WindowsMagnify", true},            {"EditCut", false},
    {"EditPaste", false},          {"EditClear", false},                {"EditCopyStage", false},
    {"FilePrintStage", false},     {"FilePrintScenes", false},          {"FileSaveStagePicture", false},
    {"ModelShowinStudio", false},  {"ModelCopyLighting", false},        {"ModelPasteLighting", false},
    {"ModelShowColorKey", false},  {"ModelMoveToFront", false},         {"ModelMoveForward", false},
    {"ModelMoveBack", false},      {"ModelMoveToBack", false},          {"ModelDelete", false},
    {"ModelClearStage", false},    {"BackdropLock", false},             {"BackdropPosition", false},
    {"BackdropImport", false},     {"SceneRecord", false},              {"SceneUpdate", false},
    {"SceneLoad", false},          {"SceneDelete", false},
};

TEST_F(StudioMenusTest, EveryStudioMenuItemIsEnabledAsTheStudioAnswersIt)
{
    // A studio whose set-up took no snapshot.
    StudioWindow* fresh = StudioWindow::create(*app);
    ASSERT_EQ(fresh->undoState(), nullptr);
    bar().update();
    for (const ItemCase& c : freshStudioItems) {
        SCOPED_TRACE(c.item);
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_EQ(item(c.item)->enabled(), c.enabled);
    }
    // Undo follows the snapshot.
    fresh->saveUndoState();
    EXPECT_TRUE(enabled(QStringLiteral("EditUndo")));
}

TEST_F(StudioMenusTest, TheBackdropMarksFollowTheStageWhateverTheyShowedBefore)
{
    StageWindow* stage = StageWindow::existing();
    ASSERT_NE(stage, nullptr);
    const char* kinds[] = {"BackdropWhite", "BackdropBlue",   "BackdropBlack",
                           "BackdropGrey",  "BackdropColors", "BackdropCustom"};
    struct Case {
        int kind;
        bool customPicture; // the stage holds a custom backdrop (Image is enabled)
        bool worklight;
    };
    const Case cases[] = {
        {1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}, {5, false, false},
        {3, false, true},  {6, true, false},  {2, true, false},  {6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.customPicture ? ", a custom picture" : "")
                                        << (c.worklight ? ", worklight on" : ""));
        if (c.customPicture && !stage->anyDropCustom()) {
            ASSERT_TRUE(stage->dropHaveCustom(Picture::create(96, 48, Color(30, 60, 90))));
        }
        stage->dropSelect(c.kind);
        stage->setWorklight(c.worklight);
        w->bringToFront();
        // Marks left wrong by someone else are put right when a menu opens.
        for (const char* k : kinds)
            item(k)->setChecked(k != kinds[c.kind - 1]);
        item("BackdropWorklight")->setChecked(!c.worklight);
        bar().update();
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(item(kinds[k - 1])->checked(), k == c.kind) << kinds[k - 1];
        EXPECT_EQ(item("BackdropWorklight")->checked(), c.worklight);
        EXPECT_EQ(item("BackdropCustom")->enabled(), c.customPicture);
    }
}

TEST_F(StudioMenusTest, BackdropCommandsLeaveTheStageAloneAndFetchTheBackdropLater)
{
    const int before = w->renderCount();
    EXPECT_FALSE(choose("BackdropGrid"));
    EXPECT_EQ(w->renderCount(), before);
    w->backdropTimer().fire();
    EXPECT_EQ(w->renderCount(), before + 1);
}

TEST_F(StudioMenusTest, WindowsStageBringsTheStageToTheFront)
{
    EXPECT_EQ(windows::front(), w);
    EXPECT_TRUE(choose("WindowsStage"));
    EXPECT_EQ(windows::front(), StageWindow::existing());
}

TEST_F(StudioMenusTest, ShowInfoTogglesThePanelAndItsMarkAndLetsTheApplicationRun)
{
    Canvas* panel = control("canInfo");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisibleTo(w));
    EXPECT_FALSE(choose("LightsShowInfo")); // the application has no handler of its own
    EXPECT_TRUE(w->showInfo());
    EXPECT_TRUE(panel->isVisibleTo(w));
    EXPECT_TRUE(item("LightsShowInfo")->checked());
    EXPECT_FALSE(choose("LightsShowInfo"));
    EXPECT_FALSE(panel->isVisibleTo(w));
    EXPECT_FALSE(item("LightsShowInfo")->checked());
}

// --- The export picture ------------------------------------------------------------------

TEST_F(StudioMenusTest, TheExportPictureShowsTheRigTheModelAndThePaintColourWithoutTheTools)
{
    paintModelRed();
    const PicturePtr screen = windowPicture();
    scripted->clipPicture = nullptr;
    EXPECT_TRUE(choose("EditCopyLightingPicture"));
    ASSERT_NE(scripted->clipPicture, nullptr);
    const Picture& pic = *scripted->clipPicture;
    ASSERT_EQ(pic.width(), 800);
    ASSERT_EQ(pic.height(), 390);

    // The lit model as the model view shows it.
    const Picture& shown = *w->renderBuffer(1);
    const int viewLeft = w->stageView()->left();
    const int viewTop = w->stageView()->top();
    EXPECT_EQ(QPoint(viewLeft, viewTop), QPoint(250, 171));
    EXPECT_TRUE(samePixels(pic, *screen, QRect(viewLeft, viewTop, 300, 200)));
    EXPECT_EQ(pic.pixel(viewLeft + insideX, viewTop + insideY), shown.pixel(insideX, insideY));
    EXPECT_NE(shown.pixel(insideX, insideY), colors::black);

    // The paint colour's square and its two words in white.
    for (QPoint p : {QPoint(780, 355), QPoint(788, 363), QPoint(784, 359)})
        EXPECT_EQ(pic.pixel(p.x(), p.y()), red) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(779, 359), QPoint(789, 359), QPoint(784, 354), QPoint(784, 364)})
        EXPECT_NE(pic.pixel(p.x(), p.y()), red) << p.x() << "," << p.y();
    EXPECT_TRUE(anyPixel(pic, QRect(753, 344, 26, 10), colors::white));  // "Model", baseline 353
    EXPECT_TRUE(anyPixel(pic, QRect(753, 354, 26, 9), colors::white));   // "color:", baseline 362

    // Everywhere but at the legend, the picture is the window drawn with its tool boxes
    // and its closed face view hidden.
    const PicturePtr withoutTools = windowPicture({"lightBox", "goboBox", "paintBucket", "canFace"});
    const QRect legend(752, 340, 37, 24);
    int differing = 0;
    for (int y = 0; y < 390; ++y)
        for (int x = 0; x < 800; ++x)
            differing += !legend.contains(x, y) && pic.pixel(x, y) != withoutTools->pixel(x, y);
    EXPECT_EQ(differing, 0);
    // The tool boxes and the closed face view are on the screen but not in the picture,
    // and are shown again afterwards.
    for (const char* name : {"lightBox", "goboBox", "paintBucket", "canFace"}) {
        Canvas* c = control(name);
        const QRect r(c->left(), c->top(), c->QWidget::width(), c->QWidget::height());
        EXPECT_FALSE(samePixels(pic, *screen, r)) << name;
        EXPECT_TRUE(c->isVisibleTo(w)) << name;
    }
    // What the window does not cover stays black: its last columns.
    for (int y = 0; y < 390; y += 13)
        EXPECT_EQ(pic.pixel(799, y), colors::black) << y;
}

TEST_F(StudioMenusTest, SaveLightingAsPictureWritesTheExportPictureAsAJpeg)
{
    paintModelRed();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.jpg"));
    scripted->saveAnswers.push_back(path);
    EXPECT_TRUE(choose("FileSaveLightingAsPicture"));
    ASSERT_EQ(scripted->saveRequests.size(), 1u);
    EXPECT_EQ(scripted->saveRequests[0], QStringLiteral("image/jpeg|") + w->title() + QStringLiteral(".jpg"));
    EXPECT_EQ(scripted->dialogTitles, std::vector<QString>{QStringLiteral("Save Picture As")});
    EXPECT_TRUE(scripted->messages.empty());

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF")); // a JPEG, whatever the name
    const PicturePtr back = imagefiles::openPicture(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 800);
    EXPECT_EQ(back->height(), 390);
    EXPECT_TRUE(near(back->pixel(784, 359), red, 40));
    const Color model = w->renderBuffer(1)->pixel(insideX, insideY);
    EXPECT_TRUE(near(back->pixel(250 + insideX, 171 + insideY), model, 24));

    // A name typed without extension gets ".jpg"; one with an extension keeps it.
    scripted->saveAnswers.push_back(dir.filePath(QStringLiteral("lit")));
    EXPECT_TRUE(choose("FileSaveLightingAsPicture"));
    EXPECT_TRUE(imagefiles::openPicture(dir.filePath(QStringLiteral("lit.jpg"))));

    // Cancelled: nothing written.
    EXPECT_TRUE(choose("FileSaveLightingAsPicture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("lit.jpg"), QStringLiteral("out.jpg")}));
}

TEST_F(StudioMenusTest, AJpegThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing folder/out.jpg"));
    scripted->saveAnswers.push_back(path);
    EXPECT_TRUE(choose("FileSaveLightingAsPicture"));
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0], QStringLiteral("Cannot save the picture."));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// --- Printing -------------------------------------------------------------------------------

// Where on a page pw wide the rig's pixel (gx, gy) lands, scaled by pw / 800 both ways.
QPoint onPage(int gx, int gy, int pw)
{
    return {(gx * pw + 799) / 800, (gy * pw + 799) / 800};
}

TEST_F(StudioMenusTest, PrintLightingPrintsTheRigWithPrintedLampsAndThePaintColour)
{
    paintModelRed();
    // The first print asks for a page setup, then prints.
    scripted->pageSetupAnswers.push_back(printing::defaultPageSetup());
    scripted->printAnswers.push_back(1);
    EXPECT_TRUE(choose("FilePrintStudio"));
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    EXPECT_EQ(scripted->printDialogs, 1);
    ASSERT_EQ(scripted->printedPages.size(), 1u);
    const Picture& page = *scripted->printedPages[0];
    const int pw = page.width();
    ASSERT_EQ(pw, 576);
    const int h = int(pw * (380.0 / 800.0));
    EXPECT_EQ(h, 273);

    // The model view, scaled: the rig's (400, 270) is the view's (150, 99).
    EXPECT_EQ(page.pixel(288, 194), w->renderBuffer(1)->pixel(150, 99));
    // Below the rig the page stays white, but for the paint colour's framed square.
    EXPECT_EQ(page.pixel(300, h + 5), colors::white);
    // The square at the rig's lower right: red inside, and framed in black where the
    // fill would be red too.
    EXPECT_EQ(page.pixel(pw - 6, h - 5), red);
    for (QPoint frame : {QPoint(pw - 11, h - 10), QPoint(pw - 2, h - 1), QPoint(pw - 11, h - 5), QPoint(pw - 6, h - 1)})
        EXPECT_EQ(page.pixel(frame.x(), frame.y()), colors::black) << frame.x() << "," << frame.y();
    // "Model color:" stands on the rig's last rows, from pw - 80 to the left of the
    // square, where the rig is black: it is drawn to be read there, black letters on
    // white.
    const QRect label(pw - 80, h - 9, 50, 9);
    EXPECT_FALSE(anyPixel(page, QRect(pw - 100, h - 9, 15, 9), colors::white)); // the rig beside it
    EXPECT_TRUE(anyPixel(page, label, colors::white));
    EXPECT_TRUE(anyPixel(page, label, colors::black));
    // The hung light 2 in print colours: its lamp picture is white where the screen's
    // rig is black.
    const RigLight* lamp = w->light(2);
    const QPoint blank = onPage(lamp->left() + 44, lamp->top() - 1 + 10, pw);
    EXPECT_EQ(page.pixel(blank.x(), blank.y()), colors::white);
    // The tool boxes are not printed: where the paint bucket stands the rig is black.
    const QPoint bucket = onPage(747, 357, pw);
    EXPECT_EQ(page.pixel(bucket.x(), bucket.y()), colors::black);
    // The footer on the line 12 points above the page's foot.
    EXPECT_TRUE(anyPixel(page, QRect(2, page.height() - 22, 60, 12), colors::black));
    EXPECT_FALSE(anyPixel(page, QRect(0, page.height() - 9, pw, 9), colors::black));
    EXPECT_FALSE(Globals::gPrinting);

    // Later prints use that page setup without asking again; Cancel prints nothing.
    EXPECT_TRUE(choose("FilePrintStudio"));
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    EXPECT_EQ(scripted->printDialogs, 2);
    EXPECT_EQ(scripted->printedPages.size(), 1u);
}

TEST_F(StudioMenusTest, CancelledPageSetupPrintsNothing)
{
    EXPECT_TRUE(choose("FilePrintStudio"));
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    EXPECT_EQ(scripted->printDialogs, 0);
    EXPECT_TRUE(scripted->printedPages.empty());
    EXPECT_FALSE(app->printerSetup);
}

TEST_F(StudioMenusTest, APrintedStudioInAPdfFileShowsTheRigAndThePaintColour)
{
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("studio.pdf"));
    auto services = std::make_unique<PdfServices>(pdf);
    services->pageSetupAnswers.push_back(printing::defaultPageSetup());
    services->colorAnswers.push_back(red);
    std::unique_ptr<Services> old = installServices(std::move(services));

    app->createModelsMenu();
    w->loadMenuModel(app->getModelIndexFromName(QStringLiteral("Torsa")), false);
    EXPECT_TRUE(choose("ModelPaint"));
    for (int i : {12, 30, 47})
        hang(i, Color(250, 160, 60), 80);
    w->imageTheScene();
    EXPECT_TRUE(choose("FilePrintStudio"));
    installServices(std::move(old));

    // One page of US Letter at 72 pixels an inch: the printable area starts at (18, 29).
    std::string error;
    const std::vector<QImage> pages = pdfpages::render(pdf, dir.path(), error);
    ASSERT_EQ(pages.size(), 1u) << error;
    const QImage& page = pages[0];
    EXPECT_EQ(page.size(), QSize(612, 792));
    const auto at = [&](int x, int y) { return Color::fromRgb32(page.pixel(18 + x, 29 + y)); };
    EXPECT_TRUE(near(at(576 - 6, 273 - 5), red, 30));
    EXPECT_TRUE(near(at(10, 10), colors::black, 30)); // the rig's background
    EXPECT_TRUE(near(at(300, 400), colors::white, 5));
    // The square's black frame around the red, and the label readable on the rig's
    // black: white ground and black letters where the rig beside it is black.
    for (QPoint frame : {QPoint(576 - 11, 273 - 10), QPoint(576 - 2, 273 - 1)})
        EXPECT_TRUE(near(at(frame.x(), frame.y()), colors::black, 30)) << frame.x() << "," << frame.y();
    int white = 0;
    int black = 0;
    for (int y = 273 - 9; y < 273; ++y)
        for (int x = 576 - 80; x < 576 - 30; ++x) {
            white += near(at(x, y), colors::white, 30);
            black += near(at(x, y), colors::black, 110); // the renderer smooths the letters
        }
    EXPECT_GT(white, 50);
    EXPECT_GT(black, 20);
    EXPECT_TRUE(near(at(576 - 90, 273 - 5), colors::black, 30));

    // The page's texts, each at its place: "Model color:" from x pw - 80 with its
    // baseline on the rig's foot (h = 273), the footer 12 points above the page's foot.
    const std::vector<PdfWord> words = pdfWords(pdf, error);
    ASSERT_FALSE(words.empty()) << error;
    const auto find = [&](const char* text) -> const PdfWord* {
        for (const PdfWord& w : words)
            if (w.text == QLatin1String(text))
                return &w;
        return nullptr;
    };
    const PdfWord* model = find("Model");
    const PdfWord* color = find("color:");
    const PdfWord* footer = find("Tarvex");
    ASSERT_TRUE(model && color && footer);
    EXPECT_NEAR(model->box.left(), 18 + 576 - 80, 1.5);
    EXPECT_GT(color->box.left(), model->box.right());
    EXPECT_LT(color->box.right(), 18 + 576 - 11); // left of the square
    for (const PdfWord* w : {model, color}) {
        EXPECT_LT(w->box.top(), 29 + 273 - 6) << w->text.toStdString();
        EXPECT_GT(w->box.bottom(), 29 + 273 - 1) << w->text.toStdString(); // the box reaches below the baseline
        EXPECT_LT(w->box.bottom(), 29 + 273 + 4) << w->text.toStdString();
    }
    EXPECT_NEAR(footer->box.left(), 18 + 2, 1.5);
    EXPECT_NEAR(footer->box.bottom(), 29 + 734 - 12, 4);
    const QString shots = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        page.save(QDir(shots).filePath(QStringLiteral("studio-print.png")));
}

// A lamp's label prints at least as sharp as the screen shows it, however small its
// letters: the rig reaches the printer whole and is scaled up at the printer's own
// resolution. Reduced to the page's 576 points first, every third or fourth column and
// row of the letters would be lost ("NC" over "FULL" reading as "N:" over "F_L_"). At
// 300 dpi each of the rig's pixels covers about 3 x 3 pixels of the printed page: the
// middle one of each is as dark or as light as the label's own pixel.
TEST_F(StudioMenusTest, APrintedLampLabelKeepsEveryPixelOfItsLetters)
{
    if (pdfpages::pdftoppm().isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    // A lamp without a gel at full: "NC" over "FULL".
    RigLight* lamp = w->light(2);
    lamp->haveColor(colors::white, QStringLiteral("NC"));
    lamp->haveLevel(100);
    ASSERT_TRUE(lamp->isHanging());
    // The label as the printed rig holds it: the lamp in print colours on white.
    const PicturePtr label = Picture::create(50, 20, colors::white);
    Globals::gPrinting = true;
    {
        Graphics g(*label);
        lamp->draw(g);
    }
    Globals::gPrinting = false;

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("studio.pdf"));
    auto services = std::make_unique<PdfServices>(pdf);
    services->pageSetupAnswers.push_back(printing::defaultPageSetup());
    std::unique_ptr<Services> old = installServices(std::move(services));
    const bool chosen = choose("FilePrintStudio");
    installServices(std::move(old));
    ASSERT_TRUE(chosen);
    std::string error;
    const std::vector<QImage> pages = pdfpages::render(pdf, dir.path(), error, 300);
    ASSERT_EQ(pages.size(), 1u) << error;
    const QImage& page = pages[0];

    // The rig, 800 x 380, stands 576 x 273 points large from the printable area's corner
    // at (18, 29) points; the lamp at its place on the rig (the rig's top is row 1).
    const int left = lamp->left();
    const int top = lamp->top() - 1;
    const auto printed = [&](int x, int y) {
        const double px = (18 + (left + x + 0.5) * 576.0 / 800.0) * 300.0 / 72.0;
        const double py = (29 + (top + y + 0.5) * 273.0 / 380.0) * 300.0 / 72.0;
        return Color::fromRgb32(page.pixel(int(px), int(py)));
    };
    int wrong = 0;
    for (int y = 0; y < label->height(); ++y)
        for (int x = 0; x < label->width(); ++x)
            wrong += dark(printed(x, y)) != dark(label->pixel(x, y));
    EXPECT_LE(wrong, 5) << "of " << label->width() * label->height() << " pixels";
    const QString shots = qEnvironmentVariable("TVX_SCREENSHOT_DIR");
    if (!shots.isEmpty() && QDir().mkpath(shots))
        page.copy(int((18 + left * 0.72) * 300 / 72), int((29 + top * 273.0 / 380) * 300 / 72), 150, 60)
            .save(QDir(shots).filePath(QStringLiteral("studio-print-lamp-300dpi.png")));
}

} // namespace
