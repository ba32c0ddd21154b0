/*
 * Tests App, the program's application object, through the AppTest fixture, which gives each test
 * a fresh TestApp, scripted services and a temporary preferences folder. The tests cover the
 * gel-family flags, window numbers, picture filenames, the version and unhandled-exception texts,
 * and the busy-cursor depth. They then cover the preferences file, which Close writes and
 * readPrefsFile reads back. Next comes how the bar enables items and sends a command to the front
 * window first and then to the application, and how Quit asks every window before closing any.
 * Last comes the Model > Add submenu built from the Models folder.
 */
#include "AppFixture.h"
#include "platform/LayerFixture.h"

#include "BuildInfo.h"
#include "stage/SceneList.h"
#include "stage/SlideShowWindow.h"
#include "stage/StageWindow.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>

namespace {

using AppStateTest = AppTest;

TEST_F(AppStateTest, OneApplicationObjectOwnsTheFamilyFlags)
{
    EXPECT_EQ(App::instance(), app.get());
    EXPECT_EQ(Application::current(), app.get());
    app->showLEE = false;
    app->showCXI = false;
    // gelFamilies carries all six flags; only the two set to false above read false.
    const ColorLibrary::GelFamilies f = app->gelFamilies();
    EXPECT_TRUE(f.showApollo && f.showGAM && f.showRoscolux && f.showPermacolor);
    EXPECT_FALSE(f.showLEE);
    EXPECT_FALSE(f.showCXI);
    EXPECT_EQ(app->defaultFadeTime, "5");
}

TEST_F(AppStateTest, TheWindowsEndWithTheirApplicationObjectAndTheNextOneMakesItsOwn)
{
    StageWindow& first = app->stage();
    first.recordNewScene();
    ASSERT_NE(SlideShowWindow::existing(), nullptr);

    // Destroying the application object removes every window at once, with no deferred deletion
    // needed before the list is empty.
    app.reset();
    EXPECT_TRUE(windows::list().empty());
    EXPECT_EQ(StageWindow::existing(), nullptr);
    EXPECT_EQ(SlideShowWindow::existing(), nullptr);

    // The stage of the next application object records with that object's fade time.
    app = std::make_unique<TestApp>(App::StageStart::empty);
    app->defaultFadeTime = QStringLiteral("7");
    StageWindow& second = app->stage();
    EXPECT_EQ(second.sceneList().rowCount(), 0);
    second.recordNewScene();
    ASSERT_EQ(second.sceneList().rowCount(), 1);
    EXPECT_EQ(second.sceneList().seconds(0), "7");
}

TEST_F(AppStateTest, WindowNumbersCountUpAndAreNeverZero)
{
    EXPECT_EQ(app->TVXwindowCount, 0);
    // The counter starts at 0 and is raised before it is returned, so the first number is 1 and 0
    // is never handed out.
    EXPECT_EQ(app->getNextWindowNumber(), 1);
    EXPECT_EQ(app->getNextWindowNumber(), 2);
    EXPECT_EQ(app->getNextWindowNumber(), 3);
    EXPECT_EQ(app->TVXwindowCount, 3);
}

TEST_F(AppStateTest, PictureFilesOfAShowAreNumberedWithSixDigits)
{
    // The counter is raised before the name is made: 0 becomes 1, giving tvxpic000001.jpg, and 41
    // becomes 42, giving tvxpic000042.jpg, each padded to six digits.
    app->nextPictureFile();
    EXPECT_EQ(app->pictureFilename, "tvxpic000001.jpg");
    app->pictureFileNum = 41;
    app->nextPictureFile();
    EXPECT_EQ(app->pictureFilename, "tvxpic000042.jpg");
}

TEST(AppTexts, UnhandledExceptionMessageFollowsTheReleaseStage)
{
    const RuntimeException e(42, QStringLiteral("Nil object"));
    // Stages 0 to 2 give "Unhandled exception." with the code and message, and stage 3 gives only
    // the general warning.
    EXPECT_EQ(App::unhandledExceptionText(0, e), "Unhandled exception. 42 Nil object");
    EXPECT_EQ(App::unhandledExceptionText(1, e), "Unhandled exception. 42 Nil object");
    EXPECT_EQ(App::unhandledExceptionText(2, e), "Unhandled exception. 42 Nil object");
    EXPECT_EQ(App::unhandledExceptionText(3, e), "Unknown Tarvex error occurred. Continue with care.");
    // An empty message still ends in the blank.
    EXPECT_EQ(App::unhandledExceptionText(0, RuntimeException(0, QString())), "Unhandled exception. 0 ");
}

TEST(AppTexts, VersionTextFollowsTheReleaseStage)
{
    EXPECT_EQ(App::versionText("3.0.0", 0, 7), "3.0.0 development 7");
    EXPECT_EQ(App::versionText("3.0.0", 1, 7), "3.0.0 alpha 7");
    EXPECT_EQ(App::versionText("3.0.0", 2, 7), "3.0.0 beta 7");
    EXPECT_EQ(App::versionText("3.0.0", 3, 7), "3.0.0");
    // Stage 4 gives an empty text. With no arguments, versionText uses the build's own values.
    EXPECT_EQ(App::versionText("3.0.0", 4, 7), "");
    EXPECT_EQ(App::versionText(), App::versionText(QString::fromLatin1(buildinfo::versionText),
                                                   buildinfo::releaseStage, buildinfo::nonReleaseVersion));
}

TEST_F(AppStateTest, AnExceptionNobodyCaughtIsReportedAndTheProgramGoesOn)
{
    // The handler's exception is caught by the application: choose returns false and the text is
    // shown once through the scripted services.
    app->bindMenuHandler(QStringLiteral("HelpHelpWindow"), []() -> bool { throw RuntimeException(7, "boom"); });
    EXPECT_FALSE(bar().choose(QStringLiteral("HelpHelpWindow")));
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->messages[0],
              App::unhandledExceptionText(buildinfo::releaseStage, RuntimeException(7, "boom")));
    // A standard exception is reported as code 0 followed by its what() text.
    app->bindMenuHandler(QStringLiteral("HelpHelpWindow"), []() -> bool { throw std::runtime_error("std"); });
    bar().choose(QStringLiteral("HelpHelpWindow"));
    EXPECT_EQ(scripted->messages[1], App::unhandledExceptionText(buildinfo::releaseStage, RuntimeException(0, "std")));
}

TEST_F(AppStateTest, BusyCursorDepthNeverGoesBelowZero)
{
    // A false at depth 0 leaves the depth at 0, and each extra false is ignored in the same way.
    app->showWatch(false);
    EXPECT_EQ(app->watchDepth(), 0);
    app->showWatch(true);
    EXPECT_EQ(app->watchDepth(), 1);
    app->showWatch(false);
    app->showWatch(false);
    EXPECT_EQ(app->watchDepth(), 0);
}

// ---- Preferences file

using PrefsTest = AppTest;

// Opens the file write-only, truncating it, and writes the bytes; the ASSERT ends only this
// helper, not the test.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Only "T" in either case reads as true; "true", "1" and an empty value read false, as does a
// missing attribute.
TEST_F(PrefsTest, AttributesReadTrueOnlyForT)
{
    struct Case {
        const char* value;
        bool expected;
    };
    for (const Case& c : {Case{"T", true}, Case{"t", true}, Case{"F", false}, Case{"true", false}, Case{"1", false},
                          Case{"", false}}) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QStringLiteral("<tvxprefs><x lee=\"%1\" gam=\"T\"/></tvxprefs>")
                                       .arg(QString::fromLatin1(c.value))));
        // readPrefs is given the element itself, the root's first child, not the document.
        app->readPrefs(doc.documentElement().firstChild());
        EXPECT_EQ(app->showLEE, c.expected) << c.value;
        EXPECT_TRUE(app->showGAM);
        EXPECT_FALSE(app->showCXI); // missing attribute
    }
}

// Close marks the program as quitting and writes the file, and readPrefsFile then replaces the
// in-memory flags with the saved ones: GAM reads back false and Apollo true again.
TEST_F(PrefsTest, QuittingWritesTheFileThatStartUpReads)
{
    app->showGAM = false;
    app->Close();
    EXPECT_TRUE(app->appIsQuitting);
    QFile f(App::prefsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<tvxprefs version=\"%1\"><prefs apollo=\"T\" gam=\"F\" lee=\"T\" "
                                             "roscolux=\"T\" permacolor=\"T\" cxi=\"T\"/></tvxprefs>")
                                  .arg(App::versionText())))
        << qPrintable(text);

    app->showGAM = true;
    app->showApollo = false;
    app->readPrefsFile();
    EXPECT_FALSE(app->showGAM);
    EXPECT_TRUE(app->showApollo);
}

TEST_F(PrefsTest, TheFileIsReadFromTheRootsFirstChildWhateverItsName)
{
    // The families in the file's order: apollo, gam, lee, roscolux, permacolor, cxi.
    struct Case {
        const char* text;
        const char* families;
    };
    // An element first under the root is read whatever its name, with missing attributes false. A
    // truncated file, an empty root, or a text or comment node first leaves every flag as it was,
    // which is all true because of the reset before each read.
    const Case cases[] = {
        {"<tvxprefs version=\"1\"><prefs apollo=\"T\" gam=\"F\" lee=\"t\" roscolux=\"T\" permacolor=\"F\" "
         "cxi=\"T\"/></tvxprefs>",
         "TFTTFT"},
        // Another name is read all the same; a missing attribute is false.
        {"<tvxprefs><options apollo=\"F\" gam=\"T\" lee=\"T\" roscolux=\"T\" permacolor=\"T\"/></tvxprefs>",
         "FTTTTF"},
        {"<tvxprefs>\n  <prefs apollo=\"T\" gam=\"T\" lee=\"F\" roscolux=\"T\" permacolor=\"T\" cxi=\"T\"/>\n</tvxprefs>",
         "TTFTTT"},
        // Files that say nothing usable leave every family on.
        {"<tvxprefs><prefs apollo=\"F\"", "TTTTTT"},
        {"<tvxprefs/>", "TTTTTT"},
        {"<tvxprefs>text<prefs apollo=\"F\"/></tvxprefs>", "TTTTTT"},
        {"<tvxprefs><!-- note --><prefs apollo=\"F\"/></tvxprefs>", "TTTTTT"},
        {"", "TTTTTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeText(App::prefsFilePath(), c.text);
        app->showApollo = app->showGAM = app->showLEE = app->showRoscolux = app->showPermacolor = app->showCXI = true;
        app->readPrefsFile();
        QString got;
        for (bool on : {app->showApollo, app->showGAM, app->showLEE, app->showRoscolux, app->showPermacolor,
                        app->showCXI})
            got += on ? 'T' : 'F';
        EXPECT_EQ(got, c.families);
    }
    // No file at all: every family stays on.
    QFile::remove(App::prefsFilePath());
    app->showGAM = true;
    app->readPrefsFile();
    EXPECT_TRUE(app->showGAM);
}

// Close creates the missing nested folders and writes a file named tvxprefs: the XML declaration,
// then the root straight after it, then one trailing newline.
TEST_F(PrefsTest, TheFirstQuitWritesTheWholeFileIntoANewFolder)
{
    const QString folder = prefsDir.filePath("not/yet/there");
    folders::setPrefsFolderOverride(folder);
    app->Close();
    QFile f(QDir(folder).filePath("tvxprefs"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<tvxprefs version=\"%1\"><prefs apollo=\"T\" gam=\"T\" lee=\"T\" roscolux=\"T\" "
                             "permacolor=\"T\" cxi=\"T\"/></tvxprefs>\n")
                  .arg(App::versionText()));
}

// With no override the file is tvxprefs directly under XDG_CONFIG_HOME. The variable is put back
// afterwards, or unset if it was absent, so later tests see the old setting.
TEST_F(PrefsTest, TheFileLivesInTheXdgConfigurationFolder)
{
    folders::setPrefsFolderOverride(QString());
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(prefsDir.path()));
    EXPECT_EQ(App::prefsFilePath(), QDir(prefsDir.path()).filePath("tvxprefs"));
    if (before.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", before);
}

// A regular file stands where the folder should be, so the write fails; no message is shown and no
// preferences file appears.
TEST_F(PrefsTest, AFileThatCannotBeWrittenIsPassedOverInSilence)
{
    // The preferences "folder" is a file: nothing can be written under it.
    const QString blocker = prefsDir.filePath("blocker");
    writeText(blocker, "x");
    folders::setPrefsFolderOverride(blocker);
    app->Close();
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_FALSE(QFile::exists(App::prefsFilePath()));
}

// ---- Menu enabling and the application's commands

class AppCommandTest : public AppTest {
protected:
    // A TestWindow given the application's bar and brought to the front, so commands reach its
    // handlers before the application's.
    TestWindow* window(const QString& name)
    {
        auto* w = new TestWindow(name);
        w->setMenuBar(&bar());
        w->bringToFront();
        return w;
    }
};

TEST_F(AppCommandTest, SaveIsEnabledOnlyWhileThereIsAShowFolder)
{
    window("stage");
    EXPECT_FALSE(enabled("FileSave"));
    // Save follows the show folder alone: enabled while the folder is non-empty, disabled again
    // once it is cleared.
    app->showFolder = QStringLiteral("/shows/my show");
    EXPECT_TRUE(app->canEnableFileSave());
    EXPECT_TRUE(enabled("FileSave"));
    app->showFolder.clear();
    EXPECT_FALSE(enabled("FileSave"));
}

TEST_F(AppCommandTest, WithAWindowOfNoHandlersInFrontOnlyTheApplicationsCommandsAreEnabled)
{
    window("about");
    app->showFolder = QStringLiteral("/shows/my show"); // so Save is not taken away
    bar().update();
    QStringList on;
    for (int m = 0; m < bar().menuCount(); ++m)
        for (int i = 0; i < bar().menu(m)->count(); ++i) {
            MenuItem* item = bar().menu(m)->child(i);
            if (!item->isSeparator() && item->enabled())
                on << item->name();
        }
    // The items whose handler the application holds, and Quit, which quits when nothing
    // else answers it. Every Lights, Model and Scene command and every stage or studio
    // command (Cut has none anywhere) stays disabled.
    QStringList expected{"FileOpen",          "FileAdd",          "FileSave",         "FileSaveAs",
                         "FilePageSetup",     "FileQuit",         "BackdropWorklight", "BackdropWhite",
                         "BackdropBlue",      "BackdropBlack",    "BackdropGrey",     "BackdropColors",
                         "BackdropCustom",    "WindowsStage",     "WindowsSlideShow", "WindowsMagnify",
                         "ApplePreferences",  "HelpHelpWindow",   "AppleAboutTarvex"};
    on.sort();
    expected.sort();
    EXPECT_EQ(on, expected);
}

TEST_F(AppCommandTest, ACommandGoesToTheFrontWindowFirstThenToTheApplication)
{
    TestWindow* w = window("studio");
    std::vector<QString> ran;
    // The handler is bound under a lower-case name yet answers FilePageSetup. Returning false
    // passes the command on to the application, which runs the page setup dialog.
    w->bindMenuHandler(QStringLiteral("filepagesetup"), [&] {
        ran.push_back("window");
        return false;
    });
    // The queued answer is the layout that the first dialog returns.
    scripted->pageSetupAnswers.push_back(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    EXPECT_TRUE(bar().choose(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(ran, std::vector<QString>{"window"});
    EXPECT_EQ(scripted->pageSetupDialogs, 1);
    ASSERT_TRUE(app->printerSetup);
    EXPECT_EQ(app->printerSetup->orientation(), QPageLayout::Landscape);

    // A cancelled page setup keeps the earlier one.
    EXPECT_TRUE(bar().choose(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(scripted->pageSetupDialogs, 2);
    ASSERT_TRUE(app->printerSetup);
    EXPECT_EQ(app->printerSetup->orientation(), QPageLayout::Landscape);

    // A window's handler that deals with the command keeps it from the application.
    w->bindMenuHandler(QStringLiteral("FilePageSetup"), [&] { return true; });
    EXPECT_TRUE(bar().choose(QStringLiteral("FilePageSetup")));
    EXPECT_EQ(scripted->pageSetupDialogs, 2);
}

// The hidden studio is still closed by Quit, and its close check runs with appIsQuitting already
// set.
TEST_F(AppCommandTest, QuitClosesEveryWindowAndWritesThePreferences)
{
    QPointer<TestWindow> studio = window("studio");
    QPointer<TestWindow> stage = window("stage");
    studio->hide(); // a closed studio window, hidden until the quit
    bool flagSeen = false;
    studio->cancelClose = [&] {
        flagSeen = app->appIsQuitting;
        return false;
    };
    EXPECT_TRUE(bar().choose(QStringLiteral("FileQuit")));
    EXPECT_TRUE(flagSeen);
    EXPECT_TRUE(app->appIsQuitting);
    EXPECT_TRUE(app->exited);
    EXPECT_TRUE(QFile::exists(App::prefsFilePath()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(studio);
    EXPECT_FALSE(stage);
}

// The studio is brought to the front, so the stage is asked at the back. Its refusal stops the
// whole quit: no window is closed, not even the studio asked earlier, and no preferences file is
// written. The nested Quit does not ask again, so the count stays at 1.
TEST_F(AppCommandTest, ACancelledQuitDestroysNothing)
{
    QPointer<TestWindow> studio = window("studio");
    QPointer<TestWindow> stage = window("stage");
    studio->bringToFront();
    int nested = 0;
    // The stage, at the back, is asked its question and the user cancels. A Quit
    // chosen while the question is open is ignored.
    stage->cancelClose = [&] {
        ++nested;
        bar().choose(QStringLiteral("FileQuit"));
        return true;
    };
    EXPECT_TRUE(bar().choose(QStringLiteral("FileQuit")));
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(app->appIsQuitting);
    EXPECT_FALSE(app->exited);
    EXPECT_FALSE(QFile::exists(App::prefsFilePath()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(studio);
    ASSERT_TRUE(stage);
    EXPECT_FALSE(studio->isClosing());
    EXPECT_FALSE(stage->isClosing());
    EXPECT_EQ(std::count(studio->log.begin(), studio->log.end(), "Close"), 0);
    EXPECT_TRUE(enabled("FileQuit"));

    // The next Quit that nobody refuses ends the program.
    stage->cancelClose = nullptr;
    EXPECT_TRUE(bar().choose(QStringLiteral("FileQuit")));
    EXPECT_TRUE(app->exited);
}

// ---- Model > Add

class ModelAddTest : public AppTest {
protected:
    // Points the application folder at a temporary folder whose Models subfolder the tests fill;
    // the subfolder is made only by the first model() call.
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(appDir.isValid());
        folders::setAppFolderOverride(appDir.path());
        models = appDir.filePath("Models");
    }
    // Writes a 4 by 3 grey PNG under the given name in Models, making the folder if needed; the
    // .tmd name does not change the picture format.
    void model(const QString& name)
    {
        QDir().mkpath(models);
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(0xFF808080);
        ASSERT_TRUE(image.save(models + "/" + name, "PNG"));
    }
    // Also checks that each entry's index equals its position and that only "-" entries are
    // separators.
    QStringList captions()
    {
        QStringList out;
        MenuItem* add = bar().modelAddMenu();
        for (int i = 0; i < add->count(); ++i) {
            EXPECT_EQ(add->child(i)->index(), i);
            EXPECT_EQ(add->child(i)->qAction()->isSeparator(), add->child(i)->text() == "-");
            out << add->child(i)->text();
        }
        return out;
    }

    QTemporaryDir appDir;
    QString models;
};

TEST_F(ModelAddTest, ListsTheModelsFolderInGroups)
{
    // Sphere stays first and the file "sphere.tmd" adds no entry. The hidden file and the .txt
    // file are left out, "Dancer - 3" stands apart from Dancer-1 and Dancer-2, and groups are
    // split by "-" entries.
    for (const char* n : {"Torsa.tmd", "sphere.tmd", "Dancer-2.tmd", "Dancer-1.tmd", ".Hidden.tmd", "notes.txt",
                          "Dancer - 3.tmd"})
        model(n);
    app->createModelsMenu();
    EXPECT_EQ(captions(), (QStringList{"Sphere", "-", "Dancer - 3", "-", "Dancer-1", "Dancer-2", "-", "Torsa"}));
    // The highest index counts separators: Torsa, the eighth entry, is index 7.
    EXPECT_EQ(app->modelNameMaxIndex(), 7);
    EXPECT_FALSE(app->modelMsg());
    // The lookup ignores surrounding blanks and case; an unknown name gives 0, the index of
    // Sphere.
    EXPECT_EQ(app->getModelIndexFromName(" torsa "), 7);
    EXPECT_EQ(app->getModelIndexFromName("Nobody"), 0);
    EXPECT_EQ(bar().item("modelAddName", 7)->text(), "Torsa");
    EXPECT_TRUE(app->getMenuModel(7));
    EXPECT_EQ(app->getMenuModel(9999), nullptr);

    // Built again, it lists the folder as it is now.
    QFile::remove(models + "/Dancer - 3.tmd");
    app->createModelsMenu();
    EXPECT_EQ(captions(), (QStringList{"Sphere", "-", "Dancer-1", "Dancer-2", "-", "Torsa"}));
}

// With no Models folder the submenu holds Sphere and a message at index 1. A handler enables
// Sphere but never the message, and exactly one error text is shown.
TEST_F(ModelAddTest, AMissingFolderShowsADisabledMessage)
{
    app->createModelsMenu();
    EXPECT_EQ(captions(), (QStringList{"Sphere", "Cannot find Models folder"}));
    EXPECT_TRUE(app->modelMsg());
    EXPECT_EQ(app->modelNameMaxIndex(), 0);
    // Even where the elements are answered (the stage), the message cannot be chosen.
    auto* stage = new TestWindow("stage");
    stage->bindMenuHandler(QStringLiteral("modelAddName"), [](int) { return true; });
    stage->bringToFront();
    EXPECT_TRUE(enabled("modelAddName", 0));
    EXPECT_FALSE(enabled("modelAddName", 1));
    EXPECT_EQ(app->getMenuModel(0), nullptr);
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot find models folder."});

    // Building again once the folder exists drops the message and gives Torsa index 2.
    model("Torsa.tmd");
    app->createModelsMenu();
    EXPECT_EQ(captions(), (QStringList{"Sphere", "-", "Torsa"}));
    EXPECT_FALSE(app->modelMsg());
    EXPECT_TRUE(enabled("modelAddName", 2));
}

// The file that is no picture is still listed; only choosing it fails, giving null and a message
// that names it. Torsa, behind it at index 4, still loads.
TEST_F(ModelAddTest, AModelFileThatIsNoPictureIsReportedWhenChosen)
{
    model("Torsa.tmd");
    QFile broken(models + "/Broken.tmd");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    app->createModelsMenu();
    ASSERT_EQ(captions(), (QStringList{"Sphere", "-", "Broken", "-", "Torsa"}));
    EXPECT_EQ(app->getMenuModel(app->getModelIndexFromName("Broken")), nullptr);
    EXPECT_EQ(scripted->messages, std::vector<QString>{"Cannot open Broken as model."});
    EXPECT_TRUE(app->getMenuModel(4));
}

TEST_F(ModelAddTest, ElementsAreAnsweredOnlyWhereAHandlerIsBound)
{
    model("Torsa.tmd");
    app->createModelsMenu();
    auto* studio = new TestWindow("studio");
    studio->bringToFront();
    // With no handler bound for modelAddName, every element is disabled, Sphere included.
    EXPECT_FALSE(enabled("modelAddName", 0));
    EXPECT_FALSE(enabled("modelAddName", 2));
    std::vector<int> chosen;
    studio->bindMenuHandler(QStringLiteral("modelAddName"), [&](int i) {
        chosen.push_back(i);
        return true;
    });
    // The chosen element's index, here 2, is passed to the bound handler.
    EXPECT_TRUE(bar().choose(QStringLiteral("modelAddName"), 2));
    EXPECT_EQ(chosen, std::vector<int>{2});
}

} // namespace
