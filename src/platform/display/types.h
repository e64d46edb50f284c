#pragma once
// Basic value types of the display list: points, bounds, colours, paint options and the object tag.
#include <cstdint>
#include <string>

namespace platform {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

/// Axis-aligned box, in content or local units.
struct Bounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// Colour as fractions 0..1 (alpha included).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    /// From 0..255 channel values.
    static Color rgb255(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

/// Image effects; `exposure` is applied with the object's `exposure` value (stops: factor 2^exposure).
enum class Effect { none, grayscale, exposure };

/// Options of an image fill: `repeat` tiles the picture (else it is clamped to its edges); the scale is the
/// size of one tile as a fraction of the object's size (1 = the picture covers the object once).
struct FillOptions {
    bool repeat = false;
    double scaleX = 1, scaleY = 1;
};

using ListenerId = std::uint64_t;

/// The game's own data on a display object: the game derives its type from this; the engine only
/// carries it (and a body reaches it through its display object).
struct ObjectTag {
    virtual ~ObjectTag() = default;
};

} // namespace platform
