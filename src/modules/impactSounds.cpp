/*
 * Decides which impacts of a world object are heard and how loudly. install() picks one of two
 * rules by the challenge, takes a place under that rule's limit and hooks a listener to the body;
 * onSpeedContact() or onImpact() then judges the events, and remove() unhooks it again. Their
 * shared state is obj.sounds. The callbacks hold the object weakly, so a listener or timer does
 * not keep it alive.
 */
#include "modules/impactSounds.h"

#include <array>
#include <memory>
#include <cmath>
#include <utility>

#include "modules/objectFlags.h"
#include "modules/physicsClass.h"
#include "modules/worldObjects.h"
#include "platform/app.h"

namespace modules::impactSounds {

namespace physics = platform::physics;
using worldObjects::WorldObject;

namespace {

void thud(const WorldObject& obj, double volume) {
    obj.playSfx("thud" + std::to_string(worldObjects::randomInt(1, 5)), volume);
}

bool otherIsFriendly(const std::shared_ptr<physics::Body>& other) {
    auto o = other ? other->object() : nullptr;
    return o && flagsOf(*o).isFriendly;
}

} // namespace

// Speed rule: a began contact at more than 150 units per second, with fewer than three contacts in
// progress, on something friendly. The speed is the one the body had before this step's impact: events
// are delivered after the step, when the solver has already slowed the body.
void onSpeedContact(WorldObject& obj, const physics::CollisionEvent& e) {
    SoundState& s = obj.sounds;
    if (s.rule != SoundState::Rule::speed) return;
    if (e.phase == physics::Phase::began) {
        // Contacts with anything are counted, the new one included and before any test, so that
        // the decrease at a contact's end matches. A thud therefore needs at most one other
        // contact in progress.
        ++s.forceCollisionCount;
        // The sum of both parts, not the true length: 180 across and 120 down count as 300, which
        // plays at 0.25.
        const double speed = std::abs(s.speedBefore.x) + std::abs(s.speedBefore.y);
        if (speed > 150 && s.forceCollisionCount < 3 && otherIsFriendly(e.other)) thud(obj, speed / 1200);
    } else {
        --s.forceCollisionCount;
    }
}

// Force rule.
constexpr double impactForce = 10; // only harder impacts sound

void onImpact(WorldObject& obj, const physics::PostCollisionEvent& e) {
    SoundState& s = obj.sounds;
    if (s.rule != SoundState::Rule::force || !obj.physicsBody) return;
    const double mass = obj.physicsBody->mass();
    // The mass test also guards the divisions. Force 12 on mass 1 passes (12 / 4 = 3) and plays at
    // 0.6; on mass 5 it fails (0.6). Above mass 2.5 the second limit is the stricter one.
    if (mass <= 0 || !(e.force > impactForce && e.force / mass / 4 > 1)) return;
    // Impacts during the pause are dropped before the streak is counted.
    if (s.audioDelay || !otherIsFriendly(e.other)) return;
    const double now = platform::App::instance().now();
    // An impact 50 ms after a pause ended adds to the streak; one 100 ms or later resets it. The
    // fifth close impact in a row makes no sound and takes the rule off.
    if (now - s.lastAudioDelayExpired < closeImpact) {
        if (++s.consecutiveThudCount >= closeImpactsToSilence) {
            remove(obj);  // silent for the rest of the play
            return;
        }
    } else {
        s.consecutiveThudCount = 0;
    }
    thud(obj, e.force / mass / 20);
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(obj.shared_from_this());
    s.audioDelay = platform::timer::performWithDelay(soundPause, [weak] {
        if (auto self = weak.lock()) {
            // An empty handle is what marks the pause as over, so the next impact can sound.
            self->sounds.audioDelay = {};
            self->sounds.lastAudioDelayExpired = platform::App::instance().now();
        }
    });
}

bool usesSpeedRule(int level, int challenge) {
    static constexpr std::array<std::pair<int, int>, 10> listed{
        {{2, 10}, {2, 16}, {2, 18}, {2, 26}, {3, 5}, {3, 10}, {5, 23}, {6, 21}, {6, 30}, {8, 21}}};
    for (const auto& [l, c] : listed)
        if (l == level && c == challenge) return true;
    return false;
}

void install(WorldObject& obj) {
    if (!obj.physicsBody) return;
    // A reference, so the increments below reach the chosen counter: the one the object's options
    // point to, or else the shared one. remove() does not lower it.
    int& given = obj.options.forceCollisionListenerCount ? *obj.options.forceCollisionListenerCount
                                                         : physicsClass::forceCollisionListenerCount;
    SoundState& s = obj.sounds;
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(obj.shared_from_this());
    if (usesSpeedRule(obj.options.level, obj.options.challenge)) {
        if (given >= speedRuleLimit) return;
        ++given;
        s.rule = SoundState::Rule::speed;
        s.listener = obj.physicsBody->addCollisionListener([weak](const physics::CollisionEvent& e) {
            if (auto self = weak.lock()) onSpeedContact(*self, e);
        });
        // The body's velocity after each step, read by the next step's contacts; the listener goes by
        // itself should the object go without its teardown.
        auto id = std::make_shared<std::uint64_t>(0);
        *id = platform::App::instance().addEnterFrame([weak, id] {
            auto self = weak.lock();
            if (!self) {
                // The id is known only once addEnterFrame has returned, after this callback was
                // made, hence the shared pointer to it.
                platform::App::instance().removeEnterFrame(*id);
                return;
            }
            if (self->physicsBody) self->sounds.speedBefore = self->physicsBody->linearVelocity();
        });
        s.sampler = *id;
        return;
    }
    if (given >= forceRuleLimit) return;
    ++given;
    s.rule = SoundState::Rule::force;
    s.lastAudioDelayExpired = 0;
    s.consecutiveThudCount = 0;
    s.listener = obj.physicsBody->addPostCollisionListener([weak](const physics::PostCollisionEvent& e) {
        if (auto self = weak.lock()) onImpact(*self, e);
    }, impactForce);
}

void remove(WorldObject& obj) {
    SoundState& s = obj.sounds;
    // The rule tells which kind of listener the id belongs to, so it must be read before it is
    // reset below.
    if (obj.physicsBody && s.listener) {
        if (s.rule == SoundState::Rule::force)
            obj.physicsBody->removePostCollisionListener(s.listener);
        else
            obj.physicsBody->removeCollisionListener(s.listener);
    }
    if (s.sampler) platform::App::instance().removeEnterFrame(s.sampler);
    // Ends a running pause, so that its callback does not write to the cleared state later.
    platform::timer::cancel(s.audioDelay);
    s.audioDelay = {};
    s.listener = 0;
    s.sampler = 0;
    s.rule = SoundState::Rule::none;
}

} // namespace modules::impactSounds
