#include "pixels/TextFile.h"

#include "pixels/Folders.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QByteArrayView utf8Bom("\xEF\xBB\xBF");

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// How many bytes the UTF-8 character that begins with c takes; 1 for a byte that begins
// none.
qsizetype sequenceLength(uchar c)
{
    return c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC0 && c < 0xE0 ? 2 : 1;
}

// Whether bytes are UTF-8 as Qt takes it: every character whole, in its shortest form,
// no surrogate, none past U+10FFFF. Runs of ASCII go eight bytes at a time.
bool isValidUtf8(const uchar* in, const uchar* end)
{
    auto continues = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (in < end) {
        if (end - in >= 8) {
            quint64 eight;
            std::memcpy(&eight, in, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                in += 8;
                continue;
            }
        }
        const uint c = *in;
        if (c < 0x80) {
            in += 1;
        } else if (c < 0xC2) {
            return false;
        } else if (c < 0xE0) {
            if (end - in < 2 || !continues(in[1]))
                return false;
            in += 2;
        } else if (c < 0xF0) {
            if (end - in < 3 || !continues(in[1]) || !continues(in[2]) || (c == 0xE0 && in[1] < 0xA0)
                || (c == 0xED && in[1] > 0x9F))
                return false;
            in += 3;
        } else if (c < 0xF5) {
            if (end - in < 4 || !continues(in[1]) || !continues(in[2]) || !continues(in[3])
                || (c == 0xF0 && in[1] < 0x90) || (c == 0xF4 && in[1] > 0x8F))
                return false;
            in += 4;
        } else {
            return false;
        }
    }
    return true;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const uchar* in = reinterpret_cast<const uchar*>(bytes.data());
    return isValidUtf8(in, in + bytes.size());
}

// Decodes text known to be valid UTF-8, ending between two characters, into UTF-16 at
// `out`; the end of what it wrote. Validity is checked before, once for the whole text,
// so no character is tested here, and runs of ASCII go eight bytes at a time.
char16_t* decodeValidUtf8(const uchar* in, const uchar* end, char16_t* out)
{
    while (in < end) {
        if (end - in >= 8) {
            quint64 eight;
            std::memcpy(&eight, in, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k)
                    out[k] = in[k];
                in += 8;
                out += 8;
                continue;
            }
        }
        const uint c = *in;
        if (c < 0x80) {
            *out++ = char16_t(c);
            in += 1;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((in[1] & 0x3F) << 6) | (in[2] & 0x3F));
            in += 3;
        } else {
            const uint u = (((c & 0x07) << 18) | ((in[1] & 0x3F) << 12) | ((in[2] & 0x3F) << 6) | (in[3] & 0x3F))
                - 0x10000;
            *out++ = char16_t(0xD800 | (u >> 10));
            *out++ = char16_t(0xDC00 | (u & 0x3FF));
            in += 4;
        }
    }
    return out;
}

// Gathers a text's bytes into blocks of `size` bytes, give or take a character, each
// read straight into its block from where the text comes. A block ends between two
// characters of a UTF-8 text, so each is valid UTF-8 exactly when the whole is, and each
// can be decoded by itself. A text takes what it holds, however large `size` is: it is
// read into blocks of its length, and one byte more that shows where it ends; a text that
// goes on past its length takes as much again as it held at each step.
class TextBlocks {
public:
    explicit TextBlocks(qsizetype size) : size_(std::max<qsizetype>(size, 4)) {}

    struct Text {
        QList<QByteArray> blocks;
        bool utf8 = true;
    };
    // The text of about `length` bytes that `read(to, room)` gives, `room` bytes at most
    // at a time: how many it gave, 0 at the end, -1 when it cannot. Nothing when it
    // cannot.
    template <class Read> std::optional<Text> read(qint64 length, Read read)
    {
        qint64 total = 0;
        qsizetype filled = 0;
        for (;;) {
            if (filled == block_.size()) {
                // The next block: the bytes still to come and one more, or as many again
                // as came when the text goes on past its length.
                const qint64 left = length - total;
                const qint64 wanted = left >= 0 ? left + 1 : std::max<qint64>(total, 4096);
                filled = startBlock(qsizetype(std::min<qint64>(wanted, size_)));
            }
            const qsizetype n = read(block_.data() + filled, block_.size() - filled);
            if (n < 0)
                return std::nullopt;
            if (n == 0)
                break;
            filled += n;
            total += n;
        }
        block_.truncate(filled);
        // Only a text that ended early leaves more than its one byte unfilled.
        if (block_.capacity() - filled > 1)
            block_.squeeze();
        if (!block_.isEmpty())
            close(std::move(block_));
        return Text{std::move(blocks_), utf8_};
    }

private:
    // Makes a block with room for `bytes` after the last one's unfinished character, cut
    // from it; how many bytes it holds.
    qsizetype startBlock(qsizetype bytes)
    {
        QByteArray carried;
        if (!block_.isEmpty()) {
            // The last character starts at most three bytes from the end; when it goes on
            // past the block, it begins the next one.
            qsizetype last = block_.size() - 1;
            while (last > 0 && last > block_.size() - 4 && (uchar(block_[last]) & 0xC0) == 0x80)
                --last;
            if (last > 0 && last + sequenceLength(uchar(block_[last])) > block_.size()) {
                carried = block_.sliced(last);
                block_.truncate(last);
            }
            close(std::move(block_));
        }
        block_ = QByteArray(carried.size() + bytes, Qt::Uninitialized);
        std::copy(carried.cbegin(), carried.cend(), block_.begin());
        return carried.size();
    }
    void close(QByteArray block)
    {
        utf8_ = utf8_ && isValidUtf8(block);
        blocks_.append(std::move(block));
    }

    const qsizetype size_;
    QList<QByteArray> blocks_;
    QByteArray block_;
    bool utf8_ = true;
};

} // namespace

LineReader::LineReader(const QByteArray& bytes)
{
    holdBlocks(bytes.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{bytes}, isValidUtf8(bytes));
    skipByteOrderMark();
}

LineReader::LineReader(const QString& text)
{
    // A text's U+FEFF is a character of its first line, not a mark of how it is held.
    const QByteArray bytes = text.toUtf8();
    holdBlocks(bytes.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{bytes}, true);
}

LineReader::LineReader(const QByteArray& bytes, qsizetype blockSize)
{
    QByteArrayView left(bytes);
    std::optional<TextBlocks::Text> text =
        TextBlocks(blockSize).read(bytes.size(), [&left](char* to, qsizetype room) {
            const QByteArrayView piece = left.first(std::min(room, left.size()));
            std::copy(piece.begin(), piece.end(), to);
            left = left.sliced(piece.size());
            return piece.size();
        });
    holdBlocks(std::move(text->blocks), text->utf8);
    skipByteOrderMark();
}

std::optional<LineReader> LineReader::openFile(const QString& path, qint64 maxBytes, qsizetype blockSize)
{
    std::optional<folders::RegularFile> file = folders::RegularFile::open(path, maxBytes);
    if (!file)
        return std::nullopt;
    std::optional<TextBlocks::Text> text =
        TextBlocks(blockSize).read(file->size(), [&file](char* to, qsizetype room) { return file->read(to, room); });
    if (!text)
        return std::nullopt;
    LineReader reader;
    reader.holdBlocks(std::move(text->blocks), text->utf8);
    reader.skipByteOrderMark();
    return reader;
}

void LineReader::holdBlocks(QList<QByteArray> blocks, bool utf8)
{
    blocks_ = std::move(blocks);
    utf8_ = utf8;
    for (const QByteArray& b : std::as_const(blocks_))
        left_ += b.size();
    if (!blocks_.isEmpty())
        here_ = blocks_.constFirst();
}

void LineReader::skipByteOrderMark()
{
    // A byte-order mark is no part of the first line; it is one character, so never
    // split between blocks.
    if (utf8_ && !blocks_.isEmpty() && blocks_.constFirst().startsWith(utf8Bom))
        advance(utf8Bom.size());
}

qint64 LineReader::bytesHeld() const
{
    qint64 held = joined_.size();
    for (const QByteArray& b : blocks_)
        held += b.size();
    return held;
}

void LineReader::advance(qsizetype bytes)
{
    pos_ += bytes;
    left_ -= bytes;
    // Blocks are never empty: the reading stands inside one until the text ends.
    if (pos_ == here_.size() && block_ + 1 < blocks_.size()) {
        ++block_;
        pos_ = 0;
        here_ = blocks_.at(block_);
    }
}

void LineReader::letGoBehind()
{
    for (; released_ < block_; ++released_)
        blocks_[released_] = QByteArray();
}

qsizetype LineReader::lineEndIn(QByteArrayView block, qsizetype from)
{
    const char* data = block.data();
    const qsizetype size = block.size();
    qsizetype end = from;
    while (end < size && !isLineEnd(data[end]))
        ++end;
    return end;
}

qsizetype LineReader::lineLength() const
{
    qsizetype length = 0;
    for (qsizetype b = block_, from = pos_; b < blocks_.size(); ++b, from = 0) {
        const qsizetype end = lineEndIn(blocks_.at(b), from);
        length += end - from;
        if (end < blocks_.at(b).size())
            break;
    }
    return length;
}

template <class Take> void LineReader::consume(qsizetype length, Take take)
{
    while (length > 0) {
        const qsizetype n = std::min(length, here_.size() - pos_);
        take(here_.sliced(pos_, n));
        advance(n);
        length -= n;
        // The block is taken whole when the line goes on.
        if (length > 0)
            letGoBehind();
    }
    skipLineEnd();
}

void LineReader::skipLineEnd()
{
    if (atEnd())
        return;
    const char end = here_[pos_];
    if (!isLineEnd(end))
        return;
    advance(1);
    if (end == '\r' && !atEnd() && here_[pos_] == '\n')
        advance(1);
}

bool LineReader::countLine()
{
    // What the last read handed out is good until this one.
    if (!joined_.isNull())
        joined_ = QByteArray();
    if (released_ < block_)
        letGoBehind();
    if (atEnd()) {
        if (!readPastEnd_)
            ++lineNumber_;
        readPastEnd_ = true;
        return false;
    }
    ++lineNumber_;
    return true;
}

QByteArrayView LineReader::readLineBytes(qsizetype atMost)
{
    if (!countLine())
        return QByteArrayView();
    // Mostly a line and its line end lie in the block the line starts in, and the line
    // is handed out from there; its block is let go only at the next read.
    const char* data = here_.data();
    const qsizetype end = lineEndIn(here_, pos_);
    if (end + 1 < here_.size()) {
        const QByteArrayView line(data + pos_, std::min(end - pos_, atMost + 1));
        const qsizetype next = end + (data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
        advance(next - pos_);
        return line;
    }
    const qsizetype length = lineLength();
    if (length == end - pos_) {
        const QByteArrayView line(data + pos_, std::min(length, atMost + 1));
        consume(length, [](QByteArrayView) {});
        return line;
    }
    // A line over blocks: as much of it as is handed out is put together, since each block
    // the reading leaves is let go, the one the line begins in among them.
    const qsizetype kept = std::min(length, atMost + 1);
    joined_.reserve(kept);
    consume(length, [this, kept](QByteArrayView piece) {
        joined_.append(piece.first(std::min(piece.size(), kept - joined_.size())));
    });
    return joined_;
}

QString LineReader::readLine()
{
    if (!countLine())
        return QString();
    const qsizetype length = lineLength();
    // Decoded straight from the blocks, each let go once decoded, so a line as long as
    // the text costs the string it makes and hardly more. A byte gives one character at
    // most; a line's own U+FEFF at its start is a character of the line. The pieces are
    // whole characters: lines and blocks end between them.
    QString text(length, Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = start;
    consume(length, [&](QByteArrayView piece) {
        const uchar* in = reinterpret_cast<const uchar*>(piece.data());
        if (utf8_)
            out = decodeValidUtf8(in, in + piece.size(), out);
        else
            out = std::copy(in, in + piece.size(), out);
    });
    text.truncate(out - start);
    return text;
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
        write(QString(line).replace(QStringLiteral("\r\n"), QString(blank)).replace(cr, blank).replace(lf, blank));
    else
        write(line);
    write(lineEnd_);
}

void TextWriter::write(QStringView text)
{
    bytes_ += text.toUtf8();
}

bool TextWriter::saveTo(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes_) != bytes_.size()) {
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
