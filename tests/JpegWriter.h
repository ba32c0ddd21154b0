#pragma once
// JPEG files written through libjpeg itself, for what Qt's writer does not offer:
// arithmetic coding, restart markers, every colour space and sampling, progressive files
// of any scan list, files of coefficients chosen one by one, and scans put in an order
// no encoder would write. The tests, the benchmarks and the fuzz seeds make their JPEG
// files here, at run time.
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace jpegwriter {

// One scan of a progressive JPEG: its components (indices into the frame's), the band
// of coefficients Ss..Se and the bit positions Ah (before) and Al (after this scan).
struct Scan {
    std::vector<int> components;
    int Ss = 0, Se = 63, Ah = 0, Al = 0;
};

struct Options {
    int quality = 90;
    // How the colours are coded: brightness and colour differences (the first at `h` x
    // `v` the resolution of the others, 2 x 2 as cjpeg writes), RGB, CMYK or YCCK (from
    // the picture's RGB: inks 255 - R, G, B, no black), or grey for a Grayscale8 picture.
    J_COLOR_SPACE colours = JCS_YCbCr;
    int h = 2, v = 2;
    bool arithmetic = false;
    // libjpeg's own progression, as cjpeg -progressive writes it.
    bool progressive = false;
    // A scan list of one's own, progressive; empty: none.
    std::vector<Scan> scans;
    // A restart marker every so many rows of MCUs, or else every so many MCUs; 0: none.
    int restartRows = 0;
    int restartUnits = 0;
};

namespace detail {
struct Errors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};
[[noreturn]] inline void stop(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1);
}

inline std::vector<jpeg_scan_info> scriptOf(const std::vector<Scan>& scans)
{
    std::vector<jpeg_scan_info> script;
    for (const Scan& s : scans) {
        jpeg_scan_info scan{};
        scan.comps_in_scan = int(s.components.size());
        for (size_t i = 0; i < s.components.size() && i < MAX_COMPS_IN_SCAN; ++i)
            scan.component_index[i] = s.components[i];
        scan.Ss = s.Ss;
        scan.Se = s.Se;
        scan.Ah = s.Ah;
        scan.Al = s.Al;
        script.push_back(scan);
    }
    return script;
}

// The file `compress(info, errors, out, size)` writes through a compressor of its own;
// empty when it fails.
template <typename Compress> QByteArray written(Compress compress)
{
    jpeg_compress_struct info{};
    Errors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = stop;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool whole = compress(info, errors, &out, &size);
    jpeg_destroy_compress(&info);
    QByteArray bytes = whole ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    std::free(out);
    return bytes;
}

// Between setjmp and libjpeg's calls no object with a destructor lives.
inline bool compress(jpeg_compress_struct& info, Errors& errors, const QImage& image, const Options& o,
                     const std::vector<jpeg_scan_info>& script, std::vector<uint8_t>& row, unsigned char** out,
                     unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const bool inks = o.colours == JCS_CMYK || o.colours == JCS_YCCK;
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = grey ? 1 : 4;
    // RGB32 words are BGRX bytes here
    info.in_color_space = grey ? JCS_GRAYSCALE : inks ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    if (!grey)
        jpeg_set_colorspace(&info, o.colours);
    if (o.colours == JCS_YCbCr && !grey) {
        info.comp_info[0].h_samp_factor = o.h;
        info.comp_info[0].v_samp_factor = o.v;
    }
    jpeg_set_quality(&info, o.quality, TRUE);
    info.arith_code = o.arithmetic;
    info.optimize_coding = !o.arithmetic;
    info.restart_in_rows = o.restartRows;
    info.restart_interval = unsigned(o.restartUnits);
    if (o.progressive)
        jpeg_simple_progression(&info);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const uchar* line = image.constScanLine(int(info.next_scanline));
        std::copy(line, line + row.size(), row.begin());
        if (inks)
            for (size_t x = 0; x + 3 < row.size(); x += 4) {
                std::swap(row[x], row[x + 2]);
                row[x] = uint8_t(255 - row[x]);
                row[x + 1] = uint8_t(255 - row[x + 1]);
                row[x + 2] = uint8_t(255 - row[x + 2]);
                row[x + 3] = 0;
            }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace detail

// The picture (RGB32, written as YCbCr with colour at half resolution as cjpeg does, or
// Grayscale8) as a JPEG file; empty when libjpeg refuses the options.
inline QByteArray write(const QImage& picture, const Options& o = Options())
{
    const QImage image = picture.format() == QImage::Format_Grayscale8 ? picture
                                                                       : picture.convertToFormat(QImage::Format_RGB32);
    const std::vector<jpeg_scan_info> script = detail::scriptOf(o.scans);
    std::vector<uint8_t> row(size_t(image.width()) * size_t(image.depth() / 8));
    return detail::written([&](jpeg_compress_struct& info, detail::Errors& errors, unsigned char** out,
                               unsigned long* size) {
        return detail::compress(info, errors, image, o, script, row, out, size);
    });
}

// A progressive scan list: the DC coefficients of every component in one scan, then for
// each component `perComponent` scans of its AC coefficients, in bands, each band taken
// bit by bit over up to 11 scans (as many as 8-bit data allows). Every scan takes the
// decoder over all the blocks of its component once more.
inline std::vector<Scan> progressiveScans(int components, int perComponent)
{
    constexpr int mostLevels = 11;
    std::vector<Scan> scans;
    Scan dc;
    for (int c = 0; c < components; ++c)
        dc.components.push_back(c);
    dc.Se = 0;
    scans.push_back(dc);
    const int bands = std::clamp((perComponent + mostLevels - 1) / mostLevels, 1, 63);
    for (int c = 0; c < components; ++c)
        for (int b = 0; b < bands; ++b) {
            const int levels = std::min(perComponent / bands + (b < perComponent % bands ? 1 : 0), mostLevels);
            const int first = 1 + 63 * b / bands, last = 63 * (b + 1) / bands;
            scans.push_back({{c}, first, last, 0, levels - 1});
            for (int al = levels - 2; al >= 0; --al)
                scans.push_back({{c}, first, last, al + 1, al});
        }
    return scans;
}

// --- Coefficients chosen one by one --------------------------------------------------

// A frame to fill with coefficients of one's choosing, every one quantized by 1.
struct Frame {
    int width = 64, height = 64;
    J_COLOR_SPACE colours = JCS_GRAYSCALE; // JCS_GRAYSCALE, JCS_YCbCr, JCS_RGB, JCS_CMYK or JCS_YCCK
    std::vector<std::pair<int, int>> sampling; // each component's h x v; missing: 1 x 1
    bool arithmetic = false;
    bool progressive = false; // libjpeg's own progression
    std::vector<Scan> scans; // a scan list of one's own; none: one scan of them all
    int restartUnits = 0; // a restart marker every so many units; 0: none
    // Huffman codes of the standard tables, as cameras and encoders not told to optimise
    // write them, rather than codes made for the data.
    bool standardTables = false;
};

// The coefficient of component c's block at x, y (in blocks) at place k (0 to 63, in
// rows of the block, not zigzag).
using Coefficients = std::function<int(int c, int x, int y, int k)>;

namespace detail {
inline bool writeCoefficients(jpeg_compress_struct& info, Errors& errors, const Frame& f, const Coefficients& value,
                              const std::vector<jpeg_scan_info>& script, unsigned char** out, unsigned long* size)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    const int count = f.colours == JCS_GRAYSCALE ? 1 : f.colours == JCS_CMYK || f.colours == JCS_YCCK ? 4 : 3;
    info.image_width = JDIMENSION(f.width);
    info.image_height = JDIMENSION(f.height);
    info.input_components = count;
    info.in_color_space = f.colours;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, f.colours);
    unsigned ones[64];
    std::fill(ones, ones + 64, 1u);
    jpeg_add_quant_table(&info, 0, ones, 100, TRUE);
    jpeg_add_quant_table(&info, 1, ones, 100, TRUE);
    int mostH = 1, mostV = 1;
    for (int c = 0; c < count; ++c) {
        const auto [h, v] = size_t(c) < f.sampling.size() ? f.sampling[size_t(c)] : std::pair(1, 1);
        info.comp_info[c].h_samp_factor = h;
        info.comp_info[c].v_samp_factor = v;
        mostH = std::max(mostH, h);
        mostV = std::max(mostV, v);
    }
    info.arith_code = f.arithmetic;
    info.optimize_coding = !f.arithmetic && !f.standardTables;
    info.restart_interval = unsigned(f.restartUnits);
    if (f.progressive)
        jpeg_simple_progression(&info);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = int(script.size());
    }
    // Each component's blocks, padded to whole units of its sampling, as the writer
    // reads them.
    jvirt_barray_ptr arrays[4];
    int across[4], down[4];
    for (int c = 0; c < count; ++c) {
        const jpeg_component_info& k = info.comp_info[c];
        across[c] = (f.width * k.h_samp_factor + 8 * mostH - 1) / (8 * mostH);
        down[c] = (f.height * k.v_samp_factor + 8 * mostV - 1) / (8 * mostV);
        across[c] = (across[c] + k.h_samp_factor - 1) / k.h_samp_factor * k.h_samp_factor;
        down[c] = (down[c] + k.v_samp_factor - 1) / k.v_samp_factor * k.v_samp_factor;
        arrays[c] = info.mem->request_virt_barray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, TRUE,
                                                  JDIMENSION(across[c]), JDIMENSION(down[c]),
                                                  JDIMENSION(k.v_samp_factor));
    }
    jpeg_write_coefficients(&info, arrays);
    for (int c = 0; c < count; ++c) {
        const int rows = info.comp_info[c].v_samp_factor;
        for (int y = 0; y < down[c]; y += rows) {
            JBLOCKARRAY blocks = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                                              JDIMENSION(y), JDIMENSION(rows), TRUE);
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < across[c]; ++x)
                    for (int k = 0; k < 64; ++k)
                        blocks[r][x][k] = JCOEF(value(c, x, y + r, k));
        }
    }
    jpeg_finish_compress(&info);
    return true;
}
} // namespace detail

// The frame holding the coefficients as a JPEG file; empty when libjpeg refuses them.
inline QByteArray write(const Frame& f, const Coefficients& value)
{
    const std::vector<jpeg_scan_info> script = detail::scriptOf(f.scans);
    return detail::written([&](jpeg_compress_struct& info, detail::Errors& errors, unsigned char** out,
                               unsigned long* size) {
        return detail::writeCoefficients(info, errors, f, value, script, out, size);
    });
}

// --- Scans in any order ----------------------------------------------------------------------

// A JPEG's scans, each with the table segments before it, put again in the order given
// (indices into its scans, any of them any number of times) after everything before
// its first scan, and an end mark. Encoders refuse to write most such orders; decoders
// take many of them.
inline QByteArray withScans(const QByteArray& jpeg, const std::vector<int>& order)
{
    const auto at = [&](qsizetype i) { return uint8_t(jpeg[i]); };
    QByteArray head = jpeg.left(2), tables;
    std::vector<QByteArray> scans;
    qsizetype pos = 2;
    while (pos + 4 <= jpeg.size() && at(pos) == 0xFF && at(pos + 1) != 0xD9) {
        const uint8_t marker = at(pos + 1);
        const qsizetype length = at(pos + 2) << 8 | at(pos + 3);
        qsizetype end = pos + 2 + length;
        if (marker == 0xDA) // the scan's data runs to the next marker that is not a restart
            while (end + 1 < jpeg.size() && !(at(end) == 0xFF && at(end + 1) != 0 && (at(end + 1) & 0xF8) != 0xD0))
                ++end;
        const QByteArray segment = jpeg.mid(pos, end - pos);
        if (marker == 0xDA) {
            scans.push_back(tables + segment);
            tables.clear();
        } else if (scans.empty() && marker != 0xC4 && marker != 0xCC && marker != 0xDD) {
            head += segment;
        } else {
            tables += segment;
        }
        pos = end;
    }
    QByteArray out = head;
    for (int i : order)
        out += scans.at(size_t(i));
    return out.append("\xFF\xD9", 2);
}

} // namespace jpegwriter

