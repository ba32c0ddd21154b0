// The JPEG work bound at the edge its coded data sets: beyond twice a camera's photo of
// its size, a file may cost the decoder only what its coded data pays for, at a rate of
// its coding (a byte of arithmetic-coded data holds far more work than a Huffman-coded
// one). Files are opened from their bytes, as a drop carries them.
#include "JpegWriter.h"
#include "pixels/ImageFiles.h"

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

}
