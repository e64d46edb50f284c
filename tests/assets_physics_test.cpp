// Physics-shape data: one entry and one mask per object frame, sound fixtures, the fixed rows, scaling.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gamePhysics.h"
#include "images/game.h"
#include "images/objects.h"
#include "images/objects2.h"
#include "objects2Physics.h"
#include "objectsPhysics.h"

namespace {

using physicsShapes::Fixture;
using physicsShapes::PhysicsData;

// Checks three physics tables, reached through function pointers that take a scale, first by
// general rules for their fixtures and then by fixed values of single entries. The last part
// matches the two object tables with their sheets and with the alpha of mask images. Coordinates
// are x, y pairs about the frame centre with y pointing down, so clockwise corners give positive
// cross products; area2, the corner test and distanceToFixture all build on that sign. A fixture
// with a radius is treated as a circle around the centre and has no corners.
struct Module {
    const char* label;
    PhysicsData (*data)(double);
};
const Module kModules[] = {{"gamePhysics", gamePhysics::physicsData},
                           {"objectsPhysics", objectsPhysics::physicsData},
                           {"objects2Physics", objects2Physics::physicsData}};

// Shoelace sum, which gives twice the signed area. The square (0,0), (1,0), (1,1), (0,1) adds 0 +
// 1 + 1 + 0 = 2 for an area of 1; the same corners in reverse order give -2. An empty list gives
// 0.
double area2(const std::vector<double>& s) {
    double a = 0;
    size_t n = s.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        a += s[2 * i] * s[2 * j + 1] - s[2 * j] * s[2 * i + 1];
    }
    return a;
}

void PrintTo(const Module& c, std::ostream* os) { *os << c.label; }

class Modules : public ::testing::TestWithParam<Module> {};

TEST_P(Modules, EveryFixtureIsAConvexClockwisePolygonOfThreeToEightCornersOrACircle) {
    PhysicsData d = GetParam().data(0.5);
    // Without this an empty table would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(d.data.empty());
    for (const auto& [name, list] : d.data) {
        ASSERT_FALSE(list.empty()) << name;
        for (size_t k = 0; k < list.size(); ++k) {
            const Fixture& f = list[k];
            SCOPED_TRACE(name + " fixture " + std::to_string(k + 1));
            EXPECT_EQ(f.pe_fixture_id, "");
            EXPECT_EQ(f.filter.categoryBits, 1);
            EXPECT_EQ(f.filter.maskBits, 65535);
            EXPECT_EQ(f.filter.groupIndex, 0);
            EXPECT_GT(f.density, 0);
            if (f.radius) {
                EXPECT_TRUE(f.shape.empty());
                EXPECT_GT(*f.radius, 1);
                continue;
            }
            // Must hold before the corner loop, which reads the numbers in pairs.
            ASSERT_EQ(f.shape.size() % 2, 0u);
            size_t n = f.shape.size() / 2;
            EXPECT_GE(n, 3u);
            EXPECT_LE(n, 8u);
            EXPECT_GT(area2(f.shape), 1.0) << "clockwise on the screen (y down) and not degenerate";
            for (size_t i = 0; i < n; ++i) {
                // Takes the edges i to j and j to l, wrapping past the last corner. Their cross
                // product is positive for a clockwise turn: (0,0), (1,0), (1,1) gives 1*1 - 0*0 =
                // 1. The small negative limit lets corners on a straight line pass despite
                // rounding.
                size_t j = (i + 1) % n, l = (i + 2) % n;
                double ax = f.shape[2 * j] - f.shape[2 * i], ay = f.shape[2 * j + 1] - f.shape[2 * i + 1];
                double bx = f.shape[2 * l] - f.shape[2 * j], by = f.shape[2 * l + 1] - f.shape[2 * j + 1];
                EXPECT_GE(ax * by - ay * bx, -1e-6) << "a reflex corner at vertex " << j + 1;
                EXPECT_GT(std::hypot(ax, ay), 0.2) << "corners too close for the physics engine";
            }
        }
    }
}

TEST_P(Modules, EachCallGivesAnIndependentScaledCopy) {
    // The copy a is changed below, b shows whether that change leaks into another copy, and full
    // is the reference for the scale.
    PhysicsData full = GetParam().data(1), a = GetParam().data(0.5), b = GetParam().data(0.5);
    ASSERT_EQ(a.data.size(), full.data.size());
    auto& [name, list] = *a.data.begin();
    Fixture& f = list.front();
    const Fixture& g = full.data.at(name).front();
    if (f.radius)
        EXPECT_DOUBLE_EQ(*f.radius * 2, *g.radius);
    else
        EXPECT_DOUBLE_EQ(f.shape[0] * 2, g.shape[0]);
    // Has to be read before the loop, because f refers into a and is tripled with the rest. If the
    // first number is 10, a ends up with 30 while b must still hold 10.
    double before = f.radius ? *f.radius : f.shape[0];
    for (auto& [n, fixtures] : a.data)
        for (Fixture& x : fixtures) {
            for (double& v : x.shape) v *= 3;
            if (x.radius) *x.radius *= 3;
        }
    const Fixture& h = b.data.at(name).front();
    EXPECT_DOUBLE_EQ(h.radius ? *h.radius : h.shape[0], before);
    // A new call after the change must still match g, which was taken before it; a table handing
    // out shared storage would return tripled numbers here.
    EXPECT_EQ(GetParam().data(1).data.at(name).front().shape, g.shape) << "the module's own data changed";
}

INSTANTIATE_TEST_SUITE_P(All, Modules, ::testing::ValuesIn(kModules), [](const auto& info) { return std::string(info.param.label); });

TEST(FixedRows, ButtonPartsOfStylesOneAndTwo) {
    PhysicsData d = gamePhysics::physicsData(0.5);
    for (const char* base : {"button1-base", "button2-base"}) {
        const auto& list = d.data.at(base);
        ASSERT_EQ(list.size(), 3u) << base;
        for (const Fixture& f : list) {
            EXPECT_EQ(f.density, 1);
            EXPECT_EQ(f.friction, 0.3);
            EXPECT_EQ(f.bounce, 0);
        }
    }
    // The limits start beyond any real coordinate, so the first corner replaces both. The step of
    // 2 visits the x values alone.
    double lo = 1e9, hi = -1e9;
    for (const Fixture& f : d.data.at("button1-base"))
        for (size_t i = 0; i < f.shape.size(); i += 2) {
            lo = std::min(lo, f.shape[i]);
            hi = std::max(hi, f.shape[i]);
        }
    EXPECT_DOUBLE_EQ(lo, -98.75);
    EXPECT_DOUBLE_EQ(hi, 98.75);
    // Frame numbers start at 1, hence the - 1 for the vector. The shape spans 2 * 98.75 = 197.5
    // units, which fits the frame's 198.
    EXPECT_EQ(images::game::getSheet().frames[*images::game::getFrameIndex("button1-base") - 1].width, 198);
    const auto& cap = d.data.at("button1-off");
    ASSERT_EQ(cap.size(), 2u);
    for (const Fixture& f : cap) {
        EXPECT_EQ(f.density, 2);
        EXPECT_EQ(f.friction, 0.3);
        EXPECT_EQ(f.bounce, 0);
    }
}

TEST(FixedRows, EveryButtonStyleHasItsBaseAndCapAndNothingElse) {
    PhysicsData d = gamePhysics::physicsData(0.5);
    // Eleven styles with two parts make 22, so once the loop finds all of those names there is no
    // room for another entry.
    EXPECT_EQ(d.data.size(), 22u);
    for (int s = 1; s <= 11; ++s) {
        EXPECT_TRUE(d.data.count("button" + std::to_string(s) + "-base")) << s;
        EXPECT_TRUE(d.data.count("button" + std::to_string(s) + "-off")) << s;
    }
}

TEST(FixedRows, TheSchoolBusTheCactusAndTheUnicorn) {
    PhysicsData one = objectsPhysics::physicsData(0.5);
    const auto& bus = one.data.at("1-1");
    ASSERT_EQ(bus.size(), 15u);
    for (size_t k = 0; k < bus.size(); ++k) {
        EXPECT_EQ(bus[k].density, 1);
        // The first nine fixtures share one friction and bounce, the remaining six another.
        // Changing the order of the fixtures breaks this even if their shapes stay the same.
        EXPECT_EQ(bus[k].friction, k < 9 ? 0.3 : 0.1) << k + 1;
        EXPECT_EQ(bus[k].bounce, k < 9 ? 0.1 : 0.5) << k + 1;
    }
    EXPECT_EQ(one.getFixtureId("1-1", 1), "");
    // Fixture numbers start at 1, so with 15 fixtures number 16 is past the end and yields no
    // value, as an unknown frame name does.
    EXPECT_FALSE(one.getFixtureId("1-1", 16).has_value());
    EXPECT_FALSE(one.getFixtureId("no such frame", 1).has_value());
    EXPECT_EQ(one.get("1-1").size(), 15u);
    EXPECT_TRUE(one.get("no such frame").empty());

    PhysicsData two = objects2Physics::physicsData(0.5);
    for (const Fixture& f : two.data.at("99-1")) {
        EXPECT_EQ(f.density, 1.4);
        EXPECT_EQ(f.friction, 1);
        EXPECT_EQ(f.bounce, 0);
    }
    // The unicorn's horn, its fourteenth fixture, is the part that reaches highest.
    const auto& unicorn = two.data.at("99-2");
    ASSERT_GE(unicorn.size(), 14u);
    // Finds the smallest y, which is the highest point because y points down. The odd positions
    // hold the y values; a circle around the centre reaches up to minus its radius.
    auto top = [](const Fixture& f) {
        double t = 1e9;
        for (size_t i = 1; i < f.shape.size(); i += 2) t = std::min(t, f.shape[i]);
        return f.radius ? -*f.radius : t;
    };
    for (size_t k = 0; k < unicorn.size(); ++k)
        if (k != 13) {
            EXPECT_GT(top(unicorn[k]), top(unicorn[13])) << "fixture " << k + 1;
        }
}

// For every frame of an object sheet: a physics entry, a mask at twice the frame's size, and fixtures that
// lie where the mask is opaque, while every opaque part of the mask is close to a fixture.
struct ObjectSheet {
    const char* label;
    const images::Sheet& (*sheet)();
    std::vector<std::string> (*names)();
    PhysicsData (*data)(double);
};
const ObjectSheet kObjectSheets[] = {{"objects", images::objects::getSheet, images::objects::frameNames, objectsPhysics::physicsData},
                                     {"objects2", images::objects2::getSheet, images::objects2::frameNames, objects2Physics::physicsData}};

// Gives 0 for a point inside the fixture, otherwise the distance to its nearest edge. The inside
// test works only for convex polygons with clockwise corners, which the fixture rules above
// demand.
double distanceToFixture(const Fixture& f, double x, double y) {
    if (f.radius) return std::max(0.0, std::hypot(x, y) - *f.radius);
    size_t n = f.shape.size() / 2;
    bool inside = true;
    double best = 1e9;
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        double ax = f.shape[2 * i], ay = f.shape[2 * i + 1], bx = f.shape[2 * j], by = f.shape[2 * j + 1];
        double ex = bx - ax, ey = by - ay;
        if (ex * (y - ay) - ey * (x - ax) < 0) inside = false;
        // The clamp keeps the nearest point on the edge itself. For the edge (0,0) to (10,0) and
        // the point (13,4), t is 130 / 100 = 1.3, cut to 1, so the distance is taken from (10,0)
        // and is 5.
        double t = std::clamp(((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        best = std::min(best, std::hypot(x - ax - t * ex, y - ay - t * ey));
    }
    return inside ? 0 : best;
}

void PrintTo(const ObjectSheet& c, std::ostream* os) { *os << c.label; }

class ObjectSheets : public ::testing::TestWithParam<ObjectSheet> {};

TEST_P(ObjectSheets, EveryFrameHasFixturesAndAMaskThatAgreeWithEachOther) {
    const ObjectSheet& c = GetParam();
    PhysicsData d = c.data(0.5);
    std::vector<std::string> names = c.names();
    // Equal counts, together with the lookup of each name below, rule out physics entries that
    // have no frame.
    EXPECT_EQ(d.data.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        SCOPED_TRACE(name);
        ASSERT_TRUE(d.data.count(name));
        // Relies on the names and the sheet's frames being in the same order.
        const images::Frame& fr = c.sheet().frames[i];
        std::string path = std::string(CAIRNFALL_RESOURCE_DIR) + "/images/masks/" + name + ".png";
        SDL_Surface* raw = IMG_Load(path.c_str());
        ASSERT_NE(raw, nullptr) << path;
        // In RGBA32 the bytes of a pixel lie in the order red, green, blue, alpha on any platform,
        // so alpha can read the fourth byte whatever format the file was stored in.
        SDL_Surface* m = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_EQ(m->w, 2 * fr.width);
        ASSERT_EQ(m->h, 2 * fr.height);
        auto alpha = [&](double x, double y) {  // content units about the frame centre
            // The mask has two pixels per unit: in a frame 40 wide, x = -20 maps to pixel 0 and x
            // = 0 to pixel 40. Rounding down instead of towards zero keeps a point just left of
            // the frame at -1, so it counts as outside.
            int px = static_cast<int>(std::floor((x + fr.width / 2.0) * 2)), py = static_cast<int>(std::floor((y + fr.height / 2.0) * 2));
            if (px < 0 || py < 0 || px >= m->w || py >= m->h) return 0;
            const uint8_t* p = static_cast<const uint8_t*>(m->pixels) + py * m->pitch + px * 4;
            return static_cast<int>(p[3]);
        };
        const auto& list = d.data.at(name);
        for (const Fixture& f : list) {
            // The mean of the corners lies inside a convex polygon. For a circle the loop does not
            // run and the point stays at 0, 0, the circle's own centre.
            double cx = 0, cy = 0;
            size_t n = f.shape.size() / 2;
            for (size_t k = 0; k < n; ++k) {
                cx += f.shape[2 * k] / n;
                cy += f.shape[2 * k + 1] / n;
                EXPECT_LE(std::fabs(f.shape[2 * k]), fr.width / 2.0 + 0.01);
                EXPECT_LE(std::fabs(f.shape[2 * k + 1]), fr.height / 2.0 + 0.01);
            }
            EXPECT_GT(alpha(cx, cy), 128) << "a fixture where the picture is transparent";
        }
        for (double y = -fr.height / 2.0; y < fr.height / 2.0; y += 1.5)
            for (double x = -fr.width / 2.0; x < fr.width / 2.0; x += 1.5) {
                // Skips soft, partly transparent edge pixels, so only solid picture has to lie
                // within 3 units of a fixture.
                if (alpha(x, y) < 250) continue;
                double best = 1e9;
                for (const Fixture& f : list) best = std::min(best, distanceToFixture(f, x, y));
                ASSERT_LE(best, 3.0) << "picture without a fixture at " << x << ", " << y;
            }
        SDL_FreeSurface(m);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ObjectSheets, ::testing::ValuesIn(kObjectSheets), [](const auto& info) { return std::string(info.param.label); });

}  // namespace
