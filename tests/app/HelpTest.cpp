// Help > Help Window: the one help viewer, found again and brought back, and the
// links of its pages followed or refused.
#include "HelpFixture.h"
#include "PastedClipboards.h"

#include "app/HelpLauncher.h"
#include "lighting/ColorLibrary.h"
#include "platform/LayerFixture.h"
#include "platform/TestInput.h"
#include "stage/ScriptedQuestions.h"
#include "stage/StageWindow.h"

#include <QDirIterator>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QTreeWidget>
#include <functional>

namespace {

TEST_F(HelpTest, OpensTheViewerAtTheIntroductionWhereThePlacementSays)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(windows::front(), w);
    EXPECT_EQ(w->title(), "Tarvex Help");
    EXPECT_EQ(shown(w), helpPath("001-Introduction.html"));
    EXPECT_TRUE(w->browser()->toPlainText().contains("The first page."));
    EXPECT_EQ(w->contentWidth(), helplauncher::pageWidth);
    EXPECT_EQ(w->contentHeight(), helplauncher::pageHeight);
    EXPECT_EQ(w->left(), helplauncher::windowLeft);
    EXPECT_EQ(w->top(), helplauncher::windowTop);
    // The list and the page fill the window below the buttons.
    const QWidget* page = w->browser();
    EXPECT_EQ(page->geometry().right() + 1, w->contentWidth() - 8);
    EXPECT_EQ(page->geometry().bottom() + 1, w->contentHeight() - 8);
    EXPECT_EQ(w->contentsList()->height(), page->height());
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(HelpTest, TheOneWindowIsReusedAtTheIntroductionAndBroughtToTheFront)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    w->browser()->followLink(QUrl("003-Gobos.html"));
    ASSERT_EQ(shown(w), helpPath("003-Gobos.html"));
    auto* other = new TestWindow("other");
    other->bringToFront();
    ASSERT_EQ(windows::front(), other);

    ASSERT_EQ(chooseHelp(), std::vector<HelpWindow*>{w});
    EXPECT_EQ(windows::front(), w);
    EXPECT_EQ(shown(w), helpPath("001-Introduction.html"));

    // Hidden by its close box, or by Windows > Close, the same window comes back.
    for (const char* how : {"close box", "Windows > Close"}) {
        SCOPED_TRACE(how);
        if (QLatin1String(how) == QLatin1String("close box"))
            w->close();
        else
            EXPECT_TRUE(bar().choose(QStringLiteral("WindowsClose")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(all<HelpWindow>(), std::vector<HelpWindow*>{w});
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(chooseHelp(), std::vector<HelpWindow*>{w});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(windows::front(), w);
    }
}

TEST_F(HelpTest, WithoutTheHelpFolderTheUserIsToldAndNothingStays)
{
    ASSERT_TRUE(QDir(helpPath("")).removeRecursively());
    EXPECT_TRUE(chooseHelp().empty());
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot find the help pages."});
    // The next command tries again: with the folder back the viewer opens.
    ASSERT_TRUE(QDir(appDir.path()).mkpath("Help"));
    write("Help/001-Introduction.html", "<html><body>Back again.</body></html>");
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(scripted->messages.size(), 1u);

    // A reused window whose page went away stays up and says so.
    ASSERT_TRUE(QFile::remove(helpPath("001-Introduction.html")));
    EXPECT_EQ(chooseHelp(), std::vector<HelpWindow*>{w});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->browser()->toPlainText().contains("cannot be found"));
}

TEST_F(HelpTest, LinksAreFollowedOnlyToPagesOfTheFolderAndToTheDesktopsPrograms)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    const QString intro = helpPath("001-Introduction.html");
    struct Case {
        const char* link;
        const char* page;   // the page shown afterwards
        const char* opened; // the address handed to the desktop, if any
    };
    const QString outsideFile = QUrl::fromLocalFile(QDir(appDir.path()).filePath("outside.html")).toString();
    const QString insideFile = pageUrl("003-Gobos.html").toString();
    const Case cases[] = {
        {"UHScript:doSomething with this", "001-Introduction.html", ""},
        {"uhscript:", "001-Introduction.html", ""},
        {"http://example.com/lighting", "001-Introduction.html", "http://example.com/lighting"},
        {"HTTPS://example.com/", "001-Introduction.html", "https://example.com/"},
        {"mailto:someone@example.com", "001-Introduction.html", "mailto:someone@example.com"},
        {"ftp://example.com/file", "001-Introduction.html", ""},
        {"javascript:alert(1)", "001-Introduction.html", ""},
        {"../outside.html", "001-Introduction.html", ""},
        {"002-Staging/../../outside.html", "001-Introduction.html", ""},
        {"/etc/hostname", "001-Introduction.html", ""},
        {"notes.txt", "001-Introduction.html", ""},
        {"missing.html", "001-Introduction.html", ""},
        {"#end", "001-Introduction.html", ""},
        {"002-Staging/001-Drop%20Lights.html", "002-Staging/001-Drop Lights.html", ""},
        {"003-Gobos.html", "003-Gobos.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        w->browser()->showPage(QUrl::fromLocalFile(intro));
        scripted->openedUrls.clear();
        w->browser()->followLink(QUrl(QString::fromUtf8(c.link)));
        EXPECT_EQ(shown(w), helpPath(c.page));
        const std::vector<QString> opened =
            *c.opened ? std::vector<QString>{QString::fromUtf8(c.opened)} : std::vector<QString>{};
        EXPECT_EQ(scripted->openedUrls, opened);
    }
    // File addresses, as the view hands over a clicked link, inside the folder only.
    w->browser()->showPage(QUrl::fromLocalFile(intro));
    w->browser()->followLink(QUrl(outsideFile));
    EXPECT_EQ(shown(w), intro);
    w->browser()->followLink(QUrl(insideFile));
    EXPECT_EQ(shown(w), helpPath("003-Gobos.html"));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(all<HelpWindow>().size(), 1u);
}

TEST_F(HelpTest, ALinkIsFollowedFromTheKeyboard)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    // Tab selects the page's first link, Return follows it.
    testinput::keyAt(w->browser(), Qt::Key_Tab, QStringLiteral("\t"));
    testinput::keyAt(w->browser(), Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(shown(w), helpPath("003-Gobos.html"));
}

TEST_F(HelpTest, PicturesLoadOnlyFromTheHelpFolder)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    QTextDocument* page = w->browser()->document();
    const auto loads = [&](const QUrl& url) {
        return !qvariant_cast<QPixmap>(page->resource(QTextDocument::ImageResource, url)).isNull();
    };
    EXPECT_TRUE(loads(QUrl("inside.png")));
    EXPECT_FALSE(loads(QUrl("../outside.png")));
    EXPECT_FALSE(loads(QUrl::fromLocalFile(QDir(appDir.path()).filePath("outside.png"))));
    EXPECT_FALSE(loads(QUrl("http://example.com/picture.png")));
    EXPECT_TRUE(scripted->openedUrls.empty());
}

TEST_F(HelpTest, TheContentsListsPagesAndCategoriesAndSearchFindsText)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    QTreeWidget* list = w->contentsList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Introduction");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "Staging");
    ASSERT_EQ(list->topLevelItem(1)->childCount(), 1);
    EXPECT_EQ(list->topLevelItem(1)->child(0)->text(0), "Drop Lights");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "Gobos");
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    // The page shown is the one marked.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));

    // A click opens a category and shows a page.
    EXPECT_FALSE(list->topLevelItem(1)->isExpanded());
    const QImage closedBook = list->topLevelItem(1)->icon(0).pixmap(16).toImage();
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_TRUE(list->topLevelItem(1)->isExpanded());
    EXPECT_NE(list->topLevelItem(1)->icon(0).pixmap(16).toImage(), closedBook);
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_FALSE(list->topLevelItem(1)->isExpanded());
    QTreeWidgetItem* deep = list->topLevelItem(1)->child(0);
    emit list->itemClicked(deep, 0);
    EXPECT_EQ(shown(w), helpPath("002-Staging/001-Drop Lights.html"));
    // A page reached by a link or by Back is marked too.
    w->browser()->followLink(QUrl("../003-Gobos.html"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
    w->pbBack->click();
    EXPECT_EQ(list->currentItem(), deep);
    // The category of a page reached otherwise opens to show it marked.
    list->topLevelItem(1)->setExpanded(false);
    w->pbNext->click();
    w->pbBack->click();
    EXPECT_TRUE(list->topLevelItem(1)->isExpanded());

    // Search ignores letter case and the markup, and reads only pages.
    w->searchField()->setText("break-up");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "Gobos");
    emit list->itemClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(shown(w), helpPath("003-Gobos.html"));
    EXPECT_EQ(w->browser()->textCursor().selectedText(), "BREAK-UP");
    w->searchField()->setText("h1");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    w->searchField()->clear();
    EXPECT_EQ(list->topLevelItemCount(), 3);
}

TEST_F(HelpTest, TheSearchFieldTakesAnyClipboard)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    w->show();
    for (const PastedClipboard& clip : pastedClipboards()) {
        SCOPED_TRACE(clip.name);
        w->searchField()->setText(QStringLiteral("leaf"));
        clip.put();
        pasteOver(w->searchField());
        if (clip.text.isEmpty()) {
            EXPECT_EQ(w->searchField()->text(), QStringLiteral("leaf"));
            EXPECT_EQ(w->contentsList()->topLevelItemCount(), 1);
        } else {
            EXPECT_TRUE(clip.text.startsWith(w->searchField()->text()));
            EXPECT_EQ(w->contentsList()->topLevelItemCount(), 0); // no page holds it
        }
    }
}

TEST_F(HelpTest, BackNextHomeCopyAndPrint)
{
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->pbBack->isEnabled());
    w->browser()->followLink(QUrl("003-Gobos.html"));
    EXPECT_TRUE(w->pbBack->isEnabled());
    w->pbBack->click();
    EXPECT_EQ(shown(w), helpPath("001-Introduction.html"));
    EXPECT_TRUE(w->pbNext->isEnabled());
    w->pbNext->click();
    EXPECT_EQ(shown(w), helpPath("003-Gobos.html"));
    w->pbHome->click();
    EXPECT_EQ(shown(w), helpPath("001-Introduction.html"));

    w->browser()->selectAll();
    w->pbCopy->click();
    EXPECT_TRUE(scripted->clipText.startsWith("Welcome\n"));
    EXPECT_FALSE(scripted->clipPicture);

    scripted->printAnswers.push_back(1);
    w->pbPrint->click();
    ASSERT_EQ(scripted->printedPages.size(), 1u);
    const Picture& printed = *scripted->printedPages[0];
    int ink = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            ink += printed.pixel(x, y) != colors::white;
    EXPECT_GT(ink, 50);
    // A cancelled print dialog prints nothing.
    w->pbPrint->click();
    EXPECT_EQ(scripted->printedPages.size(), 1u);
}

TEST_F(HelpTest, ClosingTheStageHidesTheHelpWindow)
{
    ColorLibrary::colorIsLoaded = false;
    app->Open();
    HelpWindow* w = openHelp();
    ASSERT_TRUE(w && w->isVisible());
    StageWindow* stage = StageWindow::existing();
    ASSERT_TRUE(stage);
    // The face server's model counts as a change of the stage, so the stage asks first:
    // cancelled, the stage stays and so does the help; answered OK, the help goes.
    ScriptedQuestions questions({false, true});
    EXPECT_TRUE(stage->CancelClose());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(stage->CancelClose());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(questions.texts(), QStringList({"Discard STAGE changes?", "Discard STAGE changes?"}));
}

// The pages that come with the program, however many there are: every page file of the
// folder stands in the contents, and every link of every page leads to one of them.
TEST(ShippedHelp, EveryLinkLeadsToAPageOfTheFolder)
{
    const QString folder = QDir(folders::appFolder()).filePath("Help");
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("001-Introduction.html"))) << qPrintable(folder);
    // The page files as the folder holds them, hidden ones and sub-folders included.
    QSet<QString> inFolder;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (helppages::isPage(file))
            inFolder.insert(QFileInfo(file).canonicalFilePath());
    }
    QSet<QString> listed;
    std::function<void(const std::vector<helppages::Entry>&)> collect = [&](const auto& entries) {
        for (const helppages::Entry& e : entries)
            e.isCategory ? collect(e.children) : void(listed.insert(QFileInfo(e.path).canonicalFilePath()));
    };
    collect(helppages::contents(folder));
    ASSERT_FALSE(inFolder.isEmpty());
    for (const QString& page : inFolder)
        EXPECT_TRUE(listed.contains(page)) << "not in the contents: " << qPrintable(page);
    EXPECT_EQ(listed.size(), inFolder.size());

    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (const QString& page : inFolder) {
        const std::optional<QByteArray> bytes = helppages::read(page, folder);
        ASSERT_TRUE(bytes) << qPrintable(page);
        for (const QRegularExpressionMatch& m : href.globalMatch(QString::fromUtf8(*bytes))) {
            ++links;
            const helplinks::Target t = helplinks::classify(QUrl(m.captured(1)), QUrl::fromLocalFile(page), folder);
            EXPECT_EQ(int(t.kind), int(helplinks::Kind::page)) << qPrintable(page) << " " << qPrintable(m.captured(1));
            EXPECT_TRUE(inFolder.contains(QFileInfo(t.page.toLocalFile()).canonicalFilePath()))
                << qPrintable(page) << " " << qPrintable(m.captured(1));
        }
    }
    EXPECT_GT(links, 5);
}

// A person who wonders how to end a typed entry, how to resize the backdrop or which key
// is Option searches the help for the word, and the page that answers is among those
// found.
TEST(ShippedHelp, SearchingForAKeyOrAGestureFindsThePageThatAnswers)
{
    const QString folder = QDir(folders::appFolder()).filePath("Help");
    const std::vector<helppages::Entry> contents = helppages::contents(folder);
    helppages::Search search(folder, false);
    struct Case {
        const char* word;
        const char* page; // path inside the help folder
    };
    const Case cases[] = {
        {"escape", "002-Lighting Studio/002-Typed Commands.html"}, // ends a typed gel name or code
        {"escape", "003-Stage/001-Stage and Scenes.html"},          // ends the editing of a note
        {"resize", "003-Stage/001-Stage and Scenes.html"},          // the backdrop
        {"option", "001-Introduction.html"},                        // which key it is
        {"option", "002-Lighting Studio/001-The Studio Window.html"},
        {"super", "001-Introduction.html"},
    };
    for (const Case& c : cases) {
        QStringList found;
        for (const helppages::Entry* e : search.find(contents, QString::fromLatin1(c.word)))
            found << QDir(folder).relativeFilePath(e->path);
        EXPECT_TRUE(found.contains(QString::fromLatin1(c.page))) << c.word << " found " << qPrintable(found.join(", "));
    }
}

}
