#pragma once
// Impact sounds of dynamic world objects that are not unfriendly: a thud whose volume follows the
// strength of an impact on something friendly, under per-play and per-body limits.
//
// The force rule (every challenge but a few) listens to post-collision events. Their `force` is the sum
// of the contact's normal impulses in one step, in N s (kg m/s), so with a body of mass m:
//   force > 10           the impact carries more than 10 N s,
//   force / m / 4 > 1    it changes the body's speed by more than 4 m/s (120 content units per second),
//   volume force / m / 20   the speed change over 20 m/s: a box landing at 300 units/s (10 m/s) with
//                           no bounce plays at 0.5, resting contacts (m g / 60 per step) play nothing.
// The speed rule (the listed challenges) plays on began contacts by the body's speed.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/physics/physics.h"
#include "platform/time/timer.h"

namespace modules::worldObjects {
class WorldObject;
}

namespace modules::impactSounds {

inline constexpr int forceRuleLimit = 20;  // world objects of one play with the force rule
inline constexpr int speedRuleLimit = 50;  // with the speed rule, in the listed challenges
inline constexpr double soundPause = 250;  // ms
inline constexpr double closeImpact = 100; // ms after a pause ended
inline constexpr int closeImpactsToSilence = 5;

struct SoundState {
    enum class Rule { none, force, speed };
    Rule rule = Rule::none;
    platform::physics::ListenerId listener = 0;
    platform::timer::TimerHandle audioDelay;  // the running sound pause
    double lastAudioDelayExpired = 0;
    int consecutiveThudCount = 0;
    int forceCollisionCount = 0;
    platform::physics::Vec2 speedBefore;  // speed rule: the body's velocity after the previous step
    std::uint64_t sampler = 0;            // the per-frame listener that samples it
};

/// True for the challenges (pack, challenge) that use the speed rule.
bool usesSpeedRule(int level, int challenge);
/// Gives the object its rule when the play's limits allow (a dynamic object that is not unfriendly).
void install(worldObjects::WorldObject& obj);
/// Takes the rule off the body.
void remove(worldObjects::WorldObject& obj);

/// The two rules' listeners (the body's post-collision and collision events).
void onImpact(worldObjects::WorldObject& obj, const platform::physics::PostCollisionEvent& e);
void onSpeedContact(worldObjects::WorldObject& obj, const platform::physics::CollisionEvent& e);

} // namespace modules::impactSounds
