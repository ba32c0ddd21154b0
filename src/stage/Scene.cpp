// One scene: its record and its block in a show file.
#include "stage/Scene.h"

#include "lighting/LightControl.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"
#include "stage/Backdrop.h"
#include "stage/StageModel.h"

#include <cmath>

namespace {

const QString worklightOn = QStringLiteral("+W");
const QString worklightOff = QStringLiteral("-W");

ReadResult endedInside(const LineReader& in)
{
    return ReadResult::failure(in.lineNumber(), QStringLiteral("the text ends inside a scene"));
}

} // namespace

Scene::Scene() = default;
Scene::~Scene()
{
    // The copies link to one another; none outlives the record.
    theObjects_ = nullptr;
}

void Scene::setLight(const LightControl& light)
{
    const int n = light.num();
    if (n < 0 || n > dropLightCount)
        return;
    dropColorNames[size_t(n)] = light.getColorName();
    dropColors[size_t(n)] = light.getFilterColor();
    dropLevels[size_t(n)] = light.getLevel();
}

void Scene::getLight(LightControl& light) const
{
    const int n = light.num();
    if (n < 0 || n > dropLightCount)
        return;
    light.haveColor(dropColors[size_t(n)], dropColorNames[size_t(n)]);
    light.haveLevel(dropLevels[size_t(n)]);
}

PicturePtr Scene::pictureOrBlack() const
{
    PicturePtr picture = scenePicture_.picture();
    return picture ? picture : Picture::create(pictureWidth, pictureHeight, colors::black);
}

namespace {

// The file of a black stage picture, coded once: a save gives it to every scene that has
// no picture, rather than a picture of its own to each.
const QByteArray& blackPictureFile()
{
    static const QByteArray file = [] {
        const PicturePtr black = Picture::create(Scene::pictureWidth, Scene::pictureHeight, colors::black);
        return black ? imagefiles::encodeJpeg(black->image()) : QByteArray();
    }();
    return file;
}

} // namespace

void Scene::addModel(StageModel& model)
{
    model.freshenInfo();
    std::unique_ptr<StageModel> copy = model.clone();
    copy->setLink(theObjects_);
    theObjects_ = copy.get();
    copies_.push_back(std::move(copy));
}

void Scene::doSave(TextWriter& out, imagefiles::JpegBatch& pics,
                        const std::function<QString()>& nextPictureName) const
{
    const QString name = nextPictureName();
    out.writeLine(name);
    // A picture read from a show goes back as its file was; a scene whose picture went
    // missing is saved black, so every name has its file.
    if (!scenePicture_.jpeg().isEmpty())
        pics.addEncoded(name, scenePicture_.jpeg());
    else if (const PicturePtr picture = scenePicture_.picture())
        pics.add(name, picture);
    else if (!blackPictureFile().isEmpty())
        pics.addEncoded(name, blackPictureFile());

    const QChar blank(QLatin1Char(' '));
    out.writeLine(textnum::formatInt(dropNum) + blank + textnum::formatInt(dropCenterX_) + blank
                  + textnum::formatInt(dropCenterY_) + blank + textnum::formatFloat(dropMag_) + blank
                  + (works ? worklightOn : worklightOff) + QStringLiteral(" drop"));

    // A light that was never hung: its gobo is 0 and stays so, whatever the scene holds.
    LightControl scratch;
    scratch.setLampShown(false); // never drawn: no lamp label to measure
    for (int n = 1; n <= dropLightCount; ++n) {
        scratch.initLightControl(n, nullptr);
        getLight(scratch);
        scratch.save(out);
    }

    if (theObjects_)
        theObjects_->save(out, pics, nextPictureName);
    out.writeLine(endObjectsWord);
}

ReadResult Scene::doRead(LineReader& in, imagefiles::PictureFolder& pics, StageWindow* stage)
{
    using textnum::splitFields;
    ReadResult result;

    const QString name = in.readLine();
    if (in.readPastEnd())
        return endedInside(in);
    // Every scene picture is a stage picture: one of another size is made one as it is
    // read, so a scene costs the same whatever size its file claims. A show's stage
    // pictures are kept as their files until they are shown.
    scenePicture_ = pics.openPacked(name, QSize(pictureWidth, pictureHeight));

    const QStringList drop = splitFields(in.readLine());
    if (in.readPastEnd())
        return endedInside(in);
    auto field = [&drop](int i) { return i < drop.size() ? drop[i] : QString(); };
    dropNum = textnum::valInt(field(0));
    dropCenterX_ = textnum::valInt(field(1));
    dropCenterY_ = textnum::valInt(field(2));
    const float mag = float(textnum::valDouble(field(3)));
    // A magnification beyond single precision reads as the stage would limit it.
    dropMag_ = std::isfinite(mag) ? mag : backdrop::limitMag(mag);
    works = field(4).compare(worklightOn, Qt::CaseInsensitive) == 0;
    result.note(in.lineNumber(), textcheck::fieldCountProblem(drop, 6));

    LightControl scratch;
    scratch.setLampShown(false); // never drawn: no lamp label to measure
    for (int n = 1; n <= dropLightCount; ++n) {
        scratch.initLightControl(n, nullptr);
        result.note(scratch.open(in));
        if (in.readPastEnd())
            return endedInside(in);
        setLight(scratch);
    }

    for (QString line = in.readLine(); line.compare(endObjectsWord, Qt::CaseInsensitive) != 0; line = in.readLine()) {
        if (in.readPastEnd())
            return endedInside(in);
        StageModel model;
        model.initStageModel(stage);
        const ReadResult read = model.read(in, pics);
        // A record that lost its place: what follows is no longer this scene.
        if (in.readPastEnd() || (!read.ok && read.message == StageModelRecord::readErrorMessage))
            return read.ok ? endedInside(in) : read;
        result.note(read);
        addModel(model);
    }
    return result;
}
