// Object sheet 1, packs 1 to 4: school, workbench, toy box, playhouse.
#include "objkit.h"

namespace assetgen {

using namespace kit;

namespace {

// The palette is private to this file. Many lambdas below use these names without capturing them,
// which works because they are namespace constants and not locals; a colour declared inside a
// block has to be captured.
const Color kYellow = hex(0xffc21a), kRed = hex(0xe84a3c), kBlue = hex(0x3d7cf2), kGreen = hex(0x4fbf5a),
            kPaper = hex(0xfdf6e3), kDark = hex(0x3a3550), kGlass = hex(0xbfe8ff), kPink = hex(0xff8fb1),
            kWood = hex(0xc98a4b), kSteel = hex(0xa9bccf), kOrange = hex(0xff8a3d), kPurple = hex(0x9b5de5),
            kTeal = hex(0x2ec4b6), kMint = hex(0x9fe2bf), kSky = hex(0x8ec9f0), kLemon = hex(0xfff08a),
            kRoof = hex(0xe2574c), kBrown = hex(0x9a5a3a);

// Draws just the hub and its dark centre, at 0.45 and 0.15 of r. The tyre is a separate round
// part, so callers must pass the same centre and radius here as they gave that part.
void wheel(cairo_t* cr, Pt c, double r) {
    blob(cr, circle(c, r * 0.45), hex(0xd8dee8), 1.4, kInk, false);
    cairo_new_path(cr);
    pathEllipse(cr, c, r * 0.15, r * 0.15);
    fill(cr, kInk.alpha(0.7));
}

// x0 is the left edge of the first pane, while y is the middle of the row. On the bus, panes 17
// wide with gaps of 5 from -64 have centres at -55.5, -33.5, -11.5, 10.5 and 32.5, and the row
// ends at 41. A count of zero draws nothing.
void windowRow(cairo_t* cr, double x0, double y, int n, double w, double h, double gap) {
    for (int i = 0; i < n; ++i) {
        blob(cr, rrect({x0 + i * (w + gap) + w / 2, y}, w, h, 3), kGlass, 1.5);
    }
}

// Draws wavy rows from 5 below y0 to just short of y1 - 2, so a strip 7 high or less stays bare.
// The plank from -12 to 12 gets between two rows (-7, 2) and four (-7, -2, 3, 8), depending on the
// steps.
void grain(cairo_t* cr, double x0, double x1, double y0, double y1, Color c, int seed) {
    Rng rng(seed);
    for (double y = y0 + 5; y < y1 - 2; y += rng.range(5, 9)) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y);
        double x = x0;
        while (x < x1) {
            // With at least 14 per piece, the control points at x + 6 and nx - 6 stay in order.
            // The last piece may pass x1 by up to 26, because the loop tests only where a piece
            // begins.
            double nx = x + rng.range(14, 26);
            cairo_curve_to(cr, x + 6, y + rng.range(-1.5, 1.5), nx - 6, y + rng.range(-1.5, 1.5), nx, y);
            x = nx;
        }
        stroke(cr, c, 1.1);
    }
}

// ---------------------------------------------------------------- pack 1: school
std::vector<Sprite> pack1() {
    // The pushes run in the order of the names, 1-1 to 1-14, so a sprite's place in the vector is
    // one less than its number. The other packs keep the same order; insert new shapes with that
    // in mind.
    std::vector<Sprite> v;
    {
        // The school bus: nine body pieces (firm), then two wheels of three pieces each (bouncy).
        S b("1-1", {1, 0.3, 0.1});
        // The body's nine pieces go in before the wheels, so the wheels' pieces come last. A part
        // added among these would shift every later piece.
        b.add(box(-70, -34, 56, 22), kYellow)
            .add(poly({{56, -10}, {68, -9}, {78, 2}, {78, 22}, {56, 22}}, 2), kYellow)
            .add(rrect({-7, -36}, 122, 8, 3, 0, 4), kYellow)
            .add(box(-75, 12, -69, 21), kDark)
            .add(box(77, 12, 83, 21), kDark)
            .add(box(-70, 21, 76, 27), kYellow.darker(0.1))
            .add(box(-62, -45, -53, -40), kRed)
            .add(box(39, -45, 48, -40), kRed)
            .add(box(58, -22, 63, -10), kDark);
        // The wheels get this material through their own add calls; the body parts name none and
        // take the one given at the top.
        Material wheelMat{1, 0.1, 0.5};
        b.add(circle({-42, 26}, 13), kDark, 1, wheelMat).add(circle({52, 26}, 13), kDark, 1, wheelMat);
        b.decor([](cairo_t* cr) {
            // The row ends at 41 and the separate front pane starts at 42, so a wider pane or gap
            // would run into it.
            windowRow(cr, -64, -17, 5, 17, 15, 5);
            blob(cr, rrect({48, -17}, 12, 16, 3), kGlass, 1.5);
            stripe(cr, -70, 2, 78, 6, kInk.alpha(0.85));
            // The door comes after the dark stripe so that it covers the stripe where they cross.
            blob(cr, rrect({36, 6}, 12, 26, 2), kGlass.darker(0.1), 1.5, kInk, false);
            blob(cr, circle({74, 10}, 3.5), hex(0xfff3a6), 1.2, kInk, false);
            // Eight points turned by 22.5 degrees give an octagon with flat top and bottom;
            // without the turn it would stand on a corner.
            blob(cr, poly(ellipsePoly({-60, -4}, 5.5, 5.5, 8, M_PI / 8), 1), kRed, 1.2, kInk, false);
            // The hubs repeat the centres and the radius of the two wheel parts above.
            wheel(cr, {-42, 26}, 13);
            wheel(cr, {52, 26}, 13);
        });
        v.push_back(b);
    }
    {
        S p("1-2", mat::wood);  // pencil
        // The eraser reaches -50 and the body starts at -52, so they overlap by 2. The steel
        // stripe from -56 to -50 is painted over that joint.
        p.add(box(-52, -11, 50, 11), kYellow)
            .add(poly({{50, -11}, {74, 0}, {50, 11}}, 1.5), hex(0xf6d7a7))
            .add(rbox(-72, -11, -50, 11, 4, 8), kPink, 1)
            .decor([](cairo_t* cr) {
                stripe(cr, -52, -4, 50, -2.5, kYellow.darker(0.15));
                stripe(cr, -52, 3.5, 50, 5, kYellow.darker(0.15));
                stripe(cr, -56, -11, -50, 11, kSteel);
                cairo_new_path(cr);
                // The lead starts 8 before the tip. The cone is 11 high on each side over a length
                // of 24, so there it measures 11 * 8 / 24, about 3.67, and the lead's 3.6 stays
                // just inside.
                pathPoly(cr, {{66, -3.6}, {74, 0}, {66, 3.6}});
                fill(cr, kInk);
            });
        v.push_back(p);
    }
    {
        S b("1-3", mat::paper);  // a closed book
        b.add(rbox(-48, -15, 48, 15, 4), kRed)
            .decor([](cairo_t* cr) {
                stripe(cr, -44, 7, 46, 13, kPaper);
                for (double y : {9.0, 11.0}) line(cr, {-42, y}, {45, y}, hex(0xd8ccb0), 0.8);
                // The spine is painted after the pages and hides their first 6 units, from -44 to
                // -38.
                stripe(cr, -48, -15, -38, 15, kRed.darker(0.2));
                blob(cr, rrect({6, -3}, 40, 10, 3), kYellow, 1.4);
            });
        v.push_back(b);
    }
    {
        S r("1-4", mat::wood);  // a ruler
        r.add(rbox(-76, -9, 76, 9, 2), hex(0xffb347)).decor([](cairo_t* cr) {
            // Thirty-one marks, 4.8 apart, run from -72 to 72. Where i divides by 5 the mark
            // reaches down to 0, otherwise to -4, which makes seven long marks 24 apart.
            for (int i = 0; i <= 30; ++i) {
                double x = -72 + i * 4.8;
                line(cr, {x, -9}, {x, i % 5 ? -4.0 : 0.0}, kInk.alpha(0.8), 1);
            }
        });
        v.push_back(r);
    }
    {
        S a("1-5", mat::food);  // an apple
        // The top of the fruit is at 4 - 28 = -24 and the stem goes down to -18, so the stem is
        // sunk 6 deep and cannot show a gap.
        a.add(ellipse({0, 4}, 30, 28, 0, 16), kRed)
            .add(box(-2, -30, 3, -18), kBrown, 1)
            .add(poly({{3, -24}, {14, -32}, {24, -30}, {16, -22}}, 3), kGreen, 2)
            .decor([](cairo_t* cr) { shine(cr, {-12, -6}, 7, 11, 20, 0.45); });
        v.push_back(a);
    }
    {
        S b("1-6", mat::wood);  // a letter block, the tutorial's shape
        b.add(rrect({0, 0}, 62, 62, 8, 0, 8), kBlue).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            pathRRect(cr, -24, -24, 48, 48, 6);
            stroke(cr, kWhite.alpha(0.55), 3);
            text(cr, "A", {0, 2}, 38, kYellow, "round", 2.4);
        });
        v.push_back(b);
    }
    {
        S c("1-7", mat::wood);  // a crayon
        c.add(box(-38, -10, 34, 10), kGreen)
            .add(poly({{34, -10}, {44, -6}, {52, 0}, {44, 6}, {34, 10}}, 2), kGreen.darker(0.1))
            .add(rbox(-48, -10, -38, 10, 3), kGreen.darker(0.15))
            .decor([](cairo_t* cr) {
                stripe(cr, -30, -10, 22, 10, kPaper);
                for (double x : {-26.0, 18.0}) line(cr, {x, -10}, {x, 10}, kGreen.darker(0.3), 2);
                shine(cr, {-4, -5}, 14, 2, 0, 0.5);
            });
        v.push_back(c);
    }
    {
        S e("1-8", mat::rubber);  // an eraser
        // The blue sleeve lies on the pink body and shares its left edge. Its right edge leans by
        // the same 8 units from top to bottom, so a change to the slant must be made in both.
        e.add(poly({{-30, -12}, {24, -12}, {32, 12}, {-22, 12}}, 4), kPink)
            .add(poly({{-30, -12}, {-6, -12}, {2, 12}, {-22, 12}}, 3), kBlue, 1);
        v.push_back(e);
    }
    {
        S b("1-9", mat::soft);  // a backpack
        // The carrying loop is one bent outline: up the outside, over the top, and back along the
        // inside. The opening under it belongs to the shape and is not painted on.
        b.add(rbox(-34, -30, 34, 44, 16), kOrange)
            .add(poly({{-14, -30}, {-12, -44}, {12, -44}, {14, -30}, {8, -30}, {6, -38}, {-6, -38}, {-8, -30}}, 2), kOrange.darker(0.2), 1)
            .add(rbox(-24, 10, 24, 40, 8), kOrange.lighter(0.15), 2)
            .decor([](cairo_t* cr) {
                line(cr, {-20, 18}, {20, 18}, kInk.alpha(0.6), 2);
                blob(cr, rrect({0, 18}, 10, 6, 2), kYellow, 1.2, kInk, false);
                shine(cr, {-14, -14}, 8, 5);
            });
        v.push_back(b);
    }
    {
        S g("1-10", mat::plastic);  // a globe on its stand
        // The foot starts at 28 and the post ends at 30, so those two overlap by 2, while the post
        // begins at 20, the lowest point of the globe.
        g.add(circle({0, -10}, 30, 16), kBlue)
            .add(box(-4, 20, 4, 30), kSteel, 1)
            .add(poly({{-22, 38}, {-14, 28}, {14, 28}, {22, 38}}, 2), kBrown, 2)
            .decor([](cairo_t* cr) {
                // The two land outlines go through clockwise before they are used, so their points
                // need not be listed in a set direction. The fill keeps the path, which lets the
                // ink follow the same line.
                for (Poly p : {Poly{{-22, -26}, {-4, -32}, {2, -18}, {-10, -8}, {-8, 4}, {-20, 8}, {-28, -8}},
                               Poly{{6, -6}, {22, -16}, {28, -2}, {20, 12}, {10, 10}}}) {
                    cairo_new_path(cr);
                    pathRoundedPoly(cr, clockwise(p), 4);
                    fillPreserve(cr, kGreen);
                    stroke(cr, kInk, 1.5);
                }
                shine(cr, {-12, -24}, 9, 5);
            });
        v.push_back(g);
    }
    {
        S l("1-11", mat::metal);  // a lunchbox with its handle
        l.add(rbox(-44, -18, 44, 30, 8), kTeal)
            .add(poly({{-22, -18}, {-20, -32}, {20, -32}, {22, -18}, {15, -18}, {14, -25}, {-14, -25}, {-15, -18}}, 2),
                 kDark, 1)
            .decor([](cairo_t* cr) {
                stripe(cr, -44, 0, 44, 3, kInk.alpha(0.5));
                blob(cr, rrect({0, 2}, 14, 9, 2), kYellow, 1.4);
                blob(cr, circle({-24, 16}, 6), kRed, 1.2);
                blob(cr, poly(starPoly({22, 16}, 8, 4), 1), kYellow, 1.2);
            });
        v.push_back(l);
    }
    {
        S c("1-12", mat::wood);  // a little chalkboard
        c.add(rbox(-50, -34, 50, 34, 4), kWood).decor([](cairo_t* cr) {
            blob(cr, rect({0, 0}, 86, 54), hex(0x2f6b4a), 1.5, kInk, false);
            cairo_new_path(cr);
            cairo_move_to(cr, -30, 6);
            cairo_line_to(cr, -22, -10);
            cairo_line_to(cr, -14, 6);
            // The crossbar starts with a move, so it is not tied to the letter's right foot. At y
            // = 0 the two legs lie at x = -27 and x = -17, and these are the bar's ends.
            cairo_move_to(cr, -27, 0);
            cairo_line_to(cr, -17, 0);
            stroke(cr, kWhite.alpha(0.85), 2.2);
            text(cr, "1+2", {16, -2}, 18, kWhite.alpha(0.85), "round");
            stripe(cr, 14, 16, 30, 20, kWhite);
        });
        v.push_back(c);
    }
    {
        S s("1-13", mat::plastic);  // a gold star sticker
        s.add(poly(starPoly({0, 0}, 36, 16), 3), kYellow).decor([](cairo_t* cr) { face(cr, {0, 2}, 12); });
        v.push_back(s);
    }
    {
        S t("1-14", mat::plastic);  // a set square
        t.add(poly({{-40, 30}, {-40, -34}, {40, 30}}, 2), hex(0x56c8f5)).decor([](cairo_t* cr) {
            // The inner triangle is only a pale line, so the solid shape stays a full triangle.
            // Its long side falls 28 over 35, the same 0.8 slope as the outer 64 over 80, so the
            // two run parallel.
            cairo_new_path(cr);
            pathPoly(cr, {{-30, 20}, {-30, -8}, {5, 20}});
            stroke(cr, kWhite.alpha(0.6), 2.5);
            for (int i = 0; i < 8; ++i) line(cr, {-40, 22 - i * 7.0}, {-35, 22 - i * 7.0}, kInk.alpha(0.7), 1);
        });
        v.push_back(t);
    }
    return v;
}

// ---------------------------------------------------------------- pack 2: workbench
std::vector<Sprite> pack2() {
    std::vector<Sprite> v;
    {
        S p("2-1", mat::wood);  // a plank
        p.add(rbox(-80, -12, 80, 12, 3), kWood).decor([](cairo_t* cr) {
            grain(cr, -78, 78, -12, 12, kWood.darker(0.25), 21);
            for (double x : {-70.0, 70.0}) blob(cr, circle({x, 0}, 2.5), kSteel, 1, kInk, false);
        });
        v.push_back(p);
    }
    {
        S h("2-2", mat::metal);  // a hammer
        // The handle names wood for itself, while the head takes the sprite's metal. The handle
        // starts at -18 and the head ends at -16, so they overlap by 2.
        h.add(rbox(-8, -18, 8, 52, 4), kWood, 0, mat::wood)
            .add(poly({{-36, -34}, {30, -34}, {38, -26}, {30, -16}, {-36, -16}, {-42, -25}}, 2), kSteel, 1)
            .decor([](cairo_t* cr) {
                grain(cr, -7, 7, -16, 50, kWood.darker(0.25), 3);
                stripe(cr, -8, 30, 8, 52, kRed);
                shine(cr, {-10, -29}, 16, 2.5, 0);
            });
        v.push_back(h);
    }
    {
        S w("2-3", mat::metal);  // a wrench: handle and two open jaws
        // The left end's mouth is part of the solid outline: the point (-62, 0) lies 10 inside the
        // corners at -72. The right end is a full disc with its hexagon merely painted on.
        w.add(rbox(-48, -7, 48, 7, 6), kSteel)
            .add(poly({{-72, -12}, {-62, -18}, {-48, -12}, {-44, 0}, {-48, 12}, {-62, 18}, {-72, 12}, {-62, 0}}, 2), kSteel, 1)
            .add(circle({56, 0}, 16, 16), kSteel, 2)
            .decor([](cairo_t* cr) {
                cairo_new_path(cr);
                pathPoly(cr, ellipsePoly({56, 0}, 8, 8, 6));
                fillPreserve(cr, kSteel.darker(0.35));
                stroke(cr, kInk, 1.5);
                shine(cr, {-10, -3}, 30, 2, 0, 0.5);
            });
        v.push_back(w);
    }
    {
        S g("2-4", mat::metal);  // a gear
        Poly p;
        // Forty points, 9 degrees apart, are taken four at a time: two at radius 36, then two at
        // 28. That makes ten teeth. The point count must stay a multiple of 4, or the last tooth
        // would meet the first in the wrong phase.
        for (int i = 0; i < 40; ++i) {
            double a = 2 * M_PI * i / 40;
            double r = (i % 4 < 2) ? 36 : 28;
            p.push_back({r * std::cos(a), r * std::sin(a)});
        }
        g.add(poly(p, 1.5), kOrange).decor([](cairo_t* cr) {
            blob(cr, circle({0, 0}, 18), kOrange.darker(0.15), 1.6, kInk, false);
            blob(cr, circle({0, 0}, 8), kDark, 1.6, kInk, false);
        });
        v.push_back(g);
    }
    {
        S n("2-5", mat::metal);  // a hex nut
        n.add(poly(ellipsePoly({0, 0}, 32, 32, 6, 0), 3), kSteel).decor([](cairo_t* cr) {
            blob(cr, circle({0, 0}, 13), kDark, 2, kInk, false);
            cairo_new_path(cr);
            // The flat sides of the hexagon are about 27.7 from the centre (32 times the cosine of
            // 30 degrees), so this ring at 20 clears them.
            pathEllipse(cr, {0, 0}, 20, 20);
            stroke(cr, kSteel.darker(0.2), 2);
        });
        v.push_back(n);
    }
    {
        S b("2-6", mat::stone);  // a brick
        b.add(rbox(-40, -18, 40, 18, 3), hex(0xd9583b)).decor([](cairo_t* cr) {
            for (Pt h : {Pt{-20, 0}, Pt{0, 0}, Pt{20, 0}}) blob(cr, circle(h, 5), hex(0x9a3a25), 1.2, kInk, false);
            shine(cr, {-22, -11}, 14, 2.5, 0);
        });
        v.push_back(b);
    }
    {
        S t("2-7", mat::metal);  // a toolbox
        t.add(rbox(-52, -16, 52, 30, 4), kRed)
            .add(poly({{-24, -16}, {-22, -32}, {22, -32}, {24, -16}, {16, -16}, {15, -25}, {-15, -25}, {-16, -16}}, 2), kDark, 1)
            .decor([](cairo_t* cr) {
                stripe(cr, -52, -4, 52, -1, kInk.alpha(0.5));
                blob(cr, rrect({0, -2}, 16, 10, 2), kSteel, 1.4);
                shine(cr, {-26, -10}, 18, 3, 0);
            });
        v.push_back(t);
    }
    {
        S c("2-8", mat::metal);  // a paint can
        c.add(rbox(-30, -28, 30, 34, 4), kSteel)
            .add(rbox(-33, -34, 33, -26, 3), kSteel.darker(0.1), 1)
            .decor([](cairo_t* cr) {
                // The label is exactly as wide as the can, 60, so it runs from side to side; the
                // emblem has to follow it.
                blob(cr, rect({0, 4}, 60, 34), kBlue, 1.5, kInk, false);
                cairo_new_path(cr);
                pathRoundedPoly(cr, clockwise({{-10, -2}, {0, -16}, {10, -2}, {6, 6}, {-6, 6}}), 3);
                fillPreserve(cr, kYellow);
                stroke(cr, kInk, 1.5);
                cairo_new_path(cr);
                pathEllipse(cr, {-12, 20}, 8, 8);
                fill(cr, kRed);
            });
        v.push_back(c);
    }
    {
        S s("2-9", mat::metal);  // a saw
        // The outline goes along the back to the right, then down and home along the teeth, so
        // that the points form one loop.
        Poly blade{{-30, -14}, {64, -14}, {64, -4}};
        // Ten valleys at y = 12 step left from 64 to -26, with a tooth tip at y = 18 halfway
        // between neighbours.
        for (int i = 0; i <= 9; ++i) {
            double x = 64 - i * 10;
            blade.push_back({x, 12});
            // The last valley gets no tip: at x = -31 it would lie beyond the blade's end at -30.
            if (i < 9) blade.push_back({x - 5, 18});
        }
        blade.push_back({-30, 14});
        s.add(poly(blade, 0.5), kSteel)
            .add(rbox(-62, -20, -28, 20, 10), kRed, 1, mat::wood)
            .decor([](cairo_t* cr) {
                blob(cr, rrect({-45, 0}, 18, 22, 7), hex(0xf6d7a7), 1.6, kInk, false);
                shine(cr, {16, -6}, 34, 2.5, 0, 0.5);
            });
        v.push_back(s);
    }
    {
        S b("2-10", mat::metal);  // a bolt
        b.add(rbox(-30, -16, -14, 16, 3), kSteel, 1)
            .add(box(-14, -8, 38, 8), kSteel.darker(0.05))
            .decor([](cairo_t* cr) {
                // Eight slanted thread lines start at -10 and then every 6. The last begins at 32
                // and ends at 35, still on the shank, which stops at 38.
                for (double x = -10; x < 38; x += 6) line(cr, {x, -8}, {x + 3, 8}, kInk.alpha(0.55), 1.3);
            });
        v.push_back(b);
    }
    {
        S c("2-11", mat::metal);  // a C-clamp
        // The frame is one outline open to the right, with a mouth 44 high. The screw takes 36 of
        // it and the pad 8, so together they just reach from the upper arm to the lower one.
        c.add(poly({{-34, -36}, {30, -36}, {30, -22}, {-20, -22}, {-20, 22}, {30, 22}, {30, 36}, {-34, 36}}, 3), hex(0x3d7cf2))
            .add(box(14, -22, 22, 14), kSteel, 1)
            .add(rbox(8, 14, 28, 22, 3), kSteel, 2);
        v.push_back(c);
    }
    {
        S l("2-12", mat::wood);  // a sawn log
        l.add(rbox(-60, -20, 48, 20, 6), kBrown)
            .add(ellipse({50, 0}, 12, 20, 0, 16), hex(0xe8b878), 1)
            .decor([](cairo_t* cr) {
                // The rings are squeezed to 0.6 of their height because the cut end is 12 by 20,
                // which is the same ratio.
                for (double r : {4.0, 8.0}) {
                    cairo_new_path(cr);
                    pathEllipse(cr, {50, 0}, r * 0.6, r);
                    stroke(cr, kBrown.alpha(0.7), 1.2);
                }
                // The grain is asked to stop at 38, where the cut end begins (50 - 12).
                grain(cr, -58, 38, -20, 20, kBrown.darker(0.3), 9);
            });
        v.push_back(l);
    }
    {
        S h("2-13", mat::wood);  // a sawhorse
        // The crossbar ends at 36 on both sides. The legs' inner edges are at 33.75 at its top and
        // about 35.4 at its bottom, so the bar is sunk into both legs.
        h.add(rbox(-58, -30, 58, -18, 3), kWood)
            .add(poly({{-44, -18}, {-30, -18}, {-40, 30}, {-54, 30}}, 2), kWood.darker(0.1), 1)
            .add(poly({{30, -18}, {44, -18}, {54, 30}, {40, 30}}, 2), kWood.darker(0.1), 1)
            .add(box(-36, 0, 36, 8), kWood.darker(0.05), 2)
            .decor([](cairo_t* cr) { grain(cr, -56, 56, -30, -18, kWood.darker(0.3), 4); });
        v.push_back(h);
    }
    return v;
}

// ---------------------------------------------------------------- pack 3: toys
std::vector<Sprite> pack3() {
    std::vector<Sprite> v;
    {
        S h("3-1", mat::wood);  // a rocking horse
        // The rocker is listed along its upper curve from left to right and then back along the
        // lower one. Each lower point is 6 below its partner, which keeps the thickness even;
        // listing both curves in the same direction would make the outline cross itself.
        h.add(poly({{-56, 28}, {-30, 38}, {0, 42}, {30, 38}, {56, 28}, {56, 34}, {30, 44}, {0, 48}, {-30, 44}, {-56, 34}}, 2), kRed)
            .add(rbox(-34, -10, 30, 14, 10), hex(0xfdf0d5), 1)
            .add(poly({{14, -8}, {26, -34}, {44, -38}, {50, -28}, {32, -22}, {30, -4}}, 3), hex(0xfdf0d5), 1)
            .add(poly({{-28, 12}, {-20, 12}, {-24, 36}, {-32, 36}}, 1.5), hex(0xfdf0d5).darker(0.05), 2)
            .add(poly({{16, 12}, {24, 12}, {28, 36}, {20, 36}}, 1.5), hex(0xfdf0d5).darker(0.05), 2)
            .decor([](cairo_t* cr) {
                cairo_new_path(cr);
                pathRoundedPoly(cr, clockwise({{10, -10}, {20, -34}, {28, -38}, {24, -20}, {18, -6}}), 3);
                fillPreserve(cr, kTeal);
                stroke(cr, kInk, 1.5);
                blob(cr, rrect({-4, -6}, 24, 8, 3), kPurple, 1.4);
                eye(cr, {38, -30}, 3.2);
                cairo_new_path(cr);
                cairo_move_to(cr, -34, -4);
                cairo_curve_to(cr, -46, -6, -50, 6, -44, 16);
                stroke(cr, kTeal, 5);
            });
        v.push_back(h);
    }
    {
        S c("3-2", mat::wood);  // a round block standing up
        c.add(rbox(-22, -34, 22, 34, 4), kTeal).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            pathEllipse(cr, {0, -30}, 20, 4);
            fill(cr, kWhite.alpha(0.35));
            shine(cr, {-10, 0}, 4, 22, 0, 0.35);
        });
        v.push_back(c);
    }
    {
        S b("3-3", mat::rubber);  // a bouncy ball
        b.add(circle({0, 0}, 30, 16), kRed)
            .decor([](cairo_t* cr) {
                // The band's lower curve is the upper one moved down by 10 and walked backwards,
                // so closing the path gives a stripe of even height. The star is painted on top of
                // it.
                cairo_new_path(cr);
                cairo_move_to(cr, -30, -4);
                cairo_curve_to(cr, -10, 10, 10, 10, 30, -4);
                cairo_line_to(cr, 30, 6);
                cairo_curve_to(cr, 10, 20, -10, 20, -30, 6);
                cairo_close_path(cr);
                fill(cr, kYellow);
                blob(cr, poly(starPoly({0, -12}, 9, 4), 1), kWhite, 1.2, kInk, false);
                shine(cr, {-13, -14}, 8, 5, -30, 0.5);
            });
        v.push_back(b);
    }
    {
        S t("3-4", mat::wood);  // a spinning top
        t.add(poly({{-34, -6}, {-24, -18}, {24, -18}, {34, -6}, {4, 32}, {-4, 32}}, 3), kPurple)
            .add(rbox(-4, -32, 4, -18, 2), kWood, 1)
            .decor([](cairo_t* cr) {
                stripe(cr, -34, -10, 34, -4, kYellow);
                stripe(cr, -30, 2, 30, 6, kTeal);
            });
        v.push_back(t);
    }
    {
        S b("3-5", mat::soft);  // a teddy bear
        // A local colour, so the drawing below has to capture it, and does so by copy.
        Color fur = hex(0xc98a4b);
        b.add(circle({-20, -38}, 10), fur, 0)
            .add(circle({20, -38}, 10), fur, 0)
            .add(circle({0, -22}, 22, 16), fur, 0)
            .add(ellipse({0, 22}, 28, 26, 0, 16), fur, 1)
            .decor([fur](cairo_t* cr) {
                // The muzzle goes down first and the nose on top of it; the other way round, the
                // nose would vanish.
                blob(cr, ellipse({0, -14}, 10, 7), fur.lighter(0.35), 1.3, kInk, false);
                cairo_new_path(cr);
                pathEllipse(cr, {0, -17}, 3.5, 2.5);
                fill(cr, kInk);
                eye(cr, {-8, -27}, 3.4);
                eye(cr, {8, -27}, 3.4);
                blob(cr, ellipse({0, 26}, 15, 13), fur.lighter(0.35), 1.3, kInk, false);
                // The centre (0, 0) is listed twice, so that one outline makes both wings of the
                // bow, pinched at the middle.
                blob(cr, poly({{-8, -4}, {0, 0}, {8, -4}, {8, 4}, {0, 0}, {-8, 4}}, 1), kRed, 1.2);
            });
        v.push_back(b);
    }
    {
        S t("3-6", mat::plastic);  // a toy train engine
        t.add(box(-48, -10, 20, 20), kBlue)
            .add(rbox(10, -34, 48, 20, 3), kRed, 1)
            .add(rbox(-36, -30, -22, -10, 2), kDark, 2)
            .add(rbox(6, -40, 52, -32, 3), kDark, 2)
            .add(circle({-30, 22}, 10), kDark, 3, mat::rubber)
            .add(circle({0, 22}, 10), kDark, 3, mat::rubber)
            .add(circle({32, 22}, 10), kDark, 3, mat::rubber)
            .decor([](cairo_t* cr) {
                blob(cr, rrect({29, -18}, 22, 14, 3), kGlass, 1.4);
                stripe(cr, -48, 4, 20, 7, kYellow);
                // These positions repeat the three wheel parts at -30, 0 and 32. The gaps are
                // uneven, 30 and 32, so they are listed and not computed.
                for (double x : {-30.0, 0.0, 32.0}) wheel(cr, {x, 22}, 10);
            });
        v.push_back(t);
    }
    {
        S d("3-7", mat::wood);  // a toy drum
        d.add(rbox(-34, -22, 34, 26, 4), kRed).add(ellipse({0, -22}, 34, 8, 0, 16), hex(0xfdf6e3), 1).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            for (int i = 0; i < 5; ++i) {
                double x = -34 + i * 17;
                cairo_move_to(cr, x, -16);
                cairo_line_to(cr, x + 8.5, 22);
                cairo_line_to(cr, x + 17, -16);
            }
            stroke(cr, kYellow, 2.5);
            stripe(cr, -34, 20, 34, 26, kYellow.darker(0.1));
        });
        v.push_back(d);
    }
    {
        S y("3-8", mat::plastic);  // a yo-yo
        y.add(circle({0, 0}, 28, 16), kTeal).decor([](cairo_t* cr) {
            // The discs go from large to small, since each covers the middle of the one before.
            blob(cr, circle({0, 0}, 18), kTeal.lighter(0.2), 1.5, kInk, false);
            blob(cr, circle({0, 0}, 6), kYellow, 1.5, kInk, false);
            shine(cr, {-10, -14}, 7, 4);
        });
        v.push_back(y);
    }
    {
        S d("3-9", mat::rubber);  // a rubber duck
        d.add(ellipse({0, 12}, 38, 20, 0, 16), kYellow)
            .add(circle({14, -16}, 16), kYellow)
            .add(poly({{26, -16}, {42, -14}, {40, -8}, {26, -8}}, 3), kOrange, 1)
            .decor([](cairo_t* cr) {
                eye(cr, {18, -20}, 3.8);
                cairo_new_path(cr);
                cairo_move_to(cr, -20, 6);
                cairo_curve_to(cr, -10, 18, 6, 18, 12, 8);
                stroke(cr, kYellow.darker(0.25), 3);
                shine(cr, {-14, 2}, 10, 4);
            });
        v.push_back(d);
    }
    {
        S r("3-10", mat::wood);  // stacking rings on a peg
        // Each ring is 14 high and rests on the one below, with its top at 12, -2, -16 and then
        // -30. The half widths shrink by 6 each time, from 30 to 12. The ball reaches down to -27
        // and so overlaps the top ring by 3.
        r.add(rbox(-36, 26, 36, 36, 4), kWood, 0)
            .add(rbox(-30, 12, 30, 26, 7), kRed, 1)
            .add(rbox(-24, -2, 24, 12, 7), kOrange, 2)
            .add(rbox(-18, -16, 18, -2, 7), kYellow, 3)
            .add(rbox(-12, -30, 12, -16, 7), kGreen, 4)
            .add(circle({0, -34}, 7), kBlue, 5);
        v.push_back(r);
    }
    {
        S c("3-11", mat::plastic);  // a toy car
        // The cabin stands on the body, both meeting at y = -6. The wheel centres lie on the
        // body's lower edge at 16, so half of each wheel hangs below it.
        c.add(rbox(-46, -6, 46, 16, 8), kOrange)
            .add(poly({{-26, -6}, {-16, -24}, {16, -24}, {28, -6}}, 4), kOrange, 0)
            .add(circle({-26, 16}, 10), kDark, 1, mat::rubber)
            .add(circle({26, 16}, 10), kDark, 1, mat::rubber)
            .decor([](cairo_t* cr) {
                // The two panes stop at -2 and start again at 2, which leaves a pillar 4 wide
                // between them.
                blob(cr, poly({{-20, -8}, {-13, -20}, {-2, -20}, {-2, -8}}, 2), kGlass, 1.3);
                blob(cr, poly({{2, -8}, {2, -20}, {13, -20}, {21, -8}}, 2), kGlass, 1.3);
                wheel(cr, {-26, 16}, 10);
                wheel(cr, {26, 16}, 10);
                blob(cr, circle({42, 2}, 3), hex(0xfff3a6), 1, kInk, false);
            });
        v.push_back(c);
    }
    {
        S a("3-12", mat::wood);  // an arch block
        // The opening is part of the outline, rising from the foot at x = 24 to its top at (0, 0)
        // and down to -24. Each foot is 20 wide, and smaller shapes can fit underneath because the
        // gap is not merely painted.
        a.add(poly({{-44, 28}, {-44, -28}, {44, -28}, {44, 28}, {24, 28}, {22, 14}, {14, 4}, {0, 0}, {-14, 4}, {-22, 14}, {-24, 28}}, 2),
              kPurple)
            .decor([](cairo_t* cr) { shine(cr, {-24, -18}, 14, 3, 0); });
        v.push_back(a);
    }
    {
        S d("3-13", mat::wood);  // a dice block
        d.add(rrect({0, 0}, 54, 54, 9, 0, 8), kPaper).decor([](cairo_t* cr) {
            for (Pt p : {Pt{-13, -13}, Pt{13, -13}, Pt{0, 0}, Pt{-13, 13}, Pt{13, 13}}) blob(cr, circle(p, 5), kRed, 1, kInk, false);
        });
        v.push_back(d);
    }
    return v;
}

// ---------------------------------------------------------------- pack 4: playhouse
std::vector<Sprite> pack4() {
    std::vector<Sprite> v;
    {
        S r("4-1", mat::wood);  // a roof
        r.add(poly({{-64, 22}, {0, -34}, {64, 22}}, 3), kRoof).decor([](cairo_t* cr) {
            // Four lines, at -14, -5, 4 and 13; the next would be 22, which is the roof's lower
            // edge and is left out by the strict test.
            for (double y = -14; y < 22; y += 9) line(cr, {-64, y}, {64, y}, kRoof.darker(0.25), 1.4);
            blob(cr, circle({0, -4}, 7), kLemon, 1.3);
        });
        v.push_back(r);
    }
    {
        S d("4-2", mat::wood);  // a door
        d.add(rbox(-24, -40, 24, 40, 10), kSky).decor([](cairo_t* cr) {
            blob(cr, rrect({0, -16}, 30, 24, 6), kSky.lighter(0.25), 1.4, kInk, false);
            blob(cr, rrect({0, 18}, 30, 26, 5), kSky.lighter(0.25), 1.4, kInk, false);
            blob(cr, circle({15, 2}, 3.5), kYellow, 1.2);
        });
        v.push_back(d);
    }
    {
        S w("4-3", mat::wood);  // a window
        w.add(rbox(-30, -30, 30, 30, 4), kPaper).decor([](cairo_t* cr) {
            blob(cr, rect({0, 0}, 46, 46), kGlass, 1.6, kInk, false);
            // The two bars are 4 wide and span the pane exactly, from -23 to 23, so they have to
            // be changed along with its size of 46.
            stripe(cr, -23, -2, 23, 2, kPaper);
            stripe(cr, -2, -23, 2, 23, kPaper);
            shine(cr, {-12, -12}, 6, 3, -40, 0.6);
        });
        v.push_back(w);
    }
    {
        S c("4-4", mat::stone);  // a chimney
        c.add(box(-16, -28, 16, 34), hex(0xd9583b)).add(rbox(-21, -36, 21, -26, 3), hex(0x9a3a25), 1).decor([](cairo_t* cr) {
            for (double y = -20; y < 34; y += 10) {
                line(cr, {-16, y}, {16, y}, hex(0x9a3a25), 1.3);
                // The upright joints swap sides from row to row. The division gives -2, -1, 0, 1,
                // 2 and 3 for the six rows; -1 % 2 is -1 in C++, which still counts as true, so
                // the swap holds above zero height as well: 6, -4, 6, -4, 6, -4.
                double x = (static_cast<int>(y) / 10) % 2 ? -4 : 6;
                line(cr, {x, y}, {x, y + 10}, hex(0x9a3a25), 1.3);
            }
        });
        v.push_back(c);
    }
    {
        S t("4-5", mat::wood);  // a table
        t.add(rbox(-54, -22, 54, -12, 3), kWood)
            .add(box(-46, -12, -36, 26), kWood.darker(0.12), 1)
            .add(box(36, -12, 46, 26), kWood.darker(0.12), 1)
            .decor([](cairo_t* cr) {
                blob(cr, poly({{-40, -22}, {40, -22}, {46, -10}, {-46, -10}}, 1), kPink.lighter(0.3), 1.2, kInk, false);
            });
        v.push_back(t);
    }
    {
        S c("4-6", mat::wood);  // a chair
        // The first box is both the back and the rear leg, running from -46 to 34. The front leg
        // ends at 34 too, and the two must agree for the chair to stand level.
        c.add(box(-24, -46, -14, 34), kMint.darker(0.15))
            .add(rbox(-24, -2, 26, 8, 3), kMint, 1)
            .add(box(16, 8, 26, 34), kMint.darker(0.15), 2)
            .add(box(-14, -40, -6, -24), kMint.darker(0.15), 0);
        v.push_back(c);
    }
    {
        S p("4-7", mat::stone);  // a flower pot
        // The stem starts at the rim's top, -10, and goes up to -30, while the flower reaches down
        // to -27, so they overlap by 3. The leaf is painted and adds no part.
        p.add(poly({{-24, -2}, {24, -2}, {18, 34}, {-18, 34}}, 3), kOrange)
            .add(rbox(-28, -10, 28, 0, 3), kOrange.darker(0.1), 1)
            .add(box(-2, -30, 2, -10), kGreen, 2)
            .add(circle({0, -38}, 11), kPink, 3)
            .decor([](cairo_t* cr) {
                // Five petals sit 72 degrees apart on a circle of radius 7, the first straight up.
                // The yellow centre is drawn afterwards and covers their inner edges.
                for (int i = 0; i < 5; ++i) {
                    double a = i * 2 * M_PI / 5 - M_PI / 2;
                    blob(cr, circle({7 * std::cos(a), -38 + 7 * std::sin(a)}, 5), kPink.lighter(0.2), 1, kInk, false);
                }
                blob(cr, circle({0, -38}, 4.5), kYellow, 1, kInk, false);
                cairo_new_path(cr);
                pathEllipse(cr, {8, -20}, 7, 3.5, -30);
                fillPreserve(cr, kGreen);
                stroke(cr, kInk, 1.2);
            });
        v.push_back(p);
    }
    {
        S h("4-8", mat::wood);  // a little house
        // The roof's base is at -4 and the walls start at -6, so there is no gap between them. The
        // eaves stand out by 8 on each side.
        h.add(box(-30, -6, 30, 36), kLemon).add(poly({{-38, -4}, {0, -38}, {38, -4}}, 3), kRoof, 1).decor([](cairo_t* cr) {
            blob(cr, rrect({-12, 20}, 14, 26, 3), kBrown, 1.3, kInk, false);
            blob(cr, rrect({14, 10}, 16, 14, 2), kGlass, 1.3);
        });
        v.push_back(h);
    }
    {
        S f("4-9", mat::wood);  // a fence
        // The whole fence is a single outline. It starts at the lower left, climbs and falls over
        // each pale, and closes along the ground.
        Poly p{{-56, 30}, {-56, 14}};
        for (int i = 0; i < 5; ++i) {
            double x = -56 + i * 24;
            p.push_back({x, -22});
            p.push_back({x + 8, -32});
            p.push_back({x + 16, -22});
            // After each of the first four pales the outline runs along the rail for 8 units at y
            // = -6. The fifth starts at 40 and ends at 56, which is the fence's right end, so it
            // needs no rail after it.
            if (i < 4) {
                p.push_back({x + 16, -6});
                p.push_back({x + 24, -6});
            }
        }
        p.push_back({56, 30});
        f.add(poly(p, 1.5), kPaper).decor([](cairo_t* cr) {
            // Each line carries the right edge of a pale on down through the rail, so that the
            // joined shape still reads as separate boards.
            for (int i = 0; i < 5; ++i) line(cr, {-56 + i * 24 + 16.0, -4}, {-56 + i * 24 + 16.0, 30}, kInk.alpha(0.35), 1.2);
            stripe(cr, -56, 2, 56, 8, hex(0xd8ccb0));
        });
        v.push_back(f);
    }
    {
        S m("4-10", mat::metal);  // a mailbox on its post
        m.add(rbox(-26, -36, 26, -2, 12), kBlue).add(box(-5, -2, 5, 34), kWood, 1).add(rbox(-16, 30, 16, 36, 2), kWood.darker(0.2), 2)
            .decor([](cairo_t* cr) {
                blob(cr, rrect({0, -14}, 30, 6, 2), kDark, 1, kInk, false);
            });
        // The flag sticks up above the box: drawn, not solid.
        m.add(poly({{20, -34}, {20, -48}, {34, -44}, {26, -40}, {26, -34}}, 1), kRed, 3);
        v.push_back(m);
    }
    {
        S t("4-11", mat::wood);  // a round tree
        // The trunk starts at 6 and the crown reaches down to 20, so the trunk is sunk 14 deep
        // into the leaves.
        t.add(box(-7, 6, 7, 40), kBrown).add(circle({0, -12}, 32, 16), kGreen, 1).decor([](cairo_t* cr) {
            for (Pt a : {Pt{-12, -20}, Pt{10, -4}, Pt{14, -24}}) blob(cr, circle(a, 5), kRed, 1.2);
            shine(cr, {-12, -30}, 10, 5);
        });
        v.push_back(t);
    }
    {
        S b("4-12", mat::soft);  // a little bed
        // The parts stack without gaps: mattress to 14, frame to 20, feet to 26. Both feet end at
        // the same height and lie below the headboard's 24, so the bed rests on the feet.
        b.add(rbox(-56, -30, -44, 24, 3), kWood)
            .add(rbox(-44, -4, 52, 14, 5), kPink, 1)
            .add(box(-44, 14, 52, 20), kWood, 2)
            .add(box(-56, 20, -48, 26), kWood.darker(0.2), 3)
            .add(box(44, 20, 52, 26), kWood.darker(0.2), 3)
            .decor([](cairo_t* cr) { blob(cr, rrect({-30, -8}, 22, 10, 5), kPaper, 1.3); });
        v.push_back(b);
    }
    return v;
}

}  // namespace

std::vector<Sprite> objectsPacks1to4() {
    std::vector<Sprite> all;
    // The braces hold function pointers, and auto needs them all to have one type, so a new pack
    // must take no arguments and return the same vector. The listed order is the order of the
    // result: 14, 13, 13 and 12 sprites, 52 in all. Each returned vector lives until its inner
    // loop ends, so moving its sprites out is enough.
    for (auto f : {pack1, pack2, pack3, pack4})
        for (Sprite& s : f()) all.push_back(std::move(s));
    return all;
}

}  // namespace assetgen
