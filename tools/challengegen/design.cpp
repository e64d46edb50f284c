#include "design.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace challengegen {

namespace {

constexpr double kGround[8] = {80, 90, 90, 80, 100, 84, 87, 88};
constexpr double kShelfH = 30;
constexpr double kZoneGap = 8;  // between a shelf's top and the bottom of the zone over it

// Button styles small enough to stand beside a shelf.
constexpr int kButtonStyles[] = {5, 9, 10, 4, 8, 3};
constexpr double kButtonCapHeight[12] = {0, 38, 35, 36, 32, 29, 36, 32, 35, 31, 28, 57};

double groundTop(int pack) { return 960 - kGround[pack - 1]; }

/// What a station asks of the queue.
enum class ShapeKind { any, flat, longest };

struct Need {
    ShapeKind kind;
    Step step;         // a drop's (or use's) queue row is filled in once the queue is laid out
    std::string item;  // a use: the power-up of sheet 2 it takes
};

struct Ctx {
    Challenge& ch;
    const std::map<std::string, Frame>& frames;
    int pack;
    Rng& rng;
    std::vector<Need> needs;  // the plan's moves in order: drops (queue shapes) and drags (world objects)
    int difficulty;           // 1 .. 240
};

std::vector<Frame> groupFrames(const std::map<std::string, Frame>& frames, int group) {
    std::vector<Frame> v;
    const std::string prefix = std::to_string(group) + "-";
    for (const auto& [name, f] : frames)
        if (name.rfind(prefix, 0) == 0) v.push_back(f);
    std::sort(v.begin(), v.end(), [](const Frame& a, const Frame& b) {
        return std::stoi(a.name.substr(a.name.find('-') + 1)) < std::stoi(b.name.substr(b.name.find('-') + 1));
    });
    return v;
}

Object rect(double x, double y, double w, double h, std::string fill = "friendly", std::string body = "kinematic") {
    Object o;
    o.item = "rectangle";
    o.x = x, o.y = y, o.w = std::round(w), o.h = std::round(h);
    o.fill = std::move(fill);
    o.body = std::move(body);
    return o;
}

Object circle(double x, double y, double r, std::string fill, std::string body = "kinematic") {
    r = std::round(r);
    Object o = rect(x, y, r, r * 2, std::move(fill), std::move(body));
    o.item = "circle";
    return o;
}

Object zone(double x, double bottom, double w, double h) {
    Object o = rect(x, bottom - h / 2, w, h, "target");
    o.type = "target";
    o.friction = 0.3;
    o.bounce = 0;
    return o;
}

Object sprite(int sheet, const Frame& f, double x, double y, std::string fill = "friendly", std::string body = "kinematic") {
    Object o = rect(x, y, f.w, f.h, std::move(fill), std::move(body));
    o.sheet = std::to_string(sheet);
    o.item = f.name;
    return o;
}

/// A polygon shelf: a trapezoid whose flat top is `w` wide, drawn in the editor's box.
Object trapezoid(double x, double top, double w, double h, std::string fill = "friendly") {
    w = std::round(w), h = std::round(h);
    Object o = rect(x, top + h / 2, w, h, std::move(fill));
    o.item = "polygon";
    const double cx = 320, cy = 480;
    o.poly = {{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2 - h * 0.6, cy + h / 2}, {cx - w / 2 + h * 0.6, cy + h / 2}};
    return o;
}

// Style 2 has a flat cap, so a weight stays on it; its spring (base width squared / 100 newtons) is
// more than any dropped shape weighs, less than a weight.
int buttonStyle(const Ctx&) { return 2; }

/// A heavy block (a drawn shape takes the row's density) that presses a button when carried onto it.
int addWeight(Ctx& c, double x, double bottom) {
    Object w = rect(x, bottom - 28, 56, 56, "friendly", "dynamic");
    w.density = 10;
    w.friction = 0.8;
    w.bounce = 0;
    c.ch.objects.push_back(w);
    return static_cast<int>(c.ch.objects.size());
}

void carryOnto(Ctx& c, int weight, const Button& b) {
    c.needs.push_back({ShapeKind::any, {Step::Kind::drag, weight, b.x, b.y - kButtonCapHeight[b.style] - 30}});
}

void needDrop(Ctx& c, double x, double y, ShapeKind kind = ShapeKind::any) {
    Need n{kind, {Step::Kind::drop, 0, x, y}, {}};
    c.needs.push_back(n);
}

void needPowerUp(Ctx& c, const std::string& item, double x, double y) {
    c.needs.push_back({ShapeKind::any, {Step::Kind::use, 0, x, y}, item});
}

// ---------------------------------------------------------------- stations
// Each builds into the column centred on cx, `width` wide, and lists the moves that solve it.

enum class Station { shelf, tower, bridge, lid, flip, tilt, crate, ironCrate, pivot, pinnedPlank, hazard, statue, ramp,
                     sealed, seesaw, floating };

struct StationOpts {
    bool hazards = false;     // deadly bumpers beside the shelf
    bool staticBody = false;  // the shelf's body is static rather than kinematic
    bool polygon = false;     // the shelf is a drawn polygon
    bool deadlyLid = false;   // the lid moved by a button is deadly
    bool button2 = false;     // a second button moves the first one's base
    int towerHeight = 2;
};

double shelfTopFor(Ctx& c) { return groundTop(c.pack) - c.rng.range(70, 260); }

void addShelfZone(Ctx& c, double cx, double top, double shelfW, double zoneW, const StationOpts& o,
                  const std::string& fill = "friendly") {
    if (o.polygon) {
        c.ch.objects.push_back(trapezoid(cx, top, shelfW, 40, fill));
        if (o.staticBody) c.ch.objects.back().body = "static";
    } else {
        Object s = rect(cx, top + kShelfH / 2, shelfW, kShelfH, fill, o.staticBody ? "static" : "kinematic");
        c.ch.objects.push_back(s);
    }
    c.ch.objects.push_back(zone(cx, top - kZoneGap, zoneW, 44));
}

void hazardsBeside(Ctx& c, double cx, double top, double shelfW) {
    const double r = 16 + c.rng.range(0, 8);
    for (double side : {-1.0, 1.0})
        c.ch.objects.push_back(circle(cx + side * (shelfW / 2 + r + 18), top + 50, r, "unfriendly"));
}

/// Two posts from a shelf's ends up to the lid over it, so that nothing slips in from the side.
void addPosts(Ctx& c, double cx, double top, double shelfW, double lidBottom) {
    const double bottom = top + kShelfH, h = bottom - lidBottom;
    for (double side : {-1.0, 1.0})
        c.ch.objects.push_back(rect(cx + side * (shelfW / 2 + 6), lidBottom + h / 2, 12, h, "friendly", "static"));
}

void stationShelf(Ctx& c, double cx, double width, const StationOpts& o) {
    const double top = shelfTopFor(c);
    const double shelfW = std::min(width - 40, c.rng.range(110, 200) - c.difficulty * 0.15);
    const double zoneW = std::max(50.0, shelfW * 0.6);
    addShelfZone(c, cx, top, std::max(90.0, shelfW), zoneW, o);
    if (o.hazards) hazardsBeside(c, cx, top, std::max(90.0, shelfW));
    needDrop(c, cx, top - 110);
}

void stationTower(Ctx& c, double cx, double width, const StationOpts& o, double stepHeight) {
    const double top = groundTop(c.pack) - c.rng.range(40, 120);
    const double shelfW = std::min(width - 40, 150.0);
    Object s = rect(cx, top + kShelfH / 2, shelfW, kShelfH, "friendly", "kinematic");
    c.ch.objects.push_back(s);
    const int k = o.towerHeight;
    // The zone starts just above what k - 1 flat shapes reach.
    const double bottom = top - (k - 1) * stepHeight - 6;
    c.ch.objects.push_back(zone(cx, bottom, 80, 40));
    if (o.hazards) hazardsBeside(c, cx, top, shelfW);
    for (int i = 0; i < k; ++i) needDrop(c, cx, top - 60 - i * stepHeight - 40, ShapeKind::flat);
}

void stationBridge(Ctx& c, double cx, double width, const StationOpts& o, double longW) {
    const double top = shelfTopFor(c);
    const double gap = std::min(longW * 0.5, width - 100);
    const double padW = std::max(50.0, (width - gap) / 2 - 20);
    for (double side : {-1.0, 1.0}) {
        Object s = rect(cx + side * (gap / 2 + padW / 2), top + kShelfH / 2, padW, kShelfH, "friendly",
                        "kinematic");
        c.ch.objects.push_back(s);
    }
    c.ch.objects.push_back(zone(cx, top + 20, std::max(30.0, gap - 30), 40));
    if (o.hazards) c.ch.objects.push_back(circle(cx, top + 120, 22, "unfriendly"));
    needDrop(c, cx, top - 90, ShapeKind::longest);
}

/// A button placed in the station's side column on the ground (or a small base), pressed by a drop.
Button sideButton(Ctx& c, double bx) {
    Button b;
    b.style = buttonStyle(c);
    b.x = bx;
    b.y = groundTop(c.pack) - 30;  // on a plinth: the cap sinks its full travel above the ground
    b.moveMs = 700;
    return b;
}


/// A shelf whose zone is shut under a lid; the button slides the lid away.
void stationLid(Ctx& c, double cx, double width, const StationOpts& o, int side) {
    const double shelfCx = cx - side * width * 0.2;
    const double bx = cx + side * width * 0.3;
    const double top = groundTop(c.pack) - c.rng.range(200, 300);
    const double shelfW = 110;
    addShelfZone(c, shelfCx, top, shelfW, 70, o);
    Object lid = rect(shelfCx, top - kZoneGap - 44 - 40, shelfW + 40, 18, o.deadlyLid ? "unfriendly" : "friendly");
    lid.b1 = sideButton(c, bx);
    lid.b1.xoffset = -side * 170;  // slides off towards the screen's edge
    if (o.button2) {
        // Button 1 starts under the shelf, out of reach; button 2, at the far side, carries it out.
        lid.b1.x = shelfCx;
        Button b2 = sideButton(c, cx + side * (width / 2 - 55));
        b2.xoffset = (cx + side * 90) - shelfCx;
        lid.b2 = b2;
    }
    c.ch.objects.push_back(lid);
    if (o.button2) addPosts(c, shelfCx, top, shelfW, lid.y + lid.h / 2);
    if (o.button2) {
        // Two weights stacked beyond the shelf, out of the way of the moving button: the top one goes first.
        const double wx = shelfCx - side * (shelfW / 2 + 45);
        const int lower = addWeight(c, wx, groundTop(c.pack) - 1);
        const int upper = addWeight(c, wx, groundTop(c.pack) - 58);
        carryOnto(c, upper, lid.b2);
        Button moved = lid.b1;
        moved.x += lid.b2.xoffset;
        carryOnto(c, lower, moved);
    } else {
        carryOnto(c, addWeight(c, cx, groundTop(c.pack) - 1), lid.b1);
    }
    needDrop(c, shelfCx, top - 110);
}

/// A deadly shelf that a fill-changing button makes friendly while it is held.
void stationFlip(Ctx& c, double cx, double width, const StationOpts& o, int side) {
    const double shelfCx = cx - side * width * 0.2;
    const double bx = cx + side * width * 0.3;
    const double top = groundTop(c.pack) - c.rng.range(170, 280);
    StationOpts so = o;
    so.polygon = false;
    addShelfZone(c, shelfCx, top, 120, 70, so, "unfriendly");
    Object& shelf = c.ch.objects[c.ch.objects.size() - 2];
    shelf.b1 = sideButton(c, bx);
    shelf.b1.changeFill = true;
    const Button b = shelf.b1;
    carryOnto(c, addWeight(c, cx, groundTop(c.pack) - 1), b);
    needDrop(c, shelfCx, top - 110);
}

/// A tilted shelf that a button turns level.
void stationTilt(Ctx& c, double cx, double width, const StationOpts& o, int side) {
    const double shelfCx = cx - side * width * 0.2;
    const double bx = cx + side * width * 0.3;
    const double top = groundTop(c.pack) - c.rng.range(220, 300);
    StationOpts so = o;
    so.polygon = false;
    addShelfZone(c, shelfCx, top, 120, 70, so);
    Object& shelf = c.ch.objects[c.ch.objects.size() - 2];
    shelf.rotation = side * 32;
    shelf.b1 = sideButton(c, bx);
    shelf.b1.rotationChange = -side * 32;
    shelf.b1.rotationMs = 600;
    const Button b = shelf.b1;
    carryOnto(c, addWeight(c, cx, groundTop(c.pack) - 1), b);
    needDrop(c, shelfCx, top - 110);
}

/// A crate on the ground to be carried onto the zone by hand; the zone beside it takes a shape.
void stationCrate(Ctx& c, double cx, double width, const StationOpts& o, int side, bool iron) {
    const double shelfCx = cx - side * width * 0.18;
    const double top = groundTop(c.pack) - c.rng.range(150, 260);
    addShelfZone(c, shelfCx, top, 130, 80, o);
    const double crateX = cx + side * width * 0.32;
    const double size = 54;
    if (iron) {
        // An iron block on a live rail: it sparks but never breaks.
        c.ch.objects.push_back(rect(crateX, groundTop(c.pack) - 6, 90, 12, "unfriendly"));
        c.ch.objects.push_back(rect(crateX, groundTop(c.pack) - 12 - size / 2 - 1, size, size, "indestructable", "dynamic"));
    } else {
        c.ch.objects.push_back(rect(crateX, groundTop(c.pack) - size / 2 - 1, size, size, "friendly", "dynamic"));
    }
    c.needs.push_back({ShapeKind::any, {Step::Kind::drag, static_cast<int>(c.ch.objects.size()), shelfCx, top - 70}});
}

/// A plank that turns about one pin; the zone sits over its middle.
void stationPivot(Ctx& c, double cx, double width, const StationOpts& o, const Frame& plank) {
    (void)o;
    const double y = groundTop(c.pack) - c.rng.range(150, 300);
    Object p = sprite(2, plank, cx, y, "friendly", "dynamic");
    p.pins = {{cx, y}};
    c.ch.objects.push_back(p);
    c.ch.objects.push_back(zone(cx, y - plank.h / 2 - kZoneGap, std::min(width - 60, 70.0), 44));
    needDrop(c, cx, y - 120);
}

/// A plank held by two pins, so it stays put.
void stationPinnedPlank(Ctx& c, double cx, double width, const StationOpts& o, const Frame& plank) {
    const double y = groundTop(c.pack) - c.rng.range(120, 300);
    Object p = sprite(2, plank, cx, y, "friendly", "dynamic");
    p.pins = {{cx - plank.w * 0.35, y}, {cx + plank.w * 0.35, y}};
    c.ch.objects.push_back(p);
    c.ch.objects.push_back(zone(cx, y - plank.h / 2 - kZoneGap, std::min(width - 50, 80.0), 44));
    if (o.hazards) hazardsBeside(c, cx, y - plank.h / 2, plank.w);
    needDrop(c, cx, y - 120);
}

/// A large sprite of the pack that cannot be moved, with the zone on its top.
void stationStatue(Ctx& c, double cx, double width, const StationOpts& o, const Frame& f) {
    (void)width;
    const double y = groundTop(c.pack) - f.h / 2 - c.rng.range(60, 200);
    c.ch.objects.push_back(sprite(1, f, cx, y, "untouchable", "kinematic"));
    c.ch.objects.push_back(zone(cx, y - f.h / 2 - kZoneGap, std::max(40.0, f.w * 0.5), 44));
    needDrop(c, cx, y - f.h / 2 - 110);
}

/// A shelf whose zone is shut under a fixed lid that no button moves: the eliminate item clears it.
void stationSealed(Ctx& c, double cx, double width, const StationOpts& o) {
    const double top = groundTop(c.pack) - c.rng.range(120, 240);
    const double shelfW = std::min(width - 60, 120.0);
    StationOpts so = o;
    so.staticBody = true;
    addShelfZone(c, cx, top, shelfW, 70, so);
    const double lidY = top - kZoneGap - 44 - 30;
    c.ch.objects.push_back(rect(cx, lidY, shelfW + 40, 18, "friendly", "static"));
    addPosts(c, cx, top, shelfW, lidY + 9);
    needPowerUp(c, "99-4", cx, lidY);
    needDrop(c, cx, top - 110);
}

/// A plank balanced on one pin with the zone over one end: a shape there tips it, unless the nail item
/// has fixed the plank first.
void stationSeesaw(Ctx& c, double cx, double width, const StationOpts& o, const Frame& plank, int side) {
    (void)width, (void)o;
    const double y = groundTop(c.pack) - c.rng.range(160, 280);
    Object p = sprite(2, plank, cx, y, "friendly", "dynamic");
    p.pins = {{cx, y}};
    c.ch.objects.push_back(p);
    const double end = cx + side * plank.w * 0.32;
    c.ch.objects.push_back(zone(end, y - plank.h / 2 - kZoneGap, 60, 44));
    needPowerUp(c, "99-6", cx - side * plank.w * 0.35, y);
    needDrop(c, end, y - 120);
}

/// A tilted shelf between deadly bumpers: under full gravity a shape slides off it, under the gravity
/// item it creeps so slowly that it stays over the zone until the win.
void stationFloat(Ctx& c, double cx, double width, const StationOpts& o, int side) {
    (void)width;
    const double top = groundTop(c.pack) - c.rng.range(200, 300);
    addShelfZone(c, cx, top, 130, 80, o);
    c.ch.objects[c.ch.objects.size() - 2].rotation = side * 32;
    hazardsBeside(c, cx, top, 130);
    needPowerUp(c, "99-3", cx, top - 200);
    needDrop(c, cx, top - 40);
}

}  // namespace

Designer::Designer(std::map<std::string, Frame> sheet1, std::map<std::string, Frame> sheet2)
    : sheet1_(std::move(sheet1)), sheet2_(std::move(sheet2)) {}

namespace {

struct Plan {
    struct Item {
        Station st;
        StationOpts o;
    };
    std::vector<Item> stations;
    std::string queuePos = "top", queueDir = "horizontal";
    int queueSize = 3;
    std::vector<std::string> specials;  // sheet-2 items put into the queue
    enum class Rating { shapes, time, both } rating = Rating::shapes;
    int slack = 2;  // shapes beyond the 3-star count that still earn 2 stars
    int spare = 2;  // shapes in the queue beyond the 2-star count
};

// What each pack brings in, in the order it is taught.
const std::vector<std::vector<std::string>> kPackMechanics = {
    {"drop", "stack", "bridge", "multi", "pins", "button", "polygon", "time"},
    {"deadly", "ingameQueue", "crate", "nail"},
    {"indestructable", "verticalQueue", "fillButton", "eliminate"},
    {"tiltButton", "gravity", "untouchable"},
    {"cactus", "deadlyLid", "polygonShelves"},
    {"unicorn", "gumwad", "threeZones"},
    {"mixed"},
    {"mixed"},
};

/// Challenges drawn again: another draw of their place in the schedule where the first one could not be
/// won within its limits, or a station built around a power-up or a second button in its place.
struct Redraw {
    int draw = 0;       // 0: the first draw
    std::string focus;  // when not empty: the challenge's own mechanic instead of the schedule's
};
const std::map<std::string, Redraw> kRedraws = {
    {"4-13", {1, {}}}, {"7-9", {1, {}}},   {"7-21", {1, {}}},         {"5-19", {0, "sealed"}},
    {"8-29", {1, "sealed"}}, {"7-10", {0, "seesaw"}}, {"7-28", {0, "button2"}},
    {"5-25", {0, "button2"}}, {"6-23", {0, "button2"}}, {"4-8", {0, "floating"}},
};

Station stationFor(const std::string& m, Rng& rng) {
    if (m == "sealed") return Station::sealed;
    if (m == "seesaw") return Station::seesaw;
    if (m == "floating") return Station::floating;
    if (m == "stack") return Station::tower;
    if (m == "bridge") return Station::bridge;
    if (m == "pins") return rng.pick(2) ? Station::pivot : Station::pinnedPlank;
    if (m == "button" || m == "deadlyLid" || m == "button2") return Station::lid;
    if (m == "fillButton") return Station::flip;
    if (m == "tiltButton") return Station::tilt;
    if (m == "crate") return Station::crate;
    if (m == "indestructable") return Station::ironCrate;
    if (m == "untouchable") return Station::statue;
    return Station::shelf;
}

bool wide(Station s) {
    return s == Station::lid || s == Station::flip || s == Station::tilt || s == Station::crate || s == Station::ironCrate;
}

}  // namespace

Challenge Designer::design(int pack, int slot, int kept) const {
    Challenge ch;
    ch.pack = pack;
    ch.number = slot;
    const int number = slot - kept;  // place in the pack's schedule, from 1
    const std::string key = std::to_string(pack) + "-" + std::to_string(slot);
    const auto redraw = kRedraws.find(key);
    const Redraw again = redraw == kRedraws.end() ? Redraw{} : redraw->second;
    Rng rng(static_cast<std::uint64_t>(pack * 1000 + slot + again.draw * 100000));
    Ctx c{ch, sheet1_, pack, rng, {}, (pack - 1) * 30 + slot};

    // The mechanics known by this challenge: everything of the earlier packs, and this pack's up to
    // its place in the schedule (each new one gets three challenges of its own, then they mix).
    const auto& own = kPackMechanics[static_cast<size_t>(pack - 1)];
    std::vector<std::string> known;
    for (int p = 0; p < pack - 1; ++p)
        for (const auto& m : kPackMechanics[static_cast<size_t>(p)]) known.push_back(m);
    const int introduced = std::min<int>(static_cast<int>(own.size()), (number - 1) / 3 + 1);
    for (int i = 0; i < introduced; ++i) known.push_back(own[static_cast<size_t>(i)]);
    const bool teaching = (number - 1) / 3 < static_cast<int>(own.size()) && own[0] != "mixed";
    std::string focus = teaching ? own[static_cast<size_t>((number - 1) / 3)]
                                 : known[static_cast<size_t>(rng.pick(static_cast<int>(known.size())))];
    // The nail and eliminate items are taught by stations that need them.
    if (teaching && focus == "nail") focus = "seesaw";
    if (teaching && focus == "eliminate") focus = "sealed";
    if (!again.focus.empty()) focus = again.focus;
    auto knows = [&](const std::string& m) { return std::find(known.begin(), known.end(), m) != known.end(); };

    Plan plan;
    const double t = (number - 1) / std::max(1.0, 29.0 - kept);  // 0 .. 1 through the pack
    const int hard = pack + static_cast<int>(t * 3);  // 1 .. 11
    // How many stations: one while a mechanic is new, more as the pack goes on.
    int stations = teaching ? 1 + (number % 3 == 0 ? 1 : 0) : 1 + (rng.pick(10) < 3 + hard ? 1 : 0) + (hard > 6 && rng.pick(3) == 0 ? 1 : 0);
    if (focus == "multi") stations = 2;
    if (focus == "threeZones") stations = 3;
    std::vector<std::string> pool = known;
    for (int i = 0; i < stations; ++i) {
        const std::string m = i == 0 ? focus : pool[static_cast<size_t>(rng.pick(static_cast<int>(pool.size())))];
        Plan::Item it{stationFor(m, rng), {}};
        if (m == "deadlyLid") it.o.deadlyLid = true;
        if (m == "button2") it.o.button2 = true, it.o.staticBody = true;
        if (m == "polygon" || m == "polygonShelves") it.o.polygon = true;
        if (m == "static") it.o.staticBody = true;
        if (m == "stack") it.o.towerHeight = 2 + (hard > 4 ? rng.pick(2) : 0);
        if (knows("deadly") && rng.pick(4) < 1 + hard / 4) it.o.hazards = it.st == Station::shelf || it.st == Station::tower || it.st == Station::pinnedPlank;
        if (m == "deadly") it.o.hazards = true, it.st = Station::shelf;
        // A wide station takes the whole screen.
        if (wide(it.st) && stations > 1 && i > 0) it.st = Station::shelf;
        plan.stations.push_back(it);
    }
    if (wide(plan.stations[0].st)) plan.stations.resize(1);

    // Queue: where, which way, how many boxes.
    if (focus == "ingameQueue" || (knows("ingameQueue") && rng.pick(5) == 0)) plan.queuePos = "ingame";
    if (focus == "verticalQueue" || (knows("verticalQueue") && plan.queuePos == "ingame" && rng.pick(2) == 0)) {
        plan.queuePos = "ingame";
        plan.queueDir = "vertical";
    }
    plan.queueSize = std::clamp(3 + rng.pick(3) - (hard > 5 && rng.pick(3) == 0 ? 2 : 0), 1, 5);
    if (slot % 10 == 7) plan.queueSize = 1 + rng.pick(2);  // now and then everything comes through one or two boxes

    // Power-ups and special shapes the pack has met.
    auto maybeSpecial = [&](const std::string& m, const char* item, int chance) {
        if (focus == m || (knows(m) && rng.pick(10) < chance)) plan.specials.push_back(item);
    };
    maybeSpecial("nail", "99-6", 2);
    maybeSpecial("eliminate", "99-4", 2);
    maybeSpecial("gravity", "99-3", 2);
    maybeSpecial("cactus", "99-1", 3);
    maybeSpecial("unicorn", "99-2", 2);
    maybeSpecial("gumwad", "99-5", 3);

    // Rating: shapes, time, or both; limits tighten through the pack.
    if (focus == "time" || slot % 4 == 3) plan.rating = Plan::Rating::time;
    else if (slot % 4 == 0 && pack > 1) plan.rating = Plan::Rating::both;
    plan.slack = hard < 4 ? 2 : 1;
    plan.spare = hard < 3 ? 3 : hard < 7 ? 2 : 1;

    // ------------------------------------------------ lay the stations out
    const bool leftQueue = plan.queuePos == "ingame" && plan.queueDir == "vertical";
    const double x0 = leftQueue ? 150 : 30, x1 = 610;
    const double colW = (x1 - x0) / static_cast<double>(plan.stations.size());
    const auto shapes = groupFrames(sheet1_, pack);
    const auto planks = std::vector<Frame>{sheet2_.at("100-1"), sheet2_.at("100-2"), sheet2_.at("100-4")};
    // Flat shapes for stacking: wide and low; the bridge takes the longest.
    std::vector<Frame> flat, any = shapes;
    for (const auto& f : shapes)
        if (f.w >= 1.35 * f.h && f.h >= 20 && f.w <= 150) flat.push_back(f);
    if (flat.empty()) flat = shapes;
    std::sort(flat.begin(), flat.end(), [](const Frame& a, const Frame& b) { return a.h > b.h; });
    const Frame longest = *std::max_element(shapes.begin(), shapes.end(), [](const Frame& a, const Frame& b) { return a.w < b.w; });
    std::vector<Frame> statues;
    // Statues carry a zone on their top: wide, low and of few pieces (a flat top).
    for (const auto& f : shapes)
        if (f.w >= 80 && f.h <= 80 && f.fixtures <= 2) statues.push_back(f);
    if (statues.empty())
        for (const auto& f : shapes)
            if (f.w >= 80 && f.h <= 80) statues.push_back(f);

    for (size_t i = 0; i < plan.stations.size(); ++i) {
        const double cx = x0 + colW * (static_cast<double>(i) + 0.5);
        const int side = (i == 0 && plan.stations.size() == 1) ? (rng.pick(2) ? 1 : -1) : (cx < 320 ? -1 : 1);
        const auto& it = plan.stations[i];
        switch (it.st) {
        case Station::shelf: case Station::hazard: case Station::ramp: stationShelf(c, cx, colW, it.o); break;
        case Station::tower: stationTower(c, cx, colW, it.o, flat.front().h * 0.9); break;
        case Station::bridge: stationBridge(c, cx, colW, it.o, longest.w); break;
        case Station::lid: stationLid(c, cx, colW, it.o, side); break;
        case Station::flip: stationFlip(c, cx, colW, it.o, side); break;
        case Station::tilt: stationTilt(c, cx, colW, it.o, side); break;
        case Station::crate: stationCrate(c, cx, colW, it.o, side, false); break;
        case Station::ironCrate: stationCrate(c, cx, colW, it.o, side, true); break;
        case Station::pivot: stationPivot(c, cx, colW, it.o, planks[static_cast<size_t>(rng.pick(2))]); break;
        case Station::pinnedPlank: stationPinnedPlank(c, cx, colW, it.o, planks[static_cast<size_t>(rng.pick(3))]); break;
        case Station::sealed: stationSealed(c, cx, colW, it.o); break;
        case Station::seesaw: stationSeesaw(c, cx, colW, it.o, sheet2_.at("100-2"), side); break;
        case Station::floating: stationFloat(c, cx, colW, it.o, side); break;
        case Station::statue:
            stationStatue(c, cx, colW, it.o, statues.empty() ? shapes.front() : statues[static_cast<size_t>(rng.pick(static_cast<int>(statues.size())))]);
            break;
        }
    }

    // ------------------------------------------------ the queue
    // Rows in the plan's order, each with a shape that suits its move; specials go among the first boxes.
    std::vector<Shape> used;
    for (const auto& n : c.needs) {
        if (n.step.kind == Step::Kind::use) {
            used.push_back({2, n.item});
            continue;
        }
        if (n.step.kind != Step::Kind::drop) continue;
        const Frame& f = n.kind == ShapeKind::flat ? flat[static_cast<size_t>(rng.pick(std::min<int>(2, static_cast<int>(flat.size()))))]
                         : n.kind == ShapeKind::longest ? longest
                                                        : any[static_cast<size_t>(rng.pick(static_cast<int>(any.size())))];
        used.push_back({1, f.name});
    }
    // A power-up taken from the queue counts as a shape, as a drop does.
    const int needed = static_cast<int>(std::count_if(c.needs.begin(), c.needs.end(), [](const Need& n) {
        return n.step.kind == Step::Kind::drop || n.step.kind == Step::Kind::use;
    }));
    const int two = needed + plan.slack;
    const int total = std::max(two + plan.spare, needed + 1);
    std::vector<Shape> queue;
    std::vector<int> rowOfNeed;
    // Special items take slots among the shown boxes but are never needed (they help a player, and
    // the star limits do not count on them).
    std::vector<Shape> specials;
    for (const auto& s : plan.specials) specials.push_back({2, s});
    const int shown = std::max<int>(plan.queueSize, static_cast<int>(specials.size()) + 1);
    plan.queueSize = std::min(5, shown);
    if (static_cast<int>(specials.size()) >= plan.queueSize) specials.resize(static_cast<size_t>(plan.queueSize - 1));
    size_t si = 0, ui = 0;
    for (int row = 1; ui < used.size() || si < specials.size() || static_cast<int>(queue.size()) < total; ++row) {
        // A special item sits in the last shown boxes.
        if (si < specials.size() && row > plan.queueSize - static_cast<int>(specials.size()) && row <= plan.queueSize) {
            queue.push_back(specials[si++]);
            continue;
        }
        if (ui < used.size()) {
            queue.push_back(used[ui]);
            rowOfNeed.push_back(row);
            ++ui;
        } else {
            queue.push_back({1, any[static_cast<size_t>(rng.pick(static_cast<int>(any.size())))].name});
        }
    }
    ch.shapes = queue;
    ch.queuePos = plan.queuePos;
    ch.queueDir = plan.queueDir;
    ch.queueSize = plan.queueSize;
    if (plan.queuePos == "top") {
        ch.queueX = 320;
        ch.queueY = 120;
    } else if (plan.queueDir == "vertical") {
        ch.queueX = 70;
        ch.queueY = 300 + 60 * plan.queueSize;
    } else {
        ch.queueX = 320;
        ch.queueY = 300;
    }
    size_t drop = 0;
    for (const auto& n : c.needs) {
        Step s = n.step;
        if (s.kind == Step::Kind::drop || s.kind == Step::Kind::use) s.index = rowOfNeed[drop++];
        ch.plan.push_back(s);
    }

    if (plan.rating != Plan::Rating::time) {
        ch.shapes3 = std::max(1, needed);
        ch.shapes2 = two;
    }
    if (plan.rating != Plan::Rating::shapes) {
        const int moves = static_cast<int>(ch.plan.size());
        const int base = 10 + 4 * moves;
        ch.time3 = (base + 4) / 5 * 5;
        ch.time2 = ch.time3 * 2;
    }
    ch.mechanics.push_back(focus == "sealed" ? "eliminate" : focus == "seesaw" ? "nail" : focus == "floating" ? "gravity" : focus);
    if (std::any_of(ch.objects.begin(), ch.objects.end(), [](const Object& o) { return o.body == "static"; }))
        ch.mechanics.push_back("static");
    for (const auto& it : plan.stations) (void)it;
    if (plan.queuePos == "ingame") ch.mechanics.push_back(plan.queueDir == "vertical" ? "verticalQueue" : "ingameQueue");
    for (const auto& s : plan.specials) ch.mechanics.push_back(s);
    ch.name = "Challenge " + std::to_string(pack) + "-" + std::to_string(slot);
    return ch;
}

void Designer::check(const Challenge& c) const {
    const std::string key = std::to_string(c.pack) + "-" + std::to_string(c.number);
    auto has = [&](const std::string& sheet, const std::string& item) {
        return sheet == "1" ? sheet1_.count(item) > 0 : sheet2_.count(item) > 0;
    };
    for (const auto& s : c.shapes)
        if (!has(std::to_string(s.sheet), s.item)) throw std::runtime_error(key + ": no frame " + s.item);
    for (const auto& o : c.objects)
        if (!o.sheet.empty() && !has(o.sheet, o.item)) throw std::runtime_error(key + ": no frame " + o.item);
    if (c.queueSize < 1 || c.queueSize > 5) throw std::runtime_error(key + ": queue size");
    if (c.name.find_first_of(",\n") != std::string::npos) throw std::runtime_error(key + ": a name cannot hold a comma");
    if (c.shapes2 == 0 && c.time3 == 0) throw std::runtime_error(key + ": not rated");
    if (std::none_of(c.objects.begin(), c.objects.end(), [](const Object& o) { return o.type == "target"; }))
        throw std::runtime_error(key + ": no target zone");
}

}  // namespace challengegen
