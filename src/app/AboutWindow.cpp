/*
 * Builds the about window, which doubles as the start-up splash, and keeps at most one alive
 * through get(). The constructor lays out fixed controls and wires both the Close button and
 * Windows > Close to close(). Open() fills the version line from the build info through
 * versionLine() and positions the window with placement(). startingUp() swaps the splash line and
 * the Close button.
 */
#include "app/AboutWindow.h"
#include "platform/MenuNames.h"
#include "BuildInfo.h"

#include <QGuiApplication>
#include <QScreen>

AboutWindow* AboutWindow::get()
{
    return openSingleInstance(instance_);
}

AboutWindow::AboutWindow()
    : Window(360, 273, QStringLiteral("About TVX")),
      StaticText1(new StaticText(this, 30, 19, 300, 39, QStringLiteral("Tarvex 3"))),
      stVersion(new StaticText(this, 30, 76, 300, 20, QStringLiteral("v"))),
      stStartingup(new StaticText(this, 20, 233, 310, 20, QStringLiteral("Starting up..."))),
      pbClose(new PushButton(this, 140, 230, 80, 24, QStringLiteral("Close")))
{
    setDialogFrame();
    setResizable(false);
    setBackgroundColor(colors::white);

    StaticText1->setTextSize(24);
    StaticText1->setItalic(true);
    StaticText1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    stStartingup->setTextSize(14);
    stStartingup->setBold(true);
    stStartingup->setTextColor(Color(0, 0, 255));
    // Hidden until startingUp(true), so a window from get() shows its Close button.
    stStartingup->hide();
    pbClose->setCancelButton(true);
    pbClose->setDefaultButton(true);
    pbClose->onAction = [this] { close(); };

    bindMenuHandler(menuitem::WindowsClose, [this] { return WindowsClose_Action(); });
}

QString AboutWindow::versionLine(const QString& versionText, int releaseStage, int nonReleaseVersion)
{
    static const char* const stageWords[] = {" development ", " alpha ", " beta "};
    QString line = QStringLiteral("v");
    // Stages 0 to 2 add a word and the number: versionLine("3.1", 1, 4) gives "v3.1 alpha 4";
    // stage 3 gives "v3.1"; any other stage gives "v".
    if (releaseStage >= 0 && releaseStage <= 2)
        line += versionText + QLatin1String(stageWords[releaseStage]) + QString::number(nonReleaseVersion);
    else if (releaseStage == 3)
        line += versionText;
    return line;
}

QPoint AboutWindow::placement(QSize screen, QSize window)
{
    // C++ division truncates toward zero, also on a screen smaller than the window.
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 3};
}

void AboutWindow::startingUp(bool on)
{
    stStartingup->setVisible(on);
    pbClose->setVisible(!on);
}

void AboutWindow::Open()
{
    stVersion->setText(versionLine(QString::fromUtf8(buildinfo::versionText), buildinfo::releaseStage,
                                   buildinfo::nonReleaseVersion));
    // With no primary screen, the window keeps its current position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QPoint p = placement(area.size(), QSize(contentWidth(), contentHeight()));
        // Adding the screen's top-left keeps the offset correct when the primary screen does not
        // start at the origin.
        setPosition(area.left() + p.x(), area.top() + p.y());
    }
}

bool AboutWindow::WindowsClose_Action()
{
    close();
    return true;
}
