#pragma once
#include <QtGlobal>

#include <array>
#include <cstdint>

// What decoding a JPEG costs libjpeg-turbo, as a model of the work its decoder does: the
// JPEG check weighs a file's scans with it before any decoding, and when the most the
// file's coefficients could hold might take it past its budget, the decoder counts what
// they do hold as it goes and stops once the total passes the budget. Work is counted in
// processor instructions as callgrind counts them in libjpeg-turbo 2.1's decoder (and in
// this program's counting) on x86-64, with a block fetched from memory counted as the
// instructions its time would take; each figure is the most measured for its part, so
// that the model counts no less than the decoder does, whatever the file.
//
// The budget is twice libjpeg's work on its own progressive coding of a camera's photo of
// the same size (brightness, and colour differences at half its resolution each way,
// Huffman coded), and beyond that only work that the file's coded data pays for, byte by
// byte, as a picture's data does: a file of more components, or arithmetic coded, that
// takes more work than such a photo must hold the data of a picture that does. Data pays
// for decoding what it holds and for being read, never for more passes over the blocks:
// those stay within the budget of a file of no data. However much data it holds, no file
// takes more than five times libjpeg's work on its own progression of a photo of its size,
// components and coding at a camera's finest quality (98: every block as full of detail as
// a photo's brightness, but for colour differences at a lower resolution, whose blocks
// hold little); the densest pictures encoders make, noise at quality 100, take up to four
// times that. The pixel stage after the coefficients (inverse transform, colour
// conversion) is left out on both sides.
namespace jpegwork {

// One component of a frame, as the decoder lays it out.
struct Component {
    int h = 1, v = 1; // sampling factors
    qint64 blocks = 0; // 8 x 8 blocks of its samples
    bool detailed = true; // false: colour differences at a lower resolution than the most
};

struct Frame {
    int count = 0;
    std::array<Component, 4> components{};
    qint64 mcus = 0; // units of a scan that holds more than one component
    bool arithmetic = false;
    // Whether the decoder keeps the coefficients of the whole picture (the scans are
    // progressive or more than one), passing over them in memory scan after scan.
    bool wholeImage = false;
};

// A Huffman table, as far as its codes' lengths go.
struct HuffmanTable {
    std::array<uint8_t, 256> lengths{}; // of each symbol's code; 0: none
    int longest = 0;
    // How many runs of zeros, from none up, have short codes (within the decoder's 8-bit
    // lookahead) before a coefficient new in a refinement.
    int shortRunsBeforeOne = 16;
    // From a table as JPEG gives it: the number of codes of each length 1 to 16, then
    // their symbols (as many as those numbers add up to) in order.
    void set(const uint8_t* counts, const uint8_t* symbols);
};

struct Scan {
    int count = 0;
    std::array<int, 4> components{}; // indices into the frame's
    bool progressive = false; // otherwise sequential: every coefficient, to its last bit
    int Ss = 0, Se = 63, Ah = 0, Al = 0;
    qint64 restartInterval = 0; // units between restart markers; 0: none
    // The Huffman tables of each of the scan's components; none: any codes at all.
    std::array<const HuffmanTable*, 4> dcTables{}, acTables{};
};

// Marks the frame's colour-difference components at a lower resolution than the most
// (its second and third, when the decoder takes them for colour differences).
void markColourDifferences(Frame& frame, bool colourDifferences);

// The most the file's passes over its blocks may cost, however much data it holds: the
// budget of a file of no data, and the work of the restart markers of libjpeg's own
// progression of the frame with a marker every `restartInterval` units (the least the
// file gives; 0: none). Bytes that cost the decoder next to nothing (passed over after a
// scan's data, say) would otherwise buy passes.
qint64 passBudget(const Frame& frame, int restartInterval);
// What a file of the frame may cost whose scans hold `codedBytes` of coded data: more
// than this is refused.
qint64 budget(const Frame& frame, qint64 codedBytes);
// The most budget() gives the frame, whatever its data.
qint64 mostBudget(const Frame& frame);
// The work of starting on the file: setting up, reading its headers.
qint64 startCost();
// The work of reading so many bytes that the decoder takes one by one: headers, tables
// and coded data (not the notes it passes over).
qint64 byteCost(const Frame& frame, qint64 bytes);
// The work of a scan before its coefficients count: passing over its blocks, and
// whatever does not depend on what they hold, with or without counting what they hold
// as Meter does.
qint64 scanCost(const Frame& frame, const Scan& scan, bool counting);

// The most a scan's coefficients may cost the decoder beyond scanCost, not counting,
// whatever they hold, with so many bytes of coded data.
qint64 worstContentCost(const Frame& frame, const Scan& scan, qint64 codedBytes);

// The work a scan's coefficients cost, beyond scanCost: counted from each block as it
// stands after the decoder decoded it. The blocks come unit by unit, as the decoder
// decodes them.
class Meter {
public:
    Meter() = default;
    Meter(const Frame& frame, const Scan& scan);

    // Whether what the blocks hold costs anything: not for Huffman-coded DC scans.
    bool needed() const { return arithmetic_ || (kind_ != Kind::dcFirst && kind_ != Kind::dcRefine); }
    // One unit's blocks, with the index in the scan of the component each belongs to.
    using Block = int16_t[64];
    qint64 unit(const Block* const* blocks, const int* membership, int count);

private:
    enum class Kind { dcFirst, dcRefine, acFirst, acRefine, sequential };

    qint64 heldCost() const;

    qint64 huffmanFirst(const int16_t* block, uint64_t held, const HuffmanTable* table) const;
    qint64 huffmanRefine(const int16_t* block, uint64_t held, const HuffmanTable* table) const;
    qint64 arithmeticDc(const int16_t* block, int component, int shift);
    qint64 arithmeticFirst(const int16_t* block, uint64_t held, int first, int last, int shift) const;
    qint64 arithmeticRefine(const int16_t* block, uint64_t held) const;

    Kind kind_ = Kind::sequential;
    bool arithmetic_ = false;
    int Ss_ = 1, Se_ = 63, Al_ = 0;
    uint64_t band_ = 0, naturalBand_ = 0; // the scan's AC coefficients' places, in zigzag and natural order
    qint64 restartInterval_ = 0;
    qint64 units_ = 0;
    std::array<int, 4> predictions_{}; // the last DC value of each component, as the decoder predicts
    // Huffman: the AC table of each of the scan's components.
    std::array<const HuffmanTable*, 4> acTables_{};
};

}
