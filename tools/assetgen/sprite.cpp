/*
 * Turns one description of a sprite's parts into three matching results: a picture, an alpha mask
 * and physics shapes. Control starts in prepare, which centres the outlines and settles the frame
 * size; fixtures and render read the sprite as it leaves it, so it has to run first. Rendering
 * paints flat colours, measures each pixel's distance to the edge of the silhouette and of its
 * shading group, and derives bevel, inner lines and ink from those distances. Both the shaded
 * route and the custom drawing route end in finish, which applies the locked look and overlay and
 * then takes the mask. The caller owns the resulting surfaces until release.
 */
#include "sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "draw.h"

namespace assetgen {

// Corners are put in clockwise order here, whatever order the caller lists them in. The rounding
// is only stored: physicsPoly returns the sharp corners.
Outline poly(Poly pts, double round) {
    Outline o;
    o.kind = Outline::Kind::polygon;
    o.pts = clockwise(std::move(pts));
    o.round = round;
    return o;
}

// A circle is an ellipse with equal radii and no turn, which is what fixtures tests for when it
// looks for a plain radius.
Outline circle(Pt c, double r, int segments) { return ellipse(c, r, r, 0, segments); }

Outline ellipse(Pt c, double rx, double ry, double rot, int segments) {
    Outline o;
    o.kind = Outline::Kind::ellipse;
    o.c = c;
    o.rx = rx;
    o.ry = ry;
    o.rot = rot;
    o.segments = segments;
    return o;
}

Outline rrect(Pt c, double w, double h, double r, double rot, int segments) {
    Outline o;
    o.kind = Outline::Kind::roundRect;
    o.c = c;
    o.w = w;
    o.h = h;
    o.r = r;
    o.rot = rot;
    o.segments = segments;
    return o;
}

// Zero segments are fine here because physicsPoly uses the segment count of a rectangle only when
// the corner radius is above zero.
Outline rect(Pt c, double w, double h, double rot) { return rrect(c, w, h, 0, rot, 0); }

Poly Outline::physicsPoly() const {
    switch (kind) {
        case Kind::polygon:
            return pts;
        // An inscribed polygon has less area than its ellipse, so both radii grow by k. With 16
        // segments, 16 * sin(22.5 degrees) is about 6.123, k is sqrt(6.283 / 6.123), about 1.013,
        // and a radius of 10 puts the corners at 10.13, slightly outside the drawn curve.
        case Kind::ellipse: {
            // The polygon of the same area as the ellipse, so that bodies rest where the picture does.
            double k = std::sqrt(2 * M_PI / (segments * std::sin(2 * M_PI / segments)));
            return rotated(ellipsePoly(c, rx * k, ry * k, segments, -M_PI / 2), c, rot);
        }
        case Kind::roundRect:
            // Each rounded corner gets a quarter of the segments but at least one, so the default
            // 8 gives 2 per corner; a zero radius passes 0.
            return rotated(roundRectPoly(c, w, h, r, r > 0 ? std::max(1, segments / 4) : 0), c, rot);
    }
    return {};
}

void Outline::path(cairo_t* cr) const {
    switch (kind) {
        case Kind::polygon:
            if (round > 0)
                pathRoundedPoly(cr, pts, round);
            else
                pathPoly(cr, pts);
            break;
        case Kind::ellipse:
            pathEllipse(cr, c, rx, ry, rot);
            break;
        case Kind::roundRect:
            // Save and restore undo the translation and turn, while the path added in between
            // stays, since cairo stores path points already transformed.
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_rotate(cr, rot * M_PI / 180);
            cairo_new_sub_path(cr);
            // The radius is held to half the shorter side: a 20 by 6 rectangle with radius 5 is
            // drawn with radius 3.
            pathRRect(cr, -w / 2, -h / 2, w, h, std::min({r, w / 2, h / 2}));
            cairo_restore(cr);
            break;
    }
}

// Shifts both the centre and the corner list, so it works for every kind without a switch; the
// fields a kind doesn't use move harmlessly.
Outline Outline::moved(Pt by) const {
    Outline o = *this;
    o.c = c + by;
    o.pts = translated(pts, by);
    return o;
}

namespace {

struct Box {
    // Starts inside out, so the first point added sets all four sides. The other three values
    // derive from x0, which must therefore stay the first member.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    void add(Pt p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};

Box bounds(const Sprite& s) {
    Box b;
    for (const Part& p : s.parts) {
        Outline fine = p.outline;
        // At least 96 segments make the copy follow the drawn curve closely. The coarser physics
        // polygon is added as well below, because its corners stick out past the curve and must
        // also fit in the frame.
        fine.segments = std::max(fine.segments, 96);
        for (Pt q : fine.physicsPoly()) b.add(q);
        if (p.outline.kind != Outline::Kind::polygon)
            for (Pt q : p.outline.physicsPoly()) b.add(q);
    }
    return b;
}

}  // namespace

// Changes the sprite in place. A second call does little harm: the bounds are already centred, so
// the new shift is about zero, and sizes already set are kept.
void prepare(Sprite& s) {
    if (s.custom) {
        if (s.fixedW <= 0 || s.fixedH <= 0) throw std::runtime_error(s.name + ": a drawn frame needs its size");
        return;
    }
    if (s.parts.empty()) throw std::runtime_error(s.name + ": a sprite needs at least one part");
    Box b = bounds(s);
    if (s.centre) {
        Pt shift{-(b.x0 + b.x1) / 2, -(b.y0 + b.y1) / 2};
        for (Part& p : s.parts) p.outline = p.outline.moved(shift);
        // The shift is accumulated rather than replaced, so decor, paint and overlay can still use
        // the coordinates the parts had before centring.
        s.shift = s.shift + shift;
        b = bounds(s);
    }
    const double margin = 1;
    // The frame is twice the farthest reach from the origin, which keeps the origin at its centre
    // even when the parts are not centred. Bounds from -10 to 14 give 2 * (14 + 1) = 30, where the
    // plain width plus margins would be 26.
    if (s.fixedW == 0) s.fixedW = static_cast<int>(std::ceil(2 * (std::max(-b.x0, b.x1) + margin)));
    if (s.fixedH == 0) s.fixedH = static_cast<int>(std::ceil(2 * (std::max(-b.y0, b.y1) + margin)));
}

std::vector<Fixture> fixtures(const Sprite& s) {
    std::vector<Fixture> out;
    for (const Part& p : s.parts) {
        if (!p.solid) continue;
        const Outline& o = p.outline;
        // A radius fixture carries no position, so only a true circle sitting on the frame centre
        // qualifies; a circle elsewhere goes through the polygon route below.
        if (s.allowRadius && o.kind == Outline::Kind::ellipse && std::fabs(o.rx - o.ry) < 1e-9 &&
            std::hypot(o.c.x, o.c.y) < 1e-6) {
            out.push_back({p.mat, o.rx, {}});
            continue;
        }
        for (Poly& piece : convexPieces(o.physicsPoly(), 8)) out.push_back({p.mat, std::nullopt, piece});
    }
    return out;
}

namespace {

// Squared Euclidean distance transform (Felzenszwalb and Huttenlocher) of a binary image:
// for every inside pixel the distance to the nearest outside pixel.
std::vector<float> distanceInside(const std::vector<uint8_t>& inside, int w, int h) {
    // Large but finite, because subtracting two real infinities below would give NaN. Pixels
    // beyond the image don't count as outside, so a shape touching the border gets no edge there,
    // and an image with no outside pixel yields huge distances.
    const double inf = 1e20;
    std::vector<double> f(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < f.size(); ++i) f[i] = inside[i] ? inf : 0;
    int n = std::max(w, h);
    std::vector<double> line(n), d(n), z(n + 1);
    std::vector<int> v(n);
    // Transforms one row or column from line into d. It keeps the lower envelope of parabolas, one
    // rooted at each pixel: v holds the roots and z the positions where one parabola takes over
    // from the previous.
    auto pass = [&](int len) {
        int k = 0;
        v[0] = 0;
        z[0] = -inf;
        z[1] = inf;
        for (int q = 1; q < len; ++q) {
            double sv = ((line[q] + double(q) * q) - (line[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
            while (sv <= z[k]) {
                --k;
                sv = ((line[q] + double(q) * q) - (line[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
            }
            ++k;
            v[k] = q;
            z[k] = sv;
            z[k + 1] = inf;
        }
        k = 0;
        // Pixels are visited in rising order, so k only moves forward and the pass takes linear
        // time.
        for (int q = 0; q < len; ++q) {
            while (z[k + 1] < q) ++k;
            double dq = double(q - v[k]);
            d[q] = dq * dq + line[v[k]];
        }
    };
    // Columns go first and leave squared vertical distances in f; the row pass adds the squared
    // horizontal part. The root waits until the end: 3 pixels down and 4 across give 9 + 16 = 25,
    // then 5.
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) line[y] = f[static_cast<size_t>(y) * w + x];
        pass(h);
        for (int y = 0; y < h; ++y) f[static_cast<size_t>(y) * w + x] = d[y];
    }
    std::vector<float> out(f.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) line[x] = f[static_cast<size_t>(y) * w + x];
        pass(w);
        for (int x = 0; x < w; ++x) out[static_cast<size_t>(y) * w + x] = static_cast<float>(std::sqrt(d[x]));
    }
    return out;
}

// Needs e0 below e1, as equal edges would divide by zero. The result is 0 up to e0, 0.5 halfway
// and 1 from e1 on.
double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Puts the origin at the frame centre with one unit per content unit. The translation comes before
// the scaling, so it is given in pixels. The caller destroys the context.
cairo_t* contentContext(cairo_surface_t* surf, const Sprite& s, double scale) {
    cairo_t* cr = cairo_create(surf);
    cairo_translate(cr, s.fixedW * scale / 2, s.fixedH * scale / 2);
    cairo_scale(cr, scale, scale);
    return cr;
}

void silhouettePath(cairo_t* cr, const Sprite& s, int group = -1) {
    cairo_new_path(cr);
    for (const Part& p : s.parts)
        if (group < 0 || p.group == group) {
            // A fresh sub-path keeps cairo from joining this part to the end of the previous one
            // with a line.
            cairo_new_sub_path(cr);
            p.outline.path(cr);
            cairo_close_path(cr);
        }
}

std::vector<uint8_t> coverage(const Sprite& s, double scale, int pw, int ph, int group) {
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_t* cr = contentContext(m, s, scale);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Each part is filled on its own, so that its own winding never matters.
    for (const Part& p : s.parts)
        if (group < 0 || p.group == group) {
            cairo_new_path(cr);
            p.outline.path(cr);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_fill(cr);
        }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its bytes are read directly.
    cairo_surface_flush(m);
    std::vector<uint8_t> out(static_cast<size_t>(pw) * ph);
    // Rows can be padded beyond pw bytes, so the copy steps by stride and packs the result
    // tightly.
    int stride = cairo_image_surface_get_stride(m);
    const uint8_t* data = cairo_image_surface_get_data(m);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) out[static_cast<size_t>(y) * pw + x] = data[y * stride + x];
    cairo_surface_destroy(m);
    return out;
}

// Locked looks, overlays, and the mask taken from the final alpha.
void finish(const Sprite& s, Picture& pic, double scale) {
    cairo_surface_t* out = pic.image;
    cairo_surface_flush(out);
    const int pw = cairo_image_surface_get_width(out), ph = cairo_image_surface_get_height(out);
    const int stride = cairo_image_surface_get_stride(out) / 4;
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out));
    if (s.desaturate > 0) {
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                uint32_t& p = px[y * stride + x];
                double a = (p >> 24) / 255.0;
                // Empty pixels have no colour to recover, and the next line would divide by zero.
                if (a <= 0) continue;
                // ARGB32 stores colour multiplied by alpha, so it is divided out before mixing and
                // multiplied back in ch. A stored red of 128 at alpha 128 is full red, 1.0.
                double r = ((p >> 16) & 255) / 255.0 / a, g = ((p >> 8) & 255) / 255.0 / a, b = (p & 255) / 255.0 / a;
                double l = 0.3 * r + 0.59 * g + 0.11 * b;
                // Brightness is squeezed into a bluish range: black becomes (0.22, 0.24, 0.3) and
                // white (0.77, 0.82, 0.92).
                Color grey{0.55 * l + 0.22, 0.58 * l + 0.24, 0.62 * l + 0.3};
                Color c = Color{r, g, b}.mix(grey, s.desaturate);
                auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
                p = (p & 0xff000000u) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
            }
        // Tells cairo the pixels changed behind its back, which it must know before the overlay is
        // drawn on them.
        cairo_surface_mark_dirty(out);
    }
    // Comes after the colour drain, so badges keep their full colours. There is no clip, and
    // whatever lands outside the silhouette becomes part of the mask below.
    if (s.overlay) {
        cairo_t* cr = contentContext(out, s, scale);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_translate(cr, s.shift.x, s.shift.y);
        s.overlay(cr);
        cairo_destroy(cr);
        cairo_surface_flush(out);
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_surface_flush(mask);
    uint8_t* md = cairo_image_surface_get_data(mask);
    int ms = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) md[y * ms + x] = static_cast<uint8_t>(px[y * stride + x] >> 24);
    cairo_surface_mark_dirty(mask);
    pic.mask = mask;
}

}  // namespace

// Each call allocates a new image and mask, and leaves the sprite unchanged, so one prepared
// sprite can be rendered at several scales.
Picture render(const Sprite& s, double scale) {
    Picture pic;
    pic.width = s.fixedW;
    pic.height = s.fixedH;
    pic.scale = scale;
    const int pw = static_cast<int>(std::lround(s.fixedW * scale));
    const int ph = static_cast<int>(std::lround(s.fixedH * scale));
    const size_t n = static_cast<size_t>(pw) * ph;
    if (s.custom) {
        cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
        cairo_t* cr = contentContext(out, s, scale);
        cairo_translate(cr, -s.fixedW / 2.0, -s.fixedH / 2.0);  // custom drawings use the frame's top-left corner
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        s.custom(cr);
        cairo_destroy(cr);
        pic.image = out;
        finish(s, pic, scale);
        return pic;
    }

    // Flat colours of the parts, in order, with their extra paint.
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    {
        cairo_t* cr = contentContext(flat, s, scale);
        for (const Part& p : s.parts) {
            cairo_new_path(cr);
            p.outline.path(cr);
            cairo_close_path(cr);
            setColor(cr, p.color);
            if (p.paint) {
                // The path is kept after filling because it then serves as the clip. Save and
                // restore confine that clip and the shift to this part.
                cairo_fill_preserve(cr);
                cairo_save(cr);
                cairo_clip(cr);
                cairo_translate(cr, s.shift.x, s.shift.y);
                p.paint(cr);
                cairo_restore(cr);
            } else {
                cairo_fill(cr);
            }
        }
        cairo_destroy(cr);
    }
    cairo_surface_flush(flat);

    std::vector<uint8_t> uni = coverage(s, scale, pw, ph, -1);
    std::vector<uint8_t> uniIn(n);
    // Half coverage decides whether a pixel is inside, giving the distance transform a hard edge;
    // the smooth 0 to 255 coverage is kept for the final alpha.
    for (size_t i = 0; i < n; ++i) uniIn[i] = uni[i] >= 128;
    std::vector<float> dU = distanceInside(uniIn, pw, ph);

    // Shading groups: the last group covering a pixel owns it.
    std::map<int, int> groupIndex;
    // Repeated groups are ignored by emplace, and the map is sorted, so parts in groups 5, 2, 5
    // end up with index 0 for group 2 and 1 for group 5.
    for (const Part& p : s.parts) groupIndex.emplace(p.group, 0);
    int gi = 0;
    for (auto& [g, idx] : groupIndex) idx = gi++;
    std::vector<int> owner(n, -1);
    std::vector<std::vector<float>> dG(groupIndex.size());
    std::vector<std::array<double, 2>> gy(groupIndex.size(), {1e9, -1e9});
    {
        std::vector<int> order;  // group ids in the order their last part is drawn
        for (const Part& p : s.parts) {
            // Moving a group to the end each time it reappears turns the parts' groups 0, 1, 0
            // into the order 1, 0.
            order.erase(std::remove(order.begin(), order.end(), p.group), order.end());
            order.push_back(p.group);
        }
        for (int g : order) {
            std::vector<uint8_t> cov = coverage(s, scale, pw, ph, g);
            std::vector<uint8_t> in(n);
            int idx = groupIndex[g];
            for (size_t i = 0; i < n; ++i) {
                in[i] = cov[i] >= 128;
                if (in[i]) {
                    owner[i] = idx;
                    double y = static_cast<double>(i / pw);
                    gy[idx][0] = std::min(gy[idx][0], y);
                    gy[idx][1] = std::max(gy[idx][1], y);
                }
            }
            // Measured on the group's whole shape, including areas other groups cover. At a joint
            // the upper group is therefore near its own edge, while the lower one usually isn't,
            // and the dark line falls on the upper side.
            dG[idx] = distanceInside(in, pw, ph);
        }
    }

    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_surface_flush(out);
    uint32_t* dst = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(out));
    const uint32_t* src = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(flat));
    const int dstStride = cairo_image_surface_get_stride(out) / 4, srcStride = cairo_image_surface_get_stride(flat) / 4;
    // Widths are converted to pixels to match the distance maps. The default ink of 2.4 at scale 2
    // gives 4.8 for the outline and 2.16 for inner lines.
    const double ink = s.ink * scale, innerInk = std::max(0.9, 0.45 * s.ink) * scale, bevel = s.bevel * scale;
    // Light from the upper left, a little in front.
    const double lx = -0.5, ly = -0.7, lz = 0.55, ll = std::sqrt(lx * lx + ly * ly + lz * lz);

    // Rim profile from 0 at the group's edge to 1 at the bevel width, flat beyond it; halfway in
    // it is already 0.75. Pixels of other groups and those off the image count as 0, so the
    // surface falls away at every border of the group.
    auto height = [&](int idx, int x, int y) -> double {
        if (x < 0 || y < 0 || x >= pw || y >= ph) return 0;
        size_t i = static_cast<size_t>(y) * pw + x;
        if (owner[i] != idx) return 0;
        double t = std::clamp(dG[idx][i] / bevel, 0.0, 1.0);
        return 1 - (1 - t) * (1 - t);
    };

    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            size_t i = static_cast<size_t>(y) * pw + x;
            uint32_t& o = dst[y * dstStride + x];
            if (uni[i] == 0) {
                o = 0;
                continue;
            }
            uint32_t sp = src[y * srcStride + x];
            double sa = (sp >> 24) / 255.0;
            Color c = s.inkColor;
            if (sa > 0) c = {((sp >> 16) & 255) / 255.0 / sa, ((sp >> 8) & 255) / 255.0 / sa, (sp & 255) / 255.0 / sa, 1};
            int idx = owner[i];
            // An edge pixel that no single group covers by half has owner -1 and gets ink but no
            // shading.
            if (s.shade && idx >= 0) {
                double dx = (height(idx, x + 1, y) - height(idx, x - 1, y)) / 2;
                double dy = (height(idx, x, y + 1) - height(idx, x, y - 1)) / 2;
                double k = 0.9 * bevel / std::max(1.0, scale * 3);
                double nx = -dx * k, ny = -dy * k, nz = 1, nl = std::sqrt(nx * nx + ny * ny + nz * nz);
                // Dividing by lz / ll makes a flat surface come out as exactly 1, so shade is 0
                // there and only the rim changes. On the upper left rim the height rises right and
                // down, nx and ny are negative like the light's, and the pixel gets lighter.
                double lambert = (nx * lx + ny * ly + nz * lz) / (nl * ll) / (lz / ll);
                double shade = lambert - 1;
                if (shade > 0)
                    c = c.lighter(std::min(0.55, shade * 0.45));
                else
                    c = c.darker(std::min(0.45, -shade * 0.3));
                // At least 1, so a group only one row high doesn't divide by zero. The gradient
                // runs over each group's own height, from 0.06 lighter at the top to 0.08 darker
                // at the bottom.
                double span = std::max(1.0, gy[idx][1] - gy[idx][0]);
                double v = (y - gy[idx][0]) / span;  // soft light from above
                c = v < 0.5 ? c.lighter(0.12 * (0.5 - v)) : c.darker(0.16 * (v - 0.5));
                // Thin lines where one shading group meets another.
                double inner = 1 - smoothstep(innerInk - 0.5, innerInk + 0.5, dG[idx][i]);
                c = c.mix(c.darker(0.5), inner * 0.85);
            }
            // Ink grows inwards from the silhouette with a soft 1.2 pixel border: at width 4.8 it
            // is solid up to 4.2 pixels and gone from 5.4. Being mixed in last, it covers shading
            // and inner lines.
            double edge = 1 - smoothstep(ink - 0.6, ink + 0.6, dU[i]);
            c = c.mix(s.inkColor, edge);
            double a = uni[i] / 255.0;
            auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * a * 255)); };
            // Alpha comes from the joint coverage and the colours are multiplied by it, as ARGB32
            // requires.
            o = (static_cast<uint32_t>(uni[i]) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
        }
    cairo_surface_mark_dirty(out);
    cairo_surface_destroy(flat);

    if (s.decor) {
        cairo_t* cr = contentContext(out, s, scale);
        // The clip is built before the shift is applied, because the outlines are already centred
        // while decor still draws in the coordinates from before centring.
        silhouettePath(cr, s);
        cairo_clip(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_translate(cr, s.shift.x, s.shift.y);
        s.decor(cr);
        cairo_destroy(cr);
    }

    pic.image = out;
    // Decor is already in the image at this point, so the colour drain affects it too, unlike the
    // overlay.
    finish(s, pic, scale);
    return pic;
}

// Clearing the pointers makes a repeated call on the same picture harmless. A copied Picture
// shares its surfaces, so only one of the copies may be released.
void release(Picture& p) {
    if (p.image) cairo_surface_destroy(p.image);
    if (p.mask) cairo_surface_destroy(p.mask);
    p.image = p.mask = nullptr;
}

}  // namespace assetgen
