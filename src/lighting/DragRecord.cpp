#include "lighting/DragRecord.h"

#include "pixels/TextFile.h"

#include <QStringList>

QString DragRecord::makeString() const
{
    const QChar sep = QLatin1Char('$');
    return tag + sep + colorName + sep + QString::number(theColor.red) + sep + QString::number(theColor.green) + sep
        + QString::number(theColor.blue) + sep + QString::number(level) + sep + QString::number(gobo) + sep + source
        + sep + QString::number(lightNum) + sep + QString::number(window);
}

// Source words are compared without regard to letter case; a known word is kept in its
// own spelling so that every comparison after parsing can be a plain one.
static QString canonicalSource(const QString& word)
{
    for (QLatin1String known : {dragsource::light, dragsource::newLight, dragsource::newGobo, dragsource::mainPalette,
                                dragsource::specialPalette})
        if (word.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    return word;
}

bool DragRecord::parseString(const QString& s)
{
    // Drag texts are Unicode throughout (QString), which holds every gel name.
    const QStringList fields = s.split(QLatin1Char('$'));
    auto field = [&](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
    if (field(1).compare(tag, Qt::CaseInsensitive) != 0)
        return false;
    colorName = field(2);
    theColor = Color(textnum::valInt(field(3)), textnum::valInt(field(4)), textnum::valInt(field(5)));
    level = textnum::valInt(field(6));
    gobo = textnum::valInt(field(7));
    source = canonicalSource(field(8));
    lightNum = textnum::valInt(field(9));
    window = textnum::valInt(field(10));
    return true;
}
