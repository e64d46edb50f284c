#pragma once
// Basic value types of the display list: points, bounds, colours, paint options and the property bag.
#include <any>
#include <cstdint>
#include <string>
#include <unordered_map>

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

/// Per-object game fields: any value by name.
class Props {
public:
    template <class T> void set(const std::string& key, T value) { values_[key] = std::move(value); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    void erase(const std::string& key) { values_.erase(key); }
    void clear() { values_.clear(); }
    /// The value when present with type T, else nullptr.
    template <class T> T* getIf(const std::string& key) {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T> const T* getIf(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    /// The value when present with type T, else `fallback`.
    template <class T> T get(const std::string& key, T fallback = T{}) const {
        const T* v = getIf<T>(key);
        return v ? *v : fallback;
    }

private:
    std::unordered_map<std::string, std::any> values_;
};

} // namespace platform
