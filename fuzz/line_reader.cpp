// The line reader and the number reading of every text format.
#include "FuzzSupport.h"
#include "pixels/TextFile.h"

#include <QStringDecoder>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    LineReader reader(in);
    // The same text held in small blocks, as a file is in large ones, reads the same.
    const qsizetype blockSize = 4 + (in.isEmpty() ? 0 : uchar(in.back()) % 29);
    LineReader inBlocks(in, blockSize);
    LineReader bytesInBlocks = inBlocks;
    LineReader bytesWhole = reader;
    const bool utf8 = QByteArrayView(in).isValidUtf8();
    qsizetype lines = 0;
    while (!reader.atEnd()) {
        const QString line = reader.readLine();
        FUZZ_REQUIRE(!fuzz::hasLineEnd(line));
        FUZZ_REQUIRE(reader.lineNumber() == ++lines);
        FUZZ_REQUIRE(!inBlocks.atEnd() && inBlocks.readLine() == line && inBlocks.lineNumber() == lines);
        const QByteArrayView bytes = bytesWhole.readLineBytes();
        FUZZ_REQUIRE(bytesInBlocks.readLineBytes() == bytes);
        // A line reads as Qt decodes its bytes: as UTF-8 when the whole text is, a line's
        // own U+FEFF kept, else as Latin-1.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        FUZZ_REQUIRE(line == (utf8 ? QString(decoder.decode(bytes)) : QString::fromLatin1(bytes)));
        FUZZ_REQUIRE(inBlocks.bytesHeld() <= in.size());
        // Every line but a last one without a line end consumes at least its end.
        FUZZ_REQUIRE(lines <= in.size());

        // Numbers: the integer reading stays within int and survives its own writing;
        // a whole number reads back from its shortest text.
        const int i = textnum::valInt(line);
        FUZZ_REQUIRE(textnum::valInt(textnum::formatInt(i)) == i);
        const double d = textnum::valDouble(line);
        FUZZ_REQUIRE(!std::isnan(d));
        if (std::isfinite(d)) {
            const QString text = textnum::formatDouble(d);
            FUZZ_REQUIRE(textnum::isNumber(text));
            FUZZ_REQUIRE(textnum::valDouble(text) == d);
        }
        if (textnum::isNumber(line))
            FUZZ_REQUIRE(textnum::valDouble(line) == d);
        const QStringList fields = textnum::splitFields(line);
        FUZZ_REQUIRE(fields.join(QLatin1Char(' ')) == line);
        (void)textcheck::numberProblem(QStringLiteral("level"), line, 0, 100);
        if (fields.size() >= 3)
            (void)textcheck::colorProblem(fields[0], fields[1], fields[2]);
    }
    FUZZ_REQUIRE(inBlocks.atEnd() && bytesInBlocks.atEnd() && bytesWhole.atEnd());
    FUZZ_REQUIRE(reader.readLine().isEmpty() && reader.readPastEnd());
    return 0;
}
