// Pictures imported, dropped or pasted as the stage's backdrop, PICT included.
#include "FuzzSupport.h"
#include "pixels/ImageFiles.h"
#include "stage/Backdrop.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzz::scratchFolder() + QStringLiteral("/backdrop");
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    const PicturePtr pic = imagefiles::openPicture(path);
    if (!pic)
        return 0;
    // A picture opened has a size the stage can hold.
    FUZZ_REQUIRE(pic->width() > 0 && pic->height() > 0);
    FUZZ_REQUIRE(qint64(pic->width()) * pic->height() <= 64LL * 1024 * 1024);
    // And it is opaque, whatever its file left where alpha would be.
    for (int y = 0; y < pic->height(); ++y)
        for (int x = 0; x < pic->width(); ++x)
            FUZZ_REQUIRE(pic->row(y)[x] >> 24 == 0xFFu);

    // The stage takes it as its backdrop: a 32-bit copy, fitted into the view.
    const PicturePtr copy = Picture::create(pic->width(), pic->height(), colors::white);
    if (!copy)
        return 0;
    copy->drawPicture(*pic, 0, 0);
    const float mag = backdrop::limitMag(backdrop::fitMag(pic->width(), pic->height()));
    FUZZ_REQUIRE(mag >= backdrop::minMag && mag <= backdrop::maxMag);
    const QRect source = backdrop::viewSource(pic->width() / 2, pic->height() / 2, mag);
    FUZZ_REQUIRE(source.width() > 0 && source.height() > 0);
    return 0;
}
