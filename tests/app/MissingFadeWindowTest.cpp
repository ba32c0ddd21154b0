/*
 * Tests the window shown when a playback component is missing: get() hands out the same window
 * each time, and its fixed text and two buttons are checked first. The download button opens the
 * build's download page through the scripted services, once per click, and leaves the window up.
 * Quit or the close box ends both a plain showing and a modal one. Neither button answers Return
 * or Escape.
 */
#include "app/MissingFadeWindow.h"
#include "BuildInfo.h"
#include "platform/LayerFixture.h"
#include "platform/TestInput.h"

#include <QTimer>

namespace {

using NoQTTest = LayerTest;

// Clicks the button's centre, taken from its geometry, through the window's test input, so the
// click goes through the window's own event handling.
void clickButton(MissingFadeWindow& w, const PushButton* button)
{
    testinput::click(w, button->geometry().center());
}

TEST_F(NoQTTest, ItExplainsTheMissingEffectAndShowsTheBuildsDownloadPage)
{
    MissingFadeWindow* w = MissingFadeWindow::get();
    EXPECT_EQ(MissingFadeWindow::get(), w);
    EXPECT_EQ(w->title(), "Untitled");
    EXPECT_EQ(w->contentWidth(), 337);
    EXPECT_EQ(w->contentHeight(), 284);
    EXPECT_EQ(w->StaticText1->text(), "QuickTime not detected.");
    EXPECT_TRUE(w->StaticText1->font().bold());
    EXPECT_EQ(w->StaticText2->text(), "Tarvex 3 requires QuickTime.");
    EXPECT_EQ(w->StaticText3->text(), "Press this button to go to the QuickTime download page. Download and install "
                                      "the QuickTime player, then restart Tarvex 3.");
    EXPECT_TRUE(w->StaticText3->wordWrap());
    EXPECT_EQ(w->pbDownload->caption(), QString::fromUtf8(buildinfo::downloadPageUrl));
    EXPECT_EQ(w->pbQuit->caption(), "Quit Tarvex 3");
    for (const PushButton* b : {w->pbDownload, w->pbQuit}) {
        EXPECT_FALSE(b->isDefaultButton());
        EXPECT_FALSE(b->isCancelButton());
    }
}

TEST_F(NoQTTest, TheDownloadButtonOpensOnlyTheBuildsPageAndLeavesTheWindowOpen)
{
    MissingFadeWindow* w = MissingFadeWindow::get();
    showAndActivate(w);
    clickButton(*w, w->pbDownload);
    // Two clicks record the page twice: nothing stops a repeat.
    clickButton(*w, w->pbDownload);
    const QString page = QString::fromUtf8(buildinfo::downloadPageUrl);
    EXPECT_EQ(scripted->openedUrls, (std::vector<QString>{page, page}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isClosing());
    // Return and Escape answer no button here.
    testinput::key(*w, Qt::Key_Return, QStringLiteral("\r"));
    testinput::key(*w, Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(scripted->openedUrls.size(), 2u);
}

TEST_F(NoQTTest, QuitOrTheCloseBoxEndsTheShowing)
{
    // Without a modal loop: shown, then dismissed with its Quit button.
    MissingFadeWindow* shown = MissingFadeWindow::get();
    showAndActivate(shown);
    clickButton(*shown, shown->pbQuit);
    EXPECT_TRUE(shown->isClosing());
    EXPECT_FALSE(shown->isVisible());

    // The modal showing returns once the user quits or closes the window.
    for (bool closeBox : {false, true}) {
        QPointer<MissingFadeWindow> w = MissingFadeWindow::get();
        ASSERT_FALSE(w->isClosing());
        bool waitedModally = false;
        // A zero-delay timer fires inside showModally's event loop, so it sees the window while
        // the caller waits, then answers it.
        QTimer::singleShot(0, w, [&, w = w.data()] {
            waitedModally = w->isVisible() && w->windowModality() == Qt::ApplicationModal;
            closeBox ? (void)w->close() : clickButton(*w, w->pbQuit);
        });
        QTimer::singleShot(5000, w, [w = w.data()] { w->hide(); }); // never hang the run
        MissingFadeWindow::showModally();
        EXPECT_TRUE(waitedModally) << (closeBox ? "close box" : "Quit");
        EXPECT_TRUE(!w || w->isClosing());
        // Deletes a window closed by the loop before the next pass asks get() for one that is not
        // closing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Neither way out opens the page.
    EXPECT_TRUE(scripted->openedUrls.empty());
}

} // namespace
