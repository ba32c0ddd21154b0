// The JPEG work bound at the edge its coded data sets: beyond twice a camera's photo of
// its size, a file may cost the decoder only what its coded data pays for, at a rate of
// its coding (a byte of arithmetic-coded data holds far more work than a Huffman-coded
// one). Files are opened from their bytes, as a drop carries them.
#include "JpegWriter.h"
#include "pixels/ImageFiles.h"
#include "pixels/Picture.h"
#include "pixels/PictureCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

bool opens(const QByteArray& bytes)
{
    return imagefiles::pictureFromBytes(bytes) != nullptr;
}

// The least number for which the file opens, searched up to `most`; -1 when the file
// opens without, or not even with `most`.
int leastThatOpens(const std::function<QByteArray(int)>& file, int most)
{
    if (opens(file(0)) || !opens(file(most)))
        return -1;
    int refused = 0, taken = most;
    while (taken - refused > 1) {
        const int middle = refused + (taken - refused) / 2;
        (opens(file(middle)) ? taken : refused) = middle;
    }
    return taken;
}

// The file with so many bytes before its end mark: coded data of its last scan to the
// check, passed over by the decoder once the scan is decoded.
QByteArray withDataBeforeTheEnd(QByteArray jpeg, int bytes)
{
    return jpeg.insert(jpeg.lastIndexOf("\xFF\xD9"), QByteArray(bytes, char(0x5A)));
}

TEST(JpegWorkTest, AFileWhoseDataJustPaysForItsWorkOpensAndOneByteLessIsRefused)
{
    // Each file costs more than twice the camera's photo of its size on little data, and
    // opens only once enough bytes of data stand before its end mark: the least that pay
    // for its work, at a byte's rate in its coding. The counts are the rates': a Huffman
    // byte paying twice as much, or an arithmetic byte paying as a Huffman one, moves them.
    struct Case {
        const char* name;
        QByteArray file;
        int least;
    };
    // Grey, Huffman, progressive: an empty band passed over again and again, up to what a
    // file of no data may take, then a band of each block's last coefficient alone, which
    // costs the decoder far more than its few bits pay for.
    jpegwriter::Frame grey;
    grey.width = grey.height = 256;
    grey.scans = {{{0}, 0, 0, 0, 0}, {{0}, 1, 62, 0, 0}, {{0}, 63, 63, 0, 0}};
    std::vector<int> greyOrder = {0};
    greyOrder.insert(greyOrder.end(), 78, 1);
    greyOrder.push_back(2);
    const QByteArray lastCoefficient =
        jpegwriter::withScans(jpegwriter::write(grey, [](int, int, int, int k) { return k == 63 ? 1 : 0; }), greyOrder);
    // 4:4:4 colour, arithmetic, one sequential scan of alike coefficients, which
    // arithmetic coding packs into nearly nothing while the decoder still decides their
    // every bit.
    jpegwriter::Frame colour;
    colour.width = colour.height = 256;
    colour.colours = JCS_YCbCr;
    colour.arithmetic = true;
    const QByteArray alike = jpegwriter::write(colour, [](int, int, int, int k) { return k ? 1024 : 0; });
    const Case cases[] = {
        {"grey, Huffman: each block's last coefficient after an empty band passed over 78 times", lastCoefficient, 188},
        {"4:4:4 colour, arithmetic: every AC coefficient 1024", alike, 47143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.isEmpty());
        const auto file = [&](int bytes) { return withDataBeforeTheEnd(c.file, bytes); };
        const int least = leastThatOpens(file, 1 << 16);
        EXPECT_EQ(least, c.least);
        if (least < 0)
            continue;
        EXPECT_TRUE(opens(file(least)));
        EXPECT_FALSE(opens(file(least - 1)));
    }
}

TEST(JpegWorkTest, SequentialScansOfAComponentEachOpenWithTheirPixelsWhereverTheCountingStops)
{
    // A sequential file whose components come in scans of their own, the first scan again
    // and again: past some repeats the most its coefficients could hold might pass the
    // budget, so the decoder counts what they hold from the first scan on, and stops
    // counting in the middle of the file, once the scans left cannot pass the budget
    // whatever they hold. A sequential Huffman decoder keeps one way of decoding units for
    // all its scans, the one that counts included, unless the counting takes it out. Each
    // file the check takes opens, with the pixels of the same scans without the repeats.
    // Standard Huffman tables (as cameras write) hold codes far longer than any the data
    // uses, and arithmetic coding may pack any number of decisions into a byte, so the
    // most the data could cost is far above what it does.
    const jpegwriter::Coefficients gradient = [](int c, int x, int y, int k) {
        return k == 0 ? ((x + 2 * y + 7 * c) % 50) * 8 - 200 : 0;
    };
    jpegwriter::Frame colour, cmyk, arithmetic;
    colour.width = colour.height = cmyk.width = cmyk.height = arithmetic.width = arithmetic.height = 64;
    colour.colours = arithmetic.colours = JCS_YCbCr;
    cmyk.colours = JCS_CMYK;
    colour.standardTables = cmyk.standardTables = true;
    arithmetic.arithmetic = true;
    for (jpegwriter::Frame* f : {&colour, &cmyk, &arithmetic})
        for (int c = 0; c < (f->colours == JCS_CMYK ? 4 : 3); ++c)
            f->scans.push_back({{c}, 0, 63, 0, 0});
    const struct {
        const char* name;
        const jpegwriter::Frame& frame;
    } cases[] = {
        {"4:4:4 colour, standard Huffman tables", colour},
        {"CMYK, standard Huffman tables", cmyk},
        {"4:4:4 colour, arithmetic coded", arithmetic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray file = jpegwriter::write(c.frame, gradient);
        ASSERT_FALSE(file.isEmpty());
        std::vector<int> order(c.frame.scans.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = int(i);
        const PicturePtr once = imagefiles::pictureFromBytes(jpegwriter::withScans(file, order));
        ASSERT_TRUE(once);
        int counted = 0;
        for (int repeats = 1;; ++repeats) {
            order.push_back(0);
            const QByteArray bytes = jpegwriter::withScans(file, order);
            const std::optional<picturecheck::JpegWorkBounds> bounds = picturecheck::jpegWork(bytes);
            if (!bounds)
                break; // refused from its headers: too many passes for the budget
            counted += bounds->most > bounds->budget;
            SCOPED_TRACE(testing::Message() << repeats << " repeats");
            const PicturePtr picture = imagefiles::pictureFromBytes(bytes);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->image(), once->image());
        }
        EXPECT_GT(counted, 0);
    }
}

}
