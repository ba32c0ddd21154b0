#pragma once
#include "pixels/Picture.h"
#include "platform/Window.h"
#include "stage/SlideShowScenes.h"

#include <QPointer>
#include <QString>
#include <array>

class Canvas;
class EditField;
class Graphics;
class ProgressBar;
class StageHost;
class StaticText;

// The slide show: one scene's stage picture scaled to fill the canvas, its note as an
// editable caption below it (a note too long for a text field to edit shows there in
// part, and cannot be typed into), and the buttons First, Back, Play, Next and Final. Play
// cross-fades to the next scene over that scene's time; the others cut. There is one
// slide show for the whole run, made hidden with the stage; closing it only hides it
// until the program quits.
class SlideShowWindow : public Window {
public:
    static constexpr int layoutWidth = 521;
    static constexpr int layoutHeight = 370;
    static constexpr int canvasTop = 20;
    static constexpr int buttonSize = 40;
    // Room the canvas leaves: 20 pixels at each side, 90 for the caption and buttons.
    static constexpr int sideRoom = 40;
    static constexpr int bottomRoom = 90;
    // The stage's proportion, 480 : 264, as width over height and back.
    static constexpr double wideRatio = 1.8181818181818181;
    static constexpr double tallRatio = 0.55;
    static inline const QString lastSceneMessage = QStringLiteral("Last scene.");
    static inline const QString fadeProblemMessage = QStringLiteral("Problem creating QuickTime fade.");

    // The one slide show, made hidden on first use.
    static SlideShowWindow* instance(StageHost& host);
    // The slide show when there is one, without making one.
    static SlideShowWindow* existing();

    // The five buttons, left to right.
    enum Button { first, back, play, next, final_ };

    // The scene rows to play (the stage's list itself); shows the first. Null when the
    // list is gone: the show then keeps what it shows and cuts nowhere.
    void haveList(SlideShowScenes* scenes);
    // Shows row n: its scene scaled into the canvas and its note in the caption.
    // Nothing happens for a row the list does not have.
    void cutTo(int n);
    // Shows the current row again, re-read from the list, after the rows changed: the
    // last row when the current one is gone, nothing (black, no caption) without rows.
    void refreshImage();
    // Empties the caption of a hidden show, which reads its row again when shown: the
    // note it held may be gone from the list.
    void forgetCaption() { setCaption(QString()); }
    // First and Back are on above the first row; Play, Next and Final below the last.
    void doButtonEnables();
    // Cross-fades to the next row over its time; a new press ends the fade on it.
    void playFadeQT();

    // The canvas's place and size for a window of w x h: the stage's proportion,
    // as large as the room allows, centred, at least 1 x 1.
    static QRect canvasBounds(int w, int h);

    int currentRow() const { return currentRow_; }
    const PicturePtr& currentPic() const { return currentPic_; }
    bool playing() const { return playing_; }
    Canvas* canvas1() const { return canvas1_; }
    EditField* efCaption() const { return efCaption_; }
    Canvas* button(Button b) const { return buttons_[size_t(b)]; }
    ProgressBar* fadeProgress() const { return fadeProgress_; }

    void Open() override;
    void Resized() override;
    void EnableMenuItems() override;
    bool CancelClose() override;

private:
    explicit SlideShowWindow(StageHost& host);
    friend SlideShowWindow* openSingleInstance<SlideShowWindow>(QPointer<SlideShowWindow>&, StageHost&);

    void initSlideShowWindow();
    void createControls();
    void layoutControls();
    // Draws a scene's picture, whole, scaled into pic; black without one.
    static void drawScene(Picture& pic, const PicturePtr& scene);
    static void drawButton(Graphics& g, const Canvas& button);
    void showNoScene();
    void efCaption_TextChange();
    // Sets the caption without writing it back to the list.
    void setCaption(const QString& text);
    bool isRow(int n) const;

    StageHost& host_;
    SlideShowScenes* theList_ = nullptr;
    int currentRow_ = 0;
    PicturePtr currentPic_;
    // What the caption holds: the text it was last given, or what was typed into it.
    QString currentText_;
    bool ignoreTextChanges_ = false;
    bool playing_ = false;

    Canvas* canvas1_ = nullptr;
    EditField* efCaption_ = nullptr;
    std::array<Canvas*, 5> buttons_{};
    std::array<StaticText*, 5> labels_{};
    ProgressBar* fadeProgress_ = nullptr;

    static QPointer<SlideShowWindow> instance_;
};
