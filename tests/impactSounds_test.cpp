// Impact sounds of world objects: which objects get a rule, the force rule's thresholds, pauses and
// silence, the speed rule of the listed challenges, and real drops that show the calibration.
#include "worldTesting.h"

#include <cmath>

#include "modules/impactSounds.h"

using namespace worldtest;
namespace sounds_ = modules::impactSounds;
using Rule = modules::impactSounds::SoundState::Rule;

namespace {

// Builds real world objects and reads back the sounds they asked for. Tests either hand made-up
// events to the sound functions or let a body fall; both ways end in the recorded sounds list.
class ImpactSounds : public WorldTest {
protected:
    std::shared_ptr<wo::WorldObject> box(int index, double x = 320, double y = 300) {
        return build(objectRow("world", "rectangle", "friendly", x, y, 60, 60), index);
    }
    // Counts ids of exactly thud1 to thud5, so other sounds in the list do not disturb the result.
    // Searching with rfind from position 0 tests the prefix alone.
    int thuds() const {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [](const Sound& s) {
            return s.id.size() == 5 && s.id.rfind("thud", 0) == 0 && s.id[4] >= '1' && s.id[4] <= '5';
        }));
    }
};

// The kinematic and the unfriendly object are built first and take no place: the twenty boxes
// after them still get the rule, and the twenty-first gets none.
TEST_F(ImpactSounds, OnlyTheFirstTwentyDynamicObjectsThatAreNotUnfriendlyGetTheForceRule) {
    build(objectRow("world", "rectangle", "friendly", 100, 100, 40, 40, "kinematic"), 1);
    build(objectRow("world", "rectangle", "unfriendly", 100, 200, 40, 40), 2);
    for (int i = 0; i < 21; ++i) box(10 + i, 20 + 28 * i, 400);
    EXPECT_EQ(built.at(1)->sounds.rule, Rule::none);
    EXPECT_EQ(built.at(2)->sounds.rule, Rule::none);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(built.at(10 + i)->sounds.rule, Rule::force) << i;
    EXPECT_EQ(built.at(30)->sounds.rule, Rule::none);
    EXPECT_EQ(soundRules, 20);
}

// Indexes run from 10 to 60, so 60 is the fifty-first box and goes without a rule.
TEST_F(ImpactSounds, ListedChallengesGiveTheSpeedRuleToFiftyObjects) {
    options.level = 3;
    options.challenge = 5;
    for (int i = 0; i < 51; ++i) box(10 + i, 10 + 12 * i, 400);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(built.at(10 + i)->sounds.rule, Rule::speed) << i;
    EXPECT_EQ(built.at(60)->sounds.rule, Rule::none);
    EXPECT_EQ(soundRules, 50);
    // The exact pair of level and challenge decides: 3-6 is not listed although its neighbour 3-5
    // is.
    EXPECT_TRUE(sounds_::usesSpeedRule(8, 21));
    EXPECT_FALSE(sounds_::usesSpeedRule(3, 6));
}

// One impact of a sequence: wait `afterMs`, then an impact of `force` on a friendly (or other) body.
struct Impact {
    double afterMs;
    double force;
    bool plays;
    bool friendlyOther = true;
};
struct ForceCase {
    const char* name;
    std::vector<Impact> impacts;
    bool keepsRule = true;  // false: silent for the rest of the play
};
class ForceRule : public ImpactSounds, public ::testing::WithParamInterface<ForceCase> {};

// The impacts of a case share one body and its sound state, so each expectation rests on those
// before it. A played impact opens a 250 ms pause: in pauseOf250ms the ones at 100 and 200 ms are
// silent and the one at 300 ms plays.
TEST_P(ForceRule, PlaysByTheImpactsStrengthWithPausesAndFallsSilentAfterFiveCloseOnes) {
    auto b = box(1);  // 63 x 63 with the stroke: 4.41 kg
    auto friendly = floor(700, 2);
    auto zone = build(objectRow("world", "rectangle", "target", 100, 100, 40, 40, "kinematic"), 3);
    physics::pause();  // only the events below
    const double mass = b->physicsBody->mass();
    h.stepMs(500);
    for (const Impact& i : GetParam().impacts) {
        h.stepMs(i.afterMs);
        const int before = thuds();
        physics::PostCollisionEvent e;
        e.self = b->physicsBody;
        e.other = i.friendlyOther ? friendly->physicsBody : zone->physicsBody;
        e.force = i.force;
        sounds_::onImpact(*b, e);
        // Stops at the first mismatch, since a sound wrongly played or missed would shift the
        // pauses for the impacts that follow.
        ASSERT_EQ(thuds() - before, i.plays ? 1 : 0) << "impact of " << i.force << " after " << i.afterMs;
        if (i.plays) {
            // A force of 50 gives 50 / 4.41 / 20 = 0.57. A force of 100 gives 1.13, so the
            // requested volume is not capped at 1.
            EXPECT_NEAR(*sounds.back().volume, i.force / mass / 20, 1e-9);
        }
    }
    // Lasting silence means that the object has lost its force rule, not that a pause is still
    // running.
    EXPECT_EQ(b->sounds.rule == Rule::force, GetParam().keepsRule);
}

// 4.41 kg: force / mass / 4 > 1 needs a force above 17.6.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ForceRule,
    ::testing::Values(
        ForceCase{"thresholds", {{0, 10, false}, {0, 17, false}, {0, 18, true}}},
        ForceCase{"onlyOnFriendlyBodies", {{0, 100, false, false}, {0, 100, true}}},
        ForceCase{"pauseOf250ms", {{0, 50, true}, {100, 50, false}, {100, 50, false}, {100, 50, true}}},
        // Each impact within 100 ms after the last pause ended is close; the fifth close one silences it.
        ForceCase{"fiveCloseImpacts",
                  {{0, 50, true}, {300, 50, true}, {300, 50, true}, {300, 50, true}, {300, 50, true},
                   {300, 50, false}, {1000, 50, false}},
                  false},
        ForceCase{"aPauseAfterACloseRunStartsItAgain",
                  {{0, 50, true}, {300, 50, true}, {300, 50, true}, {300, 50, true}, {400, 50, true},
                   {300, 50, true}, {300, 50, true}, {300, 50, true}, {300, 50, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpeedCase {
    const char* name;
    double vx, vy;
    int contactsAlready;
    bool friendlyOther;
    // Empty for silence. Otherwise the sizes of both axis speeds added, over 1200: -300 and 300
    // give 600 / 1200 = 0.5.
    std::optional<double> volume;
};
class SpeedRule : public ImpactSounds, public ::testing::WithParamInterface<SpeedCase> {};

// The open contacts and the speed before the contact are set by hand, so a case needs no simulated
// motion. With two contacts already open, a third stays silent even at full speed.
TEST_P(SpeedRule, PlaysOnBeganContactsBySpeed) {
    const SpeedCase& c = GetParam();
    options.level = 3;
    options.challenge = 5;
    auto b = box(1);
    auto friendly = floor(700, 2);
    auto zone = build(objectRow("world", "rectangle", "target", 100, 100, 40, 40, "kinematic"), 3);
    physics::pause();
    b->sounds.forceCollisionCount = c.contactsAlready;
    b->sounds.speedBefore = {c.vx, c.vy};
    physics::CollisionEvent e;
    e.self = b->physicsBody;
    e.other = c.friendlyOther ? friendly->physicsBody : zone->physicsBody;
    sounds_::onSpeedContact(*b, e);
    // A silent contact is counted too; otherwise its ended event below would take the count too
    // low.
    EXPECT_EQ(b->sounds.forceCollisionCount, c.contactsAlready + 1);
    ASSERT_EQ(thuds(), c.volume ? 1 : 0);
    if (c.volume) {
        EXPECT_NEAR(*sounds.back().volume, *c.volume, 1e-9);
    }
    e.phase = physics::Phase::ended;
    sounds_::onSpeedContact(*b, e);
    EXPECT_EQ(b->sounds.forceCollisionCount, c.contactsAlready);
}

INSTANTIATE_TEST_SUITE_P(Contacts, SpeedRule,
                         ::testing::Values(SpeedCase{"fast", 0, 600, 0, true, 0.5},
                                           SpeedCase{"sumOfBothAxes", -300, 300, 1, true, 0.5},
                                           SpeedCase{"slow", 100, 50, 0, true, std::nullopt},
                                           SpeedCase{"thirdContact", 0, 600, 2, true, std::nullopt},
                                           SpeedCase{"unfriendlyOther", 0, 600, 0, false, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Real drops onto a friendly floor: one thud at the landing, its volume the speed change over 20 m/s.
struct DropCase {
    const char* name;
    double fall;  // content units between the box's bottom and the floor
    int level, challenge;
    bool friendlyFloor;
};
class Drops : public ImpactSounds, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drops, ThudOnceWithAVolumeThatFollowsTheLandingSpeed) {
    const DropCase& c = GetParam();
    options.level = c.level;
    options.challenge = c.challenge;
    floor(700, 2, c.friendlyFloor ? "friendly" : "target");
    // The box's centre lies above the floor line at 700 by the floor's 1.5 of stroke, half the
    // stroked box (31.5) and the fall. A fall of 360 gives y = 307.
    auto b = box(1, 320, 700 - 1.5 - 31.5 - c.fall);
    // The longest fall, 360 units or 12 m, takes about 1.41 s, so 2 s cover the landing and a rest
    // in which a second thud would show.
    h.stepMs(2000);
    ASSERT_EQ(thuds(), c.friendlyFloor ? 1 : 0);
    // Without a thud there is no volume to compare, and back() needs a list that is not empty.
    if (!c.friendlyFloor) return;
    // Speed at landing, m/s, with gravity 12 m/s² and 30 units a metre.
    const double v = std::sqrt(2 * 12 * c.fall / 30);
    // A fall of 360 lands at about 17 m/s: 0.85 by the force rule, but 0.42 by the speed rule,
    // which works in content units a second.
    const double expected = sounds_::usesSpeedRule(c.level, c.challenge) ? v * 30 / 1200 : v / 20;
    // The 12 percent leave room for a simulation in steps, which does not meet the ideal landing
    // speed exactly.
    EXPECT_NEAR(*sounds.back().volume, expected, 0.12 * expected);
}

// The cases high and speedRuleChallenge share one fall, so the rule alone makes their volumes
// differ.
INSTANTIATE_TEST_SUITE_P(Heights, Drops,
                         ::testing::Values(DropCase{"short", 60, 1, 1, true}, DropCase{"high", 360, 1, 1, true},
                                           DropCase{"onATargetFill", 360, 1, 1, false},
                                           DropCase{"speedRuleChallenge", 360, 3, 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
