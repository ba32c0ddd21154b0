#pragma once
// A picture like a camera's photo of fine grain, for the tests and the benchmarks.
#include <QImage>

#include <algorithm>
#include <cstdint>

namespace picturefiles {

// Smooth gradients, under noise of up to 16 levels in each channel of each pixel when
// `grainy`, as a sensor gives it.
inline QImage gradients(int w, int h, bool grainy)
{
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = grainy ? int(seed >> 27) - 16 : 0;
            const auto channel = [grain](int v) { return uint32_t(std::clamp(v + grain, 0, 255)); };
            row[x] = 0xFF000000u | channel(x * 255 / w) << 16 | channel(y * 255 / h) << 8
                | channel((x + y) * 255 / (w + h));
        }
    }
    return image;
}

// A photo's worth of grain: JPEG packs it at quality 95 to about 3.6 bits a pixel, as a
// camera's fine setting does a photo, and at 90 to about 2.7.
inline QImage grainyPhoto(int w, int h)
{
    return gradients(w, h, true);
}

// Smooth gradients alone: little data for every block, the least a byte pays for.
inline QImage smoothPicture(int w, int h)
{
    return gradients(w, h, false);
}

// Every pixel of every channel at random: the densest picture an encoder codes.
inline QImage noisePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    uint32_t seed = 99;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | seed >> 8;
        }
    }
    return image;
}

}
