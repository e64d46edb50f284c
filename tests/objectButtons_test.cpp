// Object buttons with the game's own button art and shapes: pressing by a dropped shape, the runs and
// their trip times, button 2 moving button 1's base, and the fill flip with its explosions and lightning.
#include "modules/objectFlags.h"
#include "worldTesting.h"

#include <cmath>

#include "modules/objectButtons.h"
#include "platform/log.h"

using namespace worldtest;
namespace buttons = modules::objectButtons;

namespace {

class Buttons : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        game = realGameSheet();
        ASSERT_TRUE(game.sheet);
    }
    // A bar with button 1 of style 1 at (x, y): move (dx, dy) over moveMs, turn by turn over turnMs.
    modules::importData::ChallengeRow barWithButton(double x, double y, double dx, double dy, double moveMs,
                                                    double turn, double turnMs, const std::string& fill = "friendly",
                                                    const std::string& changefill = "false") {
        auto row = objectRow("world", "rectangle", fill, 320, 200, 160, 20, "kinematic");
        const std::vector<std::string> b1{"1", std::to_string(x), std::to_string(y), "kinematic", "0", "0",
                                          std::to_string(dx), std::to_string(dy), std::to_string(moveMs),
                                          std::to_string(turn), std::to_string(turnMs), changefill};
        for (std::size_t i = 0; i < b1.size(); ++i) row[22 + i] = b1[i];
        return row;
    }
    bool soundPlayed(const std::string& id) const {
        return std::any_of(sounds.begin(), sounds.end(), [&](const Sound& s) { return s.id == id; });
    }
};

TEST_F(Buttons, AreBuiltFromTheStyleOnTheirPointWithTheSpringLoadedPiston) {
    auto bar = build(barWithButton(320, 700, 0, -100, 1000, 0, 0), 1);
    ASSERT_TRUE(bar->button1);
    const auto& b = *bar->button1;
    auto base = b.base.lock();
    auto cap = b.cap.lock();
    ASSERT_TRUE(base && cap && b.dot.lock());
    EXPECT_EQ(modules::flagsOf(*base).myName, "base");
    EXPECT_EQ(cap->sequence(), "Off");
    EXPECT_GT(bar->indexOf(base.get()), bar->indexOf(cap.get()));  // the base in front of the cap
    EXPECT_DOUBLE_EQ(base->contentBounds().yMin, 700);           // its top edge on the point
    ASSERT_TRUE(b.piston && b.weldJoint);
    EXPECT_TRUE(b.dotBody->isSensor());
    EXPECT_NEAR(b.piston->upperLimit(), buttons::travel(1), 1e-4);
    EXPECT_DOUBLE_EQ(b.capBody->gravityScale(), 0.25);
    h.step(30);
    EXPECT_NEAR(b.piston->translation(), 0, 0.5);  // the spring holds the empty cap up
    EXPECT_FALSE(b.pressed);
}

TEST_F(Buttons, DroppedShapePressesOnceMovesAndTurnsTheObjectAndItAllRunsBack) {
    auto bar = build(barWithButton(320, 700, 0, -100, 1000, 90, 1000), 1);
    auto weight = objectRow("world", "rectangle", "friendly", 320, 610, 100, 100);
    weight[11] = "5";  // heavy enough to beat the spring, set down on the cap
    auto box = build(weight, 2);
    h.step(60);
    const auto& b = *bar->button1;
    ASSERT_TRUE(b.pressed);
    EXPECT_EQ(b.cap.lock()->sequence(), "On");
    EXPECT_EQ(std::count_if(sounds.begin(), sounds.end(), [](const Sound& s) { return s.id == "button-activate"; }), 1);
    h.stepMs(1100);
    EXPECT_NEAR(bar->body()->y, 100, 1e-3);
    EXPECT_NEAR(bar->body()->rotation, 90, 1e-3);
    EXPECT_EQ(b.collisionCount, 1);

    box->onRemove();  // the weight is lifted off
    built.erase(2);
    h.step(30);
    EXPECT_FALSE(b.pressed);
    EXPECT_EQ(b.cap.lock()->sequence(), "Off");
    EXPECT_TRUE(soundPlayed("button-deactivate"));
    h.stepMs(1100);
    EXPECT_NEAR(bar->body()->y, 200, 1e-3);
    EXPECT_NEAR(bar->body()->rotation, 0, 1e-3);
}

struct TripCase {
    const char* name;
    double dx, dy, moveMs, turn, turnMs;
};
class Trips : public Buttons, public ::testing::WithParamInterface<TripCase> {};

TEST_P(Trips, ReleaseHalfWayRunsBackInHalfTheTime) {
    const TripCase& c = GetParam();
    auto row = barWithButton(320, 700, c.dx, c.dy, c.moveMs, c.turn, c.turnMs);
    row[14] = "260";  // pins 1 and 2: kinematic, the pins move with it
    row[15] = "200";
    row[16] = "380";
    row[17] = "200";
    auto bar = build(row, 1);
    auto shape = bar->body();
    auto pin2 = bar->pins[1]->image.lock();
    buttons::press(*bar, 1);
    h.stepMs(500);
    buttons::release(*bar, 1);
    const double halfX = shape->x, halfY = shape->y, halfTurn = shape->rotation;
    EXPECT_NEAR(halfX, 320 + c.dx / 2, 2);
    EXPECT_NEAR(halfY, 200 + c.dy / 2, 2);
    EXPECT_NEAR(halfTurn, c.turn / 2, 2);
    EXPECT_NEAR(pin2->x, 380 + c.dx / 2, 2);
    h.stepMs(250);  // half of the way back
    EXPECT_NEAR(shape->x, 320 + c.dx / 4, 2);
    EXPECT_NEAR(shape->rotation, c.turn / 4, 2);
    h.stepMs(270);
    EXPECT_NEAR(shape->x, 320, 1e-3);
    EXPECT_NEAR(shape->y, 200, 1e-3);
    EXPECT_NEAR(shape->rotation, 0, 1e-3);
    EXPECT_NEAR(pin2->x, 380, 1e-3);
    EXPECT_NEAR(bar->physicsBody->position().y, 200, 1e-3);  // the body went with its picture
}

INSTANTIATE_TEST_SUITE_P(Settings, Trips,
                         ::testing::Values(TripCase{"moveAlongY", 0, -100, 1000, 0, 0},
                                           TripCase{"moveAlongX", 120, -40, 1000, 0, 0},
                                           TripCase{"turnOnly", 0, 0, 0, 90, 1000},
                                           TripCase{"moveAndTurn", -80, 0, 1000, 60, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Buttons, ButtonTwoMovesAndTurnsButtonOnesBase) {
    auto row = barWithButton(200, 700, 0, -50, 500, 0, 0);
    const std::vector<std::string> b2{"1", "520", "700", "kinematic", "1", "0", "60", "0", "600", "30", "600"};
    for (std::size_t i = 0; i < b2.size(); ++i) row[34 + i] = b2[i];
    auto bar = build(row, 1);
    ASSERT_TRUE(bar->button1 && bar->button2);
    EXPECT_DOUBLE_EQ(bar->button2->capBody->gravityScale(), 0.0625);
    auto base1 = bar->button1->base.lock();
    buttons::press(*bar, 2);
    h.stepMs(650);
    EXPECT_NEAR(base1->x, 260, 1e-3);
    EXPECT_NEAR(base1->rotation, 30, 1e-3);
    EXPECT_NEAR(bar->button1->cap.lock()->x, 260, 3);  // the cap follows through the piston
    EXPECT_EQ(bar->button2->cap.lock()->sequence(), "On");
    EXPECT_FALSE(soundPlayed("button-activate"));  // button 2 is silent
    EXPECT_NEAR(bar->body()->y, 200, 1e-3);        // the object itself stays
    buttons::release(*bar, 2);
    h.stepMs(650);
    EXPECT_NEAR(base1->x, 200, 1e-3);
    EXPECT_NEAR(base1->rotation, 0, 1e-3);
}

TEST_F(Buttons, FillChangeDestroysWhatTouchesTheObjectAndLightsItUpWithANewEffectEachTime) {
    auto kit = std::make_shared<platform::particles::Kit>();
    options.particles = kit;
    removeKilled = true;
    auto row = barWithButton(320, 800, 0, 0, 0, 0, 0, "friendly", "true");
    row[5] = "320";
    row[6] = "500";
    row[7] = "400";  // a shelf
    auto shelf = build(row, 1);
    build(objectRow("world", "rectangle", "friendly", 200, 440, 50, 50), 10);
    build(objectRow("world", "rectangle", "friendly", 300, 300, 50, 50), 11);  // lands later
    build(objectRow("world", "rectangle", "indestructable", 420, 440, 50, 50), 12);
    h.step(100);
    ASSERT_EQ(shelf->touchingObjects.size(), 2u);  // indestructable ones are never listed
    EXPECT_FALSE(shelf->lightning.running);

    buttons::press(*shelf, 1);
    EXPECT_EQ(kills, (std::vector<int>{11, 10}));  // newest contact first
    ASSERT_EQ(explosions.size(), 2u);
    EXPECT_NEAR(explosions[0].y, 490, 3);  // at the contact points on the shelf's top
    EXPECT_EQ(shelf->params.fill, modules::worldObjects::FillKind::unfriendly);
    EXPECT_FALSE(modules::flagsOf(*shelf->body()).isFriendly);
    ASSERT_TRUE(shelf->lightning.running);
    const std::string first = shelf->lightning.emitterName;
    EXPECT_TRUE(kit->hasEmitter(first));
    h.step(10);
    EXPECT_FALSE(built.count(10) || built.count(11));
    EXPECT_TRUE(built.at(12)->body());  // the indestructable block survives

    buttons::release(*shelf, 1);
    EXPECT_EQ(shelf->params.fill, modules::worldObjects::FillKind::friendly);
    EXPECT_FALSE(shelf->lightning.running);
    EXPECT_FALSE(kit->hasEmitter(first));
    buttons::press(*shelf, 1);
    ASSERT_TRUE(shelf->lightning.running);
    EXPECT_NE(shelf->lightning.emitterName, first);
    EXPECT_EQ(shelf->lightning.emitterName,
              "sparkEm" + std::to_string(std::stoi(first.substr(7)) + 1));

    // Now unfriendly, it destroys what falls on it.
    build(objectRow("world", "rectangle", "friendly", 250, 300, 50, 50), 13);
    h.step(60);
    EXPECT_EQ(kills.back(), 13);
    kit->cleanUp();
}

// The queue shapes of the challenge built around a button: each alone, set down on a style-1 cap of
// the game's art, presses it, and the empty cap rises back once it is lifted off.
class OneSprite : public Buttons, public ::testing::WithParamInterface<const char*> {};

TEST_P(OneSprite, RestingOnAStyleOneCapPressesItAndTheEmptyCapRisesBack) {
    objects = realObjectSheet();
    auto bar = build(barWithButton(320, 700, 0, -100, 1000, 0, 0), 1);
    h.step(30);
    const auto& b = *bar->button1;
    ASSERT_FALSE(b.pressed) << "the empty cap stands on its spring";
    auto cap = b.cap.lock();
    const auto cb = cap->contentBounds();
    auto row = objectRow("world", GetParam(), "friendly", 320, cb.yMin - 60, 0, 0);
    row[1] = "1";
    auto sprite = build(row, 2);
    ASSERT_TRUE(sprite->physicsBody);
    h.stepMs(1500);
    EXPECT_TRUE(b.pressed) << GetParam() << " weighs " << sprite->physicsBody->mass() << " kg";
    EXPECT_GT(b.piston->translation(), buttons::travel(1) / 2);

    sprite->onRemove();
    built.erase(2);
    h.stepMs(1500);
    EXPECT_FALSE(b.pressed);
    EXPECT_NEAR(b.piston->translation(), 0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(QueueOfPushTheButton, OneSprite, ::testing::Values("1-2", "1-7", "1-8", "1-3", "1-9"),
                         [](const auto& info) { return std::string("sprite_") + std::to_string(info.index); });

} // namespace
