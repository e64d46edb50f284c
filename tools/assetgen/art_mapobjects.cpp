// The eight pack objects of the level-pack map, open and locked.
#include "objkit.h"

namespace assetgen {

using namespace kit;

namespace {

const Color kYellow = hex(0xffc21a), kRed = hex(0xe84a3c), kDark = hex(0x3a3550), kGlass = hex(0xbfe8ff),
            kWood = hex(0xc98a4b), kSteel = hex(0xa9bccf), kGreen = hex(0x4fbf5a), kIvory = hex(0xfffaf0);

// The sprite drawn `k` times its size: outlines, paint, details and overlay alike.
Sprite scaled(Sprite s, double k) {
    // Wraps a drawing callback so that it runs in enlarged coordinates, with line widths growing
    // too: the horse's tail of 9 becomes 6.48 at 0.72.
    auto wrap = [k](std::function<void(cairo_t*)> draw) -> std::function<void(cairo_t*)> {
        // An empty callback stays empty. Wrapped, it would look set, and calling it would throw.
        if (!draw) return draw;
        return [k, draw = std::move(draw)](cairo_t* cr) {
            cairo_save(cr);
            cairo_scale(cr, k, k);
            draw(cr);
            cairo_restore(cr);
        };
    };
    // Outlines are plain numbers and are multiplied directly, while paint is code and can only be
    // scaled through the context. A new length in Outline has to be added here too, or it keeps
    // its old size.
    for (Part& p : s.parts) {
        Outline& o = p.outline;
        for (Pt& q : o.pts) q = {q.x * k, q.y * k};
        o.c = {o.c.x * k, o.c.y * k};
        o.rx *= k, o.ry *= k, o.w *= k, o.h *= k, o.r *= k, o.round *= k;
        p.paint = wrap(std::move(p.paint));
    }
    s.decor = wrap(std::move(s.decor));
    s.overlay = wrap(std::move(s.overlay));
    return s;
}

// The sprite with its frame centre `by` above the middle of its outline (the frame grows to keep it).
Sprite offCentre(Sprite s, Pt by) {
    // Prepares the sprite while `centre` is still as given, then moves the outlines and the shift
    // by the same amount so that they stay together. The stored frame size is cleared, and
    // catalogSprite prepares the sprite again later with `centre` off.
    prepare(s);
    for (Part& p : s.parts) p.outline = p.outline.moved(by);
    s.shift = s.shift + by;
    s.centre = false;
    s.fixedW = s.fixedH = 0;
    return s;
}

// Sizes follow the wheel's radius: at 22 the hub is 9.9 and the axle 3.52.
void wheelHub(cairo_t* cr, Pt c, double r) {
    blob(cr, circle(c, r * 0.45), hex(0xd8dee8), 1.6, kInk, false);
    blob(cr, circle(c, r * 0.16), kDark, 0, kInk, false);
}

Sprite bus() {
    S b("School-bus_ON");
    b.add(rbox(-120, -56, 96, 38, 10), kYellow)
        .add(poly({{90, -20}, {112, -20}, {126, 0}, {126, 38}, {90, 38}}, 4), kYellow)
        .add(rbox(-126, 28, 132, 44, 4), kDark, 1)
        .add(circle({-70, 46}, 22), kDark, 2)
        .add(circle({80, 46}, 22), kDark, 2)
        .decor([](cairo_t* cr) {
            // Window centres run from -104 to 46 in steps of 30, leaving 6 between panes 24 wide.
            for (int i = 0; i < 6; ++i) blob(cr, rrect({-104 + i * 30.0, -28}, 24, 24, 4), kGlass, 2);
            blob(cr, poly({{82, -44}, {96, -44}, {114, -14}, {82, -14}}, 3), kGlass, 2);
            stripe(cr, -120, 2, 126, 8, kInk.alpha(0.85));
            blob(cr, rrect({64, 10}, 18, 40, 3), kGlass.darker(0.1), 2, kInk, false);
            blob(cr, circle({120, 14}, 6), hex(0xfff3a6), 1.6);
            blob(cr, rrect({-120, -62}, 14, 8, 3), kRed, 1.4);
            blob(cr, rrect({90, -62}, 14, 8, 3), kRed, 1.4);
            // Centres and radius repeat those of the two wheel parts above, so a moved wheel needs
            // its hub moved as well.
            wheelHub(cr, {-70, 46}, 22);
            wheelHub(cr, {80, 46}, 22);
            face(cr, {108, 22}, 7);
        });
    return b;
}

Sprite workbench() {
    // The tools keep to the ends of the top, where the rocking horse above leaves room.
    S w("workBench_ON");
    w.add(rbox(-120, -34, 120, -14, 4), kWood)
        .add(box(-108, -14, -90, 78), kWood.darker(0.15), 1)
        .add(box(90, -14, 108, 78), kWood.darker(0.15), 1)
        .add(box(-90, 34, 90, 44), kWood.darker(0.1), 2)
        .add(rbox(-118, -58, -82, -34, 4), kRed, 3)
        .add(rbox(84, -46, 116, -34, 2), kSteel, 4)
        .decor([](cairo_t* cr) {
            for (double y : {-28.0, -21.0}) line(cr, {-116, y}, {116, y}, kWood.darker(0.3), 1.2);
            blob(cr, rrect({-100, -46}, 16, 8, 2), kSteel, 1.2);
            blob(cr, rrect({-50, 14}, 60, 16, 3), kSteel, 1.6);
            blob(cr, rrect({40, 14}, 60, 16, 3), kSteel, 1.6);
            // Their lower edges lie at 25 + 9 = 34, the top of the shelf, so the boxes rest on it.
            for (double x : {-60.0, -30.0, 20.0, 55.0}) blob(cr, rrect({x, 25}, 18, 18, 3), hex(0x8ec9f0), 1.4);
        });
    return w;
}

Sprite toyHorse() {
    S h("ToyHorse-ON");
    Color body = hex(0xfdf0d5);
    // The rocker is one closed outline: the upper curve from left to right, then back along a
    // lower curve 12 further down.
    h.add(poly({{-100, 60}, {-50, 78}, {0, 82}, {50, 78}, {100, 60}, {100, 72}, {50, 90}, {0, 94}, {-50, 90}, {-100, 72}}, 3), kRed)
        .add(rbox(-60, -10, 50, 34, 20), body, 1)
        .add(poly({{20, -8}, {42, -62}, {72, -74}, {86, -58}, {60, -44}, {52, -2}}, 6), body, 1)
        .add(poly({{-52, 26}, {-38, 26}, {-46, 74}, {-60, 74}}, 2), body, 2)
        .add(poly({{24, 26}, {38, 26}, {46, 74}, {32, 74}}, 2), body, 2)
        .decor([body](cairo_t* cr) {
            cairo_new_path(cr);
            pathRoundedPoly(cr, clockwise({{14, -10}, {34, -62}, {50, -74}, {44, -40}, {32, -6}}), 5);
            fillPreserve(cr, hex(0x2ec4b6));
            stroke(cr, kInk, 2.5);
            blob(cr, rrect({-8, -4}, 44, 14, 5), hex(0x9b5de5), 2);
            eye(cr, {66, -62}, 6);
            cairo_new_path(cr);
            cairo_move_to(cr, -60, 0);
            cairo_curve_to(cr, -84, -6, -92, 16, -80, 36);
            // The tail is an open curve, drawn as one thick stroke without an ink outline.
            stroke(cr, hex(0x2ec4b6), 9);
            line(cr, {80, -56}, {40, -10}, kRed, 3);
        });
    return h;
}

Sprite playhouse() {
    S p("Playhouse-ON");
    p.add(box(-80, -20, 80, 80), hex(0xf4a6d7))
        .add(poly({{-100, -16}, {0, -96}, {100, -16}}, 6), hex(0xe2574c), 1)
        .add(box(40, -86, 62, -40), hex(0xd9583b), 2)
        .decor([](cairo_t* cr) {
            blob(cr, rrect({-30, 44}, 40, 70, 8), hex(0x8ec9f0), 2.5, kInk, false);
            blob(cr, circle({-18, 46}, 4), kYellow, 1.4);
            blob(cr, rrect({38, 24}, 44, 40, 4), kGlass, 2.5);
            // The two bars cross at the window's own centre, (38, 24).
            line(cr, {38, 4}, {38, 44}, kIvory, 4);
            line(cr, {16, 24}, {60, 24}, kIvory, 4);
            blob(cr, circle({0, -44}, 14), kGlass, 2);
            for (double y = -70; y < -20; y += 12) line(cr, {-80, y}, {80, y}, hex(0xe2574c).darker(0.25), 1.5);
        });
    return p;
}

Sprite piano() {
    S p("Piano-ON");
    p.add(rbox(-100, -70, 100, 40, 8), hex(0xb8324f))
        .add(box(-92, 40, -76, 80), hex(0xb8324f).darker(0.2), 1)
        .add(box(76, 40, 92, 80), hex(0xb8324f).darker(0.2), 1)
        .decor([](cairo_t* cr) {
            blob(cr, rect({0, 8}, 184, 30), kIvory, 2, kInk, false);
            // Thirteen lines part the 184 wide keyboard into fourteen keys of about 13.1.
            for (int i = 1; i < 14; ++i) line(cr, {-92 + i * 13.1, -7}, {-92 + i * 13.1, 23}, kInk.alpha(0.5), 1.2);
            // Black keys straddle the lines between white ones. Leaving out 3, 7 and 10 gives
            // groups of two, three, two and three, as on a real keyboard.
            for (int i : {1, 2, 4, 5, 6, 8, 9, 11, 12, 13})
                stripe(cr, -92 + i * 13.1 - 3.5, -7, -92 + i * 13.1 + 3.5, 9, kDark);
            blob(cr, rrect({0, -44}, 100, 30, 6), hex(0xb8324f).lighter(0.15), 2, kInk, false);
            text(cr, "\xe2\x99\xab", {0, -44}, 26, kYellow, "sans", 1.2);
            blob(cr, rrect({-60, -76}, 24, 12, 3), kYellow, 1.6);
        });
    return p;
}

Sprite umbrella() {
    S u("BeachUmbrella-ON");
    Poly canopy;
    for (int i = 0; i <= 12; ++i) {
        // Angles go from pi to 2 pi, and y points down, so the arc bulges upwards: from (-100,
        // -20) over the tip at (0, -90) to (100, -20).
        double a = M_PI + M_PI * i / 12;
        canopy.push_back({100 * std::cos(a), -20 + 70 * std::sin(a)});
    }
    u.add(poly(canopy, 3), hex(0xe8323c))
        .add(box(-5, -20, 5, 86), kIvory, 1)
        .add(poly({{-60, 80}, {60, 80}, {76, 100}, {-76, 100}}, 8), hex(0xf6d7a7), 2)
        .decor([](cairo_t* cr) {
            for (int i = 0; i < 6; ++i) {
                // Takes every second of the canopy's twelve steps, 1 to 2, 3 to 4 and on to 11 to
                // 12. The centre, radii and step count must match the outline above, or the ivory
                // slices leave its edge.
                double a0 = M_PI + M_PI * (2 * i + 1) / 12, a1 = M_PI + M_PI * (2 * i + 2) / 12;
                cairo_new_path(cr);
                cairo_move_to(cr, 0, -90);
                cairo_line_to(cr, 100 * std::cos(a0), -20 + 70 * std::sin(a0));
                cairo_line_to(cr, 100 * std::cos(a1), -20 + 70 * std::sin(a1));
                cairo_close_path(cr);
                fill(cr, kIvory);
            }
            blob(cr, circle({-40, 84}, 12), hex(0x2ec4e6), 1.6);
            blob(cr, poly(starPoly({40, 88}, 12, 5), 2), hex(0xff9f43), 1.6);
        });
    return u;
}

Sprite fridge() {
    S f("refrigerator-ON");
    f.add(rbox(-56, -63, 56, 63, 12), hex(0xdff4ff)).decor([](cairo_t* cr) {
        line(cr, {-56, -18}, {56, -18}, kInk, 2.5);
        blob(cr, rrect({-42, -40}, 8, 26, 3), kSteel, 1.6);
        blob(cr, rrect({-42, 14}, 8, 34, 3), kSteel, 1.6);
        blob(cr, circle({26, -46}, 8), kRed, 1.6);
        blob(cr, poly(starPoly({12, 16}, 11, 5), 2), kYellow, 1.6);
        blob(cr, rrect({28, 40}, 24, 18, 4), hex(0x9fe2bf), 1.6);
        face(cr, {-4, -38}, 11);
    });
    // Sets the ink of the sprite itself; the line between the doors names kInk directly and isn't
    // affected.
    f.s.inkColor = hex(0x2b3a5a);
    return f;
}

Sprite soda() {
    S s("Soda1_oN");
    s.add(rbox(-34, -40, 34, 100, 12), hex(0x9bd43a))
        .add(poly({{-34, -36}, {-14, -80}, {14, -80}, {34, -36}}, 6), hex(0x9bd43a))
        .add(rbox(-16, -100, 16, -80, 4), kRed, 1)
        .decor([](cairo_t* cr) {
            // The label is 68 wide, the full width of the body, so it runs from side to side.
            blob(cr, rect({0, 30}, 68, 50), hex(0xffd23d), 2, kInk, false);
            blob(cr, poly(starPoly({0, 30}, 18, 8), 2), kRed, 1.6);
            shine(cr, {-18, 0}, 5, 40, 0, 0.45);
            for (Pt q : {Pt{10, 70}, Pt{-6, 84}, Pt{14, -20}, Pt{-10, -40}}) {
                cairo_new_path(cr);
                pathEllipse(cr, q, 3.5, 3.5);
                stroke(cr, kWhite.alpha(0.85), 1.5);
            }
        });
    return s;
}

// Works on its own copy and changes just the name and the colour strength, so the locked object
// keeps the shape and place of the open one.
Sprite lockedLook(Sprite s, const std::string& name) {
    s.name = name;
    s.desaturate = 0.8;
    return s;
}

}  // namespace

std::vector<Sprite> objectSheet1Sprites() {
    // Sized to stand in a pile at the map's places, each resting on the one below; the horse, whose mask
    // lets touches through around it, hangs low in its frame to sit on the bench under the playhouse.
    std::vector<Sprite> v;
    // The bus is added alone, with no locked twin.
    v.push_back(bus());
    auto pair = [&](Sprite on, const std::string& locked) {
        // The locked copy has to be made before `on` is moved into the list, which leaves `on`
        // without dependable contents.
        Sprite off = lockedLook(on, locked);
        v.push_back(std::move(on));
        v.push_back(std::move(off));
    };
    pair(workbench(), "workBench_Locked");
    // Scaled first and shifted second, so the 45.5 is in final units. The other way round, the
    // shift would shrink to 32.76 along with the outlines.
    pair(offCentre(scaled(toyHorse(), 0.72), {0, 45.5}), "ToyHorse-Locked");
    pair(scaled(playhouse(), 0.94), "Playhouse-Locked");
    pair(piano(), "Piano-Locked");
    pair(scaled(umbrella(), 0.88), "BeachUmbrella-locked");
    pair(fridge(), "refrigerator-locked");
    pair(scaled(soda(), 1.1), "Soda1_Locked");
    return v;
}

}  // namespace assetgen
