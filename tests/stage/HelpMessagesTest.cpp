// What the help pages and the README say the program says: every message or question
// they quote comes up when a person does what they describe. Each paragraph that quotes
// one must name the situation checked here, so a text that stops being true, a message
// quoted of another situation, or a new one, shows.
#include "ScriptedQuestions.h"
#include "StageFixture.h"

#include "app/HelpPages.h"
#include "pixels/ImageFiles.h"
#include "platform/ListBox.h"
#include "platform/MenuNames.h"
#include "platform/TestInput.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <functional>

namespace {

// The started program, reached by the cases of the table below.
class HelpMessagesTest : public StartedStageTest {
public:
    using StageTest::recordScene;
    using StartedStageTest::choose;
    using StartedStageTest::scripted;
    using StartedStageTest::stage;

    // Every test also needs a temporary folder for the files its situation writes.
    void SetUp() override
    {
        StartedStageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Scene > Record, and the new row selected for the commands that act on one.
    void recordAndSelect()
    {
        recordScene(*stage);
        // The last row is the scene just recorded.
        stage->ListBox1()->setSelected(stage->sceneList().rowCount() - 1, true);
    }
    void fillSceneList()
    {
        SceneList& scenes = stage->sceneList();
        while (!scenes.isFull())
            scenes.appendScene(nullptr, QStringLiteral("5"));
    }
    void open(const QString& showFile)
    {
        // The answer for the file dialog is queued before the menu item is chosen, so the dialog
        // takes it.
        scripted->openAnswers.push_back(showFile);
        EXPECT_TRUE(choose(menuitem::FileOpen));
    }
    void saveAs(const QString& folder)
    {
        scripted->saveAnswers.push_back(folder);
        EXPECT_TRUE(choose(menuitem::FileSaveAs));
    }

    QTemporaryDir dir;
};

// One row of the table: the quoted text, the words that mark its situation, a label for failures,
// and the actions that make the program say it.
struct Said {
    const char* text; // as the help quotes it
    // Words, one of which every paragraph quoting the text holds: the situation it names.
    std::vector<const char*> situation;
    const char* where;
    std::function<void(HelpMessagesTest&)> act; // what the person does, as the help says
};

// Each quoted text with what its page describes. Questions are cancelled.
const Said said[] = {
    {"Last scene.", {"empty"}, "Slide Show: with the scene list empty, Play",
     [](HelpMessagesTest& t) {
         ASSERT_TRUE(t.choose(menuitem::WindowsSlideShow));
         // Play is pressed and released at (20, 20) inside the button while the scene list is
         // still empty.
         QWidget* play = SlideShowWindow::existing()->button(SlideShowWindow::play);
         QTest::mousePress(play, Qt::LeftButton, {}, QPoint(20, 20));
         QTest::mouseRelease(play, Qt::LeftButton, {}, QPoint(20, 20));
     }},
    {"Turning off work lights.", {"worklight"}, "Stage and Scenes: a level typed while the worklight is on",
     [](HelpMessagesTest& t) {
         ASSERT_TRUE(t.choose(menuitem::BackdropWorklight));
         ASSERT_TRUE(t.stage->worklight());
         // With the worklight on and light 1 selected, typing 5 sets a level.
         t.stage->dropLight(1)->setSelected(true);
         t.stage->lightSelectionChanged();
         testinput::key(*t.stage, Qt::Key_5, QStringLiteral("5"));
     }},
    {"Update selected scene?", {"Update"}, "Stage and Scenes: Scene > Update",
     [](HelpMessagesTest& t) {
         t.recordAndSelect();
         ASSERT_TRUE(t.choose(menuitem::SceneUpdate));
     }},
    {"Delete selected scene?", {"Delete"}, "Stage and Scenes: Scene > Delete Scene",
     [](HelpMessagesTest& t) {
         t.recordAndSelect();
         ASSERT_TRUE(t.choose(menuitem::SceneDelete));
     }},
    {"Discard STAGE changes?", {"changed", "quit"}, "Stage and Scenes: Scene > Load after the stage changed",
     [](HelpMessagesTest& t) {
         t.recordAndSelect();
         // Changing the backdrop after recording makes the stage differ from its scenes, so
         // loading asks first.
         ASSERT_TRUE(t.choose(menuitem::BackdropBlue));
         ASSERT_TRUE(t.choose(menuitem::SceneLoad));
     }},
    {"Discard SCENE LIST changes?", {"changed", "quit"}, "Stage and Scenes: quitting with a scene recorded",
     [](HelpMessagesTest& t) {
         t.recordScene(*t.stage);
         ASSERT_TRUE(t.choose(menuitem::FileQuit));
     }},
    {"Cannot open name as a picture.", {"damaged"}, "Stage and Scenes: Backdrop > Import Image of a damaged file",
     [](HelpMessagesTest& t) {
         t.write(t.path("name"), "not a picture");
         t.scripted->openAnswers.push_back(t.path("name"));
         ASSERT_TRUE(t.choose(menuitem::BackdropImport));
     }},
    {"Cannot save the show.", {"cannot be written", "fails"}, "Shows: File > Save As where a file is in the way",
     [](HelpMessagesTest& t) {
         t.recordScene(*t.stage);
         // "a file" is an ordinary file, so a show folder below it cannot be created.
         t.write(t.path("a file"), "");
         t.saveAs(QDir(t.path("a file")).filePath(QStringLiteral("my show")));
     }},
    {"Cannot find TVX3pics folder with show file.", {"picture folder"}, "Shows: File > Open Show without the picture folder",
     [](HelpMessagesTest& t) {
         // A show file with no pictures folder next to it.
         t.write(t.path("TVX3Show.tvx"), "TVX3 format= 8 1\n0 scenes\n");
         t.open(t.path("TVX3Show.tvx"));
     }},
    {"Error reading file.", {"damaged"}, "Shows: File > Open Show of a damaged show file",
     [](HelpMessagesTest& t) {
         ASSERT_TRUE(QDir(t.dir.path()).mkdir(QStringLiteral("TVX3Pics")));
         // The pictures folder exists, but the line after the header is not a scene count.
         t.write(t.path("TVX3Show.tvx"), "TVX3 format= 8 1\nno scenes here\n");
         t.open(t.path("TVX3Show.tvx"));
     }},
    {"There were some problems opening the show.", {"backdrop"}, "Shows: File > Open Show without its backdrop picture",
     [](HelpMessagesTest& t) {
         // A custom backdrop is recorded and saved; removing its picture from the saved folder
         // makes reopening the show incomplete.
         ASSERT_TRUE(t.stage->dropHaveCustom(Picture::create(64, 48, Color(200, 40, 40))));
         t.recordScene(*t.stage);
         const QString folder = t.path("show");
         t.saveAs(folder);
         // The backdrop's picture is named on the line after "1 #drops".
         QFile f(QDir(folder).filePath(QStringLiteral("TVX3Show.tvx")));
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
         const qsizetype drops = lines.indexOf(QStringLiteral("1 #drops"));
         ASSERT_GT(drops, 0);
         ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("TVX3Pics/") + lines[drops + 1])));
         t.open(f.fileName());
     }},
    {"The scene list holds at most 1000 scenes.", {"full"}, "Stage and Scenes: Scene > Record with 1000 scenes",
     [](HelpMessagesTest& t) {
         // The scene list is filled up before Record is chosen.
         t.fillSceneList();
         EXPECT_TRUE(t.choose(menuitem::SceneRecord));
     }},
    {"The scene list holds at most 1000 scenes: the rest of the show was not read.", {"fills"},
     "Shows: File > Add Show to a list of 1000 scenes",
     [](HelpMessagesTest& t) {
         // A saved one-scene show is added to a list that is already full.
         t.recordScene(*t.stage);
         const QString folder = t.path("show");
         t.saveAs(folder);
         t.fillSceneList();
         t.scripted->openAnswers.push_back(QDir(folder).filePath(QStringLiteral("TVX3Show.tvx")));
         EXPECT_TRUE(t.choose(menuitem::FileAdd));
     }},
};

// One test for each row of the table.
class HelpMessageSaid : public HelpMessagesTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(HelpMessageSaid, WhenAPersonDoesWhatTheHelpDescribes)
{
    const Said& s = said[GetParam()];
    SCOPED_TRACE(s.where);
    scripted->messages.clear();
    // Every question is answered no, so nothing goes on past it.
    ScriptedQuestions questions({false, false, false});
    s.act(*this);
    QStringList all = questions.texts();
    for (const QString& m : scripted->messages)
        all << m;
    // The questions asked followed by the messages shown must come to exactly the one quoted text,
    // so an extra, a missing or a different message fails.
    EXPECT_EQ(all, QStringList{QString::fromLatin1(s.text)});
}

INSTANTIATE_TEST_SUITE_P(Help, HelpMessageSaid, ::testing::Range(size_t(0), std::size(said)));

// The paragraphs of a help page (its paragraphs, list items and headings) or of the
// README (its paragraphs and list items), as plain text with single blanks.
QStringList paragraphs(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const bool html = file.endsWith(QLatin1String(".html"));
    static const QRegularExpression htmlBlock(QStringLiteral("<(?:p|li|h[1-6])[\\s>]"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression textBlock(QStringLiteral("\\n\\s*\\n|\\n- "));
    QStringList out;
    for (const QString& part : text.split(html ? htmlBlock : textBlock)) {
        QTextDocument doc;
        // The split removes the start of each block tag, so the part is wrapped in a paragraph of
        // its own before its markup is read.
        html ? doc.setHtml(QStringLiteral("<p>") + part) : doc.setPlainText(part);
        out << doc.toPlainText().simplified();
    }
    return out;
}

TEST(HelpMessages, EveryMessageTheHelpAndTheReadmeQuoteIsCheckedInItsSituation)
{
    // The README and every page under the Help folder that isPage accepts; more than 5 files are
    // required.
    QStringList files{QStringLiteral(TVX_TEST_SOURCE_DIR "/../README.md")};
    QDirIterator pages(QDir(folders::appFolder()).filePath(QStringLiteral("Help")), QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString page = pages.next();
        if (helppages::isPage(page))
            files << page;
    }
    ASSERT_GT(files.size(), 5);
    // A quoted sentence or question: what the program says.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+[.?])\""));
    int found = 0;
    for (const QString& file : files) {
        const QStringList blocks = paragraphs(file);
        EXPECT_FALSE(blocks.isEmpty()) << qPrintable(file);
        for (const QString& block : blocks)
            for (const QRegularExpressionMatch& m : quoted.globalMatch(block)) {
                ++found;
                const QString text = m.captured(1);
                // A quote counts as checked only when it matches a table text exactly and its
                // paragraph holds one of that row's situation words, ignoring case.
                const bool checked = std::any_of(std::begin(said), std::end(said), [&](const Said& s) {
                    return text == QLatin1String(s.text)
                        && std::any_of(s.situation.begin(), s.situation.end(), [&](const char* word) {
                               return block.contains(QLatin1String(word), Qt::CaseInsensitive);
                           });
                });
                EXPECT_TRUE(checked) << qPrintable(QFileInfo(file).fileName() + ": \"" + text + "\" in: " + block);
            }
    }
    // There must be at least as many quotes as table rows.
    EXPECT_GE(found, int(std::size(said)));
}

} // namespace
