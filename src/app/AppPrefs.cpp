#include "app/App.h"

#include "BuildInfo.h"
#include "app/PrefsFile.h"
#include "pixels/Folders.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
void takeFamilies(App& app, const ColorLibrary::GelFamilies& f)
{
    app.showApollo = f.showApollo;
    app.showGAM = f.showGAM;
    app.showLEE = f.showLEE;
    app.showRoscolux = f.showRoscolux;
    app.showPermacolor = f.showPermacolor;
    app.showCXI = f.showCXI;
}
}

QString App::prefsFilePath()
{
    return QDir(folders::prefsFolder()).filePath(QStringLiteral("tvxprefs"));
}

void App::readPrefs(const QDomNode& node)
{
    takeFamilies(*this, prefsfile::familiesOf(node.toElement()));
}

void App::readPrefsFile()
{
    QFile file(prefsFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // A damaged file changes nothing: the flags keep the values start-up gave them.
    if (const std::optional<ColorLibrary::GelFamilies> families = prefsfile::readFamilies(file.readAll()))
        takeFamilies(*this, *families);
}

void App::writePrefsFile() const
{
    QDir().mkpath(folders::prefsFolder());
    QSaveFile file(prefsFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return; // a preferences file that cannot be written is passed over in silence
    file.write(prefsfile::writeFamilies(gelFamilies(), versionText()));
    file.commit();
}
