/*
 * Drives the stack queue module through its own calls: rows or columns of boxes, each box a frame
 * in `container` with a door at the same index in `door`. A test builds a PlayWorld, takes an
 * instance from init(), calls create() with settings from vars() and inserts the group `dg` into
 * one of the world's groups before it places the boxes, moves their doors or adds bodies. Vectors
 * count from 0 while getPosition(), openDoor() and closeDoor() count boxes from 1. The last test
 * covers the end of that life cycle, destroy() and a new create() on the same instance.
 */
#include <gtest/gtest.h>

#include "modules/objectFlags.h"
#include "playWorld.h"
#include "support/gameSounds.h"

namespace sq = modules::stackQueue;

namespace {

modules::gameTblClass::StackQueueVars vars(int size, const char* dir) {
    modules::gameTblClass::StackQueueVars v;
    v.stackQueueSize = size;
    v.stackQueueDirection = dir;
    return v;
}

// `x` and `y` are the point handed to moveGroup(); `frames` holds the expected frame centres in
// box order.
struct LayoutCase {
    const char* name;
    int size;
    const char* dir;
    double x, y;
    std::vector<platform::Point> frames;
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }


class QueueLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(QueueLayout, MovedGroupPlacesFramesAndHangsDoorsFromTheirTopEdges) {
    playworld::PlayWorld w;
    const auto& c = GetParam();
    auto q = sq::init();
    q->create(vars(c.size, c.dir));
    w.t->master->insert(q->dg);
    q->moveGroup(*w.t->master, c.x, c.y);
    // Must be an ASSERT: the loop indexes `container` and `door` by the expected count, so a
    // shorter queue would be read past its end.
    ASSERT_EQ(q->container.size(), c.frames.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_DOUBLE_EQ(q->container[i]->x, c.frames[i].x) << "frame " << i + 1;
        EXPECT_DOUBLE_EQ(q->container[i]->y, c.frames[i].y) << "frame " << i + 1;
        // The frames end up directly in the master group, no longer in `dg`, so their x and y
        // compare with the table without an offset.
        EXPECT_EQ(q->container[i]->parent(), w.t->master.get());
        EXPECT_DOUBLE_EQ(q->door[i]->x, c.frames[i].x);
        // A frame centred at y 300 needs its door's top edge at 240.
        EXPECT_DOUBLE_EQ(q->door[i]->contentBounds().yMin, c.frames[i].y - 60) << "door top edge";
        const auto p = q->getPosition(static_cast<int>(i) + 1, true);
        EXPECT_DOUBLE_EQ(p.x, c.frames[i].x);
        EXPECT_DOUBLE_EQ(p.y, c.frames[i].y);
    }
}

// Boxes stand 120 apart and are centred on the given point, so the first lies (size - 1) * 60
// before it: 500 - 120 = 380 for three, 200 - 60 = 140 for two, and no shift for one.
INSTANTIATE_TEST_SUITE_P(Queues, QueueLayout,
                         ::testing::Values(LayoutCase{"threeHorizontal", 3, "horizontal", 500, 300, {{380, 300}, {500, 300}, {620, 300}}},
                                           LayoutCase{"twoVertical", 2, "vertical", 100, 200, {{100, 140}, {100, 260}}},
                                           LayoutCase{"one", 1, "horizontal", 50, 60, {{50, 60}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StackQueue, CreatingAgainLeavesOneSetOfBoxesOfTheNewSettings) {
    playworld::PlayWorld w;
    auto q = sq::init();
    q->create(vars(5, "horizontal"));
    q->create(vars(2, "vertical"));
    EXPECT_EQ(q->container.size(), 2u);
    EXPECT_EQ(q->door.size(), 2u);
    // Two boxes of two objects make 4; the ten objects of the first create() would bring it to 14
    // if they stayed.
    EXPECT_EQ(q->dg->numChildren(), 4) << "door and frame of each box only";
    EXPECT_EQ(q->stackQueueDirection, "vertical");
    EXPECT_DOUBLE_EQ(q->container[1]->y - q->container[0]->y, 120);
}

TEST(StackQueue, TopQueueReportsContentCoordinatesOfItsBoxes) {
    playworld::PlayWorld w;
    auto q = sq::init();
    q->create(vars(3, "horizontal"));
    w.t->dg->insert(q->dg);
    q->dg->x = 320;
    q->dg->y = 137;
    // Here moveGroup() is not called, so the positions come from the group's own place plus the
    // box offsets: 320 - 120, 320, 320 + 120.
    const double xs[] = {200, 320, 440};
    for (int i = 1; i <= 3; ++i) {
        const auto p = q->getPosition(i, false);
        EXPECT_NEAR(p.x, xs[i - 1], 1e-9);
        EXPECT_NEAR(p.y, 137, 1e-9);
    }
}

TEST(StackQueue, DoorsSlideOverTheirTimeAndCallBack) {
    playworld::PlayWorld w;
    support::GameSounds sounds({"dooropen", "doorclose"});
    auto q = sq::init();
    q->create(vars(2, "horizontal"));
    w.t->dg->insert(q->dg);
    EXPECT_DOUBLE_EQ(q->door[0]->yScale, 1) << "boxes start closed";
    int opened = 0, closed = 0;
    q->openDoor(2, [&] { ++opened; });
    EXPECT_EQ(sounds.playing(), (std::vector<std::string>{"dooropen"}));
    // Halfway through the 300 ms slide: the callback must not have run and the door must still be
    // short of its open scale of 0.01.
    w.harness.stepMs(150);
    EXPECT_EQ(opened, 0);
    EXPECT_GT(q->door[1]->yScale, 0.01);
    w.harness.stepMs(150);
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(q->door[1]->yScale, 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(q->door[0]->yScale, 1) << "only that box";
    q->closeDoor(2, [&] { ++closed; });
    // The list still holds the opening sound, so the closing one is expected after it.
    EXPECT_EQ(sounds.playing(), (std::vector<std::string>{"dooropen", "doorclose"}));
    w.harness.stepMs(300);
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(q->door[1]->yScale, 1);
}

TEST(StackQueue, InWorldFramesAreFlaggedKinematicBodies) {
    playworld::PlayWorld w;
    auto q = sq::init();
    q->create(vars(2, "horizontal"));
    w.t->master->insert(q->dg);
    q->moveGroup(*w.t->master, 300, 400);
    q->addPhysics();
    for (auto& f : q->container) {
        auto body = platform::physics::bodyOf(*f);
        ASSERT_TRUE(body);
        EXPECT_EQ(body->type(), platform::physics::BodyType::kinematicBody);
        const auto& flags = modules::flagsOf(*f);
        EXPECT_EQ(flags.myID, modules::MyID{std::string("container")});
        EXPECT_TRUE(modules::isFalse(flags.isTarget));
        EXPECT_TRUE(flags.isWorld);
        EXPECT_TRUE(flags.isFriendly);
    }
    q->removePhysics();
    EXPECT_FALSE(platform::physics::bodyOf(*q->container[0]));
}

TEST(StackQueue, DestroyEmptiesTheInstanceAndLaterCallsAreHarmless) {
    playworld::PlayWorld w;
    auto q = sq::init();
    q->create(vars(3, "horizontal"));
    w.t->master->insert(q->dg);
    q->moveGroup(*w.t->master, 300, 400);
    q->addPhysics();
    // Keeps a handle of its own, because destroy() empties `container` and the checks below still
    // need the frame.
    auto frame = q->container[0];
    q->destroy();
    EXPECT_TRUE(q->container.empty());
    EXPECT_TRUE(q->door.empty());
    EXPECT_TRUE(frame->isRemoved());
    EXPECT_FALSE(platform::physics::bodyOf(*frame));
    // With the vectors empty, box 1 no longer exists; these calls and the second destroy() must
    // pass without touching a missing box.
    q->removePhysics();
    q->moveToFront();
    q->openDoor(1);
    q->destroy();
    q->create(vars(1, "horizontal"));
    ASSERT_TRUE(q->dg) << "a later create makes a new group";
    EXPECT_EQ(q->container.size(), 1u);
}

} // namespace
