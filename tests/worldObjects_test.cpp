// World objects in a headless play world: fills and their contact rules, pins, dragging, polygons,
// nails, rows that cannot be built and teardown.
#include "modules/objectFlags.h"
#include "worldTesting.h"

#include <cmath>

#include "modules/lightning.h"
#include "platform/app.h"
#include "platform/input/touch.h"

using platform::TouchPhase;
using namespace worldtest;
namespace multitouch = platform::input::multitouch;

namespace {

// Dereferences the body without a check, so call it only on an object that has one.
const modules::ObjectFlags& flagsOf(const std::shared_ptr<wo::WorldObject>& o) { return modules::flagsOf(*o->body()); }

// --- fills ---

struct FillCase {
    const char* fill;
    bool isFriendly, isIndestructable, isTarget, draggable;
    // Two separate outcomes of meeting an unfriendly object: "indestructable" explodes but is not
    // destroyed.
    bool explodes, destroyed;
};

class FillKinds : public WorldTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillKinds, SetTheFlagsAndMeetAnUnfriendlyObjectAsTheirKindDoes) {
    const FillCase& c = GetParam();
    floor(700, 90, "unfriendly");
    auto box = build(objectRow("world", "rectangle", c.fill, 320, 500, 60, 60), 1);
    ASSERT_TRUE(box->body());
    EXPECT_EQ(flagsOf(box).isFriendly, c.isFriendly);
    EXPECT_EQ(flagsOf(box).isIndestructable, c.isIndestructable);
    EXPECT_EQ(flagsOf(box).isTarget, c.isTarget);
    EXPECT_TRUE(flagsOf(box).isWorld);
    EXPECT_EQ(flagsOf(box).myIndex, 1);
    EXPECT_EQ(box->type, "world");
    EXPECT_EQ(box->draggable, c.draggable);
    // The touch registration has to agree with the draggable flag. An object registered without
    // being draggable would swallow touches meant for others.
    EXPECT_EQ(multitouch::isRegistered(box->body()), c.draggable);

    h.step(90);  // falls 180 units and rests on the unfriendly floor

    ASSERT_EQ(explosions.size(), c.explodes ? 1u : 0u);
    if (c.explodes) {
        EXPECT_EQ(explosions[0].object.lock(), box->body());
        EXPECT_NEAR(explosions[0].y, 700, 3);  // at the contact
    }
    // kills lists the build indices of destroyed objects, so the box built with index 1 appears as
    // {1}.
    EXPECT_EQ(kills, c.destroyed ? std::vector<int>{1} : std::vector<int>{});
    EXPECT_EQ(flagsOf(box).kill, c.destroyed);
}

// The rows show that the flags are independent. "untouchable" behaves as "friendly" on contact and
// just cannot be dragged, while "unfriendly" and "target" meet the unfriendly floor without an
// explosion.
INSTANTIATE_TEST_SUITE_P(Fills, FillKinds,
                         ::testing::Values(FillCase{"friendly", true, false, false, true, true, true},
                                           FillCase{"unfriendly", false, false, false, true, false, false},
                                           FillCase{"indestructable", true, true, false, true, true, false},
                                           FillCase{"untouchable", true, false, false, false, true, true},
                                           FillCase{"target", false, false, true, true, false, false},
                                           // a fill the game does not know is taken as friendly
                                           FillCase{"sparkly", true, false, false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.fill); });

TEST_F(WorldTest, SpritesShowTheirFillAndUntouchableOnesAreNeverDraggable) {
    struct Case {
        const char* fill;
        platform::Effect effect;
        bool draggable;
    };
    int index = 1;
    for (const Case& c : {Case{"friendly", platform::Effect::none, true},
                          Case{"unfriendly", platform::Effect::exposure, true},
                          Case{"untouchable", platform::Effect::grayscale, false}}) {
        SCOPED_TRACE(c.fill);
        // The shape column names a picture, here "1-1", and column 1 set to "1" marks the row as a
        // sprite. Width and height are 0 because the sprite brings its own size.
        auto row = objectRow("world", "1-1", c.fill, 100.0 * index, 300, 0, 0);
        row[1] = "1";
        auto sprite = build(row, index++);
        ASSERT_TRUE(sprite->body());
        EXPECT_EQ(sprite->body()->effect(), c.effect);
        EXPECT_EQ(sprite->draggable, c.draggable);
        EXPECT_EQ(multitouch::isRegistered(sprite->body()), c.draggable);
        EXPECT_EQ(sprite->physicsBody->elementCount(), 1);  // the sprite's own shape, not the row's
    }
    // built is looked up by the index given to build. Counting started at 1, so 2 is the
    // unfriendly sprite.
    auto unfriendly = built[2]->body();
    EXPECT_EQ(unfriendly->tint(), (platform::Color{1, 1, 0.7f, 1}));
    h.stepMs(800);  // the pulse runs the exposure up to 1 and back
    // The steps stop while the pulse is near its peak; a sprite without the pulse would stay far
    // below this.
    EXPECT_GT(unfriendly->exposure, 0.9);
}

TEST_F(WorldTest, ShapeLandingWithSeveralFixturesOnAnUnfriendlyObjectExplodesOnce) {
    // A flat polygon of three triangle fixtures landing flat: several fixture contacts, one explosion.
    floor(700, 90, "unfriendly");
    auto row = objectRow("world", "polygon", "friendly", 320, 600, 0, 0);
    // Polygon vertices follow the fixed columns as x and y pairs. These five make a slab 440 wide
    // with a slightly raised middle on top and a flat underside.
    for (double v : {100.0, 300.0, 320.0, 290.0, 540.0, 300.0, 540.0, 330.0, 100.0, 330.0}) row.push_back(std::to_string(v));
    auto slab = build(row, 1);
    // Five vertices cut into 5 - 2 = 3 triangles. The test depends on this, since a single fixture
    // could not produce repeated contacts.
    ASSERT_EQ(slab->physicsBody->elementCount(), 3);
    h.step(60);
    EXPECT_EQ(explosions.size(), 1u);
    EXPECT_EQ(kills, std::vector<int>{1});
}

// The unfriendly object remembers the body of its last contact event and ignores a new contact
// with that same body. Another body has to touch it in between before the first one can set off an
// explosion again.
TEST_F(WorldTest, IndestructableObjectExplodesAgainOnlyAfterTheUnfriendlyOneMetAnotherBody) {
    floor(700, 90, "unfriendly");
    auto rock = build(objectRow("world", "rectangle", "indestructable", 200, 600, 60, 60), 1);
    h.step(60);
    ASSERT_EQ(explosions.size(), 1u);
    // Dropped again: the unfriendly object's last event was with this rock (its lift-off).
    rock->physicsBody->setPosition(200, 500);
    // Moving the body does not clear its speed, so it is set to zero to make the drop start from
    // rest.
    rock->physicsBody->setLinearVelocity(0, 0);
    h.step(60);
    EXPECT_EQ(explosions.size(), 1u);
    // Lifted high; a second rock lands while it falls, then the first lands after it.
    rock->physicsBody->setPosition(200, 200);
    rock->physicsBody->setLinearVelocity(0, 0);
    // The second rock starts at 640, close above the floor, and the first at 200. The second is
    // therefore down within the next 40 steps while the first is still falling.
    build(objectRow("world", "rectangle", "indestructable", 450, 640, 60, 60), 2);
    h.step(40);
    EXPECT_EQ(explosions.size(), 2u);
    h.step(80);
    // The floor's last event is now with the second rock, so the first one counts as a new body
    // and explodes again.
    EXPECT_EQ(explosions.size(), 3u);
    EXPECT_EQ(explosions.back().object.lock(), rock->body());
    EXPECT_TRUE(kills.empty());
    EXPECT_EQ(flagsOf(rock).kill, false);
}

TEST_F(WorldTest, ExplosionsAreReportedInWorldCoordinatesWhateverTheZoom) {
    // With this zoom and offset the world point (320, 700) is drawn at (320 * 0.5 + 100, 700 * 0.5
    // + 50) = (260, 400). Screen coordinates reported by mistake would miss both expected values
    // by far.
    master->xScale = master->yScale = 0.5;  // the camera zoomed out and moved
    master->x = 100;
    master->y = 50;
    floor(700, 90, "unfriendly");
    build(objectRow("world", "rectangle", "friendly", 320, 600, 60, 60), 1);
    h.step(60);
    ASSERT_EQ(explosions.size(), 1u);
    // The box is 60 wide, so the contact may be reported anywhere up to 30 units from its centre.
    EXPECT_NEAR(explosions[0].x, 320, 32);
    EXPECT_NEAR(explosions[0].y, 698.5, 2);  // on the floor's top in the world, not on the screen
}

TEST_F(WorldTest, SpecialSpritesCarryTheirFlagsAndThePlaysListener) {
    std::vector<std::pair<std::shared_ptr<platform::DisplayObject>, physics::Phase>> calls;
    // Set before build, as the listener is taken from the options when the object is made. It
    // captures calls by reference, so calls is declared first.
    options.cactusListener = [&](const std::shared_ptr<platform::DisplayObject>& self, const physics::CollisionEvent& e) {
        calls.emplace_back(self, e.phase);
    };
    auto row = objectRow("world", "99-1", "friendly", 320, 600, 0, 0, "kinematic");
    // "2" in column 1 selects the special sprites, where the ordinary ones use "1".
    row[1] = "2";
    auto cactus = build(row, 1);
    ASSERT_TRUE(cactus->body());
    EXPECT_TRUE(flagsOf(cactus).isSpecial);
    EXPECT_EQ(flagsOf(cactus).whichSpecial, "cactus");
    EXPECT_TRUE(flagsOf(cactus).isShape);
    // The cactus is kinematic and stays at 600, so a box dropped from 450 makes the contact.
    build(objectRow("world", "rectangle", "friendly", 320, 450, 40, 40), 2);
    h.step(60);
    ASSERT_FALSE(calls.empty());
    // The listener's first argument is the cactus itself and not the box that hit it.
    EXPECT_EQ(calls[0].first, cactus->body());
    EXPECT_EQ(calls[0].second, physics::Phase::began);
}

// --- pins ---

struct PinCase {
    const char* name;
    std::vector<int> pins;
    physics::BodyType type;
    bool draggable;
};

class Pins : public WorldTest, public ::testing::WithParamInterface<PinCase> {};

// No pin or one pin leaves the body dynamic, and two pins fix it as kinematic. Dragging is a
// separate matter: pin 1 alone allows it, pin 2 alone does not, although the body is dynamic in
// both cases.
TEST_P(Pins, DecideTheBodyTypeAndWhetherTheObjectCanBeDragged) {
    const PinCase& c = GetParam();
    // Heavy enough to turn against the pins' friction.
    auto row = objectRow("world", "rectangle", "friendly", 320, 400, 300, 60);
    for (int k : c.pins) {
        // Pin k has its x in column 14 + 2 * (k - 1) and its y in the next one. Pin 3 goes to
        // columns 18 and 19, at x = 260 + 60 = 320.
        row[14 + 2 * (k - 1)] = std::to_string(260 + 20 * k);  // pins along the bar
        row[15 + 2 * (k - 1)] = "400";
    }
    auto bar = build(row, 1);
    EXPECT_EQ(bar->physicsBody->type(), c.type);
    EXPECT_EQ(bar->draggable, c.draggable);
    EXPECT_EQ(multitouch::isRegistered(bar->body()), c.draggable);
    for (int k = 1; k <= 4; ++k) {
        const bool wanted = std::find(c.pins.begin(), c.pins.end(), k) != c.pins.end();
        // All four slots are checked, so a pin that turns up in the wrong slot fails as surely as
        // one that is absent. The slots count from 0 and the pins from 1.
        ASSERT_EQ(bar->pins[k - 1].has_value(), wanted) << "pin " << k;
        if (!wanted) continue;
        const auto& pin = *bar->pins[k - 1];
        // The pin is a body of its own that gravity does not move. One joint lets the bar turn
        // about it and the other brakes the turning.
        EXPECT_EQ(pin.body->type(), physics::BodyType::kinematicBody);
        EXPECT_TRUE(pin.pivotJoint && pin.frictionJoint);
        // A higher index in the group means drawn later, and so in front.
        EXPECT_GT(bar->indexOf(pin.image.lock().get()), bar->indexOf(bar->body().get()));  // drawn in front
    }
    const double before = bar->body()->rotation;
    h.step(60);
    if (c.pins == std::vector<int>{1}) {
        EXPECT_GT(std::abs(bar->body()->rotation - before), 10);  // swings about the pin
        const auto p = bar->physicsBody->position();
        // Pin 1 is at x = 280 and the bar's centre started at 320. The bar may swing, but its
        // centre has to stay 40 units from the pin.
        EXPECT_NEAR(std::hypot(p.x - 280, p.y - 400), 40, 1);   // at its distance from the pin
    }
    if (c.pins.size() >= 2) {
        EXPECT_NEAR(at(bar).y, 400, 1e-3);  // kinematic: stays put
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Pins,
                         ::testing::Values(PinCase{"none", {}, physics::BodyType::dynamicBody, true},
                                           PinCase{"pin1", {1}, physics::BodyType::dynamicBody, true},
                                           PinCase{"pin2", {2}, physics::BodyType::dynamicBody, false},
                                           PinCase{"pins1and3", {1, 3}, physics::BodyType::kinematicBody, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- polygons ---

struct PolygonCase {
    const char* name;
    std::vector<double> vertices;
    int fixtures;
};

class Polygons : public WorldTest, public ::testing::WithParamInterface<PolygonCase> {};

TEST_P(Polygons, GetOneFixtureForThreeVerticesAndOneTrianglePerCutOtherwise) {
    // Kinematic, so that the polygon does not fall and its position can be compared with the
    // row's.
    auto row = objectRow("world", "polygon", "friendly", 320, 400, 0, 0, "kinematic");
    for (double v : GetParam().vertices) row.push_back(std::to_string(v));
    auto poly = build(row, 1);
    ASSERT_TRUE(poly->physicsBody);
    // The clockwise pentagon is cut into three triangles. The same kind of outline given
    // anticlockwise yields no cuts, and the body then gets a single fixture, like the plain
    // triangle.
    EXPECT_EQ(poly->physicsBody->elementCount(), GetParam().fixtures);
    const auto p = poly->physicsBody->position();  // the body sits on the displayed polygon
    EXPECT_NEAR(p.x, 320, 40);
    EXPECT_NEAR(p.y, 400, 40);
}

INSTANTIATE_TEST_SUITE_P(Rows, Polygons,
                         ::testing::Values(PolygonCase{"triangle", {100, 200, 300, 200, 200, 350}, 1},
                                           PolygonCase{"pentagon", {100, 200, 300, 200, 350, 300, 200, 400, 50, 300}, 3},
                                           PolygonCase{"pentagonAnticlockwise",
                                                       {50, 300, 200, 400, 350, 300, 300, 200, 100, 200}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- dragging ---

TEST_F(WorldTest, TwoFingersHoldOneObjectAndTheSecondIsReanchoredWhenTheFirstLifts) {
    floor(700);
    auto box = build(objectRow("world", "rectangle", "friendly", 320, 650, 100, 100), 1);
    h.step(10);
    // The box spans 270 to 370 by 600 to 700, so both fingers start on it, on either side of its
    // centre.
    h.touch(TouchPhase::began, 1, 300, 640);
    h.touch(TouchPhase::began, 2, 340, 660);
    ASSERT_EQ(box->numTouches, 2);
    ASSERT_EQ(box->touchJoint.size(), 2u);
    EXPECT_TRUE(box->isTouched());
    // touched records the object's reports to the play: true for each finger that takes hold and
    // an empty value when the last one lets go.
    EXPECT_EQ(touched, (std::vector<std::optional<bool>>{true, true}));
    h.touch(TouchPhase::moved, 2, 360, 560);
    h.step(20);  // the box follows the finger, behind it
    // The joint is kept here because lifting the first finger replaces it in touchJoint; the
    // handle is needed to see that the old one was removed.
    const auto firstJointOf2 = box->touchJoint.at(2).joint;
    // Read before the lift, as this is the point where the new joint has to take over.
    const auto target = firstJointOf2->target();
    h.touch(TouchPhase::ended, 1, 300, 640);
    ASSERT_EQ(box->touchJoint.size(), 1u);
    EXPECT_EQ(box->numTouches, 1);
    const auto regrip = box->touchJoint.at(2).joint;
    // Lifting one finger rebuilds the other finger's joint instead of leaving it. The new one aims
    // at the old target, so the change itself gives the box no jerk.
    EXPECT_NE(regrip, firstJointOf2);
    EXPECT_TRUE(firstJointOf2->isRemoved());
    EXPECT_NEAR(regrip->target().x, target.x, 1e-3);
    EXPECT_NEAR(regrip->target().y, target.y, 1e-3);
    EXPECT_EQ(touched.size(), 2u);  // one finger still holds it
    // Gripped afresh where its joint pulled: the box is held where it is, not yanked to the finger.
    const auto held = at(box);
    h.step(30);
    // Smaller y is higher. The box may rise by no more than 5 units while the finger rests,
    // although the finger is well above it.
    EXPECT_GT(at(box).y, held.y - 5);  // the finger is 45 units above it
    const auto before = at(box);
    h.touch(TouchPhase::moved, 2, 360, 460);
    h.step(90);
    // The finger went up by 100 units and the box has to follow by more than 80, which shows that
    // the new joint still listens to touch 2.
    EXPECT_LT(at(box).y, before.y - 80);  // and follows the finger from there
    h.touch(TouchPhase::ended, 2, 360, 460);
    EXPECT_FALSE(box->isTouched());
    EXPECT_EQ(touched.back(), std::nullopt);
    EXPECT_TRUE(box->touchJoint.empty());
}

TEST_F(WorldTest, RemoveListenerEndsDraggingAndIsHarmlessOnObjectsNeverRegistered) {
    auto box = build(objectRow("world", "rectangle", "friendly", 320, 400, 100, 100), 1);
    // A kinematic object is not draggable and so was not registered for touch. Removing its
    // listener has to be a no-op.
    auto fixed = build(objectRow("world", "rectangle", "friendly", 100, 400, 100, 100, "kinematic"), 2);
    box->removeListener();
    fixed->removeListener();
    // Hits the middle of box. Without the removal this would raise numTouches and add a report.
    h.touch(TouchPhase::began, 1, 320, 400);
    EXPECT_EQ(box->numTouches, 0);
    EXPECT_TRUE(touched.empty());
}

// --- nails, bad rows, teardown ---

TEST_F(WorldTest, NailHoldsADynamicObjectAndPlaysItsSound) {
    auto box = build(objectRow("world", "rectangle", "friendly", 320, 400, 100, 100), 1);
    // The nail is 20 units left of and 20 above the centre, so the distance checked at the end is
    // the root of 800, about 28.3.
    box->addNail(300, 380);
    ASSERT_EQ(box->nails.size(), 1u);
    EXPECT_TRUE(box->nails[0].nailJoint && box->nails[0].nailFrictionJoint);
    // The nail's sound is the last in the list, which is checked for being empty first because
    // back() on an empty vector is undefined.
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().id, "special-nail");
    h.step(60);
    const auto p = at(box);
    EXPECT_NEAR(std::hypot(p.x - 300, p.y - 380), std::hypot(20.0, 20.0), 1);  // hangs from the nail
}

TEST_F(WorldTest, RowsThatCannotBeBuiltLeaveOutOnlyWhatIsMissing) {
    // No picture exists under this name. The object is still created, but with no body and no
    // children.
    auto row = objectRow("world", "7-77", "friendly", 320, 400, 0, 0);
    row[1] = "1";
    auto ghost = build(row, 1);
    EXPECT_FALSE(ghost->body());
    EXPECT_EQ(ghost->numChildren(), 0);
    // From here on each call has to cope with an object that has no body, and the teardown also
    // has to bear being called twice.
    ghost->addNail(320, 400);
    ghost->alignEmitter();
    ghost->removeListener();
    ghost->onRemove();
    ghost->onRemove();

    auto buttonOnly2 = objectRow("world", "rectangle", "friendly", 320, 300, 100, 20, "kinematic");
    // Column 34 switches button 2 on and the next three give its place and body type. Column 22,
    // the switch of button 1, is left off, and button 2 depends on it.
    buttonOnly2[34] = "1";  // button 2 without button 1
    buttonOnly2[35] = "320";
    buttonOnly2[36] = "500";
    buttonOnly2[37] = "kinematic";
    auto obj = build(buttonOnly2, 2);
    EXPECT_TRUE(obj->body());
    EXPECT_FALSE(obj->button2);
    // The one body is that of obj: the ghost added none, and neither did the refused button.
    EXPECT_EQ(physics::bodies().size(), 1u);
}

// Builds an object with everything that can hang on it: a pin, a nail, a button, lightning and a
// finger. One onRemove has to release it all, and a second one has to find nothing left to do.
TEST_F(WorldTest, OnRemoveTearsEverythingDownOnceAndLeavesTheGroup) {
    auto kit = std::make_shared<platform::particles::Kit>();
    // The kit goes into the options before build, since the lightning of an unfriendly object is
    // started while it is being built.
    options.particles = kit;
    auto row = objectRow("world", "rectangle", "unfriendly", 320, 300, 200, 20);
    row[14] = "320";
    row[15] = "300";
    row[22] = "1";  // button 1
    row[23] = "320";
    row[24] = "600";
    row[25] = "kinematic";
    auto obj = build(row, 1);
    obj->addNail(380, 300);
    // The finger grips the bar to the left of pin and nail, so the teardown happens while a touch
    // joint and a focus exist.
    h.touch(TouchPhase::began, 7, 250, 300);
    ASSERT_TRUE(obj->button1);
    ASSERT_TRUE(kit->hasEmitter(obj->lightning.emitterName));
    // A copy, because the name is needed for the check after the teardown.
    const std::string emitter = obj->lightning.emitterName;
    EXPECT_EQ(physics::bodies().size(), 6u);  // object, pin, nail, base, cap, dot

    obj->onRemove();
    EXPECT_TRUE(physics::bodies().empty());
    EXPECT_FALSE(kit->hasEmitter(emitter));
    EXPECT_FALSE(obj->body());
    // The teardown empties the object but does not take it off the display; that is left to
    // whoever owns the group.
    EXPECT_FALSE(obj->isRemoved());
    EXPECT_FALSE(multitouch::isRegistered(obj->bodyObject.lock()));
    // The finger is still down, so its focus has to be dropped explicitly. Otherwise later events
    // of touch 7 would go on being sent to the body that was torn down.
    EXPECT_FALSE(platform::input::focusOf(7));
    obj->onRemove();
    kit->cleanUp();
}

} // namespace

namespace {

// --- lightning ---

TEST(LightningPath, RunsRoundABoxOfEightyPercentFromItsTopLeftCorner) {
    // 80 percent of 200 by 100 is 160 by 80, so the half sizes are 80 and 40. The start corner
    // (-80, -40) lies about 89.4 from the centre at an angle of 180 + 26.6 = 206.6 degrees.
    const auto path = modules::lightning::outline(200, 100);
    EXPECT_NEAR(path.startDistance, std::hypot(80.0, 40.0), 1e-9);
    EXPECT_NEAR(path.startAngle, 180 + std::atan2(40.0, 80.0) * 180 / M_PI, 1e-9);
    ASSERT_EQ(path.segments.size(), 4u);
    // The segments run right, down, left and up, as y points down, and the lengths add up to a
    // closed path.
    const double lengths[] = {160, 80, 160, 80}, angles[] = {0, 90, 180, 270};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(path.segments[i].length, lengths[i]);
        EXPECT_DOUBLE_EQ(path.segments[i].angle, angles[i]);
    }
}

TEST_F(WorldTest, LightningCracklesAlongTheOutlineBehindTheObjectAndFollowsItWhenAligned) {
    auto kit = std::make_shared<platform::particles::Kit>();
    options.particles = kit;
    auto row = objectRow("world", "rectangle", "unfriendly", 320, 300, 200, 100);
    row[14] = "250";  // pin 1
    row[15] = "300";
    auto obj = build(row, 1);
    // Read after the build, so it is the number this object's emitter has just been given.
    const int n = modules::lightning::counter();
    EXPECT_EQ(obj->lightning.emitterName, "sparkEm" + std::to_string(n));
    auto emitter = obj->lightning.sparkEmitter.lock();
    ASSERT_TRUE(emitter);
    // The emitter sits in a layer of its own, and that layer is the direct child of the object.
    // The drawing order is therefore compared by the layer's index.
    auto layer = emitter->parent();
    ASSERT_TRUE(layer && layer->parent() == obj.get());
    EXPECT_LT(obj->indexOf(layer), obj->indexOf(obj->body().get()));                      // behind the object
    EXPECT_GT(obj->indexOf(obj->pins[0]->image.lock().get()), obj->indexOf(obj->body().get()));  // pins over it

    // Nothing in this test ties the kit to the frame loop, so it is advanced by hand. The physics
    // does not run meanwhile and the object stays where it is.
    for (int i = 0; i < 120; ++i) kit->update();
    const auto sparks = kit->particles(obj->lightning.emitterName);
    ASSERT_FALSE(sparks.empty());
    for (const auto& p : sparks) {  // born on the outline, in the emitter's own coordinates
        // Dividing by the half sizes turns the outline into a square on which the larger
        // coordinate is 1: (80, 10) gives max(1, 0.25) = 1 and (30, -40) gives max(0.375, 1) = 1.
        // A spark inside the box would give less.
        EXPECT_NEAR(std::max(std::abs(p.x) / 80, std::abs(p.y) / 40), 1, 0.05) << p.x << ", " << p.y;
    }

    h.step(60);  // the object swings about its pin; the effect stays until aligned
    obj->alignEmitter();
    // alignEmitter copies position and rotation from the physics body, so all three values are
    // compared with the body after its swing.
    EXPECT_NEAR(emitter->x, obj->physicsBody->position().x, 1e-6);
    EXPECT_NEAR(emitter->y, obj->physicsBody->position().y, 1e-6);
    EXPECT_NEAR(emitter->rotation, obj->physicsBody->rotation(), 1e-6);
    kit->cleanUp();
    // The kit has already dropped its emitters, so onRemove asks it to delete one that is gone.
    obj->onRemove();  // deleting after the kit's clean-up is harmless
    EXPECT_FALSE(obj->lightning.running);
}

// The level builder hands no kit over: the lightning goes to the game's own, and leaves it with the object.
TEST_F(WorldTest, LightningOfAnObjectWithoutAKitOfItsOwnUsesTheGamesKit) {
    // The options get no kit here, so the emitter has to turn up in the shared one.
    auto kit = platform::particles::shared();
    auto obj = build(objectRow("world", "rectangle", "unfriendly", 320, 300, 200, 100, "kinematic"), 1);
    const std::string name = obj->lightning.emitterName;
    ASSERT_TRUE(kit->hasEmitter(name));
    for (int i = 0; i < 10; ++i) kit->update();
    EXPECT_FALSE(kit->particles(name).empty());
    obj->onRemove();
    // The shared kit outlives the object, so an emitter left behind would go on working for the
    // rest of the run.
    EXPECT_FALSE(kit->hasEmitter(name));
}

// --- the drawn world ---

// Every fill kind, pins, a button, a covered zone and lightning, drawn with the game's own art; the
// frame is kept in the build directory as "world_objects.png" for a look by eye.
TEST_F(WorldTest, EveryFillKindPinsAButtonAndLightningDrawWithTheGamesArt) {
    // The real picture sheets replace the fixture's own before anything is built, as the objects
    // take their pictures from them while building.
    game = realGameSheet();
    objects = realObjectSheet();
    ASSERT_TRUE(game.sheet && objects.sheet);
    auto kit = std::make_shared<platform::particles::Kit>();
    options.particles = kit;
    // Moves the sparks on with each frame. The callback holds the kit by value and stays
    // registered until it is removed by its handle at the end.
    const auto frame = platform::App::instance().addEnterFrame([kit] { kit->update(); });

    auto sky = platform::newRect(master.get(), 320, 480, 640, 960);
    sky->setFillColor({0.55f, 0.75f, 0.9f, 1});

    // A target zone (polygon) under everything, covered by a shape.
    auto zoneRow = objectRow("target", "polygon", "target", 470, 585, 0, 0, "kinematic");
    for (double v : {400.0, 540.0, 560.0, 540.0, 580.0, 640.0, 380.0, 640.0}) zoneRow.push_back(std::to_string(v));
    build(zoneRow, 1)->toBack();
    // The order of the two toBack calls matters: the zone goes back first and the sky after it, so
    // the sky ends up lowest and does not hide the zone.
    sky->toBack();
    floor(640, 2);

    // Friendly bar on two pins, with button 1 under it.
    auto bar = objectRow("world", "rectangle", "friendly", 200, 250, 300, 30, "kinematic");
    bar[14] = "80";
    bar[15] = "250";
    bar[16] = "320";
    bar[17] = "250";
    const std::vector<std::string> b1{"1", "200", "520", "kinematic", "0", "0", "0", "-40", "800", "0", "0", "false"};
    // The twelve values of button 1 fill columns 22 to 33, and column 34 is where button 2 begins.
    for (std::size_t i = 0; i < b1.size(); ++i) bar[22 + i] = b1[i];
    build(bar, 3);

    build(objectRow("world", "rectangle", "unfriendly", 470, 150, 220, 60, "kinematic"), 4);  // lightning
    build(objectRow("world", "circle", "indestructable", 540, 330, 45, 0, "kinematic"), 5);
    build(objectRow("world", "rectangle", "friendly", 470, 560, 60, 60), 6);  // lies on the zone

    int index = 10;
    for (const char* fill : {"friendly", "unfriendly", "untouchable"}) {
        // index starts at 10, which puts the three sprites at x = 80, 190 and 300. The first and
        // the last are among the points sampled below.
        auto row = objectRow("world", "1-3", fill, 80.0 + 110 * (index - 10), 760, 0, 0, "kinematic");
        row[1] = "1";
        build(row, index++);
    }
    auto pinned = objectRow("world", "rectangle", "friendly", 470, 880, 200, 24);  // swings on pin 1
    pinned[14] = "390";
    pinned[15] = "880";
    build(pinned, 20);

    h.step(90);
    // The zone has reported one covering by the box that rests on it, and it has reported it a
    // single time although the contact lasts.
    ASSERT_EQ(targetReports, std::vector<int>{1});
    ASSERT_GT(kit->particleCount(), 0u);
    const std::filesystem::path file = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "world_objects.png";
    ASSERT_TRUE(h.screenshot(file));

    // The art is there: no spot of an object shows the bare sky or the black backdrop.
    const platform::Color skyColor = h.pixel(20, 20);
    for (auto [x, y] : {std::pair{200.0, 250.0}, {470.0, 150.0}, {540.0, 330.0}, {80.0, 760.0}, {300.0, 760.0}}) {
        const platform::Color c = h.pixel(x, y);
        // A point fails only if red, green and blue are all within 0.02 of the sky. A difference
        // in one channel is enough to show that something was drawn there.
        EXPECT_FALSE(std::abs(c.r - skyColor.r) < 0.02 && std::abs(c.g - skyColor.g) < 0.02 &&
                     std::abs(c.b - skyColor.b) < 0.02)
            << x << ", " << y;
    }
    // The app instance is shared by the tests in this program, so a callback left in place would
    // keep updating this kit in later ones.
    platform::App::instance().removeEnterFrame(frame);
    kit->cleanUp();
}

} // namespace
