#pragma once
#include "platform/Picture.h"
#include "platform/Window.h"

class winTVX;

// The stage window: the one stage, with its lit backdrop that every studio window
// draws behind its model. So far it holds a plain white backdrop and keeps the
// studios' reports without acting on them.
class winStage : public Window {
public:
    static constexpr int width = 790;
    static constexpr int height = 500;
    static constexpr int dropWidth = 480;
    static constexpr int dropHeight = 264;

    // The single stage window. The first call makes and opens it; a call made while
    // it is still opening (by a studio window its set-up makes) gets that same window.
    static winStage* instance();
    // The stage window if one exists, without making one.
    static winStage* existing();

    // The lit backdrop: the same picture object on every call, so holders see each
    // later change of it.
    const PicturePtr& getDropImage() const { return dropImage_; }

    // A studio window's freshly lit model, with the studio's number. The stage keeps
    // the last one it was given, and counts them.
    void studioLightingChanged(const PicturePtr& pic, int num);
    const PicturePtr& lastStudioPicture() const { return lastStudioPicture_; }
    int lastStudioNumber() const { return lastStudioNumber_; }
    int studioPictureCount() const { return studioPictureCount_; }
    // A studio window installed a model.
    void modelChanged(winTVX* studio);

    void Open() override;

private:
    winStage();
    friend winStage* openSingleInstance<winStage>(QPointer<winStage>&);

    PicturePtr dropImage_;
    PicturePtr lastStudioPicture_;
    int lastStudioNumber_ = 0;
    int studioPictureCount_ = 0;
};
