// Stand-alone pictures under "images/": fills, effects, cards, menu background, logos, editor grid.
#include <cmath>
#include <map>
#include <mutex>

#include "scenery.h"

namespace assetgen {

using namespace scenery;

namespace {
// Looks a sprite up by name in a catalog that is built on the first call and kept for the rest of
// the run. The caller gets its own copy and may change it freely. A name that is in none of the
// lists makes at() throw std::out_of_range.
Sprite catalogSprite(const std::string& name) {
    static std::mutex m;
    static std::map<std::string, Sprite> catalog;
    // Held for the build as well as the lookup, so two threads can't both fill the map, and the
    // returned copy is made before the lock is released.
    std::lock_guard lock(m);
    if (catalog.empty()) {
        // Should two lists hold the same name, the later list wins, because the assignment
        // replaces the earlier entry.
        for (auto list : {objectsSprites(), objects2Sprites(), gameSprites(), objectSheet1Sprites(), backgroundSheetSprites()})
            for (Sprite& sp : list) catalog[sp.name] = sp;
        // Runs before a caller can see the sprite, so spriteHeight and drawSpriteStretched read
        // fixedW and fixedH from prepared sprites.
        for (auto& [n, sp] : catalog) prepare(sp);
    }
    return catalog.at(name);
}
}  // namespace

// Height in the sprite's own units; callers multiply by their scale, as mainMenuBG does to stack
// its pile.
double spriteHeight(const std::string& name) { return catalogSprite(name).fixedH; }

void drawSprite(cairo_t* cr, const std::string& name, Pt centre, double scale, double rotation) {
    drawSpriteStretched(cr, name, centre, scale, scale, rotation);
}

// Renders the sprite to a picture fine enough for the target, then paints that picture with the
// frame's middle on `centre`. The rotation is in degrees, and the stretch follows the sprite's own
// axes because it is applied inside the rotation.
void drawSpriteStretched(cairo_t* cr, const std::string& name, Pt centre, double sx, double sy, double rotation) {
    // The larger factor sets the resolution, so the more stretched axis still has enough pixels: 1
    // by 2 is rendered for 2.
    double scale = std::max(sx, sy);
    Sprite s = catalogSprite(name);
    double device = 1;
    {
        // Sends a unit step along x through the current matrix to learn how many device pixels one
        // user unit covers. hypot keeps the length right when the context is rotated.
        double xx = 1, xy = 0;
        cairo_user_to_device_distance(cr, &xx, &xy);
        device = std::hypot(xx, xy);
    }
    // Rounds the wanted resolution up to the next half and never below 1. With device 1, a scale
    // of 1.7 gives ceil(3.4) / 2 = 2, and 1.05 gives ceil(2.1) / 2 = 1.5.
    Picture pic = render(s, std::max(1.0, std::ceil(scale * device * 2) / 2));
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, rotation * M_PI / 180);
    // The picture already has pic.scale pixels per unit, so that factor is divided out: a scale of
    // 1.7 with a picture made at 2 is painted at 0.85.
    cairo_scale(cr, sx / pic.scale, sy / pic.scale);
    // The offset counts in picture pixels, since the scaling above is in force; half the frame
    // each way puts its middle on the origin.
    cairo_set_source_surface(cr, pic.image, -s.fixedW * pic.scale / 2, -s.fixedH * pic.scale / 2);
    cairo_paint(cr);
    cairo_restore(cr);
    // Comes after the restore, which gives cr its earlier source back, so cr is no longer using
    // the picture.
    release(pic);
}

namespace {

void fillUnfriendly(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 400, 400);
    fill(cr, hex(0x3a1530));
    // Diagonal hazard stripes: a period of 100 along x repeats the tile exactly.
    wrapped(400, [&](double dx, double dy) {
        // Each stripe leans 400 to the right on its way down, so the loop starts at -400: that
        // stripe reaches x = 0 at the bottom and fills the lower left corner.
        for (double x = -400; x < 800; x += 100) {
            cairo_new_path(cr);
            // The slant of 400 is four whole periods, so the bottom edge shows the stripes at the
            // same places as the top edge.
            pathPoly(cr, {{dx + x, dy}, {dx + x + 50, dy}, {dx + x + 450, dy + 400}, {dx + x + 400, dy + 400}});
            fill(cr, hex(0xe8323c));
        }
    });
    Rng rng(66);
    wrapped(400, [&](double dx, double dy) {
        // Seeded inside the callback so that each call lays the same six bolts, moved only by dx
        // and dy. A generator shared between calls would put them elsewhere for each offset and
        // break bolts that cross the tile's edge.
        Rng r2(66);
        for (int i = 0; i < 6; ++i) {
            Pt c{dx + r2.range(0, 400), dy + r2.range(0, 400)};
            Poly bolt{{c.x - 6, c.y - 26}, {c.x + 12, c.y - 26}, {c.x + 4, c.y - 6}, {c.x + 16, c.y - 6}, {c.x - 8, c.y + 28},
                      {c.x - 2, c.y + 4}, {c.x - 14, c.y + 4}};
            cairo_new_path(cr);
            pathPoly(cr, bolt);
            fillPreserve(cr, hex(0xffe14d));
            stroke(cr, kInk, 3);
        }
    });
    (void)rng;
}

// Sixteen equal plates in cells of 100. Each plate is inset by 4, so nothing crosses the tile's
// border and the joints match without drawing through wrapped.
void fillIndestructible(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 400, 400);
    fill(cr, hex(0x8a9ab0));
    for (double y = 0; y < 400; y += 100)
        for (double x = 0; x < 400; x += 100) {
            cairo_new_path(cr);
            pathRRect(cr, x + 4, y + 4, 92, 92, 6);
            // The gradient runs over the cell, not the tile, so every row is shaded alike.
            vgradient(cr, y, y + 100, hex(0xc4d0de), hex(0x9eafc2));
            cairo_fill(cr);
            // cairo_fill used up the path, so the outline has to build it again.
            cairo_new_path(cr);
            pathRRect(cr, x + 4, y + 4, 92, 92, 6);
            stroke(cr, hex(0x6a7a90), 3);
            cairo_new_path(cr);
            pathRRect(cr, x + 6, y + 6, 88, 88, 5);
            stroke(cr, kWhite.alpha(0.4), 1.5);
            for (Pt b : {Pt{x + 14, y + 14}, Pt{x + 86, y + 14}, Pt{x + 14, y + 86}, Pt{x + 86, y + 86}})
                blob(cr, circle(b, 5), hex(0xd8e2ee), 1.5, hex(0x55657a), false);
            for (int k = 0; k < 3; ++k) {
                double cx = x + 35 + k * 15, cy = y + 50;
                cairo_new_path(cr);
                pathPoly(cr, {{cx, cy - 8}, {cx + 6, cy}, {cx, cy + 8}, {cx - 6, cy}});
                fill(cr, hex(0x7a8aa0));
            }
        }
}

void fillTarget(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, 400, 400);
    fill(cr, hex(0xfff6c8));
    wrapped(400, [&](double dx, double dy) {
        // A period of 80 goes into 400 five times, and the slant of 400 is also five periods, so
        // the stripes meet across both pairs of edges.
        for (double x = -400; x < 800; x += 80) {
            cairo_new_path(cr);
            pathPoly(cr, {{dx + x, dy}, {dx + x + 40, dy}, {dx + x + 440, dy + 400}, {dx + x + 400, dy + 400}});
            fill(cr, hex(0xbff0a0));
        }
    });
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Centres fall at 50, 150, 250 and 350; with a radius of 14 the stars stay clear of
            // the border and need no wrapping.
            Pt c{50 + i * 100.0, 50 + j * 100.0};
            cairo_new_path(cr);
            pathRoundedPoly(cr, starPoly(c, 14, 6), 2);
            fill(cr, hex(0xffd23d, 0.9));
        }
}

// Moves the origin to the middle of the 128 square and leaves it there, so a caller that draws
// more must save and restore around it, as gallery's place does.
void checkMark(cairo_t* cr) {
    cairo_translate(cr, 64, 64);
    Poly p{{-46, 2}, {-30, -14}, {-14, 2}, {30, -42}, {46, -26}, {-14, 34}};
    glyph(cr, [&] { pathRoundedPoly(cr, clockwise(p), 6); }, hex(0x4fd35a), 5, 4);
    cairo_new_path(cr);
    pathPoly(cr, {{-36, -4}, {-30, -10}, {-14, 6}, {-14, 14}});
    fill(cr, kWhite.alpha(0.45));
}

void touchMarker(cairo_t* cr) {
    Pt c{43, 43};
    // The radius of 42 about 43 ends just inside the 86 square. The last stop has no opacity and
    // cairo carries it on outwards, so painting the whole surface leaves the corners clear.
    cairo_pattern_t* g = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, 42);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 0.95, 0.6, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.2, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_new_path(cr);
    pathEllipse(cr, c, 30, 30);
    stroke(cr, kWhite, 5);
    cairo_new_path(cr);
    pathEllipse(cr, c, 30, 30);
    stroke(cr, hex(0xffb020, 0.9), 2);
}

// Fills a disc that blends from `inner` at the centre to `outer` at the rim. An outer colour with
// zero alpha fades out without a visible edge, which the glows here rely on.
void radial(cairo_t* cr, Pt c, double r, Color inner, Color outer) {
    cairo_pattern_t* g = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    pathEllipse(cr, c, r, r);
    cairo_fill(cr);
    // Drops only this function's reference; the context holds its own while the pattern is its
    // source.
    cairo_pattern_destroy(g);
}

void spark(cairo_t* cr) {
    radial(cr, {8, 8}, 8, kWhite, hex(0xffd060, 0));
    cairo_new_path(cr);
    pathPoly(cr, starPoly({8, 8}, 7.5, 1.6, 0, 4));
    fill(cr, kWhite);
}

void lightning(cairo_t* cr, int k) {
    // The seed depends on k alone, so each k gives its own bolt and the same one on every run.
    Rng rng(70 + k);
    Poly p;
    double x = 9;
    std::vector<Pt> spine;
    for (int i = 0; i <= 6; ++i) {
        spine.push_back({x, i * 6.0});
        // Each x is measured from the middle, not from the previous point, so the bolt can't drift
        // away. Within 3 to 15, the 6 wide glow just fits the 18 wide picture.
        x = std::clamp(9 + rng.range(-6, 6), 3.0, 15.0);
    }
    cairo_new_path(cr);
    // The path is empty, so the first cairo_line_to acts as a move and no separate start is
    // needed.
    for (Pt q : spine) cairo_line_to(cr, q.x, q.y);
    setColor(cr, hex(0xbfe8ff, 0.5));
    cairo_set_line_width(cr, 6);
    // Keeps the path, so the thin white core runs exactly along the middle of the wide glow.
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
}

void smoke(cairo_t* cr) {
    Rng rng(91);
    for (int i = 0; i < 14; ++i) {
        // Distance is drawn evenly, not area, so the puffs crowd towards the middle. The furthest
        // reach is 50 + 80 = 130, barely past the half width of 128, where a puff has almost faded
        // out.
        double a = rng.range(0, 2 * M_PI), d = rng.range(0, 50);
        Pt c{128 + d * std::cos(a), 128 + d * std::sin(a)};
        radial(cr, c, rng.range(50, 80), hex(0xd8d8e0, 0.28), hex(0xb0b0bc, 0));
    }
}

void flare(cairo_t* cr) {
    Pt c{64, 64};
    radial(cr, c, 64, hex(0xffffff, 0.95), hex(0xffb040, 0));
    for (int i = 0; i < 8; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 64, 64);
        cairo_rotate(cr, i * M_PI / 4);
        cairo_new_path(cr);
        // The diamond points both ways, so turns i and i + 4 cover the same ray. Two layers of 0.6
        // build up to 1 - 0.4 * 0.4 = 0.84, and two of 0.35 to about 0.58, giving strong and weak
        // rays in turn.
        pathPoly(cr, {{0, -60}, {5, 0}, {0, 60}, {-5, 0}});
        fill(cr, hex(0xfff3c0, i % 2 ? 0.35 : 0.6));
        cairo_restore(cr);
    }
    radial(cr, c, 24, kWhite, hex(0xffffff, 0));
}

// The card panel: no pattern that would show stretching; a soft border and a light face.
void menuBG(cairo_t* cr) {
    // The drawing's own size; generalImages makes the canvas this big and gallery divides by the
    // same 500 and 600, so change them together.
    const double W = 500, H = 600;
    cairo_new_path(cr);
    pathRRect(cr, 4, 4, W - 8, H - 8, 34);
    vgradient(cr, 0, H, hex(0xffc94a), hex(0xff9a2e));
    cairo_fill_preserve(cr);
    stroke(cr, kInk, 6);
    cairo_new_path(cr);
    pathRRect(cr, 22, 22, W - 44, H - 44, 22);
    vgradient(cr, 22, H - 22, hex(0xfffaf0), hex(0xfff0d0));
    cairo_fill_preserve(cr);
    stroke(cr, hex(0xe07a1a), 4);
    cairo_new_path(cr);
    pathRRect(cr, 12, 10, W - 24, 10, 5);
    fill(cr, kWhite.alpha(0.4));
}

// Painted from back to front: sky, rays, sun, clouds, hills, pile and sparkles, each covering what
// came before.
void mainMenuBG(cairo_t* cr) {
    const double W = 720, H = 1140;
    sky(cr, W, H, hex(0x5ec0ff), hex(0xd8f4ff));
    // Sun rays behind everything.
    for (int i = 0; i < 12; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 600, 330);
        cairo_rotate(cr, i * M_PI / 6);
        cairo_new_path(cr);
        pathPoly(cr, {{0, 0}, {-40, -700}, {40, -700}});
        fill(cr, kWhite.alpha(0.12));
        cairo_restore(cr);
    }
    // Drawn after the rays to cover the point where all twelve meet.
    blob(cr, circle({600, 330}, 70), hex(0xffe066), 6, hex(0xffb020), false);
    cloud(cr, {140, 300}, 200, 80, 51);
    cloud(cr, {420, 520}, 170, 66, 52);
    cloud(cr, {640, 640}, 150, 60, 53);
    hills(cr, W, 800, 45, H, hex(0x9bd6a0), 3, 320, 4);
    hills(cr, W, 900, 30, H, hex(0x6cc070), 8, 240, 4);
    // The cairn: one shape of every pack stacked on a stone, between the logo and the buttons.
    struct Item {
        const char* name;
        double scale, dx, rot;
    };
    const Item items[] = {{"100-13", 1.7, 0, 0},  {"1-1", 1.05, -6, 0},   {"2-7", 1.0, 10, 0}, {"3-13", 1.1, -14, 4},
                          {"4-8", 1.05, 8, 0},    {"7-11", 1.0, -10, -5}, {"8-1", 0.95, 6, 0}, {"1-13", 1.0, 0, 8}};
    // The top edge of the pile so far; it starts at the ground and moves up with each item, so the
    // list runs from bottom to top.
    double y = 905;
    for (const Item& it : items) {
        double h = spriteHeight(it.name) * it.scale;
        // Sinks each item by 3, while the step below is 4 short of its height, so neighbours
        // overlap by 4. A first item 100 high spans 808 to 908, y becomes 809, and the next one's
        // bottom lies at 812.
        drawSprite(cr, it.name, {360 + it.dx, y - h / 2 + 3}, it.scale, it.rot);
        y -= h - 4;
    }
    for (Pt p : {Pt{230, 820}, Pt{505, 760}, Pt{265, 560}}) {
        cairo_new_path(cr);
        pathPoly(cr, starPoly(p, 14, 4, 0, 4));
        fill(cr, kWhite.alpha(0.9));
    }
}

void editorGrid(cairo_t* cr) {
    const double W = 1152, H = 1824;
    // Lines stand 24 apart, and every fifth, at a multiple of 120, is stronger and 2 wide. The
    // steps are whole numbers, so the casts lose nothing. The bound is inclusive, which also draws
    // the line on the far edge.
    for (double x = 0; x <= W; x += 24) line(cr, {x, 0}, {x, H}, hex(0xffffff, static_cast<int>(x) % 120 ? 0.18 : 0.42), static_cast<int>(x) % 120 ? 1 : 2);
    for (double y = 0; y <= H; y += 24) line(cr, {0, y}, {W, y}, hex(0xffffff, static_cast<int>(y) % 120 ? 0.18 : 0.42), static_cast<int>(y) % 120 ? 1 : 2);
}

// The game's title, one per language group.
void logo(cairo_t* cr, const std::string& title, const std::string& face, double size, double W, double H) {
    // A sunny banner behind rounded letters with a thick outline and a soft drop shadow.
    cairo_new_path(cr);
    // A radius of half the height makes fully round ends: with H = 220 the banner is 172 high and
    // the radius 86.
    pathRRect(cr, 10, 24, W - 20, H - 48, (H - 48) / 2);
    vgradient(cr, 24, H - 24, hex(0xffd54a), hex(0xff9a2e));
    cairo_fill_preserve(cr);
    stroke(cr, kInk, 6);
    cairo_new_path(cr);
    pathRRect(cr, 28, 34, W - 56, 18, 9);
    fill(cr, kWhite.alpha(0.35));
    // Leaves 85 at each end for the stones, which reach in to 52 + 26 = 78.
    double room = W - 170;
    double wide = textWidth(cr, title, size, face);
    // Only ever shrinks the title. With room 390, a title 520 wide at size 104 comes down to 78.
    if (wide > room) size *= room / wide;
    cairo_save(cr);
    cairo_translate(cr, 3, 6);
    // The shadow goes first, so that the letters painted next cover all but its lower right rim.
    text(cr, title, {W / 2, H / 2 + 4}, size, kInk.alpha(0.35), face, 9, kInk.alpha(0.35));
    cairo_restore(cr);
    text(cr, title, {W / 2, H / 2}, size, kWhite, face, 8, kInk);
    // Little stones stacked at the ends: a cairn.
    for (int side = 0; side < 2; ++side) {
        double x = side ? W - 52 : 52;
        // Each stone is smaller than the one below and just touches it; `side` mirrors the middle
        // one's shift of 2.
        blob(cr, ellipse({x, H - 46}, 26, 13), hex(0x9aa5b8), 3);
        blob(cr, ellipse({x + (side ? -2 : 2), H - 68}, 19, 10), hex(0xb8c4d4), 3);
        blob(cr, ellipse({x, H - 85}, 12, 7.5), hex(0xd0d8e4), 3);
    }
}

}  // namespace

// The level-pack map's scrolling content as the map lays it out (screen 640 wide, content 1300 high).
void mapPreview(cairo_t* cr) {
    sky(cr, 640, 1300, hex(0x6ec6ff), hex(0xd8f1ff));
    // Twice its height of 180 is 360, so a centre 180 above the bottom puts its foot exactly on
    // the content's lower edge.
    drawSpriteStretched(cr, "Buildings", {320, 1300 - 180}, 1, 2, 0);
    drawSpriteStretched(cr, "Houses", {320, 1300 - 85 + 5}, 1, 1, 0);
    struct O {
        const char* frame;
        double x, y;
    };
    // The frames must match the catalog's names letter for letter, capitals included, or the
    // lookup throws.
    const O packs[] = {{"School-bus_ON", 200, 1190},   {"workBench_ON", 160, 1050}, {"ToyHorse-ON", 160, 900},
                       {"Playhouse-ON", 200, 800},     {"Piano-ON", 200, 630},      {"BeachUmbrella-ON", 160, 470},
                       {"refrigerator-ON", 220, 330},  {"Soda1_oN", 250, 150}};
    // Runs backwards so that the lowest object, listed first, is painted last and lies over those
    // above it.
    for (int i = 7; i >= 0; --i) drawSprite(cr, packs[i].frame, {20 + packs[i].x + 100, packs[i].y}, 1, 0);
}

// The small pictures side by side, and the card panel stretched to each card size.
void gallery(cairo_t* cr) {
    setColor(cr, hex(0x3a3f4a));
    cairo_paint(cr);
    // `w` and `h` are the picture's unzoomed size. The clip is set before the zoom, hence the
    // multiplication, and the restore undoes the clip, the zoom and any move made by `draw`.
    auto place = [&](double x, double y, double w, double h, double zoom, void (*draw)(cairo_t*)) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rectangle(cr, 0, 0, w * zoom, h * zoom);
        cairo_clip(cr);
        cairo_scale(cr, zoom, zoom);
        draw(cr);
        cairo_restore(cr);
    };
    place(10, 10, 400, 400, 0.5, fillUnfriendly);
    place(220, 10, 400, 400, 0.5, fillIndestructible);
    place(430, 10, 400, 400, 0.5, fillTarget);
    place(640, 10, 128, 128, 1, checkMark);
    place(780, 10, 86, 86, 1, touchMarker);
    place(880, 10, 16, 16, 4, spark);
    // A lambda without captures turns into the plain function pointer that place takes, so k is
    // written out in each one.
    place(950, 10, 18, 36, 3, [](cairo_t* c) { lightning(c, 1); });
    place(1010, 10, 18, 36, 3, [](cairo_t* c) { lightning(c, 2); });
    place(1070, 10, 18, 36, 3, [](cairo_t* c) { lightning(c, 3); });
    place(640, 150, 256, 256, 0.5, smoke);
    place(780, 150, 128, 128, 1, flare);
    const double cards[5][2] = {{520, 350}, {560, 800}, {520, 700}, {500, 650}, {450, 400}};
    double x = 10;
    for (auto& c : cards) {
        cairo_save(cr);
        cairo_translate(cr, x, 300);
        // Stretches the one panel to the card's shape, then shows it at 0.45: a 560 by 800 card
        // gets factors of 0.504 and 0.6.
        cairo_scale(cr, c[0] / 500 * 0.45, c[1] / 600 * 0.45);
        menuBG(cr);
        cairo_restore(cr);
        x += c[0] * 0.45 + 14;
    }
}

// Only records the jobs; nothing is drawn until a job's function is called. The sizes given here
// must agree with those the drawing functions assume, since most of them draw to fixed
// coordinates.
std::vector<ImageJob> generalImages() {
    std::vector<ImageJob> jobs;
    jobs.push_back({"map.png", 640, 1300, false, mapPreview, false, true});
    jobs.push_back({"gallery.png", 1280, 680, false, gallery, false, true});
    jobs.push_back({"images/fill-unfriendly.jpg", 400, 400, false, fillUnfriendly});
    jobs.push_back({"images/indestructible.jpg", 400, 400, false, fillIndestructible});
    jobs.push_back({"images/target.jpg", 400, 400, false, fillTarget});
    jobs.push_back({"images/check.png", 128, 128, true, checkMark});
    jobs.push_back({"images/touch.png", 86, 86, true, touchMarker});
    jobs.push_back({"images/spark.png", 16, 16, true, spark});
    // k is captured by value, because the loop variable is gone by the time the job runs.
    for (int k = 1; k <= 3; ++k)
        jobs.push_back({"images/lightning" + std::to_string(k) + ".png", 18, 36, true, [k](cairo_t* cr) { lightning(cr, k); }});
    jobs.push_back({"images/smoke3.png", 256, 256, true, smoke});
    jobs.push_back({"images/flare.png", 128, 128, true, flare});
    jobs.push_back({"images/menuBG.png", 500, 600, true, menuBG});
    jobs.push_back({"images/mainmenubg.jpg", 720, 1140, false, mainMenuBG});
    jobs.push_back({"images/grid.png", 1152, 1824, true, editorGrid});
    struct L {
        const char* file;
        const char* title;
        const char* face;
        double size;
    };
    const L logos[] = {{"images/logo.png", "Cairnfall", "round", 104},
                       {"images/logo-it.png", "Cairnfall", "round", 104},
                       {"images/logo-ja.png", "ケアンフォール", "cjk", 84},
                       {"images/logo-zh_cn.png", "叠石大作战", "cjk", 96},
                       {"images/logo-ko.png", "케언폴", "cjk", 96}};
    for (const L& l : logos) {
        std::string title = l.title, face = l.face;
        double size = l.size;
        // The copies of title, face and size go into the closure, so the job doesn't depend on the
        // local table. 560 by 220 is both the canvas and the size that logo lays out for.
        jobs.push_back({l.file, 560, 220, true, [=](cairo_t* cr) { logo(cr, title, face, size, 560, 220); }});
    }
    return jobs;
}

}  // namespace assetgen
