/*
 * Builds challenge records in a PlayWorld and inspects the game table that results: the shapes in
 * the queue's boxes, the layering of world objects, and the positions of pins and buttons. A
 * record is a list of text rows, and a row's number, counted from 1, becomes the key of the object
 * built from it. Each test calls build first; those that need movement then call startPlay and
 * step the harness. Since the queue, the shapes and the objects hang in shared display groups,
 * many checks compare parents and child indexes.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "modules/objectFlags.h"
#include "modules/worldObjects.h"
#include "playWorld.h"

using playworld::ChallengeRecord;
using playworld::PlayWorld;
using playworld::settingsRow;
using playworld::userRow;

namespace {

struct QueueCase {
    const char* name;
    ChallengeRecord record;
    std::vector<int> shapeKeys; // keys of the shapes built into boxes
    size_t boxes;               // boxes left standing
};
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }


// Rows 1 and 2 are settings rows whatever n is, so n should be at least 2. users(3) gives the
// items 1-1, 1-2 and 1-3, the last as a plain user row.
ChallengeRecord users(int n) {
    ChallengeRecord r{settingsRow("user", "1", "1-1"), settingsRow("user", "1", "1-2")};
    for (int i = 3; i <= n; ++i) r.push_back(userRow("1-" + std::to_string(i)));
    return r;
}

class BuilderQueue : public ::testing::TestWithParam<QueueCase> {};

TEST_P(BuilderQueue, BuildsTheShapesThatFitTheBoxes) {
    PlayWorld w;
    const auto& c = GetParam();
    w.build(c.record);
    std::vector<int> keys;
    // shape(k) is null for an object that is no queue shape, which filters the list. The
    // comparison below relies on the keys coming in rising order.
    for (auto& [k, o] : w.t->object)
        if (w.shape(k)) keys.push_back(k);
    EXPECT_EQ(keys, c.shapeKeys);
    EXPECT_EQ(w.t->stackQueue->container.size(), c.boxes);
    for (int k : c.shapeKeys) {
        // Boxes are counted from 1 like the rows, so the shape from row k must stand in box k and
        // carry k both as its boxID and in its flags.
        auto s = w.shape(k);
        EXPECT_EQ(s->boxID, k);
        EXPECT_EQ(modules::flagsOf(*s).myIndex, k);
        const auto box = w.t->stackQueue->getPosition(k, false);
        EXPECT_NEAR(s->x, box.x, 1e-9);
        EXPECT_NEAR(s->y, box.y, 1e-9);
        // A waiting shape is not alive yet, although it can already be touched.
        EXPECT_FALSE(s->isAlive());
        EXPECT_TRUE(platform::input::multitouch::isRegistered(s)) << "touch control at once";
    }
}

// Five boxes are the default. Three shapes leave two boxes empty but standing, eight rows build
// only keys 1 to 5, and a record with no shape gets no boxes at all. "smallQueue" asks for 2
// boxes, so its third row is not built.
INSTANTIATE_TEST_SUITE_P(
    Records, BuilderQueue,
    ::testing::Values(
        QueueCase{"oneShape", {settingsRow("user", "1", "1-1"), settingsRow(" ", " ", " ")}, {1}, 5},
        QueueCase{"empty", {settingsRow(" ", " ", " "), settingsRow(" ", " ", " ")}, {}, 0},
        QueueCase{"fewerThanBoxes", users(3), {1, 2, 3}, 5},
        QueueCase{"moreThanBoxes", users(8), {1, 2, 3, 4, 5}, 5},
        QueueCase{"smallQueue", {settingsRow("user", "1", "1-1", "top", "vertical", 2), settingsRow("user", "1", "1-2", "top", "vertical", 2), userRow("1-3")}, {1, 2}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelBuilder, EmptyQueueLeavesNoDoorsToOpen) {
    PlayWorld w;
    w.build({settingsRow(" ", " ", " "), settingsRow(" ", " ", " ")});
    // Without shapes the queue gets no display group, so code that uses dg has to expect null.
    EXPECT_FALSE(w.t->stackQueue->dg);
    EXPECT_TRUE(w.t->object.empty());
    w.startPlay(); // opens nothing
    EXPECT_TRUE(w.t->stackQueue->door.empty());
}

TEST(LevelBuilder, TopQueueStandsAtTheVisibleTopWhateverColumnEightSays) {
    // Two very different heights are passed as the last argument, and both must give the same
    // place, 137 below the visible top.
    for (double y : {0.0, 999.0}) {
        PlayWorld w;
        w.build({settingsRow("user", "1", "1-1", "top", "horizontal", 3, 300, y), settingsRow(" ", " ", " ")});
        auto& q = *w.t->stackQueue;
        EXPECT_EQ(q.dg->parent(), w.t->dg.get());
        // Box 2 is the middle one of three, so it stands exactly at the x given in the row.
        EXPECT_NEAR(q.getPosition(2, false).x, 300, 1e-9);
        EXPECT_NEAR(q.getPosition(2, false).y, w.t->minY + 137, 1e-9);
        EXPECT_EQ(w.shape(1)->parent(), w.t->dg.get());
        EXPECT_FALSE(w.t->stackQueueVars.objectsInMaster);
    }
}

TEST(LevelBuilder, InWorldQueueStandsAtColumnsSevenAndEightWithBodies) {
    PlayWorld w;
    w.t->master->x = 50; // the world scrolled: positions are world coordinates
    w.build({settingsRow("user", "1", "1-1", "ingame", "horizontal", 3, 400, 500), settingsRow("user", "1", "1-2", "ingame", "horizontal", 3, 400, 500)});
    auto& q = *w.t->stackQueue;
    EXPECT_TRUE(w.t->stackQueueVars.objectsInMaster);
    EXPECT_EQ(q.container[1]->parent(), w.t->master.get());
    // The container counts from 0 while getPosition counts from 1: container[1] is box 2, the
    // middle of the three, and so stands at the row's own coordinates.
    EXPECT_DOUBLE_EQ(q.container[1]->x, 400);
    EXPECT_DOUBLE_EQ(q.container[1]->y, 500);
    EXPECT_TRUE(platform::physics::bodyOf(*q.container[0]));
    auto s = w.shape(2);
    EXPECT_EQ(s->parent(), w.t->master.get());
    EXPECT_TRUE(s->inMaster);
    EXPECT_NEAR(s->x, 400, 1e-9);
    EXPECT_NEAR(s->y, 500, 1e-9);
    // The frames and closed doors cover the shapes in the boxes.
    EXPECT_GT(w.t->master->indexOf(q.container[1].get()), w.t->master->indexOf(s.get()));
    // A higher child index is drawn later and so in front. The door and the shape share the parent
    // master, which makes their indexes comparable.
    EXPECT_GT(w.t->master->indexOf(q.door[1].get()), w.t->master->indexOf(s.get()));
}

TEST(LevelBuilder, QueueCoversTheShapesOfATopQueue) {
    PlayWorld w;
    w.build(users(2));
    auto& dg = *w.t->dg;
    // Here both are children of the table's own group, so the whole queue group must come after
    // the shape to cover it.
    EXPECT_GT(dg.indexOf(w.t->stackQueue->dg.get()), dg.indexOf(w.shape(2).get()));
}

TEST(LevelBuilder, SpecialItemsCarryTheirFlags) {
    PlayWorld w;
    w.build({settingsRow("user", "2", "99-4"), settingsRow("user", "2", "99-2"), userRow("1-1")});
    auto eliminate = w.shape(1), unicorn = w.shape(2), plain = w.shape(3);
    // Special and shape are separate flags: 99-4 is special without being a shape, 99-2 is both,
    // yet shape(k) finds either of them.
    EXPECT_TRUE(eliminate->flags().isSpecial);
    EXPECT_EQ(eliminate->flags().whichSpecial, "eliminate");
    EXPECT_FALSE(eliminate->flags().isShape);
    EXPECT_TRUE(unicorn->flags().isSpecial);
    EXPECT_TRUE(unicorn->flags().isShape);
    EXPECT_FALSE(plain->flags().isSpecial);
}

TEST(LevelBuilder, ObjectRowsBecomeWorldObjectsAndTargetZonesGoBehind) {
    PlayWorld w;
    auto record = users(2);
    // The two user rows take keys 1 and 2, so the object rows start at key 3.
    record.push_back(playworld::rectangleRow("world", "friendly", 100, 500, 50, 50));  // row 3
    record.push_back(playworld::rectangleRow("target", "target", 300, 500, 80, 80));   // row 4
    record.push_back(playworld::rectangleRow("world", "friendly", 500, 500, 50, 50));  // row 5
    w.build(record);
    auto& master = *w.t->master;
    auto a = w.t->object.at(3), zone = w.t->object.at(4), b = w.t->object.at(5);
    for (auto& o : {a, zone, b}) {
        EXPECT_EQ(o->parent(), &master);
        EXPECT_TRUE(modules::flagsOf(*o).isAlive);
        EXPECT_FALSE(modules::flagsOf(*o).isTouched);
    }
    // The zone goes to index 0 although it is built between a and b. That shifts both of them
    // without changing their order.
    EXPECT_EQ(master.indexOf(zone.get()), 0) << "behind everything built before it";
    EXPECT_LT(master.indexOf(a.get()), master.indexOf(b.get())) << "later objects in front";
    EXPECT_EQ(w.t->targetCount, 1);
    auto zoneObject = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(zone);
    ASSERT_TRUE(zoneObject && zoneObject->body());
    // The body has flags of its own, which also carry the row number, so the object can be told
    // from the body alone.
    EXPECT_EQ(modules::flagsOf(*zoneObject->body()).myIndex, 4);
}

TEST(LevelBuilder, ReplayBuildsIntoAFreshTable) {
    auto record = users(7);
    // A weak pointer watches the table without keeping it alive. If any owner remained after the
    // inner block, expired() would be false.
    std::weak_ptr<modules::gameTblClass::GameTbl> firstTable;
    {
        PlayWorld w;
        w.build(record);
        w.startPlay();
        // The drag takes the shape out of the first box. It raises objectCounter from 0 to 1 and
        // objectsAtTop from 5 to 6, values the second play must not inherit.
        w.harness.drag(80, 137, 80, 400, 4, 1);
        w.harness.stepMs(600);
        ASSERT_EQ(w.t->objectCounter, 1);
        ASSERT_EQ(w.t->objectsAtTop, 6);
        firstTable = w.t;
    }
    EXPECT_TRUE(firstTable.expired()) << "nothing keeps the old play's table";
    PlayWorld w;
    w.build(record);
    EXPECT_EQ(w.t->objectCounter, 0);
    EXPECT_EQ(w.t->objectsAtTop, 5);
    ASSERT_EQ(w.t->object.size(), 5u);
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(w.shape(k)->isAlive());
}

// The stage as the camera holds it: unscaled, and as the build finds it (scale 1 / 1.875, shifted).
struct StageCase {
    const char* name;
    double scale, x, y;
};
class BuiltOnStage : public ::testing::TestWithParam<StageCase> {};

TEST_P(BuiltOnStage, PinsAndButtonsStandWhereTheRecordPutsThem) {
    PlayWorld w;
    const auto& c = GetParam();
    // The stage is changed before the build, so any step that mixed screen and world coordinates
    // would show. In "asBuilt" the world x 250 lies at 250 / 1.875 + 320, about 453, and a pin
    // placed there would fail the checks below.
    w.t->stage->xScale = w.t->stage->yScale = c.scale;
    w.t->stage->x = c.x;
    w.t->stage->y = c.y;
    auto pinned = playworld::rectangleRow("world", "friendly", 320, 400, 200, 20, "dynamic");
    pinned[14] = "250"; // pin 1, left of the centre
    pinned[15] = "400";
    auto bar = playworld::rectangleRow("world", "friendly", 320, 700, 200, 20, "kinematic");
    const std::vector<std::string> button{"1", "500", "800", "kinematic", "1", "0", "0", "-100", "1000", "0", "0", "false"};
    // The twelve values fill fields 22 to 33 of the row, counted from 0. The second, 500, is the x
    // expected of the button's base body.
    for (size_t i = 0; i < button.size(); ++i) bar[22 + i] = button[i];
    w.build({settingsRow("user", "1", "1-1"), settingsRow("user", "1", "1-2"), pinned, bar});
    auto obj = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(w.t->object.at(3));
    auto withButton = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(w.t->object.at(4));
    ASSERT_TRUE(obj && obj->pins[0] && withButton && withButton->button1);
    const auto& pin = *obj->pins[0];
    ASSERT_TRUE(pin.pivotJoint);
    // The pin's body and both joint anchors must meet in one point; anchors that lie apart would
    // make the joint pull the object out of place.
    for (const auto& a : {pin.body->position(), pin.pivotJoint->anchorA(), pin.pivotJoint->anchorB()}) {
        EXPECT_NEAR(a.x, 250, 1e-3);
        EXPECT_NEAR(a.y, 400, 1e-3);
    }
    EXPECT_NEAR(obj->physicsBody->position().x, 320, 1e-3);
    const auto& b = *withButton->button1;
    ASSERT_TRUE(b.piston);
    EXPECT_NEAR(b.piston->translation(), 0, 1e-3);
    EXPECT_NEAR(b.baseBody->position().x, 500, 1e-3);

    w.startPlay();
    w.harness.stepMs(1000);
    const auto p = obj->physicsBody->position();
    // The object's centre starts at x 320, 70 away from the pin at 250, and a swing about the pin
    // keeps that distance. The tolerance allows for small solver errors.
    EXPECT_NEAR(std::hypot(p.x - 250, p.y - 400), 70, 0.5) << "it swings on its pin";
    EXPECT_NEAR(b.piston->translation(), 0, 0.5) << "the empty cap stands on its spring";
    EXPECT_FALSE(b.pressed);
}

INSTANTIATE_TEST_SUITE_P(Stages, BuiltOnStage,
                         ::testing::Values(StageCase{"unscaled", 1, 0, 0},
                                           StageCase{"asBuilt", 1 / 1.875, 320, -1800},
                                           StageCase{"zoomedIn", 1.25, -40, -300}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
