#pragma once
// The rigid-body physics world (Box2D underneath), in content units, y down, degrees.
//
// One world for the whole run. The frame loop calls step() once per frame: display objects that game
// code moved since the last step push their bodies there (a teleport); while the world runs it
// advances 1/60 s; then every display object takes its body's position and rotation; then the
// collision events collected during the step are delivered in order. Box2D forbids changing the world
// inside its callbacks, so listeners only ever run after the step and may create and remove bodies and
// joints freely. Removing a body that touches others reports "ended" for each such contact, in the
// same delivery when the removal happens inside a listener, else in the next step().
//
// World coordinates are the local coordinates of the reference group (setReferenceGroup), the stage
// when none is set. Bodies may sit in any group below it that is neither rotated nor scaled against it.
#include "platform/physics/body.h"
#include "platform/physics/joint.h"
#include "platform/physics/types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DisplayObject;
class Group;
}

namespace platform::physics {

// --- world settings and running state (all harmless to repeat) ---
void start();          // runs the world (making it first if needed)
void pause();          // keeps everything, stops stepping and collision events
/// Destroys the world with every body and joint (no events) and returns every setting to its default:
/// scale 30, gravity (0, 9.8), velocity iterations 8, position iterations 3, "normal" drawing, contact
/// points in world coordinates, no reference group.
void stop();
bool isRunning();

/// Content units per metre. Takes effect while the world has no bodies; otherwise ignored.
void setScale(double unitsPerMetre);
double scale();
/// Metres per second squared, y down. Wakes every body, so that resting ones feel the change.
void setGravity(double gx, double gy);
Vec2 gravity();
void setVelocityIterations(int count);
void setPositionIterations(int count);
int velocityIterations();
int positionIterations();
/// "normal" or "hybrid" (collision shapes drawn over the display list); other modes are ignored.
void setDrawMode(std::string_view mode);
std::string drawMode();
/// Report collision points in content coordinates rather than world coordinates.
void setReportCollisionsInContentCoordinates(bool on);
void setReferenceGroup(std::weak_ptr<Group> group);

/// Conversions between content coordinates and world coordinates.
Vec2 contentToWorld(double x, double y);
Vec2 worldToContent(double x, double y);

/// The per-frame work described above. start() installs it as the frame loop's physics step; tests
/// without the frame loop may call it directly.
void step();

// --- bodies ---
/// Gives `object` a body at its current place and rotation. Fixture shapes are relative to the
/// object's centre; an empty list means one default box of the object's size. The object then follows
/// the body. Removing the object removes the body; an object that already has a body gets the new
/// one in its place. Null for a null object (logged).
std::shared_ptr<Body> addBody(const std::shared_ptr<DisplayObject>& object, BodyType type,
                              std::vector<FixtureDef> fixtures = {});
/// A body without a display object, centred on (x, y) and turned by `rotation` degrees.
std::shared_ptr<Body> addBody(BodyType type, double x, double y, double rotation, std::vector<FixtureDef> fixtures);
/// The living body of `object`, or null.
std::shared_ptr<Body> bodyOf(const DisplayObject& object);
/// Removes the body of `object`, keeping the object; false when it had none.
bool removeBody(const DisplayObject& object);
/// Every living body, in creation order of the survivors (for tests and tools).
std::vector<std::shared_ptr<Body>> bodies();

// --- joints (points in world coordinates); null when a body is missing or removed, or a = b ---
using BodyPtr = std::shared_ptr<Body>;
std::shared_ptr<PivotJoint> newPivot(const BodyPtr& a, const BodyPtr& b, double x, double y);
std::shared_ptr<FrictionJoint> newFriction(const BodyPtr& a, const BodyPtr& b, double x, double y);
/// A touch joint holding `body` at the point (x, y); its target starts there.
std::shared_ptr<TouchJoint> newTouch(const BodyPtr& body, double x, double y, TouchOptions options = {});
/// A piston with bodyA as the base: bodyB slides along (axisX, axisY) (any length, fixed in bodyA)
/// through the anchor (x, y).
std::shared_ptr<PistonJoint> newPiston(const BodyPtr& a, const BodyPtr& b, double x, double y, double axisX,
                                       double axisY);
std::shared_ptr<WeldJoint> newWeld(const BodyPtr& a, const BodyPtr& b, double x, double y, WeldOptions options = {});

// --- world listeners (every contact once, after the bodies' own listeners) ---
ListenerId addCollisionListener(CollisionListener listener);
bool removeCollisionListener(ListenerId id);
ListenerId addPostCollisionListener(PostCollisionListener listener, double minForce = 0);
bool removePostCollisionListener(ListenerId id);

// --- debug drawing ---
/// One outline of a collision shape, in content coordinates, coloured by body state.
struct DebugShape {
    std::vector<Vec2> points;   // polygon corners; for a circle: centre and a point on the rim
    bool isCircle = false;
    float r = 1, g = 1, b = 1, a = 1;
};
/// The collision shapes to draw over the display list; empty in "normal" mode. start() and
/// setDrawMode() hand them to the current renderer, which draws them above the scenes and app-wide
/// objects in every frame.
std::vector<DebugShape> debugShapes();

} // namespace platform::physics
