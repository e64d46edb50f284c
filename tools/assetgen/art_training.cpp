// Tutorial and hint pictures. Each page picture is shown centred at (320, 560); the positions the page
// animations point at are converted into picture coordinates here.
#include <cmath>

#include "scenery.h"

namespace assetgen {


using namespace scenery;

namespace {

/// A screen point as a point of a picture of size w x h centred at (320, 560).
Pt onPicture(Pt screen, double w, double h) { return {screen.x - (320 - w / 2), screen.y - (560 - h / 2)}; }

// Paints back to front, so a caller runs this before drawing anything else. groundY is in picture
// coordinates; the hills get a level 40 above it and the ground goes on last, over their foot.
void sceneBackdrop(cairo_t* cr, double w, double h, double groundY) {
    sky(cr, w, h, hex(0x6ec6ff), hex(0xd8f1ff));
    cloud(cr, {w * 0.25, h * 0.12}, 120, 50, 1);
    cloud(cr, {w * 0.8, h * 0.22}, 100, 42, 2);
    hills(cr, w, groundY - 40, 18, h, hex(0x9bd6a0), 4, 200, 3);
    ground(cr, w, groundY, h, hex(0x6b4a2e), hex(0x5fbf4a));
}

// Centred on c. The stripes are 8 wide with gaps of 8 and lean right by h on the way down, so the
// loop starts h left of the box: for w = 76, h = 80 the first stripe starts at c.x - 118 and its
// foot lands at c.x - 38, the lower left corner.
void targetZone(cairo_t* cr, Pt c, double w, double h) {
    cairo_new_path(cr);
    cairo_rectangle(cr, c.x - w / 2, c.y - h / 2, w, h);
    fillPreserve(cr, hex(0xfff6c8));
    cairo_save(cr);
    // The clip takes the rectangle that fillPreserve left as the current path and trims the
    // slanted stripes to it.
    cairo_clip_preserve(cr);
    for (double x = c.x - w / 2 - h; x < c.x + w / 2; x += 16) {
        cairo_new_path(cr);
        pathPoly(cr, {{x, c.y - h / 2}, {x + 8, c.y - h / 2}, {x + 8 + h, c.y + h / 2}, {x + h, c.y + h / 2}});
        fill(cr, hex(0xbff0a0));
    }
    // The clip must go before the outline, or the outer half of the 3 wide line would be cut off.
    // Cairo does not save the path with the state, so the rectangle is built anew.
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, c.x - w / 2, c.y - h / 2, w, h);
    stroke(cr, kInk, 3);
}

// rot is in degrees and turns clockwise on screen, since y points down.
void friendlyBlock(cairo_t* cr, Pt c, double w, double h, double rot = 0) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, rot * M_PI / 180);
    cairo_new_path(cr);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    fillPreserve(cr, hex(0xffd45c));
    stroke(cr, kInk, 3);
    // Stars sit on a 30 x 24 grid counted from the top left corner. A 200 x 24 block gets one row
    // of seven, x = -86 to 94; a block 14 wide gets none, because the first x equals w / 2.
    for (double x = -w / 2 + 14; x < w / 2; x += 30)
        for (double y = -h / 2 + 12; y < h / 2; y += 24) {
            cairo_new_path(cr);
            pathRoundedPoly(cr, starPoly({x, y}, 6, 2.6), 1);
            fill(cr, hex(0xffb020));
        }
    cairo_restore(cr);
}

void queueBox(cairo_t* cr, Pt c, double scale) {
    drawSprite(cr, "queue-frame", c, scale, 0);
}

void arrow(cairo_t* cr, Pt a, Pt b, Color c) {
    // a and b must differ, as the direction is divided by their distance. The head takes the last
    // 16 units before b and is 26 wide on a shaft of 10, so a distance of 50 leaves a shaft of 34.
    Pt d = b - a;
    double l = std::hypot(d.x, d.y);
    Pt u = d * (1 / l), n{-u.y, u.x};
    glyph(cr, [&] {
        pathPoly(cr, clockwise({a + n * 5, b - u * 16 + n * 5, b - u * 16 + n * 13, b, b - u * 16 - n * 13, b - u * 16 - n * 5, a - n * 5}));
    }, c, 2.5, 2);
}

// ---- pictures

void tutorial1(cairo_t* cr) {
    // These sizes repeat the 1-1training.jpg row in trainingImages; change both together or
    // onPicture shifts everything.
    const double w = 398.3, h = 669.2;
    sceneBackdrop(cr, w, h, 600);
    queueBox(cr, onPicture({320, 279}, w, h), 0.9);
    Pt zone = onPicture({320, 469}, w, h);
    targetZone(cr, zone, 76, 80);
    // The shape comes to rest on this platform, across the zone's lower edge.
    Pt rest = onPicture({320, 513}, w, h);
    // Half the shape's height below its resting centre: 287.6 + 23.25 = 310.85 in picture
    // coordinates, so the platform's top touches the shape's underside.
    double top = rest.y + 62 * 0.75 / 2;
    friendlyBlock(cr, {zone.x, top + 12}, 200, 24);
    // The pillar fills the space from the platform's underside, top + 24, down to the ground level
    // of 600.
    friendlyBlock(cr, {zone.x, (top + 24 + 600) / 2}, 36, 600 - top - 24);
}

void tutorial3(cairo_t* cr) {
    const double w = 438.6, h = 438.6;
    sceneBackdrop(cr, w, h, 360);
    Pt base = onPicture({320, 600}, w, h);
    // The button's cap shows above the base picture that the page draws over the hands.
    double baseTop = base.y - 78.2 / 2;
    // The cap reaches from 21 above the base's top to 5 below it, so no gap shows between the two
    // pictures.
    blob(cr, rrect({base.x, baseTop - 8}, 56, 26, 10), hex(0xff4f4f), 3);
    double baseBottom = base.y + 78.2 / 2;
    // The platform starts 2 above the base's lower edge and ends 26 below it, which is where the
    // pillar begins.
    friendlyBlock(cr, {base.x, baseBottom + 12}, 170, 28);
    friendlyBlock(cr, {base.x, (baseBottom + 26 + 360) / 2}, 34, 360 - baseBottom - 26);
    // What the button moves: a gate in front of a target, with an arrow.
    targetZone(cr, {w * 0.2, 150}, 60, 60);
    friendlyBlock(cr, {w * 0.2 + 50, 150}, 20, 120);
    arrow(cr, {w * 0.2 + 50, 80}, {w * 0.2 + 50, 30}, hex(0xffd23d));
}

void hint1(cairo_t* cr) {
    const double w = 418.6, h = 609;
    Pt start = onPicture({330, 754}, w, h);
    // start is the centre of the lying shape, so the ground is half its height lower: 498.5 +
    // 32.625 = 531.125.
    double groundY = start.y + 87 * 0.75 / 2;
    sceneBackdrop(cr, w, h, groundY);
    // The shape is lifted and turned upright into a tall, narrow target zone between two walls.
    Pt end = onPicture({365, 624}, w, h);
    // Upright, the shape's sides swap: 87 becomes the width and 163 the height, scaled by 0.75.
    // The slot is 73.25 x 128.25, which leaves 8 and 6 units of play.
    const double slotW = 87 * 0.75 + 8, slotH = 163 * 0.75 + 6;
    targetZone(cr, end, slotW - 6, slotH - 10);
    // The walls start 10 above the slot and run to the underside of the 16 thick shelf. Their
    // inner faces lie exactly at slotW / 2 from end.x.
    double wallTop = end.y - slotH / 2 - 10, shelf = end.y + slotH / 2;
    friendlyBlock(cr, {end.x - slotW / 2 - 16, (wallTop + shelf + 16) / 2}, 32, shelf + 16 - wallTop);
    friendlyBlock(cr, {end.x + slotW / 2 + 16, (wallTop + shelf + 16) / 2}, 32, shelf + 16 - wallTop);
    friendlyBlock(cr, {end.x, shelf + 8}, slotW + 64, 16);
    // A curved arrow from where the shape lies up to the slot.
    cairo_new_path(cr);
    cairo_move_to(cr, start.x - 90, start.y - 40);
    cairo_curve_to(cr, start.x - 110, start.y - 160, end.x - 150, end.y - 80, end.x - 70, end.y - 60);
    double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    stroke(cr, kWhite, 6);
    // The dash pattern stays in the cairo state, so it is cleared before the arrow head is
    // outlined.
    cairo_set_dash(cr, nullptr, 0, 0);
    arrow(cr, {end.x - 86, end.y - 60}, {end.x - 60, end.y - 58}, kWhite);
}

void hint2(cairo_t* cr) {
    const double w = 431.9, h = 580.3;
    Pt left = onPicture({195, 775}, w, h), right = onPicture({445, 775}, w, h);
    // Both supports share one height, so left.y stands for the two of them here and below.
    double groundY = left.y + 0.22 * 222 * 0.75 + 14;
    sceneBackdrop(cr, w, h, groundY);
    targetZone(cr, {(left.x + right.x) / 2, left.y - 150}, 90, 70);
    drawSprite(cr, "3-3", {(left.x + right.x) / 2, groundY - 22}, 0.75, 0);
    for (Pt p : {left, right}) friendlyBlock(cr, {p.x, (p.y + groundY) / 2 + 6}, 14, groundY - p.y);
}

void hint3(cairo_t* cr) {
    const double w = 386.4, h = 326.9;
    sceneBackdrop(cr, w, h, 280);
    drawSprite(cr, "button1-off", {120, 262 - 18}, 0.7, 0);
    drawSprite(cr, "button1-base", {120, 262 + 11}, 0.7, 0);
    drawSprite(cr, "100-9", {120, 214}, 0.6, 0);
    friendlyBlock(cr, {280, 150}, 150, 22, -20);
    arrow(cr, {300, 100}, {330, 60}, hex(0xffd23d));
    targetZone(cr, {300, 230}, 60, 50);
}

void hint4(cairo_t* cr) {
    const double w = 248.5, h = 508.2;
    sceneBackdrop(cr, w, h, 470);
    // All zones come before the shapes, so no zone can cover a shape. The 420.0 makes the sum a
    // double, as braces do not allow a variable int to narrow.
    for (int i = 0; i < 3; ++i) targetZone(cr, {w / 2, 420.0 - i * 120}, 70, 60);
    const char* shapes[] = {"1-6", "1-13", "1-5"};
    for (int i = 0; i < 3; ++i) drawSprite(cr, shapes[i], {w / 2, 440.0 - i * 120}, 0.9, 0);
    friendlyBlock(cr, {w / 2 - 60, 300}, 18, 340);
}

// path adds to the current path and must not paint. The fill covers the inner half of the 6 wide
// ink line, leaving 3 outside. The gradient is fixed to y = 0 to 180 of the picture, not to the
// outline.
void skin(cairo_t* cr, const std::function<void()>& path) {
    cairo_new_path(cr);
    path();
    setColor(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    vgradient(cr, 0, 180, hex(0xffe2c4), hex(0xf6b98c));
    cairo_fill(cr);
}

// A pointing hand; the fingertip is 23 left of and 68 above the picture's centre.
void hand(cairo_t* cr) {
    const double w = 144.9, h = 179.2;
    // (49.45, 21.6). The index finger's points hang on tip while the palm's are fixed, so moving
    // tip reshapes the finger alone.
    Pt tip{w / 2 - 23, h / 2 - 68};
    blob(cr, rrect({96, 168}, 66, 30, 8, -12), hex(0x3d7cf2), 3);
    skin(cr, [&] {
        pathRoundedPoly(cr, clockwise({{tip.x - 9, tip.y + 6}, {tip.x + 7, tip.y - 2}, {tip.x + 26, tip.y + 58}, {tip.x + 40, tip.y + 70},
                                       {120, 96}, {126, 136}, {110, 160}, {72, 160}, {50, 134}, {36, 104}, {42, 90},
                                       {tip.x + 8, tip.y + 80}}),
                        10);
    });
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 82 + k * 14, 104 + k * 6, 10, -M_PI * 0.1, M_PI * 0.9);
        stroke(cr, kInk.alpha(0.6), 2.5);
    }
    cairo_new_path(cr);
    pathEllipse(cr, {tip.x + 2, tip.y + 10}, 5, 4, -20);
    fill(cr, kWhite.alpha(0.6));
}

// A hand from the right, its index finger over a button (raised) or pressing it.
void pressHand(cairo_t* cr, bool pressing) {
    // Pressing moves the fingertip 6 right and 19 down. Sleeve, palm and knuckles keep their
    // places, so the hand stays put when the two frames are swapped.
    Pt tip = pressing ? Pt{40, 101} : Pt{34, 82};
    blob(cr, rrect({206, 72}, 28, 80, 8), hex(0x3d7cf2), 3);
    skin(cr, [&] {
        pathRoundedPoly(cr, clockwise({{tip.x - 8, tip.y - 2}, {tip.x + 4, tip.y + 6}, {tip.x + 50, tip.y - 22}, {110, 96}, {150, 110},
                                       {196, 100}, {200, 44}, {160, 30}, {120, 36}, {tip.x + 40, tip.y - 44}}),
                        12);
    });
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 128 + k * 20, 88, 11, M_PI * 0.1, M_PI * 1.0);
        stroke(cr, kInk.alpha(0.55), 2.5);
    }
}

void pressBase(cairo_t* cr) {
    const double w = 91.8, h = 78.2;
    blob(cr, poly({{4, h - 4}, {16, 6}, {w - 16, 6}, {w - 4, h - 4}}, 6), hex(0x5b6b84), 3);
    cairo_new_path(cr);
    cairo_rectangle(cr, 14, 34, w - 28, 16);
    fill(cr, hex(0xffd23d));
    for (double x = 10; x < w; x += 16) {
        cairo_new_path(cr);
        pathPoly(cr, {{x, 34}, {x + 8, 34}, {x, 50}, {x - 8, 50}});
        fill(cr, kInk.alpha(0.8));
    }
    blob(cr, rrect({w / 2, 8}, 60, 6, 3), kInk.alpha(0.6), 0, kInk, false);
}

void targetGlow(cairo_t* cr) {
    // The last stop has alpha 0 and cairo extends it beyond the radius, so the corners stay
    // transparent.
    cairo_pattern_t* g = cairo_pattern_create_radial(39, 39, 0, 39, 39, 39);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.8, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.9, 0.3, 0.5);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    // The context holds its own reference to the pattern, so this one has to be released here.
    cairo_pattern_destroy(g);
    for (Pt p : {Pt{20, 22}, Pt{58, 28}, Pt{40, 58}}) {
        cairo_new_path(cr);
        pathPoly(cr, starPoly(p, 8, 2, 0, 4));
        fill(cr, kWhite);
    }
}

}  // namespace

// Each row gives path, width, height, a flag (false for the .jpg rows, true for the .png rows) and
// painter. The lambdas bind the extra argument of pressHand.
std::vector<ImageJob> trainingImages() {
    const std::string d = "images/training/";
    return {
        {d + "1-1training.jpg", 398.3, 669.2, false, tutorial1},
        {d + "1-3.jpg", 438.6, 438.6, false, tutorial3},
        {d + "1-1hint.jpg", 418.6, 609, false, hint1},
        {d + "1-2hint.jpg", 431.9, 580.3, false, hint2},
        {d + "1-3hint.jpg", 386.4, 326.9, false, hint3},
        {d + "1-4hint.jpg", 248.5, 508.2, false, hint4},
        {d + "hand.png", 144.9, 179.2, true, hand},
        {d + "1-1TargetOver.png", 77.7, 77.7, true, targetGlow},
        {d + "1-3hand1.png", 217.6, 142.8, true, [](cairo_t* cr) { pressHand(cr, false); }},
        {d + "1-3hand2.png", 217.6, 142.8, true, [](cairo_t* cr) { pressHand(cr, true); }},
        {d + "1-3base.png", 91.8, 78.2, true, pressBase},
    };
}

}  // namespace assetgen
