// Target zones in a headless play world: counting, the covered look, the watch and the reports.
#include "modules/objectFlags.h"
#include "worldTesting.h"

using namespace worldtest;
using platform::TouchPhase;

namespace {

class Zones : public WorldTest {
protected:
    // A zone 300 x 100 whose lower edge lies on a friendly floor, so shapes resting on the floor lie in it.
    void SetUp() override {
        WorldTest::SetUp();
        zone = build(objectRow("target", "rectangle", "target", 320, 600, 300, 100, "kinematic"), 1);
        floor(650, 2);
    }
    std::shared_ptr<wo::WorldObject> shape(double x, int index, double y = 500) {
        return build(objectRow("world", "rectangle", "friendly", x, y, 60, 60), index);
    }
    bool looksCovered() const {
        auto check = zone->zone.targetImg.lock();
        return check && check->alpha == 1 && zone->body()->strokeColor() == platform::Color::rgb255(102, 204, 68);
    }
    std::shared_ptr<wo::WorldObject> zone;
};

TEST_F(Zones, AreSensorsThatCountAndShowTheirCheckMarkOnlyWhileCovered) {
    EXPECT_TRUE(zone->physicsBody->isSensor());
    EXPECT_TRUE(modules::isTrue(modules::flagsOf(*zone->body()).isTarget));
    EXPECT_FALSE(modules::flagsOf(*zone->body()).isFriendly);
    EXPECT_FALSE(looksCovered());
    auto a = shape(320, 10);
    h.step(70);
    EXPECT_EQ(targetReports, std::vector<int>{1});
    EXPECT_TRUE(looksCovered());
    EXPECT_EQ(zone->zone.parts.at(10), 1);
    EXPECT_NEAR(at(a).y, 617, 1);  // it rests on the floor (bodies include the stroke), in the zone
}

TEST_F(Zones, StayCoveredUntilTheLastOfTwoShapesHasLeftAndReportMinusOneOnce) {
    auto a = shape(250, 10);
    auto b = shape(390, 11);
    h.step(70);
    ASSERT_EQ(targetReports, std::vector<int>{1});

    // A is dragged up and out of the zone and held there.
    h.touch(TouchPhase::began, 1, 250, 620);
    for (int y = 580; y >= 300; y -= 40) h.touch(TouchPhase::moved, 1, 250, y);
    h.step(60);
    ASSERT_LT(at(a).y, 500);
    EXPECT_EQ(targetReports, std::vector<int>{1});
    EXPECT_TRUE(zone->zone.isCovered());
    EXPECT_EQ(zone->zone.parts.at(10), 0);

    b->physicsBody->setPosition(390, 200);  // B leaves too
    h.step(2);
    EXPECT_EQ(targetReports, (std::vector<int>{1, -1}));
    EXPECT_FALSE(looksCovered());
    EXPECT_FALSE(zone->zone.isCovered());
}

TEST_F(Zones, WatchClearsAShapeBeingDestroyedWithinTwoHundredMilliseconds) {
    auto a = shape(320, 10);
    h.step(70);
    ASSERT_EQ(targetReports, std::vector<int>{1});
    ASSERT_TRUE(zone->zone.timer);
    modules::flagsFor(*a->body()).kill = true;  // its destruction has begun; the body still lies there
    h.stepMs(200);
    EXPECT_EQ(targetReports, (std::vector<int>{1, -1}));
    EXPECT_EQ(zone->zone.parts.at(10), 0);
    EXPECT_FALSE(zone->zone.timer);
    EXPECT_FALSE(looksCovered());
    a->onRemove();  // its contact ends when it goes: nothing more to report
    built.erase(10);
    h.step(2);
    EXPECT_EQ(targetReports, (std::vector<int>{1, -1}));
}

TEST_F(Zones, WatchFollowsOnlyTheBodyThatStartedItAndANewOneStartsAfterIt) {
    auto a = shape(250, 10);
    h.step(70);
    auto b = shape(390, 11);
    h.step(70);
    ASSERT_EQ(zone->zone.watched.lock(), a->body());
    a->physicsBody->setPosition(250, 200);  // A leaves: its watch stops, B still covers the zone
    h.step(2);
    EXPECT_FALSE(zone->zone.timer);
    EXPECT_TRUE(zone->zone.isCovered());
    modules::flagsFor(*b->body()).kill = true;  // nobody watches B now
    h.stepMs(400);
    EXPECT_EQ(targetReports, std::vector<int>{1});
    auto c = shape(320, 12);
    h.step(70);
    EXPECT_EQ(zone->zone.watched.lock(), c->body());
    EXPECT_TRUE(looksCovered());
}

TEST_F(Zones, CrosshairAndBodiesWithoutAKeyChangeNothing) {
    auto crosshair = platform::newCircle(master.get(), 100, 600, 20);
    modules::flagsFor(*crosshair).isCrosshair = true;
    modules::flagsFor(*crosshair).myIndex = 50;
    physics::FixtureDef f;
    f.radius = 20;
    f.isSensor = true;
    auto probe = physics::addBody(crosshair, physics::BodyType::dynamicBody, {f});
    probe->setGravityScale(0);
    probe->setLinearVelocity(400, 0);  // across the whole zone
    auto stray = platform::newRect(master.get(), 320, 400, 40, 40);  // no flags at all
    physics::addBody(stray, physics::BodyType::dynamicBody);
    h.step(80);
    EXPECT_GT(probe->position().x, 500);
    EXPECT_TRUE(targetReports.empty());
    EXPECT_FALSE(zone->zone.isCovered());
    EXPECT_FALSE(zone->zone.timer);
}

struct CheckCase {
    double w, h, side;
};
class CheckMark : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckMark, IsSizedByTheZonesShorterSide) {
    EXPECT_DOUBLE_EQ(modules::targetZones::checkMarkSize(GetParam().w, GetParam().h), GetParam().side);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CheckMark,
                         ::testing::Values(CheckCase{200, 30, 0.85 * 30}, CheckCase{20, 300, 0.85 * 20},
                                           CheckCase{100, 60, 0.65 * 60}, CheckCase{31, 31, 0.65 * 31},
                                           CheckCase{300, 61, 0.5 * 61}, CheckCase{80, 200, 0.5 * 80}));

TEST_F(WorldTest, CircleZoneCheckMarkFollowsTheDisplayedCircle) {
    auto zone = build(objectRow("target", "circle", "target", 320, 400, 50, 0, "kinematic"), 1);
    auto check = zone->zone.targetImg.lock();
    ASSERT_TRUE(check);
    EXPECT_DOUBLE_EQ(check->width(), 0.5 * 2 * (50 - 1.5));  // displayed radius: 50 less half the stroke
    EXPECT_EQ(check->alpha, 0);
    EXPECT_DOUBLE_EQ(check->x, 320);
}

} // namespace
