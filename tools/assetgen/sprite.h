// A sprite is described once, by the outlines of its parts. The same outlines give its picture, its mask
// and its physics fixtures.
#pragma once

#include <cairo.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "color.h"
#include "geom.h"

namespace assetgen {

struct Material {
    double density = 1, friction = 0.5, bounce = 0.2;
};

/// One closed outline: a polygon, an ellipse or a rounded rectangle, optionally turned about its centre.
struct Outline {
    enum class Kind { polygon, ellipse, roundRect };
    Kind kind = Kind::polygon;
    Poly pts;                  // polygon corners
    Pt c;                      // ellipse / rounded rectangle centre
    double rx = 0, ry = 0;     // ellipse radii
    double w = 0, h = 0, r = 0;  // rounded rectangle size and corner radius
    double rot = 0;            // degrees, clockwise on the screen, about c
    int segments = 16;         // corners of the physics outline of a curve (a rounded corner gets segments / 4)
    double round = 0;          // rounding of polygon corners in the picture only

    /// The polygon that stands for this outline in physics and in bounds.
    Poly physicsPoly() const;
    /// Adds the exact outline to the current cairo path.
    void path(cairo_t* cr) const;
    Outline moved(Pt by) const;
};

Outline poly(Poly pts, double round = 1.5);
Outline circle(Pt c, double r, int segments = 16);
Outline ellipse(Pt c, double rx, double ry, double rot = 0, int segments = 16);
Outline rrect(Pt c, double w, double h, double r, double rot = 0, int segments = 8);
Outline rect(Pt c, double w, double h, double rot = 0);

struct Part {
    Outline outline;
    Color color;
    Material mat;
    bool solid = true;  // solid parts become fixtures; the others only draw
    int group = 0;      // parts of one group are shaded as one surface
    /// Extra paint (stripes, grain) drawn over the flat colour, clipped to the part.
    std::function<void(cairo_t*)> paint;
};

struct Sprite {
    std::string name;
    std::vector<Part> parts;
    /// Details drawn over the shaded parts, clipped to the silhouette, in content units about the centre.
    std::function<void(cairo_t*)> decor;
    int fixedW = 0, fixedH = 0;  // frame size in content units; 0 = the outline's bounds plus a margin
    double ink = 2.4;            // outline width in content units
    double bevel = 7;            // width of the rounded rim of the shading
    bool shade = true;
    bool centre = true;          // shift the parts so that their bounds centre on the frame centre
    Pt shift;                    // set by prepare: what centring moved the parts by (decor follows)
    bool allowRadius = true;     // a circle about the centre becomes a radius fixture
    Color inkColor = kInk;
    /// Draws the whole frame instead of the parts (labels, clouds, icons); the silhouette is its alpha.
    std::function<void(cairo_t*)> custom;
    /// Drains the colour towards a cool grey after drawing (0 = none, 1 = fully grey): locked looks.
    double desaturate = 0;
    /// Drawn last, over the silhouette's edge if need be (badges on locked looks).
    std::function<void(cairo_t*)> overlay;
};

struct Fixture {
    Material mat;
    std::optional<double> radius;  // content units
    Poly shape;                    // content units about the frame centre, clockwise on the screen
};

/// A drawn sprite at one scale.
struct Picture {
    int width = 0, height = 0;  // frame size in content units
    double scale = 1;
    cairo_surface_t* image = nullptr;  // ARGB32, width*scale x height*scale
    cairo_surface_t* mask = nullptr;   // A8 silhouette at the same size
};

/// Centres the parts (when asked) and fixes the frame size; later calls see the final outlines.
void prepare(Sprite& s);
std::vector<Fixture> fixtures(const Sprite& s);
Picture render(const Sprite& s, double scale);
void release(Picture& p);

}  // namespace assetgen
