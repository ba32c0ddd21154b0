// A picture file opened as Backdrop > Import Image opens it (a TIFF read part by part
// where its parts lie, as they are checked and decoded) against the same bytes opened as
// a drop or a paste carries them: the same verdict, and the same pixels.
#include "FuzzSupport.h"
#include "pixels/ImageFiles.h"

#include <QFile>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFolder() + QStringLiteral("/picture");
    {
        QFile file(path);
        FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(file.write(bytes) == bytes.size());
    }
    const PicturePtr fromFile = imagefiles::openPicture(path);
    const PicturePtr fromBytes = imagefiles::pictureFromBytes(bytes);
    FUZZ_REQUIRE(bool(fromFile) == bool(fromBytes));
    if (!fromFile)
        return 0;
    FUZZ_REQUIRE(fromFile->width() == fromBytes->width() && fromFile->height() == fromBytes->height());
    const size_t rowBytes = size_t(fromFile->width()) * 4;
    for (int y = 0; y < fromFile->height(); ++y)
        FUZZ_REQUIRE(std::memcmp(fromFile->row(y), fromBytes->row(y), rowBytes) == 0);
    return 0;
}
