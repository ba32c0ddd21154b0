#include "platform/Resources.h"

#include "pixels/ImageFiles.h"

#include <map>

// The pictures are compiled into the library; a static library must pull its
// resources in by name.
static void initBuiltInPictures()
{
#ifdef TVX_BUILT_PICTURES
    Q_INIT_RESOURCE(tvx_pictures);
#endif
}

PicturePtr resourcePicture(int number)
{
    static std::map<int, PicturePtr> loaded;
    const auto known = loaded.find(number);
    if (known != loaded.end())
        return known->second;

    static const bool ready = (initBuiltInPictures(), true);
    (void)ready;
    PicturePtr picture = imagefiles::openPicture(QStringLiteral(":/pictures/%1.png").arg(number));
    loaded.emplace(number, picture);
    return picture;
}
