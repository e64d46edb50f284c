/*
 * Gives the crosshair base its bodies and its arming rule for picking something to destroy. add()
 * stores the callback and calls show(), which comes back into addBodies(). The welded probe body
 * then feeds contacts to the base, which asks arms() about each new one, and report() passes on
 * the last hit.
 */
#include "modules/powerups/eliminate.h"

#include "platform/physics/physics.h"

namespace modules::powerups::eliminate {

namespace physics = platform::physics;

std::shared_ptr<Eliminate> create() { return std::make_shared<Eliminate>(); }

void Eliminate::add(platform::Group& group, double x, double y, OnHit onHit, OnDestroyed onDestroyed, Item item) {
    onHit_ = std::move(onHit);
    show(group, x, y, std::move(onDestroyed), std::move(item));
}

void Eliminate::addBodies() {
    auto cross = crosshair_.lock();
    auto probe = probe_.lock();
    if (!cross || !probe) return;
    physics::FixtureDef sensor;
    sensor.isSensor = true;
    auto crossBody = physics::addBody(cross, physics::BodyType::kinematicBody, {sensor});
    flagsFor(*cross).isCrosshair = true;
    physics::FixtureDef probeDef;
    probeDef.radius = probeBodyRadius;
    probeDef.isSensor = true;
    // Dynamic, so that it also meets kinematic and static bodies; it follows the crosshair through the weld.
    auto probeBody = physics::addBody(probe, physics::BodyType::dynamicBody, {probeDef});
    if (!probeBody) return;
    // Keeps the probe active in the simulation while the crosshair is held still.
    probeBody->setSleepingAllowed(false);
    if (crossBody) {
        const auto c = crossBody->position();
        physics::newWeld(crossBody, probeBody, c.x, c.y);
    }
    watchProbe(probeBody);
}

bool Eliminate::arms(const platform::DisplayObject& other) const {
    const ObjectFlags& flags = flagsOf(other);
    // An unset flag fails this test too, so barriers and the ground do not arm it.
    if (!isFalse(flags.isTarget)) return false;
    const auto& id = flags.myID;
    // The type check comes first because std::get would throw on an int key.
    return !(id && std::holds_alternative<std::string>(*id) && std::get<std::string>(*id) == "sticky");
}

void Eliminate::report() {
    if (onHit_) onHit_(hit());
}

} // namespace modules::powerups::eliminate
