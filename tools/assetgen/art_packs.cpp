// The per-pack pictures: four background layers, the friendly fill tile and the pin picture.
#include <cmath>

#include "scenery.h"

namespace assetgen {

using namespace scenery;

namespace {

// Widths and heights hold fractions and are rounded to whole pixels wherever a layer is drawn, so
// 1051.67 becomes 1052. groundHeight is in stage units, not layer pixels, and must be divided by
// kGroupScale before it is measured against a layer's own height.
struct PackSpec {
    double w2, h2, w3, h3, w4, h4, groundHeight;
};

// Display sizes of layers 2 to 4 and the ground height of each pack (layer 1 is 720 x 1140 everywhere).
const PackSpec kPacks[8] = {
    {1012.0000000000001, 1221, 1020, 128, 1234, 60, 80},
    {1017.6536312849163, 540.1675977653631, 1051.6666666666667, 139.66480446927375, 1234.4444444444443, 48.04469273743017, 90},
    {1018.2681564245811, 788.4357541899442, 1083.3333333333333, 227.37430167597765, 1234.4444444444443, 48.04469273743017, 90},
    {1017.6536312849163, 233.51955307262574, 1082.2222222222222, 153.6312849162011, 1234, 47, 80},
    {1233.888888888889, 888.8268156424581, 681.1111111111111, 251.39664804469274, 1234.4444444444443, 55.865921787709496, 100},
    {1017.6536312849163, 417.2625698324023, 1083.3333333333333, 128.49162011173183, 1234.4444444444443, 46.36871508379888, 84},
    {1017.6536312849163, 784.7486033519554, 1143.854748603352, 620.6145251396649, 1234.4444444444443, 46.927374301675975, 87},
    {925.1396648044692, 397.76536312849163, 1082.2222222222222, 391.06145251396646, 1234.4444444444443, 46.927374301675975, 88},
};

// Dividing a stage height by this gives layer pixels: pack 0's ground height of 80 is 80 / 1.875 =
// 42.67 pixels above the bottom edge of its layers.
constexpr double kGroupScale = 1.875;  // the play draws the layers this much larger inside a stage this much smaller

// The painters take darker, lighter or see-through shades from these, so changing one colour also
// moves the gradients, seams and speckles derived from it.
struct Theme {
    Color skyTop, skyBottom, far, mid, near, ground, lip, fill, fillMotif, pin;
};

// Rows use the same index p as kPacks, and the values in a row follow the field order of Theme. A
// field inserted in the middle of Theme shifts the meaning of the later values in each row.
const Theme kThemes[8] = {
    {hex(0x6ec6ff), hex(0xd8f1ff), hex(0x9bd6a0), hex(0x6cc070), hex(0x4fae55), hex(0x6b4a2e), hex(0x5fbf4a), hex(0xffd45c), hex(0xffb020), hex(0xe84a3c)},
    {hex(0xf5d9a8), hex(0xe8b878), hex(0xd29a5e), hex(0xb77a44), hex(0x9a6235), hex(0x7a4a28), hex(0xc98a4b), hex(0xd9a066), hex(0xb77a44), hex(0x3d7cf2)},
    {hex(0xb8a4f0), hex(0xe8dcff), hex(0x9b84e0), hex(0x7e64d0), hex(0x2ec4b6), hex(0x4a6fd0), hex(0x7fa0ff), hex(0x8fe0d8), hex(0x2ec4b6), hex(0xf0504a)},
    {hex(0x8ed8f8), hex(0xfff0f6), hex(0xb8e8b0), hex(0x8fd88a), hex(0x6cc870), hex(0x5a8a3a), hex(0x8fd86a), hex(0xffc6e4), hex(0xff8fc8), hex(0x9b5de5)},
    {hex(0x5a2a5a), hex(0xb85a7a), hex(0x8a3a5a), hex(0x6a2a4a), hex(0x3a2040), hex(0x8a5a3a), hex(0xc08a5a), hex(0xf0e0c8), hex(0xb8324f), hex(0xffc21a)},
    {hex(0x4fc8f8), hex(0xc8f0ff), hex(0x2ea8d8), hex(0xf6d7a7), hex(0xe8c088), hex(0xe8c088), hex(0xfff0c8), hex(0x8ae0f0), hex(0x2ec4e6), hex(0xff7f6b)},
    {hex(0xcfeeff), hex(0xf4fbff), hex(0xbfe0f0), hex(0xe0f0fa), hex(0x9fc8e0), hex(0x8aa8c0), hex(0xc8dcea), hex(0xd8f4ff), hex(0x9fd8f0), hex(0x2f8af2)},
    {hex(0xff9ad5), hex(0xffe0b0), hex(0xd07ad8), hex(0xb05ac8), hex(0x8a3ab8), hex(0x6a3a8a), hex(0xff8fc8), hex(0xb8f070), hex(0x7fc83a), hex(0xe8323c)},
};

// Takes two opposite corners, not a corner and a size. The new path comes first because cairo
// keeps adding to the current path, and a leftover shape would be filled along with the stripe.
void stripe(cairo_t* cr, double x0, double y0, double x1, double y1, Color c) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    fill(cr, c);
}

// ---- layer 1: sky and the farthest scenery (720 x 1140, opaque)
void layer1(cairo_t* cr, int p) {
    const Theme& t = kThemes[p];
    const double W = 720, H = 1140;
    sky(cr, W, H, t.skyTop, t.skyBottom);
    // The seed depends on the pack alone, so a pack repeats its random layout from run to run.
    // Each layer starts from its own hundred (100, 200, 300, 400), which lets one layer change
    // without disturbing the others, but an extra draw inside a layer shifts whatever is drawn
    // from rng after it.
    Rng rng(100 + p);
    switch (p) {
        case 1: {  // workshop wall: planks and a pegboard
            // 720 / 90 gives eight planks. The parity of the plank number picks the shade: x = 0
            // gives the darker one, x = 90 the plain one.
            for (double x = 0; x < W; x += 90) {
                cairo_new_path(cr);
                cairo_rectangle(cr, x, 0, 90, H);
                fill(cr, (static_cast<int>(x / 90) % 2 ? t.skyTop : t.skyTop.darker(0.05)));
                line(cr, {x, 0}, {x, H}, t.far.darker(0.2), 3);
            }
            blob(cr, rrect({360, 420}, 520, 360, 16), hex(0xd9b27a), 4, kInk, false);
            // The board is centred at (360, 420), so it covers x 100 to 620 and y 240 to 600. The
            // holes run from 130 to 580 and from 270 to 570, which keeps them inside it; these
            // limits must move with the board.
            for (double y = 270; y < 580; y += 30)
                for (double x = 130; x < 600; x += 30) {
                    cairo_new_path(cr);
                    pathEllipse(cr, {x, y}, 4, 4);
                    fill(cr, hex(0x8a6a3a));
                }
            break;
        }
        case 2: {  // toy room wallpaper with stars and a window
            for (int i = 0; i < 60; ++i) {
                // Stars reach down to 0.8 * 1140 = 912, slightly past y = 900, where the floor
                // painted at the end of the function covers them.
                Pt c{rng.range(0, W), rng.range(0, H * 0.8)};
                blob(cr, poly(starPoly(c, rng.range(8, 16), 5, rng.range(0, 70)), 2), kWhite.alpha(0.6), 0, kInk, false);
            }
            // The window covers x 210 to 510 and y 230 to 490, exactly the ends of the two bars
            // below. The cloud is painted between pane and bars so that it appears to be outside.
            blob(cr, rrect({360, 360}, 300, 260, 20), hex(0x8ed8ff), 6, kInk, false);
            cloud(cr, {330, 330}, 160, 70, 4);
            line(cr, {360, 230}, {360, 490}, kWhite, 10);
            line(cr, {210, 360}, {510, 360}, kWhite, 10);
            break;
        }
        case 4: {  // stage curtains and spotlights
            for (double x = 0; x < W; x += 60) {
                cairo_new_path(cr);
                cairo_rectangle(cr, x, 0, 60, H);
                vgradient(cr, 0, H, t.far.lighter(0.08), t.far.darker(0.3));
                cairo_fill(cr);
                line(cr, {x + 30, 0}, {x + 30, H}, t.far.darker(0.35), 6);
            }
            // Each beam widens from 60 units at the top to 320 at y = 900, the height where the
            // floor begins. The centres are 360 apart, so the translucent beams leave a gap of 40
            // and don't add up to a brighter patch.
            for (double x : {180.0, 540.0}) {
                cairo_new_path(cr);
                pathPoly(cr, {{x - 30, 0}, {x + 30, 0}, {x + 160, 900}, {x - 160, 900}});
                fill(cr, hex(0xfff3c0, 0.16));
            }
            break;
        }
        case 6: {  // kitchen tiles
            // The 56-unit tiles sit 2 units inside their 60-unit cells, so 4-unit joints remain
            // through which the sky gradient shows. Adding column and row number gives the
            // checkerboard: (0, 0) is white, (1, 0) coloured, (1, 1) white again.
            for (double y = 0; y < H; y += 60)
                for (double x = 0; x < W; x += 60) {
                    cairo_new_path(cr);
                    pathRRect(cr, x + 2, y + 2, 56, 56, 6);
                    fill(cr, ((static_cast<int>(x / 60) + static_cast<int>(y / 60)) % 2) ? t.skyTop : kWhite);
                }
            blob(cr, rrect({360, 330}, 320, 240, 14), hex(0x8ed8ff), 6, kInk, false);
            cloud(cr, {340, 320}, 150, 60, 9);
            break;
        }
        case 7: {  // fizzy candy sky
            for (int i = 0; i < 90; ++i) {
                Pt c{rng.range(0, W), rng.range(0, H)};
                double r = rng.range(4, 22);
                cairo_new_path(cr);
                pathEllipse(cr, c, r, r);
                setColor(cr, kWhite.alpha(0.35));
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            break;
        }
        default: {  // outdoors: sun and clouds
            blob(cr, circle({560, 170}, 70), hex(0xffe066), 5, hex(0xffb020), false);
            // The last argument differs for each outdoor cloud: packs 0, 3 and 5 pass 0 to 4, 9 to
            // 13 and 15 to 19.
            for (int i = 0; i < 5; ++i) cloud(cr, {rng.range(60, 660), rng.range(90, 520)}, rng.range(140, 230), rng.range(60, 90), i + 3 * p);
            break;
        }
    }
    // Pack 5 has already gone through the default case, so the sea covers whatever lies below y =
    // 680 there. It has to be painted before the hills, which form the shore in front of it.
    if (p == 5) {  // the sea
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 680, W, H - 680);
        vgradient(cr, 680, H, t.far.lighter(0.1), t.far.darker(0.2));
        cairo_fill(cr);
        // Every row starts at a random offset up to 40, so the 30-unit dashes with their gaps of
        // 60 don't line up into columns. The lower rows run on under the hills painted next.
        for (double y = 700; y < 1000; y += 26)
            for (double x = rng.range(0, 40); x < W; x += 90) line(cr, {x, y}, {x + 30, y}, kWhite.alpha(0.5), 3);
    }
    // These conditions split the packs into two groups: 0, 3 and 5 end in hills, the other five in
    // a flat floor from y = 900. The farther hills come first so that the nearer ones of packs 0
    // and 3 overlap them.
    if (p == 0 || p == 3 || p == 5) hills(cr, W, 880, 40, H, t.far, 7 + p, 300, 3);
    if (p == 0 || p == 3) hills(cr, W, 980, 30, H, t.mid, 17 + p, 220, 3);
    if (p == 1 || p == 2 || p == 4 || p == 6 || p == 7) {
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 900, W, H - 900);
        vgradient(cr, 900, H, t.far, t.far.darker(0.25));
        cairo_fill(cr);
        line(cr, {0, 900}, {W, 900}, kInk.alpha(0.6), 4);
    }
}

// ---- layer 2: the middle distance (transparent above)
// The play shows the layers 1.875 times larger than their pixels, so their details are drawn smaller
// (about `k` of their natural size) about the layer's bottom edge.
void detailScale(cairo_t* cr, double& W, double& H, double k) {
    // W and H are changed for the caller: they come back as the layer's size in the new units, so
    // 0 to W still spans the full picture. With k = 0.55 a width of 1012 becomes 1840. The second
    // translate must follow the division because it needs the new sizes. The transform stays on
    // the context until the caller restores it.
    cairo_translate(cr, W / 2, H);
    cairo_scale(cr, k, k);
    W /= k;
    H /= k;
    cairo_translate(cr, -W / 2, -H);
}

void layer2(cairo_t* cr, int p, double W, double H, double groundH) {
    const Theme& t = kThemes[p];
    Rng rng(200 + p);
    const double k = 0.55;
    detailScale(cr, W, H, k);
    // Both the ground height and the extra 14 are layer pixels, and dividing by k turns them into
    // the enlarged units set by detailScale. For pack 0 this is (42.67 + 14) / 0.55 = 103, so base
    // lies 103 units above the bottom edge.
    const double base = H - (groundH / kGroupScale + 14) / k;  // where things stand, a little behind the ground
    switch (p) {
        case 0: {  // a school with a clock tower among trees
            hills(cr, W, base + 10, 26, H, t.mid, 31, 280, 3);
            // top is the peak of the main roof, and the tower is placed from it. The tower reaches
            // from top - 140 to top + 20, so its foot overlaps the peak and no gap shows between
            // them.
            double cx = W / 2, top = base - 330;
            blob(cr, rect({cx, base - 120}, 420, 240), hex(0xe8735a), 4, kInk, false);
            blob(cr, poly({{cx - 230, base - 236}, {cx, base - 330}, {cx + 230, base - 236}}, 4), hex(0xb84a3a), 4);
            blob(cr, rect({cx, top - 60}, 90, 160), hex(0xe8735a), 4, kInk, false);
            blob(cr, poly({{cx - 60, top - 136}, {cx, top - 210}, {cx + 60, top - 136}}, 4), hex(0xb84a3a), 4);
            blob(cr, circle({cx, top - 70}, 30), kWhite, 4, kInk, false);
            line(cr, {cx, top - 70}, {cx, top - 92}, kInk, 4);
            line(cr, {cx, top - 70}, {cx + 16, top - 64}, kInk, 4);
            // Two rows of six windows, without the middle two of the lower row: those would be
            // centred 35 units either side of cx at base - 90, where the door takes up cx - 45 to
            // cx + 45 and base - 100 to base.
            for (int r = 0; r < 2; ++r)
                for (int i = 0; i < 6; ++i)
                    if (!(r == 1 && (i == 2 || i == 3)))
                        blob(cr, rrect({cx - 175 + i * 70.0, base - 180 + r * 90.0}, 44, 50, 6), hex(0xbfe8ff), 3);
            blob(cr, rrect({cx, base - 50}, 90, 100, 10), hex(0x8a5a3a), 4, kInk, false);
            for (double x : {80.0, 200.0, W - 200, W - 80}) tree(cr, {x, base + 6}, rng.range(180, 240), t.near, static_cast<int>(x));
            break;
        }
        case 1: {  // shelves with jars and tools
            for (double y : {H - 380, H - 200})
                if (y > 40) {
                    blob(cr, rect({W / 2, y}, W - 80, 18), hex(0x9a6235), 3, kInk, false);
                    for (double x = 80; x < W - 80; x += rng.range(70, 120)) {
                        double h = rng.range(40, 90);
                        Color c = hex(rng.uniform() < 0.5 ? 0x8ec9f0 : 0xe8735a);
                        // The shelf is 18 thick, so its top is at y - 9. A jar of height 60 is
                        // centred at y - 39 and its bottom meets the shelf exactly. Steps of at
                        // least 70 against widths of at most 56 keep neighbouring jars apart.
                        blob(cr, rrect({x, y - 9 - h / 2}, rng.range(34, 56), h, 8), c, 3);
                    }
                }
            hills(cr, W, base + 40, 0.01, H, t.mid, 3, 200, 3);
            break;
        }
        case 2: {  // giant toy blocks and a rocket lamp
            hills(cr, W, base + 30, 0.01, H, t.mid, 5, 200, 3);
            const uint32_t cols[] = {0xf0504a, 0xfee440, 0x00bbf9, 0x9b5de5, 0x00f5d4};
            for (int i = 0; i < 9; ++i) {
                // Nine columns are spread evenly, the first centred at 60 and the last at W - 60,
                // whatever the layer's width.
                double s = rng.range(90, 150), x = 60 + i * (W - 120) / 8.0;
                double stack = rng.below(3);
                // stack is the index of the topmost block, so a drawn 0 still gives one block.
                // This k counts blocks and hides the detail scale k declared above.
                for (int k = 0; k <= stack; ++k) {
                    Color c = hex(cols[(i + k) % 5]);
                    // The lowest block rests at base + 30 and each further one is a full side
                    // higher: with s = 100 the centres are base - 20, base - 120 and base - 220.
                    blob(cr, rrect({x, base + 30 - s / 2 - k * s}, s, s, 14), c, 4);
                    // Three numbers are set aside per column, so letters don't repeat between
                    // columns until the count passes 25: only the third block of the last column,
                    // 8 * 3 + 2 = 26, wraps round to A.
                    std::string letter(1, static_cast<char>('A' + (i * 3 + k) % 26));
                    text(cr, letter, {x, base + 30 - s / 2 - k * s}, s * 0.55, kWhite, "round", 3);
                }
            }
            break;
        }
        case 3: {  // garden trees and a picket fence
            hills(cr, W, base + 20, 18, H, t.mid, 9, 300, 3);
            for (double x = 60; x < W; x += rng.range(120, 200)) tree(cr, {x, base + 30}, rng.range(140, 200), t.near, static_cast<int>(x) + 3);
            break;
        }
        case 4: {  // a grand piano on stage and floating notes
            cairo_new_path(cr);
            cairo_rectangle(cr, 0, base, W, H - base);
            fill(cr, hex(0x6a3a2a));
            line(cr, {0, base}, {W, base}, kInk, 4);
            double cx = W * 0.5;
            blob(cr, poly({{cx - 260, base - 200}, {cx + 120, base - 200}, {cx + 260, base - 150}, {cx + 280, base - 90},
                           {cx - 260, base - 90}}, 20), hex(0x2b2340), 5, hex(0x120e1c));
            // The legs span base - 90 to base, from the underside of the body to the stage floor.
            for (double x : {cx - 230, cx + 230}) blob(cr, rect({x, base - 45}, 20, 90), hex(0x2b2340), 4, hex(0x120e1c), false);
            blob(cr, rect({cx - 20, base - 100}, 420, 22), kWhite, 3, kInk, false);
            for (int i = 0; i < 14; ++i) {
                // Notes stay at least 320 above base, clear of the piano lid at base - 200. The
                // range needs base to be above 360, which pack 4's tall layer satisfies: its base
                // is about 1494.
                Pt c{rng.range(40, W - 40), rng.range(40, base - 320)};
                text(cr, rng.uniform() < 0.5 ? "\xe2\x99\xaa" : "\xe2\x99\xab", c, rng.range(40, 80), hex(0xffd23d), "sans", 3);
            }
            break;
        }
        case 5: {  // dunes and palm trees
            hills(cr, W, base + 10, 24, H, t.mid, 13, 340, 3);
            for (double x : {120.0, W - 160}) {
                double h = rng.range(260, 320);
                cairo_new_path(cr);
                cairo_move_to(cr, x - 14, base + 10);
                // The trunk goes up its left side, across the top and down its right side,
                // narrowing from 30 units to 20 while leaning right. Its top is centred at x + 40,
                // the point where the leaves start.
                cairo_curve_to(cr, x - 10, base - h * 0.5, x + 20, base - h * 0.8, x + 30, base - h);
                cairo_line_to(cr, x + 50, base - h);
                cairo_curve_to(cr, x + 40, base - h * 0.8, x + 12, base - h * 0.5, x + 16, base + 10);
                cairo_close_path(cr);
                // The path must survive the fill because the outline strokes the same shape; a
                // plain fill would clear it.
                fillPreserve(cr, hex(0xb07a44));
                stroke(cr, kInk, 3);
                for (int k = 0; k < 5; ++k) {
                    // The five leaves fan from -180 to 0 degrees in steps of 45. Since y grows
                    // downwards, the middle leaf ends 70 - 30 = 40 above the crown, while the two
                    // outer ones end 110 to the side and 30 below it, which makes them droop.
                    double a = -M_PI + k * M_PI / 4;
                    Pt o{x + 40, base - h};
                    Pt e = o + Pt{110 * std::cos(a), 70 * std::sin(a) + 30};
                    blob(cr, poly({o, o + (e - o) * 0.5 + Pt{0, -18}, e, o + (e - o) * 0.5 + Pt{0, 12}}, 6), hex(0x3fae55), 3);
                }
            }
            break;
        }
        case 6: {  // cupboards and a big fridge
            blob(cr, rect({W * 0.3, base - 160}, W * 0.5, 320), hex(0x9fc8e0), 4, kInk, false);
            // The doors are 0.166 W apart and 0.15 W wide, leaving narrow gaps between them. They
            // run from 0.059 W to 0.541 W, inside the cabinet's 0.05 W to 0.55 W.
            for (int i = 0; i < 3; ++i) {
                blob(cr, rrect({W * 0.3 - W * 0.166 + i * W * 0.166, base - 160}, W * 0.15, 290, 8), hex(0xd8ecf8), 3, kInk, false);
                blob(cr, rrect({W * 0.3 - W * 0.166 + i * W * 0.166 + 30, base - 160}, 10, 50, 4), hex(0xa9bccf), 2);
            }
            blob(cr, rrect({W * 0.75, base - 260}, 200, 520, 24), hex(0xf4fbff), 5, kInk, false);
            // This line divides the fridge into two doors. The upper handle ends 40 above it and
            // the lower one starts 60 below it, so moving the line means moving the handles.
            line(cr, {W * 0.75 - 100, base - 340}, {W * 0.75 + 100, base - 340}, kInk, 4);
            blob(cr, rrect({W * 0.75 - 70, base - 420}, 14, 80, 5), hex(0xa9bccf), 2);
            blob(cr, rrect({W * 0.75 - 70, base - 220}, 14, 120, 5), hex(0xa9bccf), 2);
            break;
        }
        default: {  // giant soda bottles and lollipops
            hills(cr, W, base + 20, 20, H, t.mid, 19, 260, 3);
            const uint32_t cols[] = {0x9bd43a, 0xe8323c, 0xff8a1f, 0x2f8af2};
            for (int i = 0; i < 5; ++i) {
                // Bottle parts are fractions of h measured up from base + 10. With h = 240 the
                // body reaches 168, the shoulder starts at 156 and narrows to the neck at 228, and
                // the cap covers 230 to 250. The overlap of body and shoulder hides the join.
                double x = 90 + i * (W - 180) / 4.0, h = rng.range(220, 300);
                Color c = hex(cols[i % 4]);
                blob(cr, rrect({x, base + 10 - h * 0.35}, 70, h * 0.7, 18), c, 4);
                blob(cr, poly({{x - 35, base + 10 - h * 0.65}, {x - 14, base + 10 - h * 0.95}, {x + 14, base + 10 - h * 0.95},
                               {x + 35, base + 10 - h * 0.65}}, 6), c, 4);
                blob(cr, rrect({x, base + 10 - h}, 34, 20, 4), hex(0xffd23d), 3);
                blob(cr, rect({x, base + 10 - h * 0.35}, 70, 50), kWhite, 3, kInk, false);
            }
            break;
        }
    }
}

// ---- layer 3: the near scenery just behind the ground
void layer3(cairo_t* cr, int p, double W, double H, double groundH) {
    const Theme& t = kThemes[p];
    Rng rng(300 + p);
    const double k = 0.7;
    detailScale(cr, W, H, k);
    // Subtracting 3 pixels puts base below the ground surface, so layer 4, drawn in front, hides
    // the feet of the scenery. For pack 0 this is (42.67 - 3) / 0.7 = 56.7 units above the bottom
    // edge.
    const double base = H - (groundH / kGroupScale - 3) / k;  // just below the ground's top edge
    switch (p) {
        case 0:
        case 3:
            // Packs 0 and 3 share the fence and bushes; only pack 3 goes on to add flowers. The
            // fence is 70 high unless the layer is under 140 units, when it takes half the height.
            fence(cr, 0, W, base + 6, std::min(70.0, H * 0.5), kWhite);
            for (double x = 30; x < W; x += rng.range(120, 200)) bush(cr, {x, base + 8}, rng.range(70, 110), t.near, static_cast<int>(x));
            if (p == 3)
                for (double x = 20; x < W; x += rng.range(30, 60)) flower(cr, {x, base + 8}, rng.range(18, 30), hex(rng.uniform() < 0.5 ? 0xff8fc8 : 0xffd23d));
            break;
        case 1:  // the edge of the workbench with clamps
            blob(cr, rect({W / 2, base - 10}, W + 20, 40), hex(0xb77a44), 4, kInk, false);
            for (double x = 80; x < W; x += 220) blob(cr, rrect({x, base + 20}, 30, 40, 6), hex(0x3d7cf2), 3);
            break;
        case 2:  // toy train tracks and balls
            for (double x = 0; x < W; x += 30) blob(cr, rect({x, base + 4}, 12, 10), hex(0x9a6235), 2, kInk, false);
            line(cr, {0, base - 2}, {W, base - 2}, hex(0xa9bccf), 5);
            for (double x = 60; x < W; x += rng.range(140, 260)) blob(cr, circle({x, base - 30}, rng.range(22, 34)), hex(rng.uniform() < 0.5 ? 0xf0504a : 0xfee440), 3);
            // The blocks reach up to base - 100, so they are drawn only where the layer is tall
            // enough; pack 2's is 227 / 0.7 = 324 units.
            if (H > 180)
                for (int i = 0; i < 3; ++i) blob(cr, rrect({160 + i * 360.0, base - 60}, 80, 80, 12), hex(0x00bbf9), 3);
            break;
        case 4:  // stage lights along the front
            blob(cr, rect({W / 2, base}, W + 20, 30), hex(0x3a2040), 3, kInk, false);
            for (double x = 40; x < W; x += 80) blob(cr, circle({x, base - 18}, 12), hex(0xffe066), 2.5);
            for (double x : {60.0, W - 60}) blob(cr, rrect({x, base - 90}, 80, 150, 10), hex(0x2b2340), 4, hex(0x120e1c), false);
            break;
        case 5:  // rocks, shells and an umbrella
            for (double x = 40; x < W; x += rng.range(160, 260)) blob(cr, ellipse({x, base}, rng.range(30, 50), rng.range(16, 26)), hex(0x9aa5b8), 3);
            for (double x = 100; x < W; x += 300) blob(cr, poly(starPoly({x, base - 6}, 16, 7), 2), hex(0xff9f43), 2);
            break;
        case 6: {  // a low counter with jars
            // The counter takes up to 60 percent of the layer but at most 150 units. Worktop,
            // doors and jars are all placed from ch, so they follow it when it changes.
            double ch = std::min(H * 0.6, 150.0);
            blob(cr, rect({W / 2, base - ch / 2}, W + 20, ch + 10), hex(0xd8ecf8), 4, kInk, false);
            blob(cr, rect({W / 2, base - ch}, W + 20, 20), hex(0xa9bccf), 4, kInk, false);
            for (double x = 90; x < W; x += 220) blob(cr, rrect({x, base - ch / 2 + 6}, 150, ch * 0.6, 10), hex(0xf4fbff), 3, kInk, false);
            for (double x = 60; x < W; x += rng.range(120, 220))
                blob(cr, rrect({x, base - ch - 36}, 40, 52, 8), hex(rng.uniform() < 0.5 ? 0xe8323c : 0x5fbf4a), 3);
            break;
        }
        default: {  // stools at a soda counter
            double ch = std::min(H * 0.6, 120.0);
            blob(cr, rect({W / 2, base - ch / 2}, W + 20, ch + 10), hex(0xff8fc8), 4, kInk, false);
            for (double x = 0; x < W; x += 40) stripe(cr, x, base - ch, x + 20, base - ch + 14, kWhite.alpha(0.7));
            for (double x = 80; x < W; x += 200) {
                // The leg ends at base - 80, slightly below the centre of the seat, and the seat
                // is painted afterwards to cover the joint.
                blob(cr, rect({x, base - 40}, 10, 80), hex(0xa9bccf), 2, kInk, false);
                blob(cr, ellipse({x, base - 84}, 44, 14), hex(0xe8323c), 3);
            }
            break;
        }
    }
}

// ---- layer 4: the ground strip; its surface lies at the pack's ground height
void layer4(cairo_t* cr, int p, double W, double H, double groundH) {
    const Theme& t = kThemes[p];
    // Pack 0 gives 60 - 42.67 = 17.33. Packs whose strip is hardly higher than the ground, such as
    // pack 1 with 48 - 48 = 0, are held at 2 so that a little room stays above the surface.
    const double surface = std::max(2.0, H - groundH / kGroupScale);
    Rng rng(400 + p);
    if (p == 0 || p == 3) {
        for (double x = 0; x < W; x += rng.range(8, 16)) {
            // surface is at least 2, so the upper bound is at least 4 and the range can't turn
            // round. Blades start 2 below the surface, and the ground painted afterwards covers
            // their feet.
            double h = rng.range(3, std::min(6.0, surface + 2));
            cairo_new_path(cr);
            pathPoly(cr, {{x, surface + 2}, {x + 3, surface - h}, {x + 6, surface + 2}});
            fill(cr, t.lip.darker(0.1));
        }
    }
    ground(cr, W, surface, H, t.ground, t.lip);
    switch (p) {
        case 1:
        case 4:
            for (double x = 0; x < W; x += 120) line(cr, {x, surface + 3}, {x, H}, t.ground.darker(0.3), 2);
            break;
        case 6:
        case 7:
            for (double x = 0; x < W; x += 40) stripe(cr, x, surface + 8, x + 20, H, kWhite.alpha(p == 7 ? 0.35 : 0.25));
            break;
        default:
            for (int i = 0; i < 60; ++i) {
                // Specks begin 8 below the surface, clear of the lip, and end 4 above the bottom
                // edge, so the strip must be more than 12 units deeper than surface.
                Pt c{rng.range(0, W), rng.range(surface + 8, H - 4)};
                cairo_new_path(cr);
                pathEllipse(cr, c, rng.range(2, 5), rng.range(1.5, 3));
                fill(cr, t.ground.darker(0.25));
            }
    }
}


// ---- the friendly fill tile: the pack's motif on its colour, repeating seamlessly every 400 units
void friendlyTile(cairo_t* cr, int p) {
    const Theme& t = kThemes[p];
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 400, 400);
    fill(cr, t.fill);
    Rng rng(500 + p);
    // The drawing is repeated at shifted offsets so that a shape cut by one edge continues at the
    // opposite one. Every coordinate must therefore include dx and dy, and the result may depend
    // only on i and j: a random draw in here would make the copies differ and show a seam.
    wrapped(400, [&](double dx, double dy) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Odd rows are shifted by half a cell. In row 1 the last motif is centred at 50 +
                // 300 + 50 = 400, right on the edge, and a shifted copy supplies its other half.
                // The number of rows must stay even for the shift to alternate across the seam.
                Pt c{dx + 50 + i * 100 + (j % 2) * 50, dy + 50 + j * 100};
                switch (p) {
                    case 1:
                        // The grain lines start from the cell's corner instead of c, so they
                        // ignore the half-cell shift; odd columns sit 10 lower to break up the
                        // rows.
                        line(cr, {dx + i * 100.0 + 10, dy + j * 100.0 + 30 + 10 * (i % 2)}, {dx + i * 100.0 + 80, dy + j * 100.0 + 34 + 10 * (i % 2)},
                             t.fillMotif, 3);
                        line(cr, {dx + i * 100.0 + 30, dy + j * 100.0 + 64}, {dx + i * 100.0 + 95, dy + j * 100.0 + 60}, t.fillMotif, 3);
                        break;
                    case 2:
                    case 0:
                        blob(cr, poly(starPoly(c, 16, 7, i * 12.0), 2), t.fillMotif, 0, kInk, false);
                        break;
                    case 4:
                        text(cr, "\xe2\x99\xaa", c, 34, t.fillMotif, "sans");
                        break;
                    case 5: {
                        cairo_new_path(cr);
                        cairo_move_to(cr, c.x - 40, c.y);
                        cairo_curve_to(cr, c.x - 20, c.y - 14, c.x, c.y + 14, c.x + 20, c.y);
                        // The two curves meet at c.x + 20 with the same slope, -14 / 20 and -7 /
                        // 10, so the wave has no kink there.
                        cairo_curve_to(cr, c.x + 30, c.y - 7, c.x + 40, c.y - 7, c.x + 50, c.y);
                        stroke(cr, t.fillMotif, 5);
                        break;
                    }
                    default: {
                        cairo_new_path(cr);
                        pathEllipse(cr, c, 13, 13);
                        fill(cr, t.fillMotif);
                    }
                }
            }
    });
    // A second pass puts the joints above all the grain lines. They run 10 past both sides so that
    // no line end shows inside the tile, and the joint at y = 0, half outside, is completed by its
    // shifted copy.
    if (p == 1)  // plank joints
        wrapped(400, [&](double dx, double dy) {
            for (double y = 0; y < 400; y += 100) line(cr, {dx - 10, dy + y}, {dx + 410, dy + y}, t.fillMotif.darker(0.3), 4);
        });
}

void pinPicture(cairo_t* cr, int p) {
    const Theme& t = kThemes[p];
    // Radius 13 plus half of the 2.5 outline makes 14.25, which fits the 32 x 32 picture with
    // under 2 pixels to spare on each side.
    blob(cr, circle({16, 16}, 13), t.pin, 2.5);
    blob(cr, circle({16, 16}, 5), kWhite, 1.5, kInk, false);
}

}  // namespace


namespace {

// The world of pack p as a play shows it: at zoom 1 each layer is 1.875 times its size (world), or the
// whole stage at its starting scale 1 / 1.875 (overview); bottom centres at (320, 960).
void packScene(cairo_t* cr, int p, bool world) {
    const PackSpec& s = kPacks[p];
    double k = world ? kGroupScale : 1;
    // Read the transforms from last to first: the layer's bottom centre moves to the origin, is
    // scaled there and then lands on (320, 960). Sizes are rounded as in packImages so the preview
    // matches the written pictures. The save and restore also undo the scaling that layer2 and
    // layer3 leave behind.
    auto at = [&](double w, double h, const std::function<void()>& draw) {
        cairo_save(cr);
        cairo_translate(cr, 320, 960);
        cairo_scale(cr, k, k);
        cairo_translate(cr, -std::round(w) / 2, -std::round(h));
        draw();
        cairo_restore(cr);
    };
    // Layers are painted from back to front; each later one has to cover the feet of the one
    // before.
    at(720, 1140, [&] { layer1(cr, p); });
    at(s.w2, s.h2, [&] { layer2(cr, p, std::round(s.w2), std::round(s.h2), s.groundHeight); });
    at(s.w3, s.h3, [&] { layer3(cr, p, std::round(s.w3), std::round(s.h3), s.groundHeight); });
    at(s.w4, s.h4, [&] { layer4(cr, p, std::round(s.w4), std::round(s.h4), s.groundHeight); });
    cairo_save(cr);
    cairo_translate(cr, 320, 960);
    // Sprites are in stage units, so their scale is 1 in the world view and 1 / 1.875 in the
    // overview. Both views scale about the same point as the layers, which keeps the heights
    // equal: pack 0's ground is 42.67 * 1.875 = 80 above the bottom, just as g assumes.
    cairo_scale(cr, k / kGroupScale, k / kGroupScale);
    cairo_translate(cr, -320, -960);
    double g = 960 - s.groundHeight;
    std::string grp = std::to_string(p + 1);
    const double xs[] = {130, 300, 470};
    const int frames[] = {1, 5, 6};
    for (int i = 0; i < 3; ++i) {
        std::string name = grp + "-" + std::to_string(frames[i]);
        // The position is the sprite's centre, so raising it by half its height sets its lower
        // edge on the ground.
        drawSprite(cr, name, {xs[i], g - spriteHeight(name) / 2}, 1, 0);
    }
    cairo_restore(cr);
}

}  // namespace

std::vector<ImageJob> packPreviews() {
    std::vector<ImageJob> jobs;
    for (bool world : {true, false})
        jobs.push_back({world ? "packs-world.png" : "packs-overview.png", 1280, 960, false, [world](cairo_t* cr) {
                            for (int p = 0; p < 8; ++p) {
                                cairo_save(cr);
                                // Integer division gives the row and the remainder the column:
                                // pack 5 goes to column 1, row 1, at (320, 480).
                                cairo_translate(cr, (p % 4) * 320, (p / 4) * 480);
                                cairo_rectangle(cr, 0, 0, 320, 480);
                                // The enlarged layers are wider than a cell, about 1350 scene
                                // units against 640, and would paint over the neighbours without
                                // this clip. It is set before the halving, so the cell is given in
                                // sheet pixels, and the restore removes it.
                                cairo_clip(cr);
                                cairo_scale(cr, 0.5, 0.5);
                                packScene(cr, p, world);
                                cairo_restore(cr);
                            }
                        },
                        false, true});
    return jobs;
}

std::vector<ImageJob> packImages() {
    std::vector<ImageJob> jobs;
    for (int p = 0; p < 8; ++p) {
        const PackSpec& s = kPacks[p];
        std::string dir = "lvl" + std::to_string(p + 1) + "/";
        auto W = [](double v) { return std::round(v); };
        // JPEG holds no transparency, so layer1 and friendlyTile must paint their whole area; the
        // PNG layers may leave parts empty.
        jobs.push_back({dir + "1.jpg", 720, 1140, false, [p](cairo_t* cr) { layer1(cr, p); }});
        // Rounding happens once, before the captures, so the painter works with exactly the size
        // the picture is created with. The jobs copy these numbers and p, since they outlive this
        // pass of the loop.
        double w2 = W(s.w2), h2 = W(s.h2), w3 = W(s.w3), h3 = W(s.h3), w4 = W(s.w4), h4 = W(s.h4), g = s.groundHeight;
        jobs.push_back({dir + "2.png", w2, h2, true, [=](cairo_t* cr) { layer2(cr, p, w2, h2, g); }});
        jobs.push_back({dir + "3.png", w3, h3, true, [=](cairo_t* cr) { layer3(cr, p, w3, h3, g); }});
        jobs.push_back({dir + "4.png", w4, h4, true, [=](cairo_t* cr) { layer4(cr, p, w4, h4, g); }});
        jobs.push_back({dir + "fill-friendly.jpg", 400, 400, false, [p](cairo_t* cr) { friendlyTile(cr, p); }});
        jobs.push_back({dir + "joint.png", 32, 32, true, [p](cairo_t* cr) { pinPicture(cr, p); }});
    }
    return jobs;
}

}  // namespace assetgen
