#include "platform/physics/physics.h"
#include "platform/physics/world.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace physics = platform::physics;
using physics::BodyType;
using physics::FixtureDef;
using physics::Phase;

namespace {

struct Seen {
    Phase phase;
    physics::Body* other;
    int self, otherElement;
    double x, y;
};

class PhysicsContacts : public ::testing::Test {
protected:
    void SetUp() override {
        physics::stop();
        physics::start();
        physics::setGravity(0, 12);
    }
    void TearDown() override { physics::stop(); }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            physics::step();
    }
    static void record(const std::shared_ptr<physics::Body>& body, std::vector<Seen>& log) {
        body->addCollisionListener([&log](const physics::CollisionEvent& e) {
            log.push_back({e.phase, e.other.get(), e.selfElement, e.otherElement, e.x, e.y});
        });
    }
    static FixtureDef boxAt(double cx, double cy, double w, double h) {
        FixtureDef d;
        d.bounce = 0;
        d.shape = {cx - w / 2, cy - h / 2, cx + w / 2, cy - h / 2, cx + w / 2, cy + h / 2, cx - w / 2, cy + h / 2};
        return d;
    }
    // Floor top at y = 500; element 1 lies far to the left, element 2 under x = 320.
    static std::shared_ptr<physics::Body> floor() {
        return physics::addBody(BodyType::staticBody, 320, 510, 0,
                                {boxAt(-600, 0, 100, 20), boxAt(0, 0, 400, 20)});
    }
    // Element 1 a small block far above the box, element 2 the 30 x 30 box itself.
    static std::shared_ptr<physics::Body> box(double x, double y) {
        return physics::addBody(BodyType::dynamicBody, x, y, 0, {boxAt(0, -200, 10, 10), boxAt(0, 0, 30, 30)});
    }
};

TEST_F(PhysicsContacts, BeganAndEndedCarryElementsAndThePoint) {
    auto f = floor();
    auto b = box(320, 400);
    std::vector<Seen> onFloor, onBox;
    record(f, onFloor);
    record(b, onBox);
    steps(120);
    ASSERT_EQ(onBox.size(), 1u);
    EXPECT_EQ(onBox[0].phase, Phase::began);
    EXPECT_EQ(onBox[0].other, f.get());
    EXPECT_EQ(onBox[0].self, 2);
    EXPECT_EQ(onBox[0].otherElement, 2);
    EXPECT_NEAR(onBox[0].y, 500, 1.0);
    EXPECT_NEAR(onBox[0].x, 320, 15.01);
    ASSERT_EQ(onFloor.size(), 1u);
    EXPECT_EQ(onFloor[0].self, 2);
    EXPECT_EQ(onFloor[0].otherElement, 2);
    EXPECT_EQ(onFloor[0].other, b.get());

    b->setPosition(320, 100);  // lift it clear
    physics::step();
    ASSERT_EQ(onBox.size(), 2u);
    EXPECT_EQ(onBox[1].phase, Phase::ended);
    ASSERT_EQ(onFloor.size(), 2u);
    EXPECT_EQ(onFloor[1].phase, Phase::ended);
}

TEST_F(PhysicsContacts, OnlyBodiesWithADynamicOneMeet) {
    auto f = floor();
    auto k = physics::addBody(BodyType::kinematicBody, 320, 400, 0, {FixtureDef::box(30, 30)});
    auto k2 = physics::addBody(BodyType::kinematicBody, 320, 400, 0, {FixtureDef::box(30, 30)});
    std::vector<Seen> onK;
    record(k, onK);
    k->setLinearVelocity(0, 300);
    steps(60);
    EXPECT_GT(k->position().y, 520);  // passed through the floor and the other kinematic body
    EXPECT_TRUE(onK.empty());
}

TEST_F(PhysicsContacts, SensorOverlapsBeginAndEnd) {
    auto zone = physics::addBody(BodyType::kinematicBody, 320, 300, 0, {boxAt(0, 0, 100, 20)});
    zone->setSensor(true);
    auto b = box(320, 200);
    std::vector<Seen> onZone;
    record(zone, onZone);
    steps(120);
    // One began and one ended per fixture pair: the box passes first, its block 200 units above later.
    ASSERT_EQ(onZone.size(), 4u);
    const std::vector<std::pair<Phase, int>> expected{
        {Phase::began, 2}, {Phase::ended, 2}, {Phase::began, 1}, {Phase::ended, 1}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(onZone[i].phase, expected[i].first) << i;
        EXPECT_EQ(onZone[i].otherElement, expected[i].second) << i;
    }
    EXPECT_NEAR(onZone[0].x, 320, 15.01);  // no manifold: the centre of the overlap
    EXPECT_NEAR(onZone[0].y, 300, 25.01);
}

TEST_F(PhysicsContacts, ListenerMayRemoveTheOtherBodyDuringItsBeganEvent) {
    auto f = floor();
    auto b = box(320, 400);
    auto c = box(200, 400);
    std::vector<Seen> onFloor, onBox;
    record(b, onBox);
    f->addCollisionListener([&](const physics::CollisionEvent& e) {
        onFloor.push_back({e.phase, e.other.get(), e.selfElement, e.otherElement, e.x, e.y});
        if (e.phase == Phase::began && e.other == b) {
            b->remove();
            b->remove();  // harmless again
            // and the world may change freely here
            auto extra = physics::addBody(BodyType::dynamicBody, 0, 0, 0, {FixtureDef::box(10, 10)});
            physics::newPivot(extra, f, 0, 0);
        }
    });
    steps(120);
    EXPECT_TRUE(b->isRemoved());
    // The removed body hears nothing after its removal; the floor hears the contact end.
    for (const auto& s : onBox)
        EXPECT_EQ(s.phase, Phase::began);
    std::vector<Phase> withB;
    for (const auto& s : onFloor)
        if (s.other == b.get())
            withB.push_back(s.phase);
    EXPECT_EQ(withB, (std::vector<Phase>{Phase::began, Phase::ended}));
    EXPECT_FALSE(c->isRemoved());
    EXPECT_NEAR(c->position().y, 485, 1.0);  // the step's other contacts went on normally
}

TEST_F(PhysicsContacts, RemovingATouchingBodyLaterDeliversEndedAtTheNextStep) {
    auto f = floor();
    auto b = box(320, 470);
    std::vector<Seen> onFloor;
    record(f, onFloor);
    steps(30);
    ASSERT_EQ(onFloor.size(), 1u);
    b->remove();
    EXPECT_EQ(onFloor.size(), 1u);  // never from inside remove()
    physics::pause();               // delivered even while paused
    physics::step();
    ASSERT_EQ(onFloor.size(), 2u);
    EXPECT_EQ(onFloor[1].phase, Phase::ended);
    EXPECT_EQ(onFloor[1].other, b.get());
    EXPECT_EQ(onFloor[1].self, 2);
    EXPECT_EQ(onFloor[1].otherElement, 2);
}

TEST_F(PhysicsContacts, ListenersRemoveThemselvesAndEachOther) {
    auto f = floor();
    auto b = box(320, 470);
    int first = 0, second = 0, world = 0;
    physics::ListenerId secondId = 0;
    physics::ListenerId firstId = b->addCollisionListener([&](const physics::CollisionEvent&) {
        ++first;
        b->removeCollisionListener(firstId);
        b->removeCollisionListener(secondId);
    });
    secondId = b->addCollisionListener([&](const physics::CollisionEvent&) { ++second; });
    const auto worldId = physics::addCollisionListener([&](const physics::CollisionEvent& e) {
        ++world;
        EXPECT_NE(e.self, e.other);
    });
    steps(60);
    b->setPosition(320, 100);
    steps(2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(world, 2);  // began and ended, once each
    EXPECT_TRUE(physics::removeCollisionListener(worldId));
    EXPECT_FALSE(physics::removeCollisionListener(worldId));
}

TEST_F(PhysicsContacts, AThrowingListenerDoesNotLoseTheOtherEvents) {
    auto f = floor();
    auto b = box(320, 470);
    int heard = 0;
    b->addCollisionListener([](const physics::CollisionEvent&) { throw std::runtime_error("listener fault"); });
    f->addCollisionListener([&](const physics::CollisionEvent&) { ++heard; });
    bool thrown = false;
    for (int i = 0; i < 30; ++i) {
        try {
            physics::step();
        } catch (const std::runtime_error&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(heard, 1);
    physics::step();  // and the world carries on
}

// The impact force is the step's normal impulse: about m v on landing, m g / 60 at rest.
TEST_F(PhysicsContacts, PostCollisionForceIsTheNormalImpulse) {
    auto f = floor();
    FixtureDef def = FixtureDef::box(30, 30);
    def.bounce = 0;
    auto b = physics::addBody(BodyType::dynamicBody, 320, 300, 0, {def});  // 1 kg
    b->setSleepingAllowed(false);
    std::vector<double> forces;
    double speedBefore = 0;
    b->addPostCollisionListener([&](const physics::PostCollisionEvent& e) {
        EXPECT_EQ(e.other, f);
        EXPECT_EQ(e.selfElement, 1);
        EXPECT_EQ(e.otherElement, 2);
        forces.push_back(e.force);
    });
    for (int i = 0; i < 120; ++i) {
        if (forces.empty())
            speedBefore = b->linearVelocity().y / 30;  // m/s
        physics::step();
    }
    ASSERT_GT(forces.size(), 50u);
    EXPECT_NEAR(forces.front(), b->mass() * speedBefore, 0.35 * b->mass() * speedBefore);
    EXPECT_NEAR(forces.back(), b->mass() * 12 / 60, 0.02);
}

// A listener's floor: the landing reaches it, the resting contact after it does not. Each listener hears
// only what reaches its own floor, the world's ones too, and a body removed by one listener is safe for
// the records after it.
TEST_F(PhysicsContacts, PostCollisionListenersHearOnlyForcesReachingTheirFloor) {
    auto f = floor();
    FixtureDef def = FixtureDef::box(30, 30);
    def.bounce = 0;
    auto b = physics::addBody(BodyType::dynamicBody, 320, 300, 0, {def});  // lands at about 3 N s
    b->setSleepingAllowed(false);
    std::vector<double> all, hard, world;
    b->addPostCollisionListener([&](const physics::PostCollisionEvent& e) { all.push_back(e.force); });
    b->addPostCollisionListener([&](const physics::PostCollisionEvent& e) { hard.push_back(e.force); }, 1.0);
    physics::addPostCollisionListener([&](const physics::PostCollisionEvent& e) { world.push_back(e.force); }, 1.0);
    steps(120);
    ASSERT_GT(all.size(), 50u);
    ASSERT_FALSE(hard.empty());
    EXPECT_LT(hard.size(), 4u) << "the resting contact stays below the floor";
    for (double force : hard)
        EXPECT_GE(force, 1.0);
    EXPECT_EQ(world, hard);

    // A second box lands on the first, whose only handle is the world's; its listener removes the first
    // box, whose later records of that step are then skipped.
    auto top = physics::addBody(BodyType::dynamicBody, 320, 200, 0, {def});
    std::weak_ptr<physics::Body> first = b;
    b.reset();
    int removals = 0;
    top->addPostCollisionListener([&](const physics::PostCollisionEvent& e) {
        if (e.other == first.lock() && !e.other->isRemoved()) {
            e.other->remove();
            ++removals;
        }
    }, 1.0);
    steps(120);
    EXPECT_EQ(removals, 1);
    EXPECT_TRUE(first.expired());
}

// Continuous collision runs in the steps where something moves fast enough to pass through a shape: not
// for a resting pile, and then a fast bullet still stops at a thin wall.
TEST_F(PhysicsContacts, ContinuousCollisionRunsWhileSomethingIsFastAndStopsTunnelling) {
    auto f = floor();
    FixtureDef def = FixtureDef::box(30, 30);
    for (int i = 0; i < 3; ++i)
        physics::addBody(BodyType::dynamicBody, 320, 484 - i * 30, 0, {def})->setSleepingAllowed(false);
    steps(120);
    b2World* world = physics::World::instance().box2dWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(world->GetContinuousPhysics()) << "a pile at rest";

    auto wall = physics::addBody(BodyType::staticBody, 600, 300, 0, {FixtureDef::box(4, 200)});
    auto bullet = physics::addBody(BodyType::dynamicBody, 100, 300, 0, {FixtureDef::box(10, 10)});
    bullet->setGravityScale(0);
    bullet->setLinearVelocity(6000, 0);  // 100 units a step: well past the wall in one
    physics::step();
    EXPECT_TRUE(world->GetContinuousPhysics());
    steps(20);
    EXPECT_LT(bullet->position().x, 600) << "stopped at the wall";
}

} // namespace
