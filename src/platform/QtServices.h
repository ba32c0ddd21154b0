/*
 * Declares the Services implementation for a running program, over Qt's dialogs, clipboard and
 * input state, with its own clock and random source.
 */
#pragma once
#include "platform/Services.h"

#include <QElapsedTimer>
#include <random>

// The services a person uses: real dialogs, clock, clipboard and input state.
class QtServices : public Services {
public:
    QtServices();

    void messageBox(const QString& text) override;
    std::optional<QString> openFile(const QStringList& typeNames, const QString& title) override;
    void paintBeforeLongTask() override;
    std::optional<QString> saveFile(const QString& typeName, const QString& defaultName,
                                    const QString& title) override;
    std::optional<Color> pickColor(const QString& prompt, Color start) override;
    int64_t ticks() override;
    int64_t microseconds() override;
    // When hi is below lo, the result is lo.
    int randomInt(int lo, int hi) override;
    void setClipboard(const QString& text, const PicturePtr& picture) override;
    QString clipboardText() override;
    PicturePtr clipboardPicture() override;
    Modifiers modifiers() override;
    bool mouseButtonDown() override;
    void openUrl(const QString& url) override;
    void runDrag(DragItem& item) override;
    std::optional<QPageLayout> pageSetupDialog(const QPageLayout& start) override;
    std::unique_ptr<PrintSurface> printDialog(const QPageLayout& setup) override;
    // The program draws its own cross-fade, so it can always run.
    bool crossFadeAvailable() override { return true; }

private:
    // Started in the constructor. ticks() counts sixtieths of a second from it, so 1000 ms gives
    // 60.
    QElapsedTimer clock_;
    // Seeded once from random_device when the object is constructed.
    std::mt19937 random_;
};
