/*
 * Turns a fade's seconds into a frame count and a duration, and maps elapsed time back to a frame.
 */
#include "stage/FadeTime.h"

#include "pixels/TextFile.h"

#include <algorithm>
#include <cmath>

FadeTime FadeTime::ofSeconds(double seconds)
{
    FadeTime t;
    // The negated comparison also rejects NaN. E.g. 2.5 s gives 20 frames and 2,500,000
    // microseconds.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return t;
    seconds = std::min(seconds, longestSeconds);
    t.frames = int64_t(seconds * framesPerSecond);
    t.durationMicroseconds = int64_t(seconds * 1'000'000.0);
    return t;
}

FadeTime FadeTime::ofText(QStringView secondsText)
{
    return ofSeconds(textnum::valDouble(secondsText));
}

int64_t FadeTime::frameAt(int64_t elapsed) const
{
    if (durationMicroseconds <= 0 || elapsed <= 0)
        return 0;
    // Clamping to duration - 1 keeps the result below frames; e.g. 1 s (8 frames) at 999,999
    // microseconds gives 7.
    elapsed = std::min(elapsed, durationMicroseconds - 1);
    // At most a day's frames times a day's microseconds: below 2^56.
    return elapsed * frames / durationMicroseconds;
}
