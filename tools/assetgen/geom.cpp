/*
 * Turns outlines into clean polygons and cuts them into convex pieces. An input is first made
 * clockwise and stripped of needless points. A convex one is returned whole or split into a fan; a
 * concave one is cut into triangles, which are then merged in pairs while the result stays convex
 * and within the vertex limit. The sign tests throughout rely on clockwise winding with y down.
 * The remaining functions generate or move polygons and keep no state.
 */
#include "geom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

// Sums the cross product of each vertex with the next, wrapping at the end. The unit square (0,0),
// (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, and an empty polygon gives 0.
double signedArea2(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
    return a;
}

Poly clockwise(Poly p) {
    if (signedArea2(p) < 0) std::reverse(p.begin(), p.end());
    return p;
}

bool isConvex(const Poly& p) {
    if (p.size() < 3) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        Pt a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if (cross(b - a, c - b) < -1e-9) return false;
    }
    // Points lying on one line pass each turn test with zero, so a positive area is needed to
    // reject them.
    return signedArea2(p) > 0;
}

Poly simplify(const Poly& in, double eps) {
    Poly p;
    for (const Pt& q : in) {
        if (!p.empty() && std::hypot(q.x - p.back().x, q.y - p.back().y) < 1e-4) continue;
        p.push_back(q);
    }
    while (p.size() > 1 && std::hypot(p.front().x - p.back().x, p.front().y - p.back().y) < 1e-4) p.pop_back();
    bool changed = true;
    // Stops at three points, so a triangle is kept even when it is flat.
    while (changed && p.size() > 3) {
        changed = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Pt a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            double len = std::hypot(c.x - a.x, c.y - a.y);
            // The cross product is the distance of b from the line a-c times its length, so for
            // long chords this compares the distance with eps. Below length 1 the floor compares
            // the cross product itself, which also drops a spike whose ends meet.
            if (std::fabs(cross(b - a, c - a)) <= eps * std::max(1.0, len)) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // Removing a point gives its neighbours a new angle, so the scan starts over.
                break;
            }
        }
    }
    return p;
}

namespace {

bool pointInTriangle(Pt p, Pt a, Pt b, Pt c) {
    double d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    // The small negative tolerance counts points on an edge as inside, so a vertex that merely
    // touches a candidate ear blocks it.
    return d1 >= -1e-12 && d2 >= -1e-12 && d3 >= -1e-12;
}

// Ear clipping of a clockwise (y down) simple polygon.
std::vector<Poly> triangulate(const Poly& poly) {
    std::vector<Poly> tris;
    std::vector<Pt> v = poly;
    size_t guard = 0;
    while (v.size() > 3) {
        bool clipped = false;
        for (size_t i = 0; i < v.size(); ++i) {
            Pt a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
            if (cross(b - a, c - b) <= 1e-12) continue;  // reflex or flat
            bool inside = false;
            for (size_t j = 0; j < v.size() && !inside; ++j) {
                // The ear's own corners lie on its border and would otherwise count as inside.
                if (j == i || j == (i + 1) % v.size() || j == (i + v.size() - 1) % v.size()) continue;
                inside = pointInTriangle(v[j], a, b, c);
            }
            if (inside) continue;
            tris.push_back({a, b, c});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate leftovers (flat ears): drop one collinear point and go on.
            v = simplify(v, 1e-6);
            // simplify may find nothing to drop, and this bound ends the loop then: a four-point
            // outline throws on its 17th round without an ear.
            if (++guard > poly.size() * 4) throw std::runtime_error("outline is not a simple polygon");
        }
    }
    // A last triangle without area is dropped, since it would add nothing to the shape.
    if (v.size() == 3 && signedArea2(v) > 1e-9) tris.push_back(v);
    return tris;
}

// Joins two clockwise polygons along a shared edge when the result stays convex and small enough.
bool tryMerge(const Poly& a, const Poly& b, int maxVerts, Poly& out) {
    for (size_t i = 0; i < a.size(); ++i) {
        Pt a0 = a[i], a1 = a[(i + 1) % a.size()];
        for (size_t j = 0; j < b.size(); ++j) {
            Pt b0 = b[j], b1 = b[(j + 1) % b.size()];
            auto same = [](Pt p, Pt q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-7; };
            // Both polygons run clockwise, so a shared edge is walked in opposite directions: the
            // start of one must meet the end of the other.
            if (!same(a0, b1) || !same(a1, b0)) continue;
            Poly m;
            for (size_t k = 0; k < a.size(); ++k) m.push_back(a[(i + 1 + k) % a.size()]);  // a1 .. a0
            for (size_t k = 2; k < b.size(); ++k) m.push_back(b[(j + k) % b.size()]);     // b after b1 .. before b0
            // The joined seam can leave points on a straight line; removing them before the count
            // lets more merges fit the limit. Two triangles forming a square give 3 + 1 = 4
            // points.
            m = simplify(m);
            if (static_cast<int>(m.size()) > maxVerts || !isConvex(m)) return false;
            out = m;
            return true;
        }
    }
    return false;
}

// Cuts a convex polygon into a fan around p[0], so each piece is convex too.
std::vector<Poly> splitConvex(const Poly& p, int maxVerts) {
    std::vector<Poly> pieces;
    size_t n = p.size();
    size_t start = 1;
    while (start < n - 1) {
        size_t end = std::min(n - 1, start + static_cast<size_t>(maxVerts) - 2);
        // Keep the last piece from being a sliver: share the remainder evenly.
        size_t remaining = n - 1 - end;
        // With 9 points and a limit of 8, the first piece would take p[0] to p[7] and leave a
        // triangle. Ending one earlier gives pieces of 7 and 4 points.
        if (remaining > 0 && remaining < 2) end -= 1;
        Poly piece{p[0]};
        for (size_t k = start; k <= end; ++k) piece.push_back(p[k]);
        pieces.push_back(piece);
        // The next piece starts at the vertex where this one ended, so the two share the diagonal
        // from p[0] and leave no gap.
        start = end;
    }
    return pieces;
}

}  // namespace

std::vector<Poly> convexPieces(const Poly& in, int maxVerts) {
    // Winding is settled first, because the convexity test and the ear clipping both read a
    // counter-clockwise outline as bending the wrong way.
    Poly p = simplify(clockwise(in));
    if (p.size() < 3) throw std::runtime_error("outline with fewer than three corners");
    if (isConvex(p)) {
        if (static_cast<int>(p.size()) <= maxVerts) return {p};
        return splitConvex(p, maxVerts);
    }
    std::vector<Poly> pieces = triangulate(p);
    bool merged = true;
    // One merge per pass: erasing piece j shifts the indices, and the grown piece may now fit a
    // neighbour it did not fit before.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                Poly m;
                if (tryMerge(pieces[i], pieces[j], maxVerts, m)) {
                    pieces[i] = m;
                    pieces.erase(pieces.begin() + static_cast<long>(j));
                    merged = true;
                }
            }
    }
    return pieces;
}

Poly ellipsePoly(Pt c, double rx, double ry, int segments, double startAngle) {
    Poly p;
    for (int i = 0; i < segments; ++i) {
        double a = startAngle + 2 * M_PI * i / segments;  // clockwise on screen as the angle grows (y down)
        p.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return p;
}

Poly roundRectPoly(Pt c, double w, double h, double r, int seg) {
    r = std::min({r, w / 2, h / 2});
    Poly p;
    const Pt centres[4] = {{c.x + w / 2 - r, c.y - h / 2 + r},
                           {c.x + w / 2 - r, c.y + h / 2 - r},
                           {c.x - w / 2 + r, c.y + h / 2 - r},
                           {c.x - w / 2 + r, c.y - h / 2 + r}};
    // Each start angle belongs to the centre of the same index, going from top right clockwise.
    // Where r is half a side, two arcs meet in one point, and simplify removes the duplicate.
    const double starts[4] = {-M_PI / 2, 0, M_PI / 2, M_PI};
    for (int k = 0; k < 4; ++k) {
        if (r <= 0 || seg <= 0) {
            const Pt corners[4] = {{c.x + w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2},
                                   {c.x - w / 2, c.y + h / 2}, {c.x - w / 2, c.y - h / 2}};
            p.push_back(corners[k]);
            continue;
        }
        for (int i = 0; i <= seg; ++i) {
            double a = starts[k] + (M_PI / 2) * i / seg;
            p.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
        }
    }
    return simplify(p);
}

// Positive degrees turn clockwise on screen, as y grows downwards: (1,0) about the origin by 90
// becomes (0,1), which is below it.
Poly rotated(const Poly& p, Pt about, double degrees) {
    double a = degrees * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    Poly out;
    for (Pt q : p) {
        Pt d = q - about;
        out.push_back({about.x + d.x * cs - d.y * sn, about.y + d.x * sn + d.y * cs});
    }
    return out;
}

Poly translated(const Poly& p, Pt by) {
    Poly out;
    for (Pt q : p) out.push_back(q + by);
    return out;
}

}  // namespace assetgen
