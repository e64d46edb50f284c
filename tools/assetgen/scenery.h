// Building blocks for backgrounds and tiles.
#pragma once

#include "art.h"

namespace assetgen::scenery {

/// Fills the rectangle with a vertical gradient.
void sky(cairo_t* cr, double w, double h, Color top, Color bottom);
/// A band of rolling hills whose crest wanders about y = base, filled down to y = bottom.
void hills(cairo_t* cr, double w, double base, double amp, double bottom, Color c, int seed, double wavelength = 260,
           double ink = 3);
void cloud(cairo_t* cr, Pt c, double w, double h, int seed, double alpha = 1);
void tree(cairo_t* cr, Pt foot, double h, Color leaves, int seed);
void fence(cairo_t* cr, double x0, double x1, double groundY, double h, Color c);
void bush(cairo_t* cr, Pt foot, double w, Color c, int seed);
void flower(cairo_t* cr, Pt foot, double h, Color petals);
/// Ground band from y0 to y1 with a lighter lip along its top.
void ground(cairo_t* cr, double w, double y0, double y1, Color c, Color lip);
/// Repeats draw(dx, dy) at the nine offsets of a tile so that shapes crossing an edge wrap around.
void wrapped(double tile, const std::function<void(double, double)>& draw);

}  // namespace assetgen::scenery
