// A studio's typed command line: keys typed into the window act on its selected
// lights, and the line above the palettes echoes them. Digits set levels ("=" opens a
// two-digit level), letters set a gobo or take the gel off, and any other text is a
// gel name or an "RGB"/"CMY" colour code that Return or Enter applies.
#include "studio/winTVX.h"

#include "lighting/ColorLibrary.h"
#include "platform/Controls.h"
#include "platform/ListBox.h"

#include <QLineEdit>
#include <algorithm>
#include "platform/TextFile.h"

namespace {

const QChar backspaceKey(8);
const QChar deleteKey(127);
const QChar returnKey(13);
const QChar enterKey(3);

constexpr int fullLevel = 100;
constexpr int templateGobo = 1;
constexpr int openBeam = 0;
// A colour code: "RGB" or "CMY" and one character per channel.
constexpr int codeLength = 6;
constexpr int codePrefixLength = 3;

const QString levelEcho = QStringLiteral("Level: ");
const QString colorEcho = QStringLiteral("Color: ");
const QString readySuffix = QStringLiteral(" [press enter to use color]");

bool startsWithCode(const QString& entry, const char* prefix)
{
    return entry.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

} // namespace

bool winTVX::KeyDown(const QString& key)
{
    // The platform brings only keys typed without Command, Control or Option.
    if (key.isEmpty())
        return false;
    handleKey(key);
    return true;
}

void winTVX::setCommandLine(const QString& text)
{
    stCmdLine_->setText(text);
}

void winTVX::handleKey(const QString& key)
{
    if (key.isEmpty())
        return;
    const QChar k = key.front();
    const QChar upper = k.toUpper();

    if (!colorEntry_.isEmpty()) {
        if (k == backspaceKey) {
            colorEntry_.chop(1);
            scrollPaletteTo(colorEntry_);
            if (colorEntry_.isEmpty())
                setCommandLine(QString());
            else
                echoColorEntry();
        } else if (k == returnKey || k == enterKey) {
            // Without a ready marker the entry stays open and the echo as it is.
            if (colorEntryReady())
                applyColorEntry();
        } else {
            colorEntry_ += upper;
            scrollPaletteTo(colorEntry_);
            echoColorEntry();
        }
        return;
    }

    if (k.isDigit() && k.unicode() < 128) {
        typeLevelDigit(k.digitValue());
    } else if (upper == QLatin1Char('F')) {
        setLevel(fullLevel);
        changingLevelsDone();
        setCommandLine(levelEcho + QStringLiteral("FL"));
    } else if (k == QLatin1Char('=')) {
        levelEntry_ = QStringLiteral(" ");
        setCommandLine(levelEcho);
    } else if (k == backspaceKey || k == deleteKey) {
        // Nothing to take back.
    } else if (upper == QLatin1Char('T')) {
        goboizeSelection(templateGobo);
        setCommandLine(QStringLiteral("Template"));
    } else if (upper == QLatin1Char('O')) {
        goboizeSelection(openBeam);
        setCommandLine(QStringLiteral("Open beam"));
    } else if (upper == QLatin1Char('N')) {
        colorizeSelection(colors::white, QStringLiteral("NC"));
        setCommandLine(colorEcho + QStringLiteral("NC"));
    } else {
        // The key that opens an entry echoes without the ready suffix.
        colorEntry_ = QString(upper);
        scrollPaletteTo(colorEntry_);
        setCommandLine(colorEcho + colorEntry_);
    }
}

// A digit is a level in tens, or a digit of a two-digit level after "=". A finished
// two-digit level leaves the entry three characters long, so that the next digits are
// tens again until the next "=".
void winTVX::typeLevelDigit(int digit)
{
    const QString d = QString::number(digit);
    if (levelEntry_.size() == 1) {
        levelEntry_ += d;
        setCommandLine(levelEcho + d + QStringLiteral("..."));
        return;
    }
    int level = digit * 10;
    if (levelEntry_.size() == 2) {
        levelEntry_ += d;
        level = textnum::valInt(levelEntry_);
    }
    setLevel(level);
    changingLevelsDone();
    setCommandLine(levelEcho + QString::number(level) + QStringLiteral("%"));
}

bool winTVX::colorEntryReady() const
{
    return colorEntryMatch_ >= 0 || colorEntryCMY_ >= 0 || colorEntryRGB_ >= 0;
}

void winTVX::echoColorEntry()
{
    setCommandLine(colorEcho + colorEntry_ + (colorEntryReady() ? readySuffix : QString()));
}

// A library gel keeps its library name; a colour code becomes the gel's name.
void winTVX::applyColorEntry()
{
    const QString entry = colorEntry_;
    const int match = colorEntryMatch_;
    const bool cmy = colorEntryCMY_ >= 0;
    colorEntry_.clear();
    colorEntryMatch_ = colorEntryCMY_ = colorEntryRGB_ = -1;
    setCommandLine(QString());
    if (match >= 0)
        colorizeSelection(ColorLibrary::colorRGB[size_t(match)], ColorLibrary::colorName[size_t(match)]);
    else if (cmy)
        colorizeSelection(ColorLibrary::colorParseCMY(entry), entry);
    else
        colorizeSelection(ColorLibrary::colorParseRGB(entry), entry);
}

void winTVX::scrollPaletteTo(const QString& entry)
{
    colorEntryMatch_ = colorEntryRGB_ = colorEntryCMY_ = -1;
    if (entry.isEmpty())
        return;
    const bool cmy = startsWithCode(entry, "CMY");
    if (cmy || startsWithCode(entry, "RGB")) {
        if (entry.size() == codeLength) {
            // A code whose channels read as a negative number is not ready.
            const int v = textnum::valInt(QStringView(entry).mid(codePrefixLength));
            (cmy ? colorEntryCMY_ : colorEntryRGB_) = v;
        }
        return;
    }
    const int last = std::min(ColorLibrary::colorLast, ColorLibrary::lastCell);
    int firstBeginning = -1;
    for (int i = 0; i <= last; ++i) {
        const QString& name = ColorLibrary::colorName[size_t(i)];
        if (name.isEmpty())
            continue;
        if (name.compare(entry, Qt::CaseInsensitive) == 0) {
            lbColorSel_->setScrollPosition(i / ColorLibrary::cellsPerRow);
            // A family caption matches its name but is no gel: it is shown, not offered.
            if (ColorLibrary::colorRGB[size_t(i)] != colors::black)
                colorEntryMatch_ = i;
            return;
        }
        if (firstBeginning < 0 && name.startsWith(entry, Qt::CaseInsensitive))
            firstBeginning = i;
    }
    lbColorSel_->setScrollPosition(firstBeginning < 0 ? 0 : firstBeginning / ColorLibrary::cellsPerRow);
}
