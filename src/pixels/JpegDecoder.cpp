#include "pixels/PictureDecoders.h"

#include "pixels/JpegWork.h"
#include "pixels/PictureCheck.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <type_traits>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>
// The entropy decoder's interface, through which each unit's coefficients are counted
// as soon as they are decoded: libjpeg offers no other place to see them.
#include <jpegint.h>

namespace imagefiles {

namespace {

// The decoder's errors and warnings end the decoding: a warning means damaged data,
// apart from those about the file's notes (revision, colour transform, ICC profile) and
// bytes left between segments, which leave the pixels whole.
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void stop(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // traces
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_BOGUS_ICC)
        return;
    // Bytes before a segment's marker, which some cameras and editors leave and the
    // decoder passes over. Before a restart marker they are a scan's data gone wrong.
    const int marker = info->err->msg_parm.i[1];
    if (code == JWRN_EXTRANEOUS_DATA && !(marker >= 0xD0 && marker <= 0xD7))
        return;
    stop(info);
}

void quiet(j_common_ptr) {}

// The file's bytes as the decoder reads them. Past their end it finds an end mark, once:
// a file that lacks only that mark decodes whole, while a scan whose data is cut short
// still meets the mark where it needs data, which the decoder warns of.
struct Source {
    jpeg_source_mgr manager;
    qsizetype size;
    bool ended;
    qint64 skipped; // bytes passed over unread: notes the decoder has no use for
};

void startSource(j_decompress_ptr) {}

boolean refill(j_decompress_ptr info)
{
    static const JOCTET endMark[2] = {0xFF, JPEG_EOI};
    auto* source = reinterpret_cast<Source*>(info->src);
    if (source->ended)
        WARNMS(info, JWRN_JPEG_EOF);
    source->ended = true;
    source->manager.next_input_byte = endMark;
    source->manager.bytes_in_buffer = sizeof endMark;
    return TRUE;
}

void skip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr& source = *info->src;
    auto* own = reinterpret_cast<Source*>(info->src);
    if (count > 0 && !own->ended)
        own->skipped += std::min<qint64>(count, qint64(source.bytes_in_buffer));
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        refill(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

// The bytes of the file the decoder has read one by one so far.
qint64 bytesRead(const Source& source)
{
    const qint64 consumed = source.ended ? source.size : source.size - qint64(source.manager.bytes_in_buffer);
    return consumed - source.skipped;
}

void endSource(j_decompress_ptr) {}

// The working memory the decoder may take beyond the picture itself. A progressive
// picture keeps all its coefficients: 64 of 2 bytes in each block of each of up to four
// components, their blocks padded to whole units (up to four blocks each way) and to
// the side's eighth. The most blocks come of the longest side by what is left of the
// largest area, and the decoder's rows and tables take a few megabytes besides.
constexpr qint64 mostBlocks = (picturecheck::maxSide / 8 + 4) * (picturecheck::maxPixels / picturecheck::maxSide / 8 + 4);
constexpr long decoderMemory = long(4 * mostBlocks * 64 * 2 + 64LL * 1024 * 1024);

// The work of the decoding, counted as it goes against the picture's budget: each scan
// as it starts, then each unit's coefficients as soon as they are decoded. Past the
// budget the decoding stops, the picture refused.
struct Work {
    jpeg_progress_mgr progress; // called before each step of the decoding
    boolean (*decode)(j_decompress_ptr, JBLOCKROW*); // the decoder's own decoding of units
    const Source* source;
    jpegwork::Frame frame;
    jpegwork::Meter meter;
    std::array<jpegwork::HuffmanTable, 8> tables; // the scan's: DC tables 0 to 3, then AC tables
    bool counting; // until the rest of the file is sure to stay within the budget
    std::vector<qint64> mostFrom; // the most the scans from each on may take
    int scan;
    qint64 bytesCounted;
    qint64 done, budget;
};

// The decoding's work, held as the decoder's client data for the whole decoding: the
// counting reaches it also after the steps are no longer reported.
Work& workOf(j_decompress_ptr info)
{
    return *static_cast<Work*>(info->client_data);
}

jpegwork::Frame frameOf(const jpeg_decompress_struct& info)
{
    jpegwork::Frame frame;
    frame.count = info.num_components;
    frame.arithmetic = info.arith_code;
    frame.wholeImage = info.inputctl->has_multiple_scans;
    for (int c = 0; c < frame.count; ++c) {
        const jpeg_component_info& k = info.comp_info[c];
        jpegwork::Component& component = frame.components[size_t(c)];
        component.h = k.h_samp_factor;
        component.v = k.v_samp_factor;
        component.blocks = qint64(k.width_in_blocks) * k.height_in_blocks;
    }
    jpegwork::markColourDifferences(frame,
                                    info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_YCCK);
    const auto unitsOf = [](qint64 side, int factor) { return (side + 8 * factor - 1) / (8 * factor); };
    frame.mcus = unitsOf(info.image_width, info.max_h_samp_factor) * unitsOf(info.image_height, info.max_v_samp_factor);
    return frame;
}

// A Huffman table of the scan, as the decoder reads it, into its place in `tables`; each
// is read once a scan.
const jpegwork::HuffmanTable* huffmanTable(const JHUFF_TBL* table, size_t place, unsigned& read,
                                           std::array<jpegwork::HuffmanTable, 8>& tables)
{
    if (!table)
        return nullptr;
    if (!(read >> place & 1))
        tables[place].set(&table->bits[1], table->huffval);
    read |= 1u << place;
    return &tables[place];
}

void checkBudget(j_decompress_ptr info, const Work& work)
{
    if (work.done > work.budget)
        stop(reinterpret_cast<j_common_ptr>(info));
}

static_assert(std::is_same_v<JCOEF, int16_t>);

boolean decodeCounted(j_decompress_ptr info, JBLOCKROW* unit)
{
    Work& work = workOf(info);
    if (!work.decode(info, unit))
        return FALSE;
    work.done += work.meter.unit(unit, info->MCU_membership, info->blocks_in_MCU);
    checkBudget(info, work);
    return TRUE;
}

// Counting stops for the rest of the file: no step is reported any more, and the decoder's
// own decoding of units is put back. A progressive decoder sets up its decoding of units
// afresh for each scan, but a sequential one keeps the one it has for all its scans.
void stopCounting(j_decompress_ptr info, Work& work)
{
    info->progress = nullptr;
    if (info->entropy->decode_mcu == decodeCounted)
        info->entropy->decode_mcu = work.decode;
}

// The scan the decoder has begun, with its Huffman tables read into `tables`.
jpegwork::Scan scanOf(const jpeg_decompress_struct& info, std::array<jpegwork::HuffmanTable, 8>& tables)
{
    jpegwork::Scan scan;
    scan.count = info.comps_in_scan;
    for (int i = 0; i < scan.count; ++i)
        scan.components[size_t(i)] = info.cur_comp_info[i]->component_index;
    scan.progressive = info.progressive_mode;
    scan.Ss = info.Ss;
    scan.Se = info.Se;
    scan.Ah = info.Ah;
    scan.Al = info.Al;
    scan.restartInterval = info.restart_interval;
    unsigned read = 0;
    for (int i = 0; i < scan.count && !info.arith_code; ++i) {
        const jpeg_component_info& k = *info.cur_comp_info[i];
        const int dc = k.dc_tbl_no & 3, ac = k.ac_tbl_no & 3;
        scan.dcTables[size_t(i)] = huffmanTable(info.dc_huff_tbl_ptrs[dc], size_t(dc), read, tables);
        scan.acTables[size_t(i)] = huffmanTable(info.ac_huff_tbl_ptrs[ac], size_t(4 + ac), read, tables);
    }
    return scan;
}

// Before each step: the bytes read since the last (the check counted all of them
// beforehand, so that counting them a step late lets no file pass); a scan that began,
// its entropy decoder, set up afresh for each scan, made to report what it decodes.
void onStep(j_common_ptr common)
{
    const auto info = reinterpret_cast<j_decompress_ptr>(common);
    Work& work = workOf(info);
    const qint64 read = bytesRead(*work.source);
    work.done += jpegwork::byteCost(work.frame, read - work.bytesCounted);
    work.bytesCounted = read;
    if (info->input_scan_number != work.scan) {
        work.scan = info->input_scan_number;
        // Once the rest of the file cannot take the work past the budget whatever it
        // holds, counting stops.
        const size_t next = size_t(work.scan - 1);
        if (next < work.mostFrom.size() && work.done + work.mostFrom[next] <= work.budget) {
            stopCounting(info, work);
            return;
        }
        const jpegwork::Scan scan = scanOf(*info, work.tables);
        work.done += jpegwork::scanCost(work.frame, scan, true);
        work.meter = jpegwork::Meter(work.frame, scan);
    }
    if (work.meter.needed() && info->entropy->decode_mcu != decodeCounted) {
        work.decode = info->entropy->decode_mcu;
        info->entropy->decode_mcu = decodeCounted;
    }
    checkBudget(info, work);
}

// CMYK as Adobe writes it, inverted: the ink's complement times the black's.
void cmykToRgb32(const uint8_t* in, uint32_t* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = 0xFF000000u | ((c * k + 127) / 255) << 16 | ((m * k + 127) / 255) << 8 | ((y * k + 127) / 255);
    }
}

// The largest of 8, 4 and 2 that divides the picture to no less than `atLeast`; 1 when
// there is no such, or no `atLeast`.
int fractionFor(QSize expected, QSize atLeast)
{
    if (!atLeast.isValid() || atLeast.isEmpty())
        return 1;
    for (int fraction : {8, 4, 2})
        if ((expected.width() + fraction - 1) / fraction >= atLeast.width()
            && (expected.height() + fraction - 1) / fraction >= atLeast.height())
            return fraction;
    return 1;
}

// The decoding itself, between setjmp and the decoder's calls: no object with a
// destructor lives in this frame, so a jump out of the decoder skips none.
bool decodeInto(jpeg_decompress_struct& info, Errors& errors, Source& source, Work& work, QSize expected,
                QSize atLeast, QImage& image, std::vector<uint8_t>& cmykRow)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    info.client_data = &work;
    info.mem->max_memory_to_use = decoderMemory;
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);
    if (int(info.image_width) != expected.width() || int(info.image_height) != expected.height()
        || info.num_components > 4)
        return false;
    if (work.counting) {
        work.frame = frameOf(info);
        work.done = jpegwork::startCost();
        info.progress = &work.progress;
    }
    // Smoothing the blocks of a progressive picture whose coefficients stop short of their
    // last bits is a guess at what they would hold; the picture is taken as coded.
    info.do_block_smoothing = FALSE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA; // BGRA bytes are RGB32 words here
    const int fraction = fractionFor(expected, atLeast);
    info.scale_num = 1;
    info.scale_denom = unsigned(fraction);
    const QSize size((expected.width() + fraction - 1) / fraction, (expected.height() + fraction - 1) / fraction);
    jpeg_start_decompress(&info);
    if (int(info.output_width) != size.width() || int(info.output_height) != size.height())
        return false;
    image = QImage(size, QImage::Format_RGB32);
    if (image.isNull())
        return false;
    if (cmyk)
        cmykRow.resize(size_t(size.width()) * 4);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        JSAMPROW row = cmyk ? cmykRow.data() : image.scanLine(y);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            return false;
        if (cmyk)
            cmykToRgb32(cmykRow.data(), reinterpret_cast<uint32_t*>(image.scanLine(y)), size.width(),
                        info.saw_Adobe_marker);
    }
    // Reads on to the end mark, so damage after the last row is found too.
    jpeg_finish_decompress(&info);
    return true;
}

} // namespace

QImage decodeJpeg(QByteArrayView bytes, QSize expected, QSize atLeast)
{
    jpeg_decompress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = stop;
    errors.manager.emit_message = onMessage;
    errors.manager.output_message = quiet;
    Source source{};
    source.size = bytes.size();
    source.manager.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.manager.bytes_in_buffer = size_t(bytes.size());
    source.manager.init_source = startSource;
    source.manager.fill_input_buffer = refill;
    source.manager.skip_input_data = skip;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = endSource;
    Work work{};
    work.progress.progress_monitor = onStep;
    work.source = &source;
    const std::optional<picturecheck::JpegWorkBounds> bounds = picturecheck::jpegWork(bytes);
    if (!bounds)
        return QImage();
    work.counting = bounds->most > bounds->budget;
    work.budget = bounds->budget;
    work.mostFrom = bounds->mostFrom;
    QImage image;
    std::vector<uint8_t> cmykRow;
    const bool whole = decodeInto(info, errors, source, work, expected, atLeast, image, cmykRow);
    jpeg_destroy_decompress(&info);
    return whole ? image : QImage();
}

}
