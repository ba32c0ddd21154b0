#pragma once
#include "platform/Services.h"

#include <deque>
#include <vector>

// Services for tests: dialogs answer from queues (an empty queue answers "cancel"),
// messages are recorded, the clock and the input state are set by the test, and
// random numbers come from a script (then from lo when the script is empty).
class ScriptedServices : public Services {
public:
    std::vector<QString> messages;
    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<Color>> colorAnswers;
    std::vector<QString> saveRequests; // "type|default name" of each save dialog
    std::deque<int> randomScript;
    std::vector<QString> openedUrls;

    int64_t tickCount = 0;
    int64_t microsecondCount = 0;
    Modifiers heldModifiers;
    bool buttonDown = false;
    QString clipText;
    PicturePtr clipPicture;

    void messageBox(const QString& text) override { messages.push_back(text); }
    std::optional<QString> openFile(const QStringList&) override { return pop(openAnswers); }
    std::optional<QString> saveFile(const QString& typeName, const QString& defaultName) override
    {
        saveRequests.push_back(typeName + QLatin1Char('|') + defaultName);
        return pop(saveAnswers);
    }
    std::optional<Color> pickColor(const QString&, Color) override { return pop(colorAnswers); }
    int64_t ticks() override { return tickCount; }
    int64_t microseconds() override { return microsecondCount; }
    int randomInt(int lo, int hi) override
    {
        if (randomScript.empty())
            return lo;
        const int v = randomScript.front();
        randomScript.pop_front();
        return v < lo ? lo : (v > hi ? hi : v);
    }
    void setClipboard(const QString& text, const PicturePtr& picture) override
    {
        clipText = text;
        clipPicture = picture ? picture->clone() : nullptr;
    }
    QString clipboardText() override { return clipText; }
    PicturePtr clipboardPicture() override { return clipPicture ? clipPicture->clone() : nullptr; }
    Modifiers modifiers() override { return heldModifiers; }
    bool mouseButtonDown() override { return buttonDown; }
    void openUrl(const QString& url) override { openedUrls.push_back(url); }

private:
    template <class T> static std::optional<T> pop(std::deque<std::optional<T>>& q)
    {
        if (q.empty())
            return std::nullopt;
        std::optional<T> v;
        v.swap(q.front());
        q.pop_front();
        return v;
    }
};
