/*
 * Checks the physics world as a whole: falling and resting, pausing, stopping, scale, body flags,
 * sensors, the repair of awkward shapes and the list of debug shapes. Each test adds bodies to the
 * one global world, steps it and reads the results back through the body handles. Lengths are
 * content units, and the scale says how many make a metre, so masses follow from area divided by
 * scale squared. The fixture stops the world before and after each test, because settings and
 * bodies are shared by all callers.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace physics = platform::physics;
using physics::BodyType;
using physics::FixtureDef;

namespace {

class PhysicsWorld : public ::testing::Test {
protected:
    void SetUp() override {
        physics::stop();
        // The scale can no longer change once a body exists, so it is set right after the stop,
        // while the world is empty.
        physics::setScale(30);
        physics::start();
        physics::setGravity(0, 12);
        physics::setPositionIterations(10);
        physics::setVelocityIterations(4);
    }
    void TearDown() override { physics::stop(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            physics::step();
    }
    // A static floor whose top edge is at y = 500.
    static std::shared_ptr<physics::Body> floor() {
        return physics::addBody(BodyType::staticBody, 320, 510, 0, {FixtureDef::box(1000, 20)});
    }
};

TEST_F(PhysicsWorld, BoxFallsUnderGravityAndRestsOnTheFloor) {
    floor();
    auto box = physics::addBody(BodyType::dynamicBody, 320, 100, 0, {FixtureDef::box(30, 30)});
    // Semi-implicit Euler at 1/60 s: after n steps the fall is g dt^2 n (n + 1) / 2 metres.
    steps(30);
    const double g = 12 * 30;  // content units per second squared
    // 360 / 3600 x 30 x 31 / 2 = 46.5 units, where the exact parabola would give 45. The box is
    // then at 146.5, still far above the floor, so no contact disturbs the figure.
    EXPECT_NEAR(box->position().y - 100, g / 3600 * 30 * 31 / 2, 0.01);
    EXPECT_NEAR(box->linearVelocity().y, g * 30 / 60, 0.01);
    EXPECT_NEAR(box->mass(), 1.0, 1e-6);  // one square metre of density 1

    // Touching down at a centre of 485 takes a fall of 385 units, about 88 frames in all, which
    // leaves the rest for settling.
    steps(240);
    // Resting on the floor's top edge (Box2D keeps polygons a skin of about 0.3 units apart).
    EXPECT_NEAR(box->position().y, 500 - 15, 1.0);
    EXPECT_NEAR(box->position().x, 320, 0.01);
    EXPECT_NEAR(box->linearVelocity().y, 0, 0.5);
    EXPECT_NEAR(box->rotation(), 0, 0.1);
}

TEST_F(PhysicsWorld, PausedWorldDoesNotMoveAndStartIsHarmlessToRepeat) {
    auto box = physics::addBody(BodyType::dynamicBody, 100, 100, 0, {FixtureDef::box(30, 30)});
    physics::pause();
    steps(10);
    EXPECT_NEAR(box->position().y, 100, 1e-4);
    physics::start();
    // The second start comes while the world is already running. The box handle must still move
    // afterwards, so a repeated start may not replace the world.
    physics::start();
    physics::setScale(30);
    steps(10);
    EXPECT_GT(box->position().y, 100);
    EXPECT_TRUE(physics::isRunning());
}

TEST_F(PhysicsWorld, GravityChangeReachesSleepingBodies) {
    floor();
    auto box = physics::addBody(BodyType::dynamicBody, 320, 470, 0, {FixtureDef::box(30, 30)});
    steps(300);
    // The test proves nothing unless the box is asleep first: a sleeping body is left out of the
    // simulation, so it rises later only if the gravity change wakes it.
    ASSERT_FALSE(box->isAwake());  // settled and asleep
    physics::setGravity(0, -12);
    steps(30);
    // From its rest near 485 the box rises about 46 units in 30 frames, well past its starting
    // height of 470.
    EXPECT_LT(box->position().y, 470);
}

TEST_F(PhysicsWorld, StopRemovesEverythingAndRestoresDefaults) {
    auto a = physics::addBody(BodyType::dynamicBody, 0, 0, 0, {FixtureDef::box(10, 10)});
    auto b = physics::addBody(BodyType::staticBody, 0, 50, 0, {FixtureDef::box(10, 10)});
    auto pivot = physics::newPivot(a, b, 0, 25);
    // A mode other than the default is set so that the check after the stop can see it reset.
    physics::setDrawMode("hybrid");
    physics::stop();
    EXPECT_TRUE(a->isRemoved());
    EXPECT_TRUE(pivot->isRemoved());
    EXPECT_TRUE(physics::bodies().empty());
    EXPECT_FALSE(physics::isRunning());
    EXPECT_EQ(physics::gravity().y, 9.8);
    EXPECT_EQ(physics::velocityIterations(), 8);
    EXPECT_EQ(physics::positionIterations(), 3);
    EXPECT_EQ(physics::drawMode(), "normal");
    // Handles of a stopped world stay harmless.
    a->setLinearVelocity(1, 1);
    a->remove();
    pivot->remove();
    // A handle whose body is gone reports a mass of 0.
    EXPECT_EQ(a->mass(), 0);
}

TEST_F(PhysicsWorld, ScaleIsFixedOnceBodiesExist) {
    // The fixture's world is stopped so that the new scale is set with no bodies present.
    physics::stop();
    physics::setScale(60);
    EXPECT_EQ(physics::scale(), 60);
    auto box = physics::addBody(BodyType::dynamicBody, 0, 0, 0, {FixtureDef::box(60, 60)});
    // 60 x 60 units at 60 to the metre is one square metre, so 1 kg; at the fixture's scale of 30
    // it would be 4 kg.
    EXPECT_NEAR(box->mass(), 1.0, 1e-6);
    physics::setScale(30);
    EXPECT_EQ(physics::scale(), 60);
}

TEST_F(PhysicsWorld, BodyFlagsAndVelocities) {
    auto box = physics::addBody(BodyType::dynamicBody, 0, 0, 0, {FixtureDef::box(30, 30)});
    // With gravity off and sleep forbidden, one second of stepping moves the box by exactly its
    // velocity: 60 right, 30 up and a turn of 90 degrees.
    box->setGravityScale(0);
    box->setSleepingAllowed(false);
    box->setLinearVelocity(60, -30);
    box->setAngularVelocity(90);
    steps(60);
    EXPECT_NEAR(box->position().x, 60, 0.01);
    EXPECT_NEAR(box->position().y, -30, 0.01);
    EXPECT_NEAR(box->rotation(), 90, 0.01);
    EXPECT_FALSE(box->isSleepingAllowed());
    EXPECT_EQ(box->gravityScale(), 0);
    box->setPosition(200, 300);
    box->setRotation(45);
    // No step runs in between, so a new position and rotation must be readable at once.
    EXPECT_NEAR(box->position().x, 200, 1e-4);
    EXPECT_NEAR(box->rotation(), 45, 1e-4);
}

TEST_F(PhysicsWorld, SensorBodyFallsThroughAndCanTurnSolidAgain) {
    floor();
    auto box = physics::addBody(BodyType::dynamicBody, 320, 470, 0, {FixtureDef::box(30, 30)});
    box->setSensor(true);
    EXPECT_TRUE(box->isSensor());
    steps(60);
    // The floor spans y 500 to 520. A solid box would stop at 485, while a free fall of 60 frames
    // brings the sensor to about 653.
    EXPECT_GT(box->position().y, 520);
    box->setSensor(false);
    EXPECT_FALSE(box->isSensor());
}

struct BadShape {
    const char* name;
    FixtureDef def;
    // False when nothing usable is left of the shape; the body then exists without mass.
    bool makesFixture;
};

void PrintTo(const BadShape& c, std::ostream* os) { *os << c.name; }

class PhysicsShapes : public PhysicsWorld, public ::testing::WithParamInterface<BadShape> {};

// Shapes Box2D would reject never reach it: they are repaired or skipped, and the body still works.
TEST_P(PhysicsShapes, AwkwardPolygonsAreRepairedOrSkipped) {
    const auto& c = GetParam();
    auto body = physics::addBody(BodyType::dynamicBody, 0, 0, 0, {c.def});
    ASSERT_TRUE(body);
    // The count follows the definitions passed in, not the fixtures made: it is 1 for a skipped
    // shape and also for a concave one that needs several pieces.
    EXPECT_EQ(body->elementCount(), 1);
    EXPECT_EQ(body->mass() > 0, c.makesFixture);
    physics::step();
}

// The numbers are a flat list of x, y pairs, relative to the body's position.
FixtureDef poly(std::vector<double> v) {
    FixtureDef d;
    d.shape = std::move(v);
    return d;
}
FixtureDef circle(double r) {
    FixtureDef d;
    d.radius = r;
    return d;
}

// A Box2D polygon must be convex, have area and, by default, hold at most eight vertices. The
// first four rows have no area and end without a fixture. The others can be saved: by turning the
// winding round, by splitting the L and the twelve-sided shape, or by dropping the doubled corner.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsShapes,
    ::testing::Values(BadShape{"collinear", poly({0, 0, 10, 0, 20, 0}), false},
                      BadShape{"repeatedPoints", poly({0, 0, 0, 0, 0, 0, 0, 0}), false},
                      BadShape{"twoPoints", poly({0, 0, 10, 10}), false},
                      BadShape{"zeroRadius", circle(0), false},
                      BadShape{"counterClockwiseSquare", poly({0, 0, 0, 30, 30, 30, 30, 0}), true},
                      BadShape{"concaveL", poly({0, 0, 100, 0, 100, 50, 50, 50, 50, 100, 0, 100}), true},
                      BadShape{"twelveGon", poly({30, 0, 60, 0, 80, 10, 90, 30, 90, 60, 80, 80, 60, 90, 30, 90,
                                                  10, 80, 0, 60, 0, 30, 10, 10}),
                               true},
                      BadShape{"duplicateCorner", poly({0, 0, 30, 0, 30, 0, 30, 30, 0, 30}), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorld, ConcavePolygonKeepsItsAreaAndOneElementNumber) {
    // An L of 7500 square units: the mass says every part of it became a fixture.
    auto body = physics::addBody(BodyType::dynamicBody, 0, 0, 0,
                                 {poly({0, 0, 100, 0, 100, 50, 50, 50, 50, 100, 0, 100})});
    // 100 x 50 plus 50 x 50 is 7500 square units, or 8.33 kg. A hull over the notch would cover
    // 8750 and weigh 9.72 kg, and a lost piece would weigh less, so either mistake shows.
    EXPECT_NEAR(body->mass(), 7500.0 / 900.0, 1e-3);
}

TEST_F(PhysicsWorld, HybridModeListsTheShapesInContentCoordinates) {
    physics::addBody(BodyType::dynamicBody, 100, 200, 0, {FixtureDef::box(30, 30), circle(10)});
    EXPECT_TRUE(physics::debugShapes().empty());
    physics::setDrawMode("hybrid");
    // An unknown mode name is ignored and the previous mode stays.
    physics::setDrawMode("sparkly");
    EXPECT_EQ(physics::drawMode(), "hybrid");
    const auto shapes = physics::debugShapes();
    ASSERT_EQ(shapes.size(), 2u);
    // The loop does not assume which shape comes first. A circle's first point is its centre; a
    // box lists its four corners, each 15 units from the body's centre on both axes.
    for (const auto& s : shapes) {
        if (s.isCircle) {
            EXPECT_NEAR(s.points[0].x, 100, 1e-3);
            EXPECT_NEAR(s.points[0].y, 200, 1e-3);
        } else {
            ASSERT_EQ(s.points.size(), 4u);
            for (const auto& p : s.points) {
                EXPECT_NEAR(std::abs(p.x - 100), 15, 1e-3);
                EXPECT_NEAR(std::abs(p.y - 200), 15, 1e-3);
            }
        }
    }
    EXPECT_NE(shapes[0].isCircle, shapes[1].isCircle);
}

} // namespace
