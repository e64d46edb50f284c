// The play's own sheet: object-button parts, crosshair, nails, queue door and frame, timer.
#include <cmath>

#include "art.h"

namespace assetgen {

// Index 0 is style 1. The cap and base heights are derived from these values, so changing a travel
// also resizes that style's sprites.
const double kButtonTravel[11] = {20, 18, 19, 16, 14, 19, 16, 18, 15, 13, 33};

namespace {

// One row of kStyles. Widths are in content units, colours are 0xRRGGBB, and lit replaces cap in
// the "-on" sprite.
struct ButtonStyle {
    double baseW, capW;
    uint32_t housing, cap, lit;
    int capShape;  // 0 dome, 1 block, 2 mushroom, 3 pill
};

// Base widths differ per style; style 1 is 198 wide. The cap's height follows the travel so that the
// cap's centre (where the sensor dot sits) reaches the base at about two thirds of the travel.
const ButtonStyle kStyles[11] = {
    {198, 92, 0x5b6b84, 0xff4f4f, 0xffd04d, 0},  {170, 82, 0x4a5f8a, 0x3d8ef2, 0x7ef2ff, 1},
    {150, 72, 0x5c7a5c, 0x3cc45a, 0xc8ff6a, 2},  {130, 64, 0x6b5b84, 0xffc21a, 0xfff58a, 0},
    {110, 54, 0x845b6b, 0xff8a3d, 0xffe07a, 3},  {220, 100, 0x4f6f7f, 0x9a5cf0, 0xf0a8ff, 1},
    {160, 76, 0x7a6a5a, 0xf25ca2, 0xffc2e0, 2},  {140, 66, 0x4f7a7a, 0x18b7a3, 0x9affe8, 0},
    {120, 58, 0x6a6a8a, 0x9bd43a, 0xf0ff8a, 3},  {96, 46, 0x7a5a4a, 0xd9843a, 0xffd89a, 1},
    {240, 110, 0x5a5a6a, 0xff3d5c, 0xffe14d, 0},
};

// Style 1 has a travel of 20: (0.65 * 20 + 4) / 0.45 = 37.8, rounded to 38.
double capHeight(int style) { return std::round((0.65 * kButtonTravel[style] + 4) / 0.45); }
// The housing is 14 units taller than the travel, so style 1 gets 20 + 14 = 34.
double baseHeight(int style) { return std::round(kButtonTravel[style] + 14); }

// Takes a zero-based style, while the sprite name counts from 1. The outline is a trapezoid about
// the origin, split into a left ramp, a middle block and a right ramp, each of them convex.
Sprite buttonBase(int style) {
    const ButtonStyle& st = kStyles[style];
    const double W = st.baseW - 0.5, H = baseHeight(style);
    // Ramps are 17% of the width but at most 30 units: style 1 would get 33.6 and is held to 30,
    // while the 96-wide style 10 gets about 16.
    const double slope = std::min(30.0, W * 0.17);
    Sprite s;
    s.name = "button" + std::to_string(style + 1) + "-base";
    s.fixedW = static_cast<int>(st.baseW);
    s.fixedH = static_cast<int>(H) + 2;
    s.centre = false;
    const double top = -H / 2, bottom = H / 2;
    Material m{1, 0.3, 0};
    Color c = hex(st.housing);
    s.parts.push_back(solid(poly({{-W / 2, bottom}, {-W / 2 + slope, top}, {-W / 2 + slope, bottom}}, 1), c, 0, m));
    s.parts.push_back(solid(poly({{-W / 2 + slope, top}, {W / 2 - slope, top}, {W / 2 - slope, bottom}, {-W / 2 + slope, bottom}}, 0), c, 0, m));
    s.parts.push_back(solid(poly({{W / 2 - slope, top}, {W / 2, bottom}, {W / 2 - slope, bottom}}, 1), c, 0, m));
    s.ink = 2.4;
    s.bevel = 6;
    // Captures by copy because the sprite is returned and the locals are gone by the time it is
    // drawn; st is copied as a whole struct.
    s.decor = [=](cairo_t* cr) {
        // Hazard band and bolts.
        double bandY = top + H * 0.42, bandH = H * 0.3;
        cairo_save(cr);
        // The stripes start and end beyond the band, so they are clipped to it. The clip has to
        // end before the outline below, or the outer half of that stroke would be cut off.
        cairo_new_path(cr);
        cairo_rectangle(cr, -W / 2 + slope, bandY, W - 2 * slope, bandH);
        cairo_clip(cr);
        fill(cr, hex(0xffd23d));
        // Each slanted stripe is 0.8 band heights wide and the step is 1.6, so ink and yellow come
        // out equally wide.
        for (double x = -W / 2; x < W / 2 + bandH; x += bandH * 1.6) {
            cairo_new_path(cr);
            pathPoly(cr, {{x, bandY}, {x + bandH * 0.8, bandY}, {x, bandY + bandH}, {x - bandH * 0.8, bandY + bandH}});
            fill(cr, kInk.alpha(0.85));
        }
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, -W / 2 + slope, bandY, W - 2 * slope, bandH);
        stroke(cr, kInk, 1.5);
        // The bolts sit 7 units in from the ramps, one pair above the band and one below. For
        // style 1 the band runs from about -2.7 to 7.5 and the bolts are centred at -9.5 and 12.2.
        for (double x : {-W / 2 + slope + 7, W / 2 - slope - 7}) {
            blob(cr, circle({x, top + H * 0.22}, 3.2), hex(0xd8dee8), 1.2, kInk, false);
            blob(cr, circle({x, bottom - H * 0.14}, 3.2), hex(0xd8dee8), 1.2, kInk, false);
        }
        // The slot the cap sinks into.
        cairo_new_path(cr);
        pathRRect(cr, -st.capW / 2 - 2, top - 1, st.capW + 4, 5, 2);
        fill(cr, kInk.alpha(0.55));
    };
    return s;
}

// Builds the released or the lit cap. The on flag changes only the name, the head colour and the
// highlights, so both sprites of a style have the same outlines and materials.
Sprite buttonCap(int style, bool on) {
    const ButtonStyle& st = kStyles[style];
    const double Hc = capHeight(style), W = st.capW;
    Sprite s;
    s.name = "button" + std::to_string(style + 1) + (on ? "-on" : "-off");
    s.fixedW = static_cast<int>(W) + 2;
    s.fixedH = static_cast<int>(Hc);
    s.centre = false;
    const double top = -Hc / 2 + 1, bottom = Hc / 2;
    Material m{2, 0.3, 0};
    Color c = on ? hex(st.lit) : hex(st.cap);
    // The head fills the upper half and the stem the lower. The stem starts 1 above the split and
    // the heads reach 2 or 3 below it, so the two overlap and no gap shows. In style 1, top is
    // -18, bottom 19 and split 0.5.
    const double split = top + (bottom - top) * 0.5;
    const double stemW = W * 0.72;
    // Fixture 1: the stem; fixture 2: the head.
    s.parts.push_back(solid(poly({{-stemW / 2, split - 1}, {stemW / 2, split - 1}, {stemW / 2, bottom}, {-stemW / 2, bottom}}, 1),
                            hex(0xc9d2de), 0, m));
    Poly head;
    switch (st.capShape) {
        case 0:  // dome
            // Six points from the left end over the top to the right end, 36 degrees apart. None
            // falls on the exact top: the highest two reach 95% of the head's height, about -17.1
            // in style 1 where top is -18.
            for (int i = 0; i <= 5; ++i) {
                double a = M_PI + M_PI * i / 5;
                head.push_back({W / 2 * std::cos(a), split + (split - top) * std::sin(a)});
            }
            head.push_back({W / 2, split + 3});
            head.push_back({-W / 2, split + 3});
            break;
        case 1:  // block
            head = {{-W / 2, top + 3}, {-W / 2 + 3, top}, {W / 2 - 3, top}, {W / 2, top + 3}, {W / 2, split + 3}, {-W / 2, split + 3}};
            break;
        case 2:  // mushroom
            head = {{-W / 2, split + 2}, {-W / 2 + W * 0.08, top + (split - top) * 0.35}, {-W * 0.22, top},
                    {W * 0.22, top}, {W / 2 - W * 0.08, top + (split - top) * 0.35}, {W / 2, split + 2}};
            break;
        default:  // pill
            head = {{-W / 2, split - (split - top) * 0.3}, {-W / 2 + (split - top) * 0.5, top}, {W / 2 - (split - top) * 0.5, top},
                    {W / 2, split - (split - top) * 0.3}, {W / 2 - (split - top) * 0.3, split + 3}, {-W / 2 + (split - top) * 0.3, split + 3}};
            break;
    }
    s.parts.push_back(solid(poly(head, 2.5), c, 1, m));
    s.ink = 2.2;
    s.bevel = 6;
    s.decor = [=](cairo_t* cr) {
        cairo_new_path(cr);
        pathEllipse(cr, {-W * 0.16, top + (split - top) * 0.35}, W * 0.2, (split - top) * 0.16, -10);
        fill(cr, kWhite.alpha(on ? 0.6 : 0.4));
        // The lit cap gets a second bright spot in the middle of the head, besides the stronger
        // gloss.
        if (on) {
            cairo_new_path(cr);
            pathEllipse(cr, {0, (top + split) / 2 + 1}, W * 0.12, (split - top) * 0.2);
            fill(cr, kWhite.alpha(0.7));
        }
    };
    return s;
}

// k runs from 0 to 2 and indexes heads. The head is 18 across in a 20-unit image.
Sprite nail(int k) {
    const uint32_t heads[3] = {0xc9d2de, 0xe0b24a, 0xd08a5a};
    Sprite s;
    s.name = "nail" + std::to_string(k + 1);
    s.fixedW = s.fixedH = 20;
    s.centre = false;
    s.parts.push_back(solid(circle({0, 0}, 9, 24), hex(heads[k])));
    s.ink = 1.4;
    s.bevel = 3;
    s.decor = [k](cairo_t* cr) {
        cairo_save(cr);
        // Turns the slots to 25, 75 and 125 degrees so the three nails look different; the second
        // one also gets a cross slot.
        cairo_rotate(cr, (25 + 50 * k) * M_PI / 180);
        if (k == 1) {
            line(cr, {-5, 0}, {5, 0}, kInk.alpha(0.8), 1.8);
            line(cr, {0, -5}, {0, 5}, kInk.alpha(0.8), 1.8);
        } else {
            line(cr, {-5.5, 0}, {5.5, 0}, kInk.alpha(0.8), 2);
        }
        // Undoing the turn first keeps the gloss at the upper left on each nail.
        cairo_restore(cr);
        cairo_new_path(cr);
        pathEllipse(cr, {-3, -3.5}, 2.5, 1.5, -30);
        fill(cr, kWhite.alpha(0.7));
    };
    return s;
}

}  // namespace

std::vector<Sprite> gameSprites() {
    std::vector<Sprite> out;
    // The count must match kStyles and kButtonTravel, which both helpers index without a check.
    for (int st = 0; st < 11; ++st) {
        out.push_back(buttonBase(st));
        out.push_back(buttonCap(st, false));
        out.push_back(buttonCap(st, true));
    }
    {
        Sprite s;
        s.name = "crosshair";
        s.fixedW = s.fixedH = 100;
        s.custom = [](cairo_t* cr) {
            cairo_translate(cr, 50, 50);
            // Adds a ring to the current path. The two circles run in opposite directions, so
            // under the winding rule set by glyph they cancel inside r0 and leave a hole. It must
            // not start a new path, since that would drop what the symbol has already added.
            auto ring = [&](double r0, double r1) {
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0, 0, r1, 0, 2 * M_PI);
                cairo_close_path(cr);
                cairo_new_sub_path(cr);
                cairo_arc_negative(cr, 0, 0, r0, 2 * M_PI, 0);
                cairo_close_path(cr);
            };
            glyph(cr, [&] {
                ring(30, 38);
                // Four bars at quarter turns, from 23 to 47 units out, crossing the ring.
                // Restoring the context undoes the rotation but keeps the path points. With 2.2 of
                // ink they end at 49.2, just within the 50 units available.
                for (int i = 0; i < 4; ++i) {
                    cairo_save(cr);
                    cairo_rotate(cr, i * M_PI / 2);
                    pathRRect(cr, -4, -47, 8, 24, 3);
                    cairo_restore(cr);
                }
            }, hex(0xff3d3d), 2.2, 2);
            glyph(cr, [&] { ring(9, 14); }, kWhite, 1.6, 0);
            glyph(cr, [&] { pathEllipse(cr, {0, 0}, 4, 4); }, hex(0xff3d3d), 1.2, 0);
        };
        out.push_back(s);
    }
    for (int k = 0; k < 3; ++k) out.push_back(nail(k));
    {
        Sprite s;  // the sliding door of a queue box: a shutter with slats and a star
        s.name = "queue-door";
        s.fixedW = s.fixedH = 110;
        s.centre = false;
        s.parts.push_back(solid(rrect({0, 0}, 108, 108, 8), hex(0x4fa3e0)));
        s.ink = 2.5;
        s.bevel = 5;
        s.decor = [](cairo_t* cr) {
            // Five slats at -36, -18, 0, 18 and 36, each with a light line just below. The star
            // comes afterwards so that it covers the middle ones.
            for (int i = 1; i < 6; ++i) {
                double y = -54 + i * 18;
                line(cr, {-50, y}, {50, y}, hex(0x2c6aa0), 2.5);
                line(cr, {-50, y + 2.5}, {50, y + 2.5}, kWhite.alpha(0.35), 1.5);
            }
            blob(cr, poly(starPoly({0, 2}, 26, 12), 3), hex(0xffd23d), 2.5);
            blob(cr, rrect({0, 44}, 30, 8, 4), hex(0xd8dee8), 1.8, kInk, false);
        };
        out.push_back(s);
    }
    {
        Sprite s;  // the frame of a queue box: a square ring with bolts, open in the middle
        s.name = "queue-frame";
        s.fixedW = s.fixedH = 120;
        s.custom = [](cairo_t* cr) {
            // Even-odd filling leaves the inner rectangle open whichever way the two outlines run.
            // The opening is 96 wide, narrower than the 108 of the door's panel.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_new_path(cr);
            pathRRect(cr, 1.5, 1.5, 117, 117, 14);
            pathRRect(cr, 12, 12, 96, 96, 8);
            vgradient(cr, 0, 120, hex(0xffb347), hex(0xe0741f));
            // Keeps the path so that the next stroke inks both the outer and the inner edge.
            cairo_fill_preserve(cr);
            stroke(cr, kInk, 3);
            cairo_new_path(cr);
            pathRRect(cr, 5, 5, 110, 110, 11);
            stroke(cr, kWhite.alpha(0.35), 2);
            for (Pt b : {Pt{7, 7}, Pt{113, 7}, Pt{7, 113}, Pt{113, 113}}) blob(cr, circle(b, 3.5), hex(0xfff0c8), 1.4, kInk, false);
        };
        out.push_back(s);
    }
    {
        Sprite s;  // a stopwatch
        s.name = "timer";
        s.fixedW = 64;
        s.fixedH = 70;
        s.centre = false;
        // The crown spans -34.5 to -25.5 and the body starts at -26, so they overlap by half a
        // unit.
        s.parts.push_back(solid(rrect({0, -30}, 14, 9, 3), hex(0xff5a5a), 0));
        s.parts.push_back(solid(circle({0, 4}, 30, 40), hex(0xff8a3d), 1));
        s.ink = 2.6;
        s.bevel = 6;
        s.decor = [](cairo_t* cr) {
            blob(cr, circle({0, 4}, 22), kWhite, 2.2, kInk, false);
            // Twelve ticks, 30 degrees apart; every third one is thicker, marking the quarters.
            for (int i = 0; i < 12; ++i) {
                double a = i * M_PI / 6;
                line(cr, {17 * std::cos(a), 4 + 17 * std::sin(a)}, {20 * std::cos(a), 4 + 20 * std::sin(a)}, kInk, i % 3 ? 1 : 2);
            }
            line(cr, {0, 4}, {0, -11}, kInk, 3);
            line(cr, {0, 4}, {9, 9}, hex(0xff3d3d), 2.5);
            blob(cr, circle({0, 4}, 2.5), kInk, 0, kInk, false);
        };
        out.push_back(s);
    }
    return out;
}

}  // namespace assetgen
