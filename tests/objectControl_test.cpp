/*
 * Drives shapes through a play world with scripted touches and checks what becomes of them, from
 * the grip in a queue box to the body in the world. A test builds a world from record rows, starts
 * the play, feeds touches at known positions, lets frames run, and then reads the shape, its
 * joints and what the world noted in touchedCalls, refills and specialsDropped. Build comes before
 * startPlay, and touches act on a shape only after both. Doors, returns, jointed bodies and kills
 * need frames to finish, so the waits are part of the checks.
 */
#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "modules/worldObjects.h"
#include "playWorld.h"
#include "support/gameSounds.h"
#include "platform/physics/physics.h"

using platform::TouchPhase;
using playworld::ChallengeRecord;
using playworld::PlayWorld;
using playworld::settingsRow;
using playworld::userRow;
namespace multitouch = platform::input::multitouch;

namespace {

// A top queue of five boxes centred on x 320: box centres at x 80, 200, 320, 440, 560, y 137.
constexpr double boxY = 137;
// Boxes count from 1: box 1 gives 80 and box 5 gives 80 + 480 = 560. This holds for five boxes
// only. The queue stays centred on x 320, so with two boxes the first lies at 320 - 60 = 260.
double boxX(int box) { return 80 + 120.0 * (box - 1); }

// With the default first item, row i carries "1-i", so a shape's myData tells which row it came
// from. The first two rows are settings rows and come back even for n below 2; users(4) adds the
// plain rows "1-3" and "1-4".
ChallengeRecord users(int n, const std::string& first = "1-1") {
    ChallengeRecord r{settingsRow("user", first == "1-1" ? "1" : "2", first), settingsRow("user", "1", "1-2")};
    for (int i = 3; i <= n; ++i) r.push_back(userRow("1-" + std::to_string(i)));
    return r;
}

class Shapes : public ::testing::Test {
protected:
    void SetUp() override {}
    PlayWorld w;
};

class PullOutThreshold : public ::testing::TestWithParam<double> {};

TEST_P(PullOutThreshold, PullsOutOnlyBeyondThirtyUnits) {
    PlayWorld w;
    w.build(users(2));
    w.startPlay();
    // Offsets of 0.6 d and 0.8 d make a straight line of length d, since 0.36 + 0.64 = 1. At d =
    // 30.01 they are 18.006 and 24.008, both below 30, so a check on one axis alone would leave
    // the shape in its box.
    const double d = GetParam();
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    // Diagonal, so the straight-line distance is what counts.
    w.harness.touch(TouchPhase::moved, 1, boxX(1) + d * 0.6, boxY + d * 0.8);
    auto s = w.shape(1);
    const bool out = d > 30;
    EXPECT_EQ(s->isFullScale, out);
    EXPECT_EQ(s->isAlive(), out);
    EXPECT_EQ(static_cast<bool>(s->body()), out);
    EXPECT_EQ(s->parent(), out ? w.t->master.get() : w.t->dg.get());
    if (out) {
        ASSERT_EQ(s->touchJoint.size(), 1u) << "the finger holds the new body";
        EXPECT_TRUE(s->touchArea.expired());
        EXPECT_TRUE(s->leftBox());
    }
    w.harness.touch(TouchPhase::ended, 1, boxX(1) + d * 0.6, boxY + d * 0.8);
    // The count follows the door and not the pull, so the counter is read only after the door has
    // had its time.
    w.harness.stepMs(400);
    EXPECT_EQ(w.t->objectCounter, out ? 1 : 0) << "counted once the door has closed";
}

INSTANTIATE_TEST_SUITE_P(Distances, PullOutThreshold, ::testing::Values(29.0, 30.0, 30.01, 60.0));

TEST_F(Shapes, TouchesBeforeTheIntroEndsAreConsumedAndIgnored) {
    w.build(users(2));
    platform::TouchEvent e;
    e.phase = TouchPhase::began;
    e.id = 1;
    e.x = boxX(1);
    e.y = boxY;
    EXPECT_TRUE(platform::input::dispatch(e)) << "consumed";
    e.phase = TouchPhase::moved;
    // 200 units is far past the pull-out distance of 30, so it is the intro that holds the shape
    // back here.
    e.y = boxY + 200;
    platform::input::dispatch(e);
    auto s = w.shape(1);
    EXPECT_DOUBLE_EQ(s->y, boxY);
    EXPECT_FALSE(s->isFullScale);
    EXPECT_TRUE(w.touchedCalls.empty());
}

TEST_F(Shapes, UnpulledShapeReturnsToItsBoxAndIgnoresTouchesMeanwhile) {
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(2);
    auto sprite = s->object.lock();
    w.harness.touch(TouchPhase::began, 1, boxX(2), boxY);
    w.harness.stepMs(100);
    EXPECT_NEAR(sprite->xScale, 1, 1e-9) << "grown to its size in the world";
    w.harness.touch(TouchPhase::moved, 1, boxX(2) + 20, boxY);
    EXPECT_NEAR(s->x, boxX(2) + 20, 1e-9) << "follows the finger";
    w.harness.touch(TouchPhase::ended, 1, boxX(2) + 20, boxY);
    EXPECT_TRUE(s->returning);
    // The second finger lands where the shape is at this moment, so it is refused because of the
    // return and not because it missed the shape.
    w.harness.touch(TouchPhase::began, 2, s->x, boxY);
    EXPECT_TRUE(s->touchID.empty()) << "no grip during the return";
    w.harness.touch(TouchPhase::ended, 2, s->x, boxY);
    w.harness.stepMs(120);
    EXPECT_FALSE(s->returning);
    EXPECT_NEAR(s->x, boxX(2), 1e-9);
    EXPECT_NEAR(sprite->xScale, s->myScale, 1e-9);
    // true stands for the grip and the empty value for the release. Finger 2 adds no entry,
    // because a touch refused during the return is not reported.
    EXPECT_EQ(w.touchedCalls, (std::vector<std::optional<bool>>{true, std::nullopt}));
}

TEST_F(Shapes, SecondFingerOnABoxedShapeIsIgnored) {
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.touch(TouchPhase::began, 2, boxX(1) + 10, boxY + 10);
    EXPECT_EQ(s->touchID, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(s->numTouches, 1);
    w.harness.touch(TouchPhase::moved, 2, boxX(1) + 10, boxY + 300);
    EXPECT_FALSE(s->isFullScale) << "the ignored finger cannot pull it out";
}

// A live shape has one joint for each finger, kept in touchJoint under the touch id. Lifting one
// finger replaces the joint of the other, so a joint pointer held across a release no longer
// belongs to the shape.
TEST_F(Shapes, SecondFingerOnALiveShapeAddsAJointAndLiftingOneReanchorsTheOther) {
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 200);
    ASSERT_TRUE(s->isAlive());
    const auto at = PlayWorld::onScreen(*s);
    w.harness.touch(TouchPhase::began, 2, at.x + 5, at.y + 5);
    ASSERT_EQ(s->touchJoint.size(), 2u);
    EXPECT_EQ(s->numTouches, 2);
    // This takes the target 35 units away from where finger 2 went down. A joint made again at the
    // starting point would then fail the comparison below.
    w.harness.touch(TouchPhase::moved, 2, at.x + 40, at.y + 5);
    auto second = s->touchJoint.at(2);
    const auto target = second->target();
    w.harness.touch(TouchPhase::ended, 1, boxX(1), boxY + 200);
    ASSERT_EQ(s->touchJoint.size(), 1u);
    auto remade = s->touchJoint.at(2);
    EXPECT_NE(remade, second) << "made again";
    EXPECT_TRUE(second->isRemoved());
    EXPECT_NEAR(remade->target().x, target.x, 1e-6);
    EXPECT_NEAR(remade->target().y, target.y, 1e-6);
    EXPECT_EQ(w.touchedCalls.back(), std::optional<bool>(true)) << "still held";
    w.harness.touch(TouchPhase::ended, 2, at.x + 40, at.y + 5);
    EXPECT_TRUE(s->touchJoint.empty());
    EXPECT_FALSE(s->isTouched());
    EXPECT_EQ(w.touchedCalls.back(), std::nullopt);
}

// Joints and focus are kept per touch id, so three drags run side by side and may end differently:
// finger 2 lifts, fingers 1 and 3 are cancelled. Both endings must leave the same empty state, and
// all three pulls still count.
TEST_F(Shapes, SeveralFingersDragSeveralShapesAndACancelledTouchEndsItsDrag) {
    w.build(users(3));
    w.startPlay();
    for (int box = 1; box <= 3; ++box) w.harness.queueTouch(TouchPhase::began, box, boxX(box), boxY);
    w.harness.step();
    for (int box = 1; box <= 3; ++box) w.harness.queueTouch(TouchPhase::moved, box, boxX(box), boxY + 150);
    w.harness.step();
    for (int box = 1; box <= 3; ++box) {
        auto s = w.shape(box);
        ASSERT_TRUE(s->isAlive()) << box;
        EXPECT_EQ(s->touchJoint.size(), 1u);
        EXPECT_EQ(platform::input::focusOf(box), s);
    }
    w.harness.touch(TouchPhase::ended, 2, boxX(2), boxY + 150);
    platform::input::cancelAll(); // the window lost focus with two fingers down
    w.harness.step();
    for (int box = 1; box <= 3; ++box) {
        auto s = w.shape(box);
        EXPECT_TRUE(s->touchJoint.empty()) << box;
        EXPECT_TRUE(s->touchJointMarker.empty());
        EXPECT_TRUE(s->touchID.empty());
        EXPECT_FALSE(s->isTouched());
        EXPECT_FALSE(platform::input::focusOf(box));
    }
    w.harness.stepMs(400);
    EXPECT_EQ(w.t->objectCounter, 3);
}

class KeepsItsSize : public ::testing::TestWithParam<double> {};

TEST_P(KeepsItsSize, TopQueueShapeKeepsItsOnScreenSizeWhenItEntersTheWorld) {
    PlayWorld w;
    const double zoom = GetParam();
    w.t->stage->xScale = w.t->stage->yScale = zoom;
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(1);
    auto sprite = s->object.lock();
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.stepMs(100);
    // An offset of (10, 20) is about 22.4 units and stays in the box; (20, 40) below is about 44.7
    // and pulls the shape out. The two sets of readings thus lie on either side of the step into
    // the world.
    w.harness.touch(TouchPhase::moved, 1, boxX(1) + 10, boxY + 20);
    // On-screen scale of the sprite (the body may already have turned a little: read the scale, not the box).
    auto screenScale = [&] {
        // a and b form one column of the matrix, whose length is the x scale at any rotation: at
        // scale 1.25 and angle r they are 1.25 cos r and 1.25 sin r, and hypot gives 1.25.
        const auto m = sprite->contentTransform();
        return std::hypot(m.a, m.b);
    };
    const double before = screenScale();
    const auto placeBefore = PlayWorld::onScreen(*sprite);
    w.harness.touch(TouchPhase::moved, 1, boxX(1) + 20, boxY + 40);
    ASSERT_TRUE(s->isAlive());
    EXPECT_NEAR(screenScale(), before, 1e-9);
    EXPECT_NEAR(before, zoom, 1e-9) << "its natural size in the world";
    EXPECT_TRUE(s->hasMask());
    EXPECT_NEAR(s->maskScaleX, 0.5 * zoom, 1e-9) << "the double-size mask fits the sprite at this zoom";
    const auto placeAfter = PlayWorld::onScreen(*sprite);
    // One physics step has run since: the body may have sunk a fraction under gravity, no more.
    EXPECT_NEAR(placeAfter.x - placeBefore.x, 10, 0.5) << "no jump on the screen";
    EXPECT_NEAR(placeAfter.y - placeBefore.y, 20, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Zooms, KeepsItsSize, ::testing::Values(0.6, 1.0, 1.25, 2.0));

// The five boxes take rows 1 to 5, so pulling boxes 3, 1, 5 and 2 asks for rows 6, 7, 8 and 9 in
// that order. The fourth request is noted in refills too, although its row yields no shape.
TEST_F(Shapes, RefillsTakeTheNextRowsInPullOrderAndStopAtTheFirstOtherRow) {
    auto record = users(8);
    record.push_back({"world", "", "rectangle"}); // row 9: an object row ends the queue
    w.build(record);
    w.startPlay();
    const int order[] = {3, 1, 5, 2};
    for (int box : order) {
        w.harness.drag(boxX(box), boxY, boxX(box), boxY + 300, 3, 10 + box);
        w.harness.stepMs(300); // door closed, refill placed
    }
    ASSERT_EQ(w.refills.size(), 4u);
    std::vector<int> boxes, rows;
    for (auto& r : w.refills) {
        boxes.push_back(r.box);
        rows.push_back(r.row);
    }
    EXPECT_EQ(boxes, (std::vector<int>{3, 1, 5, 2}));
    EXPECT_EQ(rows, (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(w.t->objectCounter, 4);
    for (int i = 0; i < 3; ++i) {
        auto s = w.shape(w.refills[static_cast<size_t>(i)].key);
        ASSERT_TRUE(s) << "row " << rows[static_cast<size_t>(i)];
        EXPECT_EQ(s->myData, "1-" + std::to_string(rows[static_cast<size_t>(i)]));
        EXPECT_EQ(s->boxID, boxes[static_cast<size_t>(i)]);
        EXPECT_FALSE(s->isAlive());
    }
    EXPECT_FALSE(w.shape(w.refills[3].key)) << "row 9 gives no shape";
    w.harness.stepMs(300);
    // The door list counts from 0, so door[1] belongs to box 2. A yScale of 1 is a shut door and
    // 0.01 an open one.
    EXPECT_NEAR(w.t->stackQueue->door[1]->yScale, 1, 1e-9) << "box 2 stays shut";
    EXPECT_NEAR(w.t->stackQueue->door[2]->yScale, 0.01, 1e-9) << "box 3 open again";
}

// Refill keys only grow: the second lies above the first even though the kill in between has freed
// key 2. Code that still holds an old key then finds nothing instead of another shape.
TEST_F(Shapes, RefillKeysNeverReplaceALiveObjectNorReuseAFreedOne) {
    w.build(users(8));
    w.startPlay();
    w.harness.drag(boxX(1), boxY, boxX(1), boxY + 300, 3, 1);
    w.harness.stepMs(300);
    ASSERT_EQ(w.refills.size(), 1u);
    const int firstKey = w.refills[0].key;
    EXPECT_EQ(w.t->object.count(1), 1u) << "the pulled shape keeps its key";
    EXPECT_GT(firstKey, 5);
    w.t->killShape(2); // a shape in box 2 is destroyed: it may report its key while it goes
    w.harness.drag(boxX(3), boxY, boxX(3), boxY + 300, 3, 2);
    w.harness.stepMs(300);
    ASSERT_EQ(w.refills.size(), 2u);
    EXPECT_GT(w.refills[1].key, firstKey);
    EXPECT_FALSE(w.shape(2));
    std::set<const void*> distinct;
    for (auto& [k, o] : w.t->object) distinct.insert(o.get());
    EXPECT_EQ(distinct.size(), w.t->object.size());
    EXPECT_EQ(w.shape(firstKey)->myData, "1-6");
    // Row 7 follows directly on row 6: the kill in box 2 neither used up a row nor asked for a
    // refill.
    EXPECT_EQ(w.shape(w.refills[1].key)->myData, "1-7");
}

TEST_F(Shapes, RefilledShapeIsTouchableOnlyOnceItsDoorIsOpen) {
    w.build(users(6));
    w.startPlay();
    w.harness.drag(boxX(1), boxY, boxX(1), boxY + 300, 3, 1);
    // At 260 ms the refill is placed but its door is still opening; 260 ms later the door is open
    // and the shape registered. Changed door times need new waits here.
    w.harness.stepMs(260);
    ASSERT_EQ(w.refills.size(), 1u);
    auto fresh = w.shape(w.refills[0].key);
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(multitouch::isRegistered(fresh)) << "behind the opening door";
    w.harness.stepMs(260);
    EXPECT_TRUE(multitouch::isRegistered(fresh));
}

// A sensor body takes part in contacts without being pushed by them, so a shape that becomes a
// body inside its frame can pass out of it. It turns solid once it is clear.
TEST_F(Shapes, InWorldShapeIsASensorUntilClearOfItsFrame) {
    w.build({settingsRow("user", "1", "1-1", "ingame", "horizontal", 2, 300, 300),
             settingsRow("user", "1", "1-2", "ingame", "horizontal", 2, 300, 300)});
    w.startPlay();
    // The camera pans the world with every touch that nothing in front of it takes; the frame in front
    // of the shape takes none.
    int panned = 0;
    // The comma expression counts the touch and then returns true, so the stage takes whatever
    // reaches it.
    w.t->stage->addTouchListener([&](const platform::TouchEvent&) { return ++panned, true; });
    auto s = w.shape(1); // box 1 at (240, 300) in the world
    w.harness.touch(TouchPhase::began, 1, 240, 300);
    w.harness.touch(TouchPhase::moved, 1, 240, 340);
    ASSERT_TRUE(s->isAlive());
    auto body = s->body();
    EXPECT_TRUE(body->isSensor());
    EXPECT_FALSE(s->leftBox());
    w.harness.touch(TouchPhase::moved, 1, 240, 600); // dragged clear of the frame
    // The finger is at y 600 at once, but the body is drawn after it by its joint and needs time
    // to get clear.
    w.harness.stepMs(1500);
    EXPECT_FALSE(body->isSensor());
    EXPECT_TRUE(s->leftBox());
    w.harness.touch(TouchPhase::ended, 1, 240, 600);
    EXPECT_EQ(panned, 0);
}

TEST_F(Shapes, InWorldShapeStaysUnderTheFingerWhenZoomedIn) {
    w.build({settingsRow("user", "1", "1-1", "ingame", "horizontal", 2, 300, 300),
             settingsRow("user", "1", "1-2", "ingame", "horizontal", 2, 300, 300)});
    w.t->stage->xScale = w.t->stage->yScale = 1.25;
    w.t->stage->x = -60;
    w.t->stage->y = -100;
    w.startPlay();
    auto s = w.shape(1);
    const auto start = PlayWorld::onScreen(*s);
    w.harness.touch(TouchPhase::began, 1, start.x, start.y);
    w.harness.touch(TouchPhase::moved, 1, start.x, start.y + 20); // still in its box
    ASSERT_FALSE(s->isAlive());
    EXPECT_NEAR(PlayWorld::onScreen(*s).y, start.y + 20, 1e-6);
    EXPECT_NEAR(s->y, s->myStartY + 16, 1e-6) << "20 units of the finger are 16 of the world at zoom 1.25";
    // 60 units on the screen are 60 / 1.25 = 48 in the world, beyond the limit of 30 by either
    // measure, just as the 20 before were below it by either measure.
    w.harness.touch(TouchPhase::moved, 1, start.x, start.y + 60); // pulled out
    ASSERT_TRUE(s->isAlive());
    EXPECT_NEAR(PlayWorld::onScreen(*s).y, start.y + 60, 2);
    w.harness.touch(TouchPhase::ended, 1, start.x, start.y + 60);
}

// Two conditions must meet: leftBox has to hold, and a move has to arrive after that, even one of
// a single unit. In a top queue the same item goes over at the pull-out itself, as the "99-1" case
// of HandOff shows.
TEST_F(Shapes, InWorldCactusIsHandedOverOnlyOnceClearOfItsFrameAndMovedAgain) {
    w.build({settingsRow("user", "2", "99-1", "ingame", "horizontal", 2, 300, 300),
             settingsRow("user", "1", "1-2", "ingame", "horizontal", 2, 300, 300)});
    w.startPlay();
    auto cactus = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, 240, 300);
    w.harness.touch(TouchPhase::moved, 1, 240, 340);
    ASSERT_TRUE(cactus->isAlive());
    w.harness.touch(TouchPhase::moved, 1, 240, 600);
    EXPECT_TRUE(w.specialsDropped.empty()) << "still inside its frame when that move began";
    w.harness.stepMs(1500);
    ASSERT_TRUE(cactus->leftBox());
    EXPECT_TRUE(w.specialsDropped.empty()) << "waits for the finger";
    w.harness.touch(TouchPhase::moved, 1, 241, 600);
    EXPECT_EQ(w.specialsDropped, (std::vector<std::shared_ptr<modules::objectControl::UserShape>>{cactus}));
    w.harness.touch(TouchPhase::moved, 1, 242, 600);
    EXPECT_EQ(w.specialsDropped.size(), 1u);
}

TEST_F(Shapes, ARefillOfASpecialItemCarriesItsFlags) {
    w.build({settingsRow("user", "1", "1-1", "top", "horizontal", 2), settingsRow("user", "1", "1-2", "top", "horizontal", 2),
             userRow("99-6", "2")});
    w.startPlay();
    w.harness.drag(260, boxY, 260, boxY + 300, 3, 1); // box 1 of two, centred on x 320
    w.harness.stepMs(300);
    ASSERT_EQ(w.refills.size(), 1u);
    auto nail = w.shape(w.refills[0].key);
    ASSERT_TRUE(nail);
    EXPECT_TRUE(nail->flags().isSpecial);
    EXPECT_EQ(nail->flags().whichSpecial, "nail");
    EXPECT_FALSE(nail->flags().isShape);
    EXPECT_EQ(nail->flags().sheet, 2);
}

// The two flags are independent: "99-4" is handed over at the pull-out but gets no body, and
// "99-3" gets neither at that point, so its hand-over comes later in the same touch.
struct HandOffCase {
    const char* item;
    bool atPullOut;  // handed to the play when pulled out
    bool body;       // becomes a body
};
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand beside the
// type. Without it a failing case prints as raw bytes.
void PrintTo(const HandOffCase& c, std::ostream* os) { *os << c.item; }

class HandOff : public ::testing::TestWithParam<HandOffCase> {};

TEST_P(HandOff, SpecialItemsAreHandedToThePlayAtTheirMoment) {
    PlayWorld w;
    const auto& c = GetParam();
    w.build({settingsRow("user", "2", c.item), settingsRow("user", "1", "1-2")});
    w.startPlay();
    auto s = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 20);
    EXPECT_TRUE(w.specialsDropped.empty());
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 40);
    EXPECT_EQ(w.specialsDropped.size(), c.atPullOut ? 1u : 0u);
    EXPECT_EQ(static_cast<bool>(s->body()), c.body);
    if (c.atPullOut && !c.body) {
        EXPECT_FALSE(multitouch::isRegistered(s)) << "the item takes no further touches";
        EXPECT_FALSE(platform::input::focusOf(1)) << "the finger holds nothing";
    }
    // The touch runs to its end for two reasons: an item already handed over must not go a second
    // time, and "99-3" still has to go once.
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 80);
    w.harness.touch(TouchPhase::ended, 1, boxX(1), boxY + 80);
    EXPECT_EQ(w.specialsDropped.size(), 1u) << "handed over once";
    EXPECT_EQ(w.specialsDropped.at(0), s);
}

INSTANTIATE_TEST_SUITE_P(Items, HandOff,
                         ::testing::Values(HandOffCase{"99-1", true, true}, HandOffCase{"99-5", true, true},
                                           HandOffCase{"99-4", true, false}, HandOffCase{"99-6", true, false},
                                           HandOffCase{"99-3", false, false}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the hyphen has to be replaced.
                             std::string name = info.param.item;  // "99-1" -> "99_1"
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Row 6 is left over once the five boxes are filled, so an empty refills list means that using the
// item asked for no refill, not that the rows had run out.
TEST_F(Shapes, GravityItemTappedInItsBoxIsUsedAndTheBoxStaysOpenAndEmpty) {
    w.build({settingsRow("user", "2", "99-3"), settingsRow("user", "1", "1-2"), userRow("1-3"), userRow("1-4"),
             userRow("1-5"), userRow("1-6")});
    w.startPlay();
    auto item = w.shape(1);
    w.harness.tap(boxX(1), boxY);
    ASSERT_EQ(w.specialsDropped.size(), 1u);
    EXPECT_EQ(w.specialsDropped[0], item);
    EXPECT_FALSE(platform::input::focusOf(1));
    w.harness.stepMs(600);
    EXPECT_TRUE(w.refills.empty()) << "no refill";
    EXPECT_EQ(w.t->objectCounter, 0);
    EXPECT_NEAR(w.t->stackQueue->door[0]->yScale, 0.01, 1e-9) << "the box stays open";
}

// A kill has two stages. The key leaves the object map at once, while the object, its body and its
// joints go about 40 ms later. Repeated kills in between meet either a missing key or a shape
// already on its way out, and must do no harm.
TEST_F(Shapes, KillingAHeldShapeReleasesTheFingerWithoutReportingTheRelease) {
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 200);
    ASSERT_TRUE(s->isAlive());
    auto joint = s->touchJoint.at(1);
    const auto calls = w.touchedCalls.size();
    w.t->killShape(1);
    w.t->killShape(1); // twice in one frame: the key is already gone
    modules::killShape::kill(s); // and a second kill of the object itself
    EXPECT_TRUE(s->kill());
    EXPECT_FALSE(w.t->object.count(1));
    w.harness.step();
    EXPECT_FALSE(s->isRemoved()) << "not before 40 ms";
    w.harness.stepMs(50);
    EXPECT_TRUE(s->isRemoved());
    EXPECT_TRUE(joint->isRemoved());
    EXPECT_FALSE(s->body());
    EXPECT_FALSE(platform::input::focusOf(1));
    EXPECT_FALSE(multitouch::isRegistered(s));
    w.harness.touch(TouchPhase::ended, 1, boxX(1), boxY + 200);
    EXPECT_EQ(w.touchedCalls.size(), calls) << "the hold is not reported as ended";
}

TEST_F(Shapes, KillingAShapeTakesItsNailsWithIt) {
    w.build(users(2));
    w.startPlay();
    auto s = w.shape(1);
    w.harness.drag(boxX(1), boxY, boxX(1), boxY + 200, 3, 1);
    ASSERT_TRUE(s->body());
    for (int i = 0; i < 2; ++i) {
        auto img = platform::newCircle(w.t->master.get(), s->x, s->y, 8);
        auto nailBody = platform::physics::addBody(img, platform::physics::BodyType::kinematicBody, {});
        modules::objectControl::ShapeNail n;
        n.image = img;
        n.nailJoint = platform::physics::newPivot(s->body(), nailBody, s->x, s->y);
        n.nailFrictionJoint = platform::physics::newFriction(s->body(), nailBody, s->x, s->y);
        s->nails.push_back(n);
    }
    // A copy, so the joints can still be asked after the shape has given up its own list.
    auto nails = s->nails;
    w.t->killShape(1);
    w.harness.stepMs(60);
    for (auto& n : nails) {
        EXPECT_TRUE(n.image.expired() || n.image.lock()->isRemoved());
        EXPECT_TRUE(n.nailJoint->isRemoved());
        EXPECT_TRUE(n.nailFrictionJoint->isRemoved());
    }
}

TEST(PlayedShape, DraggedOutOfItsBoxAndDroppedOnATargetZoneCoversIt) {
    PlayWorld w;
    auto record = users(2);
    // The ledge spans y 740 to 780 and the zone y 640 to 740, so a shape resting on the ledge
    // stands inside the zone.
    record.push_back(playworld::rectangleRow("world", "friendly", 320, 760, 400, 40));  // a ledge
    record.push_back(playworld::rectangleRow("target", "target", 320, 690, 240, 100));  // the zone on it
    w.build(record);
    w.startPlay();
    auto zone = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(w.t->object.at(4));
    ASSERT_TRUE(zone);
    EXPECT_FALSE(zone->zone.isCovered());

    w.harness.touch(TouchPhase::began, 1, boxX(2), boxY);
    // Eight equal moves lead from (200, 137) to (320, 600), each 15 across and about 57.9 down.
    // The first is about 59.8 long and already pulls the shape out; the others drag the live body.
    for (int i = 1; i <= 8; ++i) w.harness.touch(TouchPhase::moved, 1, boxX(2) + (320 - boxX(2)) * i / 8, boxY + (600 - boxY) * i / 8);
    auto s = w.shape(2);
    ASSERT_TRUE(s->isAlive());
    w.harness.stepMs(500); // the finger holds it above the zone
    w.harness.touch(TouchPhase::ended, 1, 320, 600);
    w.harness.stepMs(3000); // it falls onto the ledge inside the zone and settles

    EXPECT_TRUE(zone->zone.isCovered());
    EXPECT_EQ(w.targetChanges, (std::vector<int>{1}));
    const auto at = PlayWorld::onScreen(*s);
    EXPECT_GT(at.y, 600);
    EXPECT_LT(at.y, 740) << "resting on the ledge";
    EXPECT_EQ(w.t->objectCounter, 1);
    EXPECT_EQ(w.touchedCalls.back(), std::nullopt);
}

struct ImpactCase {
    const char* fill;
    bool sounds;
};
void PrintTo(const ImpactCase& c, std::ostream* os) { *os << c.fill; }

class ImpactSound : public ::testing::TestWithParam<ImpactCase> {};

TEST_P(ImpactSound, AShapeLandingHardSoundsOnlyOnFriendlyBodies) {
    PlayWorld w;
    support::GameSounds sounds({"thud1", "thud2", "thud3", "thud4", "thud5"});
    const auto& c = GetParam();
    auto record = users(2);
    record.push_back(playworld::rectangleRow("world", c.fill, 320, 800, 600, 40));
    w.build(record);
    w.startPlay();
    auto s = w.shape(1);
    w.harness.touch(TouchPhase::began, 1, boxX(1), boxY);
    w.harness.touch(TouchPhase::moved, 1, boxX(1), boxY + 60);
    w.harness.touch(TouchPhase::ended, 1, boxX(1), boxY + 60);
    bool sounded = false;
    for (int frame = 0; frame < 180 && !s->isRemoved(); ++frame) {
        w.harness.step();
        // audioDelay is active only for a short while after a sound, so it is sampled in each
        // frame and remembered; a single look at the end could miss it.
        sounded = sounded || platform::timer::isActive(s->audioDelay);
    }
    EXPECT_EQ(sounded, c.sounds);
    const auto playing = sounds.playing();
    EXPECT_EQ(!playing.empty(), c.sounds);
    // rfind from position 0 can match at the start only, which makes this a prefix test: "thud3"
    // passes, a name with "thud" further in does not.
    for (const auto& id : playing) EXPECT_EQ(id.rfind("thud", 0), 0u) << id;
    if (c.sounds) {
        w.harness.stepMs(300);
        EXPECT_GT(s->lastAudioDelayExpired, 0) << "the pause after the sound has ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Fills, ImpactSound,
                         ::testing::Values(ImpactCase{"friendly", true}, ImpactCase{"unfriendly", false}),
                         [](const auto& info) { return std::string(info.param.fill); });

} // namespace
