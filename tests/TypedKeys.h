#pragma once
// Keys typed into a window as a person types them, for the studio's and the stage's
// command lines.
#include "platform/TestInput.h"
#include "platform/Window.h"

#include <QString>
#include <utility>

// "<Ret>", "<Enter>", "<BS>", "<Del>" and "<Esc>" name keys; every other character is
// typed as it stands.
inline void typeKeys(Window& w, const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    static const std::pair<const char*, std::pair<int, QChar>> named[] = {
        {"<Ret>", {Qt::Key_Return, QChar(13)}}, {"<Enter>", {Qt::Key_Enter, QChar(3)}},
        {"<BS>", {Qt::Key_Backspace, QChar(8)}}, {"<Del>", {Qt::Key_Delete, QChar(127)}},
        {"<Esc>", {Qt::Key_Escape, QChar(27)}}};
    for (int i = 0; i < keys.size();) {
        bool done = false;
        for (const auto& [token, key] : named)
            if (QStringView(keys).mid(i).startsWith(QLatin1String(token))) {
                testinput::key(w, key.first, QString(key.second), modifiers);
                i += int(qstrlen(token));
                done = true;
                break;
            }
        if (done)
            continue;
        const QChar c = keys[i++];
        int qtKey = c.unicode();
        if (c.isLetter())
            qtKey = Qt::Key_A + (c.toUpper().unicode() - 'A');
        testinput::key(w, qtKey, QString(c), modifiers);
    }
}
