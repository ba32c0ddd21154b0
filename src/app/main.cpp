#include "BuildInfo.h"
#include "app/App.h"
#include "platform/GuardedApplication.h"
#include "platform/QtServices.h"

#include <memory>

int main(int argc, char** argv)
{
    GuardedApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(buildinfo::productName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(buildinfo::productName));
    // The program quits by its Quit command or by closing the stage, never because
    // its last visible window went away.
    QApplication::setQuitOnLastWindowClosed(false);
    installServices(std::make_unique<QtServices>());

    // The document types live in a fixed table (platform/FileTypes.h) that the file
    // dialogs read; there is nothing to register at run time.
    int result = 0;
    {
        App app; // builds the menu bar and binds the application's handlers
        app.Open();
        // A start-up that ended in a quit (no cross-fade) has no event loop to run.
        if (!app.isQuitting()) {
            app.showDefaultWindow();
            result = QApplication::exec();
        }
        // Windows closed by the quit go before the application object and its menus.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
