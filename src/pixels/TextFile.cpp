#include "pixels/TextFile.h"

#include "pixels/Folders.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

const QByteArrayView utf8Bom("\xEF\xBB\xBF");

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

LineReader::LineReader(const QByteArray& bytes)
    : bytes_(bytes), utf8_(QByteArrayView(bytes).isValidUtf8())
{
    // A byte-order mark is no part of the first line.
    if (utf8_ && bytes_.startsWith(utf8Bom))
        pos_ = utf8Bom.size();
}

LineReader::LineReader(const QString& text) : bytes_(text.toUtf8()) {}

std::optional<LineReader> LineReader::openFile(const QString& path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = folders::readRegularFile(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    return LineReader(*bytes);
}

QByteArrayView LineReader::readLineBytes()
{
    if (atEnd()) {
        if (!readPastEnd_)
            ++lineNumber_;
        readPastEnd_ = true;
        return QByteArrayView();
    }
    ++lineNumber_;
    const char* data = bytes_.constData();
    const qsizetype size = bytes_.size();
    const qsizetype start = pos_;
    qsizetype end = start;
    while (end < size && !isLineEnd(data[end]))
        ++end;
    pos_ = end;
    if (pos_ < size)
        pos_ += data[pos_] == '\r' && pos_ + 1 < size && data[pos_ + 1] == '\n' ? 2 : 1;
    return QByteArrayView(data + start, end - start);
}

QString LineReader::readLine()
{
    const QByteArrayView line = readLineBytes();
    if (!utf8_)
        return QString::fromLatin1(line);
    // QString::fromUtf8 takes a U+FEFF at the start of what it decodes for a byte-order
    // mark and drops it; a line's own is a character of the line.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(line);
}

std::optional<QByteArray> LineReader::bytesOf(const QString& text) const
{
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return std::nullopt;
    if (utf8_)
        return text.toUtf8();
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    return text.toLatin1();
}

void TextWriter::writeLine(const QString& line)
{
    const QLatin1Char cr('\r'), lf('\n'), blank(' ');
    if (line.contains(cr) || line.contains(lf))
        text_ += QString(line).replace(QStringLiteral("\r\n"), QString(blank)).replace(cr, blank).replace(lf, blank);
    else
        text_ += line;
    text_ += lineEnd_;
}

bool TextWriter::saveTo(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text_.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace textnum {

namespace {

struct ScannedNumber {
    double value = 0.0;
    qsizetype end = 0; // just after the number, or 0 when there is none
};

// The number at the start of s after blanks, in valDouble's form.
ScannedNumber scanNumber(QStringView s)
{
    const qsizetype n = s.size();
    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    qsizetype i = 0;
    while (i < n && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
        ++i;

    // The accepted prefix, [-] digits [. digits] [e [sign] digits], in the form from_chars
    // reads, and the decimal place of its first non-zero digit, by which a value out of
    // the double's range is told too large or too small.
    std::string number;
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        if (negative)
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    bool seenNonZero = false;
    long long leadingPlace = 0;
    for (; isDigit(i); ++i) {
        const char d = char(s[i].unicode());
        number += d;
        anyDigit = true;
        if (seenNonZero)
            ++leadingPlace;
        else
            seenNonZero = d != '0';
    }
    if (i < n && s[i] == QLatin1Char('.') && (anyDigit || isDigit(i + 1))) {
        number += '.';
        ++i;
        for (long long place = -1; isDigit(i); ++i, --place) {
            const char d = char(s[i].unicode());
            number += d;
            anyDigit = true;
            if (!seenNonZero && d != '0') {
                seenNonZero = true;
                leadingPlace = place;
            }
        }
    }
    if (!anyDigit)
        return {};
    long long exponent = 0;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        const bool negativeExponent = k < n && s[k] == QLatin1Char('-');
        if (k < n && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-')))
            ++k;
        if (isDigit(k)) {
            number.append(1, 'e').append(negativeExponent ? "-" : "");
            // Held far beyond any double's range, so it cannot overflow itself.
            constexpr long long exponentLimit = 1'000'000'000;
            for (; isDigit(k); ++k) {
                number += char(s[k].unicode());
                exponent = std::min(exponent * 10 + (s[k].unicode() - '0'), exponentLimit);
            }
            if (negativeExponent)
                exponent = -exponent;
            i = k;
        }
    }

    double value = 0.0;
    if (std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc::result_out_of_range) {
        // Out of range lies hundreds of places above or below the units, so the place
        // of the leading digit, exponent included, tells which: too large saturates,
        // too small reads as zero.
        const double magnitude = leadingPlace + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        value = negative ? -magnitude : magnitude;
    }
    return {value, i};
}

} // namespace

double valDouble(QStringView s)
{
    return scanNumber(s).value;
}

bool isNumber(QStringView s)
{
    if (s.isEmpty() || s[0] == QLatin1Char(' ') || s[0] == QLatin1Char('\t'))
        return false;
    return scanNumber(s).end == s.size();
}

int valInt(QStringView s)
{
    const double v = std::trunc(valDouble(s));
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

QStringList splitFields(const QString& line)
{
    return line.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString formatInt(long long v)
{
    return QString::number(v);
}

QString formatFloat(float v)
{
    char buf[64];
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

namespace textcheck {

QString quoted(QStringView text)
{
    // A damaged line can be anything, a whole binary file included.
    constexpr qsizetype longest = 40;
    if (text.size() <= longest)
        return QLatin1Char('"') + text.toString() + QLatin1Char('"');
    return QLatin1Char('"') + text.left(longest).toString() + QStringLiteral("...\"");
}

QString fieldCountProblem(const QStringList& fields, int expected)
{
    const qsizetype found = fields.size() == 1 && fields.front().isEmpty() ? 0 : fields.size();
    if (found >= expected)
        return QString();
    if (found == 0)
        return QStringLiteral("expected %1 fields, found an empty line").arg(expected);
    return QStringLiteral("expected %1 fields, found %2").arg(expected).arg(found);
}

QString numberProblem(const QString& what, QStringView field, int low, int high)
{
    if (!textnum::isNumber(field))
        return QStringLiteral("%1 %2 is not a number").arg(what, quoted(field));
    const int v = textnum::valInt(field);
    if (v >= low && v <= high)
        return QString();
    if (high == std::numeric_limits<int>::max())
        return QStringLiteral("%1 %2 is below %3").arg(what, field.toString()).arg(low);
    return QStringLiteral("%1 %2 is outside %3 to %4").arg(what, field.toString()).arg(low).arg(high);
}

QString firstOf(std::initializer_list<QString> problems)
{
    for (const QString& problem : problems)
        if (!problem.isEmpty())
            return problem;
    return QString();
}

QString colorProblem(QStringView red, QStringView green, QStringView blue)
{
    return firstOf({numberProblem(QStringLiteral("red"), red, 0, 255),
                    numberProblem(QStringLiteral("green"), green, 0, 255),
                    numberProblem(QStringLiteral("blue"), blue, 0, 255)});
}

QString keywordProblem(QStringView text, std::initializer_list<const char*> keywords)
{
    QStringList names;
    for (const char* keyword : keywords) {
        if (text.compare(QLatin1StringView(keyword), Qt::CaseInsensitive) == 0)
            return QString();
        names << QStringLiteral("\"%1\"").arg(QLatin1StringView(keyword));
    }
    return QStringLiteral("expected %1, found %2").arg(names.join(QStringLiteral(" or ")), quoted(text));
}

}
