#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reads a text line by line. Lines end at CR, LF or CRLF; a final line end adds no
// empty line. Bytes that are valid UTF-8 are decoded as such, anything else as
// Latin-1 (byte 0xC8 and U+00C8 both stand for code 200).
class LineReader {
public:
    explicit LineReader(const QByteArray& bytes);
    explicit LineReader(const QString& text);
    // Null when the file cannot be read.
    static std::optional<LineReader> openFile(const QString& path);

    // True exactly when every character has been consumed.
    bool atEnd() const { return pos_ >= text_.size(); }
    // The next line without its line end; "" past the end, which also sets readPastEnd.
    QString readLine();
    // Whether a read was attempted at the end, so block readers can stop instead of looping.
    bool readPastEnd() const { return readPastEnd_; }

private:
    QString text_;
    qsizetype pos_ = 0;
    bool readPastEnd_ = false;
};

// Collects lines with a chosen line end and writes them in one go. Saving goes
// through a temporary file, so a failed save never truncates the old file.
class TextWriter {
public:
    explicit TextWriter(QString lineEnd = QStringLiteral("\n")) : lineEnd_(std::move(lineEnd)) {}

    void writeLine(const QString& line) { text_ += line + lineEnd_; }
    void write(const QString& text) { text_ += text; }
    const QString& text() const { return text_; }
    // UTF-8, no byte-order mark. False when the file could not be written.
    bool saveTo(const QString& path) const;

private:
    QString lineEnd_;
    QString text_;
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
// Fields separated by single blanks; two blanks make an empty field.
QStringList splitFields(const QString& line);
// C-locale formatting: integers plainly, floating values as the shortest text that
// reads back to the same value ("2.64" for the float 2.64f).
QString formatInt(long long v);
QString formatFloat(float v);
QString formatDouble(double v);
}
