/*
 * Builds cairo paths, paints them, and sets text in cached FreeType faces. The path helpers append
 * sub-paths to the context's current path, which a later fill or stroke consumes, so a caller that
 * wants a clean shape starts a new path first. The composed details, such as the blob and the eye,
 * are made by chaining those steps. Text shares one font cache between threads, guarded by a
 * mutex. A canvas owns the surface and context that the rest draws on, until its surface is taken
 * away.
 */
#include "draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "fonts.h"

namespace assetgen {

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void pathPoly(cairo_t* cr, const Poly& p, bool close) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
    if (close) cairo_close_path(cr);
}

// Replaces each corner b with a curve from a point on the incoming side to one on the outgoing
// side. Both control points sit on b, so the curve is pulled towards the corner. The straight
// sides come from the cairo_line_to of the following corner and from the final close.
void pathRoundedPoly(cairo_t* cr, const Poly& p, double r) {
    const size_t n = p.size();
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        Pt a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        double la = std::hypot(a.x - b.x, a.y - b.y), lc = std::hypot(c.x - b.x, c.y - b.y);
        // Dividing by 2.2 rather than 2 keeps the cuts of two neighbouring corners apart: a side
        // of 11 gives up at most 5 at each end and keeps a straight run of 1.
        double rr = std::min({r, la / 2.2, lc / 2.2});
        // With a repeated vertex the side length and rr are both 0; the floor turns 0/0 into 0, so
        // the point falls on b.
        Pt pa = b + (a - b) * (rr / std::max(la, 1e-9));
        Pt pc = b + (c - b) * (rr / std::max(lc, 1e-9));
        cairo_line_to(cr, pa.x, pa.y);
        cairo_curve_to(cr, b.x, b.y, b.x, b.y, pc.x, pc.y);
    }
    cairo_close_path(cr);
}

void pathRRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the arcs overlap: 40 by 10 with r 8 is cut
    // to 5, which gives a pill shape.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void pathEllipse(cairo_t* cr, Pt c, double rx, double ry, double rot) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, rot * M_PI / 180);
    // A scale of zero cannot be inverted and would put the context into an error state, so a flat
    // ellipse gets a tiny radius instead.
    cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Points were transformed as they were added, so the path survives the restore, and a later
    // stroke has an even width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

void fill(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void fillPreserve(cairo_t* cr, Color c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

void stroke(cairo_t* cr, Color c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void line(cairo_t* cr, Pt a, Pt b, Color c, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    stroke(cr, c, width);
}

void vgradient(cairo_t* cr, double y0, double y1, Color top, Color bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, g);
    // The context holds its own reference to the pattern, so dropping this one leaves the source
    // valid.
    cairo_pattern_destroy(g);
}

void blob(cairo_t* cr, const Outline& o, Color c, double inkWidth, Color ink, bool gloss) {
    Poly pp = o.physicsPoly();
    // The bounds come from the outline's polygon and place both the gradient and the gloss; the
    // drawn shape itself comes from o.path.
    double y0 = 1e9, y1 = -1e9, x0 = 1e9, x1 = -1e9;
    for (Pt q : pp) {
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
    }
    cairo_save(cr);
    cairo_new_path(cr);
    o.path(cr);
    vgradient(cr, y0, y1, c.lighter(0.18), c.darker(0.14));
    cairo_fill_preserve(cr);
    if (gloss && (y1 - y0) > 6) {
        cairo_save(cr);
        // Clipping to the outline keeps the gloss from spilling over the edge of narrow or slanted
        // shapes.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        double w = x1 - x0, h = y1 - y0;
        pathEllipse(cr, {x0 + w * 0.36, y0 + h * 0.26}, w * 0.26, h * 0.14, -18);
        fill(cr, kWhite.alpha(0.38));
        cairo_restore(cr);
        // The current path is not part of what cairo_save keeps, and the gloss has used it up, so
        // the outline is laid down again for the ink stroke.
        cairo_new_path(cr);
        o.path(cr);
    }
    if (inkWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        stroke(cr, ink, inkWidth);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void eye(cairo_t* cr, Pt c, double r, double lx, double ly) {
    cairo_new_path(cr);
    pathEllipse(cr, c, r, r * 1.12);
    fillPreserve(cr, kWhite);
    stroke(cr, kInk, std::max(0.8, r * 0.22));
    // The look direction is a fraction of the radius: with r 10 and lx 0.2 the pupil sits 2 units
    // right of the centre. The highlight is offset from the pupil and so moves with it.
    pathEllipse(cr, {c.x + lx * r, c.y + ly * r}, r * 0.58, r * 0.64);
    fill(cr, kInk);
    pathEllipse(cr, {c.x + lx * r - r * 0.22, c.y + ly * r - r * 0.26}, r * 0.2, r * 0.2);
    fill(cr, kWhite);
}

void smile(cairo_t* cr, Pt c, double w, double depth, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, c.x - w / 2, c.y);
    cairo_curve_to(cr, c.x - w / 4, c.y + depth, c.x + w / 4, c.y + depth, c.x + w / 2, c.y);
    // The round cap stays set on the context afterwards, as there is no save and restore here.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    stroke(cr, kInk, width);
}

namespace {

// Guards the library handle and the face cache. faceFor and setFace do not lock, so their callers
// must hold it; text and textWidth keep it until the glyph work is done, because the cached faces
// are shared by all contexts.
std::mutex fontMutex;
FT_Library ftLibrary = nullptr;
std::map<std::string, cairo_font_face_t*> faces;

cairo_font_face_t* faceFor(const std::string& name) {
    auto it = faces.find(name);
    if (it != faces.end()) return it->second;
    if (!ftLibrary && FT_Init_FreeType(&ftLibrary)) throw std::runtime_error("FreeType does not start");
    std::string file = fontFile(name);
    FT_Face face;
    if (FT_New_Face(ftLibrary, file.c_str(), 0, &face)) throw std::runtime_error("cannot open font " + file);
    // The cairo face refers to the FreeType face without owning it, so both are kept for the life
    // of the process.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
    faces[name] = cf;
    return cf;
}

void setFace(cairo_t* cr, const std::string& name, double size) {
    cairo_set_font_face(cr, faceFor(name));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* fo = cairo_font_options_create();
    // With hinting off, glyph shapes and advances scale evenly, so text has the same proportions
    // at 1x and 2x.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
}

}  // namespace

// Measures with the same face setup as text, but leaves that font set on the context, whereas text
// restores the earlier one.
double textWidth(cairo_t* cr, const std::string& s, double size, const std::string& face) {
    std::lock_guard lock(fontMutex);
    setFace(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    return e.x_advance;
}

double text(cairo_t* cr, const std::string& s, Pt c, double size, Color fillColor, const std::string& face,
            double outline, Color outlineColor) {
    std::lock_guard lock(fontMutex);
    cairo_save(cr);
    setFace(cr, face, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_new_path(cr);
    // The bearing is negative above the baseline. For a bearing of -14 and a height of 14 the
    // baseline lands 7 below c.y; an advance of 40 starts the text 20 left of c.x.
    cairo_move_to(cr, c.x - e.x_advance / 2, c.y - (e.y_bearing + e.height / 2));
    cairo_text_path(cr, s.c_str());
    if (outline > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, outlineColor);
        // The stroke straddles the glyph edge and the fill then covers its inner half, so an
        // outline of 3 needs a width of 6 to show 3 outside.
        cairo_set_line_width(cr, outline * 2);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fillColor);
    cairo_fill(cr);
    cairo_restore(cr);
    return e.x_advance;
}

Canvas::Canvas(double width, double height, double scale, bool alpha) {
    pw = static_cast<int>(std::lround(width * scale));
    ph = static_cast<int>(std::lround(height * scale));
    surface = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, pw, ph);
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
}

// Ends the context first, so drawing must be finished by now. The nulled members tell the
// destructor that there is nothing left to release.
cairo_surface_t* Canvas::take() {
    cairo_destroy(cr);
    cr = nullptr;
    cairo_surface_flush(surface);
    cairo_surface_t* s = surface;
    surface = nullptr;
    return s;
}

}  // namespace assetgen
