#pragma once
// Joints between bodies, made by the platform::physics::new* functions. Like bodies, the world owns
// them; callers keep the shared_ptr as a handle. A joint goes when it is removed, when either of its
// bodies is removed, or when the world stops; after that every operation is harmless.
#include "platform/physics/types.h"

#include <memory>

class b2Joint;

namespace platform::physics {

class World;

class Joint {
public:
    enum class Kind { pivot, friction, touch, piston, weld };

    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;
    virtual ~Joint();

    Kind kind() const { return kind_; }
    bool isRemoved() const { return joint_ == nullptr; }
    /// Destroys the joint; a second call, or a call after its body went, does nothing.
    void remove();

    /// The joined bodies; a touch joint has only bodyA (the body it pulls).
    std::shared_ptr<Body> bodyA() const { return bodyA_.lock(); }
    std::shared_ptr<Body> bodyB() const { return bodyB_.lock(); }
    /// Where the joint holds each body, in world coordinates.
    Vec2 anchorA() const;
    Vec2 anchorB() const;

protected:
    explicit Joint(Kind kind) : kind_(kind) {}
    double toUnits(double metres) const;
    double toMetres(double units) const;

    World* world_ = nullptr;
    b2Joint* joint_ = nullptr;

private:
    friend class World;
    Kind kind_;
    std::weak_ptr<Body> bodyA_, bodyB_;
};

/// A hinge: both bodies turn freely about the anchor.
class PivotJoint final : public Joint {
public:
    PivotJoint() : Joint(Kind::pivot) {}
    /// Angle of bodyB relative to bodyA since the joint was made, degrees.
    double angle() const;
};

/// Resists relative motion: up to maxTorque (N m) against turning, up to maxForce (N) against sliding.
class FrictionJoint final : public Joint {
public:
    FrictionJoint() : Joint(Kind::friction) {}
    double maxTorque() const;
    void setMaxTorque(double torque);
    double maxForce() const;
    void setMaxForce(double force);
};

struct TouchOptions {
    double frequency = 5;             // Hz; the spring's response
    double dampingRatio = 0.7;
    std::optional<double> maxForce;   // N; default 1000 x the body's mass
};

/// Pulls one point of a body towards a target with a damped spring of limited force.
class TouchJoint final : public Joint {
public:
    TouchJoint() : Joint(Kind::touch) {}
    Vec2 target() const;
    void setTarget(double x, double y);
    double frequency() const { return frequency_; }
    double dampingRatio() const { return dampingRatio_; }
    double maxForce() const;
    void setMaxForce(double force);
    /// New spring settings; the stiffness follows the body's current mass.
    void setFrequency(double frequency, double dampingRatio);

private:
    friend class World;
    double frequency_ = 5, dampingRatio_ = 0.7;
};

/// Lets bodyB slide along an axis fixed in bodyA, with optional limits and motor.
/// Translation is measured along the axis (content units) from where bodyB was when the joint was made.
class PistonJoint final : public Joint {
public:
    PistonJoint() : Joint(Kind::piston) {}
    bool isLimitEnabled() const;
    void setLimitEnabled(bool on);
    double lowerLimit() const;
    double upperLimit() const;
    void setLimits(double lower, double upper);
    bool isMotorEnabled() const;
    void setMotorEnabled(bool on);
    double motorSpeed() const;             // content units per second along the axis
    void setMotorSpeed(double speed);
    double maxMotorForce() const;          // N
    void setMaxMotorForce(double force);
    double translation() const;            // content units along the axis
    double translationSpeed() const;       // content units per second
};

struct WeldOptions {
    double frequency = 0;       // Hz; 0 is rigid
    double dampingRatio = 0.7;
};

/// Glues two bodies together at an anchor; with a frequency above 0 the glue is a stiff spring in angle.
class WeldJoint final : public Joint {
public:
    WeldJoint() : Joint(Kind::weld) {}
    double frequency() const { return frequency_; }
    double dampingRatio() const { return dampingRatio_; }

private:
    friend class World;
    double frequency_ = 0, dampingRatio_ = 0.7;
};

} // namespace platform::physics
