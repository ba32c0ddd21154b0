#include "lighting/ColorLibrary.h"

#include "pixels/Folders.h"
#include "pixels/TextFile.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

// The library text lives in a Qt resource of this static library. The resource's
// initialiser is linked in only when something refers to it, and the macro must be
// used outside any namespace.
static void registerGelLibraryResource()
{
    Q_INIT_RESOURCE(gellibrary);
}

namespace ColorLibrary {

std::array<QString, cellCount> colorName;
std::array<Color, cellCount> colorRGB;
std::array<QString, specialCount> colorSpecialName;
std::array<Color, specialCount> colorSpecialRGB;
int colorLast = -1;
bool colorIsLoaded = false;

namespace {

const GelFamilySource* familySource = nullptr;

// Read instead of the built-in library when it stands beside the program.
const QString libraryFileName = QStringLiteral("colorlib3.txt");

LineReader openLibrary()
{
    const QString path = folders::findChild(folders::appFolder(), libraryFileName);
    if (!path.isEmpty()) {
        if (std::optional<LineReader> file = LineReader::openFile(path))
            return std::move(*file);
        // An unreadable file must not leave the palettes empty.
        qWarning("Cannot read %s; using the built-in gel library.", qPrintable(path));
    }
    return LineReader(builtInLibraryText());
}

// A family header fills a whole palette row: its "$"-separated captions in order,
// empty cells after them, all black.
void placeCaptionRow(int first, const QStringList& captions)
{
    for (int k = 0; k < cellsPerRow; ++k) {
        colorName[first + k] = k < captions.size() ? captions[k] : QString();
        colorRGB[first + k] = colors::black;
    }
}

} // namespace

bool GelFamilies::shows(QStringView key) const
{
    static constexpr struct {
        const char* key;
        bool GelFamilies::*flag;
    } makers[] = {
        {"Apollo", &GelFamilies::showApollo},         {"GAM", &GelFamilies::showGAM},
        {"LEE", &GelFamilies::showLEE},               {"Roscolux", &GelFamilies::showRoscolux},
        {"Permacolor", &GelFamilies::showPermacolor}, {"Wybron", &GelFamilies::showCXI},
    };
    for (const auto& maker : makers)
        if (key.compare(QLatin1StringView(maker.key), Qt::CaseInsensitive) == 0)
            return this->*maker.flag;
    return true;
}

void setGelFamilySource(const GelFamilySource* source)
{
    familySource = source;
}

QByteArray builtInLibraryText()
{
    static const bool registered = (registerGelLibraryResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/gels/library.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void loadColorList()
{
    if (colorIsLoaded)
        return;
    LineReader source = openLibrary();
    readColorList(source);
    colorIsLoaded = true;
}

void readColorList(LineReader& source)
{
    const GelFamilies families = familySource ? familySource->gelFamilies() : GelFamilies();

    // A reload starts from the same empty arrays as the first load.
    colorName.fill(QString());
    colorRGB.fill(colors::black);
    colorLast = -1;
    bool skipFamily = false;

    // The end is tested only before an entry, so an entry cut short reads its
    // missing lines as empty: no name, channel 0.
    while (!source.atEnd()) {
        const QString name = source.readLine();
        const int red = textnum::valInt(source.readLine());
        const int green = textnum::valInt(source.readLine());
        const int blue = textnum::valInt(source.readLine());
        const Color color(red, green, blue);

        if (!color.isBlack()) {
            if (skipFamily)
                continue;
            if (colorLast == lastCell)
                break; // no cell left: the rest of the text cannot be shown
            ++colorLast;
            colorName[colorLast] = name;
            colorRGB[colorLast] = color;
            continue;
        }

        // Black is a family header: its caption row starts the next fresh row.
        const int first = (colorLast + cellsPerRow) / cellsPerRow * cellsPerRow;
        if (first + cellsPerRow - 1 > lastCell)
            break;
        const QStringList captions = name.split(QLatin1Char('$'));
        placeCaptionRow(first, captions);
        colorLast = first + cellsPerRow - 1;
        skipFamily = !families.shows(captions.first());
    }
}

int colorParseChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return ((u - u'0') * 51 + 1) / 2; // the digit times 25.5, halves rounded up
    if (u == u'F' || u == u'f')
        return 255;
    return 0;
}

namespace {
int codeChannel(QStringView code, qsizetype index)
{
    return index < code.size() ? colorParseChar(code[index]) : 0;
}
}

Color colorParseRGB(QStringView code)
{
    return Color(codeChannel(code, 3), codeChannel(code, 4), codeChannel(code, 5));
}

Color colorParseCMY(QStringView code)
{
    return Color(255 - codeChannel(code, 3), 255 - codeChannel(code, 4), 255 - codeChannel(code, 5));
}

void writeSpecialColors(TextWriter& out)
{
    const QLatin1Char blank(' ');
    out.writeLine(textnum::formatInt(specialCount));
    for (int slot = 0; slot < specialCount; ++slot) {
        const Color c = colorSpecialRGB[slot];
        out.writeLine(textnum::formatInt(c.red) + blank + textnum::formatInt(c.green) + blank
                      + textnum::formatInt(c.blue) + blank + colorSpecialName[slot]);
    }
}

ReadResult readSpecialColors(LineReader& in)
{
    ReadResult result;
    const QString countLine = in.readLine();
    result.note(in.lineNumber(),
                in.readPastEnd() ? QStringLiteral("the text ends before the Quick Colors block")
                                 : textcheck::numberProblem(QStringLiteral("the Quick Colors count"), countLine, 0,
                                                            specialCount));
    const int count = textnum::valInt(countLine);
    for (int i = 0; i < count; ++i) {
        if (in.atEnd()) {
            result.note(in.lineNumber() + 1, QStringLiteral("the text ends inside the Quick Colors block"));
            break;
        }
        const QString line = in.readLine();
        if (i >= specialCount)
            continue; // lines beyond the twenty slots are read and dropped
        // Three numbers, then the name: the rest of the line, inner blanks and all.
        const QStringList fields = textnum::splitFields(line);
        auto field = [&](int f) { return f < fields.size() ? fields[f] : QString(); };
        // A free slot's line ends in a blank; one that lost it still reads whole.
        result.note(in.lineNumber(), textcheck::firstOf({textcheck::fieldCountProblem(fields, 3),
                                                         textcheck::colorProblem(field(0), field(1), field(2))}));
        colorSpecialRGB[i] = Color(textnum::valInt(field(0)), textnum::valInt(field(1)), textnum::valInt(field(2)));
        colorSpecialName[i] = fields.size() > 3 ? fields.mid(3).join(QLatin1Char(' ')) : QString();
    }
    return result;
}

}
