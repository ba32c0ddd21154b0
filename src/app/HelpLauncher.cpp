#include "app/HelpLauncher.h"

#include "app/AppMenuBar.h"
#include "app/HelpWindow.h"
#include "platform/Resources.h"
#include "platform/Services.h"

namespace helplauncher {

namespace {
// The contents icons among the built-in pictures.
constexpr int bookblue = 178;
constexpr int bookblueopen = 179;
constexpr int docwhite = 193;

// A new window's look: the kit's fonts and sizes, and the program's icons.
HelpLook newWindowLook()
{
    HelpLook look;
    look.IconCategory = resourcePicture(bookblue);
    look.IconCategoryOpen = resourcePicture(bookblueopen);
    look.IconPage = resourcePicture(docwhite);
    return look;
}

// The help window furthest back, shown or hidden; null when there is none.
HelpWindow* lastHelpWindow()
{
    HelpWindow* last = nullptr;
    for (const QPointer<Window>& w : windows::list())
        if (auto* help = dynamic_cast<HelpWindow*>(w.data()))
            last = help;
    return last;
}
}

void showHelp(const QString& helpFolder, const QString& title, const QString& startPage)
{
    if (HelpWindow* help = lastHelpWindow()) {
        help->setHelpFolder(helpFolder);
        help->setTitle(title);
        help->LoadNewPage(startPage);
        help->bringToFront();
        return;
    }
    auto* help = new HelpWindow(AppMenuBar::instance());
    help->open();
    help->setContentSize(pageWidth, pageHeight);
    help->setPosition(windowLeft, windowTop);
    help->setLook(newWindowLook());
    help->setScriptObject(runHelpScript);
    help->setHelpFolder(helpFolder);
    help->setTitle(title);
    help->setStartPage(startPage);
    help->CustomizeHelp();
    if (help->StartError()) {
        // Gone again, so that the next command tries afresh.
        help->closeWithoutAsking();
        services().messageBox(QStringLiteral("Cannot find the help pages."));
        return;
    }
    help->bringToFront();
}

void runHelpScript(const QString&) {}

void hideHelpWindow()
{
    for (const QPointer<Window>& w : windows::list())
        if (auto* help = dynamic_cast<HelpWindow*>(w.data()); help && help->isVisible())
            help->hide();
}

}
