#include "studio/CommandLine.h"
#include "lighting/LightControl.h"

#include "lighting/ColorLibrary.h"
#include "pixels/TextFile.h"

#include <algorithm>

namespace {

const QChar backspaceKey(8);
const QChar deleteKey(127);
const QChar returnKey(13);
const QChar enterKey(3);
const QChar escapeKey(27);

// Escape, Tab, the arrows and the other control keys show nothing: typed as text they
// would stand in the echo as boxes or line ends.
bool printsNothing(QChar key)
{
    return key.unicode() < 32 || key == deleteKey;
}

constexpr int fullLevel = LightControl::fullLevel;
constexpr int templateGobo = LightControl::templateGobo;
constexpr int openBeam = LightControl::openBeam;
// A colour code: "RGB" or "CMY" and one character per channel.
constexpr int codeLength = 6;
constexpr int codePrefixLength = 3;

const QString levelEcho = QStringLiteral("Level: ");
const QString colorEcho = QStringLiteral("Color: ");
const QString readySuffix = QStringLiteral(" [press enter to use color]");
const QString noGelName = QStringLiteral("NC");

bool startsWithCode(const QString& entry, const char* prefix)
{
    return entry.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

CommandLine::Command echoOnly(const QString& echo)
{
    CommandLine::Command c;
    c.echo = echo;
    return c;
}

CommandLine::Command levelCommand(int level, const QString& echo)
{
    CommandLine::Command c = echoOnly(echo);
    c.action = CommandLine::Action::setLevel;
    c.level = level;
    return c;
}

CommandLine::Command goboCommand(int gobo, const QString& echo)
{
    CommandLine::Command c = echoOnly(echo);
    c.action = CommandLine::Action::goboize;
    c.gobo = gobo;
    return c;
}

CommandLine::Command colorCommand(Color color, const QString& name, const QString& echo)
{
    CommandLine::Command c = echoOnly(echo);
    c.action = CommandLine::Action::colorize;
    c.color = color;
    c.name = name;
    return c;
}

} // namespace

CommandLine::Command CommandLine::press(QChar key)
{
    if (!colorEntry_.isEmpty())
        return pressInEntry(key);

    const QChar upper = key.toUpper();
    if (key.isDigit() && key.unicode() < 128)
        return typeLevelDigit(key.digitValue());
    if (upper == QLatin1Char('F'))
        return levelCommand(fullLevel, levelEcho + QStringLiteral("FL"));
    if (key == QLatin1Char('=')) {
        levelEntry_ = QStringLiteral(" ");
        return echoOnly(levelEcho);
    }
    if (key == backspaceKey || key == deleteKey) {
        Command c;
        if (keys_.eraseDeletes)
            c.action = Action::deleteSelection;
        return c;
    }
    if (printsNothing(key))
        return {};
    if (keys_.gobos && upper == QLatin1Char('T'))
        return goboCommand(templateGobo, QStringLiteral("Template"));
    if (keys_.gobos && upper == QLatin1Char('O'))
        return goboCommand(openBeam, QStringLiteral("Open beam"));
    if (upper == QLatin1Char('N'))
        return colorCommand(colors::white, noGelName, colorEcho + noGelName);

    // The key that opens an entry echoes without the ready suffix.
    colorEntry_ = QString(upper);
    Command c = echoOnly(colorEcho + colorEntry_);
    c.topRow = scrollPaletteTo(colorEntry_);
    return c;
}

CommandLine::Command CommandLine::pressInEntry(QChar key)
{
    if (key == returnKey || key == enterKey) {
        // Without a ready marker the entry stays open and the echo as it is.
        return colorEntryReady() ? applyColorEntry() : Command{};
    }
    if (key == escapeKey) {
        colorEntry_.clear();
        colorEntryMatch_ = colorEntryRGB_ = colorEntryCMY_ = -1;
        return echoOnly(QString());
    }
    if (key == backspaceKey)
        colorEntry_.chop(1);
    else if (printsNothing(key))
        return {};
    else
        colorEntry_ += key.toUpper();
    Command c;
    c.topRow = scrollPaletteTo(colorEntry_);
    c.echo = colorEntry_.isEmpty() ? QString() : entryEcho();
    return c;
}

// A digit is a level in tens, or a digit of a two-digit level after "=". A finished
// two-digit level leaves the entry three characters long, so that the next digits are
// tens again until the next "=".
CommandLine::Command CommandLine::typeLevelDigit(int digit)
{
    const QString d = QString::number(digit);
    if (levelEntry_.size() == 1) {
        levelEntry_ += d;
        return echoOnly(levelEcho + d + QStringLiteral("..."));
    }
    int level = digit * 10;
    if (levelEntry_.size() == 2) {
        levelEntry_ += d;
        level = textnum::valInt(levelEntry_);
    }
    return levelCommand(level, levelEcho + QString::number(level) + QStringLiteral("%"));
}

bool CommandLine::colorEntryReady() const
{
    return colorEntryMatch_ >= 0 || colorEntryCMY_ >= 0 || colorEntryRGB_ >= 0;
}

QString CommandLine::entryEcho() const
{
    return colorEcho + colorEntry_ + (colorEntryReady() ? readySuffix : QString());
}

// A library gel keeps its library name; a colour code becomes the gel's name.
CommandLine::Command CommandLine::applyColorEntry()
{
    const QString entry = colorEntry_;
    const int match = colorEntryMatch_;
    const bool cmy = colorEntryCMY_ >= 0;
    colorEntry_.clear();
    colorEntryMatch_ = colorEntryCMY_ = colorEntryRGB_ = -1;
    if (match >= 0)
        return colorCommand(ColorLibrary::colorRGB[size_t(match)], ColorLibrary::colorName[size_t(match)], QString());
    if (cmy)
        return colorCommand(ColorLibrary::colorParseCMY(entry), entry, QString());
    return colorCommand(ColorLibrary::colorParseRGB(entry), entry, QString());
}

std::optional<int> CommandLine::scrollPaletteTo(const QString& entry)
{
    colorEntryMatch_ = colorEntryRGB_ = colorEntryCMY_ = -1;
    if (entry.isEmpty())
        return std::nullopt;
    const bool cmy = startsWithCode(entry, "CMY");
    if (cmy || startsWithCode(entry, "RGB")) {
        if (entry.size() == codeLength) {
            // A code whose channels read as a negative number is not ready, and its
            // marker stays -1 like that of any entry not ready.
            const int v = textnum::valInt(QStringView(entry).mid(codePrefixLength));
            if (v >= 0)
                (cmy ? colorEntryCMY_ : colorEntryRGB_) = v;
        }
        return std::nullopt;
    }
    const int last = std::min(ColorLibrary::colorLast, ColorLibrary::lastCell);
    int firstBeginning = -1;
    for (int i = 0; i <= last; ++i) {
        const QString& name = ColorLibrary::colorName[size_t(i)];
        if (name.isEmpty())
            continue;
        if (name.compare(entry, Qt::CaseInsensitive) == 0) {
            // A family caption matches its name but is no gel: it is shown, not offered.
            if (ColorLibrary::colorRGB[size_t(i)] != colors::black)
                colorEntryMatch_ = i;
            return i / ColorLibrary::cellsPerRow;
        }
        if (firstBeginning < 0 && name.startsWith(entry, Qt::CaseInsensitive))
            firstBeginning = i;
    }
    return firstBeginning < 0 ? 0 : firstBeginning / ColorLibrary::cellsPerRow;
}
