// Colours as fractions 0..1.
#pragma once

#include <algorithm>
#include <cstdint>

namespace assetgen {

// Nothing clamps the channels, and alpha is kept apart from them, not multiplied in.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;

    Color mix(Color o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    // The white it mixes towards borrows this colour's own alpha, so opacity stays put: a red of
    // 0.2 at t 0.5 becomes 0.6.
    Color lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Color darker(double t) const { return {r * (1 - t), g * (1 - t), b * (1 - t), a}; }
    Color alpha(double na) const { return {r, g, b, na}; }
};

constexpr Color hex(uint32_t rgb, double a = 1) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

inline const Color kInk = hex(0x2b2340);  // the outline colour of every drawing
inline const Color kWhite = hex(0xffffff);

}  // namespace assetgen
