/*
 * Gives the crosshair base a kinematic probe and reports the hit together with the probe's
 * position. No weld ties the probe to the crosshair, so moved() has to carry it along on each drag
 * step.
 */
#include "modules/powerups/nail.h"

#include "platform/physics/physics.h"

namespace modules::powerups::nail {

namespace physics = platform::physics;

std::shared_ptr<NailCrosshair> create() { return std::make_shared<NailCrosshair>(); }

void NailCrosshair::add(platform::Group& group, double x, double y, OnHit onHit, OnDestroyed onDestroyed, Item item) {
    onHit_ = std::move(onHit);
    show(group, x, y, std::move(onDestroyed), std::move(item));
}

void NailCrosshair::addBodies() {
    auto probe = probe_.lock();
    if (!probe) return;
    physics::FixtureDef probeDef;
    probeDef.radius = probeBodyRadius;
    probeDef.isSensor = true;
    // Kinematic: it meets only dynamic bodies.
    watchProbe(physics::addBody(probe, physics::BodyType::kinematicBody, {probeDef}));
}

bool NailCrosshair::arms(const platform::DisplayObject& other) const {
    const auto& id = flagsOf(other).myID;
    // A body without an id arms it too, so the reported id can be empty.
    return !(id && std::holds_alternative<std::string>(*id) && std::get<std::string>(*id) == "sticky");
}

void NailCrosshair::moved(double x, double y) {
    // The base moves the halo; without this call it would stay behind.
    Crosshair::moved(x, y);
    if (auto p = probe_.lock()) {
        p->x = x;
        p->y = y;
    }
}

void NailCrosshair::report() {
    auto p = probe_.lock();
    if (onHit_) onHit_(hit(), p ? p->x : 0, p ? p->y : 0);
}

} // namespace modules::powerups::nail
