/*
 * Draws a symbol from a caller's path callback and computes star outlines as plain points.
 */
#include <cmath>

#include "art.h"

namespace assetgen {

void glyph(cairo_t* cr, const std::function<void()>& path, Color fillColor, double inkWidth, double shadow) {
    cairo_save(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (shadow > 0) {
        cairo_save(cr);
        cairo_translate(cr, shadow * 0.4, shadow);
        cairo_new_path(cr);
        // Called again below, so the callback must add the same path each time.
        path();
        setColor(cr, kInk.alpha(0.28));
        cairo_set_line_width(cr, inkWidth);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    path();
    setColor(cr, kInk);
    // The fill covers the inner half of this stroke, leaving inkWidth visible outside the path.
    cairo_set_line_width(cr, inkWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, fillColor);
    cairo_fill(cr);
    cairo_restore(cr);
}

Poly starPoly(Pt c, double outer, double inner, double rot, int points) {
    Poly p;
    for (int i = 0; i < points * 2; ++i) {
        // Starts at the top; five points give steps of 36 degrees.
        double a = -M_PI / 2 + rot * M_PI / 180 + M_PI * i / points;
        double r = i % 2 ? inner : outer;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace assetgen
