/*
 * Tests the gel colour library: loading the built-in text or a "colorlib3.txt" beside the program
 * into the colorName/colorRGB cells, with gel families switched on or off; reading and writing the
 * Quick Colors block; typed RGB and CMY codes; and the family flags. Each load goes through the
 * fixture's load(), which installs a FixedFamilies source, clears colorIsLoaded, calls
 * loadColorList and detaches the source again, because loadColorList does nothing while
 * colorIsLoaded is set. A family header takes a caption row of eight black cells starting at a
 * multiple of eight. Its gels follow directly after that row. The Quick Colors tests change global
 * arrays that TearDown restores.
 */
#include "QtMessages.h"
#include "lighting/ColorLibrary.h"
#include "pixels/Folders.h"
#include "pixels/TextFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace ColorLibrary;

// Gives the loader a fixed set of family flags, as the application's preferences would.
class FixedFamilies : public GelFamilySource {
public:
    explicit FixedFamilies(GelFamilies f) : families_(f) {}
    GelFamilies gelFamilies() const override { return families_; }

private:
    GelFamilies families_;
};

// All six flags false. GelFamilies() itself shows every family, which is why load() with no
// argument loads the full library.
GelFamilies allOff()
{
    return GelFamilies{false, false, false, false, false, false};
}

// A copy of the whole cell arrays plus colorLast. The defaulted == compares all three, so two
// loads can be compared cell by cell, empty cells included.
struct Palette {
    std::vector<QString> names;
    std::vector<Color> colors;
    int last = -1;
    bool operator==(const Palette&) const = default;
};

Palette snapshot()
{
    return Palette{std::vector<QString>(colorName.begin(), colorName.end()),
                   std::vector<Color>(colorRGB.begin(), colorRGB.end()), colorLast};
}

// Every test runs with the program's folder pointed at an empty temporary folder, so a
// "colorlib3.txt" appears beside the program only where a test writes one.
class GelLibrary : public ::testing::Test {
protected:
    // The empty temporary folder stands in for the program's folder. Special colours are saved
    // because the Quick Colors tests overwrite them.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folders::setAppFolderOverride(dir_.path());
        savedNames_ = colorSpecialName;
        savedColors_ = colorSpecialRGB;
    }
    // Clearing colorIsLoaded makes the next load read again instead of keeping this test's
    // palette.
    void TearDown() override
    {
        folders::setAppFolderOverride(QString());
        setGelFamilySource(nullptr);
        colorIsLoaded = false;
        colorSpecialName = savedNames_;
        colorSpecialRGB = savedColors_;
    }

    // A fresh load with the given families shown, as the application's reload does it.
    static void load(GelFamilies families = GelFamilies())
    {
        // The source is a local. It is detached again before returning, so the library keeps no
        // pointer to it past this call.
        const FixedFamilies source(families);
        setGelFamilySource(&source);
        colorIsLoaded = false;
        loadColorList();
        setGelFamilySource(nullptr);
        EXPECT_TRUE(colorIsLoaded);
    }

    // The default CR line end matches the built-in text. QFile opened WriteOnly truncates, so
    // rewriting in a loop replaces the whole file. The destructor closes it before any load.
    void writeLibrary(const QStringList& lines, const char* lineEnd = "\r")
    {
        QFile file(dir_.filePath(QStringLiteral("colorlib3.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QString& line : lines)
            file.write(line.toUtf8() + lineEnd);
    }

    // Checks the eight cells of one caption row. Captions fill the cells from the left, the rest
    // stay empty, and every cell stays black.
    static void expectCaptionRow(int first, const QStringList& captions)
    {
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(first + k);
            EXPECT_EQ(colorName[first + k], k < captions.size() ? captions[k] : QString());
            EXPECT_EQ(colorRGB[first + k], colors::black);
        }
    }

    static void expectEmpty(int from, int to)
    {
        for (int i = from; i <= to; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(colorName[i].isEmpty());
            EXPECT_EQ(colorRGB[i], colors::black);
        }
    }

    // Counts non-black cells across the whole array. Caption rows and empty cells are black, and
    // the built-in library holds no black gel, so this is the number of gels.
    static int gelCount()
    {
        int n = 0;
        for (const Color& c : colorRGB)
            n += c.isBlack() ? 0 : 1;
        return n;
    }

    QTemporaryDir dir_;
    std::array<QString, specialCount> savedNames_;
    std::array<Color, specialCount> savedColors_;
};

// ---- The built-in library ------------------------------------------------------------

TEST_F(GelLibrary, BuiltInWithEveryFamilyFillsTheDocumentedCells)
{
    load();
    // The last caption row is the closing empty row at 936, which ends at 936 + 7 = 943.
    EXPECT_EQ(colorLast, 943);

    struct Family {
        int caption;
        QStringList captions;
        int firstGel, lastGel;
        const char* namePattern;
    };
    // Each family's caption row starts at the multiple of eight after the previous family's last
    // gel. For example, Apollo's gels end at 148, which leaves 149..151 empty, so GAM's caption
    // row starts at 152.
    const Family families[] = {
        {-1, {}, 0, 6, "^(NC|RED|GRN|BLUE|CYAN|MAG|YEL)$"},
        {8, {"Apollo"}, 16, 148, "^AP\\d{4}$"},
        {152, {"GAM"}, 160, 333, "^G\\d{3,4}X?$"},
        {336, {"LEE"}, 344, 563, "^L\\d{3}$"},
        {568, {"Roscolux"}, 576, 802, "^R\\d{2,4}$"},
        {808, {"Permacolor", "(glass)"}, 816, 857, "^P\\d{4}$"},
        {864, {"Wybron", "CXI", "(ch1/ch2)"}, 872, 935, "^\\d{1,2}/( 0|\\d{2})$"},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(f.firstGel);
        if (f.caption >= 0)
            expectCaptionRow(f.caption, f.captions);
        const QRegularExpression pattern(QString::fromLatin1(f.namePattern));
        for (int i = f.firstGel; i <= f.lastGel; ++i) {
            EXPECT_FALSE(colorRGB[i].isBlack()) << i;
            EXPECT_TRUE(pattern.match(colorName[i]).hasMatch()) << i << ' ' << colorName[i].toStdString();
        }
    }
    // The closing empty line of the text reads as an empty header.
    expectCaptionRow(936, {});
    // Ends of the families' rows, and everything after the library.
    expectEmpty(7, 7);
    expectEmpty(149, 151);
    expectEmpty(334, 335);
    expectEmpty(564, 567);
    expectEmpty(803, 807);
    expectEmpty(858, 863);
    expectEmpty(944, lastCell);
}

TEST_F(GelLibrary, BuiltInCarriesTheReferenceColours)
{
    load();
    const struct {
        int cell;
        const char* name;
        Color color;
    } entries[] = {
        {0, "NC", {255, 255, 255}},    {1, "RED", {255, 0, 0}},       {2, "GRN", {0, 255, 0}},
        {3, "BLUE", {0, 0, 255}},      {4, "CYAN", {0, 255, 255}},    {5, "MAG", {255, 0, 255}},
        {6, "YEL", {255, 255, 0}},     {16, "AP1050", {251, 251, 251}}, {148, "AP8900", {152, 4, 124}},
        {160, "G101", {226, 130, 206}}, {333, "G1590", {255, 125, 68}}, {344, "L002", {255, 80, 201}},
        {563, "L798", {86, 22, 91}},   {576, "R01", {255, 147, 131}}, {802, "R4990", {110, 57, 175}},
        {816, "P1002", {255, 168, 185}}, {857, "P8000", {255, 232, 229}}, {872, "0/ 0", {31, 0, 121}},
        {879, "95/ 0", {189, 0, 83}},  {928, "0/95", {0, 86, 15}},    {935, "95/95", {217, 0, 0}},
    };
    for (const auto& e : entries) {
        EXPECT_EQ(colorName[e.cell], QLatin1String(e.name)) << e.cell;
        EXPECT_EQ(colorRGB[e.cell], e.color) << e.name;
    }

    // The CXI grid: one row per ch2 setting, ch1 rising along the row; a ch2 of 0 is
    // written " 0". Its colours blend the four corners by the two settings.
    const int settings[] = {0, 13, 27, 40, 54, 67, 81, 95};
    // The four corners of the grid: ch1/ch2 of 0/0, 95/0, 0/95 and 95/95.
    const Color c00(31, 0, 121), c10(189, 0, 83), c01(0, 86, 15), c11(217, 0, 0);
    auto blend = [](double u, double v, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        // Bilinear blend of the corners, rounded by adding 0.5 before truncating. At u = 1 and v =
        // 0 it gives corner b exactly.
        return int((1 - u) * (1 - v) * a + u * (1 - v) * b + (1 - u) * v * c + u * v * d + 0.5);
    };
    // Cells run row by row. For example, ch1 = 13 and ch2 = 27 are setting 1 in row 2, which is
    // cell 872 + 2 * 8 + 1 = 889.
    int cell = 872;
    for (int ch2 : settings)
        for (int ch1 : settings) {
            const QString expected = QString::number(ch1) + QLatin1Char('/')
                + (ch2 == 0 ? QStringLiteral(" 0") : QString::number(ch2));
            EXPECT_EQ(colorName[cell], expected) << cell;
            const double u = ch1 / 95.0, v = ch2 / 95.0;
            EXPECT_EQ(colorRGB[cell], Color(blend(u, v, c00.red, c10.red, c01.red, c11.red),
                                            blend(u, v, c00.green, c10.green, c01.green, c11.green),
                                            blend(u, v, c00.blue, c10.blue, c01.blue, c11.blue)))
                << expected.toStdString();
            ++cell;
        }

    // Gels a designer knows by number: the colour must look like the swatch.
    auto cellOf = [](const char* name) {
        for (int i = 0; i <= colorLast; ++i)
            if (colorName[i] == QLatin1String(name))
                return i;
        return -1;
    };
    auto isBlue = [](Color c) { return c.blue > 100 && c.blue > c.red + 60 && c.blue > c.green + 60; };
    auto isRed = [](Color c) { return c.red > 150 && c.red > c.green + 100 && c.red > c.blue + 100; };
    auto isGreen = [](Color c) { return c.green > 80 && c.green > c.red + 50 && c.green > c.blue + 30; };
    auto isPale = [](Color c) { return c.red > 190 && c.green > 190 && c.blue > 190; };
    auto isPaleAmber = [](Color c) {
        return c.red > 240 && c.green > 180 && c.blue > 120 && c.red > c.green && c.green > c.blue;
    };
    // The unary + turns each captureless lambda into a plain function pointer, which this field
    // needs.
    const struct {
        const char* name;
        bool (*looks)(Color);
    } known[] = {
        {"R80", +isBlue},  {"L079", +isBlue},  {"G850", +isBlue}, {"R382", +isBlue}, {"L181", +isBlue},
        {"R27", +isRed},   {"L106", +isRed},   {"L026", +isRed},  {"R2001", +isRed},
        {"R91", +isGreen}, {"L139", +isGreen}, {"R2004", +isGreen},
        {"R3204", +isPale}, {"L202", +isPale}, {"L205", +isPaleAmber}, {"R3408", +isPaleAmber}, {"L130", +isPale},
        {"R06", +isPale},  {"L159", +isPale},
    };
    for (const auto& k : known) {
        const int i = cellOf(k.name);
        ASSERT_GE(i, 0) << k.name;
        EXPECT_TRUE(k.looks(colorRGB[i])) << k.name << ' ' << colorRGB[i];
    }
}

TEST_F(GelLibrary, BuiltInHoldsNoBlackGelAndNoNameTwice)
{
    load();
    QSet<QString> names;
    int gels = 0;
    for (int i = 0; i <= colorLast; ++i) {
        if (colorRGB[i].isBlack())
            continue;
        ++gels;
        const QString key = colorName[i].toUpper();
        EXPECT_FALSE(names.contains(key)) << colorName[i].toStdString() << " occurs twice";
        names.insert(key);
    }
    // 7 plain colours + 133 Apollo + 174 GAM + 220 LEE + 227 Roscolux + 42 Permacolor + 64 CXI =
    // 867.
    EXPECT_EQ(gels, 867); // the seven plain colours and the six families

    // The text itself: CR line ends only, four lines an entry, channels in plain decimal
    // without leading zeros, six black family headers, one empty line at the end.
    const QByteArray text = builtInLibraryText();
    EXPECT_FALSE(text.contains('\n'));
    // The last entry's final CR followed by the closing empty line's CR.
    ASSERT_TRUE(text.endsWith("\r\r"));
    QList<QByteArray> lines = text.chopped(1).split('\r');
    // 867 gels and 6 headers make 873 entries of four lines each. After chopping one CR, the split
    // adds one empty item at the end.
    ASSERT_EQ(lines.size(), 873 * 4 + 1);
    EXPECT_TRUE(lines.takeLast().isEmpty());
    const QRegularExpression channel(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    QStringList headers;
    for (qsizetype e = 0; e < lines.size(); e += 4) {
        int sum = 0;
        for (int k = 1; k <= 3; ++k) {
            const QString line = QString::fromLatin1(lines[e + k]);
            EXPECT_TRUE(channel.match(line).hasMatch()) << e << ' ' << line.toStdString();
            EXPECT_LE(line.toInt(), 255);
            sum += line.toInt();
        }
        // An entry whose three channels add up to 0 is black, which marks it as a header. This
        // relies on there being no black gel.
        if (sum == 0)
            headers << QString::fromLatin1(lines[e]);
    }
    // Within a header, "$" separates the captions that fill the cells of its row.
    EXPECT_EQ(headers, (QStringList{"Apollo", "GAM", "LEE", "Roscolux", "Permacolor$(glass)", "Wybron$CXI$(ch1/ch2)"}));
}

// ---- Families switched off -----------------------------------------------------------

TEST_F(GelLibrary, SwitchedOffFamiliesKeepOnlyTheirCaptionRow)
{
    GelFamilies apolloOff;
    apolloOff.showApollo = false;
    GelFamilies leeAndCxiOff;
    leeAndCxiOff.showLEE = false;
    leeAndCxiOff.showCXI = false;

    const struct {
        const char* label;
        GelFamilies families;
        // For example, with Apollo off, GAM's caption row sits at 16, its 174 gels fill 24..197,
        // and LEE starts at 200, the next multiple of eight.
        int captionRows[7]; // Apollo, GAM, LEE, Roscolux, Permacolor, Wybron, closing empty row
        int last;
        int gels;
    } cases[] = {
        {"all off", allOff(), {8, 16, 24, 32, 40, 48, 56}, 63, 7},
        {"Apollo off", apolloOff, {8, 16, 200, 432, 672, 728, 800}, 807, 867 - 133},
        {"LEE and CXI off", leeAndCxiOff, {8, 152, 336, 344, 584, 640, 648}, 655, 867 - 220 - 64},
    };
    // Empty for the closing row, and firstGel holds nullptr there. Neither is read as a gel,
    // because the check below stops at f < 6.
    const QStringList captions[] = {{"Apollo"}, {"GAM"}, {"LEE"}, {"Roscolux"}, {"Permacolor", "(glass)"},
                                    {"Wybron", "CXI", "(ch1/ch2)"}, {}};
    const char* firstGel[] = {"AP1050", "G101", "L002", "R01", "P1002", "0/ 0", nullptr};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        load(c.families);
        EXPECT_EQ(colorLast, c.last);
        EXPECT_EQ(gelCount(), c.gels);
        EXPECT_EQ(colorName[6], "YEL");
        for (int f = 0; f < 7; ++f) {
            expectCaptionRow(c.captionRows[f], captions[f]);
            // A family shown has its first gel right after its caption row.
            const int after = c.captionRows[f] + 8;
            // A shown family's next caption row lies further on than one row after its own,
            // because its gels lie in between.
            if (f < 6 && c.captionRows[f + 1] != after) {
                EXPECT_EQ(colorName[after], QLatin1String(firstGel[f]));
            }
        }
        expectEmpty(c.last + 1, lastCell);
    }
}

TEST_F(GelLibrary, ReloadingWithOtherFamiliesLeavesNothingOfTheEarlierLoad)
{
    // Loading with GAM off in between checks that an intermediate layout leaves no trace in any
    // later load.
    load();
    const Palette allShown = snapshot();
    load(allOff());
    const Palette noneShown = snapshot();

    GelFamilies gamOff;
    gamOff.showGAM = false;
    load(gamOff);
    load();
    EXPECT_EQ(snapshot(), allShown);
    load(allOff());
    EXPECT_EQ(snapshot(), noneShown);
}

TEST_F(GelLibrary, LoadsOnlyWhileNotLoaded)
{
    load();
    const FixedFamilies none(allOff());
    setGelFamilySource(&none);
    // colorIsLoaded is still set from the load above, so the all-off source is ignored.
    loadColorList(); // still loaded: nothing changes
    EXPECT_EQ(colorLast, 943);
    colorIsLoaded = false;
    loadColorList();
    // The all-off layout: seven plain colours, seven caption rows from 8 to 56, so the last cell
    // is 56 + 7 = 63.
    EXPECT_EQ(colorLast, 63);
}

// ---- "colorlib3.txt" beside the program ------------------------------------------------

TEST_F(GelLibrary, LibraryFileBesideTheProgramReplacesTheBuiltInText)
{
    // The second entry has nine "$" parts, and only the first eight fill cells. The "0/ 0" and
    // "Odd" lines test channel parsing: " 40" reads 40, "12.9" reads 12, "7abc" reads 7, and 300
    // and -5 clamp to 255 and 0.
    const QStringList lines = {
        "Warm", "255", "200", "150",
        "Blues$cool$$x$y$z$w$v$dropped", "0", "0", "0",
        "0/ 0", " 40", "150", "12.9",
        "Odd", "300", "-5", "7abc",
        "Wybron$CXI", "0", "0", "0",
        "Hidden", "1", "2", "3",
        "Mine", "0", "0", "0",
        "Shown", "9", "9", "9",
    };
    GelFamilies cxiOff;
    cxiOff.showCXI = false;
    // Every line-ending style must give the same palette.
    for (const char* lineEnd : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(QByteArray(lineEnd).toHex().toStdString());
        writeLibrary(lines, lineEnd);
        load(cxiOff);
        EXPECT_EQ(colorName[0], "Warm");
        EXPECT_EQ(colorRGB[0], Color(255, 200, 150));
        expectEmpty(1, 7);
        expectCaptionRow(8, {"Blues", "cool", "", "x", "y", "z", "w", "v"});
        EXPECT_EQ(colorName[16], "0/ 0");
        EXPECT_EQ(colorRGB[16], Color(40, 150, 12));
        EXPECT_EQ(colorName[17], "Odd");
        EXPECT_EQ(colorRGB[17], Color(255, 0, 7)); // channels clamp to 0..255
        // A switched-off family still gets its caption row. Only its gels, here "Hidden", are
        // dropped.
        expectCaptionRow(24, {"Wybron", "CXI"});
        // A header naming no maker ends the skipped family.
        expectCaptionRow(32, {"Mine"});
        EXPECT_EQ(colorName[40], "Shown");
        EXPECT_EQ(colorLast, 40);
        // Warm, 0/ 0, Odd and Shown. Hidden is skipped, and the headers are black.
        EXPECT_EQ(gelCount(), 4);
    }
}

TEST_F(GelLibrary, AGelNameBeginningWithAZeroWidthNoBreakSpaceKeepsIt)
{
    // Only the file's own byte-order mark, before its first line, is dropped.
    const QString feff(QChar(0xFEFF));
    // Only the first "Warm" carries a byte-order mark that the loader should drop.
    writeLibrary({feff + "Warm", "255", "200", "150", feff + "Cool", "0", "0", "255"});
    load();
    EXPECT_EQ(colorName[0], "Warm");
    EXPECT_EQ(colorName[1], feff + "Cool");
    EXPECT_EQ(colorRGB[1], Color(0, 0, 255));
}

TEST_F(GelLibrary, ShortAndEmptyLibraryFiles)
{
    // The cases run in order, and each writeLibrary replaces the file. The check after the loop
    // therefore sees only the last case's palette.
    const struct {
        QStringList lines;
        int last;
        QString name0;
        // An empty file loads nothing: colorLast is -1 and cell 0 stays empty and black.
        Color color0;
    } cases[] = {
        {{}, -1, QString(), colors::black},
        {{"Lone", "10"}, 0, "Lone", Color(10, 0, 0)},
        // A cut-short entry that reads black becomes a caption row.
        {{"A", "1", "2", "3", "Tail"}, 15, "A", Color(1, 2, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        writeLibrary(c.lines);
        load();
        EXPECT_EQ(colorLast, c.last);
        EXPECT_EQ(colorName[0], c.name0);
        EXPECT_EQ(colorRGB[0], c.color0);
    }
    // "Tail" has no channels, so it reads black and becomes a header. Its row goes to cell 8, the
    // multiple of eight after "A", which gives colorLast 15.
    expectCaptionRow(8, {"Tail"});
}

TEST_F(GelLibrary, UnreadableLibraryFileFallsBackToTheBuiltInText)
{
    // A folder of that name exists but cannot be read as text.
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("colorlib3.txt")));
    // Exactly one Qt message, naming the file, is reported before falling back to the built-in
    // text.
    QtMessageCapture said;
    load();
    ASSERT_EQ(said.messages.size(), 1u);
    EXPECT_TRUE(said.messages[0].contains(QStringLiteral("colorlib3.txt")));
    EXPECT_EQ(colorLast, 943);
    EXPECT_EQ(colorName[16], "AP1050");
}

TEST_F(GelLibrary, LoaderStopsAtTheFirstEntryThatDoesNotFit)
{
    auto gels = [](int from, int count) {
        QStringList lines;
        for (int i = from; i < from + count; ++i)
            lines << QStringLiteral("g%1").arg(i) << "10" << "20" << "30";
        return lines;
    };
    auto header = [](const QString& name) { return QStringList{name, "0", "0", "0"}; };

    {
        SCOPED_TRACE("more gels than cells");
        // There are 1001 cells, 0..1000, so g1000 is the last gel that fits and g1001..g1009 are
        // dropped.
        writeLibrary(gels(0, 1010));
        load();
        EXPECT_EQ(colorLast, lastCell);
        EXPECT_EQ(colorName[lastCell], "g1000");
    }
    {
        SCOPED_TRACE("a caption row needs all eight cells");
        // The 993 gels fill 0..992. The header's row would start at the next multiple of eight,
        // 1000, and would need 1000..1007. That does not fit, so loading stops there, and the one
        // gel after the header is dropped too.
        writeLibrary(gels(0, 993) + header("Late") + gels(993, 1));
        load();
        EXPECT_EQ(colorLast, 992);
        expectEmpty(993, lastCell);
    }
    {
        SCOPED_TRACE("a caption row that just fits, then one gel");
        // The header's row fills 992..999, g992 takes cell 1000, and g993 and g994 find no cell.
        writeLibrary(gels(0, 992) + header("Fits") + gels(992, 3));
        load();
        expectCaptionRow(992, {"Fits"});
        EXPECT_EQ(colorLast, lastCell);
        EXPECT_EQ(colorName[lastCell], "g992");
    }
    {
        SCOPED_TRACE("a skipped family takes no cells");
        // The Apollo caption row takes 992..999. Its 500 gels are skipped without using cells, and
        // "Next" would need 1000..1007, so loading stops at 999.
        writeLibrary(gels(0, 985) + header("Apollo") + gels(985, 500) + header("Next") + gels(1485, 1));
        GelFamilies apolloOff;
        apolloOff.showApollo = false;
        load(apolloOff);
        expectCaptionRow(992, {"Apollo"});
        EXPECT_EQ(colorLast, 999);
        expectEmpty(lastCell, lastCell);
    }
}

// ---- Quick Colors ----------------------------------------------------------------------

void clearSpecialColors()
{
    colorSpecialName.fill(QString());
    colorSpecialRGB.fill(colors::black);
}

TEST_F(GelLibrary, QuickColorsRoundTripWithFreeSlotsAndBlanksInNames)
{
    clearSpecialColors();
    colorSpecialName[0] = "0/ 0";
    colorSpecialRGB[0] = Color(40, 40, 40);
    colorSpecialName[1] = "R02";
    colorSpecialRGB[1] = Color(255, 190, 150);
    colorSpecialName[7] = " two  blanks ";
    colorSpecialRGB[7] = Color(1, 2, 3);
    colorSpecialName[19] = "CUST";
    colorSpecialRGB[19] = Color(0, 0, 9);
    const auto names = colorSpecialName;
    const auto colours = colorSpecialRGB;

    // Free slots are written too, as "0 0 0 " with an empty name after the last blank. Names keep
    // their leading, inner and trailing blanks.
    TextWriter out;
    writeSpecialColors(out);
    out.writeLine(QStringLiteral("after"));
    const QStringList lines = out.text().split('\n');
    // The count line and the twenty slot lines come first, then "after", then an empty item
    // because the text ends with a line end.
    ASSERT_EQ(lines.size(), 23); // "20", twenty slots, "after", and the final line end
    EXPECT_EQ(lines[0], "20");
    EXPECT_EQ(lines[1], "40 40 40 0/ 0");
    EXPECT_EQ(lines[3], "0 0 0 ");
    EXPECT_EQ(lines[8], "1 2 3  two  blanks ");

    // Filling every slot with junk proves that the reader overwrites all twenty slots, free ones
    // included.
    for (int i = 0; i < specialCount; ++i) {
        colorSpecialName[i] = "junk";
        colorSpecialRGB[i] = Color(7, 7, 7);
    }
    LineReader in(out.text());
    readSpecialColors(in);
    EXPECT_EQ(colorSpecialName, names);
    EXPECT_EQ(colorSpecialRGB, colours);
    // The reader consumed exactly the count line and the twenty slot lines.
    EXPECT_EQ(in.readLine(), "after");
}

TEST_F(GelLibrary, QuickColorsReaderHonoursCountsAndTheEndOfTheText)
{
    auto slotLines = [](int count) {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QStringLiteral("%1 0 0 s%1\n").arg(i + 1);
        return text;
    };
    const struct {
        const char* label;
        QString text;
        int slotsSet;       // slots 0 .. slotsSet-1 carry "s<i+1>" and red i+1
        QString nextLine;   // what the stream gives after the block
    } cases[] = {
        {"count 3", "3\n" + slotLines(3) + "next", 3, "next"},
        {"count 25 reads five more lines", "25\n" + slotLines(25) + "next", 20, "next"},
        {"truncated block", "20\n" + slotLines(5), 5, ""},
        {"count far beyond the text", "2147483647\n" + slotLines(2), 2, ""},
        {"count 0", "0\n" + slotLines(1), 0, "1 0 0 s1"},
        {"negative count", "-4\n" + slotLines(1), 0, "1 0 0 s1"},
        {"no number", "colors\n" + slotLines(1), 0, "1 0 0 s1"},
        {"empty text", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        colorSpecialName.fill(QStringLiteral("kept"));
        colorSpecialRGB.fill(Color(9, 9, 9));
        LineReader in(c.text);
        readSpecialColors(in);
        for (int i = 0; i < specialCount; ++i) {
            if (i < c.slotsSet) {
                EXPECT_EQ(colorSpecialName[i], QStringLiteral("s%1").arg(i + 1)) << i;
                EXPECT_EQ(colorSpecialRGB[i], Color(i + 1, 0, 0)) << i;
            } else {
                EXPECT_EQ(colorSpecialName[i], "kept") << i;
                EXPECT_EQ(colorSpecialRGB[i], Color(9, 9, 9)) << i;
            }
        }
        EXPECT_EQ(in.readLine(), c.nextLine);
    }
}

TEST_F(GelLibrary, QuickColorLinesWithMissingOrOddFields)
{
    LineReader in(QStringLiteral("4\n1 2\n300 -7 9 name\n4 5 6\n7 8 9 \n"));
    readSpecialColors(in);
    // A missing channel reads 0, and with no blank after the blue channel the name is empty.
    EXPECT_EQ(colorSpecialRGB[0], Color(1, 2, 0));
    EXPECT_EQ(colorSpecialName[0], "");
    // Out-of-range channels clamp: 300 becomes 255 and -7 becomes 0.
    EXPECT_EQ(colorSpecialRGB[1], Color(255, 0, 9));
    EXPECT_EQ(colorSpecialName[1], "name");
    EXPECT_EQ(colorSpecialRGB[2], Color(4, 5, 6));
    EXPECT_EQ(colorSpecialName[2], "");
    EXPECT_EQ(colorSpecialName[3], "");
}

TEST_F(GelLibrary, QuickColorsReaderReportsTheLineAndWhatIsWrong)
{
    auto slotLines = [](int count) { return QStringLiteral("1 2 3 name\n").repeated(count); };
    const struct {
        QString text;
        int line; // 0: the block reads without a problem
        const char* message;
    } cases[] = {
        {"20\n" + slotLines(20), 0, ""},
        {"3\n" + slotLines(3) + "next", 0, ""},
        {"2\n0 0 0 \n4 5 6", 0, ""}, // a free slot, also one that lost its last blank
        {"", 1, "the text ends before the Quick Colors block"},
        {"colors\n" + slotLines(20), 1, "the Quick Colors count \"colors\" is not a number"},
        {"25\n" + slotLines(25), 1, "the Quick Colors count 25 is outside 0 to 20"},
        {"-4\n", 1, "the Quick Colors count -4 is outside 0 to 20"},
        {"20\n" + slotLines(5), 7, "the text ends inside the Quick Colors block"},
        {"20\n" + slotLines(5) + "\n", 7, "expected 3 fields, found an empty line"},
        {"3\n1 2 3 a\n1 2\n4 5 6 c", 3, "expected 3 fields, found 2"},
        {"3\n1 2 3 a\n300 0 0 b\n4 5 6 c", 3, "red 300 is outside 0 to 255"},
        {"3\n1 2 3 a\n0 0 x b\n4 5 6 c", 3, "blue \"x\" is not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        LineReader in(c.text);
        const ReadResult r = readSpecialColors(in);
        // The slots are still filled as in the lenient cases. The result only reports the first
        // problem and its line.
        EXPECT_EQ(r.ok, c.line == 0);
        EXPECT_EQ(r.line, c.line);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
}

TEST_F(GelLibrary, QuickColorNamesNeverBreakTheBlockIntoExtraLines)
{
    clearSpecialColors();
    colorSpecialName[0] = "two\nlines\r";
    colorSpecialRGB[0] = Color(1, 1, 1);
    TextWriter out;
    writeSpecialColors(out);
    // The count line and the twenty slot lines. The line breaks inside the name are written as
    // blanks, so the block gains no lines.
    EXPECT_EQ(out.text().count('\n'), 21);
    LineReader in(out.text());
    readSpecialColors(in);
    EXPECT_EQ(colorSpecialName[0], "two lines ");
    EXPECT_TRUE(in.atEnd());
}

// ---- Typed colour codes ----------------------------------------------------------------

TEST(ColorEntryCodes, EachCharacterGivesAChannelLevel)
{
    const struct {
        char c;
        int level;
    } levels[] = {{'0', 0},   {'1', 26},  {'2', 51},  {'3', 77},  {'4', 102}, {'5', 128}, {'6', 153},
                  {'7', 179}, {'8', 204}, {'9', 230}, {'F', 255}, {'f', 255}, {'x', 0},   {'E', 0},
                  {' ', 0},   {'-', 0}};
    // A digit d gives d × 25.5 rounded half up: '1' gives 26, '5' gives 128 and '9' gives 230. 'F'
    // in either case gives 255, and every other character gives 0.
    for (const auto& l : levels)
        EXPECT_EQ(colorParseChar(QLatin1Char(l.c)), l.level) << l.c;
    EXPECT_EQ(colorParseChar(QChar(0x0669)), 0) << "only the ASCII digits count";
}

TEST(ColorEntryCodes, CodesTurnIntoColours)
{
    const struct {
        const char* code;
        Color rgb; // as an RGB code
        Color cmy; // the same characters as a CMY code
    } cases[] = {
        {"RGB9F0", {230, 255, 0}, {25, 0, 255}},
        {"RGBf0x", {255, 0, 0}, {0, 255, 255}},
        {"CMY000", {0, 0, 0}, {255, 255, 255}},
        {"CMYFFF", {255, 255, 255}, {0, 0, 0}},
        {"rgb123", {26, 51, 77}, {229, 204, 178}},
        {"RGB5555", {128, 128, 128}, {127, 127, 127}}, // characters after the sixth are ignored
        {"RGB45", {102, 128, 0}, {153, 127, 255}},      // short codes read missing characters as 0
        {"RGB", {0, 0, 0}, {255, 255, 255}},
        {"", {0, 0, 0}, {255, 255, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorParseRGB(QString::fromLatin1(c.code)), c.rgb) << c.code;
        EXPECT_EQ(colorParseCMY(QString::fromLatin1(c.code)), c.cmy) << c.code;
    }
}

// A key matches only when it equals a flag's key apart from case. "GAM " with a trailing blank and
// the empty key match no flag and show. The CXI flag answers to "WYBRON", while "CXI" itself stays
// shown.
TEST(GelFamilyFlags, MatchFamilyKeysWithoutRegardToCase)
{
    GelFamilies f;
    f.showGAM = false;
    f.showCXI = false;
    EXPECT_FALSE(f.shows(u"GAM"));
    EXPECT_FALSE(f.shows(u"gam"));
    EXPECT_FALSE(f.shows(u"WYBRON"));
    EXPECT_TRUE(f.shows(u"Apollo"));
    EXPECT_TRUE(f.shows(u"CXI"));
    EXPECT_TRUE(f.shows(u"GAM "));
    EXPECT_TRUE(f.shows(u""));
    EXPECT_TRUE(GelFamilies().shows(u"LEE"));
}

}
