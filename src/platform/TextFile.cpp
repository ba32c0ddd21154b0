/*
 * Decodes file bytes to text and hands it out line by line, writes collected text to a file in one
 * step, and reads and writes the numbers of the program's text formats. Reading keeps a position
 * in the decoded text; writing goes through QSaveFile, which replaces the target only on commit.
 */
#include "platform/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <limits>

namespace {
QString decode(const QByteArray& bytes)
{
    // Decoded whole in one pass, so any invalid sequence anywhere sets hasError; then every byte
    // is reread as Latin-1, valid parts included.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}
}

LineReader::LineReader(const QByteArray& bytes) : text_(decode(bytes)) {}

LineReader::LineReader(const QString& text) : text_(text) {}

std::optional<LineReader> LineReader::openFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return LineReader(file.readAll());
}

QString LineReader::readLine()
{
    // Only a read at the end sets the flag; reading the last line does not.
    if (atEnd()) {
        readPastEnd_ = true;
        return QString();
    }
    const qsizetype start = pos_;
    const qsizetype size = text_.size();
    const QChar* data = text_.constData();
    qsizetype end = start;
    while (end < size && data[end] != QLatin1Char('\r') && data[end] != QLatin1Char('\n'))
        ++end;
    pos_ = end;
    if (pos_ < size) {
        // CRLF counts as one line end, a lone CR or LF as one each: "a\r\nb" reads "a" then "b",
        // while "a\n\nb" reads "a", "", "b". After "a\n" atEnd is true, so no empty line follows.
        if (data[pos_] == QLatin1Char('\r') && pos_ + 1 < size && data[pos_ + 1] == QLatin1Char('\n'))
            pos_ += 2;
        else
            pos_ += 1;
    }
    return text_.mid(start, end - start);
}

bool TextWriter::saveTo(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text_.toUtf8();
    // A short write cancels, so the old file stays as it was; commit alone puts the new file in
    // place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace textnum {

double valDouble(QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;
    // Collect the longest prefix of the form [sign] digits [. digits] [e [sign] digits].
    std::string number;
    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    // A '+' is dropped because std::from_chars does not accept a leading plus.
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        if (s[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    while (isDigit(i)) {
        number += char(s[i].unicode());
        ++i;
        anyDigit = true;
    }
    // A point is taken only with a digit before or after it: "5." and ".5" read, a lone "." does
    // not.
    if (i < n && s[i] == QLatin1Char('.')) {
        qsizetype k = i + 1;
        std::string fraction = ".";
        while (isDigit(k)) {
            fraction += char(s[k].unicode());
            ++k;
        }
        if (fraction.size() > 1 || anyDigit) {
            anyDigit = anyDigit || fraction.size() > 1;
            number += fraction;
            i = k;
        }
    }
    // "abc", "-" and "." all read as 0.
    if (!anyDigit)
        return 0.0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        std::string exponent = "e";
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) {
            exponent += char(s[k].unicode());
            ++k;
        }
        // An 'e' without digits after it is left unread: "2e+" reads 2.
        if (isDigit(k)) {
            while (isDigit(k)) {
                exponent += char(s[k].unicode());
                ++k;
            }
            number += exponent;
        }
    }
    // "-.5" becomes "-0.5" and ".5" becomes "0.5".
    if (number.front() == '-' && number.size() > 1 && number[1] == '.')
        number.insert(1, "0");
    else if (number.front() == '.')
        number.insert(0, "0");
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // "1e400" reads as infinity, "-1e400" as minus infinity, and "1e-400", whose text holds "e-",
    // as 0.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large: saturate; too small: zero.
        const bool negative = number.front() == '-';
        const bool tiny = number.find("e-") != std::string::npos;
        return tiny ? 0.0 : (negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity());
    }
    return value;
}

int valInt(QStringView s)
{
    // Truncated first: "-3.7" gives -3; "1e20" and infinity give the int maximum.
    const double v = std::trunc(valDouble(s));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QStringList splitFields(const QString& line)
{
    // An empty line gives one empty field; "a  b" gives "a", "", "b".
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString formatInt(long long v)
{
    return QString::number(v);
}

QString formatFloat(float v)
{
    char buf[64];
    // With no format given, std::to_chars writes the shortest text that reads back, so 1.0f writes
    // as "1"; 64 bytes hold any float.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString formatDouble(double v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, r.ptr - buf);
}

}
