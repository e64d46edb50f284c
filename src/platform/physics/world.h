#pragma once
// Internal: the one world behind the platform::physics functions. Not for game code.
#include "platform/physics/physics.h"
#include "platform/physics/shapes.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace platform::physics {

class World final : public b2ContactListener, public b2DestructionListener {
public:
    static World& instance();

    // settings
    void start();
    void pause() { running_ = false; }
    void stop();
    bool isRunning() const { return running_; }
    void setScale(double unitsPerMetre);
    double scale() const { return scale_; }
    void setGravity(double gx, double gy);
    Vec2 gravity() const { return gravity_; }
    void setVelocityIterations(int n) { velocityIterations_ = n > 0 ? n : 1; }
    void setPositionIterations(int n) { positionIterations_ = n > 0 ? n : 1; }
    int velocityIterations() const { return velocityIterations_; }
    int positionIterations() const { return positionIterations_; }
    void setDrawMode(std::string_view mode);
    const std::string& drawMode() const { return drawMode_; }
    void setContentReports(bool on) { contentReports_ = on; }
    void setReferenceGroup(std::weak_ptr<Group> group) { reference_ = std::move(group); }

    Vec2 contentToWorld(double x, double y) const;
    Vec2 worldToContent(double x, double y) const;

    void step();
    /// The Box2D world underneath (benchmarks step it bare); null before start().
    b2World* box2dWorld() { return world_.get(); }

    // bodies
    std::shared_ptr<Body> createBody(BodyType type, double x, double y, double rotation,
                                     const std::vector<FixtureDef>& fixtures, Vec2 defaultBox);
    std::shared_ptr<Body> attach(const std::shared_ptr<DisplayObject>& object, BodyType type,
                                 std::vector<FixtureDef> fixtures);
    std::shared_ptr<Body> bodyOf(const DisplayObject& object) const;
    void destroyBody(Body& body);
    std::vector<std::shared_ptr<Body>> bodies() const { return bodies_; }
    /// Pushes a display change made since the last sync into the body (a teleport).
    void pushFromObject(Body& body);
    void teleport(Body& body, double x, double y, double rotation);

    // joints
    std::shared_ptr<PivotJoint> newPivot(const BodyPtr& a, const BodyPtr& b, double x, double y);
    std::shared_ptr<FrictionJoint> newFriction(const BodyPtr& a, const BodyPtr& b, double x, double y);
    std::shared_ptr<TouchJoint> newTouch(const BodyPtr& body, double x, double y, const TouchOptions& options);
    std::shared_ptr<PistonJoint> newPiston(const BodyPtr& a, const BodyPtr& b, double x, double y, double axisX,
                                           double axisY);
    std::shared_ptr<WeldJoint> newWeld(const BodyPtr& a, const BodyPtr& b, double x, double y,
                                       const WeldOptions& options);
    template <class J>
    std::shared_ptr<J> registerJoint(b2JointDef& def, const std::shared_ptr<Body>& a, const std::shared_ptr<Body>& b);
    void destroyJoint(Joint& joint);
    b2Body* ground() { return ground_; }
    bool usable(const std::shared_ptr<Body>& body) { return body && !body->isRemoved() && body->world_ == this; }

    // listeners
    ListenerId addCollisionListener(CollisionListener l);
    bool removeCollisionListener(ListenerId id);
    ListenerId addPostCollisionListener(PostCollisionListener l, double minForce = 0);
    bool removePostCollisionListener(ListenerId id);
    ListenerId nextId() { return ++lastId_; }

    std::vector<DebugShape> debugShapes();
    /// Draws debugShapes() over the display list of the current renderer, in every frame it draws.
    void installDebugOverlay();

    // Display glue (attach.cpp).
    void objectRemoved(std::uint64_t objectId);
    bool objectGone(const Body& body) const;
    /// The world transform a body on `body`'s display object should have now.
    std::optional<Vec2> objectCentre(const Body& body, double* rotation) const;
    /// Places the display object where its body is, and remembers that as synced.
    void writeObject(Body& body);

    double toMetres(double units) const { return units / scale_; }
    double toUnits(double metres) const { return metres * scale_; }
    /// Clamped to what Box2D's floats hold (a non-number becomes 0).
    b2Vec2 toMetres(double x, double y) const { return b2Vec2(boundedMetres(x / scale_), boundedMetres(y / scale_)); }
    static float boundedMetres(double m) { return std::isnan(m) ? 0.f : float(std::clamp(m, -maxCoordinate, maxCoordinate)); }
    /// Degrees to radians, whole turns taken off first.
    static float radians(double degrees) {
        return std::isfinite(degrees) ? float(std::fmod(degrees, 360.0) * std::numbers::pi / 180.0) : 0.f;
    }
    Vec2 toUnits(const b2Vec2& v) const { return {v.x * scale_, v.y * scale_}; }

private:
    World() = default;

    struct Record {
        bool post = false;
        Phase phase = Phase::began;
        std::shared_ptr<Body> a, b;  // contacts
        Body* postA = nullptr;       // post-collision records, many a step: no handles, the bodies are
        Body* postB = nullptr;       // delivered in the same step (or held, if removed meanwhile)
        int elementA = 0, elementB = 0;
        double x = 0, y = 0;  // world coordinates
        double force = 0, friction = 0;
    };

    static Body::FixtureTag* tagOf(b2Fixture* f);
    b2World& ensureWorld();
    void resetSettings();
    void dispatch();
    void deliver(Record& r);
    template <class Fn>
    void guarded(Fn&& fn) {
        try {
            fn();
        } catch (...) {
            if (!firstError_)
                firstError_ = std::current_exception();
        }
    }
    void pullToObjects();
    void record(b2Contact* contact, Phase phase);
    bool jointable(const BodyPtr& a, const BodyPtr& b, const char* what);
    void addFixtures(Body& body, const std::vector<FixtureDef>& fixtures, Vec2 defaultBox);

    // b2ContactListener
    void BeginContact(b2Contact* contact) override { record(contact, Phase::began); }
    void EndContact(b2Contact* contact) override { record(contact, Phase::ended); }
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    // b2DestructionListener
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture*) override {}

    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    bool running_ = false;
    double scale_ = 30;
    Vec2 gravity_{0, 9.8};
    int velocityIterations_ = 8, positionIterations_ = 3;
    std::string drawMode_ = "normal";
    bool contentReports_ = false;
    std::weak_ptr<Group> reference_;

    std::vector<std::shared_ptr<Body>> bodies_;
    std::unordered_map<std::uint64_t, std::weak_ptr<Body>> objectBodies_;  // by display object id
    std::unordered_set<std::uint64_t> hooked_;                             // objects with our removal hook
    std::vector<std::shared_ptr<Joint>> joints_;
    std::vector<Record> queue_;
    std::vector<std::shared_ptr<Body>> removedDuringDelivery_;
    std::vector<std::shared_ptr<Body>> heldForDelivery_;
    double thinnestShape_ = 0;  // metres: the thinnest solid shape ever made in this world (0: none yet)
    void measure(Body& body);
    bool anyFast() const;  // bodies that go while records name them
    bool dispatching_ = false;
    std::exception_ptr firstError_;
    detail::ListenerList<CollisionEvent> listeners_;
    detail::ListenerList<PostCollisionEvent> postListeners_;
    ListenerId lastId_ = 0;
};

template <class J>
std::shared_ptr<J> World::registerJoint(b2JointDef& def, const std::shared_ptr<Body>& a, const std::shared_ptr<Body>& b) {
    auto joint = std::make_shared<J>();
    joint->world_ = this;
    joint->bodyA_ = a;
    joint->bodyB_ = b;
    def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Joint*>(joint.get()));
    joint->joint_ = ensureWorld().CreateJoint(&def);
    joints_.push_back(joint);
    return joint;
}

} // namespace platform::physics
