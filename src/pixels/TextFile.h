#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <limits>
#include <optional>

// Reads a text line by line. Lines end at CR, LF or CRLF; a final line end adds no
// empty line. A text that is valid UTF-8 is decoded as such, anything else as Latin-1
// (byte 0xC8 and U+00C8 both stand for code 200). The text is kept as its bytes, in
// blocks that end between characters, and each line decoded when it is read; a block
// the reading has left is let go, so a text read line by line costs its own size at
// first and then ever less, while the lines taken from it grow. Copies of a reader
// share the blocks: each reads on by itself, and a block goes once none holds it.
class LineReader {
public:
    // A file is held in blocks of this size, give or take a character, and a smaller one
    // in a block of its own size: so large that the C library maps each by itself (from
    // 32 MiB on, whatever it chose before), so a block let go goes back to the system at
    // once.
    static constexpr qsizetype blockBytes = qsizetype(32) << 20;

    explicit LineReader(const QByteArray& bytes);
    explicit LineReader(const QString& text);
    // The bytes held in blocks of about `blockSize` bytes (4 at least), as a file is.
    LineReader(const QByteArray& bytes, qsizetype blockSize);
    // Null when the file cannot be read, is no regular file (a FIFO or a device is never
    // waited on) or holds more than maxBytes.
    static std::optional<LineReader> openFile(const QString& path,
                                              qint64 maxBytes = std::numeric_limits<qint64>::max(),
                                              qsizetype blockSize = blockBytes);

    // True exactly when every character has been consumed.
    bool atEnd() const { return left_ == 0; }
    // The next line without its line end; "" past the end, which also sets readPastEnd.
    QString readLine();
    // The next line's bytes as the text holds them, not decoded, good until the next
    // read: for a scan that looks for known texts through a large text without making a
    // string of every line. A line longer than `atMost` bytes comes as its first atMost + 1
    // bytes, so a scan for short texts passes long lines without putting them together
    // (those bytes are copied when the line runs on into the blocks after its own, which
    // are let go as the reading passes). Empty past the end, which also sets readPastEnd.
    QByteArrayView readLineBytes(qsizetype atMost = std::numeric_limits<qsizetype>::max() - 1);
    // How a line holding exactly `text` is held in this text's bytes, to compare with
    // readLineBytes; null when no line of this text can hold it.
    std::optional<QByteArray> bytesOf(const QString& text) const;
    // Whether a read was attempted at the end, so block readers can stop instead of looping.
    bool readPastEnd() const { return readPastEnd_; }
    // The 1-based number of the line readLine gave last, for reports of damaged text;
    // a read past the end counts as the line after the last. 0 before the first read.
    int lineNumber() const { return lineNumber_; }
    // The bytes of the text this reader still holds: the blocks from the one it stands in
    // on, and a line over blocks that readLineBytes put together.
    qint64 bytesHeld() const;

private:
    LineReader() = default;
    void holdBlocks(QList<QByteArray> blocks, bool utf8);
    void skipByteOrderMark();
    // Moves the reading on, into the next block from the end of one.
    void advance(qsizetype bytes);
    // Lets go of the blocks behind the reading.
    void letGoBehind();
    // Counts the line a read takes, letting go of what the last read handed out; false
    // past the end, which it flags.
    bool countLine();
    // Where the first line end from `from` in a block is; the block's size without one.
    static qsizetype lineEndIn(QByteArrayView block, qsizetype from);
    // The bytes of the line from the reading on, over as many blocks as it takes.
    qsizetype lineLength() const;
    // Hands a line of `length` bytes to `take` block by block, letting go of each block
    // it leaves, and moves past the line and its line end.
    template <class Take> void consume(qsizetype length, Take take);
    void skipLineEnd();

    QList<QByteArray> blocks_;
    // The block the reading stands in, and where.
    QByteArrayView here_;
    qsizetype block_ = 0;
    qsizetype pos_ = 0;
    // The blocks before this one are let go.
    qsizetype released_ = 0;
    qint64 left_ = 0;
    // A line over several blocks, put together for readLineBytes.
    QByteArray joined_;
    bool utf8_ = true;
    bool readPastEnd_ = false;
    int lineNumber_ = 0;
};

// What a reader of stored text found: ok, or the first thing wrong, with the 1-based
// line of the text it stands on and what was wrong there in plain words. A reader
// still goes on as its format says (skip, clamp, stop); the result tells its caller
// that the text was damaged and where.
struct ReadResult {
    bool ok = true;
    int line = 0;
    QString message;

    static ReadResult failure(int line, QString message) { return {false, line, std::move(message)}; }
    explicit operator bool() const { return ok; }

    // Keeps the first failure: once a text is damaged, later problems are often its echoes.
    // An empty problem is no problem.
    void note(int atLine, const QString& problem)
    {
        if (ok && !problem.isEmpty())
            *this = failure(atLine, problem);
    }
    void note(const ReadResult& other)
    {
        if (ok && !other.ok)
            *this = other;
    }
};

// Collects lines with a chosen line end and writes them in one go. Saving goes
// through a temporary file, so a failed save never truncates the old file.
class TextWriter {
public:
    explicit TextWriter(QString lineEnd = QStringLiteral("\n")) : lineEnd_(std::move(lineEnd)) {}

    // Always one line: a line break inside `line` (CR, LF or CRLF) is written as a
    // blank, so that no name or note splits in two and shifts every line after it.
    void writeLine(const QString& line);
    void write(QStringView text);
    // The text as written, in UTF-8 without a byte-order mark: it is kept so, coded as
    // each line comes, since a show of long notes runs to hundreds of megabytes.
    const QByteArray& bytes() const { return bytes_; }
    QString text() const { return QString::fromUtf8(bytes_); }
    // False when the file could not be written.
    bool saveTo(const QString& path) const;

private:
    QString lineEnd_;
    QByteArray bytes_;
};

// Numbers as the program's text formats read and write them.
namespace textnum {
// The decimal value of the leading number of s: blanks skipped, optional sign,
// digits, optional fraction and exponent, stopping at the first character that does
// not fit. 0 when s begins with no number. No hex, no inf, no nan. A value beyond the
// double's range reads as infinity with its sign; one too small for it as zero.
double valDouble(QStringView s);
// valDouble truncated toward zero and saturated to the int range ("12.9" reads 12).
int valInt(QStringView s);
// Whether s is one number in valDouble's form and nothing else (no blanks around it).
bool isNumber(QStringView s);
// Fields separated by single blanks; two blanks make an empty field.
QStringList splitFields(const QString& line);
// C-locale formatting: integers plainly, floating values as the shortest text that
// reads back to the same value ("2.64" for the float 2.64f).
QString formatInt(long long v);
QString formatFloat(float v);
QString formatDouble(double v);
}

// Messages of readers that report damaged text (ReadResult); each gives "" when the
// text is as it should be.
namespace textcheck {
// The text in double quotes, shortened when long, to show what a reader found.
QString quoted(QStringView text);
// The first of the problems that is one.
QString firstOf(std::initializer_list<QString> problems);
// "expected 6 fields, found 3" when the line has fewer than `expected` fields.
QString fieldCountProblem(const QStringList& fields, int expected);
// `what "x" is not a number`, or "what 93 is outside 1 to 70" (with no upper bound,
// "what -1 is below 0"), for a field that valInt reads.
QString numberProblem(const QString& what, QStringView field, int low, int high = std::numeric_limits<int>::max());
// The first channel of red, green and blue that is no number from 0 to 255.
QString colorProblem(QStringView red, QStringView green, QStringView blue);
// `expected "light" or "endLights", found "scene"` when text is none of the keywords,
// compared without regard to case.
QString keywordProblem(QStringView text, std::initializer_list<const char*> keywords);
}
