#include "pixels/JpegWork.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jpegwork {

namespace {

// Where the k-th coefficient in zigzag order lies in a block.
constexpr std::array<int, 64> natural = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// For each byte of a block's places in natural order, its bits in zigzag order.
constexpr std::array<std::array<uint64_t, 256>, 8> zigzagBits = [] {
    std::array<int, 64> zigzagOf{};
    for (int k = 0; k < 64; ++k)
        zigzagOf[size_t(natural[size_t(k)])] = k;
    std::array<std::array<uint64_t, 256>, 8> bits{};
    for (int byte = 0; byte < 8; ++byte)
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit)
                if (value >> bit & 1)
                    bits[size_t(byte)][size_t(value)] |= uint64_t(1) << zigzagOf[size_t(8 * byte + bit)];
    return bits;
}();

// --- Measured work, in instructions ---------------------------------------------------------

// Creating the decoder, reading the headers and setting up the passes.
constexpr qint64 perFile = 20000;
// Each byte read: tables are read byte by byte, Huffman codes and bits from a bit
// buffer; arithmetic coding shifts its interval a bit at a time, eight for a byte.
constexpr qint64 perByteHuffman = 16;
constexpr qint64 perByteArithmetic = 155;
// Starting a scan: its tables (Huffman tables are expanded for each component again),
// and when counting, setting up the count.
constexpr qint64 perScan = 3800;
constexpr qint64 perScanHuffmanTable = 1900;
constexpr qint64 perCountedScan = 2000;
// A restart marker: the decoder resynchronises and clears each component's statistics.
constexpr qint64 perRestart = 150;
constexpr qint64 perRestartComponent = 110;

// Each unit a scan passes over, and each block in it, by kind of scan; each block takes
// the decoder at least one Huffman code (an end of band) or one arithmetic decision
// here. A refinement of AC coefficients also passes over every place of its band in
// every block. Counting what a block holds adds to each block of a counted scan.
struct Visit {
    qint64 unit, block, place;
};
constexpr Visit huffmanDcFirst{175, 48, 0};
constexpr Visit huffmanDcRefine{175, 48, 0};
constexpr Visit huffmanAcFirst{110, 55, 0};
constexpr Visit huffmanAcRefine{110, 100, 7};
constexpr Visit huffmanSequential{175, 85, 0};
constexpr Visit arithmeticDcFirst{145, 72, 0};
constexpr Visit arithmeticDcRefine{145, 72, 0};
constexpr Visit arithmeticAcFirst{90, 55, 0};
constexpr Visit arithmeticAcRefine{95, 75, 6};
constexpr Visit arithmeticSequential{115, 130, 0};
constexpr qint64 perCountedBlock = 105;
// A block of the whole picture's coefficients that a scan writes or reads, fetched from
// memory: past the processor's caches (a picture of 4096 x 4096 and more), a pass over
// DC coefficients alone takes twice as long, some 15 ns more a block.
constexpr qint64 perTouchedBlock = 150;

// What coefficients hold, to the decoder alone and with this program counting it as it
// goes: a block that holds any; a Huffman code of a coefficient (or of a run of zeros),
// of one new in a refinement, and more for a code longer than the decoder's 8-bit
// lookahead, which it finishes a bit at a time; a correction bit of one already decoded;
// an arithmetic decision.
struct Content {
    qint64 heldBlock, heldBlockRefined, code, longCode, longCodeBit, correctionBit;
    qint64 heldBlockArithmetic, decision, coefficientArithmetic;
};
constexpr Content decoded{0, 0, 50, 12, 12, 25, 0, 47, 0};
constexpr Content counted{110, 200, 62, 58, 12, 29, 250, 47, 19};

// The photo of the budget (a picture of fine grain at quality 98), per block: libjpeg's
// work on its own progression of it but for the pixel stage, without this program's
// counting, for a block of brightness or of colour differences at a lower resolution
// (of 4:2:2, whose blocks hold more than 4:2:0's).
constexpr qint64 photoDetailedHuffman = 6355;
constexpr qint64 photoSparseHuffman = 1235;
constexpr qint64 photoDetailedArithmetic = 22190;
constexpr qint64 photoSparseArithmetic = 2759;
// The work a byte of a picture's coded data pays for beyond twice the camera's photo:
// half as much again as the most that encoders' pictures of any kind take a byte (grey,
// colour at any sampling, RGB, CMYK and YCCK; smooth, photos of fine grain and noise;
// qualities 50 to 100; baseline and progressive; Huffman or arithmetic coded: 201 and
// 1,895). Smooth pictures of four components take the most: little data, and every
// component at full resolution.
constexpr qint64 paidPerByteHuffman = 300;
constexpr qint64 paidPerByteArithmetic = 2850;
// The most work of any picture, in halves of the finest photo's of its kind: noise at
// quality 100, the densest picture encoders make, takes up to four times that photo's
// (4:2:2, arithmetic coded).
constexpr qint64 densestHalfPhotos = 10;

// --------------------------------------------------------------------------------------------

qint64 longCodeCost(const Content& c, int length)
{
    return length > 8 ? c.longCode + c.longCodeBit * (length - 9) : 0;
}

// The work of a Huffman code of a symbol; a missing table may hold codes of any length.
qint64 codeCost(const Content& c, const HuffmanTable* table, int symbol)
{
    return c.code + longCodeCost(c, table ? table->lengths[size_t(symbol)] : 16);
}

// The most the code that ends a block's band costs beyond the lookahead: the end of
// band, or in a progressive scan the end of a run of bands.
qint64 endOfBandCost(const HuffmanTable* table, bool progressive)
{
    qint64 most = 0;
    for (int run = 0; run < (progressive ? 15 : 1); ++run)
        most = std::max(most, codeCost(decoded, table, run << 4) - decoded.code);
    return most;
}

// Whether the decoder counts what a scan's blocks hold: not for Huffman-coded DC scans,
// whose codes are all counted with the visits.
bool countsBlocks(const Frame& frame, const Scan& scan)
{
    return frame.arithmetic || !scan.progressive || scan.Ss != 0;
}

// libjpeg's own progression: ten scans for colour in brightness and colour differences,
// two and four for each component otherwise.
int photoScans(const Frame& frame)
{
    return frame.count == 3 && !frame.components[1].detailed ? 10 : 2 + 4 * frame.count;
}

int bitLength(unsigned v)
{
    return 32 - std::countl_zero(v);
}

// Bits first to last.
uint64_t bitRange(int first, int last)
{
    if (first > last)
        return 0;
    const uint64_t upTo = last == 63 ? ~uint64_t(0) : (uint64_t(1) << (last + 1)) - 1;
    return upTo & ~((uint64_t(1) << first) - 1);
}

// Bits set, inline: std::popcount calls into the C library on processors without a
// popcount instruction, which the program is built for, and this is counted per block.
int popCount(uint64_t v)
{
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return int((v * 0x0101010101010101u) >> 56);
}

// A block's places in natural order, as bits, turned to zigzag order.
uint64_t zigzag(uint64_t places)
{
    uint64_t bits = 0;
    for (size_t byte = 0; byte < 8; ++byte)
        bits |= zigzagBits[byte][(places >> (8 * byte)) & 0xFF];
    return bits;
}

#if defined(__SSE2__)
// The places, in natural order, of the coefficients that `compare` marks, eight at a time.
template<typename Compare>
[[gnu::always_inline]] inline uint64_t placesMarked(const __m128i* rows, Compare compare)
{
    uint64_t places = 0;
    for (int i = 0; i < 4; ++i)
        places |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_packs_epi16(compare(_mm_loadu_si128(rows + 2 * i)),
                                                                       compare(_mm_loadu_si128(rows + 2 * i + 1))))))
            << (16 * i);
    return places;
}
#else
template<typename Test>
uint64_t placesWith(const int16_t* block, Test test)
{
    uint64_t places = 0;
    for (int i = 0; i < 64; ++i)
        places |= uint64_t(test(block[i])) << i;
    return places;
}
#endif

// The places of a block, in natural order, that hold a coefficient other than 0. Counted
// for every block of every scan, so compared eight at a time where the processor can,
// and a block of zeros (most blocks of most scans) found at once.
[[gnu::always_inline]] inline uint64_t nonZero(const int16_t* block)
{
#if defined(__SSE2__)
    const auto* rows = reinterpret_cast<const __m128i*>(block);
    const __m128i zero = _mm_setzero_si128();
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_loadu_si128(rows), _mm_loadu_si128(rows + 1)),
                                                  _mm_or_si128(_mm_loadu_si128(rows + 2), _mm_loadu_si128(rows + 3))),
                                     _mm_or_si128(_mm_or_si128(_mm_loadu_si128(rows + 4), _mm_loadu_si128(rows + 5)),
                                                  _mm_or_si128(_mm_loadu_si128(rows + 6), _mm_loadu_si128(rows + 7))));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(any, zero)) == 0xFFFF)
        return 0;
    return ~placesMarked(rows, [zero](__m128i v) { return _mm_cmpeq_epi16(v, zero); });
#else
    return placesWith(block, [](int16_t v) { return v != 0; });
#endif
}

// The places of a block, in natural order, whose coefficient is value or -value.
uint64_t placesOf(const int16_t* block, int value)
{
#if defined(__SSE2__)
    const __m128i plus = _mm_set1_epi16(int16_t(value)), minus = _mm_set1_epi16(int16_t(-value));
    return placesMarked(reinterpret_cast<const __m128i*>(block), [plus, minus](__m128i v) {
        return _mm_or_si128(_mm_cmpeq_epi16(v, plus), _mm_cmpeq_epi16(v, minus));
    });
#else
    return placesWith(block, [value](int16_t v) { return v == value || v == -value; });
#endif
}

// The place, in zigzag order, of the last of some places in natural order.
int lastPlace(uint64_t places)
{
    return 63 - std::countl_zero(zigzag(places));
}

// The size of a coefficient's value as a Huffman code gives it: 1 to 15 bits.
int valueSize(int16_t coefficient, int shift)
{
    return std::clamp(bitLength(unsigned(std::abs(int(coefficient))) >> shift), 1, 15);
}

// The arithmetic decisions of a value v (not 0) beyond its place: whether the band ends
// before it, its sign, the size of v - 1 and its bits below the top one.
qint64 valueDecisions(unsigned v)
{
    return v <= 1 ? 3 : 2 + 2 * bitLength(v - 1);
}

} // namespace

void HuffmanTable::set(const uint8_t* counts, const uint8_t* symbols)
{
    lengths.fill(0);
    longest = 0;
    for (int length = 1, next = 0; length <= 16; ++length)
        for (int i = 0; i < counts[length - 1] && next < 256; ++i, ++next) {
            uint8_t& of = lengths[symbols[next]];
            of = std::max(of, uint8_t(length));
            longest = length;
        }
    shortRunsBeforeOne = 0;
    while (shortRunsBeforeOne < 16 && lengths[size_t(shortRunsBeforeOne << 4 | 1)] <= 8)
        ++shortRunsBeforeOne;
}

void markColourDifferences(Frame& frame, bool colourDifferences)
{
    int most = 1;
    for (int c = 0; c < frame.count; ++c)
        most = std::max(most, frame.components[size_t(c)].h * frame.components[size_t(c)].v);
    for (int c = 0; c < frame.count; ++c) {
        Component& k = frame.components[size_t(c)];
        k.detailed = !(colourDifferences && (c == 1 || c == 2) && k.h * k.v < most);
    }
}

// The blocks of a component that a picture's scans may code: in a scan of all the
// components together, whole units, past the picture's edge where it ends inside one.
qint64 codedBlocks(const Frame& frame, const Component& k)
{
    return frame.count > 1 ? std::max(k.blocks, frame.mcus * k.h * k.v) : k.blocks;
}

// libjpeg's work on its own progression of the finest photo of the frame's size,
// components and coding.
qint64 finestPhoto(const Frame& frame)
{
    qint64 photo = perFile + photoScans(frame) * (perScan + (frame.arithmetic ? perCountedScan : perScanHuffmanTable));
    for (int c = 0; c < frame.count; ++c) {
        const Component& k = frame.components[size_t(c)];
        const qint64 perBlock = frame.arithmetic ? (k.detailed ? photoDetailedArithmetic : photoSparseArithmetic)
                                                 : (k.detailed ? photoDetailedHuffman : photoSparseHuffman);
        photo += codedBlocks(frame, k) * perBlock;
    }
    return photo;
}

// libjpeg's work on its own progression of a camera's photo of the frame's size: its
// brightness in as many blocks as the frame's fullest component has, its two colour
// differences at half the resolution each way, Huffman coded.
qint64 cameraPhoto(const Frame& frame)
{
    qint64 brightness = 0;
    for (int c = 0; c < frame.count; ++c)
        brightness = std::max(brightness, codedBlocks(frame, frame.components[size_t(c)]));
    return perFile + 10 * (perScan + perScanHuffmanTable) + brightness * photoDetailedHuffman
        + 2 * ((brightness + 3) / 4) * photoSparseHuffman;
}

// The restart markers of a scan over so many units with a marker every `interval` (0:
// none): the decoder resynchronises at each and clears each component's statistics.
qint64 restartWork(qint64 units, int components, int interval)
{
    return interval > 0 ? (units - 1) / interval * (perRestart + perRestartComponent * components) : 0;
}

// The restart markers of libjpeg's own progression of the frame with a marker every
// `interval` units: two DC scans of all components together, then AC scans of one
// component each, four of each but for colour differences at a lower resolution, which
// take two.
qint64 progressionRestarts(const Frame& frame, int interval)
{
    const qint64 interleavedUnits = frame.count == 1 ? frame.components[0].blocks : frame.mcus;
    qint64 work = 2 * restartWork(interleavedUnits, frame.count, interval);
    for (int c = 0; c < frame.count; ++c) {
        const Component& k = frame.components[size_t(c)];
        work += (k.detailed ? 4 : 2) * restartWork(k.blocks, 1, interval);
    }
    return work;
}

qint64 passBudget(const Frame& frame, int restartInterval)
{
    return 2 * cameraPhoto(frame) + progressionRestarts(frame, restartInterval);
}

qint64 budget(const Frame& frame, qint64 codedBytes)
{
    const qint64 floor = 2 * cameraPhoto(frame);
    const qint64 paid = codedBytes * (frame.arithmetic ? paidPerByteArithmetic : paidPerByteHuffman);
    return std::max(floor, std::min(floor + paid, densestHalfPhotos * finestPhoto(frame) / 2));
}

qint64 mostBudget(const Frame& frame)
{
    return std::max(2 * cameraPhoto(frame), densestHalfPhotos * finestPhoto(frame) / 2);
}

qint64 startCost()
{
    return perFile;
}

qint64 byteCost(const Frame& frame, qint64 bytes)
{
    return bytes * (frame.arithmetic ? perByteArithmetic : perByteHuffman);
}

qint64 scanCost(const Frame& frame, const Scan& scan, bool counting)
{
    const bool dc = scan.progressive && scan.Ss == 0;
    Visit visit;
    if (!scan.progressive)
        visit = frame.arithmetic ? arithmeticSequential : huffmanSequential;
    else if (dc)
        visit = frame.arithmetic ? (scan.Ah ? arithmeticDcRefine : arithmeticDcFirst)
                                 : (scan.Ah ? huffmanDcRefine : huffmanDcFirst);
    else
        visit = frame.arithmetic ? (scan.Ah ? arithmeticAcRefine : arithmeticAcFirst)
                                 : (scan.Ah ? huffmanAcRefine : huffmanAcFirst);
    const qint64 perPlaces = visit.place * std::max(0, scan.Se - scan.Ss + 1);
    qint64 units = 0, blocks = 0, longCodes = 0;
    for (int i = 0; i < scan.count; ++i) {
        const Component& k = frame.components[size_t(scan.components[size_t(i)])];
        const qint64 componentBlocks = scan.count == 1 ? k.blocks : frame.mcus * k.h * k.v;
        blocks += componentBlocks;
        // The Huffman codes every block takes: its DC code, and the end of its band,
        // each as long as its table allows.
        if (frame.arithmetic)
            continue;
        qint64 perBlock = 0;
        if (!scan.progressive || (dc && scan.Ah == 0)) {
            const HuffmanTable* table = scan.dcTables[size_t(i)];
            perBlock += longCodeCost(decoded, table ? table->longest : 16);
        }
        if (!dc)
            perBlock += endOfBandCost(scan.acTables[size_t(i)], scan.progressive);
        longCodes += componentBlocks * perBlock;
    }
    units = scan.count == 1 ? blocks : frame.mcus;
    const bool countingBlocks = counting && countsBlocks(frame, scan);
    // DC scans and sequential ones write every block, refinements read theirs, and so
    // does counting what they hold; a first AC scan not counted touches only the blocks it
    // gives a coefficient, counted with what they hold.
    const bool touching = frame.wholeImage && (dc || !scan.progressive || scan.Ah != 0 || countingBlocks);
    return perScan + (frame.arithmetic ? 0 : perScanHuffmanTable * scan.count) + (counting ? perCountedScan : 0)
        + units * visit.unit
        + blocks * (visit.block + perPlaces + (countingBlocks ? perCountedBlock : 0) + (touching ? perTouchedBlock : 0))
        + longCodes + restartWork(units, scan.count, scan.restartInterval);
}

qint64 worstContentCost(const Frame& frame, const Scan& scan, qint64 codedBytes)
{
    const bool sequential = !scan.progressive;
    const bool dc = !sequential && scan.Ss == 0;
    if (!countsBlocks(frame, scan) || (dc && scan.Ah))
        return 0;
    const Content& c = decoded;
    qint64 blocks = 0, mostCode = c.code;
    for (int i = 0; i < scan.count; ++i) {
        const Component& k = frame.components[size_t(scan.components[size_t(i)])];
        blocks += scan.count == 1 ? k.blocks : frame.mcus * k.h * k.v;
        const HuffmanTable* table = scan.acTables[size_t(i)];
        mostCode = std::max(mostCode, c.code + longCodeCost(c, table ? table->longest : 16));
    }
    const qint64 places = sequential ? 63 : dc ? 0 : std::max(0, scan.Se - scan.Ss + 1);
    const bool refine = !sequential && scan.Ah != 0;
    if (frame.arithmetic) {
        // At most a decision for each place, and a value's every decision for each
        // coefficient (to 15 bits); a refinement decides the end of the band and a sign
        // besides. The DC difference of a first scan, its every decision too.
        const qint64 mostValue = valueDecisions(0x8000) - 1;
        const qint64 decisions = refine ? 3 * places
                                        : places * (1 + mostValue) + (dc || sequential ? mostValue : 0);
        const qint64 touched = frame.wholeImage && !refine && !sequential && !dc ? perTouchedBlock : 0;
        return blocks * (c.heldBlockArithmetic + touched + decisions * c.decision);
    }
    // Huffman: at most a code for each place (or a correction bit, in a refinement) and
    // one for each run of sixteen zeros, which takes a bit at least; each code of a
    // coefficient takes at least two bits (its code and the value's bits, or the sign of a
    // new one), a correction bit one, and a long code costs less a bit than a short one;
    // so a block holds anything only for a few bits of data. Reading the bits themselves
    // is counted with the bytes.
    const qint64 perPlace = refine ? std::max(c.correctionBit, mostCode) : mostCode;
    const qint64 touched = frame.wholeImage && !refine && !sequential ? perTouchedBlock : 0;
    const qint64 held = std::min(blocks, (refine ? 8 : 4) * codedBytes);
    const qint64 runs = held * (c.heldBlock + touched) + std::min(blocks * (places >> 4), 8 * codedBytes) * mostCode;
    const qint64 byPlaces = runs + blocks * places * perPlace;
    const qint64 perBit = std::max(refine ? c.correctionBit : 0, (c.code + 1) / 2);
    return std::min(byPlaces, runs + 8 * codedBytes * perBit);
}

Meter::Meter(const Frame& frame, const Scan& scan)
    : arithmetic_(frame.arithmetic), Ss_(scan.Ss), Se_(scan.Se), Al_(scan.Al), restartInterval_(scan.restartInterval)
{
    if (!scan.progressive) {
        kind_ = Kind::sequential;
        Ss_ = 1;
        Se_ = 63;
        Al_ = 0;
    } else if (scan.Ss == 0) {
        kind_ = scan.Ah ? Kind::dcRefine : Kind::dcFirst;
    } else {
        kind_ = scan.Ah ? Kind::acRefine : Kind::acFirst;
    }
    band_ = bitRange(Ss_, Se_);
    for (int k = Ss_; k <= Se_ && band_; ++k)
        naturalBand_ |= uint64_t(1) << natural[size_t(k)];
    acTables_ = scan.acTables;
}

// Counting a block that holds coefficients (fetching it is counted with the visit).
qint64 Meter::heldCost() const
{
    return arithmetic_ ? counted.heldBlockArithmetic : counted.heldBlock;
}

qint64 Meter::unit(const Block* const* blocks, const int* membership, int count)
{
    // The decoder restarts before every so many units, its predictions back to 0.
    if (restartInterval_ > 0 && units_ % restartInterval_ == 0)
        predictions_.fill(0);
    ++units_;
    qint64 work = 0;
    for (int b = 0; b < count; ++b) {
        const int16_t* block = *blocks[b];
        switch (kind_) {
        case Kind::dcFirst:
            work += arithmetic_ ? arithmeticDc(block, membership[b], Al_) : 0;
            break;
        case Kind::dcRefine:
            break;
        case Kind::acFirst:
        case Kind::sequential: {
            const uint64_t held = nonZero(block) & naturalBand_;
            if (arithmetic_)
                work += (kind_ == Kind::sequential ? arithmeticDc(block, membership[b], 0) : 0)
                    + arithmeticFirst(block, held, Ss_, Se_, Al_);
            else if (held)
                work += huffmanFirst(block, held, acTables_[size_t(membership[b])]);
            break;
        }
        case Kind::acRefine: {
            const uint64_t held = nonZero(block) & naturalBand_;
            work += arithmetic_ ? arithmeticRefine(block, held) : huffmanRefine(block, held, acTables_[0]);
            break;
        }
        }
    }
    return work;
}

// A code for each coefficient, and one for each run of sixteen zeros before one. The
// end of the band is counted with the visit.
qint64 Meter::huffmanFirst(const int16_t* block, uint64_t held, const HuffmanTable* table) const
{
    if (table && table->longest <= 8) {
        const int coded = popCount(held);
        return heldCost() + (coded + ((Se_ - Ss_ + 1 - coded) >> 4)) * counted.code;
    }
    qint64 work = heldCost();
    int previous = Ss_ - 1;
    for (uint64_t rest = zigzag(held); rest; rest &= rest - 1) {
        const int at = std::countr_zero(rest);
        const int run = at - previous - 1;
        previous = at;
        work += (run >> 4) * codeCost(counted, table, 0xF0)
            + codeCost(counted, table, (run & 15) << 4 | valueSize(block[natural[size_t(at)]], Al_));
    }
    return work;
}

// A code for each coefficient new in this scan, with the run of zeros before it that
// stay zeros, and one for each run of sixteen of those; a correction bit for each one
// decoded before.
qint64 Meter::huffmanRefine(const int16_t* block, uint64_t held, const HuffmanTable* table) const
{
    if (!held)
        return 0;
    const uint64_t fresh = placesOf(block, 1 << Al_) & held;
    qint64 work = counted.heldBlockRefined + popCount(held & ~fresh) * counted.correctionBit;
    if (!fresh)
        return work;
    const int shortRuns = table ? table->shortRunsBeforeOne : 0;
    const int freshCount = popCount(fresh);
    if (shortRuns == 16)
        return work + freshCount * counted.code + (popCount(naturalBand_ & ~held) >> 4) * counted.code;
    // A new coefficient's run counts the zeros before it that stay zeros; only a run too
    // long for a short code needs counting.
    const uint64_t zeros = band_ & ~zigzag(held);
    int previous = Ss_ - 1;
    for (uint64_t rest = zigzag(fresh); rest; rest &= rest - 1) {
        const int at = std::countr_zero(rest);
        if (at - previous - 1 < shortRuns) {
            work += counted.code;
        } else {
            const int run = popCount(zeros & bitRange(previous + 1, at - 1));
            work += (run >> 4) * codeCost(counted, table, 0xF0) + codeCost(counted, table, (run & 15) << 4 | 1);
        }
        previous = at;
    }
    return work;
}

// The decisions of a DC difference beyond whether it is 0, which the visit counts.
qint64 Meter::arithmeticDc(const int16_t* block, int component, int shift)
{
    int& prediction = predictions_[size_t(component)];
    const int value = block[0] >> shift;
    const int difference = value - prediction;
    prediction = value;
    return difference ? (valueDecisions(unsigned(std::abs(difference))) - 1) * counted.decision : 0;
}

// The decisions of a band of AC coefficients but for the first, which the visit counts:
// for each place up to the last coefficient whether it holds one, each one's value, and
// whether the band ends, before each one and after the last when it ends early.
qint64 Meter::arithmeticFirst(const int16_t* block, uint64_t held, int first, int last, int shift) const
{
    if (!held)
        return 0;
    qint64 decisions = 0, coefficients = 0;
    for (uint64_t rest = held; rest; rest &= rest - 1, ++coefficients)
        decisions += valueDecisions(std::max(1u, unsigned(std::abs(int(block[std::countr_zero(rest)]))) >> shift));
    const int end = lastPlace(held);
    return heldCost() + coefficients * counted.coefficientArithmetic
        + (decisions + (end - first + 1) + (end < last ? 1 : 0) - 1) * counted.decision;
}

// A refinement decides for each place up to the band's last coefficient whether it holds
// one (or, for one it held before, its next bit), gives each new one its sign, and
// decides where the band ends after each new one and at the end.
qint64 Meter::arithmeticRefine(const int16_t* block, uint64_t held) const
{
    if (!held)
        return 0;
    const int fresh = popCount(placesOf(block, 1 << Al_) & held);
    const int end = lastPlace(held);
    return counted.heldBlockArithmetic + (end - Ss_ + 1 + 2 * fresh + (end < Se_ ? 1 : 0) - 1) * counted.decision;
}

}
