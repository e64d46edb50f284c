/*
 * Draws simple landscape pieces onto a cairo context, in the caller's units with y growing
 * downwards. Shapes that vary take a seed and build their own Rng from it, so the same arguments
 * give the same picture. Clustered shapes collect several ellipses in one path, stroke it and then
 * fill it, so the fill hides the inner outlines and merges the parts into one silhouette.
 */
#include "scenery.h"

#include <cmath>

namespace assetgen::scenery {

void sky(cairo_t* cr, double w, double h, Color top, Color bottom) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    vgradient(cr, 0, h, top, bottom);
    cairo_fill(cr);
}

// The crest sums two sines whose weights add up to 1, so it stays within amp of base, which is why
// the gradient can start at base - amp. The second sine is about 1.19 times as long as the first
// (308 against 260), so the hills do not simply repeat. The path runs 10 units past the sides and
// the bottom to keep the outline there out of view.
void hills(cairo_t* cr, double w, double base, double amp, double bottom, Color c, int seed, double wavelength, double ink) {
    Rng rng(seed);
    double phase = rng.range(0, 2 * M_PI), phase2 = rng.range(0, 2 * M_PI);
    cairo_new_path(cr);
    cairo_move_to(cr, -10, bottom + 10);
    for (double x = -10; x <= w + 10; x += 4) {
        double y = base - amp * (0.6 * std::sin(x / wavelength * 2 * M_PI + phase) + 0.4 * std::sin(x / wavelength * 5.3 + phase2));
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w + 10, bottom + 10);
    cairo_close_path(cr);
    vgradient(cr, base - amp, bottom, c.lighter(0.12), c.darker(0.12));
    cairo_fill_preserve(cr);
    if (ink > 0) stroke(cr, c.darker(0.35), ink);
    // With ink at 0 the path kept by cairo_fill_preserve would otherwise stay current.
    cairo_new_path(cr);
}

void cloud(cairo_t* cr, Pt c, double w, double h, int seed, double alpha) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 5; ++i) {
        double t = (i + 0.5) / 5;
        double r = h * (0.3 + 0.2 * std::sin(t * M_PI)) * rng.range(0.85, 1.1);
        pathEllipse(cr, {c.x - w / 2 + w * (0.12 + 0.76 * t), c.y + h * 0.12 - r * 0.5}, r * 1.15, r);
    }
    // The flat base ends 0.4 h below c.y. The largest puff has r = 0.55 h and reaches 0.12 h +
    // 0.275 h = 0.395 h, so the puffs do not bulge out underneath.
    pathRRect(cr, c.x - w * 0.44, c.y, w * 0.88, h * 0.4, h * 0.2);
    setColor(cr, hex(0xa8c0e0, alpha));
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite.alpha(alpha));
    cairo_fill(cr);
    cairo_restore(cr);
}

void tree(cairo_t* cr, Pt foot, double h, Color leaves, int seed) {
    Rng rng(seed);
    double tw = h * 0.12;
    blob(cr, rect({foot.x, foot.y - h * 0.25}, tw, h * 0.5), hex(0x9a6a3a), 2.5, kInk, false);
    double r = h * 0.32;
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        // Fans the four ellipses about the upward direction, at -1.35, -0.45, 0.45 and 1.35
        // radians from it.
        double a = -M_PI / 2 + (i - 1.5) * 0.9;
        pathEllipse(cr, {foot.x + r * 0.6 * std::cos(a), foot.y - h * 0.62 + r * 0.5 * std::sin(a)}, r * rng.range(0.7, 0.85),
                    r * rng.range(0.65, 0.8));
    }
    pathEllipse(cr, {foot.x, foot.y - h * 0.6}, r * 0.9, r * 0.75);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    vgradient(cr, foot.y - h, foot.y - h * 0.3, leaves.lighter(0.15), leaves.darker(0.15));
    cairo_fill(cr);
    cairo_new_path(cr);
    pathEllipse(cr, {foot.x - r * 0.35, foot.y - h * 0.8}, r * 0.3, r * 0.16, -20);
    fill(cr, kWhite.alpha(0.3));
}

// Rails go first so that the pickets cover them. Pickets are 0.24 h wide and 0.42 h apart, leaving
// gaps of 0.18 h. The loop tests the left edge alone, so the last picket may reach past x1. h must
// be positive or x would not advance.
void fence(cairo_t* cr, double x0, double x1, double groundY, double h, Color c) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, groundY - h * 0.75, x1 - x0, h * 0.14);
    cairo_rectangle(cr, x0, groundY - h * 0.35, x1 - x0, h * 0.14);
    fillPreserve(cr, c.darker(0.08));
    stroke(cr, kInk, 2);
    for (double x = x0; x < x1; x += h * 0.42) {
        blob(cr, poly({{x, groundY + 2}, {x, groundY - h * 0.85}, {x + h * 0.12, groundY - h}, {x + h * 0.24, groundY - h * 0.85},
                       {x + h * 0.24, groundY + 2}}, 1.5),
             c, 2, kInk, false);
    }
}

void bush(cairo_t* cr, Pt foot, double w, Color c, int seed) {
    Rng rng(seed);
    cairo_new_path(cr);
    int n = 4;
    for (int i = 0; i < n; ++i) {
        double t = (i + 0.5) / n, r = w * rng.range(0.17, 0.24);
        pathEllipse(cr, {foot.x - w / 2 + w * t, foot.y - r * 0.8}, r, r * 0.9);
    }
    setColor(cr, kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke_preserve(cr);
    vgradient(cr, foot.y - w * 0.4, foot.y, c.lighter(0.15), c.darker(0.1));
    cairo_fill(cr);
}

void flower(cairo_t* cr, Pt foot, double h, Color petals) {
    line(cr, foot, {foot.x, foot.y - h}, hex(0x3f9a45), 2.5);
    for (int i = 0; i < 5; ++i) {
        double a = -M_PI / 2 + i * 2 * M_PI / 5;
        blob(cr, circle({foot.x + h * 0.18 * std::cos(a), foot.y - h + h * 0.18 * std::sin(a)}, h * 0.14), petals, 1.2, kInk, false);
    }
    blob(cr, circle({foot.x, foot.y - h}, h * 0.11), hex(0xffd23d), 1, kInk, false);
}

void ground(cairo_t* cr, double w, double y0, double y1, Color c, Color lip) {
    cairo_new_path(cr);
    cairo_rectangle(cr, -5, y0, w + 10, y1 - y0 + 5);
    vgradient(cr, y0, y1, c, c.darker(0.2));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The lip is 30% of the band but at most 8 units: a band of 20 gets 6, one of 100 gets 8.
    cairo_rectangle(cr, -5, y0, w + 10, std::min(8.0, (y1 - y0) * 0.3));
    fill(cr, lip);
    line(cr, {-5, y0}, {w + 5, y0}, kInk, 3);
}

// draw is called anew for each offset, so it must produce the same shapes every time, for example
// by seeding its random numbers inside the call; otherwise the halves at opposite edges would not
// match.
void wrapped(double tile, const std::function<void(double, double)>& draw) {
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) draw(i * tile, j * tile);
}

}  // namespace assetgen::scenery
