#include "app/App.h"

#include "BuildInfo.h"
#include "platform/Folders.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {
// The six flags by attribute, in the order the file holds them.
struct FamilyAttribute {
    const char* name;
    bool App::*flag;
};
constexpr FamilyAttribute familyAttributes[] = {
    {"apollo", &App::showApollo},         {"gam", &App::showGAM},
    {"lee", &App::showLEE},               {"roscolux", &App::showRoscolux},
    {"permacolor", &App::showPermacolor}, {"cxi", &App::showCXI},
};

QString flagText(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}
}

QString App::prefsFilePath()
{
    return QDir(folders::prefsFolder()).filePath(QStringLiteral("tvxprefs"));
}

void App::readPrefs(const QDomNode& node)
{
    const QDomElement e = node.toElement();
    for (const FamilyAttribute& a : familyAttributes)
        this->*a.flag = e.attribute(QString::fromLatin1(a.name)).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

void App::writePrefs(QDomElement& root, QDomDocument& doc) const
{
    QDomElement prefs = doc.createElement(QStringLiteral("prefs"));
    root.appendChild(prefs);
    for (const FamilyAttribute& a : familyAttributes)
        prefs.setAttribute(QString::fromLatin1(a.name), flagText(this->*a.flag));
}

void App::readPrefsFile()
{
    QFile file(prefsFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    QDomDocument doc;
    // A damaged file changes nothing: the flags keep the values start-up gave them.
    if (!doc.setContent(&file))
        return;
    // The root's first child holds the flags whatever its name; without one, or when
    // it is no element, the flags keep their values too.
    const QDomNode first = doc.documentElement().firstChild();
    if (first.isElement())
        readPrefs(first);
}

void App::writePrefsFile() const
{
    // Build the document as the reader expects it, then write it with a stream
    // writer, which keeps the attributes in their order (the DOM writer does not).
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("tvxprefs"));
    doc.appendChild(root);
    root.setAttribute(QStringLiteral("version"), versionText());
    writePrefs(root, doc);

    QDir().mkpath(folders::prefsFolder());
    QSaveFile file(prefsFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return; // a preferences file that cannot be written is passed over in silence
    QXmlStreamWriter out(&file);
    out.writeStartDocument();
    out.writeStartElement(root.tagName());
    out.writeAttribute(QStringLiteral("version"), root.attribute(QStringLiteral("version")));
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        out.writeEmptyElement(child.tagName());
        for (const FamilyAttribute& a : familyAttributes) {
            const QString name = QString::fromLatin1(a.name);
            out.writeAttribute(name, child.attribute(name));
        }
    }
    out.writeEndElement();
    out.writeEndDocument();
    file.commit();
}
