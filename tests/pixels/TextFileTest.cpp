#include "pixels/TextFile.h"

#include "pixels/Folders.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

QStringList readAll(LineReader r)
{
    QStringList lines;
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

TEST(LineReader, EndsLinesAtCrLfAndCrLf)
{
    EXPECT_EQ(readAll(LineReader(QByteArray("a\rb\nc\r\nd"))), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\rb"))), (QStringList{"a", "", "b"}));
    EXPECT_EQ(readAll(LineReader(QByteArray("a\n\r\nb"))), (QStringList{"a", "", "b"}));
}

TEST(LineReader, FinalLineEndAddsNoEmptyLine)
{
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r"))), QStringList{"a"});
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\n"))), QStringList{"a"});
    // Two line ends at the end give one trailing empty line.
    EXPECT_EQ(readAll(LineReader(QByteArray("a\r\r"))), (QStringList{"a", ""}));
    EXPECT_EQ(readAll(LineReader(QByteArray("no end"))), QStringList{"no end"});
    EXPECT_TRUE(LineReader(QByteArray()).atEnd());
}

TEST(LineReader, ReadingPastTheEndIsFlaggedNotLooped)
{
    LineReader r(QByteArray("only\n"));
    EXPECT_FALSE(r.readPastEnd());
    EXPECT_EQ(r.readLine(), "only");
    EXPECT_TRUE(r.atEnd());
    EXPECT_FALSE(r.readPastEnd());
    EXPECT_EQ(r.readLine(), "");
    EXPECT_TRUE(r.readPastEnd());
}

TEST(LineReader, NumbersTheLinesItGives)
{
    LineReader r(QByteArray("a\rb\r\nc"));
    EXPECT_EQ(r.lineNumber(), 0);
    for (int n = 1; n <= 3; ++n) {
        r.readLine();
        EXPECT_EQ(r.lineNumber(), n);
    }
    // Reading past the end stands on the line after the last, however often it is tried.
    r.readLine();
    EXPECT_EQ(r.lineNumber(), 4);
    r.readLine();
    EXPECT_EQ(r.lineNumber(), 4);
}

TEST(LineReader, DecodesUtf8ElseLatin1)
{
    LineReader utf8(QByteArray("Caf\xC3\xA9"));
    EXPECT_EQ(utf8.readLine(), QString::fromUtf8("Caf\xC3\xA9"));
    LineReader latin1(QByteArray("\xC8 bleu"));
    EXPECT_EQ(latin1.readLine().at(0).unicode(), 200);
}

TEST(LineReader, GivesEachLineAsItsBytesAndTellsHowATextIsHeld)
{
    LineReader utf8(QByteArray("\xEF\xBB\xBF" "Caf\xC3\xA9\r\n\nx"));
    EXPECT_EQ(utf8.readLineBytes(), QByteArrayView("Caf\xC3\xA9")); // the byte-order mark is no part of it
    EXPECT_EQ(utf8.readLineBytes(), QByteArrayView(""));
    EXPECT_EQ(utf8.readLine(), "x");
    EXPECT_TRUE(utf8.readLineBytes().isEmpty());
    EXPECT_TRUE(utf8.readPastEnd());
    EXPECT_EQ(utf8.bytesOf(QString::fromUtf8("Caf\xC3\xA9")), QByteArray("Caf\xC3\xA9"));
    EXPECT_EQ(utf8.bytesOf(QStringLiteral("two\nlines")), std::nullopt);

    LineReader latin1(QByteArray("Caf\xE9\n"));
    EXPECT_EQ(latin1.bytesOf(QString::fromUtf8("Caf\xC3\xA9")), QByteArray("Caf\xE9"));
    EXPECT_EQ(latin1.bytesOf(QStringLiteral("\u20AC")), std::nullopt);
    EXPECT_EQ(latin1.readLine(), QString::fromUtf8("Caf\xC3\xA9"));
}

TEST(LineReader, OnlyTheTextsOwnByteOrderMarkIsDropped)
{
    // U+FEFF at the start of a line is a character of that line; only a mark before the
    // first line is the text's byte-order mark.
    const QString feff(QChar(0xFEFF));
    EXPECT_EQ(readAll(LineReader(QByteArray("\xEF\xBB\xBF" "a\r\xEF\xBB\xBF" "b\n\xEF\xBB\xBF\xEF\xBB\xBF"))),
              (QStringList{"a", feff + "b", feff + feff}));
    EXPECT_EQ(readAll(LineReader(QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a"))), QStringList{feff + "a"});
    EXPECT_EQ(readAll(LineReader(feff + "a\n" + feff + "b")), (QStringList{feff + "a", feff + "b"}));
}

// Each line as readLine and as readLineBytes gives it, with its number.
struct ReadLines {
    QStringList text;
    QList<QByteArray> bytes;
    QList<int> numbers;
    bool operator==(const ReadLines&) const = default;
};

void PrintTo(const ReadLines& lines, std::ostream* out)
{
    for (qsizetype i = 0; i < lines.text.size(); ++i)
        *out << "\n" << lines.numbers.value(i) << ": \"" << lines.text[i].toStdString() << "\" \""
             << lines.bytes.value(i).toStdString() << "\"";
}

ReadLines readEvery(LineReader r)
{
    ReadLines lines;
    LineReader asBytes = r;
    while (!r.atEnd()) {
        lines.text << r.readLine();
        lines.numbers << r.lineNumber();
        lines.bytes << asBytes.readLineBytes().toByteArray();
    }
    EXPECT_TRUE(asBytes.atEnd());
    return lines;
}

TEST(LineReader, ReadsATextInBlocksAsItReadsItWhole)
{
    // Blocks end between characters: a character of two, three or four bytes, a CRLF
    // and a byte-order mark on either side of every cut; a Latin-1 text whose only
    // byte that is no UTF-8 comes late; lines longer than many blocks.
    const QByteArray longLine = QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 ").repeated(40);
    const QByteArray texts[] = {
        QByteArray("\xEF\xBB\xBF" "ab\xC3\xA9\r\ncd\xE2\x82\xAC\r\n\r\n\xF0\x9F\x98\x80x\ry\n"),
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a\r\n"),
        longLine + "\r\n" + longLine + "\n\n" + longLine,
        QByteArray("caf\xC3\xA9\r\n").repeated(30) + "\xC8 fin\r",
        QByteArray("\r\n\r\n\r\r\n\n"),
        QByteArray("x"),
        QByteArray(),
    };
    for (const QByteArray& text : texts) {
        const ReadLines whole = readEvery(LineReader(text));
        for (qsizetype block = 4; block <= 41; ++block) {
            SCOPED_TRACE(testing::Message() << "text " << text.left(12).toStdString() << ", blocks of " << block);
            EXPECT_EQ(readEvery(LineReader(text, block)), whole);
        }
    }
}

TEST(LineReader, GivesALineLongerThanAScanLooksForAsItsBeginning)
{
    // The beginning is good until the next read wherever the line lies: in one block,
    // over blocks each shorter than the beginning, or begun in a block that holds more
    // than the beginning and ended blocks later, the blocks it passed let go.
    const QByteArray text = "short\r\n" + QByteArray(100, 'x') + "\nend";
    for (qsizetype block : {qsizetype(4), qsizetype(7), qsizetype(16), qsizetype(32), qsizetype(1000)}) {
        SCOPED_TRACE(testing::Message() << "blocks of " << block);
        LineReader r(text, block);
        EXPECT_EQ(r.readLineBytes(10), QByteArrayView("short"));
        EXPECT_EQ(r.readLineBytes(10), QByteArrayView(QByteArray(11, 'x')));
        // Not the long line put together: its first bytes, and the blocks it ends in.
        EXPECT_LE(r.bytesHeld(), 11 + 2 * block);
        EXPECT_EQ(r.readLineBytes(10), QByteArrayView("end"));
        EXPECT_EQ(r.lineNumber(), 3);
        EXPECT_TRUE(r.atEnd());
    }
    // A line of 20 bytes in blocks of 16, and a line of more than a block of a file's size.
    const struct {
        QByteArray line;
        qsizetype block;
    } longer[] = {{"abcdefghijklmnopqrst", 16}, {QByteArray(LineReader::blockBytes + 20, 'y'), LineReader::blockBytes}};
    for (const auto& [line, block] : longer) {
        SCOPED_TRACE(testing::Message() << "a line of " << line.size() << " in blocks of " << block);
        LineReader r(line + "\r\nend", block);
        EXPECT_EQ(r.readLineBytes(10), QByteArrayView(line.first(11)));
        EXPECT_EQ(r.readLineBytes(10), QByteArrayView("end"));
    }
}

TEST(LineReader, LetsGoOfTheBlocksItHasRead)
{
    // Ten lines of a kilobyte and a long line of ten, in blocks of 256 bytes: each read
    // leaves the reader holding what is still to come and the block it stands in.
    QByteArray text;
    for (int i = 0; i < 10; ++i)
        text += QByteArray(1000, char('a' + i)) + "\n";
    text += QByteArray(10000, 'z') + "\n" + "end";
    constexpr qsizetype block = 256;
    LineReader reader(text, block);
    const LineReader copy = reader;
    EXPECT_EQ(reader.bytesHeld(), text.size());
    qint64 read = 0;
    for (int i = 0; i < 11; ++i) {
        const QString line = reader.readLine();
        read += line.size() + 1;
        EXPECT_LE(reader.bytesHeld(), text.size() - read + block) << "after line " << i + 1;
    }
    const QByteArrayView last = reader.readLineBytes();
    EXPECT_EQ(last, QByteArrayView("end"));
    EXPECT_LE(reader.bytesHeld(), block);

    // A copy reads on by itself from where it was made.
    EXPECT_EQ(readAll(copy).size(), 12);
    EXPECT_EQ(copy.bytesHeld(), text.size());
}

TEST(LineReader, LetsGoOfTheBlocksItHasReadWhenLinesAreShort)
{
    // Lines far shorter than a block, as a show's are, each read within one block: the
    // reader lets go of every block it has left all the same, also when no line runs
    // over from one block into the next (lines of 16 bytes in blocks of 256), whether
    // lines are taken decoded or as bytes, from bytes or from a file. It holds what is
    // still to come, the block it stands in and the one it has just left (let go at the
    // next read).
    constexpr qsizetype block = 256;
    struct Text {
        const char* name;
        QByteArray bytes;
        std::vector<qsizetype> lines; // the bytes of each line with its line end
    };
    Text texts[] = {{"lines of 16 bytes, every block ending at a line end", {}, {}},
                    {"lines of 12 to 17 bytes ending in LF or CR LF", {}, {}}};
    for (int i = 0; i < 4000; ++i) {
        const QByteArray even = "line " + QByteArray::number(1000000000 + i) + "\n";
        const QByteArray uneven = "short line " + QByteArray::number(i) + (i % 3 ? "\n" : "\r\n");
        for (auto& [text, line] : {std::pair<Text&, const QByteArray&>{texts[0], even}, {texts[1], uneven}}) {
            text.bytes += line;
            text.lines.push_back(line.size());
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Text& text : texts) {
        const QString path = dir.filePath("short.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.bytes), text.bytes.size());
        file.close();
        struct Way {
            const char* name;
            LineReader reader;
            bool asBytes;
        };
        Way ways[] = {
            {"lines from bytes", LineReader(text.bytes, block), false},
            {"line bytes from bytes", LineReader(text.bytes, block), true},
            {"lines from a file", *LineReader::openFile(path, text.bytes.size(), block), false},
        };
        for (Way& way : ways) {
            SCOPED_TRACE(std::string(text.name) + ", " + way.name);
            ASSERT_EQ(way.reader.bytesHeld(), text.bytes.size());
            qint64 read = 0;
            for (size_t i = 0; i < text.lines.size(); ++i) {
                const QByteArrayView line = way.asBytes ? way.reader.readLineBytes() : QByteArrayView();
                const qsizetype length = way.asBytes ? line.size() : way.reader.readLine().size();
                ASSERT_EQ(length, text.lines[i] - (text.bytes[read + text.lines[i] - 2] == '\r' ? 2 : 1));
                read += text.lines[i];
                if (way.reader.bytesHeld() > text.bytes.size() - read + 2 * block) {
                    ADD_FAILURE() << way.reader.bytesHeld() << " bytes held after line " << i + 1 << ", "
                                  << text.bytes.size() - read << " still to come";
                    break;
                }
            }
            EXPECT_LE(way.reader.bytesHeld(), 2 * block);
        }
    }
}

TEST(LineReader, OpensOnlyARegularFileOfAtMostTheBytesAllowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ten.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write("1234\n6789\n"), 10);
    file.close();
    ASSERT_TRUE(LineReader::openFile(path, 10).has_value());
    EXPECT_EQ(readAll(*LineReader::openFile(path, 10)), (QStringList{"1234", "6789"}));
    EXPECT_FALSE(LineReader::openFile(path, 9).has_value());
    EXPECT_EQ(readAll(*LineReader::openFile(path, 10, 4)), (QStringList{"1234", "6789"}));
    EXPECT_FALSE(LineReader::openFile(path, 9, 4).has_value());

    // A file that holds more than its size says, as the files of /proc say 0, is read only
    // as far as the bytes allowed, and refused past them as a larger file is.
    const QString saysLess = QStringLiteral("/proc/self/maps");
    const std::optional<QByteArray> whole = folders::readRegularFile(saysLess);
    ASSERT_TRUE(whole.has_value());
    ASSERT_GT(whole->size(), 8192);
    for (qint64 allowed : {qint64(0), qint64(10), qint64(4097), whole->size() / 2}) {
        SCOPED_TRACE(testing::Message() << allowed << " bytes allowed");
        EXPECT_FALSE(folders::readRegularFile(saysLess, allowed).has_value());
        EXPECT_FALSE(LineReader::openFile(saysLess, allowed).has_value());
        EXPECT_FALSE(LineReader::openFile(saysLess, allowed, 4).has_value());
    }
    EXPECT_TRUE(LineReader::openFile(saysLess, 4 * whole->size()).has_value());

    // Nothing that is not a regular file is waited on or read: a FIFO no one writes to,
    // a link to a device without end, a folder.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString endless = dir.filePath("endless");
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    for (const QString& notAFile : {fifo, endless, dir.path()}) {
        SCOPED_TRACE(notAFile.toStdString());
        EXPECT_FALSE(LineReader::openFile(notAFile).has_value());
    }
}

TEST(LineReader, TakesATextForUtf8ExactlyWhenQtDecodesItWithoutError)
{
    // Sequences at either edge of what UTF-8 allows, and just past it: overlong forms,
    // surrogates, characters past U+10FFFF, lone continuation bytes, sequences cut short
    // at the end or by the byte after them. Each stands at the start, inside the first
    // eight bytes, at their last, just after them and further on, so that the ASCII before
    // it goes eight bytes at a time; and is followed by nothing, a few bytes or more than
    // eight. The text is a view of memory that goes on with continuation bytes, so that a
    // check reading past its end shows.
    const struct {
        const char* name;
        QByteArray bytes;
        bool utf8;
    } sequences[] = {
        {"U+0080, the least of two bytes", "\xC2\x80", true},
        {"U+07FF, the most of two bytes", "\xDF\xBF", true},
        {"U+0800, the least of three bytes", "\xE0\xA0\x80", true},
        {"U+D7FF, before the surrogates", "\xED\x9F\xBF", true},
        {"U+E000, after the surrogates", "\xEE\x80\x80", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+10000, the least of four bytes", "\xF0\x90\x80\x80", true},
        {"U+10FFFF, the last character", "\xF4\x8F\xBF\xBF", true},
        {"overlong of two bytes: U+0000", "\xC0\x80", false},
        {"overlong of two bytes: U+007F", "\xC1\xBF", false},
        {"overlong of three bytes: U+0000", "\xE0\x80\x80", false},
        {"overlong of three bytes: U+07FF", "\xE0\x9F\xBF", false},
        {"overlong of four bytes: U+0000", "\xF0\x80\x80\x80", false},
        {"overlong of four bytes: U+FFFF", "\xF0\x8F\xBF\xBF", false},
        {"surrogate U+D800", "\xED\xA0\x80", false},
        {"surrogate U+DBFF U+DC00 as a pair", "\xED\xAF\xBF\xED\xB0\x80", false},
        {"surrogate U+DFFF", "\xED\xBF\xBF", false},
        {"U+110000", "\xF4\x90\x80\x80", false},
        {"past U+10FFFF under F4", "\xF4\xBF\xBF\xBF", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lead F7", "\xF7\xBF\xBF\xBF", false},
        {"lead F8 of five bytes", "\xF8\x88\x80\x80\x80", false},
        {"lead FC of six bytes", "\xFC\x84\x80\x80\x80\x80", false},
        {"FE", "\xFE", false},
        {"FF", "\xFF", false},
        {"lone continuation bytes", "\x80\xBF", false},
        {"two bytes cut short", "\xC3", false},
        {"three bytes cut after one", "\xE2", false},
        {"three bytes cut after two", "\xE2\x82", false},
        {"four bytes cut after one", "\xF0", false},
        {"four bytes cut after two", "\xF0\x9F", false},
        {"four bytes cut after three", "\xF0\x9F\x98", false},
        {"two bytes, the second no continuation", "\xC3\xC3", false},
        {"three bytes, the second no continuation", "\xE2\x28\xA1", false},
        {"three bytes, the third no continuation", "\xE2\x82\xE2", false},
        {"four bytes, the second no continuation", "\xF1\x28\x8C\xBC", false},
        {"four bytes, the third no continuation", "\xF0\x90\x28\xBC", false},
        {"four bytes, the fourth no continuation", "\xF0\x90\x8C\xF0", false},
    };
    for (const auto& s : sequences)
        for (qsizetype before : {0, 3, 7, 8, 13})
            for (qsizetype after : {0, 3, 9}) {
                SCOPED_TRACE(testing::Message() << s.name << ", after " << before << " bytes, before " << after);
                const QByteArray text = QByteArray(before, 'a') + s.bytes + QByteArray(after, 'z');
                const QByteArray memory = text + "\x80\x80\x80\x80";
                const QByteArray held = QByteArray::fromRawData(memory.constData(), text.size());
                QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                const QString decoded = decoder.decode(held);
                ASSERT_EQ(!decoder.hasError(), s.utf8);
                ASSERT_EQ(QByteArrayView(held).isValidUtf8(), s.utf8);
                EXPECT_EQ(LineReader(held).readLine(), s.utf8 ? decoded : QString::fromLatin1(held));
            }
}

TEST(TextWriter, WritesChosenLineEndsAndReadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.txt");
    TextWriter w(QStringLiteral("\r"));
    w.writeLine("first");
    w.writeLine("");
    w.writeLine("third");
    ASSERT_TRUE(w.saveTo(path));
    auto r = LineReader::openFile(path);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(readAll(*r), (QStringList{"first", "", "third"}));
    EXPECT_FALSE(w.saveTo(dir.filePath("missing/folder/out.txt")));
    EXPECT_FALSE(LineReader::openFile(dir.filePath("nothing.txt")).has_value());
}

TEST(TextWriter, WritesEachLineAsTheWholeTextWouldBeCodedInUtf8)
{
    // Accented, CJK and astral characters, lone surrogates of either half, and a line of
    // a megabyte: the bytes are those of the whole text coded at once.
    const QString astral = QString::fromUcs4(U"\U0001F3AD");
    const QStringList lines = {QStringLiteral("plain"),
                               QStringLiteral("\u00e9t\u00e9 \u821e\u53f0 ") + astral,
                               QString(QChar(0xD83C)) + QStringLiteral(" lone high"),
                               QStringLiteral("lone low ") + QChar(0xDFAD),
                               QString(),
                               QStringLiteral("\u5149\u00e9a").repeated(350000)};
    TextWriter w;
    QString whole;
    for (const QString& line : lines) {
        w.writeLine(line);
        whole += line + QLatin1Char('\n');
    }
    EXPECT_EQ(w.bytes(), whole.toUtf8());
    EXPECT_EQ(w.text(), QString::fromUtf8(whole.toUtf8()));
}

struct ValCase {
    const char* text;
    int asInt;
    double asDouble;
};

void PrintTo(const ValCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ValTest : public ::testing::TestWithParam<ValCase> {};

TEST_P(ValTest, ReadsTheLeadingNumber)
{
    const ValCase& c = GetParam();
    EXPECT_EQ(textnum::valInt(QString::fromLatin1(c.text)), c.asInt) << c.text;
    EXPECT_DOUBLE_EQ(textnum::valDouble(QString::fromLatin1(c.text)), c.asDouble) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValTest,
    ::testing::Values(ValCase{"12", 12, 12}, ValCase{"12.9", 12, 12.9}, ValCase{"-12.9", -12, -12.9},
                      ValCase{"abc", 0, 0}, ValCase{"", 0, 0}, ValCase{"  42 rest", 42, 42},
                      ValCase{"+7", 7, 7}, ValCase{"12abc", 12, 12}, ValCase{"3.5.1", 3, 3.5},
                      ValCase{".5", 0, 0.5}, ValCase{"-.5", 0, -0.5}, ValCase{"1e3", 1000, 1000},
                      ValCase{"2e", 2, 2}, ValCase{"-", 0, 0}, ValCase{".", 0, 0},
                      ValCase{"0x1F", 0, 0}, ValCase{"inf", 0, 0}, ValCase{"nan", 0, 0},
                      ValCase{"-0", 0, 0}, ValCase{"1e400", std::numeric_limits<int>::max(), HUGE_VAL},
                      ValCase{"99999999999", std::numeric_limits<int>::max(), 99999999999.0},
                      ValCase{"-99999999999", std::numeric_limits<int>::min(), -99999999999.0},
                      ValCase{"5.", 5, 5}));

// The reading of long, tiny and huge numbers against the C library's strtod in the
// "C" locale: the value decides between underflow and overflow, whatever the text looks like.
struct LongValCase {
    std::string text;
    int asInt;
};

void PrintTo(const LongValCase& c, std::ostream* os) { *os << '"' << c.text.substr(0, 60) << (c.text.size() > 60 ? "...\"" : "\""); }

double referenceValue(const std::string& text)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

class LongValTest : public ::testing::TestWithParam<LongValCase> {};

TEST_P(LongValTest, ReadsAsTheCLibraryDoes)
{
    const LongValCase& c = GetParam();
    const QString text = QString::fromStdString(c.text);
    const double expected = referenceValue(c.text);
    const double got = textnum::valDouble(text);
    // Exactly, the sign of a zero included.
    EXPECT_EQ(got, expected);
    EXPECT_EQ(std::signbit(got), std::signbit(expected));
    EXPECT_EQ(textnum::valInt(text), c.asInt);
}

const std::string zeros323(323, '0');
const std::string zeros309(309, '0');
const std::string zeros400(400, '0');
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, LongValTest,
    ::testing::Values(
        // Too small for a double: zero.
        LongValCase{"." + zeros323 + "1", 0}, LongValCase{"0." + zeros400 + "1", 0},
        LongValCase{"-." + zeros323 + "1", 0}, LongValCase{"1e-400", 0}, LongValCase{"-1e-400", 0},
        LongValCase{"1e-324", 0}, LongValCase{"1e-99999999999999999999", 0},
        // Subnormal values stay.
        LongValCase{"1e-310", 0}, LongValCase{"4.9e-324", 0},
        // Long digit strings that the exponent brings back into range.
        LongValCase{"1" + zeros309 + "e-1", intMax}, LongValCase{"-1" + zeros309 + "e-1", intMin},
        LongValCase{"1" + zeros400 + "e-400", 1}, LongValCase{"0." + zeros400 + "1e401", 1},
        LongValCase{"0." + zeros323 + "25e324", 2},
        // Too large: saturated.
        LongValCase{"1" + zeros309, intMax}, LongValCase{"1" + zeros400 + "e-1", intMax},
        LongValCase{"-1" + zeros400 + "e-80", intMin}, LongValCase{"-1" + zeros309, intMin},
        LongValCase{"1e309", intMax}, LongValCase{"-1e309", intMin}, LongValCase{"1e99999999999999999999", intMax},
        LongValCase{"1.7976931348623157e308", intMax},
        // Long mantissas round as the C library rounds them.
        LongValCase{"123456789012345678901234567890", intMax}, LongValCase{"3." + std::string(500, '3'), 3},
        LongValCase{"0.1000000000000000055511151231257827021181583404541015625", 0},
        LongValCase{"9007199254740993", intMax}, LongValCase{"2147483647.9", intMax},
        LongValCase{"-2147483648.9", intMin}, LongValCase{"2147483648", intMax}, LongValCase{"-2147483647", -2147483647},
        // Zeros with any exponent.
        LongValCase{"0e999999", 0}, LongValCase{"-0.000e-99999", 0}, LongValCase{"-0", 0}, LongValCase{zeros400, 0},
        // Exponents without digits end the number before the "e".
        LongValCase{"1e", 1}, LongValCase{"1e+", 1}, LongValCase{"1e-", 1}, LongValCase{"7E+x", 7},
        LongValCase{"1E2", 100}, LongValCase{"1e0000000000000000000000000002", 100},
        // Signs, blanks, bare points.
        LongValCase{"  -2.5e1x", -25}, LongValCase{"+.5e1", 5}, LongValCase{".5", 0}, LongValCase{"5.", 5},
        LongValCase{"   255", 255}, LongValCase{"-.75", 0}));

TEST(IsNumber, TakesOneWholeNumberAndNothingElse)
{
    for (const char* number : {"12", "-1.5e3", "+.5", "5.", "0", "1E+2", "12.9"})
        EXPECT_TRUE(textnum::isNumber(QString::fromLatin1(number))) << number;
    for (const char* other : {"", " 1", "1 ", "12abc", ".", "-", "1e", "0x1F", "inf", "1,5"})
        EXPECT_FALSE(textnum::isNumber(QString::fromLatin1(other))) << other;
}

TEST(ReadResult, KeepsTheFirstProblem)
{
    ReadResult r;
    EXPECT_TRUE(r);
    r.note(2, QString());
    EXPECT_TRUE(r);
    r.note(3, QStringLiteral("first"));
    r.note(4, QStringLiteral("second"));
    r.note(ReadResult::failure(5, QStringLiteral("third")));
    EXPECT_FALSE(r);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.message, "first");
}

TEST(TextCheck, SaysWhatIsWrongInPlainWords)
{
    using namespace textcheck;
    const struct {
        QString problem;
        const char* message;
    } cases[] = {
        {numberProblem("level", u"80", 0, 100), ""},
        {numberProblem("level", u"12.9", 0, 100), ""},
        {numberProblem("level", u"150", 0, 100), "level 150 is outside 0 to 100"},
        {numberProblem("level", u"abc", 0, 100), "level \"abc\" is not a number"},
        {numberProblem("level", u"", 0, 100), "level \"\" is not a number"},
        {numberProblem("gobo", u"-1", 0), "gobo -1 is below 0"},
        {numberProblem("gobo", u"99999999999", 0), ""},
        {colorProblem(u"1", u"2", u"3"), ""},
        {colorProblem(u"1", u"-2", u"x"), "green -2 is outside 0 to 255"},
        {fieldCountProblem({"1", "2", "3"}, 3), ""},
        {fieldCountProblem({"1", "2", "3"}, 6), "expected 6 fields, found 3"},
        {fieldCountProblem({""}, 6), "expected 6 fields, found an empty line"},
        {keywordProblem(u"ENDLIGHTS", {"light", "endLights"}), ""},
        {keywordProblem(u"scene", {"light", "endLights"}), "expected \"light\" or \"endLights\", found \"scene\""},
        {keywordProblem(QString(60, QLatin1Char('x')), {"studio"}),
         "expected \"studio\", found \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
        {firstOf({QString(), "a", "b"}), "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.problem, QString::fromUtf8(c.message));
}

TEST(SplitFields, KeepsEmptyFields)
{
    EXPECT_EQ(textnum::splitFields("1 2 3"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(textnum::splitFields("1  3"), (QStringList{"1", "", "3"}));
    EXPECT_EQ(textnum::splitFields(" a "), (QStringList{"", "a", ""}));
    EXPECT_EQ(textnum::splitFields(""), QStringList{""});
}

TEST(FormatNumbers, ShortestCLocaleText)
{
    EXPECT_EQ(textnum::formatFloat(2.64f), "2.64");
    EXPECT_EQ(textnum::formatFloat(1.0f), "1");
    EXPECT_EQ(textnum::formatDouble(0.5), "0.5");
    EXPECT_EQ(textnum::formatInt(-12), "-12");
    EXPECT_FLOAT_EQ(float(textnum::valDouble(textnum::formatFloat(0.1f))), 0.1f);
}

}
