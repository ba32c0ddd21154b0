#include "pixels/PictureDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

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
    bool ended;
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
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        refill(info);
    }
    if (count > 0) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= size_t(count);
    }
}

void endSource(j_decompress_ptr) {}

// The working memory the decoder may take beyond the picture itself: a progressive
// picture of the largest size keeps all its coefficients.
constexpr long decoderMemory = 512L * 1024 * 1024;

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
bool decodeInto(jpeg_decompress_struct& info, Errors& errors, Source& source, QSize expected, QSize atLeast,
                QImage& image, std::vector<uint8_t>& cmykRow)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = decoderMemory;
    info.src = &source.manager;
    jpeg_read_header(&info, TRUE);
    if (int(info.image_width) != expected.width() || int(info.image_height) != expected.height())
        return false;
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
    source.manager.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.manager.bytes_in_buffer = size_t(bytes.size());
    source.manager.init_source = startSource;
    source.manager.fill_input_buffer = refill;
    source.manager.skip_input_data = skip;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = endSource;
    QImage image;
    std::vector<uint8_t> cmykRow;
    const bool whole = decodeInto(info, errors, source, expected, atLeast, image, cmykRow);
    jpeg_destroy_decompress(&info);
    return whole ? image : QImage();
}

}
