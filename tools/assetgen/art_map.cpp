// The level-pack map: skyline, houses, clouds and the eight pack objects.
#include <cmath>

#include "art.h"

namespace assetgen {

namespace {

// Adds five puffs and a rounded base to the current path without painting, so the caller can treat
// them as one shape.
void cloudPath(cairo_t* cr, double w, double h, int seed) {
    Rng rng(seed);
    int n = 5;
    for (int i = 0; i < n; ++i) {
        double t = (i + 0.5) / n;
        // The sine makes the middle puff the largest: 0.36 of the height at t = 0.5 against about
        // 0.26 at t = 0.1, before a random change of up to a tenth.
        double r = h * (0.22 + 0.14 * std::sin(t * M_PI)) * rng.range(0.9, 1.1);
        double x = w * (0.14 + 0.72 * t);
        double y = h * 0.6 - r * 0.2;
        pathEllipse(cr, {x, y}, r * 1.15, r);
    }
    pathRRect(cr, w * 0.06, h * 0.45, w * 0.88, h * 0.42, h * 0.21);
}

Sprite cloud(const std::string& name, int w, int h, int seed) {
    Sprite s;
    s.name = name;
    s.fixedW = w;
    s.fixedH = h;
    // Captures by value, since the drawing runs after this function has returned.
    s.custom = [=](cairo_t* cr) {
        // Overlapping puffs must fill solid; the even-odd rule would leave holes where two of them
        // cross.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_new_path(cr);
        cloudPath(cr, w, h, seed);
        setColor(cr, hex(0x9fb8d8));
        cairo_set_line_width(cr, 5);
        // The outline goes first, so the fill hides the lines inside the cloud and the inner half
        // of the rim.
        cairo_stroke_preserve(cr);
        vgradient(cr, 0, h, kWhite, hex(0xe3eefa));
        cairo_fill(cr);
        cairo_new_path(cr);
        pathEllipse(cr, {w * 0.38, h * 0.36}, w * 0.12, h * 0.08, -10);
        fill(cr, kWhite.alpha(0.8));
    };
    return s;
}

}  // namespace

std::vector<Sprite> backgroundSheetSprites() {
    std::vector<Sprite> out;
    {
        Sprite s;  // a far skyline; the map stretches it to the screen width at twice its height
        s.name = "Buildings";
        s.fixedW = 640;
        s.fixedH = 180;
        s.custom = [](cairo_t* cr) {
            // A fixed seed gives the same skyline on each drawing. Walls, roofs and windows share
            // the generator, so one more or one fewer draw changes every building after it.
            Rng rng(11);
            double x = -10;
            // Starts before the left edge and runs past 640, so no gap shows at either side.
            while (x < 650) {
                double w = rng.range(38, 78), h = rng.range(60, 170);
                Color c = hex(0x8fa6d6).mix(hex(0xb59ad6), rng.uniform());
                cairo_new_path(cr);
                int roof = rng.below(3);
                if (roof == 0) {
                    cairo_rectangle(cr, x, 180 - h, w, h + 2);
                } else if (roof == 1) {
                    // The walls go down to 182, which keeps the bottom outline below the frame's
                    // edge at 180.
                    pathPoly(cr, {{x, 182}, {x, 180 - h + 14}, {x + w / 2, 180 - h}, {x + w, 180 - h + 14}, {x + w, 182}});
                } else {
                    pathRRect(cr, x, 180 - h, w, h + 20, w * 0.35);
                }
                fillPreserve(cr, c);
                stroke(cr, hex(0x6e7fae), 2);
                for (double wy = 180 - h + 18; wy < 170; wy += 18)
                    for (double wx = x + 7; wx < x + w - 10; wx += 13) {
                        cairo_new_path(cr);
                        cairo_rectangle(cr, wx, wy, 6, 8);
                        fill(cr, rng.uniform() < 0.35 ? hex(0xfff3b0, 0.9) : hex(0x6e7fae, 0.5));
                    }
                // The next building overlaps this one by up to 6 or leaves a gap of up to 4.
                x += w + rng.range(-6, 4);
            }
        };
        out.push_back(s);
    }
    out.push_back(cloud("Cloud-1", 220, 110, 3));
    out.push_back(cloud("Cloud-2", 260, 120, 7));
    {
        Sprite s;  // a row of friendly houses and trees
        s.name = "Houses";
        s.fixedW = 640;
        s.fixedH = 170;
        s.custom = [](cairo_t* cr) {
            Rng rng(5);
            const uint32_t walls[] = {0xffcf6b, 0xff9f7a, 0x9fd8a0, 0x8ec9f0, 0xf4a6d7, 0xfff0c0};
            const uint32_t roofs[] = {0xe2574c, 0x4f7fd9, 0x8c5cf0, 0x2fa37a, 0xd9843a};
            double x = -20;
            int i = 0;
            while (x < 660) {
                // Items 2, 5, 8 and so on are trees, so two houses stand between neighbouring
                // trees.
                if (i % 3 == 2) {  // a tree
                    double r = rng.range(22, 32);
                    cairo_new_path(cr);
                    cairo_rectangle(cr, x + r - 4, 170 - 40, 8, 42);
                    fillPreserve(cr, hex(0x9a6a3a));
                    stroke(cr, kInk, 2);
                    blob(cr, circle({x + r, 170 - 40 - r * 0.7}, r), hex(0x4fbf5a), 2.5);
                    x += 2 * r + 6;
                } else {
                    double w = rng.range(70, 110), h = rng.range(60, 95);
                    // The limits 6 and 5 are the lengths of the two tables and must change with
                    // them.
                    Color wall = hex(walls[rng.below(6)]), roof = hex(roofs[rng.below(5)]);
                    blob(cr, rect({x + w / 2, 170 - h / 2 + 2}, w, h), wall, 2.5, kInk, false);
                    // The peak rises with the width. Even the largest house, 110 wide and 95 high,
                    // peaks at about 29, inside the frame.
                    blob(cr, poly({{x - 8, 170 - h + 4}, {x + w / 2, 170 - h - w * 0.42}, {x + w + 8, 170 - h + 4}}, 3), roof, 2.5);
                    blob(cr, rrect({x + w * 0.3, 170 - 18}, 18, 34, 4), hex(0x9a6a3a), 2, kInk, false);
                    blob(cr, rrect({x + w * 0.7, 170 - h * 0.55}, 22, 20, 3), hex(0xbfe8ff), 2);
                    x += w + 10;
                }
                ++i;
            }
            cairo_new_path(cr);
            // Painted last, so the grass covers the feet of the houses and trunks.
            cairo_rectangle(cr, 0, 160, 640, 10);
            fill(cr, hex(0x5fbf4a));
        };
        out.push_back(s);
    }
    return out;
}

}  // namespace assetgen
