/*
 * Forwards joint calls to the Box2D joint behind each handle, turning lengths between content
 * units and metres and angles into degrees, while forces and torques pass unconverted in N and N
 * m. The world links a handle to its Box2D joint and destroys it; once joint_ is null, setters
 * leave Box2D alone and getters of its state give zero or false.
 */
#include "platform/physics/joint.h"

#include "platform/physics/world.h"

#include <algorithm>
#include <numbers>

namespace platform::physics {
namespace {
constexpr double radToDeg = 180.0 / std::numbers::pi;

// An unchecked cast: it holds only if the world pairs each handle class with the matching Box2D
// joint type.
template <class T>
T* as(b2Joint* j) {
    return static_cast<T*>(j);
}
} // namespace

Joint::~Joint() = default;

void Joint::remove() {
    if (joint_)
        world_->destroyJoint(*this);
}

// Without a world there is no scale to apply, so the value passes through unchanged.
double Joint::toUnits(double metres) const { return world_ ? world_->toUnits(metres) : metres; }
double Joint::toMetres(double units) const { return world_ ? world_->toMetres(units) : units; }

Vec2 Joint::anchorA() const { return joint_ ? world_->toUnits(joint_->GetAnchorA()) : Vec2{}; }
Vec2 Joint::anchorB() const { return joint_ ? world_->toUnits(joint_->GetAnchorB()) : Vec2{}; }

double PivotJoint::angle() const {
    // The angle is not wrapped: after two full turns it reads 720, not 0.
    return !isRemoved() ? as<b2RevoluteJoint>(joint_)->GetJointAngle() * radToDeg : 0;
}

double FrictionJoint::maxTorque() const { return !isRemoved() ? as<b2FrictionJoint>(joint_)->GetMaxTorque() : 0; }
void FrictionJoint::setMaxTorque(double torque) {
    // Box2D asserts that this limit is not negative, so -5 becomes 0. With 0.0 as the first
    // argument, std::max also turns a NaN into 0.
    if (!isRemoved())
        as<b2FrictionJoint>(joint_)->SetMaxTorque(float(std::max(0.0, torque)));
}
double FrictionJoint::maxForce() const { return !isRemoved() ? as<b2FrictionJoint>(joint_)->GetMaxForce() : 0; }
void FrictionJoint::setMaxForce(double force) {
    if (!isRemoved())
        as<b2FrictionJoint>(joint_)->SetMaxForce(float(std::max(0.0, force)));
}

Vec2 TouchJoint::target() const {
    return !isRemoved() ? world_->toUnits(as<b2MouseJoint>(joint_)->GetTarget()) : Vec2{};
}
void TouchJoint::setTarget(double x, double y) {
    // A changed target wakes the pulled body, so a sleeping one starts to follow.
    if (!isRemoved())
        as<b2MouseJoint>(joint_)->SetTarget(world_->toMetres(x, y));
}
double TouchJoint::maxForce() const { return !isRemoved() ? as<b2MouseJoint>(joint_)->GetMaxForce() : 0; }
void TouchJoint::setMaxForce(double force) {
    if (!isRemoved())
        as<b2MouseJoint>(joint_)->SetMaxForce(float(std::max(0.0, force)));
}
void TouchJoint::setFrequency(double frequency, double dampingRatio) {
    // Stored before the removal test, so the getters report the latest settings even on a removed
    // joint.
    frequency_ = frequency;
    dampingRatio_ = dampingRatio;
    if (isRemoved())
        return;
    auto* j = as<b2MouseJoint>(joint_);
    float stiffness = 0, damping = 0;
    // Box2D wants stiffness and damping rather than frequency, and derives them from the bodies'
    // masses at this moment; a later mass change needs another call. For a mass of 2 kg against a
    // massless static body, 5 Hz and ratio 0.7 give about 1974 N/m and 88 N s/m.
    b2LinearStiffness(stiffness, damping, float(frequency), float(dampingRatio), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(stiffness);
    j->SetDamping(damping);
}

bool PistonJoint::isLimitEnabled() const { return !isRemoved() && as<b2PrismaticJoint>(joint_)->IsLimitEnabled(); }
void PistonJoint::setLimitEnabled(bool on) {
    if (!isRemoved())
        as<b2PrismaticJoint>(joint_)->EnableLimit(on);
}
double PistonJoint::lowerLimit() const {
    return !isRemoved() ? toUnits(as<b2PrismaticJoint>(joint_)->GetLowerLimit()) : 0;
}
double PistonJoint::upperLimit() const {
    return !isRemoved() ? toUnits(as<b2PrismaticJoint>(joint_)->GetUpperLimit()) : 0;
}
void PistonJoint::setLimits(double lower, double upper) {
    if (isRemoved())
        return;
    // Box2D asserts lower <= upper, so limits given as (50, -20) are taken as -20 to 50. They bind
    // only while the limit is enabled.
    if (lower > upper)
        std::swap(lower, upper);
    as<b2PrismaticJoint>(joint_)->SetLimits(float(toMetres(lower)), float(toMetres(upper)));
}
bool PistonJoint::isMotorEnabled() const { return !isRemoved() && as<b2PrismaticJoint>(joint_)->IsMotorEnabled(); }
void PistonJoint::setMotorEnabled(bool on) {
    if (!isRemoved())
        as<b2PrismaticJoint>(joint_)->EnableMotor(on);
}
double PistonJoint::motorSpeed() const {
    return !isRemoved() ? toUnits(as<b2PrismaticJoint>(joint_)->GetMotorSpeed()) : 0;
}
void PistonJoint::setMotorSpeed(double speed) {
    // The sign picks the direction along the axis. The speed is reached only with the motor
    // enabled and enough maximum force.
    if (!isRemoved())
        as<b2PrismaticJoint>(joint_)->SetMotorSpeed(float(toMetres(speed)));
}
double PistonJoint::maxMotorForce() const {
    return !isRemoved() ? as<b2PrismaticJoint>(joint_)->GetMaxMotorForce() : 0;
}
void PistonJoint::setMaxMotorForce(double force) {
    // A force of 0 leaves an enabled motor unable to push.
    if (!isRemoved())
        as<b2PrismaticJoint>(joint_)->SetMaxMotorForce(float(std::max(0.0, force)));
}
double PistonJoint::translation() const {
    return !isRemoved() ? toUnits(as<b2PrismaticJoint>(joint_)->GetJointTranslation()) : 0;
}
double PistonJoint::translationSpeed() const {
    // This is the measured sliding speed of the bodies, which can differ from motorSpeed(), the
    // speed asked for.
    return !isRemoved() ? toUnits(as<b2PrismaticJoint>(joint_)->GetJointSpeed()) : 0;
}

} // namespace platform::physics
