// Object sheet 2: the special items (group 99) and world objects (group 100); and sheet 1's assembly.
#include "objkit.h"

namespace assetgen {

// Declared by hand in this file, so the names, the empty parameter lists and the namespace must
// match the definitions; a mismatch shows up only when the program is linked.
std::vector<Sprite> objectsPacks1to4();
std::vector<Sprite> objectsPacks5to8();

using namespace kit;

namespace {

// These constants have internal linkage, so the file with packs 1 to 4 can define its own kWood,
// kRed and kSteel without a clash. Recolouring the wood here leaves that copy as it was.
const Color kWood = hex(0xc98a4b), kDarkWood = hex(0x9a5a3a), kSteel = hex(0xa9bccf), kStone = hex(0x9aa5b8),
            kGreen = hex(0x4fbf5a), kPink = hex(0xff8fb1), kGold = hex(0xffc21a), kInkSoft = hex(0x3a3550),
            kLav = hex(0xd9c6ff), kRed = hex(0xe84a3c), kPurple = hex(0x9b5de5);

// Lays wavy rows across a strip. The first lies 4 below y0 and the rows stop 2 short of y1, so a
// strip 6 high or less gets none. On the 120 by 20 plank they start at -6 and stay under 8: two
// rows with the widest steps (-6, 2), four with the narrowest (-6, -1.5, 3, 7.5).
void grainLines(cairo_t* cr, double x0, double x1, double y0, double y1, int seed) {
    Rng rng(seed);
    for (double y = y0 + 4; y < y1 - 2; y += rng.range(4.5, 8)) {
        cairo_new_path(cr);
        cairo_move_to(cr, x0, y);
        for (double x = x0; x < x1;) {
            // A piece is at least 16 long, so the control points at x + 7 and nx - 7 keep their
            // order and the curve does not double back. Only the start of a piece is tested
            // against x1, so the last one may run past it by up to 30.
            double nx = x + rng.range(16, 30);
            cairo_curve_to(cr, x + 7, y + rng.range(-1.2, 1.2), nx - 7, y + rng.range(-1.2, 1.2), nx, y);
            x = nx;
        }
        stroke(cr, kWood.darker(0.28), 1.1);
    }
}

Sprite plank(const std::string& name, double len, double thick, Color c = kWood) {
    S p(name, mat::wood);
    // The lambda copies len and thick, so it holds no reference to this call's locals, however
    // late it runs.
    p.add(rbox(-len / 2, -thick / 2, len / 2, thick / 2, 3), c).decor([=](cairo_t* cr) {
        // The length doubles as the grain's seed: planks 120, 200 and 300 long start from
        // different seeds, while two planks of equal length would share one.
        grainLines(cr, -len / 2, len / 2, -thick / 2, thick / 2, static_cast<int>(len));
        for (double x : {-len / 2 + 9, len / 2 - 9}) blob(cr, circle({x, 0}, 2.4), kSteel, 1, kInk, false);
    });
    return p;
}

Sprite crate(const std::string& name, double size) {
    S c(name, mat::wood);
    c.add(rrect({0, 0}, size, size, 4, 0, 4), kWood).decor([=](cairo_t* cr) {
        // The frame width b follows the size. For the 80 crate, h is 40 and b is 10.4, so the
        // inner panel runs from -29.6 to 29.6.
        double h = size / 2, b = size * 0.13;
        cairo_new_path(cr);
        cairo_rectangle(cr, -h + b, -h + b, size - 2 * b, size - 2 * b);
        fill(cr, kWood.darker(0.12));
        cairo_new_path(cr);
        // The brace climbs from the panel's lower left to its upper right, with each end cut
        // across the corner. For size 80 the points are (-29.6, 19.2), (19.2, -29.6), (29.6,
        // -19.2) and (-19.2, 29.6), so all four lie on the panel's edge.
        pathPoly(cr, clockwise({{-h + b, h - b - b}, {h - b - b, -h + b}, {h - b, -h + b + b}, {-h + b + b, h - b}}));
        fillPreserve(cr, kWood);
        stroke(cr, kInk, 1.6);
        // The panel's outline comes after the brace, so that its ink lies over the brace's ends
        // and the edge stays unbroken.
        cairo_new_path(cr);
        cairo_rectangle(cr, -h + b, -h + b, size - 2 * b, size - 2 * b);
        stroke(cr, kInk, 1.6);
        // Each nail sits half a frame width in from both sides, which is the middle of the frame's
        // corner at any size.
        for (Pt q : {Pt{-h + b / 2, -h + b / 2}, Pt{h - b / 2, -h + b / 2}, Pt{-h + b / 2, h - b / 2}, Pt{h - b / 2, h - b / 2}})
            blob(cr, circle(q, 2.4), kSteel, 1, kInk, false);
    });
    return c;
}

Sprite wheelSprite(const std::string& name, double r) {
    S w(name, mat::rubber);
    // Nearly all the measures are fractions of r, so one drawing serves both radii, 28 and 48; the
    // outline widths and the tread width stay fixed.
    w.add(circle({0, 0}, r, 16), kInkSoft).decor([r](cairo_t* cr) {
        blob(cr, circle({0, 0}, r * 0.62), hex(0xffc21a), 1.6, kInk, false);
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            // The spokes run from 0.18 r to 0.55 r. Their outer ends stay inside the 0.62 r disc,
            // and their inner ends are hidden by the 0.2 r cap, which therefore has to be drawn
            // after them.
            line(cr, {r * 0.18 * std::cos(a), r * 0.18 * std::sin(a)}, {r * 0.55 * std::cos(a), r * 0.55 * std::sin(a)},
                 hex(0xe0a010), r * 0.1);
        }
        blob(cr, circle({0, 0}, r * 0.2), kSteel, 1.4, kInk, false);
        cairo_new_path(cr);
        // Sixteen treads, 22.5 degrees apart, go into one path and are stroked once. Each begins
        // with a move, so neighbours are not joined. At radius 28 they reach from 22.4 to 26.6.
        for (int i = 0; i < 16; ++i) {
            double a = i * M_PI / 8;
            cairo_move_to(cr, r * 0.8 * std::cos(a), r * 0.8 * std::sin(a));
            cairo_line_to(cr, r * 0.95 * std::cos(a), r * 0.95 * std::sin(a));
        }
        stroke(cr, hex(0x5a5570), 2);
    });
    return w;
}

std::vector<Sprite> specials() {
    // Each item is built in a block of its own, which lets the short local names be used again.
    // The order of the pushes sets the order of the result, and it follows the numbers 99-1 to
    // 99-6.
    std::vector<Sprite> v;
    Material stick{1.4, 1, 0};
    {
        S c("99-1", stick);  // the cactus in its pot
        Color g = hex(0x3fae55);
        c.add(rbox(-14, -40, 14, 24, 13), g, 0)
            .add(poly({{-14, -2}, {-30, -2}, {-30, -22}, {-22, -22}, {-22, -10}, {-14, -10}}, 4), g, 0)
            .add(poly({{14, -8}, {30, -8}, {30, -30}, {22, -30}, {22, -16}, {14, -16}}, 4), g, 0)
            .add(poly({{-24, 22}, {24, 22}, {18, 46}, {-18, 46}}, 3), hex(0xe0743a), 1)
            .add(rbox(-27, 18, 27, 26, 3), hex(0xc85a2a), 2)
            .decor([g](cairo_t* cr) {
                for (double x : {-6.0, 6.0}) line(cr, {x, -34}, {x, 18}, g.darker(0.25), 1.5);
                // The spines start from a fixed seed. Braces evaluate from left to right, so x is
                // drawn before y; swapping the two would move every spine.
                Rng rng(2);
                for (int i = 0; i < 16; ++i) {
                    Pt p{rng.range(-12, 12), rng.range(-36, 16)};
                    line(cr, p, p + Pt{2.5, -2.5}, hex(0xfff6d0), 1.3);
                }
                for (Pt p : {Pt{-27, -14}, Pt{26, -22}}) line(cr, p, p + Pt{2, -2}, hex(0xfff6d0), 1.3);
                // Five petals, 72 degrees apart, start straight up because y grows downwards. The
                // gold centre comes after them and covers the place where they meet.
                for (int i = 0; i < 5; ++i) {
                    double a = -M_PI / 2 + i * 2 * M_PI / 5;
                    blob(cr, circle({5 * std::cos(a), -40 + 5 * std::sin(a)}, 4), kPink, 1, kInk, false);
                }
                blob(cr, circle({0, -40}, 3), kGold, 0.8, kInk, false);
                face(cr, {0, -10}, 8);
            });
        v.push_back(c);
    }
    {
        // The unicorn: body, neck, head, legs, tail and ear, then its horn as the fourteenth fixture.
        S u("99-2", {1, 0.5, 0.2});
        Color w = hex(0xfdf7ff);
        // The horn is number 14 only because 13 pieces come before it: body 3, neck 1, head 3,
        // legs 4, tail 1 and ear 1. Adding, removing or moving a part ahead of it, or changing how
        // a part splits, would shift that number.
        u.add(ellipse({-4, 6}, 30, 17, 0, 16), w, 0)                                            // 1-3
            .add(poly({{14, -6}, {24, -26}, {36, -22}, {26, 4}}, 3), w, 0)                     // 4
            .add(ellipse({36, -26}, 14, 10, 20, 16), w, 1)                                     // 5-7
            .add(box(-26, 16, -18, 36), w, 2)                                                  // 8
            .add(box(-12, 18, -4, 36), w, 2)                                                   // 9
            .add(box(6, 18, 14, 36), w, 2)                                                     // 10
            .add(box(18, 14, 26, 36), w, 2)                                                    // 11
            .add(poly({{-32, 0}, {-44, 4}, {-48, 20}, {-40, 16}, {-34, 8}}, 2), hex(0xff9ad5), 3)  // 12
            .add(poly({{26, -32}, {28, -44}, {34, -34}}, 1), w, 1)                             // 13
            .add(poly({{38, -34}, {48, -52}, {44, -32}}, 1), kGold, 4)                         // 14: the horn
            .decor([](cairo_t* cr) {
                const uint32_t mane[] = {0xff9ad5, 0xb48cff, 0x7fd6ff, 0xffe066};
                // The tufts step down the neck by 4.5 left and 8 down, from (27, -32) to (13.5,
                // -8), each overlapping the one before.
                for (int i = 0; i < 4; ++i) {
                    cairo_new_path(cr);
                    pathEllipse(cr, {27 - i * 4.5, -32 + i * 8.0}, 7, 5, -55);
                    fillPreserve(cr, hex(mane[i]));
                    stroke(cr, kInk, 1.2);
                }
                line(cr, {42, -49}, {46, -47}, hex(0xe09a10), 1.2);
                line(cr, {41, -43}, {45.5, -41}, hex(0xe09a10), 1.2);
                eye(cr, {40, -27}, 3);
                cairo_new_path(cr);
                pathEllipse(cr, {44, -21}, 3, 2);
                fill(cr, kPink.alpha(0.7));
                // The four x values are the centres of the leg boxes, and x - 4 to x + 4 is a
                // leg's full width: -22 gives -26 to -18. Move a leg and its hoof must move too.
                for (double x : {-22.0, -8.0, 10.0, 22.0}) stripe(cr, x - 4, 32, x + 4, 36, kLav.darker(0.2));
            });
        v.push_back(u);
    }
    {
        S g("99-3", mat::plastic);  // gravity: a little planet with a ring and rising arrows
        g.add(circle({0, 0}, 30, 16), kPurple).decor([](cairo_t* cr) {
            // The ring is stroked twice on the same ellipse. Ink 6 wide under gold 3.5 wide leaves
            // a 1.25 rim on each side, so the ink must come first.
            cairo_new_path(cr);
            pathEllipse(cr, {0, 4}, 46, 11, -14);
            stroke(cr, kInk, 6);
            cairo_new_path(cr);
            pathEllipse(cr, {0, 4}, 46, 11, -14);
            stroke(cr, kGold, 3.5);
            shine(cr, {-10, -14}, 9, 5);
            for (double x : {-12.0, 12.0}) {
                cairo_new_path(cr);
                pathPoly(cr, clockwise({{x, -22}, {x + 7, -12}, {x + 3, -12}, {x + 3, -2}, {x - 3, -2}, {x - 3, -12}, {x - 7, -12}}));
                fillPreserve(cr, kWhite);
                stroke(cr, kInk, 1.4);
            }
        });
        // The ring reaches beyond the planet: a thin solid band keeps it inside the frame and the mask.
        g.add(ellipse({0, 4}, 48, 13, -14, 16), kGold, 1);
        // This puts the band ahead of the planet in the part list, and needs both parts to be
        // there already. The band's half axes, 48 and 13, just hold the gold stroke, which ends at
        // 47.75 and 12.75.
        std::swap(g.s.parts[0], g.s.parts[1]);
        v.push_back(g);
    }
    {
        S b("99-4", mat::metal);  // eliminate: a cartoon bomb
        b.add(circle({-4, 6}, 30, 16), kInkSoft)
            .add(rbox(-4, -34, 16, -20, 3), kSteel, 1)
            .add(rrect({16, -38}, 14, 4, 2, -30), hex(0xd9b27a), 2)
            .decor([](cairo_t* cr) {
                shine(cr, {-16, -8}, 9, 6, -30, 0.5);
                cairo_new_path(cr);
                pathRoundedPoly(cr, starPoly({24, -44}, 10, 4, 0, 8), 1);
                fillPreserve(cr, hex(0xffd23d));
                stroke(cr, hex(0xff6a00), 1.3);
                face(cr, {-4, 10}, 10);
            });
        // This is the same star that the drawing above paints, with the same centre, radii and
        // point count. Change both together, or the painted spark and its part will no longer line
        // up.
        b.add(poly(starPoly({24, -44}, 10, 4, 0, 8), 1), hex(0xffd23d), 3);
        v.push_back(b);
    }
    {
        S g("99-5", {1, 1, 0});  // the gum wad: a sticky pink blob with a bubble
        Poly blobby;
        Rng rng(17);
        // The angle only grows and the radius stays between 26 and 34, so the outline cannot cross
        // itself. The stretch then makes the wad wider than tall: 28.6 to 37.4 across, 20.8 to
        // 27.2 up and down.
        for (int i = 0; i < 14; ++i) {
            double a = 2 * M_PI * i / 14;
            double r = 30 + rng.range(-4, 4);
            blobby.push_back({r * std::cos(a) * 1.1, 6 + r * std::sin(a) * 0.8});
        }
        g.add(poly(blobby, 6), hex(0xff7fbf), 0).add(circle({18, -22}, 16, 16), hex(0xffb3dc), 1).decor([](cairo_t* cr) {
            shine(cr, {12, -28}, 5, 3, -30, 0.7);
            face(cr, {-6, 10}, 10);
            cairo_new_path(cr);
            cairo_move_to(cr, -26, 18);
            cairo_curve_to(cr, -30, 26, -26, 30, -22, 34);
            stroke(cr, hex(0xff7fbf), 3);
        });
        v.push_back(g);
    }
    {
        S n("99-6", mat::metal);  // the nail power-up: a big shiny nail
        // The pieces meet without a gap: the head ends at -25 where the shank starts, and the
        // shank ends at 24 where the point starts.
        n.add(rrect({0, -30}, 40, 10, 4), kSteel, 0)
            .add(box(-5, -25, 5, 24), kSteel, 1)
            .add(poly({{-5, 24}, {5, 24}, {0, 40}}, 1), kSteel, 1)
            .decor([](cairo_t* cr) {
                shine(cr, {-8, -32}, 10, 2, 0, 0.7);
                for (double y = -18; y < 22; y += 8) line(cr, {-5, y}, {5, y + 3}, kInk.alpha(0.35), 1.2);
                line(cr, {-2, -22}, {-2, 20}, kWhite.alpha(0.7), 1.5);
            });
        v.push_back(n);
    }
    return v;
}

std::vector<Sprite> worldObjects() {
    std::vector<Sprite> v;
    v.push_back(plank("100-1", 120, 20));
    v.push_back(plank("100-2", 200, 20));
    v.push_back(plank("100-3", 300, 22));
    {
        S g("100-4", mat::metal);  // a steel girder
        g.add(rbox(-120, -12, 120, 12, 2), hex(0xe8623c)).decor([](cairo_t* cr) {
            stripe(cr, -120, -12, 120, -8, hex(0xe8623c).darker(0.2));
            stripe(cr, -120, 8, 120, 12, hex(0xe8623c).darker(0.2));
            // Eleven holes: x runs from -110 to 90 and each hole is 10 further on, so the centres
            // go from -100 to 100, evenly about the middle.
            for (double x = -110; x < 110; x += 20) {
                cairo_new_path(cr);
                pathEllipse(cr, {x + 10, 0}, 5, 5);
                fill(cr, kInk.alpha(0.6));
            }
        });
        v.push_back(g);
    }
    v.push_back(wheelSprite("100-5", 28));
    v.push_back(wheelSprite("100-6", 48));
    {
        S r("100-7", mat::wood);  // a ramp rising to the right
        r.add(poly({{-80, 40}, {80, -40}, {80, 40}}, 2), kWood).decor([](cairo_t* cr) { grainLines(cr, -80, 80, -40, 40, 7); });
        v.push_back(r);
    }
    {
        S r("100-8", mat::wood);  // a steep ramp rising to the left
        r.add(poly({{-60, -50}, {60, 50}, {-60, 50}}, 2), kDarkWood).decor([](cairo_t* cr) { grainLines(cr, -60, 60, -50, 50, 8); });
        v.push_back(r);
    }
    v.push_back(crate("100-9", 80));
    {
        // A tall paddle that turns about a pin 78 % down its height.
        S l("100-10", mat::wood);
        l.add(rbox(-18, -110, 18, 110, 10, 12), hex(0x3d9ae8)).decor([](cairo_t* cr) {
            stripe(cr, -18, -96, 18, -86, kWhite.alpha(0.6));
            stripe(cr, -18, -72, 18, -62, kWhite.alpha(0.6));
            // The pin's height comes from the paddle's: 220 tall from -110, and 0.78 of 220 is
            // 171.6, which gives 61.6. A new height needs a new value here.
            blob(cr, circle({0, 61.6}, 11), hex(0xffc21a), 1.8, kInk, false);
            shine(cr, {-8, -30}, 3, 40, 0, 0.35);
        });
        v.push_back(l);
    }
    v.push_back(crate("100-11", 120));
    {
        S g("100-12", mat::wood);  // a log
        g.add(rbox(-110, -18, 110, 18, 16, 12), kDarkWood).decor([](cairo_t* cr) {
            grainLines(cr, -100, 100, -18, 18, 12);
            // The cut end is drawn after the grain, since the grain lines run on underneath it.
            blob(cr, ellipse({96, 0}, 9, 14), hex(0xe8b878), 1.4, kInk, false);
        });
        v.push_back(g);
    }
    {
        S b("100-13", mat::stone);  // a stone block
        b.add(rbox(-50, -30, 50, 30, 8), kStone).decor([](cairo_t* cr) {
            line(cr, {-30, -30}, {-20, -8}, kStone.darker(0.3), 1.6);
            line(cr, {-20, -8}, {6, -2}, kStone.darker(0.3), 1.6);
            line(cr, {20, 30}, {28, 10}, kStone.darker(0.3), 1.6);
            shine(cr, {-26, -18}, 14, 4, 0);
        });
        v.push_back(b);
    }
    {
        S b("100-14", mat::wood);  // a barrel
        b.add(poly({{-30, -45}, {30, -45}, {36, -20}, {36, 20}, {30, 45}, {-30, 45}, {-36, 20}, {-36, -20}}, 8), kWood)
            .decor([](cairo_t* cr) {
                for (double y : {-30.0, 28.0}) stripe(cr, -40, y - 3, 40, y + 3, kSteel.darker(0.15));
                for (double x : {-16.0, 0.0, 16.0}) line(cr, {x, -45}, {x, 45}, kWood.darker(0.25), 1.3);
            });
        v.push_back(b);
    }
    {
        S b("100-15", mat::stone);  // a heavy ball
        b.add(circle({0, 0}, 22, 16), hex(0x5a5570)).decor([](cairo_t* cr) {
            shine(cr, {-8, -9}, 7, 4, -30, 0.5);
            for (Pt p : {Pt{4, -6}, Pt{10, 2}, Pt{2, 4}}) blob(cr, circle(p, 2.6), kInk, 0, kInk, false);
        });
        v.push_back(b);
    }
    {
        S t("100-16", mat::wood);  // a triangle block
        // The base is 92 and the slanted sides are about 92.3, so the block is very nearly
        // equilateral and stands much the same on any side.
        t.add(poly({{-46, 40}, {0, -40}, {46, 40}}, 3), hex(0x5fbf4a)).decor([](cairo_t* cr) { shine(cr, {-12, 4}, 4, 16, 30, 0.4); });
        v.push_back(t);
    }
    return v;
}

}  // namespace

std::vector<Sprite> objectsSprites() {
    std::vector<Sprite> all = objectsPacks1to4();
    // The range-for keeps the returned vector alive until the loop ends, so its sprites can be
    // moved out instead of copied. Packs 1 to 4 come first, then 5 to 8.
    for (Sprite& s : objectsPacks5to8()) all.push_back(std::move(s));
    return all;
}

std::vector<Sprite> objects2Sprites() {
    std::vector<Sprite> all = specials();
    for (Sprite& s : worldObjects()) all.push_back(std::move(s));
    return all;
}

}  // namespace assetgen
