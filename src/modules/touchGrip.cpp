/*
 * Makes, moves and remakes the touch joints by which fingers drag a body. A remade grip takes its
 * target and settings from the joint it replaces.
 */
#include "modules/touchGrip.h"

#include "appState.h"
#include "platform/physics/physics.h"

namespace modules::touchGrip {

namespace physics = platform::physics;

std::shared_ptr<physics::TouchJoint> grip(const std::shared_ptr<physics::Body>& body, physics::Vec2 at) {
    if (!body) return nullptr;
    physics::TouchOptions o;
    o.frequency = TOUCHSENSITIVITY;
    // The force limit grows with mass, so heavy bodies follow a finger too: a mass of 2 gives 200
    // times TOUCHSENSITIVITY.
    o.maxForce = body->mass() * 100 * TOUCHSENSITIVITY;
    return physics::newTouch(body, at.x, at.y, o);
}

std::shared_ptr<platform::DisplayObject> marker(platform::Group& layer, platform::Point at) {
    auto m = platform::newImage(&layer, "images/touch.png", platform::Dir::resource, markerSize, markerSize);
    if (m) {
        m->x = at.x;
        m->y = at.y;
    }
    return m;
}

void move(physics::TouchJoint* joint, physics::Vec2 at, platform::DisplayObject* marker, platform::Point markerAt) {
    if (joint) joint->setTarget(at.x, at.y);
    if (marker) {
        marker->x = markerAt.x;
        marker->y = markerAt.y;
    }
}

std::shared_ptr<physics::TouchJoint> regrip(const std::shared_ptr<physics::Body>& body, physics::TouchJoint& joint) {
    // Everything is read before remove(), as the new joint is built from it. Without a body the
    // old joint still goes.
    const auto target = joint.target();
    physics::TouchOptions o;
    o.frequency = joint.frequency();
    o.dampingRatio = joint.dampingRatio();
    o.maxForce = joint.maxForce();
    joint.remove();
    return body ? physics::newTouch(body, target.x, target.y, o) : nullptr;
}

} // namespace modules::touchGrip
