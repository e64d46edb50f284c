// Shorthands for describing object-sheet sprites.
#pragma once

#include <cmath>
#include <string>

#include "art.h"

namespace assetgen::kit {

namespace mat {
// The numbers fill Material by position, so a change in the order of its members would alter each
// of these without an error.
inline constexpr Material wood{0.8, 0.6, 0.1};
inline constexpr Material plastic{1.0, 0.45, 0.25};
inline constexpr Material rubber{0.9, 0.85, 0.55};
inline constexpr Material metal{1.6, 0.35, 0.05};
inline constexpr Material paper{0.6, 0.6, 0.1};
inline constexpr Material food{0.9, 0.55, 0.15};
inline constexpr Material ice{0.9, 0.03, 0.05};
inline constexpr Material soft{0.5, 0.9, 0.3};
inline constexpr Material stone{2.0, 0.7, 0.05};
}  // namespace mat

// Builds a Sprite through chained calls: each one changes the held sprite and returns the same
// object. Parts are kept in the order they are added, and m is the material of solid parts that
// name none.
struct S {
    Sprite s;
    Material m;
    explicit S(std::string name, Material material = mat::plastic) : m(material) { s.name = std::move(name); }
    S& add(Outline o, Color c, int group = 0) {
        s.parts.push_back(solid(std::move(o), c, group, m));
        return *this;
    }
    // The group has no default here, so a part with its own material must state its group as well.
    S& add(Outline o, Color c, int group, Material mm) {
        s.parts.push_back(solid(std::move(o), c, group, mm));
        return *this;
    }
    // Adds a part through visual, which takes no material, unlike the solid parts of add.
    S& look(Outline o, Color c, int group = 0) {
        s.parts.push_back(visual(std::move(o), c, group));
        return *this;
    }
    // Holds a single callback; a second call replaces the first, so one function has to draw all
    // the extra detail.
    S& decor(std::function<void(cairo_t*)> d) {
        s.decor = std::move(d);
        return *this;
    }
    S& bevel(double b) {
        s.bevel = b;
        return *this;
    }
    // Lets a finished chain stand where a Sprite is expected. It hands out a copy, so the builder
    // can be extended and used again.
    operator Sprite() const { return s; }
};

// Takes two opposite corners and converts them to centre and size: box(10, 20, 50, 40) is centred
// on (30, 30) and measures 40 by 20.
inline Outline box(double x0, double y0, double x1, double y1) { return rect({(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0); }
inline Outline rbox(double x0, double y0, double x1, double y1, double r, int seg = 8) {
    return rrect({(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0, r, 0, seg);
}

/// Soft highlight streak.
inline void shine(cairo_t* cr, Pt c, double rx, double ry, double rot = -20, double a = 0.35) {
    cairo_new_path(cr);
    pathEllipse(cr, c, rx, ry, rot);
    fill(cr, kWhite.alpha(a));
}

/// A friendly face: two eyes and a smile.
inline void face(cairo_t* cr, Pt c, double size) {
    // Positions scale with size: at 20 the eyes sit 9 to each side and 2 above c, with a radius of
    // 4.8.
    eye(cr, {c.x - size * 0.45, c.y - size * 0.1}, size * 0.24);
    eye(cr, {c.x + size * 0.45, c.y - size * 0.1}, size * 0.24);
    smile(cr, {c.x, c.y + size * 0.28}, size * 0.5, size * 0.25, std::max(1.4, size * 0.1));
    cairo_new_path(cr);
    pathEllipse(cr, {c.x - size * 0.78, c.y + size * 0.25}, size * 0.16, size * 0.1);
    // Each ellipse opens its own sub-path, so one fill colours both cheeks without a line joining
    // them.
    pathEllipse(cr, {c.x + size * 0.78, c.y + size * 0.25}, size * 0.16, size * 0.1);
    fill(cr, hex(0xff6f91, 0.45));
}

inline void stripe(cairo_t* cr, double x0, double y0, double x1, double y1, Color c) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    fill(cr, c);
}

}  // namespace assetgen::kit
