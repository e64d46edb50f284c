#pragma once
// A rigid body of the physics world. Made by platform::physics::addBody; the world owns it while it
// lives, callers keep the shared_ptr as a handle. Once removed (remove(), the display object's
// removal, or the world's stop) every operation is harmless: setters do nothing, getters give zeros.
#include "platform/physics/listeners.h"
#include "platform/physics/types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class b2Body;

namespace platform {
class DisplayObject;
}

namespace platform::physics {

class World;

using CollisionListener = std::function<void(const CollisionEvent&)>;
using PostCollisionListener = std::function<void(const PostCollisionEvent&)>;

class Body : public std::enable_shared_from_this<Body> {
public:
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;
    ~Body();

    bool isRemoved() const { return body_ == nullptr; }
    /// Destroys the body and its joints; the display object stays. Contacts it had in progress are
    /// reported as "ended" to the bodies it touched (not to this one). A second call does nothing.
    void remove();

    BodyType type() const { return type_; }
    /// The display object that follows this body; null for a bare body or once the object is gone.
    /// Stays readable while the events of the body's removal are delivered.
    std::shared_ptr<DisplayObject> object() const;
    /// Number of fixture elements (the numbers reported in collision events run 1..elementCount()).
    int elementCount() const { return elements_; }

    /// Centre of the body and its rotation, in world coordinates. Setting them teleports the body
    /// (and its display object) and wakes it.
    Vec2 position() const;
    double rotation() const;
    void setPosition(double x, double y);
    void setRotation(double degrees);

    Vec2 linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    double angularVelocity() const;
    void setAngularVelocity(double degreesPerSecond);

    double mass() const;

    /// True when every fixture is a sensor. Setting it switches every fixture of the living body.
    bool isSensor() const;
    void setSensor(bool on);
    double gravityScale() const;
    void setGravityScale(double scale);
    bool isSleepingAllowed() const;
    void setSleepingAllowed(bool allowed);
    bool isAwake() const;
    void setAwake(bool awake);

    /// Listeners; several per kind, each removable by its id, also from inside its own call.
    ListenerId addCollisionListener(CollisionListener listener);
    bool removeCollisionListener(ListenerId id);
    /// A post-collision listener hears only contacts whose force reaches `minForce`; the others are
    /// dropped as the solver reports them.
    ListenerId addPostCollisionListener(PostCollisionListener listener, double minForce = 0);
    bool removePostCollisionListener(ListenerId id);
    bool hasPostCollisionListeners() const { return !postListeners_.empty(); }

private:
    friend class World;
    Body() = default;

    struct FixtureTag {
        Body* body;
        int element;
    };
    struct Synced {
        double x = 0, y = 0, rotation = 0;  // world transform of the display object last written or read
    };

    World* world_ = nullptr;
    b2Body* body_ = nullptr;
    BodyType type_ = BodyType::dynamicBody;
    int elements_ = 0;
    std::vector<std::unique_ptr<FixtureTag>> tags_;
    bool hasObject_ = false;
    std::weak_ptr<DisplayObject> object_;
    std::shared_ptr<DisplayObject> keepAlive_;  // during the delivery of its removal's events
    std::uint64_t objectId_ = 0;
    Synced synced_;
    detail::ListenerList<CollisionEvent> listeners_;
    detail::ListenerList<PostCollisionEvent> postListeners_;
    std::size_t index_ = 0;                      // place in the world's list of living bodies
    double thinnest_ = 0;                        // metres: the thinnest of its solid shapes (0: none)
    double reach_ = 0;                           // metres: how far its shapes reach from its origin
};

} // namespace platform::physics
