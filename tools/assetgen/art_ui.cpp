// The button sheet, the challenge grid sheet and the menu sheet.
#include <cmath>

#include "art.h"

namespace assetgen {

namespace {

// ---- symbols, drawn about (0, 0) in a box of about 70 units ----


void addHome(cairo_t* cr) {
    // Like the other add functions here, this appends to the current path without clearing or
    // painting it. The caller does both, so one glyph can join several of them.
    pathRoundedPoly(cr, clockwise({{0, -30}, {32, -2}, {22, -2}, {22, 28}, {-22, 28}, {-22, -2}, {-32, -2}}), 3);
}
// Kept apart from addHome because the home button fills it in another colour. It spans y = 8 to
// 28, down to the foot of the house.
void addDoor(cairo_t* cr) { pathRRect(cr, -7, 8, 14, 20, 4); }

// The box is off centre, but the triangle's centroid lies at x = (-18 + 30 - 18) / 3 = -2, which
// looks centred on a round face.
void addPlay(cairo_t* cr) { pathRoundedPoly(cr, clockwise({{-18, -28}, {30, 0}, {-18, 28}}), 5); }

void addPause(cairo_t* cr) {
    pathRRect(cr, -22, -26, 15, 52, 5);
    pathRRect(cr, 7, -26, 15, 52, 5);
}

// Builds a ring sector: the outer arc runs from a0 to a1, the inner one back, and closing joins
// them. Pass a0 below a1, as cairo adds full turns to an end angle that is smaller than the start.
void addArcArrow(cairo_t* cr, double r0, double r1, double a0, double a1, bool headAtEnd) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r1, a0, a1);
    cairo_arc_negative(cr, 0, 0, r0, a1, a0);
    cairo_close_path(cr);
    double a = headAtEnd ? a1 : a0;
    // The head's base is 2.5 band widths across and its tip lies 1.4 widths ahead. For addReplay,
    // with radii 15 and 27, the base reaches from radius 6 to 36 and the tip lies 16.8 further
    // along the tangent.
    double rm = (r0 + r1) / 2, w = (r1 - r0);
    Pt c{rm * std::cos(a), rm * std::sin(a)};
    Pt radial{std::cos(a), std::sin(a)}, tangent{-std::sin(a), std::cos(a)};
    // The tangent points towards growing angles; a head at the start has to face the other way.
    if (!headAtEnd) tangent = tangent * -1;
    Poly head = {c + radial * (w * 1.25), c + tangent * (w * 1.4), c - radial * (w * 1.25)};
    pathPoly(cr, clockwise(head));
}

// The band sweeps 306 degrees and leaves a gap of 54 at the top. The head sits at its upper left
// end and points clockwise.
void addReplay(cairo_t* cr) { addArcArrow(cr, 15, 27, -M_PI * 0.35, M_PI * 1.35, true); }

void addSkip(cairo_t* cr) {
    // The triangles overlap between x = -4 and 2. Winding both the same way keeps the overlap
    // filled under cairo's default fill rule.
    pathRoundedPoly(cr, clockwise({{-30, -24}, {2, 0}, {-30, 24}}), 4);
    pathRoundedPoly(cr, clockwise({{-4, -24}, {26, 0}, {-4, 24}}), 4);
    pathRRect(cr, 22, -24, 10, 48, 3);
}

void addGrid(cairo_t* cr) {
    // Cells of 23 at a pitch of 29 leave gaps of 6 and span -26 to 26 both ways, so the grid is
    // centred.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) pathRRect(cr, -26 + i * 29, -26 + j * 29, 23, 23, 5);
}

void addNote(cairo_t* cr) {
    pathEllipse(cr, {-15, 20}, 10, 8, -20);
    pathEllipse(cr, {17, 14}, 10, 8, -20);
    pathPoly(cr, clockwise({{-8, 18}, {-8, -22}, {25, -30}, {25, 12}, {20, 12}, {20, -17}, {-3, -12}, {-3, 18}}));
}

void addSpeaker(cairo_t* cr) {
    pathRoundedPoly(cr, clockwise({{-30, -10}, {-16, -10}, {2, -26}, {2, 26}, {-16, 10}, {-30, 10}}), 3);
}
void addWaves(cairo_t* cr) {
    // Each wave is a closed band 5 thick, not a stroked line, so glyph can fill and outline it
    // like the speaker. The bands cover radii 12 to 17 and 24 to 29.
    for (double r : {12.0, 24.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 4, 0, r + 5, -0.85, 0.85);
        cairo_arc_negative(cr, 4, 0, r, 0.85, -0.85);
        cairo_close_path(cr);
    }
}

// The default radius is not part of the function's type, so sym cannot take addStar directly; the
// Rate button wraps it in a lambda.
void addStar(cairo_t* cr, double r = 32) { pathRoundedPoly(cr, starPoly({0, 2}, r, r * 0.48), 3); }

void addShare(cairo_t* cr) {
    Pt a{-18, 0}, b{16, -18}, c{16, 18};
    for (Pt q : {b, c}) {
        Pt d = q - a;
        double l = std::hypot(d.x, d.y);
        // A normal of length 4, which makes the connecting bars 8 wide. The circles of radius 10
        // added below cover the bar ends.
        Pt n{-d.y / l * 4, d.x / l * 4};
        pathPoly(cr, clockwise({a + n, q + n, q - n, a - n}));
    }
    for (Pt q : {a, b, c}) pathEllipse(cr, q, 10, 10);
}

void addMagnifier(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, -6, -6, 24, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // Running the inner circle backwards cuts the lens hole under the winding rule; in the same
    // direction the disc would be solid.
    cairo_arc_negative(cr, -6, -6, 16, 2 * M_PI, 0);
    cairo_close_path(cr);
    cairo_save(cr);
    // Points are transformed as they are added, so the restore below leaves the handle in place.
    // It starts 28.3 - 4 = 24.3 from the lens centre, right at the ring's outer radius of 24.
    cairo_translate(cr, 14, 14);
    cairo_rotate(cr, M_PI / 4);
    pathRRect(cr, -4, -7, 26, 14, 6);
    cairo_restore(cr);
}

// The sign is centred at (-6, -6), the centre of addMagnifier's lens; its 20 long bars fit inside
// the hole, 32 across. Moving the lens means moving these too.
void addPlusMinus(cairo_t* cr, bool plus) {
    pathRRect(cr, -16, -9, 20, 6, 2);
    if (plus) pathRRect(cr, -9, -16, 6, 20, 2);
}

void addBackArrow(cairo_t* cr) {
    pathRoundedPoly(cr, clockwise({{-30, 0}, {-4, -26}, {-4, -11}, {28, -11}, {28, 11}, {-4, 11}, {-4, 26}}), 3);
}

// Unlike the add functions this paints at once, so it has to follow the symbol it crosses out.
void slash(cairo_t* cr) {
    cairo_save(cr);
    cairo_rotate(cr, M_PI / 4);
    cairo_new_path(cr);
    pathRRect(cr, -38, -5, 76, 10, 5);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    fill(cr, hex(0xff4d4d));
    cairo_restore(cr);
}

// A round button of 150 x 150: a coloured rim, a domed face and a white symbol; pressed looks sink.
Sprite roundButton(const std::string& name, Color c, bool pressed, std::function<void(cairo_t*)> symbol,
                   int size = 150) {
    Sprite s;
    s.name = name;
    s.fixedW = s.fixedH = size;
    s.centre = false;
    // Leaves a margin of 3 all round: R is 72 for size 150 and 57 for size 120.
    double R = size / 2.0 - 3;
    s.parts.push_back(solid(circle({0, 0}, R, 48), c.darker(0.28), 0));
    // Pressing lowers the face by 5, from -2 to 3, and the symbol below by the same 5, from -1 to
    // 4, so they move as one. The face also darkens and loses its highlight.
    s.parts.push_back(solid(circle({0, pressed ? 3.0 : -2.0}, R * 0.8, 48), pressed ? c.darker(0.12) : c, 1));
    s.ink = 3;
    s.bevel = 9;
    double k = size / 150.0;
    // Captures by value because the painter runs after this function has returned. Symbols are
    // drawn for a 150 button; k shrinks them to 0.8 on a 120 one.
    s.decor = [=](cairo_t* cr) {
        if (!pressed) {
            cairo_new_path(cr);
            pathEllipse(cr, {-R * 0.22, -R * 0.5}, R * 0.45, R * 0.2, -12);
            fill(cr, kWhite.alpha(0.3));
        }
        cairo_save(cr);
        cairo_translate(cr, 0, pressed ? 4 : -1);
        cairo_scale(cr, k, k);
        symbol(cr);
        cairo_restore(cr);
    };
    return s;
}

// Turns a path function into a complete painter that roundButton can store. add and fillColor are
// copied because the result outlives this call.
std::function<void(cairo_t*)> sym(std::function<void(cairo_t*)> add, Color fillColor = kWhite) {
    return [add, fillColor](cairo_t* cr) { glyph(cr, [&] { add(cr); }, fillColor, 2.6, 3); };
}

}  // namespace

std::vector<Sprite> buttonSheetSprites() {
    struct B {
        const char* word;
        uint32_t color;
        std::function<void(cairo_t*)> symbol;
    };
    // Needs two colours, so it cannot go through sym. The new path keeps the house outline out of
    // the door's fill.
    auto home = [](cairo_t* cr) {
        glyph(cr, [&] { addHome(cr); }, kWhite, 2.6, 3);
        cairo_new_path(cr);
        addDoor(cr);
        fill(cr, hex(0xff8a3d));
    };
    std::vector<B> buttons = {
        {"Facebook", 0x3d7cf2, sym(addShare)}, {"Home", 0x22b3e6, home},
        {"Music", 0xf25ca2, sym(addNote)},      {"Pause", 0xffa21f, sym(addPause)},
        {"Play", 0x3cc45a, sym(addPlay)},       {"Rate", 0xffb81c, sym([](cairo_t* cr) { addStar(cr); }, hex(0xfff3a6))},
        {"Replay", 0xff7a2e, sym(addReplay)},   {"Screen", 0x8c5cf0, sym(addGrid)},
        {"Skip", 0x18b7a3, sym(addSkip)},       {"Sound", 0xf25ca2, sym([](cairo_t* cr) {
                                                     addSpeaker(cr);
                                                     addWaves(cr);
                                                 })},
    };
    std::vector<Sprite> out;
    for (const B& b : buttons) {
        // As a std::string, the name is compared by its text below; comparing the const char*
        // would compare addresses.
        std::string w = b.word;
        out.push_back(roundButton(w + "-Normal", hex(b.color), false, b.symbol));
        if (w == "Music" || w == "Sound") {
            // The pressed frame of a toggle is its "off" look.
            auto off = [symbol = b.symbol, w](cairo_t* cr) {
                // The off look is a grey symbol under the slash, on a grey button. Sound also
                // drops its waves.
                if (w == "Music")
                    glyph(cr, [&] { addNote(cr); }, hex(0xdfe4ea), 2.6, 3);
                else
                    glyph(cr, [&] { addSpeaker(cr); }, hex(0xdfe4ea), 2.6, 3);
                slash(cr);
            };
            out.push_back(roundButton(w + "-Press", hex(0x98a2b3), true, off));
        } else {
            out.push_back(roundButton(w + "-Press", hex(b.color), true, b.symbol));
        }
    }
    out.push_back(roundButton("btn_back", hex(0xffa21f), false, sym(addBackArrow), 120));
    out.push_back(roundButton("btn_back_ON", hex(0xffa21f), true, sym(addBackArrow), 120));
    // Returns a painter for one sign. The sign is a glyph of its own because its colour differs
    // from the lens; plus is copied, as the painter outlives this call.
    auto zoom = [](bool plus) {
        return [plus](cairo_t* cr) {
            glyph(cr, [&] { addMagnifier(cr); }, kWhite, 2.6, 3);
            cairo_save(cr);
            cairo_translate(cr, 0, 0);
            glyph(cr, [&] { addPlusMinus(cr, plus); }, hex(0x22b3e6), 1.2, 0);
            cairo_restore(cr);
        };
    };
    // The + or - right after "magnifying" is the zoom sign, so "magnifying-Normal" is the
    // unpressed minus button.
    out.push_back(roundButton("magnifying+Normal", hex(0x22b3e6), false, zoom(true)));
    out.push_back(roundButton("magnifying+Press", hex(0x22b3e6), true, zoom(true)));
    out.push_back(roundButton("magnifying-Normal", hex(0x22b3e6), false, zoom(false)));
    out.push_back(roundButton("magnifying-press", hex(0x22b3e6), true, zoom(false)));
    return out;
}

namespace {

// Scales with h: the width is 0.78 h, the shackle's top lies 0.40 h above c and the body ends
// 0.495 h below it, before outlines.
void padlock(cairo_t* cr, Pt c, double h, Color body = hex(0xffc83d)) {
    double w = h * 0.78;
    cairo_new_path(cr);
    cairo_new_sub_path(cr);
    // One closed outline: over the top from left to right, down the right leg, back along the
    // inner arc and down the left leg. With y pointing down, angles from pi to 2 pi form the upper
    // half.
    cairo_arc(cr, c.x, c.y - h * 0.12, w * 0.36, M_PI, 2 * M_PI);
    cairo_line_to(cr, c.x + w * 0.36, c.y + h * 0.05);
    cairo_line_to(cr, c.x + w * 0.22, c.y + h * 0.05);
    cairo_line_to(cr, c.x + w * 0.22, c.y - h * 0.12);
    cairo_arc_negative(cr, c.x, c.y - h * 0.12, w * 0.22, 2 * M_PI, M_PI);
    cairo_line_to(cr, c.x - w * 0.22, c.y + h * 0.05);
    cairo_line_to(cr, c.x - w * 0.36, c.y + h * 0.05);
    cairo_close_path(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, h * 0.08);
    cairo_stroke_preserve(cr);
    fill(cr, hex(0xc9d2de));
    // The body is painted after the shackle and starts at c.y - 0.055 h, so it hides the leg ends
    // at c.y + 0.05 h.
    blob(cr, rrect({c.x, c.y + h * 0.22}, w, h * 0.55, h * 0.1), body, h * 0.05);
    cairo_new_path(cr);
    pathEllipse(cr, {c.x, c.y + h * 0.17}, h * 0.07, h * 0.07);
    pathPoly(cr, clockwise({{c.x - h * 0.035, c.y + h * 0.19}, {c.x + h * 0.035, c.y + h * 0.19},
                            {c.x + h * 0.05, c.y + h * 0.33}, {c.x - h * 0.05, c.y + h * 0.33}}));
    fill(cr, kInk);
}

void smallStar(cairo_t* cr, Pt c, double r, bool on) {
    cairo_new_path(cr);
    pathRoundedPoly(cr, starPoly(c, r, r * 0.5), r * 0.15);
    if (on) {
        // The gradient is tied to the star's own top and bottom, so each lit star is shaded alike
        // wherever it stands. An unlit one is translucent and lets the tile show through.
        vgradient(cr, c.y - r, c.y + r, hex(0xfff07a), hex(0xffb000));
        cairo_fill_preserve(cr);
        stroke(cr, kInk, r * 0.22);
    } else {
        fillPreserve(cr, hex(0x1c4f8a, 0.45));
        stroke(cr, hex(0x153a66), r * 0.16);
    }
}

}  // namespace

std::vector<Sprite> challengeSelectSprites() {
    std::vector<Sprite> out;
    auto tile = [](const std::string& name, int stars, bool locked) {
        Sprite s;
        s.name = name;
        s.fixedW = 58;
        s.fixedH = 58;
        s.centre = false;
        Color c = locked ? hex(0x8e9bb0) : hex(0x3aa8f2);
        s.parts.push_back(solid(rrect({0, 0}, 56, 56, 12, 0, 12), c.darker(0.25), 0));
        s.parts.push_back(solid(rrect({0, -1.5}, 47, 46, 9, 0, 12), c, 1));
        s.ink = 1.8;
        s.bevel = 4;
        // Drawn about the tile's centre. A locked tile gets the padlock and returns before the
        // stars, so its star count has no effect.
        s.decor = [=](cairo_t* cr) {
            cairo_new_path(cr);
            pathEllipse(cr, {-9, -16}, 14, 4.5, -8);
            fill(cr, kWhite.alpha(0.3));
            if (locked) {
                padlock(cr, {0, -2}, 30);
                return;
            }
            // Stars light up from the left: stars = 2 lights the first two. The middle one sits 2
            // higher, and the radius of 7.2 stays below half the spacing of 15.
            for (int i = 0; i < 3; ++i) smallStar(cr, {-15.0 + 15 * i, 15.5 - (i == 1 ? 2 : 0)}, 7.2, i < stars);
        };
        return s;
    };
    out.push_back(tile("Stage1_locked", 0, true));
    for (int k = 0; k <= 3; ++k) out.push_back(tile("Stage1_star" + std::to_string(k), k, false));
    for (int d = 0; d <= 9; ++d) {
        Sprite s;
        s.name = "number" + std::to_string(d);
        s.fixedW = 16;
        s.fixedH = 22;
        // Custom painters here measure from the cell's top left corner, while decor painters
        // measure from the centre; (8, 11.5) is about the middle of the 16 x 22 cell.
        s.custom = [d](cairo_t* cr) { text(cr, std::to_string(d), {8, 11.5}, 21, kWhite, "round", 1.7); };
        out.push_back(s);
    }
    return out;
}

namespace {

void gear(cairo_t* cr, double r, int teeth) {
    Poly p;
    // Four points per tooth: two on the outer radius, then two at 0.78 of it. With 8 teeth that is
    // 32 points 11.25 degrees apart, starting at the top.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = 2 * M_PI * i / (teeth * 4) - M_PI / 2;
        double rr = (i % 4 == 0 || i % 4 == 1) ? r : r * 0.78;
        p.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    pathRoundedPoly(cr, p, r * 0.06);
    cairo_new_sub_path(cr);
    // The points above run clockwise on screen, so the hub circle runs backwards to be cut out as
    // a hole.
    cairo_arc_negative(cr, 0, 0, r * 0.32, 2 * M_PI, 0);
    cairo_close_path(cr);
}

Sprite star(const std::string& name, bool on) {
    Sprite s;
    s.name = name;
    s.fixedW = 126;
    s.fixedH = 122;
    s.centre = false;
    if (on) {
        s.parts.push_back(solid(poly(starPoly({0, 3}, 62, 31), 8), hex(0xffc21a)));
        s.ink = 3.5;
        s.bevel = 16;
        s.decor = [](cairo_t* cr) {
            cairo_new_path(cr);
            pathEllipse(cr, {-14, -14}, 13, 7, -30);
            fill(cr, kWhite.alpha(0.45));
            eye(cr, {-11, 6}, 5.5, 0.1, 0.2);
            eye(cr, {11, 6}, 5.5, 0.1, 0.2);
            smile(cr, {0, 17}, 12, 6, 2.4);
        };
    } else {
        // Uses the same outline as the lit star, so swapping the two frames does not shift or
        // resize it.
        s.parts.push_back(solid(poly(starPoly({0, 3}, 62, 31), 8), hex(0x4c6a91)));
        s.ink = 3;
        s.bevel = 10;
        s.inkColor = hex(0x22364f);
        s.decor = [](cairo_t* cr) {
            cairo_new_path(cr);
            pathRoundedPoly(cr, starPoly({0, 5}, 44, 22), 6);
            fill(cr, hex(0x2f4766, 0.6));
        };
    }
    return s;
}

}  // namespace

std::vector<Sprite> menuSprites() {
    std::vector<Sprite> out;
    {
        Sprite s;  // an envelope, 125 x 119 like its display size
        s.name = "email";
        s.fixedW = 125;
        s.fixedH = 119;
        s.centre = false;
        s.parts.push_back(solid(rrect({0, 6}, 118, 84, 10), hex(0xfdf6e3)));
        s.ink = 4;
        s.decor = [](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, -56, -30);
            cairo_line_to(cr, 0, 16);
            cairo_line_to(cr, 56, -30);
            stroke(cr, kInk, 4);
            // The lower seams end at y = 6, just under the flap, whose edge is at 16 - 46 * 14 /
            // 56 = 4.5 there.
            cairo_move_to(cr, -56, 46);
            cairo_line_to(cr, -14, 6);
            cairo_move_to(cr, 56, 46);
            cairo_line_to(cr, 14, 6);
            stroke(cr, kInk, 3);
            blob(cr, circle({38, -30}, 14), hex(0xff5a5a), 3);
        };
        out.push_back(s);
    }
    {
        Sprite s;  // a globe
        s.name = "language";
        s.fixedW = s.fixedH = 108;
        s.centre = false;
        s.parts.push_back(solid(circle({0, 0}, 51, 48), hex(0x3aa8f2)));
        s.ink = 4;
        s.bevel = 12;
        s.decor = [](cairo_t* cr) {
            // Nothing clips the land to the globe, so its points must stay inside the radius of
            // 51; the farthest, (-40, -28), is 48.8 from the centre.
            auto land = [&](Poly p) {
                cairo_new_path(cr);
                pathRoundedPoly(cr, clockwise(p), 6);
                fillPreserve(cr, hex(0x5fd36b));
                stroke(cr, kInk, 2.5);
            };
            land({{-40, -28}, {-10, -38}, {-2, -20}, {-18, -6}, {-14, 14}, {-32, 22}, {-46, 0}});
            land({{8, -8}, {34, -24}, {48, -4}, {40, 22}, {20, 40}, {12, 16}});
            cairo_new_path(cr);
            pathEllipse(cr, {0, 0}, 22, 50);
            // Starts a separate subpath, so no stray line joins the ellipse to the equator.
            cairo_move_to(cr, -50, 0);
            cairo_line_to(cr, 50, 0);
            stroke(cr, kWhite.alpha(0.55), 2.5);
        };
        out.push_back(s);
    }
    {
        Sprite s;  // the padlock watermark, 150 x 200 (drawn at 200 x 266)
        s.name = "lock";
        s.fixedW = 150;
        s.fixedH = 200;
        s.custom = [](cairo_t* cr) { padlock(cr, {75, 92}, 190, hex(0x8e9bb0)); };
        out.push_back(s);
    }
    // The rectangular counterpart of roundButton: pressing lowers both face and symbol by 7, from
    // -4 to 3 and from -3 to 4. The symbol is not scaled to the button, so sy must draw at its
    // final size.
    auto bigButton = [](const std::string& name, int w, int h, Color c, bool pressed, std::function<void(cairo_t*)> sy) {
        Sprite s;
        s.name = name;
        s.fixedW = w;
        s.fixedH = h;
        s.centre = false;
        s.parts.push_back(solid(rrect({0, 0}, w - 6, h - 6, h * 0.3, 0, 16), c.darker(0.3), 0));
        s.parts.push_back(solid(rrect({0, pressed ? 3.0 : -4.0}, w - 22, h - 26, h * 0.24, 0, 16),
                                pressed ? c.darker(0.12) : c, 1));
        s.ink = 3.5;
        s.bevel = 12;
        s.decor = [=](cairo_t* cr) {
            if (!pressed) {
                cairo_new_path(cr);
                pathEllipse(cr, {-w * 0.12, -h * 0.28}, w * 0.3, h * 0.1, -4);
                fill(cr, kWhite.alpha(0.32));
            }
            // The save and restore also undo the scaling that playSym leaves behind.
            cairo_save(cr);
            cairo_translate(cr, 0, pressed ? 4 : -3);
            sy(cr);
            cairo_restore(cr);
        };
        return s;
    };
    auto playSym = [](cairo_t* cr) {
        cairo_scale(cr, 1.6, 1.6);
        glyph(cr, [&] { addPlay(cr); }, kWhite, 2.4, 2.5);
    };
    auto gearSym = [](cairo_t* cr) {
        glyph(cr, [&] { gear(cr, 44, 8); }, kWhite, 3, 3);
    };
    out.push_back(bigButton("options_down", 150, 150, hex(0x8c5cf0), true, gearSym));
    out.push_back(bigButton("options_normal", 150, 150, hex(0x8c5cf0), false, gearSym));
    out.push_back(bigButton("play_down", 260, 170, hex(0x3cc45a), true, playSym));
    out.push_back(bigButton("play_normal", 260, 170, hex(0x3cc45a), false, playSym));
    out.push_back(star("star", true));
    out.push_back(star("star_empty", false));
    {
        Sprite s;  // the tenth frame: a sparkle that no screen shows
        s.name = "sparkle";
        s.fixedW = s.fixedH = 64;
        s.custom = [](cairo_t* cr) {
            // Moves the origin from the corner to the middle of the 64 x 64 cell, since the star
            // is built about (0, 0).
            cairo_translate(cr, 32, 32);
            glyph(cr, [&] { pathRoundedPoly(cr, starPoly({0, 0}, 28, 8, 0, 4), 2); }, hex(0xfff3a6), 2, 0);
        };
        out.push_back(s);
    }
    return out;
}

}  // namespace assetgen
