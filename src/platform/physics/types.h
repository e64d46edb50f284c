#pragma once
// Value types of the physics layer.
//
// Units at this API, everywhere: positions and lengths in content units of the world frame (the
// reference group's local coordinates, the stage by default; y grows downwards); angles in degrees,
// clockwise on the screen; linear velocity in content units per second; angular velocity in degrees
// per second; gravity in metres per second squared (setScale gives content units per metre); mass in
// kilograms (area in square metres times density); forces in newtons, torques in newton metres,
// impulses in newton seconds; frequencies in hertz.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::physics {

class Body;

struct Vec2 {
    double x = 0, y = 0;
};

enum class BodyType { staticBody, kinematicBody, dynamicBody };

/// "static", "kinematic" or "dynamic"; nullopt for any other text.
std::optional<BodyType> bodyTypeFromName(std::string_view name);
std::string_view bodyTypeName(BodyType type);

struct Filter {
    std::uint16_t categoryBits = 1;
    std::uint16_t maskBits = 0xFFFF;
    std::int16_t groupIndex = 0;
};

/// One element of a body. A circle when `radius` is set, else a polygon from `shape` (flat x, y list
/// relative to the body's centre); with neither, a box of the display object's scaled size.
/// A polygon that is concave, has more than 8 vertices or is degenerate is cut or repaired into
/// valid pieces (all reported under this element's number); one with no area is skipped and logged.
struct FixtureDef {
    double density = 1;
    double friction = 0.3;
    double bounce = 0.2;
    Filter filter;
    std::optional<double> radius;
    std::vector<double> shape;
    bool isSensor = false;

    /// A w x h box centred on the body.
    static FixtureDef box(double w, double h);
};

enum class Phase { began, ended, cancelled };
std::string_view phaseName(Phase phase);

/// A contact between one fixture of each of two bodies. Delivered after the step that saw it, in the
/// order the step saw it, to the listeners of both bodies (each as `self`) and then to the world's
/// listeners (`self` is then the first body of the pair).
struct CollisionEvent {
    Phase phase = Phase::began;
    std::shared_ptr<Body> self;
    std::shared_ptr<Body> other;
    /// The contact point: the mean of the contact's manifold points when it has any; otherwise (sensor
    /// overlaps, ended contacts) the centre of the overlap of the two fixtures' bounding boxes.
    /// In content coordinates when the world reports them so, else in world coordinates.
    double x = 0, y = 0;
    int selfElement = 0;   // fixture number of `self`, 1-based, in the order the fixtures were given
    int otherElement = 0;  // fixture number of `other`
};

/// The solver's result for a touching, solid contact, every step it persists.
struct PostCollisionEvent {
    std::shared_ptr<Body> self;
    std::shared_ptr<Body> other;
    /// Sum of the normal impulses of the contact points (N s) in this 1/60 s step. A body resting
    /// under gravity g gives about m g / 60; an impact at v m/s gives about m v (1 + bounce).
    double force = 0;
    /// Sum of the tangent (friction) impulses, N s.
    double friction = 0;
    int selfElement = 0;
    int otherElement = 0;
};

using ListenerId = std::uint64_t;

} // namespace platform::physics
