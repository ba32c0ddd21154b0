#pragma once
// JPEG files written through libjpeg itself, for what Qt's writer does not offer:
// arithmetic coding, restart markers and progressive files of any scan list. The tests,
// the benchmarks and the fuzz seeds make their JPEG files here, at run time.
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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
    bool arithmetic = false;
    // libjpeg's own progression, as cjpeg -progressive writes it.
    bool progressive = false;
    // A scan list of one's own, progressive; empty: none.
    std::vector<Scan> scans;
    // A restart marker every so many rows of MCUs; 0: none.
    int restartRows = 0;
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
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = grey ? 1 : 4;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGRX; // RGB32 words are BGRX bytes here
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.quality, TRUE);
    info.arith_code = o.arithmetic;
    info.optimize_coding = !o.arithmetic;
    info.restart_in_rows = o.restartRows;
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
    std::vector<jpeg_scan_info> script;
    for (const Scan& s : o.scans) {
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
    jpeg_compress_struct info{};
    detail::Errors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = detail::stop;
    std::vector<uint8_t> row(size_t(image.width()) * size_t(image.depth() / 8));
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool written = detail::compress(info, errors, image, o, script, row, &out, &size);
    jpeg_destroy_compress(&info);
    QByteArray bytes = written ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    std::free(out);
    return bytes;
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

} // namespace jpegwriter
