/*
 * A fixed-size white dialog shown when a required component is missing. get() makes or returns the
 * one window through openSingleInstance and the QPointer instance_, which becomes null once the
 * window is destroyed. Download opens the build's download address through the services, and Quit
 * closes the window.
 */
#include "app/MissingFadeWindow.h"
#include "BuildInfo.h"
#include "platform/Services.h"

MissingFadeWindow* MissingFadeWindow::get()
{
    return openSingleInstance(instance_);
}

void MissingFadeWindow::showModally()
{
    get()->showModal();
}

MissingFadeWindow::MissingFadeWindow()
    : Window(337, 284, QStringLiteral("Untitled")),
      StaticText1(new StaticText(this, 20, 14, 166, 20, QStringLiteral("QuickTime not detected."))),
      StaticText2(new StaticText(this, 20, 46, 237, 20, QStringLiteral("Tarvex 3 requires QuickTime."))),
      StaticText3(new StaticText(this, 20, 78, 297, 53,
                                 QStringLiteral("Press this button to go to the QuickTime download page. "
                                                "Download and install the QuickTime player, then restart Tarvex 3."))),
      pbDownload(new PushButton(this, 15, 143, 302, 33, downloadPage())),
      pbQuit(new PushButton(this, 155, 223, 162, 26, QStringLiteral("Quit Tarvex 3")))
{
    setDialogFrame();
    setResizable(false);
    setBackgroundColor(colors::white);
    StaticText1->setBold(true);
    StaticText3->setMultiline(true);
    pbDownload->onAction = [this] { pbDownload_Action(); };
    pbQuit->onAction = [this] { pbQuit_Action(); };
}

QString MissingFadeWindow::downloadPage()
{
    // The address comes from the build information and is also the caption of the download button.
    return QString::fromUtf8(buildinfo::downloadPageUrl);
}

void MissingFadeWindow::pbDownload_Action()
{
    services().openUrl(downloadPage());
}

void MissingFadeWindow::pbQuit_Action()
{
    close();
}
