/*
 * Builds the invisible walls round a play field and its ground strip, then checks their geometry,
 * what they kill and how they are taken down. The fixture's build() hands create() the stage
 * extents, the background and a callback that appends each reported index to killed, so tests read
 * the outcome from that list. Shapes are thrown at the walls through real physics steps. Physics
 * and the display stage are global, so the fixture resets both around a test. Tests that change
 * the zoom or the screen do so before build(), because the walls are measured when they are
 * created.
 */
#include "modules/barrierClass.h"
#include "modules/objectFlags.h"
#include "modules/physicsClass.h"

#include "config.h"
#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace physics = platform::physics;
namespace barrierClass = modules::barrierClass;

namespace {

class Barriers : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::resetStage();
        config::setDevicePixelSize(640, 960);
        physics::stop();
        modules::physicsClass::init();
        stage = platform::newGroup(&platform::display::scenesLayer());
        master = platform::newGroup(stage.get());
        physics::setReferenceGroup(master);
        extents.barrierXmax = 500;
        extents.barrierYmin = -1000;
        bg.push_back(platform::newRect(stage.get(), 320, 1200, 100, 100));
    }
    void TearDown() override {
        // The walls go while the physics world still exists. The pixel size returns to 640 x 960
        // because the GroundStrip cases change it.
        barrierClass::cleanup();
        physics::stop();
        config::setDevicePixelSize(640, 960);
        platform::display::resetStage();
    }
    void build(double groundHeight = 100) {
        barrierClass::create(extents, *master, bg, [this](int index) { killed.push_back(index); }, 1000, groundHeight);
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            physics::step();
    }
    // Walls count from 1: top, bottom, left, right, ground. The list holds weak references, so a
    // wall that is gone comes back as null.
    std::shared_ptr<platform::DisplayObject> wall(int number) { return barrierClass::barrier()[number - 1].lock(); }
    std::shared_ptr<platform::Group> stage, master;
    modules::PlayStage extents;
    std::vector<std::shared_ptr<platform::DisplayObject>> bg;
    std::vector<int> killed;
};

struct Box {
    double x, y, w, h;
};

void expectBox(const std::shared_ptr<platform::DisplayObject>& o, Box b, const char* what) {
    // A failed ASSERT leaves only this helper, not the calling test, so it just guards the reads
    // below against a null object.
    ASSERT_TRUE(o) << what;
    EXPECT_DOUBLE_EQ(o->x, b.x) << what;
    EXPECT_DOUBLE_EQ(o->y, b.y) << what;
    EXPECT_DOUBLE_EQ(o->width(), b.w) << what;
    EXPECT_DOUBLE_EQ(o->height(), b.h) << what;
}

TEST_F(Barriers, GeometryFollowsTheStageAndTheScreen) {
    build();
    // Walls: 640 + 2 x (500 + 400) wide; the top one's bottom edge at -1000 - 900, the bottom one's
    // top edge at 1200 + 400; the side walls fill the gap between them, from -1900 to 1600.
    expectBox(wall(1), {320, -1907.5, 2440, 15}, "top");
    expectBox(wall(2), {320, 1607.5, 2440, 15}, "bottom");
    expectBox(wall(3), {-907.5, -150, 15, 3500}, "left");
    expectBox(wall(4), {1547.5, -150, 15, 3500}, "right");
    expectBox(wall(5), {320, 910, 1580, 100}, "ground");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(wall(i)->isVisible);
        auto body = physics::bodyOf(*wall(i));
        ASSERT_TRUE(body);
        EXPECT_EQ(body->type(), physics::BodyType::kinematicBody);
        // The four kill walls are sensors, which notice a shape without stopping it. The ground is
        // solid, has no ID and is marked friendly.
        EXPECT_EQ(body->isSensor(), i < 5);
        const auto& flags = modules::flagsOf(*wall(i));
        EXPECT_EQ(flags.myID, i < 5 ? std::optional<modules::MyID>(std::string("barrier")) : std::nullopt);
        EXPECT_EQ(flags.isFriendly, i == 5);
    }
    EXPECT_FALSE(modules::flagsOf(*wall(5)).myIndex);
    // The kill walls are drawn in front of the world's other objects.
    EXPECT_EQ(master->indexOf(wall(4).get()), master->numChildren() - 1);
}

// The side walls take the x that the top wall's ends have on the screen, whatever the zoom.
TEST_F(Barriers, SideWallsStandWhereTheTopWallEndsOnTheScreen) {
    // A stage x lands on the screen at 100 + 0.5 x, so -900 gives -350 and 1540 gives 870.
    stage->x = 100;
    stage->xScale = stage->yScale = 0.5;
    build();
    // The top wall spans x -900 to 1540 in the world group, -350 to 870 on the screen.
    EXPECT_DOUBLE_EQ(wall(3)->x, -350 - 7.5);
    EXPECT_DOUBLE_EQ(wall(4)->x, 870 + 7.5);
}

struct GroundCase {
    int pixelWidth, pixelHeight;
    double height;  // of the ground strip for a ground height of 100
};
void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.pixelWidth << "x" << c.pixelHeight; }

class GroundStrip : public Barriers, public ::testing::WithParamInterface<GroundCase> {};

// Each 192 units of visible height above 960 add a tenth of the ground height.
TEST_P(GroundStrip, HeightGrowsWithTheVisibleHeight) {
    config::setDevicePixelSize(GetParam().pixelWidth, GetParam().pixelHeight);
    build(100);
    EXPECT_NEAR(wall(5)->height(), GetParam().height, 1e-9);
    // The strip grows upwards only: at height 110 its centre is at 905 and its top edge at 850.
    EXPECT_NEAR(wall(5)->y + wall(5)->height() / 2, 960, 1e-9);  // bottom edge on the design space's bottom
}

// 1280 x 2304 has two pixels to a unit, so it shows 1152 units like the case before it, 192 more
// than 960, hence 110. 768 x 1024 is wider in proportion than 640 x 960 and shows no extra height,
// so it stays at 100.
INSTANTIATE_TEST_SUITE_P(Screens, GroundStrip,
                         ::testing::Values(GroundCase{640, 960, 100}, GroundCase{640, 1152, 110},
                                           GroundCase{1280, 2304, 110}, GroundCase{768, 1024, 100}));

// Makes a 40 x 40 dynamic body that carries the index the kill callback reports. Sleeping is
// forbidden so that a shape at rest stays in the simulation for the whole run.
physics::BodyPtr shape(platform::Group& master, double x, double y, int myIndex) {
    auto rect = platform::newRect(&master, x, y, 40, 40);
    modules::flagsFor(*rect).myIndex = myIndex;
    auto body = physics::addBody(rect, physics::BodyType::dynamicBody);
    body->setSleepingAllowed(false);
    return body;
}

TEST_F(Barriers, KillWallsTakeAShapeThrownSidewaysButTheGroundOnlyStopsIt) {
    build();
    auto lander = shape(*master, 320, 700, 4);
    auto thrown = shape(*master, 320, 500, 9);
    // The right wall's inner edge is at 1540, 1220 units away, so the shape gets there in about
    // 0.4 s, long before its climb could bring it near the top wall at -1900.
    thrown->setLinearVelocity(3000, -600);
    auto anonymous = shape(*master, 300, 500, 0);
    // Without an index there is nothing to report, so this shape flies at the left wall and leaves
    // no entry in killed.
    modules::flagsFor(*anonymous->object()).myIndex.reset();
    anonymous->setLinearVelocity(-3000, 0);
    // A kinematic object moved through a wall is not reported.
    auto mover = platform::newRect(master.get(), 1400, 300, 40, 40);
    modules::flagsFor(*mover).myIndex = 5;
    physics::addBody(mover, physics::BodyType::kinematicBody)->setLinearVelocity(600, 0);
    steps(120);
    EXPECT_EQ(killed, std::vector<int>{9});
    // The lander rests on the ground strip, whose top edge is at 860.
    EXPECT_NEAR(lander->position().y, 860 - 20, 1.5);
}

TEST_F(Barriers, KillCallbackMayDestroyTheShapeAtOnce) {
    barrierClass::create(extents, *master, bg,
                         [this](int index) {
                             killed.push_back(index);
                             // The callback gets only a number, so the object is looked up by its
                             // index. Removing it here, in the middle of a physics step, must
                             // neither upset that step nor lead to a second report.
                             for (const auto& b : physics::bodies())
                                 if (auto o = b->object(); o && modules::flagsOf(*o).myIndex == index)
                                     o->removeSelf();
                         },
                         1000, 100);
    auto thrown = shape(*master, 320, 500, 2);
    thrown->setLinearVelocity(0, -4000);
    steps(120);
    EXPECT_EQ(killed, std::vector<int>{2});
    EXPECT_TRUE(thrown->isRemoved());
}

TEST_F(Barriers, CleanupRemovesEverythingAndIsHarmlessTwice) {
    build();
    // Copied before the cleanup, because afterwards the entries of barrier() are expired and could
    // no longer show what became of the objects.
    std::vector<std::weak_ptr<platform::DisplayObject>> made(barrierClass::barrier().begin(),
                                                             barrierClass::barrier().end());
    const auto before = physics::bodies().size();
    barrierClass::update();
    barrierClass::cleanup();
    barrierClass::cleanup();
    EXPECT_EQ(physics::bodies().size(), before - 5);
    for (const auto& w : made)
        EXPECT_TRUE(w.expired() || w.lock()->isRemoved());
    for (const auto& w : barrierClass::barrier())
        EXPECT_TRUE(w.expired());
    auto falling = shape(*master, 320, 700, 1);
    steps(120);
    // A ground still in place would hold the shape near y 840.
    EXPECT_GT(falling->position().y, 1000);  // no ground any more
    EXPECT_TRUE(killed.empty());
}

} // namespace
