/*
 * Decides when a target zone is covered by counting contacts per touching object in zone.parts,
 * keyed by the object's myIndex. install() makes the body a sensor and routes its collisions to
 * onCollision(), which reports +1 on the first contact; uncover() reports -1 when the sum of all
 * counts falls to zero. A repeating watch also polls one touching body, so that its destruction
 * can free the zone. tearDown() ends both the watch and the listener.
 */
#include "modules/targetZones.h"

#include <numeric>

#include "modules/objectFlags.h"
#include "modules/worldObjects.h"

namespace modules::targetZones {

namespace physics = platform::physics;
using worldObjects::WorldObject;

namespace {

int sum(const Zone& zone) {
    return std::accumulate(zone.parts.begin(), zone.parts.end(), 0,
                           [](int total, const auto& entry) { return total + entry.second; });
}

void stopWatch(Zone& zone) {
    platform::timer::cancel(zone.timer);
    // onCollision() starts a watch only when this handle is empty, so cancelling alone would block
    // the next one.
    zone.timer = {};
    zone.watched.reset();
}

void showCovered(WorldObject& obj) {
    if (auto shape = obj.body()) {
        shape->setStrokeColor(platform::Color::rgb255(102, 204, 68));
        shape->setTint({230 / 255.0f, 1, 230 / 255.0f, 1});
    }
    if (auto check = obj.zone.targetImg.lock()) check->alpha = 1;
}

void uncover(WorldObject& obj) {
    Zone& zone = obj.zone;
    // Keeps reports paired: a zone that isn't covered must not send a -1.
    if (!zone.isCovered()) return;
    if (auto shape = obj.body()) {
        shape->setStrokeColor({0, 0, 0, 1});
        shape->setTint({1, 1, 1, 1});
    }
    if (auto check = zone.targetImg.lock()) check->alpha = 0;
    zone.element.reset();
    if (obj.params.updateTargets) obj.params.updateTargets(-1);
}

// The watch follows one body: once that body is being destroyed its contacts no longer count.
void startWatch(WorldObject& obj, const std::shared_ptr<platform::DisplayObject>& other, int key) {
    Zone& zone = obj.zone;
    zone.watched = other;
    // A weak pointer, so the repeating timer doesn't keep the zone's object alive; a tick that
    // finds it gone cancels its own timer.
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(obj.shared_from_this());
    zone.timer = platform::timer::performWithDelay(
        watchInterval,
        [weak, key](const platform::timer::TimerEvent& tick) {
            auto self = weak.lock();
            if (!self) {
                platform::timer::cancel(tick.source);
                return;
            }
            Zone& z = self->zone;
            auto watched = z.watched.lock();
            if (watched && !watched->isRemoved() && !isTrue(flagsOf(*watched).kill)) return;
            // Drops all of the body's contacts at once. With counts {4: 2, 7: 1} and body 4
            // destroyed, the sum is 1 and the zone stays covered.
            z.parts[key] = 0;
            if (sum(z) == 0) uncover(*self);
            stopWatch(z);
        },
        0);
}

} // namespace

double checkMarkSize(double w, double h) {
    const double side = h <= w ? h : w;
    if (side <= 30) return 0.85 * side;
    if (side <= 60) return 0.65 * side;
    return 0.5 * side;
}

void makeCheckMark(WorldObject& obj) {
    auto shape = obj.body();
    if (!shape) return;
    const double s = checkMarkSize(shape->width(), shape->height());
    auto check = worldObjects::imageOrStandIn(&obj, "images/check.png", s, s);
    check->x = shape->x;
    check->y = shape->y;
    // Hidden until showCovered() raises alpha to 1; uncover() sets it back to 0.
    check->alpha = 0;
    obj.zone.targetImg = check;
}

void install(WorldObject& obj) {
    if (!obj.physicsBody) return;
    obj.physicsBody->setSensor(true);
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(obj.shared_from_this());
    obj.zone.listener = obj.physicsBody->addCollisionListener([weak](const physics::CollisionEvent& e) {
        // Collisions can still arrive around teardown, so the object must both exist and not be
        // torn down.
        if (auto self = weak.lock(); self && !self->isTornDown()) onCollision(*self, e);
    });
}

void onCollision(WorldObject& obj, const physics::CollisionEvent& e) {
    Zone& zone = obj.zone;
    auto other = e.other ? e.other->object() : nullptr;
    if (!other) return;
    const ObjectFlags& flags = flagsOf(*other);
    const auto key = flags.myIndex;
    if (!key) return;  // queue boxes, pins, nails, button parts, the ground and the walls
    // The lookup creates a missing entry at 0, which leaves the sum unchanged when a crosshair
    // returns below.
    int& count = zone.parts[*key];
    if (flags.isCrosshair) return;

    if (e.phase == physics::Phase::began) {
        ++count;
        showCovered(obj);
        // One object may touch with several parts and others may join it; only the contact that
        // covers a free zone reports +1.
        if (!zone.isCovered()) {
            zone.element = e.selfElement;
            if (obj.params.updateTargets) obj.params.updateTargets(1);
        }
        if (!zone.timer) startWatch(obj, other, *key);
        return;
    }
    // Clamped because the watch may already have zeroed this count before the end of the contact
    // is reported.
    count = std::max(0, count - 1);
    if (count == 0) {
        stopWatch(zone);
        if (sum(zone) == 0) uncover(obj);
    }
}

// Sends no -1 even when the zone is covered. Clearing the listener id makes a second call
// harmless.
void tearDown(WorldObject& obj) {
    stopWatch(obj.zone);
    if (obj.physicsBody && obj.zone.listener) obj.physicsBody->removeCollisionListener(obj.zone.listener);
    obj.zone.listener = 0;
}

} // namespace modules::targetZones
