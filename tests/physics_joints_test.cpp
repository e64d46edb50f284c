/*
 * Builds small bodies, joins them with touch, piston, weld, pivot and friction joints, steps the
 * world a fixed number of frames and compares where they settle with hand-worked mechanics. There
 * is one global world, so the fixture stops and restarts it around each test and no body or
 * setting carries over. Positions are content units with y growing downwards, while gravity, mass
 * and force are metric; the expected values count 30 units to a metre and 60 steps to a second.
 * The last test checks what joint handles do once their body is gone.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

namespace physics = platform::physics;
using physics::BodyType;
using physics::FixtureDef;

namespace {

class PhysicsJoints : public ::testing::Test {
protected:
    // Stopping puts gravity and the iteration counts back to their defaults, so the test's own
    // values have to be set after it.
    void SetUp() override {
        physics::stop();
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
    // The position is the box's centre. At 30 units to a metre the default 30 x 30 box is one
    // square metre and weighs 1 kg, which the force figures in the tests rely on. Zero bounce
    // keeps contacts from adding a rebound.
    static std::shared_ptr<physics::Body> box(BodyType type, double x, double y, double w = 30, double h = 30) {
        FixtureDef d = FixtureDef::box(w, h);
        d.bounce = 0;
        return physics::addBody(type, x, y, 0, {d});
    }
};

// The touch joint pulls the grabbed point to the target and holds it there, sagging under gravity by
// g / (2 pi f)^2, the rest length of a spring of that frequency.
TEST_F(PhysicsJoints, TouchJointDragsTheBodyToItsTarget) {
    auto b = box(BodyType::dynamicBody, 100, 400);
    const double frequency = 1.5;
    // The force limit is 150 N for a body weighing 12 N, so the spring alone decides where it
    // settles.
    auto touch = physics::newTouch(b, 100, 400, {frequency, 0.7, b->mass() * 100 * 1.5});
    ASSERT_TRUE(touch);
    EXPECT_NEAR(touch->target().x, 100, 1e-4);
    touch->setTarget(300, 200);
    EXPECT_NEAR(touch->target().x, 300, 1e-4);
    EXPECT_NEAR(touch->target().y, 200, 1e-4);
    steps(600);
    const double omega = 2 * std::numbers::pi * frequency;
    EXPECT_NEAR(b->position().x, 300, 0.5);
    // With omega = 2 pi 1.5 = 9.42, the sag is 12 / 88.8 = 0.135 m, or about 4.05 units, so the
    // body rests near y = 204.05.
    EXPECT_NEAR(b->position().y, 200 + 12 / (omega * omega) * 30, 0.5);
    EXPECT_DOUBLE_EQ(touch->frequency(), frequency);
    EXPECT_NEAR(touch->maxForce(), b->mass() * 150, 1e-3);

    // A joint made anew at its current target grips the body at that point, which then sags once more.
    const auto where = b->position();
    const auto target = touch->target();
    touch->remove();
    // The grip is now at y = 200, about 4 units above the body's centre. The gripped point sags to
    // 204.05 and the centre goes with it to about 208.1.
    auto again = physics::newTouch(b, target.x, target.y, {frequency, 0.7, b->mass() * 150});
    steps(600);
    EXPECT_NEAR(again->anchorB().y, 200 + 12 / (omega * omega) * 30, 0.5);
    EXPECT_NEAR(b->position().x, where.x, 0.5);
    EXPECT_NEAR(b->position().y, where.y + 12 / (omega * omega) * 30, 0.5);
}

TEST_F(PhysicsJoints, TouchJointForceLimitLetsAHeavyBodyHang) {
    auto b = box(BodyType::dynamicBody, 100, 400);
    // Less than its weight (1 kg x 12 m/s^2): the body cannot be lifted.
    auto touch = physics::newTouch(b, 100, 400, {5, 0.7, 6.0});
    touch->setTarget(100, 100);
    steps(120);
    // y grows downwards, so a larger y means the body sank although its target lies 300 units
    // above it.
    EXPECT_GT(b->position().y, 400);
}

// Translation counts from where the cap stood when the joint was made, so 0 is its starting place
// and 20 is the lower end.
struct PistonCase {
    const char* name;
    bool limits;
    bool motor;
    double speed;  // content units per second, positive down the axis
    int frames;
    double lowest, highest;  // expected translation range, content units
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failures instead of the raw bytes of the struct.
void PrintTo(const PistonCase& c, std::ostream* os) { *os << c.name; }

class PhysicsPiston : public PhysicsJoints, public ::testing::WithParamInterface<PistonCase> {};

// A cap above a static base on a vertical piston (axis down the screen), limits 0..20, motor force 1000 N.
TEST_P(PhysicsPiston, MotorAndLimitsHoldTheCap) {
    const auto& c = GetParam();
    auto base = box(BodyType::staticBody, 320, 520, 200, 20);
    auto cap = box(BodyType::dynamicBody, 320, 480, 100, 20);
    // The last two arguments give the axis direction, here straight down.
    auto piston = physics::newPiston(base, cap, 320, 500, 0, 20);
    ASSERT_TRUE(piston);
    piston->setLimits(0, 20);
    piston->setLimitEnabled(c.limits);
    piston->setMotorEnabled(c.motor);
    piston->setMotorSpeed(c.speed);
    // The cap is 100 x 20 units, about 2.2 kg or 27 N of weight, so the motor easily overpowers
    // gravity in either direction.
    piston->setMaxMotorForce(1000);
    steps(c.frames);
    EXPECT_GE(piston->translation(), c.lowest);
    EXPECT_LE(piston->translation(), c.highest);
    EXPECT_NEAR(cap->position().x, 320, 0.01);  // it only ever slides along the axis
    EXPECT_NEAR(cap->rotation(), 0, 0.01);
    EXPECT_EQ(piston->isLimitEnabled(), c.limits);
    EXPECT_NEAR(piston->upperLimit(), 20, 1e-4);
}

// At 400 units per second the motor would travel 400 units in 60 frames, so only a limit can hold
// it at 0 or 20. Without limits a free fall of 60 frames covers about 183 units; passing 60 also
// shows that the joined bodies do not collide, since the gap to the base is only 20. The last row
// moves 60 units per second for half a second, hence 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsPiston,
    ::testing::Values(PistonCase{"motorPushesBackToTheRest", true, true, -400, 60, -0.2, 0.2},
                      PistonCase{"motorDrivesToTheLowerEnd", true, true, 400, 60, 19.8, 20.2},
                      PistonCase{"gravityAloneStopsAtTheLimit", true, false, 0, 120, 19.8, 20.2},
                      PistonCase{"withoutLimitsItFallsOn", false, false, 0, 60, 60, 1e9},
                      PistonCase{"speedIsInContentUnitsPerSecond", false, true, 60, 30, 29, 31}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsJoints, WeldPivotAndFrictionHold) {
    auto anchor = box(BodyType::staticBody, 320, 100);
    auto welded = box(BodyType::dynamicBody, 350, 100);
    auto weld = physics::newWeld(anchor, welded, 335, 100);
    auto swinging = box(BodyType::dynamicBody, 320, 200, 60, 10);
    auto pivot = physics::newPivot(anchor, swinging, 290, 200);  // pinned at its left end
    auto spinner = box(BodyType::dynamicBody, 500, 100);
    spinner->setGravityScale(0);
    auto pin = physics::newPivot(anchor, spinner, 500, 100);
    auto friction = physics::newFriction(anchor, spinner, 500, 100);
    friction->setMaxTorque(200);
    spinner->setAngularVelocity(720);
    steps(120);
    EXPECT_NEAR(welded->position().x, 350, 0.5);
    EXPECT_NEAR(welded->position().y, 100, 0.5);
    const auto p = swinging->position();
    // The bar is 60 long and pinned at one end, so its centre must stay 30 units from the pin
    // however far it swings.
    EXPECT_NEAR(std::hypot(p.x - 290, p.y - 200), 30, 0.5);
    EXPECT_GT(p.y, 200);  // it swung down
    EXPECT_NEAR(spinner->angularVelocity(), 0, 1);
    EXPECT_DOUBLE_EQ(friction->maxTorque(), 200);
    EXPECT_NEAR(pivot->anchorA().x, 290, 0.5);
}

// The friction joint is removed by hand first and the others go with their body, so the loop calls
// remove again on joints that ended both ways.
TEST_F(PhysicsJoints, RemovingABodyEndsItsJointsAndLaterRemovalsAreHarmless) {
    auto a = box(BodyType::staticBody, 0, 0);
    auto b = box(BodyType::dynamicBody, 0, 40);
    auto pivot = physics::newPivot(a, b, 0, 20);
    auto friction = physics::newFriction(a, b, 0, 20);
    auto touch = physics::newTouch(b, 0, 40);
    auto weld = physics::newWeld(a, b, 0, 20, {20, 0.7});
    friction->remove();
    EXPECT_TRUE(friction->isRemoved());
    b->remove();
    for (const auto& j : std::vector<std::shared_ptr<physics::Joint>>{pivot, friction, touch, weld}) {
        EXPECT_TRUE(j->isRemoved());
        j->remove();
    }
    touch->setTarget(5, 5);
    // The target set on a removed joint is not taken: x reads 0, not 5.
    EXPECT_EQ(touch->target().x, 0);
    EXPECT_FALSE(physics::newPivot(a, b, 0, 0));  // removed body: no joint
    EXPECT_FALSE(physics::newTouch(nullptr, 0, 0));
    EXPECT_FALSE(physics::newPiston(a, box(BodyType::dynamicBody, 0, 0), 0, 0, 0, 0));  // no axis
    // Stepping afterwards shows the world still runs after the removals and the refused joints.
    steps(2);
}

} // namespace
