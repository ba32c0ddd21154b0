#pragma once
#include <cstdint>

// A 24-bit RGB colour, the program's one colour value. Alpha never takes part:
// two colours are equal when their three channels are.
struct Color {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr Color() = default;
    constexpr Color(int r, int g, int b) : red(clampChannel(r)), green(clampChannel(g)), blue(clampChannel(b)) {}

    // From 0x00RRGGBB (any alpha byte is ignored).
    static constexpr Color fromRgb32(uint32_t v) {
        return Color(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    }
    // Hue, saturation and value as fractions; each is clamped to 0..1 first, so a
    // saturation of 1.5 gives a fully saturated colour rather than an invalid one.
    static Color fromHSV(double h, double s, double v);
    // Cyan, magenta and yellow as fractions 0..1: red = 255 - 255c, and so on.
    static Color fromCMY(double c, double m, double y);

    constexpr uint32_t rgb() const { return (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue); }
    // The value for a 32-bit picture pixel: opaque alpha, so it survives any Qt conversion.
    constexpr uint32_t argb() const { return 0xFF000000u | rgb(); }
    constexpr bool isBlack() const { return (red | green | blue) == 0; }

    friend constexpr bool operator==(Color a, Color b) { return a.rgb() == b.rgb(); }
    friend constexpr bool operator!=(Color a, Color b) { return !(a == b); }

    static constexpr uint8_t clampChannel(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
};

namespace colors {
inline constexpr Color black{0, 0, 0};
inline constexpr Color white{255, 255, 255};
}
