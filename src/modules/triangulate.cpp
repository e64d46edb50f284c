/*
 * Cuts a polygon into triangles by clipping ears, corners whose two neighbours can be joined by a
 * line that stays inside. The constructor links the vertices into a ring, cut() marks the ears and
 * clips one per pass, and clip() stores the triangle, marks the two neighbours again and moves the
 * start. The marks and the start are the state one pass hands to the next.
 */
#include "modules/triangulate.h"

#include <cstddef>

namespace modules::triangulate {
namespace {

constexpr int maxPasses = 999;
constexpr int maxSteps = 999;

struct Vertex {
    double x = 0, y = 0;
    bool ear = false;
    std::size_t prev = 0, next = 0;
};

// The ring of the polygon being cut; vertices are unlinked, never erased, so indices stay valid.
class Ring {
public:
    explicit Ring(const std::vector<double>& flat) {
        const std::size_t n = flat.size() / 2;
        v_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            v_[i].x = flat[2 * i];
            v_[i].y = flat[2 * i + 1];
            v_[i].prev = (i + n - 1) % n;
            v_[i].next = (i + 1) % n;
        }
    }

    std::vector<Triangle> cut() {
        std::vector<Triangle> out;
        if (v_.empty())
            return out;
        for (std::size_t i = 0; i < v_.size(); ++i)
            v_[i].ear = diagonal(v_[i].prev, v_[i].next);
        // Each pass clips one ear at most. Once none is left, the passes still to come walk the
        // ring and change nothing.
        for (int pass = 0; pass < maxPasses; ++pass) {
            std::size_t v = start_;
            int steps = 0;
            do {
                if (v_[v].ear) {
                    clip(v, out);
                    break;
                }
                v = v_[v].next;
                ++steps;
            } while (v != start_ && steps < maxSteps);
        }
        return out;
    }

private:
    // Twice the signed area: positive when a, b, c run clockwise on the screen. (0,0), (1,0),
    // (1,1) gives 1.
    double area2(std::size_t a, std::size_t b, std::size_t c) const {
        return (v_[b].x - v_[a].x) * (v_[c].y - v_[a].y) - (v_[c].x - v_[a].x) * (v_[b].y - v_[a].y);
    }
    bool left(std::size_t a, std::size_t b, std::size_t c) const { return area2(a, b, c) > 0; }
    bool leftOn(std::size_t a, std::size_t b, std::size_t c) const { return area2(a, b, c) >= 0; }
    bool collinear(std::size_t a, std::size_t b, std::size_t c) const { return area2(a, b, c) == 0; }

    bool properIntersect(std::size_t a, std::size_t b, std::size_t c, std::size_t d) const {
        if (collinear(a, b, c) || collinear(a, b, d) || collinear(c, d, a) || collinear(c, d, b))
            return false;
        return (left(a, b, c) != left(a, b, d)) && (left(c, d, a) != left(c, d, b));
    }

    // Tells whether the line from a to b starts inside the polygon, with one test for a convex
    // corner and one for a reflex one. A ring neighbour fails both, its area with itself being 0,
    // so three vertices have no ear.
    bool inCone(std::size_t a, std::size_t b) const {
        const std::size_t n = v_[a].next, p = v_[a].prev;
        if (leftOn(a, n, p))
            return left(a, b, p) && left(b, a, n);
        return !(leftOn(a, b, n) && leftOn(b, a, p));
    }

    bool clearOfEdges(std::size_t a, std::size_t b) const {
        std::size_t c = start_;
        do {
            const std::size_t c1 = v_[c].next;
            // Edges that end at a or b meet the diagonal there anyway, so they are not tested.
            if (c != a && c1 != a && c != b && c1 != b && properIntersect(a, b, c, c1))
                return false;
            c = c1;
        } while (c != start_);
        return true;
    }

    bool diagonal(std::size_t a, std::size_t b) const { return inCone(a, b) && inCone(b, a) && clearOfEdges(a, b); }

    void clip(std::size_t v, std::vector<Triangle>& out) {
        const std::size_t p = v_[v].prev, q = v_[v].next;
        out.push_back({{v_[p].x, v_[p].y, v_[v].x, v_[v].y, v_[q].x, v_[q].y}});
        // Both marks are computed while the ear is still in the ring.
        const bool pEar = diagonal(v_[p].prev, q);
        const bool qEar = diagonal(p, v_[q].next);
        v_[p].ear = pEar;
        v_[q].ear = qEar;
        v_[p].next = q;
        v_[q].prev = p;
        start_ = q;
    }

    std::vector<Vertex> v_;
    std::size_t start_ = 0;
};

} // namespace

Result go(const std::vector<double>& flatVertices) {
    Result result;
    const std::size_t n = flatVertices.size() / 2;
    // Whole pairs only: 7 numbers give n = 3 and 6 are copied.
    result.vertices.assign(flatVertices.begin(), flatVertices.begin() + static_cast<std::ptrdiff_t>(2 * n));
    result.triangles = Ring(result.vertices).cut();
    return result;
}

} // namespace modules::triangulate
