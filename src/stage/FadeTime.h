#pragma once
#include <QStringView>
#include <cstdint>

// The time of a fade to a scene, from the seconds text of its row: the number at the
// start of the text (0 when it has none), eight frames to the second, the frame count
// truncated. A time that is not a positive finite number makes a fade of no frames
// and no duration, which ends on the next scene at once; a time above one day is held
// to one day, so frame counts and durations stay well inside 64 bits.
struct FadeTime {
    static constexpr int framesPerSecond = 8;
    static constexpr double longestSeconds = 24.0 * 60 * 60;

    int64_t frames = 0;
    int64_t durationMicroseconds = 0;

    static FadeTime ofSeconds(double seconds);
    static FadeTime ofText(QStringView secondsText);

    // The frame shown `elapsed` microseconds into the fade: it runs from 0 up to
    // frames - 1 while 0 <= elapsed < duration, and is exact for every such time.
    int64_t frameAt(int64_t elapsed) const;
};
