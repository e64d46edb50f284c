// Object sheet 1, packs 5 to 8: music room, beach, refrigerator, soda shop.
#include "objkit.h"

namespace assetgen {

using namespace kit;

namespace {

// Draws 49 small objects as sprites built from simple coloured shapes and returns them in one
// vector, grouped by theme. Each pack function works through its objects one block at a time: it
// names the object with an id and a material, adds its shapes, gives decor a callback that draws
// the details with cairo, and stores the result. The callbacks capture nothing, so they can use
// the colours below, the kit's own names and their own locals, but no variable of the enclosing
// block. objectsPacks5to8 is the way in from outside and joins the packs in order.
const Color kBlack = hex(0x3a3550), kIvory = hex(0xfffaf0), kGold = hex(0xffc21a), kMaroon = hex(0xb8324f),
            kWood = hex(0xa8683f), kSand = hex(0xf6d7a7), kSea = hex(0x2ec4e6), kCoral = hex(0xff7f6b),
            kTurq = hex(0x3dd6c6), kSun = hex(0xffd23d), kRed = hex(0xe8323c), kGreen = hex(0x5fbf4a),
            kLime = hex(0x9bd43a), kOrange = hex(0xff8a1f), kGrape = hex(0x9b5de5), kBlue = hex(0x2f8af2),
            kPink = hex(0xff8fb1), kCream = hex(0xfff3d6), kGlass = hex(0xbfe8ff), kBrown = hex(0x8a5a3a),
            kSteel = hex(0xa9bccf);

// ---------------------------------------------------------------- pack 5: music
std::vector<Sprite> pack5() {
    // Every object has its own braces, so short variable names can be used again from block to
    // block. The ids count up in the order of the push_back calls; nothing checks this, so keep
    // the two in step when inserting or moving an object.
    std::vector<Sprite> v;
    {
        S p("5-1", mat::wood);  // an upright piano
        p.add(rbox(-50, -40, 50, 30, 4), kMaroon)
            .add(box(-46, 30, -38, 40), kMaroon.darker(0.2), 1)
            .add(box(38, 30, 46, 40), kMaroon.darker(0.2), 1)
            .decor([](cairo_t* cr) {
                // The keyboard is 92 wide and holds twelve white keys of 7.7 each, 92.4 in all,
                // starting at x = -46.
                blob(cr, rect({0, 0}, 92, 16), kIvory, 1.4, kInk, false);
                // Only the eleven inner gaps are drawn, from -38.3 to 38.7, because the outline of
                // the ivory panel already closes both ends.
                for (int i = 1; i < 12; ++i) line(cr, {-46 + i * 7.7, -8}, {-46 + i * 7.7, 8}, kInk.alpha(0.5), 0.9);
                // Black keys sit centred on the gaps between white keys. Gaps 3, 7 and 10 are left
                // out, which gives the pattern of a keyboard starting at C: no black key between E
                // and F or between B and C. They end at y = 1 while the white keys run on to 8,
                // and they come after the gap lines so that they cover them.
                for (int i : {1, 2, 4, 5, 6, 8, 9, 11}) stripe(cr, -46 + i * 7.7 - 2.2, -8, -46 + i * 7.7 + 2.2, 1, kBlack);
                blob(cr, rrect({0, -26}, 50, 14, 3), kMaroon.lighter(0.15), 1.3, kInk, false);
                text(cr, "\xe2\x99\xaa", {0, -26}, 13, kGold, "sans");
            });
        v.push_back(p);
    }
    {
        S n("5-2", mat::plastic);  // a note
        n.add(ellipse({-8, 26}, 16, 12, -20, 16), kBlack)
            .add(box(2, -40, 9, 24), kBlack)
            .add(poly({{9, -40}, {22, -30}, {30, -14}, {24, -12}, {18, -24}, {9, -28}}, 2), kBlack, 1)
            .decor([](cairo_t* cr) { shine(cr, {-14, 20}, 6, 3, -20, 0.5); });
        // A change to the sprite's ink has to come before push_back, since the vector keeps its
        // own Sprite and would not see a later change to the local one. This ink is darker than
        // the kBlack fill, so an outline in it still stands out from the note.
        n.s.inkColor = hex(0x1a1428);
        v.push_back(n);
    }
    {
        S n("5-3", mat::plastic);  // two beamed notes
        // The beam climbs 10 units from the left stem to the right one. It spans x = -16 to 38,
        // exactly the outer edges of the two stems, and the right stem's top at -32 lies inside
        // the beam, which covers -36 to -26 at that end. Moving a head or stem means moving the
        // beam's corners too.
        n.add(ellipse({-24, 26}, 14, 10, -20, 16), kGold)
            .add(ellipse({24, 20}, 14, 10, -20, 16), kGold)
            .add(box(-16, -26, -10, 24), kGold.darker(0.1), 1)
            .add(box(32, -32, 38, 18), kGold.darker(0.1), 1)
            .add(poly({{-16, -26}, {38, -36}, {38, -26}, {-16, -16}}, 1), kGold.darker(0.1), 1)
            .decor([](cairo_t* cr) {
                shine(cr, {-28, 22}, 5, 3);
                shine(cr, {20, 16}, 5, 3);
            });
        v.push_back(n);
    }
    {
        S d("5-4", mat::wood);  // a snare drum
        d.add(rbox(-38, -14, 38, 24, 4), kBlue).add(ellipse({0, -14}, 38, 9, 0, 16), kIvory, 1).decor([](cairo_t* cr) {
            stripe(cr, -38, -10, 38, -6, kSteel);
            stripe(cr, -38, 18, 38, 22, kSteel);
            // Six rods at a spacing of 12.8 run from x = -32 to 32, so they stay symmetric about
            // the middle. Their ends at -6 and 18 touch the two steel hoops drawn above.
            for (int i = 0; i < 6; ++i) line(cr, {-32 + i * 12.8, -6}, {-32 + i * 12.8, 18}, kSteel, 2);
        });
        d.add(rrect({-7, -27}, 32, 4, 2, 30), kWood, 3).add(rrect({14, -28}, 30, 4, 2, -42), kWood, 3);
        v.push_back(d);
    }
    {
        S g("5-5", mat::wood);  // a guitar
        g.add(circle({-28, 8}, 24), kOrange)
            .add(circle({-4, 6}, 18), kOrange)
            .add(box(8, -2, 66, 10), kBrown, 1)
            .add(rbox(64, -6, 80, 14, 3), kBrown.darker(0.2), 2)
            .decor([](cairo_t* cr) {
                // The sound hole goes down first so that the strings cross over it.
                blob(cr, circle({-16, 6}, 8), kBlack, 1.3, kInk, false);
                // The strings are 3 apart around y = 4, the middle of the neck, which spans -2 to
                // 10. If the neck moves, these values must move with it.
                for (double y : {1.0, 4.0, 7.0}) line(cr, {-34, y}, {72, y}, kIvory.alpha(0.9), 0.8);
                blob(cr, rrect({-38, 6}, 6, 18, 2), kBrown, 1.2, kInk, false);
            });
        v.push_back(g);
    }
    {
        S t("5-6", mat::metal);  // a trumpet
        t.add(poly({{20, -6}, {46, -22}, {50, -22}, {50, 22}, {46, 22}, {20, 6}}, 3), kGold)
            .add(box(-50, -5, 22, 5), kGold.darker(0.05), 1)
            .add(rbox(-58, -8, -48, 8, 3), kGold.darker(0.15), 2)
            .add(box(-24, -20, -4, -5), kGold.darker(0.1), 3)
            .decor([](cairo_t* cr) {
                // Valves 5 wide at a spacing of 6 leave gaps of 1, and together they cover -22.5
                // to -5.5, inside the casing that runs from -24 to -4.
                for (double x : {-20.0, -14.0, -8.0}) blob(cr, rrect({x, -22}, 5, 8, 2), kIvory, 1.1, kInk, false);
                shine(cr, {0, -2}, 30, 1.5, 0, 0.6);
            });
        v.push_back(t);
    }
    {
        S m("5-7", mat::wood);  // a metronome
        m.add(poly({{-30, 36}, {-14, -36}, {14, -36}, {30, 36}}, 4), kWood).decor([](cairo_t* cr) {
            blob(cr, poly({{-16, 20}, {-6, -26}, {6, -26}, {16, 20}}, 2), kIvory, 1.3, kInk, false);
            // The arm is drawn before its weight so that the weight covers it. At the weight's
            // height, y = -14, the slanted arm has reached x of about 5.2, which is why the weight
            // is centred at x = 5.
            line(cr, {0, 16}, {8, -30}, kBlack, 3);
            blob(cr, rrect({5, -14}, 8, 6, 2), kGold, 1.2);
            stripe(cr, -28, 24, 28, 30, kBlack.alpha(0.6));
        });
        v.push_back(m);
    }
    {
        S x("5-8", mat::wood);  // a xylophone
        const uint32_t bars[] = {0xe8323c, 0xff8a1f, 0xffd23d, 0x5fbf4a, 0x2f8af2, 0x9b5de5};
        x.add(poly({{-56, 14}, {56, 6}, {56, 14}, {-56, 24}}, 1), kWood, 0);
        // Bars get shorter to the right while their lower ends rise by 1.4 each, following the
        // frame's top edge, which climbs 8 over 112 units or about 1.36 per bar step of 19. Bar 0
        // spans y = -30 to 12 and bar 5 spans -10 to 5. The loop count must match the number of
        // colours in bars.
        for (int i = 0; i < 6; ++i) {
            double xx = -48 + i * 19, h = 40 - i * 4;
            x.add(rbox(xx - 7, 10 - h, xx + 7, 12 - i * 1.4, 3), hex(bars[i]), 1 + i);
        }
        x.decor([](cairo_t* cr) {
            for (int i = 0; i < 6; ++i) {
                // The callback cannot see the locals of the loop above, so the position and height
                // are worked out again. Both formulas must stay the same as there, or the pegs
                // leave their bars. Each peg sits 5 below the bar's top, at y = -25 for the first
                // bar.
                double xx = -48 + i * 19, h = 40 - i * 4;
                blob(cr, circle({xx, 10 - h + 5}, 1.8), kSteel, 0.8, kInk, false);
            }
        });
        v.push_back(x);
    }
    {
        S m("5-9", mat::plastic);  // maracas
        m.add(ellipse({-12, -12}, 18, 22, -20, 16), kRed)
            .add(poly({{-6, 6}, {2, 2}, {22, 36}, {14, 40}}, 2), kWood, 1)
            .decor([](cairo_t* cr) {
                for (Pt p : {Pt{-18, -18}, Pt{-6, -20}, Pt{-12, -6}}) blob(cr, circle(p, 3.5), kSun, 1, kInk, false);
                shine(cr, {-18, -24}, 6, 4);
            });
        v.push_back(m);
    }
    {
        S t("5-10", mat::wood);  // a tambourine
        t.add(circle({0, 0}, 32, 16), kWood).decor([](cairo_t* cr) {
            blob(cr, circle({0, 0}, 24), kIvory, 1.5, kInk, false);
            for (int i = 0; i < 6; ++i) {
                // Jingles stand 60 degrees apart at radius 28, midway between the skin's edge at
                // 24 and the rim at 32. The angle is in radians for cos and sin but is turned into
                // degrees for ellipse. The extra 90 lays the long side along the rim: the jingle
                // at (28, 0) stands upright.
                double a = i * M_PI / 3;
                blob(cr, ellipse({28 * std::cos(a), 28 * std::sin(a)}, 5, 3, a * 180 / M_PI + 90), kGold, 1.1, kInk, false);
            }
            text(cr, "\xe2\x99\xab", {0, 0}, 20, kMaroon, "sans");
        });
        v.push_back(t);
    }
    {
        S k("5-11", mat::wood);  // a long piano key
        k.add(rbox(-70, -9, 70, 9, 3), kIvory).decor([](cairo_t* cr) {
            stripe(cr, -70, 5, 70, 9, hex(0xe0d8c8));
            shine(cr, {-20, -4}, 40, 2, 0, 0.6);
        });
        v.push_back(k);
    }
    {
        S b("5-12", mat::metal);  // a hand bell
        // The clapper, centred at y = 30 with radius 6, reaches down to 36 and so shows 10 units
        // below the bell's mouth at 26.
        b.add(poly({{-28, 26}, {-22, 14}, {-18, -10}, {-8, -20}, {8, -20}, {18, -10}, {22, 14}, {28, 26}}, 3), kGold)
            .add(box(-4, -36, 4, -20), kWood, 1)
            .add(circle({0, -40}, 7), kWood, 1)
            .add(circle({0, 30}, 6), kGold.darker(0.3), 2)
            .decor([](cairo_t* cr) { shine(cr, {-10, -2}, 4, 14, 10, 0.5); });
        v.push_back(b);
    }
    return v;
}

// ---------------------------------------------------------------- pack 6: beach
std::vector<Sprite> pack6() {
    std::vector<Sprite> v;
    {
        S b("6-1", mat::plastic);  // a sand bucket
        b.add(poly({{-30, -22}, {30, -22}, {24, 30}, {-24, 30}}, 3), kSea)
            .add(rbox(-34, -28, 34, -20, 3), kSea.darker(0.15), 1)
            .decor([](cairo_t* cr) {
                blob(cr, poly(starPoly({0, 6}, 10, 5), 1), kSun, 1.2);
            });
        Poly handle;
        // The handle is a closed band: this loop walks the outer arc of radius 27 from left to
        // right. Since y grows downward, angles from pi to 2 pi give the upper half, from (-27,
        // -24) over (0, -51) to (27, -24). Both ends lie within the rim, which spans y = -28 to
        // -20.
        for (int i = 0; i <= 12; ++i) handle.push_back({27 * std::cos(M_PI + M_PI * i / 12), -24 + 27 * std::sin(M_PI + M_PI * i / 12)});
        // The inner arc of radius 23 is walked backwards, starting at (23, -24), so that the
        // outline turns round at the right end. Walked forwards, it would cut across itself
        // instead of enclosing a band 4 thick.
        for (int i = 12; i >= 0; --i) handle.push_back({23 * std::cos(M_PI + M_PI * i / 12), -24 + 23 * std::sin(M_PI + M_PI * i / 12)});
        b.add(poly(handle, 0.5), kSteel, 2);
        v.push_back(b);
    }
    {
        S c("6-2", mat::stone);  // a sandcastle
        Poly p{{-44, 30}, {-44, -6}};
        // Each pass adds 22 units of battlement from left to right, with a notch 8 deep between x
        // + 8 and x + 14. In the first pass x is -44, so the notch lies from -36 to -30; the
        // fourth pass ends at x = 44, the right wall.
        for (int i = 0; i < 4; ++i) {
            double x = -44 + i * 22;
            p.push_back({x, -16});
            p.push_back({x + 8, -16});
            p.push_back({x + 8, -8});
            p.push_back({x + 14, -8});
            p.push_back({x + 14, -16});
            p.push_back({x + 22, -16});
            // The last pass leaves this point out, so the outline goes from the top right corner
            // straight down the wall to (44, 30).
            if (i < 3) p.push_back({x + 22, -6});
        }
        p.push_back({44, 30});
        c.add(poly(p, 1), kSand)
            .add(box(-14, -34, 14, -10), kSand.darker(0.06), 1)
            .add(poly({{-16, -34}, {0, -50}, {16, -34}}, 2), kSand.darker(0.06), 1)
            .decor([](cairo_t* cr) {
                blob(cr, rrect({0, 18}, 16, 24, 7), kBrown.lighter(0.2), 1.4, kInk, false);
            });
        // The pole ends at y = -48, 2 units below the roof's tip at -50, so no gap shows between
        // them. The flag starts at x = 1, the pole's right edge.
        c.add(box(-1, -64, 1, -48), kBrown, 2).add(poly({{1, -64}, {14, -60}, {1, -56}}, 1), kCoral, 3);
        v.push_back(c);
    }
    {
        S s("6-3", mat::stone);  // a scallop shell
        Poly p;
        // Eleven points form the fan's upper edge, and switching the radius between 36 and 34
        // makes it ripple. The arc ends on the right, so the four hinge points that follow must
        // run from right to left to keep the outline from crossing itself.
        for (int i = 0; i <= 10; ++i) {
            double a = M_PI + M_PI * i / 10;
            double r = (i % 2) ? 34 : 36;
            p.push_back({r * std::cos(a), 14 + r * std::sin(a) * 1.1});
        }
        p.push_back({12, 22});
        p.push_back({6, 30});
        p.push_back({-6, 30});
        p.push_back({-12, 22});
        s.add(poly(p, 3), kCoral).decor([](cairo_t* cr) {
            // Ribs 0 and 8 are skipped because they would run out to the fan's lower corners. The
            // middle rib, i = 4, goes from (0, 24) up to (0, -19), stopping short of the edge at
            // about -23.4.
            for (int i = 1; i < 8; ++i) {
                double a = M_PI + M_PI * i / 8;
                line(cr, {0, 24}, {30 * std::cos(a), 14 + 33 * std::sin(a)}, kCoral.darker(0.25), 1.6);
            }
        });
        v.push_back(s);
    }
    {
        S s("6-4", mat::soft);  // a starfish
        s.add(poly(starPoly({0, 3}, 38, 17), 5), hex(0xff9f43)).decor([](cairo_t* cr) {
            face(cr, {0, 4}, 11);
            for (int i = 0; i < 5; ++i) {
                // The dots use the star's own centre, (0, 3), and step by 72 degrees from straight
                // up, so the first lands at (0, -21). Their distance of 24 lies between the star's
                // two radii, 17 and 38.
                double a = -M_PI / 2 + i * 2 * M_PI / 5;
                blob(cr, circle({24 * std::cos(a), 3 + 24 * std::sin(a)}, 2.2), kSand, 0.8, kInk, false);
            }
        });
        v.push_back(s);
    }
    {
        S b("6-5", mat::rubber);  // a beach ball
        b.add(circle({0, 0}, 32, 16), kIvory).decor([](cairo_t* cr) {
            const uint32_t cols[] = {0xe8323c, 0x2f8af2, 0xffd23d};
            for (int i = 0; i < 3; ++i) {
                // Saving and restoring makes each turn start from the unrotated state, giving 0,
                // 120 and 240 degrees. Without the restore the turns would add up to 0, 120 and
                // 360, and the third panel would cover the first.
                cairo_save(cr);
                // The rotation is about the origin, which works without a translation because the
                // ball is centred there.
                cairo_rotate(cr, i * 2 * M_PI / 3);
                cairo_new_path(cr);
                cairo_move_to(cr, 0, 0);
                cairo_curve_to(cr, 20, -14, 22, -28, 8, -34);
                cairo_curve_to(cr, -4, -22, -6, -10, 0, 0);
                fill(cr, hex(cols[i]));
                cairo_restore(cr);
            }
            // The hub is drawn last to cover the point where the three panels meet.
            blob(cr, circle({0, 0}, 6), kIvory, 1.3, kInk, false);
            shine(cr, {-14, -16}, 9, 5, -30, 0.5);
        });
        v.push_back(b);
    }
    {
        S s("6-6", mat::plastic);  // a surfboard
        s.add(ellipse({0, 0}, 76, 13, 0, 16), kTurq).decor([](cairo_t* cr) {
            stripe(cr, -76, -2, 76, 2, kCoral);
            blob(cr, poly(starPoly({-36, 0}, 7, 3.5), 1), kSun, 1);
        });
        v.push_back(s);
    }
    {
        S c("6-7", mat::soft);  // a crab
        c.add(ellipse({0, 6}, 34, 20, 0, 16), kCoral)
            .add(circle({-40, -16}, 11), kCoral, 1)
            .add(circle({40, -16}, 11), kCoral, 1)
            .add(box(-34, -12, -26, 0), kCoral, 2)
            .add(box(26, -12, 34, 0), kCoral, 2)
            .decor([](cairo_t* cr) {
                // Both pincer openings go into one path and are painted by one fill. Starting a
                // new path between them would throw the first triangle away.
                cairo_new_path(cr);
                pathPoly(cr, {{-44, -22}, {-34, -18}, {-44, -12}});
                pathPoly(cr, {{44, -22}, {34, -18}, {44, -12}});
                fill(cr, kInk);
                face(cr, {0, 6}, 12);
            });
        v.push_back(c);
    }
    {
        S u("6-8", mat::plastic);  // a beach umbrella
        Poly canopy;
        // Nine points trace the upper half of an ellipse, from (-50, -6) over (0, -40) to (50,
        // -6). The flat lower edge comes from closing the polygon.
        for (int i = 0; i <= 8; ++i) {
            double a = M_PI + M_PI * i / 8;
            canopy.push_back({50 * std::cos(a), -6 + 34 * std::sin(a)});
        }
        u.add(poly(canopy, 2), kRed).add(box(-3, -6, 3, 44), kIvory, 1).decor([](cairo_t* cr) {
            for (int i = 0; i < 4; ++i) {
                double a0 = M_PI + M_PI * (2 * i + 1) / 8, a1 = M_PI + M_PI * (2 * i + 2) / 8;
                cairo_new_path(cr);
                cairo_move_to(cr, 0, -40);
                cairo_line_to(cr, 50 * std::cos(a0), -6 + 34 * std::sin(a0));
                cairo_line_to(cr, 50 * std::cos(a1), -6 + 34 * std::sin(a1));
                cairo_close_path(cr);
                fill(cr, kIvory);
            }
        });
        v.push_back(u);
    }
    {
        S g("6-9", mat::plastic);  // sunglasses
        // The lenses end at x = -6 and start again at 6, while the bridge spans -8 to 8, so it
        // overlaps each lens by 2 and leaves no gap.
        g.add(rbox(-46, -14, -6, 14, 8), kBlack)
            .add(rbox(6, -14, 46, 14, 8), kBlack)
            .add(box(-8, -10, 8, -4), kBlack, 1)
            .decor([](cairo_t* cr) {
                shine(cr, {-32, -6}, 8, 3, -20, 0.5);
                shine(cr, {20, -6}, 8, 3, -20, 0.5);
            });
        v.push_back(g);
    }
    {
        S f("6-10", mat::rubber);  // a flip-flop
        f.add(rbox(-48, -14, 48, 14, 13, 12), kTurq).decor([](cairo_t* cr) {
            blob(cr, rrect({0, 0}, 88, 18, 9), kTurq.lighter(0.3), 1.2, kInk, false);
            cairo_new_path(cr);
            cairo_move_to(cr, 30, 0);
            cairo_line_to(cr, -10, -12);
            // A second move_to starts a separate line in the same path, so one stroke draws both
            // straps from their shared toe point at (30, 0).
            cairo_move_to(cr, 30, 0);
            cairo_line_to(cr, -10, 12);
            stroke(cr, kPink, 3.5);
        });
        v.push_back(f);
    }
    {
        S f("6-11", mat::soft);  // a fish
        f.add(ellipse({-6, 0}, 34, 20, 0, 16), kSun)
            .add(poly({{22, 0}, {46, -18}, {42, 0}, {46, 18}}, 3), kOrange, 1)
            .decor([](cairo_t* cr) {
                eye(cr, {-24, -4}, 5);
                smile(cr, {-30, 8}, 8, 3, 1.6);
                for (double x : {-6.0, 6.0}) {
                    // Clearing the path matters here: cairo_arc would otherwise join the arc to
                    // any current point with a straight line. The angles are radians, about 52
                    // degrees to each side of the x axis, so each scale bulges to the right,
                    // towards the tail.
                    cairo_new_path(cr);
                    cairo_arc(cr, x, 0, 12, -0.9, 0.9);
                    stroke(cr, kOrange, 2);
                }
            });
        v.push_back(f);
    }
    {
        S s("6-12", mat::plastic);  // a spade
        // The shaft passes mat::wood for itself, although the object as a whole is created with
        // mat::plastic.
        s.add(poly({{-14, 8}, {14, 8}, {12, 34}, {0, 42}, {-12, 34}}, 3), kGrape)
            .add(box(-3, -32, 3, 8), kWood, 1, mat::wood)
            .add(rbox(-12, -40, 12, -30, 4), kGrape, 2)
            .decor([](cairo_t* cr) { shine(cr, {-5, 20}, 3, 8); });
        v.push_back(s);
    }
    return v;
}

// ---------------------------------------------------------------- pack 7: refrigerator
std::vector<Sprite> pack7() {
    std::vector<Sprite> v;
    {
        S m("7-1", mat::paper);  // a milk carton
        m.add(box(-22, -14, 22, 40), kIvory)
            .add(poly({{-22, -14}, {-10, -34}, {10, -34}, {22, -14}}, 2), kIvory.darker(0.04), 1)
            .add(box(-8, -42, 8, -34), kIvory.darker(0.08), 2)
            .decor([](cairo_t* cr) {
                // The label has to come first, since the wave and the face are both drawn on top
                // of it.
                blob(cr, rect({0, 14}, 44, 24), kBlue, 1.3, kInk, false);
                cairo_new_path(cr);
                cairo_move_to(cr, -22, 10);
                cairo_curve_to(cr, -10, 4, 10, 16, 22, 8);
                stroke(cr, kIvory, 2.5);
                face(cr, {0, 18}, 8);
            });
        v.push_back(m);
    }
    {
        S c("7-2", mat::food);  // a cheese wedge
        c.add(poly({{-44, 22}, {44, 22}, {44, -6}, {-44, -22}}, 3), kSun).decor([](cairo_t* cr) {
            // Only the first entry names std::tuple, because the loop needs one element type and a
            // bare brace list does not supply one; the others convert to it. Its literals decide
            // the types, so writing -24 in place of -24.0 would make x an int for each hole.
            for (auto [x, y, r] : {std::tuple{-24.0, 8.0, 6.0}, {8.0, 4.0, 4.5}, {26.0, 12.0, 5.5}, {-6.0, 14.0, 3.5}})
                blob(cr, circle({x, y}, r), kSun.darker(0.18), 1.2, kInk, false);
        });
        v.push_back(c);
    }
    {
        S e("7-3", mat::food);  // an egg
        Poly p;
        for (int i = 0; i < 16; ++i) {
            double a = 2 * M_PI * i / 16 - M_PI / 2;
            // The top of the egg uses the longer radius, since a negative sine means up: it
            // reaches 34 above the centre line and only 26 below it. The switch leaves no step in
            // the outline because the sine is zero where the halves meet. The loop stops before
            // 16, which would repeat the first point.
            double ry = std::sin(a) < 0 ? 34 : 26;
            p.push_back({24 * std::cos(a), 4 + ry * std::sin(a)});
        }
        e.add(poly(p, 3), kCream).decor([](cairo_t* cr) {
            face(cr, {0, 8}, 9);
            shine(cr, {-9, -12}, 5, 9, 10, 0.6);
        });
        v.push_back(e);
    }
    {
        S c("7-4", mat::food);  // a slice of cake
        c.add(poly({{-40, 24}, {40, 24}, {40, -14}, {-30, -2}}, 3), kPink)
            .add(circle({14, -22}, 8), kRed, 1)
            .decor([](cairo_t* cr) {
                stripe(cr, -40, 6, 40, 11, kCream);
                cairo_new_path(cr);
                // The icing's upper edge repeats the two top corners of the cake, (-30, -2) and
                // (40, -14), so it follows the slope. Change both together.
                pathPoly(cr, {{-30, -2}, {40, -14}, {40, -8}, {-32, 3}});
                fill(cr, kCream);
                shine(cr, {11, -25}, 3, 2, -30, 0.8);
            });
        v.push_back(c);
    }
    {
        S j("7-5", mat::stone);  // a jam jar
        j.add(rbox(-24, -20, 24, 32, 8), kRed.darker(0.1)).add(rbox(-22, -32, 22, -20, 3), kGrape, 1).decor([](cairo_t* cr) {
            blob(cr, rrect({0, 6}, 32, 20, 4), kIvory, 1.3, kInk, false);
            blob(cr, circle({0, 6}, 5), kRed, 1);
            shine(cr, {-15, 0}, 3, 14, 0, 0.45);
        });
        v.push_back(j);
    }
    {
        S w("7-6", mat::food);  // a slice of watermelon
        Poly p;
        // Here the sine is positive, so the half ellipse hangs down from the flat top at y = -14
        // to a lowest point of (0, 22).
        for (int i = 0; i <= 10; ++i) {
            double a = M_PI * i / 10;
            p.push_back({44 * std::cos(a), -14 + 36 * std::sin(a)});
        }
        w.add(poly(p, 2), kGreen).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, -38, -14);
            // The flesh uses radii 7 smaller than the rind's, 37 and 29, so green shows along the
            // curve but not on the cut top: the flesh ends at y = 15 and the rind at 22. The angle
            // runs backwards to go from left to right, onward from the starting point on the left.
            for (int i = 0; i <= 10; ++i) {
                double a = M_PI - M_PI * i / 10;
                cairo_line_to(cr, 37 * std::cos(a), -14 + 29 * std::sin(a));
            }
            cairo_close_path(cr);
            fill(cr, hex(0xff5a6e));
            for (Pt s : {Pt{-18, -4}, Pt{0, 2}, Pt{18, -4}, Pt{-8, -10}, Pt{10, -10}}) {
                cairo_new_path(cr);
                pathEllipse(cr, s, 1.8, 3);
                fill(cr, kInk);
            }
        });
        v.push_back(w);
    }
    {
        S s("7-7", mat::food);  // a sandwich
        s.add(poly({{-42, 22}, {42, 22}, {0, -30}}, 4), hex(0xf2c27a)).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            // The pale bread is a smaller triangle inside the crust and is filled first, so that
            // both fillings lie over it.
            pathPoly(cr, {{-34, 14}, {34, 14}, {0, -22}});
            fill(cr, hex(0xfff0c8));
            stripe(cr, -30, 4, 30, 9, kGreen);
            stripe(cr, -26, -2, 26, 4, hex(0xff6f6f));
        });
        v.push_back(s);
    }
    {
        S c("7-8", mat::food);  // a carrot
        c.add(poly({{-40, -12}, {36, -4}, {40, 0}, {36, 4}, {-40, 12}}, 3), kOrange)
            .add(poly({{-40, -10}, {-58, -20}, {-52, 0}, {-58, 20}, {-40, 10}}, 3), kGreen, 1)
            .decor([](cairo_t* cr) {
                for (double x : {-20.0, 0.0, 18.0}) line(cr, {x, -6}, {x + 6, -3}, kOrange.darker(0.3), 1.5);
            });
        v.push_back(c);
    }
    {
        S b("7-9", mat::stone);  // a juice bottle
        // The shoulders start at y = -14 with the full body width, -20 to 20, and narrow to the
        // neck at y = -28, where the cap begins. These edges have to match, or the bottle comes
        // apart.
        b.add(rbox(-20, -14, 20, 40, 6), kOrange)
            .add(poly({{-20, -14}, {-8, -28}, {8, -28}, {20, -14}}, 3), kOrange, 0)
            .add(rbox(-9, -40, 9, -28, 2), kGreen, 1)
            .decor([](cairo_t* cr) {
                blob(cr, rect({0, 12}, 40, 20), kIvory, 1.2, kInk, false);
                blob(cr, circle({0, 12}, 7), kOrange, 1);
                shine(cr, {-12, -4}, 3, 8, 0, 0.5);
            });
        v.push_back(b);
    }
    {
        S p("7-10", mat::food);  // a slice of pizza
        p.add(poly({{-40, -26}, {40, -26}, {0, 36}}, 3), kSun)
            .add(rbox(-44, -34, 44, -24, 5), hex(0xd9923a), 1)
            .decor([](cairo_t* cr) {
                for (Pt q : {Pt{-18, -14}, Pt{14, -12}, Pt{0, 8}}) blob(cr, circle(q, 6), kRed, 1.2);
                blob(cr, ellipse({-4, -4}, 4, 2.5, 30), kGreen, 1);
            });
        v.push_back(p);
    }
    {
        S i("7-11", mat::ice);  // an ice cube: slippery
        i.add(rrect({0, 0}, 50, 50, 8, 0, 8), hex(0xd6f4ff)).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            // This call takes the top left corner and the size, unlike rrect above, which takes
            // the centre. An edge of 36 starting at -18 is therefore centred and lies 7 inside the
            // cube's edge at 25.
            pathRRect(cr, -18, -18, 36, 36, 5);
            stroke(cr, kWhite.alpha(0.7), 2);
            shine(cr, {-10, -12}, 10, 4, -35, 0.75);
        });
        i.s.inkColor = hex(0x3a6a9a);
        v.push_back(i);
    }
    {
        S t("7-12", mat::food);  // a tomato
        t.add(ellipse({0, 4}, 32, 26, 0, 16), kRed).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            pathRoundedPoly(cr, starPoly({0, -20}, 12, 5, 0, 5), 1.5);
            // The path has to survive the fill because the stroke on the next line outlines the
            // same leaves.
            fillPreserve(cr, kGreen);
            stroke(cr, kInk, 1.3);
            shine(cr, {-14, -4}, 7, 10, 20, 0.45);
        });
        v.push_back(t);
    }
    return v;
}

// ---------------------------------------------------------------- pack 8: soda shop
std::vector<Sprite> pack8() {
    std::vector<Sprite> v;
    {
        S c("8-1", mat::metal);  // a soda can
        c.add(rbox(-22, -36, 22, 36, 6), kRed).decor([](cairo_t* cr) {
            stripe(cr, -22, -32, 22, -28, kSteel);
            stripe(cr, -22, 28, 22, 32, kSteel);
            cairo_new_path(cr);
            cairo_move_to(cr, -22, 6);
            cairo_curve_to(cr, -8, -8, 8, 16, 22, 0);
            stroke(cr, kIvory, 4);
            blob(cr, poly(starPoly({0, -12}, 8, 4), 1), kSun, 1);
            shine(cr, {-12, 0}, 3, 22, 0, 0.45);
        });
        v.push_back(c);
    }
    {
        S b("8-2", mat::stone);  // a soda bottle
        // As with the juice bottle, the shoulders take up the body's width at its top edge, here
        // -18 to 18 at y = -8.
        b.add(rbox(-18, -8, 18, 44, 8), kLime)
            .add(poly({{-18, -8}, {-7, -32}, {7, -32}, {18, -8}}, 3), kLime, 0)
            .add(rbox(-8, -42, 8, -32, 2), kRed, 1)
            .decor([](cairo_t* cr) {
                blob(cr, rect({0, 16}, 36, 16), kSun, 1.2, kInk, false);
                shine(cr, {-10, 4}, 2.5, 14, 0, 0.5);
                for (Pt q : {Pt{6, 32}, Pt{-4, 38}, Pt{4, -4}}) {
                    // Each bubble needs a fresh path and is only stroked, so it shows as a ring
                    // with the drink's colour inside.
                    cairo_new_path(cr);
                    pathEllipse(cr, q, 2, 2);
                    stroke(cr, kWhite.alpha(0.8), 1);
                }
            });
        v.push_back(b);
    }
    {
        S c("8-3", mat::paper);  // a cup with a straw
        c.add(poly({{-24, -20}, {24, -20}, {18, 34}, {-18, 34}}, 3), kBlue)
            .add(rbox(-27, -26, 27, -18, 3), kIvory, 1)
            .add(poly({{4, -26}, {14, -48}, {20, -46}, {10, -26}}, 1), kPink, 2)
            .decor([](cairo_t* cr) {
                for (double y : {-4.0, 12.0}) stripe(cr, -26, y, 26, y + 5, kIvory.alpha(0.8));
            });
        v.push_back(c);
    }
    {
        S p("8-4", mat::paper);  // a popcorn box
        p.add(poly({{-26, -12}, {26, -12}, {20, 36}, {-20, 36}}, 3), kIvory);
        // The kernels alternate between y = -16 and -22 at a spacing of 11; with a radius of 9
        // they overlap and leave no holes. The .0 on the factors is needed: an int expression
        // inside the braces would be a narrowing conversion to double, which does not compile.
        for (int i = 0; i < 5; ++i) p.add(circle({-22 + i * 11.0, -16 - (i % 2) * 6.0}, 9, 8), kCream, 1);
        p.add(circle({-6, -28}, 9, 8), kCream, 1).add(circle({8, -28}, 9, 8), kCream, 1);
        p.decor([](cairo_t* cr) {
            for (int i = 0; i < 3; ++i) {
                // Three stripes, centred at -16, 0 and 16, narrow from 8 at the top to 6 at the
                // bottom, roughly as the box tapers from 52 to 40.
                double x = -16 + i * 16;
                cairo_new_path(cr);
                pathPoly(cr, {{x - 4, -12}, {x + 4, -12}, {x + 3, 36}, {x - 3, 36}});
                fill(cr, kRed);
            }
        });
        v.push_back(p);
    }
    {
        S b("8-5", mat::food);  // a burger
        Poly bun;
        for (int i = 0; i <= 8; ++i) {
            double a = M_PI + M_PI * i / 8;
            bun.push_back({40 * std::cos(a), -6 + 26 * std::sin(a)});
        }
        // The layers share edges or overlap so that nothing shows through: the dome and the
        // lettuce meet at y = -6, the lettuce runs 2 units into the patty, and the patty meets the
        // lower bun at 16. The yellow stripe drawn later, at y = 2 to 5, covers the start of the
        // patty.
        b.add(poly(bun, 2), hex(0xf2a94a), 0)
            .add(rbox(-42, -6, 42, 6, 4), kGreen, 1)
            .add(rbox(-40, 4, 40, 16, 6), kBrown, 2)
            .add(rbox(-38, 16, 38, 28, 6), hex(0xf2a94a), 3)
            .decor([](cairo_t* cr) {
                for (Pt q : {Pt{-16, -18}, Pt{0, -24}, Pt{16, -16}, Pt{-4, -12}, Pt{22, -24}}) {
                    cairo_new_path(cr);
                    pathEllipse(cr, q, 2.5, 1.4, 20);
                    fill(cr, kCream);
                }
                stripe(cr, -36, 2, 36, 5, kSun);
            });
        v.push_back(b);
    }
    {
        S i("8-6", mat::food);  // an ice cream cone
        i.add(poly({{-18, -4}, {18, -4}, {0, 40}}, 3), hex(0xe8b060))
            .add(circle({0, -14}, 20, 16), kPink, 1)
            .add(circle({0, -32}, 6), kRed, 2)
            .decor([](cairo_t* cr) {
                // Each pass draws one line and its mirror image, which together give the waffle
                // pattern. For k = 0 they run from (-10, -4) to (10, 30) and from (10, -4) to
                // (-10, 30).
                for (int k = -2; k <= 2; ++k) {
                    line(cr, {k * 8.0 - 10, -4}, {k * 8.0 + 10, 30}, hex(0xb07a3a), 1.2);
                    line(cr, {k * 8.0 + 10, -4}, {k * 8.0 - 10, 30}, hex(0xb07a3a), 1.2);
                }
                shine(cr, {-8, -20}, 6, 4);
            });
        v.push_back(i);
    }
    {
        S d("8-7", mat::food);  // a doughnut
        d.add(circle({0, 0}, 32, 16), hex(0xe8b060)).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            Poly icing;
            for (int i = 0; i < 24; ++i) {
                double a = 2 * M_PI * i / 24;
                // The radius switches between 30 and 26, giving the icing twelve drips, all within
                // the dough's radius of 32.
                double r = 27 + (i % 2 ? 3 : -1);
                icing.push_back({r * std::cos(a), r * std::sin(a)});
            }
            pathRoundedPoly(cr, icing, 3);
            fillPreserve(cr, kPink);
            stroke(cr, kInk, 1.3);
            // The hole is a painted disc, not an opening, so the object's shape stays a full
            // circle. It must follow the icing, which covers the middle.
            blob(cr, circle({0, 0}, 10), hex(0xb07a3a), 1.5, kInk, false);
            // The generator is created inside the callback with a fixed seed, so the sprinkles do
            // not depend on anything drawn before. Adding, removing or reordering a draw shifts
            // all the sprinkles after it.
            Rng rng(8);
            const uint32_t sprinkles[] = {0xffffff, 0xffd23d, 0x2f8af2, 0x5fbf4a};
            for (int k = 0; k < 14; ++k) {
                // Sprinkles start 14 to 24 from the centre, so even one pointing straight inwards
                // ends at 11, outside the hole's radius of 10.
                double a = rng.range(0, 2 * M_PI), r = rng.range(14, 24);
                Pt c{r * std::cos(a), r * std::sin(a)};
                double t = rng.range(0, M_PI);
                line(cr, c, c + Pt{3 * std::cos(t), 3 * std::sin(t)}, hex(sprinkles[k % 4]), 2);
            }
        });
        v.push_back(d);
    }
    {
        S h("8-8", mat::food);  // a hot dog
        h.add(rbox(-46, -4, 46, 14, 9), hex(0xf2a94a)).add(rbox(-52, -12, 52, 2, 7), hex(0xd9583b), 1).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, -40, -5);
            // One zigzag line is built up point by point and stroked once. Even steps go up to y =
            // -8 and odd ones down to -3, both within the sausage, which spans -12 to 2. The first
            // point is (-34.3, -8) and the last about (46.2, -3).
            for (int i = 0; i < 8; ++i) cairo_line_to(cr, -40 + i * 11.5 + 5.7, (i % 2) ? -3 : -8);
            stroke(cr, kSun, 3);
        });
        v.push_back(h);
    }
    {
        S l("8-9", mat::food);  // a lollipop
        l.add(circle({0, -14}, 26, 16), kGrape).add(box(-3, 12, 3, 46), kIvory, 1).decor([](cairo_t* cr) {
            cairo_new_path(cr);
            // The spiral makes three turns, growing by about 7.2 per turn, so a stroke of 3.5
            // leaves grape showing between the rounds. It ends at a radius of about 23.7, or 25.4
            // with half the stroke, just inside the sweet's 26. No move_to is needed: after
            // cairo_new_path the first line_to only sets the starting point.
            for (double t = 0; t < 6 * M_PI; t += 0.1) {
                double r = 2 + t * 1.15;
                cairo_line_to(cr, r * std::cos(t), -14 + r * std::sin(t));
            }
            stroke(cr, kPink, 3.5);
            shine(cr, {-10, -24}, 6, 4);
        });
        v.push_back(l);
    }
    {
        S c("8-10", mat::food);  // a wrapped sweet
        // The tip of each wrapper end lies at 20 from the middle, inside the sweet's radius of 24,
        // so the pieces join without a gap.
        c.add(ellipse({0, 0}, 24, 17, 0, 16), kOrange)
            .add(poly({{-20, 0}, {-42, -16}, {-42, 16}}, 3), kOrange.lighter(0.2), 1)
            .add(poly({{20, 0}, {42, -16}, {42, 16}}, 3), kOrange.lighter(0.2), 1)
            .decor([](cairo_t* cr) {
                // The step of 9 gives four stripes, at x = -14, -5, 4 and 13, each leaning 6 to
                // the right on its way down.
                for (double x = -14; x <= 14; x += 9) line(cr, {x - 3, -14}, {x + 3, 14}, kSun, 3);
                shine(cr, {-8, -8}, 6, 3);
            });
        v.push_back(c);
    }
    {
        S f("8-11", mat::paper);  // a box of fries
        f.add(poly({{-24, -8}, {24, -8}, {18, 34}, {-18, 34}}, 3), kRed);
        for (int i = 0; i < 6; ++i) {
            // The tops repeat -30, -35 and -40 to look uneven. All fries end at y = -6, 2 units
            // below the box's upper edge at -8, so none of them floats above it.
            double x = -18 + i * 7.2, top = -30 - (i % 3) * 5.0;
            f.add(box(x - 3, top, x + 3, -6), kSun, 1);
        }
        f.decor([](cairo_t* cr) { blob(cr, circle({0, 14}, 8), kSun, 1.2); });
        v.push_back(f);
    }
    {
        S m("8-12", mat::stone);  // a milkshake
        m.add(poly({{-22, -16}, {22, -16}, {14, 34}, {-14, 34}}, 3), kGlass)
            .add(circle({0, -20}, 18, 16), kIvory, 1)
            .add(circle({0, -38}, 6), kRed, 2)
            .decor([](cairo_t* cr) {
                cairo_new_path(cr);
                // The drink is slightly narrower than the glass and leaves a thin rim of it
                // visible. Its top at y = -4 lies just above the lowest point of the cream, at -2,
                // so the two meet in the middle.
                pathPoly(cr, {{-19, -4}, {19, -4}, {14, 30}, {-14, 30}});
                fill(cr, kPink);
                shine(cr, {-10, 10}, 2.5, 12, 0, 0.55);
            });
        v.push_back(m);
    }
    {
        S c("8-13", mat::food);  // a cupcake
        c.add(poly({{-24, 0}, {24, 0}, {18, 30}, {-18, 30}}, 3), kBlue)
            .add(ellipse({0, -8}, 28, 18, 0, 16), kCream, 1)
            .add(circle({0, -28}, 7), kRed, 2)
            .decor([](cairo_t* cr) {
                // Five pleats run from x = -16 to 16; steps of 8 are exact in floating point, so
                // the last one is not lost. The factor 0.8 draws them together downward, from 16
                // to 12.8, much as the wrapper narrows from 24 to 18.
                for (double x = -16; x <= 16; x += 8) line(cr, {x, 2}, {x * 0.8, 28}, kBlue.darker(0.3), 1.5);
                Rng rng(3);
                for (int k = 0; k < 8; ++k) {
                    // Braces fix the order of the two draws, x before y. Function arguments in
                    // parentheses carry no such promise, and a swap would move the sprinkles.
                    Pt c{rng.range(-18, 18), rng.range(-16, -2)};
                    line(cr, c, c + Pt{3, 1}, hex(k % 2 ? 0xff5a6e : 0x5fbf4a), 2);
                }
            });
        v.push_back(c);
    }
    return v;
}

}  // namespace

std::vector<Sprite> objectsPacks5to8() {
    std::vector<Sprite> all;
    // A new pack has to be added to this list, with the same signature as the others, because the
    // list needs a single function pointer type. The order here is the order of the result.
    for (auto f : {pack5, pack6, pack7, pack8})
        for (Sprite& s : f()) all.push_back(std::move(s));
    return all;
}

}  // namespace assetgen
