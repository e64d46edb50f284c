/*
 * Turns a polygon in content units into convex pieces in metres that Box2D can take. convexPieces
 * converts the vertices, merges near-duplicates and gives the outline positive area; a small
 * convex outline is then kept whole, while others go through earClip, which cuts triangles. Pieces
 * must pass usable before they are returned, so the result can be empty and callers have to handle
 * that.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::physics {
namespace {

constexpr float weld = 0.5f * b2_linearSlop;  // Box2D merges points closer than this
constexpr double minArea = 1e-5;              // square metres

// Twice the signed area of triangle o, a, b: (0, 0), (1, 0), (0, 1) gives 1, and swapping a and b
// gives -1.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return double(a.x - o.x) * double(b.y - o.y) - double(a.y - o.y) * double(b.x - o.x);
}

double signedArea(const std::vector<b2Vec2>& p) {
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& a = p[i];
        const b2Vec2& b = p[(i + 1) % p.size()];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return s / 2;
}

// A piece Box2D takes without asserting: no welded corners, and an area well clear of the rounding
// of its float sums (a long sliver's area is lost in them).
bool usable(const std::vector<b2Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices)
        return false;
    double spread = 0;
    for (std::size_t i = 0; i < piece.size(); ++i)
        for (std::size_t j = i + 1; j < piece.size(); ++j) {
            const double d = b2DistanceSquared(piece[i], piece[j]);
            // d is a squared distance, so it is compared with the square of weld.
            if (d < weld * weld)
                return false;
            spread = std::max(spread, d);
        }
    const double area = std::abs(signedArea(piece));
    // The second test is relative to the squared longest distance: a right triangle with legs of
    // 100 m and 0.01 m has area 0.5 but needs about 1, so it is refused.
    return area > minArea && area > 1e-4 * spread;
}

bool isConvex(const std::vector<b2Vec2>& p) {  // p has positive area
    for (std::size_t i = 0; i < p.size(); ++i)
        if (cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0)
            return false;
    return true;
}

bool inside(const b2Vec2& q, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    // Needs a, b, c in positive order. The border counts as inside, so a vertex lying on an ear's
    // edge blocks that ear.
    return cross(a, b, q) >= 0 && cross(b, c, q) >= 0 && cross(c, a, q) >= 0;
}

// Plain ear clipping of a positively oriented polygon; stops when no ear is left (self-crossing input).
std::vector<std::vector<b2Vec2>> earClip(std::vector<b2Vec2> p) {
    std::vector<std::vector<b2Vec2>> out;
    while (p.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0; i < p.size() && !clipped; ++i) {
            // The size is added before subtracting because the indices are unsigned: for i = 0 of
            // 5 vertices, ip is 4.
            const std::size_t ip = (i + p.size() - 1) % p.size(), in = (i + 1) % p.size();
            if (cross(p[ip], p[i], p[in]) <= 0)
                continue;
            bool empty = true;
            for (std::size_t k = 0; k < p.size() && empty; ++k)
                if (k != ip && k != i && k != in && inside(p[k], p[ip], p[i], p[in]))
                    empty = false;
            if (!empty)
                continue;
            std::vector<b2Vec2> tri{p[ip], p[i], p[in]};
            if (usable(tri))
                out.push_back(std::move(tri));
            // The corner goes even when its triangle was too thin to keep; otherwise the same
            // sliver would be found again and the loop would not end.
            p.erase(p.begin() + std::ptrdiff_t(i));
            clipped = true;
        }
        if (!clipped)
            return out;
    }
    if (usable(p))
        out.push_back(std::move(p));
    return out;
}

} // namespace

std::vector<std::vector<b2Vec2>> convexPieces(const std::vector<double>& flat, double unitsPerMetre) {
    std::vector<b2Vec2> p;
    for (std::size_t i = 0; i + 1 < flat.size(); i += 2) {
        const b2Vec2 v(float(flat[i] / unitsPerMetre), float(flat[i + 1] / unitsPerMetre));
        // The negated comparisons also catch NaN. One bad vertex rejects the whole polygon, since
        // leaving it out would change the outline.
        if (!(std::abs(v.x) <= maxReach) || !(std::abs(v.y) <= maxReach))
            return {};
        if (p.empty() || b2DistanceSquared(p.back(), v) >= weld * weld)
            p.push_back(v);
    }
    // The loop above compares neighbours only, so an outline that repeats its first point at the
    // end is closed up here.
    while (p.size() > 1 && b2DistanceSquared(p.back(), p.front()) < weld * weld)
        p.pop_back();
    if (p.size() < 3)
        return {};
    const double area = signedArea(p);
    if (std::abs(area) <= minArea)
        return {};
    if (area < 0)
        std::reverse(p.begin(), p.end());
    if (p.size() <= b2_maxPolygonVertices && isConvex(p))
        return usable(p) ? std::vector<std::vector<b2Vec2>>{p} : earClip(p);
    return earClip(p);
}

} // namespace platform::physics
