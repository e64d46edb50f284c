// Small cairo helpers shared by every drawing.
#pragma once

#include <cairo.h>

#include <string>

#include "color.h"
#include "geom.h"
#include "sprite.h"

namespace assetgen {

void setColor(cairo_t* cr, Color c);
void pathPoly(cairo_t* cr, const Poly& p, bool close = true);
void pathRoundedPoly(cairo_t* cr, const Poly& p, double r);
void pathRRect(cairo_t* cr, double x, double y, double w, double h, double r);
void pathEllipse(cairo_t* cr, Pt c, double rx, double ry, double rot = 0);

void fill(cairo_t* cr, Color c);  // fills and clears the path
void fillPreserve(cairo_t* cr, Color c);
void stroke(cairo_t* cr, Color c, double width);  // strokes and clears the path
void line(cairo_t* cr, Pt a, Pt b, Color c, double width);
void vgradient(cairo_t* cr, double y0, double y1, Color top, Color bottom);  // source, path kept

/// A cartoon detail: a vertically shaded fill, a gloss and an ink outline.
void blob(cairo_t* cr, const Outline& o, Color c, double inkWidth = 1.6, Color ink = kInk, bool gloss = true);
/// A small glossy eye with a pupil looking towards (lx, ly).
void eye(cairo_t* cr, Pt c, double r, double lx = 0.2, double ly = 0.15);
void smile(cairo_t* cr, Pt c, double w, double depth, double width = 2);
/// Text in one of the bundled faces, centred on c; returns the advance width.
double text(cairo_t* cr, const std::string& s, Pt c, double size, Color fill, const std::string& face = "round",
            double outline = 0, Color outlineColor = kInk);
double textWidth(cairo_t* cr, const std::string& s, double size, const std::string& face = "round");

/// A fresh ARGB surface with a cairo context already scaled to content units.
struct Canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int pw = 0, ph = 0;
    Canvas(double width, double height, double scale, bool alpha = true);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_surface_t* take();  // hands the surface over (the caller destroys it)
};

/// A deterministic pseudo-random sequence for art and sound.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
    uint64_t next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 2685821657736338717ULL;
    }
    double uniform() { return (next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    int below(int n) { return static_cast<int>(uniform() * n); }
};

}  // namespace assetgen
