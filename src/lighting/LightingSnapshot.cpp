/*
 * Holds a window's saved lighting: for each position from 1 to n (slot 0 unused), the gel, name,
 * gobo, hung flag, level and selection, plus the model colour, the flip flag and bgColor. setLight
 * copies one LightControl in by its number, and getLight pushes the values back through the
 * light's setters. save and read write and parse a text block: the header "r g b flip|noflip
 * mColor", then a "light" line and a data line for each hung light, ended by "endLights".
 */
#include "lighting/LightingSnapshot.h"

#include "lighting/LightControl.h"

#include "pixels/TextFile.h"

#include <QStringList>

void LightingSnapshot::initLightingSnapshot(int n)
{
    if (n < 0)
        n = 0;
    // One more than n so positions index directly from 1; slot 0 stays unused. Every position
    // starts unhung, black and unnamed.
    const size_t size = size_t(n) + 1;
    filterColor.assign(size, colors::black);
    colorName.assign(size, QString());
    gobo.assign(size, 0);
    hanging.assign(size, false);
    level.assign(size, 0);
    selected.assign(size, false);
    lightCount = n;
}

void LightingSnapshot::setLight(const LightControl& lc)
{
    const int i = lc.num();
    // A light whose number the snapshot does not hold is skipped, here and in getLight.
    if (!holds(i))
        return;
    const size_t k = size_t(i);
    colorName[k] = lc.getColorName();
    filterColor[k] = lc.getFilterColor();
    gobo[k] = lc.getGobo();
    hanging[k] = lc.isHanging();
    level[k] = lc.getLevel();
    selected[k] = lc.isSelected();
}

void LightingSnapshot::getLight(LightControl& lc) const
{
    const int i = lc.num();
    if (!holds(i))
        return;
    const size_t k = size_t(i);
    // Hanging comes first: a light just hung has renderDue_ set, so the gel, gobo and level
    // setters that follow render it even when their values equal what it stores.
    lc.setHang(hanging[k]);
    lc.haveColor(filterColor[k], colorName[k]);
    lc.haveGobo(gobo[k]);
    lc.haveLevel(level[k]);
    lc.setSelected(selected[k]);
}

std::unique_ptr<LightingSnapshot> LightingSnapshot::clone() const
{
    auto copy = std::make_unique<LightingSnapshot>();
    copy->initLightingSnapshot(lightCount);
    copy->bgColor = bgColor;
    copy->modelColor = modelColor;
    copy->flip = flip;
    // Slot 0 is not copied; it stays as initLightingSnapshot leaves it.
    for (int i = 1; i <= lightCount; ++i) {
        copy->colorName[size_t(i)] = colorName[size_t(i)];
        copy->filterColor[size_t(i)] = filterColor[size_t(i)];
        copy->gobo[size_t(i)] = gobo[size_t(i)];
        copy->hanging[size_t(i)] = hanging[size_t(i)];
        copy->level[size_t(i)] = level[size_t(i)];
        copy->selected[size_t(i)] = selected[size_t(i)];
    }
    return copy;
}

void LightingSnapshot::save(TextWriter& out) const
{
    out.writeLine(QStringLiteral("%1 %2 %3 %4 mColor")
                      .arg(modelColor.red)
                      .arg(modelColor.green)
                      .arg(modelColor.blue)
                      .arg(flip ? QStringLiteral("flip") : QStringLiteral("noflip")));
    // Always positions 1 to 70, whatever size the snapshot has.
    for (int i = 1; i <= 70 && i <= lightCount; ++i) {
        const size_t k = size_t(i);
        // Unhung positions are not written, and read marks every listed position as hung.
        if (!hanging[k])
            continue;
        out.writeLine(QStringLiteral("light"));
        // Light 5 at level 80, gobo 1, gel "Light Blue" (100, 150, 255) writes "5 80 1 Light Blue
        // 100 150 255".
        out.writeLine(QString::number(i) + QLatin1Char(' ') + QString::number(level[k]) + QLatin1Char(' ')
                      + QString::number(gobo[k]) + QLatin1Char(' ') + colorName[k] + QLatin1Char(' ')
                      + QString::number(filterColor[k].red) + QLatin1Char(' ')
                      + QString::number(filterColor[k].green) + QLatin1Char(' ')
                      + QString::number(filterColor[k].blue));
    }
    out.writeLine(QStringLiteral("endLights"));
}

namespace {

// Field n of a line, counted from 1; "" past its last field.
QString field(const QStringList& f, int n)
{
    return n <= f.size() ? f[n - 1] : QString();
}

// What is wrong with the header "r g b flip|noflip mColor", or "".
QString headerProblem(const QStringList& f)
{
    return textcheck::firstOf({textcheck::fieldCountProblem(f, 5),
                               textcheck::colorProblem(field(f, 1), field(f, 2), field(f, 3)),
                               textcheck::keywordProblem(field(f, 4), {"flip", "noflip"}),
                               textcheck::keywordProblem(field(f, 5), {"mColor"})});
}

// What is wrong with a light's data line "i level gobo name r g b", or "".
QString lightDataProblem(const QStringList& f, int lightCount)
{
    const qsizetype n = f.size();
    return textcheck::firstOf({textcheck::fieldCountProblem(f, 7),
                               textcheck::numberProblem(QStringLiteral("light number"), field(f, 1), 1, lightCount),
                               textcheck::numberProblem(QStringLiteral("level"), field(f, 2), 0, 100),
                               textcheck::numberProblem(QStringLiteral("gobo"), field(f, 3), 0),
                               n >= 7 ? textcheck::colorProblem(f[n - 3], f[n - 2], f[n - 1]) : QString()});
}

} // namespace

ReadResult LightingSnapshot::read(LineReader& in)
{
    using textnum::valInt;
    ReadResult result;

    const QStringList header = textnum::splitFields(in.readLine());
    result.note(in.lineNumber(), in.readPastEnd() ? QStringLiteral("the text ends before the lighting block")
                                                  : headerProblem(header));
    modelColor = Color(valInt(field(header, 1)), valInt(field(header, 2)), valInt(field(header, 3)));
    // Any fourth field other than "flip", ignoring case, reads as noflip; a problem with it is
    // already noted above.
    flip = field(header, 4).compare(QLatin1String("flip"), Qt::CaseInsensitive) == 0;

    QString line = in.readLine();
    // Each "light" line, ignoring case, is followed by its data line; the first other line ends
    // the loop and must be "endLights".
    while (!in.readPastEnd() && line.compare(QLatin1String("light"), Qt::CaseInsensitive) == 0) {
        const QString data = in.readLine();
        // A "light" line with no data after it stops the loop, and the note after the loop reports
        // the early end.
        if (in.readPastEnd())
            break;
        const QStringList f = textnum::splitFields(data);
        result.note(in.lineNumber(), lightDataProblem(f, lightCount));
        const int i = valInt(field(f, 1));
        // A number the snapshot does not hold is noted above but changes nothing. Positions not
        // listed keep whatever they held before read.
        if (holds(i)) {
            const size_t k = size_t(i);
            hanging[k] = true;
            level[k] = valInt(field(f, 2));
            gobo[k] = valInt(field(f, 3));
            if (f.size() >= 7) {
                // Numbers from both ends, so a gel name with blanks comes back whole.
                const qsizetype n = f.size();
                // For "5 80 1 Light Blue 100 150 255", n is 8 and the name is fields 3 and 4,
                // "Light Blue".
                colorName[k] = f.mid(3, n - 6).join(QLatin1Char(' '));
                filterColor[k] = Color(valInt(f[n - 3]), valInt(f[n - 2]), valInt(f[n - 1]));
            } else {
                colorName[k] = field(f, 4);
                filterColor[k] = Color(valInt(field(f, 5)), valInt(field(f, 6)), valInt(field(f, 7)));
            }
        }
        line = in.readLine();
    }
    result.note(in.lineNumber(), in.readPastEnd() ? QStringLiteral("the text ends inside the lighting block")
                                                  : textcheck::keywordProblem(line, {"light", "endLights"}));
    return result;
}
