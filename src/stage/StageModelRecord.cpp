// A model's record in a show file, with its picture and mask files, and its copy.
#include "stage/StageModel.h"

#include "lighting/ModelPictures.h"
#include "lighting/LightingSnapshot.h"
#include "pixels/ImageFiles.h"
#include "pixels/TextFile.h"

namespace {

// The lighting of a studio has this many positions.
constexpr int studioLightCount = 70;
// Masks come back from JPEG noisy: darker than this is the figure, the rest is not.
constexpr int maskThreshold = 128;

// Places and sizes far beyond any stage are damage: the stage adds them to one another
// in its rectangles, where numbers near the integers' limit would overflow.
QString beyondReach(const QString& line, std::initializer_list<int> numbers)
{
    constexpr int reach = 1 << 20;
    for (const int n : numbers)
        if (n < -reach || n > reach)
            return QStringLiteral("the %1 line's %2 is beyond %3").arg(line).arg(n).arg(reach);
    return QString();
}

// The mask file drawn into pic's mask at (0, 0), each pixel opaque or transparent.
void applyMaskFile(Picture& pic, const Picture& maskFile)
{
    PicturePtr mask = pic.hasMask() ? pic.mask() : pic.createMask(0);
    if (!mask)
        return;
    const int w = std::min(mask->width(), maskFile.width());
    const int h = std::min(mask->height(), maskFile.height());
    const uint32_t opaque = colors::black.argb();
    const uint32_t clear = colors::white.argb();
    for (int y = 0; y < h; ++y) {
        const uint32_t* from = maskFile.row(y);
        uint32_t* to = mask->row(y);
        for (int x = 0; x < w; ++x)
            to[x] = Picture::greyOf(from[x]) < maskThreshold ? opaque : clear;
    }
}

} // namespace

StageModelRecord::StageModelRecord() = default;
StageModelRecord::~StageModelRecord() = default;

PicturePtr StageModelRecord::noModelPicture()
{
    PicturePtr p = Picture::create(10, 10, colors::black);
    if (p && !p->createMask(255))
        return nullptr;
    return p;
}

std::unique_ptr<StageModelRecord> StageModelRecord::clone() const
{
    auto copy = std::make_unique<StageModelRecord>();
    copy->initStageModelRecord();
    copy->boxHeight = boxHeight;
    copy->boxLeft = boxLeft;
    copy->boxTop = boxTop;
    copy->boxWidth = boxWidth;
    copy->canvasLeft = canvasLeft;
    copy->canvasTop = canvasTop;
    copy->modelName = modelName;
    copy->flip = flip;
    copy->isClone = isClone;
    copy->isFlat = isFlat;
    copy->isFixSize = isFixSize;
    if (keptAsFiles()) {
        // Shared, not copied: the copy decodes its own picture when it is shown.
        copy->picFile_ = picFile_;
        copy->maskFile_ = maskFile_;
    } else if (pic) {
        copy->pic = Picture::create(pic->width(), pic->height(), colors::black);
        if (copy->pic) {
            copy->pic->drawPicture(*pic, 0, 0);
            if (pic->hasMask())
                copy->pic->setMask(pic->mask()->clone());
        }
    }
    if (theLightingSnapshot)
        copy->theLightingSnapshot = theLightingSnapshot->clone();
    return copy;
}

const PicturePtr& StageModelRecord::picture()
{
    if (pic || picFile_.isEmpty())
        return pic;
    pic = imagefiles::pictureFromBytes(picFile_);
    if (!pic) {
        // Files that passed their checks yet do not decode: as a missing picture.
        picFile_.clear();
        maskFile_.clear();
        pic = noModelPicture();
        return pic;
    }
    if (PicturePtr maskFile = imagefiles::pictureFromBytes(maskFile_))
        applyMaskFile(*pic, *maskFile);
    decodedFromFiles_ = imagefiles::PictureStamp(pic);
    return pic;
}

bool StageModelRecord::keptAsFiles() const
{
    return !picFile_.isEmpty() && (!pic || decodedFromFiles_.unchanged(pic));
}

void StageModelRecord::addPictureFiles(imagefiles::JpegBatch& pics, const QString& name) const
{
    const PicturePtr shown = pic ? pic : noModelPicture();
    // The model on black, and its silhouette (black where the figure is). A picture that
    // cannot be made writes no file, which the reader takes as a model without a picture.
    // Both are made while the batch encodes, on every core.
    pics.addMade(name, [shown] {
        PicturePtr onBlack = Picture::create(shown->width(), shown->height(), colors::black);
        if (onBlack)
            onBlack->drawPicture(*shown, 0, 0);
        return onBlack;
    });
    if (shown->hasMask())
        pics.add(QLatin1Char('m') + name, shown->mask());
    else
        pics.addMade(QLatin1Char('m') + name,
                     [shown] { return Picture::create(shown->width(), shown->height(), colors::black); });
}

void StageModelRecord::save(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const
{
    out.writeLine(QStringLiteral("object"));
    out.writeLine(modelName);
    out.writeLine(QStringLiteral("%1 %2 %3 %4 box").arg(boxLeft).arg(boxTop).arg(boxWidth).arg(boxHeight));
    out.writeLine(QStringLiteral("%1 %2 canvas").arg(canvasLeft).arg(canvasTop));
    const QString name = nextPictureName();
    out.writeLine(name);
    if (keptAsFiles()) {
        pics.addEncoded(name, picFile_);
        pics.addEncoded(QLatin1Char('m') + name, maskFile_);
    } else {
        addPictureFiles(pics, name);
    }


    // A model mirrored in its own studio is mirrored too: its reader trusts the flags.
    const bool mirrored = flip || (theLightingSnapshot && theLightingSnapshot->flip);
    if (isClone || mirrored || isFlat || isFixSize) {
        out.writeLine(QStringLiteral("clone"));
        QString flags;
        if (isClone)
            flags += QLatin1String("clone ");
        if (mirrored)
            flags += QLatin1String("flip ");
        if (isFlat)
            flags += QLatin1String("flat ");
        if (isFixSize)
            flags += QLatin1String("fixsize ");
        out.writeLine(flags);
    }
    out.writeLine(QStringLiteral("studio"));
    if (theLightingSnapshot) {
        theLightingSnapshot->save(out);
    } else {
        LightingSnapshot dark;
        dark.initLightingSnapshot(studioLightCount);
        dark.flip = mirrored;
        dark.save(out);
    }
}

ReadResult StageModelRecord::read(LineReader& in, imagefiles::PictureFolder& pics)
{
    using textnum::splitFields;
    using textnum::valInt;
    ReadResult result;
    auto ended = [&in] { return in.readPastEnd() ? ReadResult::failure(in.lineNumber(), readErrorMessage) : ReadResult(); };

    modelName = in.readLine();
    const QStringList box = splitFields(in.readLine());
    auto field = [](const QStringList& f, int n) { return n < f.size() ? f[n] : QString(); };
    boxLeft = valInt(field(box, 0));
    boxTop = valInt(field(box, 1));
    boxWidth = valInt(field(box, 2));
    boxHeight = valInt(field(box, 3));
    result.note(in.lineNumber(), beyondReach(QStringLiteral("box"), {boxLeft, boxTop, boxWidth, boxHeight}));
    const QStringList canvas = splitFields(in.readLine());
    canvasLeft = valInt(field(canvas, 0));
    canvasTop = valInt(field(canvas, 1));
    result.note(in.lineNumber(), beyondReach(QStringLiteral("canvas"), {canvasLeft, canvasTop}));

    const QString name = in.readLine();
    if (ReadResult r = ended(); !r)
        return r;
    // A model's picture is cut from its studio's picture: a file claiming more is no
    // model picture, and is not decoded.
    // A picture and mask the program wrote are kept as their files until the model is
    // shown: a show of many scenes then decodes only the models on its stage.
    const QSize studioPicture(ModelPictures::viewWidth, ModelPictures::viewHeight);
    picFile_.clear();
    maskFile_.clear();
    const imagefiles::PackedPicture packed = pics.openPackedWithin(name, studioPicture);
    const imagefiles::PackedPicture mask = pics.openPackedWithin(QLatin1Char('m') + name, studioPicture);
    if (!packed.jpeg().isEmpty() && !mask.jpeg().isEmpty()) {
        pic = nullptr;
        picFile_ = packed.jpeg();
        maskFile_ = mask.jpeg();
    } else if ((pic = packed.picture())) {
        if (PicturePtr maskFile = mask.picture())
            applyMaskFile(*pic, *maskFile);
    } else {
        // The record stays readable; the model shows nothing until its studio lights it.
        pic = noModelPicture();
    }

    QString line = in.readLine();
    flip = isFlat = isFixSize = false;
    if (line.compare(QLatin1String("clone"), Qt::CaseInsensitive) == 0) {
        const QString flags = in.readLine();
        flip = flags.contains(QLatin1String("flip"), Qt::CaseInsensitive);
        isFlat = flags.contains(QLatin1String("flat"), Qt::CaseInsensitive);
        isFixSize = flags.contains(QLatin1String("fixsize"), Qt::CaseInsensitive);
        line = in.readLine();
    }
    if (in.readPastEnd() || line.compare(QLatin1String("studio"), Qt::CaseInsensitive) != 0)
        return ReadResult::failure(in.lineNumber(), readErrorMessage);

    theLightingSnapshot = std::make_unique<LightingSnapshot>();
    theLightingSnapshot->initLightingSnapshot(studioLightCount);
    result.note(theLightingSnapshot->read(in));
    // The flags line decides whether the model is mirrored.
    theLightingSnapshot->flip = flip;
    return result;
}
