#pragma once
#include "lighting/ColorLibrary.h"

#include <QByteArray>
#include <QDomElement>
#include <QString>
#include <optional>

// The preferences document "tvxprefs", apart from any file: the root "tvxprefs" with the
// program's version, and one element "prefs" whose attributes hold the six gel family
// flags, "T" or "F", in a fixed order.
namespace prefsfile {

// The flags on `element`: "T" in any case is true, anything else (or a missing
// attribute) false.
ColorLibrary::GelFamilies familiesOf(const QDomElement& element);
// The flags a document holds on its root's first child, whatever its name. None when
// the text is no XML document or that child is missing or no element.
std::optional<ColorLibrary::GelFamilies> readFamilies(const QByteArray& xml);
// The document holding `families`, as readFamilies reads it back.
QByteArray writeFamilies(const ColorLibrary::GelFamilies& families, const QString& version);

}
