/*
 * Rewrites a triangle list so that what remains is finite and lies within 64 pixels of the target.
 * Each triangle is dropped, passed through unchanged, or cut against the four band edges in turn
 * and split into new triangles. Existing vertices are never altered or moved, because other
 * triangles may share them; only the index list is replaced. Every index must be valid for the
 * vertex list, as none is checked.
 */
#include "platform/display/clip.h"

#include <array>
#include <cmath>

namespace platform::display {
namespace {

constexpr float band = 64;  // pixels round the target that need no cut

SDL_Vertex lerp(const SDL_Vertex& a, const SDL_Vertex& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    auto mixByte = [&](Uint8 x, Uint8 y) { return static_cast<Uint8>(std::lround(mix(x, y))); };
    auto mixFloat = [&](float x, float y) { return static_cast<float>(mix(x, y)); };
    SDL_Vertex v;
    v.position = {mixFloat(a.position.x, b.position.x), mixFloat(a.position.y, b.position.y)};
    v.color = {mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g), mixByte(a.color.b, b.color.b),
               mixByte(a.color.a, b.color.a)};
    v.tex_coord = {mixFloat(a.tex_coord.x, b.tex_coord.x), mixFloat(a.tex_coord.y, b.tex_coord.y)};
    return v;
}

// The polygon `in` cut to the side of one edge of the band (coordinate `axis` of `sign` * p <= sign * at).
// Doubles for the cut, as the far vertex may be huge.
std::vector<SDL_Vertex> cut(const std::vector<SDL_Vertex>& in, int axis, float sign, float at) {
    std::vector<SDL_Vertex> out;
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n; ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % n];
        // Signed distance past the edge, positive outside. With sign -1 and at -64, x = -100 gives
        // 100 - 64 = 36, so it is outside.
        const double da = sign * double(axis ? a.position.y : a.position.x) - sign * double(at);
        const double db = sign * double(axis ? b.position.y : b.position.x) - sign * double(at);
        if (da <= 0) out.push_back(a);
        // Both tests are strict, so a corner lying on the edge is emitted once, by the line above,
        // and the divisor is never zero. Distances -100 and 300 give t = 0.25.
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            SDL_Vertex v = lerp(a, b, da / (da - db));
            (axis ? v.position.y : v.position.x) = at;  // exactly on the edge
            out.push_back(v);
        }
    }
    return out;
}

} // namespace

void clipToTarget(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, float w, float h) {
    const float lo = -band, hiX = w + band, hiY = h + band;
    const std::size_t triangles = idx.size() / 3;
    std::vector<int> out;  // in the order given: later triangles cover earlier ones
    out.reserve(idx.size());
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::array<int, 3> k{idx[3 * t], idx[3 * t + 1], idx[3 * t + 2]};
        bool finite = true, inBand = true;
        int left = 0, right = 0, above = 0, below = 0;
        for (int i : k) {
            const SDL_FPoint p = verts[static_cast<std::size_t>(i)].position;
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            inBand = inBand && p.x >= lo && p.x <= hiX && p.y >= lo && p.y <= hiY;
            left += p.x < 0;
            right += p.x > w;
            above += p.y < 0;
            below += p.y > h;
        }
        // Strict counts keep a triangle that merely touches the target's border. One passing
        // diagonally outside a corner may survive this test, since its vertices are not all beyond
        // the same side.
        if (!finite || left == 3 || right == 3 || above == 3 || below == 3) continue;
        if (inBand) {
            out.insert(out.end(), k.begin(), k.end());
            continue;
        }
        std::vector<SDL_Vertex> poly{verts[static_cast<std::size_t>(k[0])], verts[static_cast<std::size_t>(k[1])],
                                     verts[static_cast<std::size_t>(k[2])]};
        poly = cut(poly, 0, -1, lo);
        poly = cut(poly, 0, 1, hiX);
        poly = cut(poly, 1, -1, lo);
        poly = cut(poly, 1, 1, hiY);
        // Nothing with an area is left inside the band.
        if (poly.size() < 3) continue;
        const int base = static_cast<int>(verts.size());
        verts.insert(verts.end(), poly.begin(), poly.end());
        // Cutting a triangle by straight edges leaves a convex polygon, so a fan from its first
        // corner covers it: five corners give (0,1,2), (0,2,3) and (0,3,4), offset by base.
        for (int i = 1; i + 1 < static_cast<int>(poly.size()); ++i) out.insert(out.end(), {base, base + i, base + i + 1});
    }
    idx.swap(out);
}

} // namespace platform::display
