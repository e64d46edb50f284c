/*
 * Offers the physics world as free functions, so callers never hold a world object. Calls are
 * forwarded to the single World, which is created on first use and keeps the settings, bodies,
 * joints and listeners. Handled here are the enum names, the corners of a box fixture, and the
 * checks for a missing display object or body.
 */
#include "platform/physics/physics.h"

#include "platform/log.h"
#include "platform/physics/world.h"

#include <cmath>

namespace platform::physics {

// The match is exact and case-sensitive: "Dynamic" gives nullopt, and the caller has to decide
// what that means.
std::optional<BodyType> bodyTypeFromName(std::string_view name) {
    if (name == "static")
        return BodyType::staticBody;
    if (name == "kinematic")
        return BodyType::kinematicBody;
    if (name == "dynamic")
        return BodyType::dynamicBody;
    return std::nullopt;
}

std::string_view bodyTypeName(BodyType type) {
    switch (type) {
    case BodyType::staticBody: return "static";
    case BodyType::kinematicBody: return "kinematic";
    // Leaving the switch here lets the final return serve this case and also any value outside the
    // enum, so a string always comes back.
    case BodyType::dynamicBody: break;
    }
    return "dynamic";
}

std::string_view phaseName(Phase phase) {
    switch (phase) {
    case Phase::began: return "began";
    case Phase::ended: return "ended";
    case Phase::cancelled: break;
    }
    return "cancelled";
}

FixtureDef FixtureDef::box(double w, double h) {
    FixtureDef def;
    // The corners lie around the body's centre: w = 4, h = 2 gives (-2, -1), (2, -1), (2, 1), (-2,
    // 1). With positive sizes this order has positive area, so convexPieces need not reverse it.
    def.shape = {-w / 2, -h / 2, w / 2, -h / 2, w / 2, h / 2, -w / 2, h / 2};
    return def;
}

namespace {
World& w() { return World::instance(); }
} // namespace

void start() { w().start(); }
void pause() { w().pause(); }
void stop() { w().stop(); }
bool isRunning() { return w().isRunning(); }
// Call this before the first addBody, since World refuses a new scale once a body exists; stop()
// puts the scale back to 30, so it must be set again afterwards.
void setScale(double unitsPerMetre) { w().setScale(unitsPerMetre); }
double scale() { return w().scale(); }
void setGravity(double gx, double gy) { w().setGravity(gx, gy); }
Vec2 gravity() { return w().gravity(); }
void setVelocityIterations(int count) { w().setVelocityIterations(count); }
void setPositionIterations(int count) { w().setPositionIterations(count); }
int velocityIterations() { return w().velocityIterations(); }
int positionIterations() { return w().positionIterations(); }
void setDrawMode(std::string_view mode) { w().setDrawMode(mode); }
std::string drawMode() { return w().drawMode(); }
void setReportCollisionsInContentCoordinates(bool on) { w().setContentReports(on); }
void setReferenceGroup(std::weak_ptr<Group> group) { w().setReferenceGroup(std::move(group)); }
Vec2 contentToWorld(double x, double y) { return w().contentToWorld(x, y); }
Vec2 worldToContent(double x, double y) { return w().worldToContent(x, y); }
void step() { w().step(); }

std::shared_ptr<Body> addBody(const std::shared_ptr<DisplayObject>& object, BodyType type,
                              std::vector<FixtureDef> fixtures) {
    if (!object) {
        log::warn("physics: addBody without a display object");
        return nullptr;
    }
    return w().attach(object, type, std::move(fixtures));
}

std::shared_ptr<Body> addBody(BodyType type, double x, double y, double rotation, std::vector<FixtureDef> fixtures) {
    // The empty default box is 0 by 0, which addFixtures does not turn into a fixture: an empty
    // list here yields a body without any shape.
    return w().createBody(type, x, y, rotation, fixtures, {});
}

std::shared_ptr<Body> bodyOf(const DisplayObject& object) { return w().bodyOf(object); }

bool removeBody(const DisplayObject& object) {
    // The local pointer keeps the body alive while remove() takes it out of the world's lists.
    auto body = w().bodyOf(object);
    if (!body)
        return false;
    body->remove();
    return true;
}

std::vector<std::shared_ptr<Body>> bodies() { return w().bodies(); }

// --- joints ---

std::shared_ptr<PivotJoint> newPivot(const BodyPtr& a, const BodyPtr& b, double x, double y) {
    return w().newPivot(a, b, x, y);
}
std::shared_ptr<FrictionJoint> newFriction(const BodyPtr& a, const BodyPtr& b, double x, double y) {
    return w().newFriction(a, b, x, y);
}
std::shared_ptr<TouchJoint> newTouch(const BodyPtr& body, double x, double y, TouchOptions options) {
    return w().newTouch(body, x, y, options);
}
std::shared_ptr<PistonJoint> newPiston(const BodyPtr& a, const BodyPtr& b, double x, double y, double axisX,
                                       double axisY) {
    return w().newPiston(a, b, x, y, axisX, axisY);
}
std::shared_ptr<WeldJoint> newWeld(const BodyPtr& a, const BodyPtr& b, double x, double y, WeldOptions options) {
    return w().newWeld(a, b, x, y, options);
}

// --- world listeners and debug drawing ---

ListenerId addCollisionListener(CollisionListener listener) { return w().addCollisionListener(std::move(listener)); }
bool removeCollisionListener(ListenerId id) { return w().removeCollisionListener(id); }
ListenerId addPostCollisionListener(PostCollisionListener listener, double minForce) {
    // minForce becomes the listener's floor, so with 5 a contact of force 3 is not reported to it
    // and one of exactly 5 is.
    return w().addPostCollisionListener(std::move(listener), minForce);
}
bool removePostCollisionListener(ListenerId id) { return w().removePostCollisionListener(id); }
std::vector<DebugShape> debugShapes() { return w().debugShapes(); }

} // namespace platform::physics
