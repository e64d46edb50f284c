/*
 * Puts a unit-converting handle over a Box2D body: callers work in world units and degrees, Box2D
 * in metres and radians. While body_ is set, calls go through to it; once it is null, setters do
 * nothing and getters give zero or false. Position and rotation are shared with the display
 * object, so reading them first takes in changes made to the object, and setting them moves the
 * body and then writes the object.
 */
#include "platform/physics/body.h"

#include "platform/physics/world.h"

#include <algorithm>
#include <numbers>

namespace platform::physics {
namespace {
constexpr double radToDeg = 180.0 / std::numbers::pi;
constexpr double degToRad = std::numbers::pi / 180.0;
} // namespace

Body::~Body() = default;

void Body::remove() {
    if (body_)
        world_->destroyBody(*this);
}

std::shared_ptr<DisplayObject> Body::object() const {
    if (keepAlive_)
        return keepAlive_;
    return object_.lock();
}

Vec2 Body::position() const {
    if (!body_)
        return {};
    // The push needs a mutable body because it can move it, hence the cast in a const getter.
    // body_ is tested again afterwards, since the world code that just ran may have cleared it.
    world_->pushFromObject(const_cast<Body&>(*this));
    if (!body_)
        return {};
    return world_->toUnits(body_->GetPosition());
}

double Body::rotation() const {
    if (!body_)
        return 0;
    world_->pushFromObject(const_cast<Body&>(*this));
    if (!body_)
        return 0;
    return body_->GetAngle() * radToDeg;
}

void Body::setPosition(double x, double y) {
    if (!body_)
        return;
    // Asking for rotation() here first takes in a turn made on the display object, so moving the
    // body keeps that turn.
    world_->teleport(*this, x, y, rotation());
    // Besides placing the object, writeObject refreshes synced_, the transform last shared by the
    // two.
    world_->writeObject(*this);
}

void Body::setRotation(double degrees) {
    if (!body_)
        return;
    const Vec2 p = position();
    world_->teleport(*this, p.x, p.y, degrees);
    world_->writeObject(*this);
}

Vec2 Body::linearVelocity() const {
    if (!body_)
        return {};
    return world_->toUnits(body_->GetLinearVelocity());
}

void Body::setLinearVelocity(double vx, double vy) {
    // Box2D ignores this for a static body, and wakes a sleeping one if the velocity is not zero.
    if (body_)
        body_->SetLinearVelocity(world_->toMetres(vx, vy));
}

double Body::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * radToDeg : 0; }

void Body::setAngularVelocity(double degreesPerSecond) {
    // 180 degrees per second becomes about 3.14 radians per second, then passes the world's
    // bounding helper before Box2D sees it.
    if (body_)
        body_->SetAngularVelocity(World::boundedMetres(degreesPerSecond * degToRad));
}

double Body::mass() const { return body_ ? body_->GetMass() : 0; }

bool Body::isSensor() const {
    // Without fixtures the loop would find no solid one and answer true, so that case is settled
    // here as false.
    if (!body_ || !body_->GetFixtureList())
        return false;
    for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
        if (!f->IsSensor())
            return false;
    return true;
}

void Body::setSensor(bool on) {
    if (!body_)
        return;
    for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
        f->SetSensor(on);
    body_->SetAwake(true);
}

double Body::gravityScale() const { return body_ ? body_->GetGravityScale() : 0; }

void Body::setGravityScale(double scale) {
    if (body_) {
        body_->SetGravityScale(float(scale));
        // Changing the scale does not wake a body in Box2D; a sleeping one would hang still under
        // its new gravity.
        body_->SetAwake(true);
    }
}

bool Body::isSleepingAllowed() const { return body_ && body_->IsSleepingAllowed(); }

void Body::setSleepingAllowed(bool allowed) {
    // Forbidding sleep also wakes the body.
    if (body_)
        body_->SetSleepingAllowed(allowed);
}

bool Body::isAwake() const { return body_ && body_->IsAwake(); }

void Body::setAwake(bool awake) {
    // Putting a body to sleep this way clears its velocities and pending forces.
    if (body_)
        body_->SetAwake(awake);
}

ListenerId Body::addCollisionListener(CollisionListener listener) {
    if (!body_)
        return 0;
    // Ids come from one world counter used for both listener kinds; 0 means nothing was added.
    const ListenerId id = world_->nextId();
    listeners_.add(id, std::move(listener));
    return id;
}

bool Body::removeCollisionListener(ListenerId id) {
    return listeners_.remove(id);
}

ListenerId Body::addPostCollisionListener(PostCollisionListener listener, double minForce) {
    if (!body_)
        return 0;
    const ListenerId id = world_->nextId();
    postListeners_.add(id, std::move(listener), minForce);
    return id;
}

bool Body::removePostCollisionListener(ListenerId id) {
    return postListeners_.remove(id);
}

} // namespace platform::physics
