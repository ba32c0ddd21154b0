#include "app/PrefsFile.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace prefsfile {

namespace {
// The six flags by attribute, in the order the file holds them.
struct FamilyAttribute {
    const char* name;
    bool ColorLibrary::GelFamilies::*flag;
};
constexpr FamilyAttribute familyAttributes[] = {
    {"apollo", &ColorLibrary::GelFamilies::showApollo},
    {"gam", &ColorLibrary::GelFamilies::showGAM},
    {"lee", &ColorLibrary::GelFamilies::showLEE},
    {"roscolux", &ColorLibrary::GelFamilies::showRoscolux},
    {"permacolor", &ColorLibrary::GelFamilies::showPermacolor},
    {"cxi", &ColorLibrary::GelFamilies::showCXI},
};
} // namespace

ColorLibrary::GelFamilies familiesOf(const QDomElement& element)
{
    ColorLibrary::GelFamilies families;
    for (const FamilyAttribute& a : familyAttributes)
        families.*a.flag =
            element.attribute(QString::fromLatin1(a.name)).compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    return families;
}

std::optional<ColorLibrary::GelFamilies> readFamilies(const QByteArray& xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return std::nullopt;
    const QDomNode first = doc.documentElement().firstChild();
    // A first child that is no element (a comment, stray text) holds no flags at all;
    // reading it would turn every gel family off, so the file counts as damaged.
    if (!first.isElement())
        return std::nullopt;
    return familiesOf(first.toElement());
}

QByteArray writeFamilies(const ColorLibrary::GelFamilies& families, const QString& version)
{
    // A stream writer keeps the attributes in their order (the DOM writer does not).
    QByteArray xml;
    QXmlStreamWriter out(&xml);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("tvxprefs"));
    out.writeAttribute(QStringLiteral("version"), version);
    out.writeEmptyElement(QStringLiteral("prefs"));
    for (const FamilyAttribute& a : familyAttributes)
        out.writeAttribute(QString::fromLatin1(a.name), families.*a.flag ? QStringLiteral("T") : QStringLiteral("F"));
    out.writeEndElement();
    out.writeEndDocument();
    return xml;
}

}
