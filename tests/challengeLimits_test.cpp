// Hostile challenge records: numbers far out of range, slivers and spikes never take the game down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modules/levelBuilder.h"
#include "modules/worldObjects.h"
#include "playWorld.h"

namespace physics = platform::physics;
using physics::BodyType;
using physics::FixtureDef;
using playworld::ChallengeRecord;
using playworld::ChallengeRow;
using playworld::PlayWorld;
using playworld::rectangleRow;
using playworld::settingsRow;

namespace {

bool finite(physics::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Walks every body in the world, so a hostile body that spoils the ground or a neighbour is caught
// too.
void expectEveryBodyFinite() {
    for (const auto& b : physics::bodies()) {
        EXPECT_TRUE(finite(b->position())) << b->position().x << ", " << b->position().y;
        EXPECT_TRUE(std::isfinite(b->rotation()));
    }
}

// --- the physics layer on its own ---

struct BodyCase {
    // Also serves as the test's name, so it may hold letters, digits and underscores only.
    const char* name;
    BodyType type;
    double x, y, rotation;
    FixtureDef fixture;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BodyCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

// `shape` is a flat list of alternating x and y: {0, 0, 100, 0, 50, 3e6} is a triangle.
FixtureDef polygon(std::vector<double> shape) {
    FixtureDef f;
    f.shape = std::move(shape);
    return f;
}
FixtureDef circle(double r) {
    FixtureDef f;
    f.radius = r;
    return f;
}
// The box is an ordinary 40 x 40, so whatever goes wrong comes from the material numbers.
FixtureDef material(double density, double friction, double bounce) {
    FixtureDef f = FixtureDef::box(40, 40);
    f.density = density;
    f.friction = friction;
    f.bounce = bounce;
    return f;
}

class HostileBodies : public ::testing::TestWithParam<BodyCase> {
protected:
    void SetUp() override {
        // Stopping first gives each case a new world even if one was still running, and the scale
        // is set before any body is made. At 30 units to the metre a 60-unit side is 2 m long.
        physics::stop();
        physics::setScale(30);
        physics::start();
    }
    void TearDown() override { physics::stop(); }
};

TEST_P(HostileBodies, NeverReachBox2DsAssertionsAndStayFinite) {
    const auto& c = GetParam();
    physics::addBody(BodyType::staticBody, 320, 900, 0, {FixtureDef::box(1000, 20)});
    auto body = physics::addBody(c.type, c.x, c.y, c.rotation, {c.fixture});
    // Even a hostile definition must yield a body; refusing it is left to the level builder,
    // tested further down.
    ASSERT_TRUE(body);
    for (int i = 0; i < 30; ++i) physics::step();
    expectEveryBodyFinite();
    // The setters get the same treatment as the constructor's numbers. 1e300 fits a double but not
    // the 32-bit floats Box2D computes with, whose largest value is about 3.4e38.
    body->setLinearVelocity(1e300, -1e300);
    body->setAngularVelocity(1e300);
    body->setPosition(1e300, 1e300);
    for (int i = 0; i < 5; ++i) physics::step();
    expectEveryBodyFinite();
}

constexpr double inf = std::numeric_limits<double>::infinity();

// Each case pushes one property out of range and keeps the rest ordinary. At 30 units to the metre
// longSliver is 100,000 m tall, and smallAndFarOffCentre is a triangle of half a square unit lying
// over 3,000 m from its origin on either axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileBodies,
    ::testing::Values(
        BodyCase{"longSliver", BodyType::dynamicBody, 320, 400, 0, polygon({0, 0, 100, 0, 50, 3e6})},
        BodyCase{"longSliverStatic", BodyType::staticBody, 320, 400, 0, polygon({0, 0, 100, 0, 50, 3e6})},
        BodyCase{"thinNeedle", BodyType::dynamicBody, 320, 400, 0, polygon({0, 0, 200000, 0.5, 200000, 1})},
        BodyCase{"smallAndFarOffCentre", BodyType::dynamicBody, 320, 400, 0,
                 polygon({100000, 100000, 100001, 100000, 100001, 100001})},
        BodyCase{"hugeCircle", BodyType::dynamicBody, 320, 400, 0, circle(1e300)},
        BodyCase{"infiniteCircle", BodyType::dynamicBody, 320, 400, 0, circle(inf)},
        BodyCase{"hugeX", BodyType::dynamicBody, 1e300, 400, 0, FixtureDef::box(40, 40)},
        BodyCase{"hugeRotation", BodyType::dynamicBody, 320, 400, 1e300, FixtureDef::box(40, 40)},
        BodyCase{"infiniteRotation", BodyType::dynamicBody, 320, 400, inf, FixtureDef::box(40, 40)},
        BodyCase{"hugeDensity", BodyType::dynamicBody, 320, 400, 0, material(1e300, 0.3, 0.2)},
        BodyCase{"negativeDensity", BodyType::dynamicBody, 320, 400, 0, material(-5, 0.3, 0.2)},
        BodyCase{"hugeFrictionAndBounce", BodyType::dynamicBody, 320, 400, 0, material(1, 1e300, 1e300)}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the hostile cases: whatever bounds they need must not change the mass of
// normal shapes.
TEST(HostileBodiesShape, OrdinaryShapesKeepTheirMass) {
    physics::stop();
    physics::setScale(30);
    physics::start();
    auto box = physics::addBody(BodyType::dynamicBody, 320, 400, 0, {FixtureDef::box(60, 30)});
    EXPECT_NEAR(box->mass(), 2.0, 1e-4);  // 2 m x 1 m at density 1
    auto ring = physics::addBody(BodyType::dynamicBody, 320, 400, 0, {circle(30)});
    // A radius of 30 units is 1 m, so at density 1 the mass equals the area, pi.
    EXPECT_NEAR(ring->mass(), 3.14159, 1e-3);
    physics::stop();
}

// --- challenge rows through the level builder ---

ChallengeRecord withObject(ChallengeRow row) {
    // Two blank settings rows come first, so `row` is the third and its object is found under key
    // 3.
    return {settingsRow(" ", " ", " "), settingsRow(" ", " ", " "), std::move(row)};
}

ChallengeRow polygonRow(const std::vector<double>& vertices, std::string bodyType = "dynamic") {
    auto row = rectangleRow("world", "friendly", 320, 400, 0, 0, std::move(bodyType));
    // Turns the rectangle's row into a polygon: the shape's name sits in the third column, and the
    // vertices follow the rectangle's columns as text, x and y in turn.
    row[2] = "polygon";
    for (double v : vertices) row.push_back(modules::numberFormat::format(v));
    return row;
}

// A clockwise ring of `n` vertices, radius 100, with vertex `spike` (if any) pulled out to `far`.
std::vector<double> ring(int n, int spike = -1, platform::Point far = {}) {
    // With n = 4 the vertices are (400, 400), (300, 500), (200, 400) and (300, 300): from the
    // right over the bottom, as y grows downwards. The default spike of -1 matches no index.
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979 * i / n;
        if (i == spike)
            v.insert(v.end(), {far.x, far.y});
        else
            v.insert(v.end(), {300 + 100 * std::cos(t), 400 + 100 * std::sin(t)});
    }
    return v;
}

// Columns count from 1, so column 8 is row[7]. The row is taken by value and returned, which lets
// calls be nested to change several columns.
ChallengeRow withColumn(ChallengeRow row, std::size_t column, std::string value) {
    // A short row is padded with empty strings up to the column, so the index below is valid.
    if (row.size() < column) row.resize(column);
    row[column - 1] = std::move(value);
    return row;
}

struct RowCase {
    const char* name;
    ChallengeRow row;
    bool built;  // whether the object is expected in the play
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class HostileRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(HostileRows, AreLeftOutOrBuiltWithinBounds) {
    PlayWorld w;
    w.build(withObject(GetParam().row));
    auto it = w.t->object.find(3);
    auto object = it == w.t->object.end() ? nullptr : std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(it->second);
    // An object without a physics body counts as not built. The cast gives null for anything that
    // is not a WorldObject.
    EXPECT_EQ(object && object->physicsBody, GetParam().built);
    // Runs for refused rows as well: the play must start and go on without the object.
    w.startPlay();
    w.harness.step(30);
    expectEveryBodyFinite();
}

ChallengeRow dynamicBox() { return rectangleRow("world", "friendly", 320, 400, 60, 40, "dynamic"); }

// The cases mark both sides of the limits: 200 vertices are built and 201 refused, a sliver
// reaching y 9000 is built and one reaching 5,000,000 is not. A single column out of range is
// enough to leave the whole row out.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileRows,
    ::testing::Values(
        RowCase{"ordinary", dynamicBox(), true},
        RowCase{"longSliverPolygon", polygonRow({100, 200, 300, 200, 200, 5000000}), false},
        RowCase{"sliverWithinRange", polygonRow({100, 200, 300, 200, 200.001, 9000, 200, 9000}), true},
        RowCase{"hugeCircle", withColumn(withColumn(dynamicBox(), 3, "circle"), 8, "1e300"), false},
        RowCase{"hugeX", withColumn(dynamicBox(), 6, "1e300"), false},
        RowCase{"hugeRotation", withColumn(dynamicBox(), 10, "1e300"), false},
        RowCase{"hugeDensity", withColumn(dynamicBox(), 12, "1e300"), false},
        RowCase{"negativeFriction", withColumn(dynamicBox(), 13, "-1"), false},
        RowCase{"hugeBounce", withColumn(dynamicBox(), 14, "1e300"), false},
        RowCase{"hugePin", withColumn(withColumn(dynamicBox(), 15, "1e300"), 16, "5"), false},
        RowCase{"hugeSheetNumber", withColumn(withColumn(dynamicBox(), 2, "1e300"), 3, "1-1"), false},
        RowCase{"manyVertices", polygonRow(ring(200)), true},
        RowCase{"spikeFarBelow", polygonRow(ring(49, 12, {310, 2232}), "static"), true},
        RowCase{"spikeFarAbove", polygonRow(ring(49, 30, {300, -9000}), "kinematic"), true},
        RowCase{"tooManyVertices", polygonRow(ring(201)), false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(ChallengeLimits, RowsBeyondTheLimitAreNotBuilt) {
    PlayWorld w;
    ChallengeRecord r{settingsRow(" ", " ", " "), settingsRow(" ", " ", " ")};
    // Sixty boxes to a line, 6 wide and 10 apart, so they never touch: box 0 is at (20, 100), box
    // 60 starts the next line at (20, 110).
    for (int i = 0; i < 700; ++i)
        r.push_back(rectangleRow("world", "friendly", 20 + (i % 60) * 10, 100 + (i / 60) * 10, 6, 6, "static"));
    w.build(r);
    // The limit counts the two settings rows too. Objects are keyed by row number from 3 on, so
    // the highest key is the limit itself and the number of objects is two less.
    EXPECT_EQ(w.t->object.size(), static_cast<std::size_t>(modules::levelBuilder::limits::rows - 2));
    EXPECT_EQ(w.t->object.rbegin()->first, modules::levelBuilder::limits::rows);
}

} // namespace
