// The line reader's line bytes, as a scan through a text for known lines takes them, against
// the same bytes split by hand at CR, LF and CR LF, and against the lines readLine decodes:
// in blocks of many sizes, with limits shorter and longer than the lines. The bytes handed
// out are read once the read has returned, so a block let go under them shows.
#include "FuzzSupport.h"
#include "pixels/TextFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A line of a text as split by hand, and where the next begins.
struct Line {
    QByteArrayView bytes;
    qsizetype next;
};

// The lines of a text: split at CR, LF and CR LF, a final line end adding no empty line,
// a UTF-8 text's byte-order mark no part of the first.
std::vector<Line> splitByHand(QByteArrayView text, bool utf8)
{
    std::vector<Line> lines;
    qsizetype start = utf8 && text.startsWith(QByteArrayView("\xEF\xBB\xBF")) ? 3 : 0;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        const QByteArrayView line = text.sliced(start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
        lines.push_back({line, start});
    }
    if (start < text.size())
        lines.push_back({text.sliced(start), text.size()});
    return lines;
}

QString decoded(QByteArrayView line, bool utf8)
{
    if (!utf8)
        return QString::fromLatin1(line);
    // A line's own U+FEFF is a character of it.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(line);
}

// Reads every line's bytes with the limit `atMost` from a text held in blocks of `block`
// bytes, and checks each against the line split by hand and the line that `asText` (the
// same text, read by itself) decodes.
void check(LineReader bytes, LineReader asText, const std::vector<Line>& lines, qsizetype atMost,
           qsizetype block, qsizetype size, bool utf8)
{
    const bool limited = atMost < std::numeric_limits<qsizetype>::max() - 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        FUZZ_REQUIRE(!bytes.atEnd() && !asText.atEnd());
        const QByteArrayView got = bytes.readLineBytes(atMost);
        const QString text = asText.readLine();
        const QByteArrayView line = lines[i].bytes;
        FUZZ_REQUIRE(got == line.first(std::min(line.size(), atMost + 1)));
        FUZZ_REQUIRE(bytes.lineNumber() == int(i + 1) && asText.lineNumber() == int(i + 1));
        FUZZ_REQUIRE(text == decoded(line, utf8));
        if (!limited || line.size() <= atMost)
            FUZZ_REQUIRE(decoded(got, utf8) == text);
        // What it holds: the text still to come, the block it stands in and the one it
        // has just left (each a character longer at most), and a line's beginning put
        // together.
        FUZZ_REQUIRE(bytes.bytesHeld() <= size - lines[i].next + 2 * (block + 3) + got.size());
    }
    FUZZ_REQUIRE(bytes.atEnd() && asText.atEnd() && !bytes.readPastEnd());
    FUZZ_REQUIRE(bytes.readLineBytes(atMost).isEmpty() && bytes.readPastEnd());
    FUZZ_REQUIRE(bytes.lineNumber() == int(lines.size() + 1));
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const bool utf8 = QByteArrayView(in).isValidUtf8();
    const std::vector<Line> lines = splitByHand(in, utf8);
    // A limit the text chooses, from none to longer than the blocks, and none; the smallest
    // blocks, blocks of a size the text chooses, and the text whole.
    const qsizetype chosenLimit = in.isEmpty() ? 0 : uchar(in.front()) % 24;
    const qsizetype chosenBlock = 4 + (in.isEmpty() ? 0 : uchar(in.back()) % 61);
    for (qsizetype atMost : {chosenLimit, std::numeric_limits<qsizetype>::max() - 1}) {
        for (qsizetype block : {qsizetype(4), chosenBlock})
            check(LineReader(in, block), LineReader(in, block), lines, atMost, block, in.size(), utf8);
        check(LineReader(in), LineReader(in), lines, atMost, in.size(), in.size(), utf8);
    }
    return 0;
}
