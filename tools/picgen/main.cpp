// Renders the program's bundled pictures at build time: the model pictures of the
// "Models" folder and the built-in pictures looked up by number (the face, the gobo,
// the tool boxes and the slide-show buttons), with the resource file that lists them.
//
//   tarvex_picgen --models DIR --pictures DIR [--sheets DIR]
//
// --sheets also writes, per model, a contact sheet of a dozen views lit in white over
// a plain backdrop, for looking at the lighting.

#include "Artwork.h"
#include "Figures.h"
#include "pixels/PictureNumbers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {


// Runs job(0 .. count - 1) on every core.
void parallelFor(int count, const std::function<void(int)>& job)
{
    std::atomic<int> next{0};
    const int workers = std::max(1, std::min(int(std::thread::hardware_concurrency()), count));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (int i = next++; i < count; i = next++)
                job(i);
        });
    for (std::thread& t : threads)
        t.join();
}

bool writePng(const QImage& image, const QString& path, QString& error)
{
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        error = path + QStringLiteral(": ") + writer.errorString();
        return false;
    }
    return true;
}

// A view of the strip turned positive and laid over a plain backdrop the way the
// studio shows it: the figure through its silhouette, the deck below the floor line.
QImage litView(const QImage& strip, int position)
{
    QImage view(ModelRenderer::viewWidth, ModelRenderer::viewHeight, QImage::Format_RGB32);
    for (int y = 0; y < view.height(); ++y) {
        const auto* mask = reinterpret_cast<const uint32_t*>(strip.constScanLine(y));
        const auto* lit = reinterpret_cast<const uint32_t*>(strip.constScanLine(position * view.height() + y));
        auto* out = reinterpret_cast<uint32_t*>(view.scanLine(y));
        for (int x = 0; x < view.width(); ++x) {
            const bool shown = (y > 0 && (mask[x] & 0xFFFFFFu) == 0) || y >= ModelRenderer::floorLine;
            out[x] = shown ? 0xFF000000u | (~lit[x] & 0xFFFFFFu) : 0xFF283040u;
        }
    }
    return view;
}

QImage contactSheet(const QImage& strip)
{
    static const int positions[] = {30, 2, 1, 3, 28, 66, 8, 10, 16, 48, 6, 69};
    const int columns = 4, w = ModelRenderer::viewWidth, h = ModelRenderer::viewHeight;
    QImage sheet(columns * (w + 4), 3 * (h + 4), QImage::Format_RGB32);
    sheet.fill(0xFF000000u);
    QPainter p(&sheet);
    for (int i = 0; i < 12; ++i)
        p.drawImage((i % columns) * (w + 4), (i / columns) * (h + 4), litView(strip, positions[i]));
    return sheet;
}

// The resource file naming every numbered picture, written last and in one piece so
// that its presence means the pictures are complete.
bool writeResourceList(const QString& folder, const QList<int>& numbers, QString& error)
{
    QSaveFile file(QDir(folder).filePath(QStringLiteral("pictures.qrc")));
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/pictures\">\n";
    for (int n : numbers)
        text += "  <file>" + QByteArray::number(n) + ".png</file>\n";
    text += "</qresource>\n</RCC>\n";
    file.write(text);
    if (!file.commit()) {
        error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "tarvex_picgen: %s\n", qPrintable(message));
    return 1;
}

}

int main(int argc, char** argv)
{
    QString modelsDir, picturesDir, sheetsDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--models"))
            modelsDir = value;
        else if (option == QLatin1String("--pictures"))
            picturesDir = value;
        else if (option == QLatin1String("--sheets"))
            sheetsDir = value;
        else
            return fail(QStringLiteral("unknown option ") + option);
    }
    if (modelsDir.isEmpty() || picturesDir.isEmpty() || argc % 2 == 0)
        return fail(QStringLiteral("usage: tarvex_picgen --models DIR --pictures DIR [--sheets DIR]"));
    for (const QString& dir : {modelsDir, picturesDir, sheetsDir})
        if (!dir.isEmpty() && !QDir().mkpath(dir))
            return fail(QStringLiteral("cannot make ") + dir);

    QElapsedTimer clock;
    clock.start();

    // The face is a model picture like the others; it only lands elsewhere.
    std::vector<std::unique_ptr<ModelRenderer>> renderers;
    for (ModelPlan& plan : bundledModels())
        renderers.push_back(std::make_unique<ModelRenderer>(std::move(plan)));
    renderers.push_back(std::make_unique<ModelRenderer>(facePortrait()));
    const int modelCount = int(renderers.size());
    const int faceIndex = modelCount - 1;

    std::mutex errorLock;
    QStringList errors;
    auto report = [&](const QString& e) {
        std::lock_guard<std::mutex> guard(errorLock);
        errors << e;
    };

    parallelFor(modelCount, [&](int m) {
        QString error;
        if (!renderers[size_t(m)]->prepare(error))
            report(renderers[size_t(m)]->name() + QStringLiteral(": ") + error);
    });
    if (!errors.isEmpty())
        return fail(errors.join(QStringLiteral("; ")));

    const int positions = ModelRenderer::positions;
    parallelFor(modelCount * positions,
                [&](int task) { renderers[size_t(task / positions)]->renderView(task % positions + 1); });

    // A model no longer bundled must not linger in the folder.
    QDir models(modelsDir);
    QStringList written;
    for (int m = 0; m < faceIndex; ++m)
        written << renderers[size_t(m)]->name() + QStringLiteral(".tmd");
    for (const QString& old : models.entryList({QStringLiteral("*.tmd")}, QDir::Files))
        if (!written.contains(old))
            models.remove(old);

    parallelFor(modelCount, [&](int m) {
        const ModelRenderer& r = *renderers[size_t(m)];
        const QString path = m == faceIndex ? QDir(picturesDir).filePath(QString::number(pictures::face) + ".png")
                                            : models.filePath(written[m]);
        QString error;
        if (!r.save(path, error))
            report(path + QStringLiteral(": ") + error);
        if (!sheetsDir.isEmpty() && !writePng(contactSheet(r.strip()),
                                              QDir(sheetsDir).filePath(r.name() + ".png"), error))
            report(error);
    });

    const struct {
        int number;
        QImage (*draw)();
    } pictures[] = {
        {pictures::buttonBack, artwork::buttonBack}, {pictures::buttonFinal, artwork::buttonFinal},
        {pictures::buttonNext, artwork::buttonNext}, {pictures::buttonPlay, artwork::buttonPlay},
        {pictures::buttonFirst, artwork::buttonFirst}, {pictures::paintBrush, artwork::paintBrush},
        {pictures::lightBox, artwork::lightBox},     {pictures::goboPile, artwork::goboPile},
        {pictures::leafGobo, artwork::leafGobo},
        {pictures::bookBlue, artwork::bookBlue},     {pictures::bookBlueOpen, artwork::bookBlueOpen},
        {pictures::docWhite, artwork::docWhite},
    };
    QList<int> numbers;
    for (const auto& picture : pictures) {
        QString error;
        if (!writePng(picture.draw(), QDir(picturesDir).filePath(QString::number(picture.number) + ".png"), error))
            report(error);
        numbers << picture.number;
    }
    numbers << pictures::face;
    if (!errors.isEmpty())
        return fail(errors.join(QStringLiteral("; ")));
    QString error;
    if (!writeResourceList(picturesDir, numbers, error))
        return fail(error);

    std::printf("tarvex_picgen: %d models and %d pictures in %.2f s\n", faceIndex, int(numbers.size()),
                double(clock.elapsed()) / 1000.0);
    return 0;
}
