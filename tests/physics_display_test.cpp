/*
 * Attaches physics bodies to display objects and checks that the two stay together: stepping the
 * world moves the object, and changing the object moves the body. The fixture makes a shifted and
 * zoomed group the reference, so body coordinates are that group's and not the screen's. Its tests
 * add a body to an object, advance the world by hand and compare positions. The last two tests set
 * up their own surroundings, one stepping through the frame loop and one drawing to a headless
 * renderer. World and stage are shared by the whole process, so both are cleared around the tests.
 */
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/physics/physics.h"
#include "platform/time/transition.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace physics = platform::physics;
using platform::Group;
using platform::Point;
using physics::FixtureDef;
using physics::Phase;

namespace {

// The play's arrangement: a world group moved and zoomed by the camera, the reference of the world frame.
class PhysicsDisplay : public ::testing::Test {
protected:
    // Stage and world are cleared first so nothing from an earlier test remains, and the reference
    // group is set before the first body is added. The ground is 20 high and centred at y = 510,
    // so its top is at 500 and a 30-unit box comes to rest with its centre at 485.
    void SetUp() override {
        platform::display::resetStage();
        physics::stop();
        physics::start();
        physics::setGravity(0, 12);
        master = platform::newGroup(&platform::display::scenesLayer());
        master->x = 40;
        master->y = -100;
        master->xScale = master->yScale = 1.25;
        physics::setReferenceGroup(master);
        auto ground = platform::newRect(master.get(), 320, 510, 1000, 20);
        physics::addBody(ground, physics::BodyType::staticBody);
    }
    void TearDown() override {
        physics::stop();
        platform::display::resetStage();
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            physics::step();
    }
    std::shared_ptr<Group> master;
};

TEST_F(PhysicsDisplay, ObjectFollowsItsBodyInTheWorldGroupsCoordinates) {
    auto rect = platform::newRect(master.get(), 320, 100, 30, 30);
    auto body = physics::addBody(rect, physics::BodyType::dynamicBody);
    ASSERT_TRUE(body);
    // At 30 units to the metre the box is 1 m by 1 m, which at a density of 1 weighs 1 kg.
    EXPECT_NEAR(body->mass(), 1.0, 1e-6);  // default box of the object's size
    EXPECT_EQ(physics::bodyOf(*rect), body);
    steps(30);
    // Each step adds to the speed before it moves the body, so n steps fall n(n + 1) / 2 times the
    // first step's distance. That is 12 * 30 / 3600 = 0.1 units, and 0.1 * 465 = 46.5 after 30
    // steps.
    EXPECT_NEAR(rect->y - 100, 12.0 * 30 / 3600 * 30 * 31 / 2, 0.01);  // falls in world units, not screen units
    steps(240);
    EXPECT_NEAR(rect->y, 485, 1.0);
    EXPECT_NEAR(rect->x, 320, 0.01);
}

TEST_F(PhysicsDisplay, MovingTheObjectTeleportsItsBody) {
    auto rect = platform::newRect(master.get(), 100, 100, 30, 30);
    auto body = physics::addBody(rect, physics::BodyType::kinematicBody);
    rect->x = 250;
    rect->rotation = 30;
    EXPECT_NEAR(body->position().x, 250, 1e-4);  // seen at once, not only at the next step
    EXPECT_NEAR(body->rotation(), 30, 1e-4);
    physics::pause();
    rect->y = 300;
    physics::step();  // also while paused
    EXPECT_NEAR(body->position().y, 300, 1e-4);
    // The other direction needs no step either: placing the body writes the object's position at
    // once, even while paused.
    body->setPosition(10, 20);
    EXPECT_NEAR(rect->x, 10, 1e-4);
    EXPECT_NEAR(rect->y, 20, 1e-4);
}

struct AnchorCase {
    const char* name;
    double anchorX, anchorY, rotation, scale;
};
// Lets the test framework show a failing case by its name instead of its raw bytes.
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }

class PhysicsAnchors : public PhysicsDisplay, public ::testing::WithParamInterface<AnchorCase> {};

// The body sits at the centre of the picture whatever the anchor, rotation and scale; the object's
// x, y keeps being its anchor point as the body moves.
TEST_P(PhysicsAnchors, BodySitsAtThePicturesCentre) {
    const auto& c = GetParam();
    auto rect = platform::newRect(master.get(), 200, 200, 60, 20);
    rect->anchorX = c.anchorX;
    rect->anchorY = c.anchorY;
    rect->rotation = c.rotation;
    rect->xScale = rect->yScale = c.scale;
    auto body = physics::addBody(rect, physics::BodyType::kinematicBody);
    // Takes the middle of the object's bounds on screen and brings it back into the reference
    // group, where body positions are measured. Turning a rectangle does not shift the middle of
    // its bounds, so this holds for the rotated cases too.
    auto centreOf = [&] {
        const auto b = rect->contentBounds();
        return master->contentToLocal({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
    };
    Point centre = centreOf();
    EXPECT_NEAR(body->position().x, centre.x, 1e-3);
    EXPECT_NEAR(body->position().y, centre.y, 1e-3);
    // Sixty steps make one second, so the body moves by (60, 30) and turns by 90 degrees.
    // Off-centre anchors must then circle the body's centre for the middles to agree.
    body->setLinearVelocity(60, 30);
    body->setAngularVelocity(90);
    steps(60);
    centre = centreOf();
    EXPECT_NEAR(body->position().x, centre.x, 1e-3);
    EXPECT_NEAR(body->position().y, centre.y, 1e-3);
    EXPECT_NEAR(rect->rotation, c.rotation + 90, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Anchors, PhysicsAnchors,
                         ::testing::Values(AnchorCase{"centred", 0.5, 0.5, 0, 1}, AnchorCase{"topEdge", 0.5, 0, 0, 1},
                                           AnchorCase{"cornerTurned", 0, 0, 45, 1},
                                           AnchorCase{"capLikeScaled", 0.5, 0.95, 20, 0.8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsDisplay, BodyInASubgroupUsesTheWorldFrame) {
    auto sub = platform::newGroup(master.get());
    sub->x = 100;
    sub->y = 50;
    auto rect = platform::newRect(sub.get(), 20, 30, 30, 30);
    auto body = physics::addBody(rect, physics::BodyType::kinematicBody);
    EXPECT_NEAR(body->position().x, 120, 1e-4);
    EXPECT_NEAR(body->position().y, 80, 1e-4);
    sub->x = 200;  // the group moves: so does the body
    physics::step();
    EXPECT_NEAR(body->position().x, 220, 1e-4);
    body->setPosition(300, 300);
    // The group now stands at (200, 50), so world (300, 300) is (100, 250) inside it.
    EXPECT_NEAR(rect->x, 100, 1e-4);
    EXPECT_NEAR(rect->y, 250, 1e-4);
}

TEST_F(PhysicsDisplay, BodyInATurnedSubgroupKeepsTheWorldFrameWhenTheStageAboveReanchors) {
    auto stage = platform::newGroup(&platform::display::scenesLayer()); // anchored on its contents, as the play's
    stage->anchorChildren = true;
    stage->anchorY = 0;
    // Moves the reference group under a parent that shifts its children whenever its contents'
    // bounds change. Body coordinates must not pick up that shift.
    stage->insert(master);
    auto sub = platform::newGroup(master.get());
    sub->x = 100;
    sub->y = 50;
    sub->rotation = 90;
    sub->xScale = sub->yScale = 2;
    auto rect = platform::newRect(sub.get(), 10, 0, 30, 30);
    auto body = physics::addBody(rect, physics::BodyType::kinematicBody);
    // The local point (10, 0) is doubled to (20, 0), turned by 90 degrees to (0, 20) and moved by
    // (100, 50), giving (100, 70).
    EXPECT_NEAR(body->position().x, 100, 1e-4);
    EXPECT_NEAR(body->position().y, 70, 1e-4);
    platform::newRect(stage.get(), -900, -700, 10, 10); // the stage's contents grow: it moves them all
    physics::step();
    EXPECT_NEAR(body->position().x, 100, 1e-4);
    EXPECT_NEAR(body->position().y, 70, 1e-4);
    body->setPosition(300, 300);
    // The same path backwards: (300, 300) less (100, 50) is (200, 250), turned back to (250, -200)
    // and halved to (125, -100). The rotation stays 0 because setting a position leaves the body's
    // angle alone.
    EXPECT_NEAR(rect->x, 125, 1e-4);
    EXPECT_NEAR(rect->y, -100, 1e-4);
    EXPECT_NEAR(rect->rotation, 0, 1e-4);
}

TEST_F(PhysicsDisplay, GroupAnchoredOnItsContentsCarriesABody) {
    auto shape = platform::newGroup(master.get());
    shape->anchorChildren = true;
    // Makes the group's bounds much larger than the circle. The given fixture of radius 15 must
    // decide the shape: the group rests at 485, where a shape of the full 100 units would rest at
    // 450.
    platform::newRect(shape.get(), 0, 0, 100, 100)->isHitTestable = true;
    platform::newCircle(shape.get(), 0, 0, 15);
    shape->x = 320;
    shape->y = 300;
    FixtureDef circle;
    circle.radius = 15;
    auto body = physics::addBody(shape, physics::BodyType::dynamicBody, {circle});
    steps(120);
    EXPECT_NEAR(shape->y, 485, 1.0);
    EXPECT_NEAR(body->position().y, shape->y, 1e-4);
}

TEST_F(PhysicsDisplay, ContactPointsInContentCoordinates) {
    physics::setReportCollisionsInContentCoordinates(true);
    auto rect = platform::newRect(master.get(), 320, 470, 30, 30);
    auto body = physics::addBody(rect, physics::BodyType::dynamicBody);
    Point seen{};
    body->addCollisionListener([&](const physics::CollisionEvent& e) { seen = {e.x, e.y}; });
    steps(30);
    const Point expected = master->localToContent({320, 500});
    // The reported point may lie anywhere along the box's 30-unit base, so x may be off by 15
    // units either way, times the zoom of 1.25.
    EXPECT_NEAR(seen.x, expected.x, 15 * 1.25 + 0.01);
    EXPECT_NEAR(seen.y, expected.y, 1.0);
    const auto world = physics::contentToWorld(seen.x, seen.y);
    EXPECT_NEAR(world.y, 500, 1.0);
}

struct IndexTag : platform::ObjectTag {
    int myIndex = 0;
};

TEST_F(PhysicsDisplay, RemovingTheObjectRemovesItsBodyAndReportsTheEnd) {
    // Only the fixture's ground has a body so far, so the first in the list is the ground.
    auto ground = physics::bodies().front();
    auto rect = platform::newRect(master.get(), 320, 484.7, 30, 30);  // on the ground
    auto tag = std::make_unique<IndexTag>();
    tag->myIndex = 7;
    rect->tag = std::move(tag);
    auto body = physics::addBody(rect, physics::BodyType::dynamicBody);
    auto pin = platform::newCircle(master.get(), 320, 400, 8);
    auto pinBody = physics::addBody(pin, physics::BodyType::kinematicBody);
    auto pivot = physics::newPivot(pinBody, body, 320, 484.7);
    std::vector<Phase> phases;
    int endedIndex = -1;
    ground->addCollisionListener([&](const physics::CollisionEvent& e) {
        phases.push_back(e.phase);
        if (e.phase == Phase::ended) {
            auto obj = e.other->object();  // its flags stay readable though it is gone
            const auto* t = obj ? dynamic_cast<const IndexTag*>(obj->tag.get()) : nullptr;
            // Tells the failures apart: -2 when the object is already gone, -1 when it has no such
            // tag.
            endedIndex = obj ? (t ? t->myIndex : -1) : -2;
        }
    });
    steps(30);
    // The test gives up its own handle as well, so the tag can be read in the ended event only if
    // the object is kept until that event is delivered.
    rect->removeSelf();
    rect.reset();
    EXPECT_TRUE(body->isRemoved());
    // The pivot goes with either of its bodies, while the pin's body at the other end stays.
    EXPECT_TRUE(pivot->isRemoved());
    EXPECT_FALSE(physics::bodyOf(*pin) == nullptr);
    physics::step();
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::began, Phase::ended}));
    EXPECT_EQ(endedIndex, 7);
    EXPECT_EQ(body->object(), nullptr);  // let go once delivered
    // Removing a body that has already gone must do no harm.
    body->remove();

    // A body removed on its own leaves the object in place; a new body replaces an old one.
    EXPECT_TRUE(physics::removeBody(*pin));
    EXPECT_FALSE(physics::removeBody(*pin));
    EXPECT_FALSE(pin->isRemoved());
    auto first = physics::addBody(pin, physics::BodyType::kinematicBody);
    auto second = physics::addBody(pin, physics::BodyType::dynamicBody);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(physics::bodyOf(*pin), second);
    pin->removeSelf();
    pin->removeSelf();
    EXPECT_TRUE(second->isRemoved());
    // An object that has been removed from the stage gets no body: the call returns null.
    EXPECT_FALSE(physics::addBody(pin, physics::BodyType::dynamicBody));
    EXPECT_FALSE(physics::bodyTypeFromName("floating")) << "an unknown body type has no value";
}

// Driven by the real frame loop: one step a frame, and a transition on a body's object moves the body.
TEST(PhysicsFrameLoop, StartInstallsTheStepInTheFrameLoop) {
    testsupport::Harness h;
    h.start();
    // The world is stopped once the harness is running, so the start that follows is the one that
    // must hook the step into this frame loop.
    physics::stop();
    physics::start();
    physics::setGravity(0, 12);
    auto falling = platform::newRect(nullptr, 100, 100, 30, 30);
    auto body = physics::addBody(falling, physics::BodyType::dynamicBody);
    auto slider = platform::newRect(nullptr, 400, 100, 30, 30);
    auto kinematic = physics::addBody(slider, physics::BodyType::kinematicBody);
    platform::transition::TransitionOptions o;
    // 500 ms is 30 frames at 60 a second, so the transition has just reached its end when the
    // positions are checked.
    o.time = 500;
    platform::transition::to(slider, {{"x", 500}}, o);
    h.step(30);
    EXPECT_NEAR(falling->y - 100, 12.0 * 30 / 3600 * 30 * 31 / 2, 0.01);
    EXPECT_NEAR(kinematic->position().x, 500, 1e-4);
    physics::pause();
    h.step(10);
    // The expected fall is still that of 30 steps: the ten paused frames add nothing.
    EXPECT_NEAR(body->position().y - 100, 12.0 * 30 / 3600 * 30 * 31 / 2, 0.01);
    physics::stop();
}

TEST(PhysicsDebugDraw, HybridModeOutlinesTheShapesOverTheFrame) {
    platform::display::resetStage();
    physics::stop();
    auto renderer = platform::display::Renderer::createHeadless(640, 960);
    ASSERT_TRUE(renderer);
    physics::start();
    auto rect = platform::newRect(nullptr, 320, 480, 200, 100);
    // With the object hidden, any colour in the picture must come from the physics drawing.
    rect->isVisible = false;
    physics::addBody(rect, physics::BodyType::staticBody);
    const Point edge{320, 430};  // the middle of the box's top edge
    renderer->render();
    EXPECT_EQ(renderer->readContentPixel(edge).r, 0);  // "normal": nothing drawn
    physics::setDrawMode("hybrid");
    renderer->render();
    const auto c = renderer->readContentPixel(edge);
    // Adds up the channels so that the test does not depend on the outline's colour.
    EXPECT_GT(c.r + c.g + c.b, 0.2f);
    EXPECT_EQ(renderer->readContentPixel({320, 480}).r, 0);  // outlines only
    physics::stop();
    platform::display::resetStage();
}

} // namespace
