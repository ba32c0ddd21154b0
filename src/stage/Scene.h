#pragma once
#include "pixels/Color.h"
#include "pixels/ImageFiles.h"
#include "pixels/Picture.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class LightControl;
class LineReader;
class TextWriter;
class StageModel;
class StageWindow;
struct ReadResult;

// One scene: the stage as it stood when the scene was recorded (or, in a show file, when
// the show was saved): the backdrop kind and view, the worklight, the eight drop lights,
// a picture of the stage and copies of its models with their lighting.
//
// A record is filled once, by capture or by reading, and then only read: updating a scene
// replaces its record. Its model copies belong to no window; they are kept back-most
// first (the head of theObjects), the reverse of the stage's own list, so that putting
// each copy at the front of the stage in turn restores the stacking.
class Scene {
public:
    // Drop lights are numbered 1 to 8; index 0 of the arrays is never used.
    static constexpr int dropLightCount = 8;
    // The stage picture every scene keeps has the stage canvas's size.
    static constexpr int pictureWidth = 480;
    static constexpr int pictureHeight = 264;
    static inline const QString endObjectsWord = QStringLiteral("endObjects");

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::array<Color, dropLightCount + 1> dropColors{};
    std::array<int, dropLightCount + 1> dropLevels{};
    std::array<QString, dropLightCount + 1> dropColorNames;
    // Backdrop kind: 1 white, 2 blue, 3 black, 4 grey, 5 colours, 6 custom picture;
    // 0 in a new record.
    int dropNum = 0;
    // The backdrop worklight is on.
    bool works = false;

    // Keeps the gel name, colour and level of drop light light.num(); numbers above 8
    // change nothing.
    void setLight(const LightControl& light);
    // Gives drop light light.num() its stored gel and then its level; its gobo stays.
    void getLight(LightControl& light) const;
    void initScene() {}

    void setDropCenterX(int x) { dropCenterX_ = x; }
    int getDropCenterX() const { return dropCenterX_; }
    void setDropCenterY(int y) { dropCenterY_ = y; }
    int getDropCenterY() const { return dropCenterY_; }
    void setDropMag(float m) { dropMag_ = m; }
    float getDropMag() const { return dropMag_; }
    // The stage's installed backdrop picture itself, never copied or written; null once
    // the stage has let it go. Nothing reads it back, so the scene does not keep it: a
    // picture of 64 Mi pixels would stay for each scene recorded with it.
    void setNegDropPic(const PicturePtr& p) { negDropPic_ = p; }
    PicturePtr getNegDropPic() const { return negDropPic_.lock(); }
    // The stage picture (480 x 264) itself, not a copy; null when its file was missing.
    // One read from a show is kept as its file's bytes and decoded when it is asked for.
    void setScenePicture(PicturePtr p) { scenePicture_ = imagefiles::PackedPicture(std::move(p)); }
    PicturePtr getScenePicture() const { return scenePicture_.picture(); }
    // The scene picture, or a black one of its size where the scene has none, so every
    // place that shows a scene has a picture to draw.
    PicturePtr pictureOrBlack() const;

    // Puts a window-less copy of model (its lighting freshened from its studio window
    // first) at the head of theObjects.
    void addModel(StageModel& model);
    // The back-most model copy; each copy's link leads to the one in front of it.
    const StageModel* theObjects() const { return theObjects_; }
    int modelCount() const { return int(copies_.size()); }

    // Writes the scene block: the picture's file name (the scene picture goes into
    // `pics`, bound for a JPEG file of that name), the backdrop line, eight drop-light
    // lines, the models front-most first and "endObjects". nextPictureName gives the
    // name of every picture file, this record's first.
    void doSave(TextWriter& out, imagefiles::JpegBatch& pics, const std::function<QString()>& nextPictureName) const;
    // Reads one scene block into this new record, its pictures from the folder `pics`;
    // `stage` is the window the models are bound to while they are read. The block is
    // outside input: a picture name is used only as a plain file name inside `pics` and a
    // missing picture leaves the scene without one. Text that ends inside the block
    // stops the reading and is reported, as is a model record that cannot be read.
    ReadResult doRead(LineReader& in, imagefiles::PictureFolder& pics, StageWindow* stage);

private:
    int dropCenterX_ = 0;
    int dropCenterY_ = 0;
    float dropMag_ = 0.0f;
    std::weak_ptr<Picture> negDropPic_;
    imagefiles::PackedPicture scenePicture_;
    // Ownership of the copies; theObjects_ links them.
    std::vector<std::unique_ptr<StageModel>> copies_;
    StageModel* theObjects_ = nullptr;
};
