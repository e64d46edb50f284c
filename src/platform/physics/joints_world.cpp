// The joint factories of the world.
#include "platform/log.h"
#include "platform/physics/world.h"

#include <cmath>

namespace platform::physics {

// Gate that each factory below passes first. A null b is accepted here because newTouch has only
// one body, so the two-body factories test `!b` again after this returns true.
bool World::jointable(const BodyPtr& a, const BodyPtr& b, const char* what) {
    if (!usable(a) || (b && !usable(b)) || a == b) {
        log::debug(std::string("physics: no ") + what + " joint: a body is missing or removed");
        return false;
    }
    // A display change not yet pushed would put the anchors in the wrong place.
    pushFromObject(*a);
    if (b)
        pushFromObject(*b);
    // pushFromObject removes a body whose display object is gone, so a body that passed the first
    // test can be dead by now and has to be checked again.
    return !a->isRemoved() && (!b || !b->isRemoved());
}

std::shared_ptr<PivotJoint> World::newPivot(const BodyPtr& a, const BodyPtr& b, double x, double y) {
    if (!jointable(a, b, "pivot") || !b)
        return nullptr;
    b2RevoluteJointDef def;
    def.Initialize(a->body_, b->body_, toMetres(x, y));
    return registerJoint<PivotJoint>(def, a, b);
}

std::shared_ptr<FrictionJoint> World::newFriction(const BodyPtr& a, const BodyPtr& b, double x, double y) {
    if (!jointable(a, b, "friction") || !b)
        return nullptr;
    b2FrictionJointDef def;
    def.Initialize(a->body_, b->body_, toMetres(x, y));
    return registerJoint<FrictionJoint>(def, a, b);
}

std::shared_ptr<TouchJoint> World::newTouch(const BodyPtr& body, double x, double y, const TouchOptions& options) {
    if (!jointable(body, nullptr, "touch"))
        return nullptr;
    b2MouseJointDef def;
    // The fixed end is ground_, the static body made with the world; it has no mass, so the
    // stiffness below depends on the dragged body alone.
    def.bodyA = ground_;
    def.bodyB = body->body_;
    def.target = toMetres(x, y);
    // Without a maxForce the limit grows with the mass: a 2 kg body gets 2000 N. A negative limit
    // becomes 0.
    def.maxForce = float(options.maxForce ? std::max(0.0, *options.maxForce) : 1000.0 * body->mass());
    b2LinearStiffness(def.stiffness, def.damping, float(options.frequency), float(options.dampingRatio), def.bodyA,
                      def.bodyB);
    // Creating a joint does not wake a body in Box2D, and a sleeping one would ignore the pull.
    body->body_->SetAwake(true);
    auto joint = registerJoint<TouchJoint>(def, body, nullptr);
    // Box2D keeps only the derived stiffness and damping, so the handle remembers the values they
    // came from.
    joint->frequency_ = options.frequency;
    joint->dampingRatio_ = options.dampingRatio;
    return joint;
}

std::shared_ptr<PistonJoint> World::newPiston(const BodyPtr& a, const BodyPtr& b, double x, double y, double axisX,
                                              double axisY) {
    if (!jointable(a, b, "piston") || !b)
        return nullptr;
    const double length = std::hypot(axisX, axisY);
    // Written as a negated test so that a NaN length is refused too. An axis of (3, 4) has length
    // 5 and becomes (0.6, 0.8) below.
    if (!(length > 1e-9)) {
        log::debug("physics: no piston joint: its axis has no length");
        return nullptr;
    }
    b2PrismaticJointDef def;
    def.Initialize(a->body_, b->body_, toMetres(x, y), b2Vec2(float(axisX / length), float(axisY / length)));
    return registerJoint<PistonJoint>(def, a, b);
}

std::shared_ptr<WeldJoint> World::newWeld(const BodyPtr& a, const BodyPtr& b, double x, double y,
                                          const WeldOptions& options) {
    if (!jointable(a, b, "weld") || !b)
        return nullptr;
    b2WeldJointDef def;
    def.Initialize(a->body_, b->body_, toMetres(x, y));
    // At frequency 0 stiffness and damping stay 0, which Box2D treats as a rigid weld.
    if (options.frequency > 0)
        b2AngularStiffness(def.stiffness, def.damping, float(options.frequency), float(options.dampingRatio),
                           def.bodyA, def.bodyB);
    auto joint = registerJoint<WeldJoint>(def, a, b);
    joint->frequency_ = options.frequency;
    joint->dampingRatio_ = options.dampingRatio;
    return joint;
}

} // namespace platform::physics
