#pragma once
// What every fuzz target shares: a Qt application on the offscreen platform, a broken
// promise reported as a crash so that libFuzzer keeps the input, and a scratch folder.
#include "pixels/ImageFiles.h"
#include "pixels/Picture.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzz {

// Pictures and text need a QGuiApplication; Qt's own chatter about damaged pictures is
// expected here and kept out of libFuzzer's log.
inline void startQt()
{
    static int argc = 1;
    static char name[] = "tarvex_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// A reader's promise beyond not crashing; a broken one stops the run with the input kept.
#define FUZZ_REQUIRE(cond)                                                                   \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "broken promise: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (0)

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder for the run, removed at exit; in memory when the machine offers it.
inline const QString& scratchFolder()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = qEnvironmentVariableIsSet("TMPDIR") ? std::make_unique<QTemporaryDir>()
                                                    : std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/tvxfuzz-XXXXXX"));
        if (!d->isValid())
            d = std::make_unique<QTemporaryDir>();
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

inline bool hasLineEnd(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// A folder of that name in the run's scratch folder, made if missing.
inline QString folder(const QString& name)
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

// Pictures outside a pictures folder, of a size no picture inside has: a reader that
// opened one shows it by the size of what it read.
constexpr int secretWidth = 13;
constexpr int secretHeight = 17;

inline bool isSecret(const PicturePtr& p)
{
    return p && p->width() == secretWidth && p->height() == secretHeight;
}

// One secret beside the pictures folder (in showFolder) and one in the scratch folder.
inline void writeSecrets(const QString& showFolder)
{
    const PicturePtr secret = Picture::create(secretWidth, secretHeight, Color(200, 40, 40));
    FUZZ_REQUIRE(secret && imagefiles::saveJpeg(*secret, showFolder + QStringLiteral("/secret.jpg")));
    FUZZ_REQUIRE(imagefiles::saveJpeg(*secret, scratchFolder() + QStringLiteral("/secret.jpg")));
}

}
