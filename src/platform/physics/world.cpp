/*
 * Runs the Box2D world behind the physics API. Each step pushes display changes into the bodies,
 * advances Box2D while running, copies the result back to the display objects and then delivers
 * the collision records. Box2D's callbacks only append to queue_; dispatch calls the listeners
 * once Step has returned, when bodies and joints may be created or removed. Body and Joint handles
 * can outlive their Box2D counterparts, so removal nulls body_ or joint_, and code here tests that
 * pointer before using it. While dispatching_ is set, removed bodies are parked so that records
 * still being delivered stay valid.
 */
#include "platform/physics/world.h"

#include "platform/app.h"
#include "platform/log.h"
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::physics {
namespace {

constexpr double stepSeconds = 1.0 / 60.0;
constexpr double degToRad = std::numbers::pi / 180.0;
constexpr double syncTolerance = 1e-6;  // content units and degrees

b2BodyType toB2(BodyType type) {
    switch (type) {
    case BodyType::staticBody: return b2_staticBody;
    case BodyType::kinematicBody: return b2_kinematicBody;
    case BodyType::dynamicBody: break;
    }
    return b2_dynamicBody;
}

} // namespace

// Reads back the pointer addFixtures stored in the fixture. The tag is owned by the body's tags_,
// so it has to live as long as the fixture does.
Body::FixtureTag* World::tagOf(b2Fixture* f) { return reinterpret_cast<Body::FixtureTag*>(f->GetUserData().pointer); }

World& World::instance() {
    static World* world = new World();  // never destroyed: handles may outlive static destruction order
    return *world;
}

b2World& World::ensureWorld() {
    if (!world_) {
        // The stored gravity is used, so a setGravity made before the world existed still takes
        // effect.
        world_ = std::make_unique<b2World>(b2Vec2(float(gravity_.x), float(gravity_.y)));
        world_->SetContactListener(this);
        world_->SetDestructionListener(this);
        b2BodyDef def;
        // A default body definition is static and sits at the origin; without fixtures it collides
        // with nothing and serves as the fixed end of touch joints.
        ground_ = world_->CreateBody(&def);
    }
    return *world_;
}

void World::start() {
    ensureWorld();
    running_ = true;
    // The frame loop drops its physics step when it is reset, so every start puts it back.
    App::instance().setPhysicsStep([] { World::instance().step(); });
    installDebugOverlay();
}

void World::resetSettings() {
    running_ = false;
    scale_ = 30;
    gravity_ = {0, 9.8};
    velocityIterations_ = 8;
    positionIterations_ = 3;
    drawMode_ = "normal";
    contentReports_ = false;
    reference_.reset();
}

void World::stop() {
    // Handles outlive the world: mark them gone before Box2D frees what they point at.
    for (auto& joint : joints_)
        joint->joint_ = nullptr;
    joints_.clear();
    // When a listener calls stop(), the record being delivered may point at these bodies without
    // owning them. Parking them here keeps them alive until dispatch has finished.
    if (dispatching_)
        heldForDelivery_.insert(heldForDelivery_.end(), bodies_.begin(), bodies_.end());
    for (auto& body : bodies_) {
        body->body_ = nullptr;
        body->keepAlive_.reset();
        body->listeners_.clear();
        body->postListeners_.clear();
    }
    bodies_.clear();
    objectBodies_.clear();
    // This also ends a dispatch loop in progress, because that loop reads the queue's size again
    // on each turn.
    queue_.clear();
    removedDuringDelivery_.clear();
    thinnestShape_ = 0;
    listeners_.clear();
    postListeners_.clear();
    ground_ = nullptr;
    world_.reset();
    resetSettings();
}

void World::setScale(double unitsPerMetre) {
    // Negated so that NaN is refused along with zero and negative scales.
    if (!(unitsPerMetre > 0)) {
        log::warn("physics: ignoring scale " + std::to_string(unitsPerMetre));
        return;
    }
    if (unitsPerMetre == scale_)
        return;
    // Shapes and positions of existing bodies were converted to metres with the old scale and
    // would no longer match their display objects.
    if (!bodies_.empty()) {
        log::debug("physics: the scale cannot change while bodies exist");
        return;
    }
    scale_ = unitsPerMetre;
}

void World::setGravity(double gx, double gy) {
    // Stored even when there is no world yet; ensureWorld reads it when it makes one.
    gravity_ = {gx, gy};
    if (!world_)
        return;
    world_->SetGravity(b2Vec2(float(gx), float(gy)));
    // A sleeping body is not simulated, so it would hang in its old rest under the new gravity.
    // Gravity acts on dynamic bodies only, hence the filter.
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody)
            b->SetAwake(true);
}

void World::setDrawMode(std::string_view mode) {
    if (mode == "normal" || mode == "hybrid") {
        drawMode_ = std::string(mode);
        installDebugOverlay();
    } else
        log::debug("physics: unknown draw mode '" + std::string(mode) + "'");
}

// --- bodies -------------------------------------------------------------------------------------

namespace {

double bounded(double v, double hi, const char* what) {
    if (v >= 0 && v <= hi)
        return v;
    // With hi = 10, 12 becomes 10 and -1 becomes 0. NaN fails every comparison and so becomes 0 as
    // well.
    const double out = v > hi ? hi : 0;
    log::debug(std::string("physics: ") + what + " " + std::to_string(v) + " is out of range; " + std::to_string(out) +
               " is used");
    return out;
}

// Mass, centroid, inertia about the centroid and reach from it of one shape, in doubles.
struct MassPart {
    double mass = 0;
    b2Vec2 centre{0, 0};
    double inertia = 0, reach = 0;
};

MassPart massOf(const b2Shape& shape, double density) {
    MassPart m;
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        const double r = c.m_radius;
        m.mass = density * std::numbers::pi * r * r;
        m.centre = c.m_p;
        m.inertia = m.mass * r * r / 2;
        m.reach = r;
        return m;
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    const int n = p.m_count;
    // The polygon is split into a fan of triangles around its first vertex, and coordinates are
    // taken relative to that vertex. This keeps the sums small for a shape far from the body's
    // origin.
    const b2Vec2 s = p.m_vertices[0];
    double area = 0, cx = 0, cy = 0, inertia = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const double ax = double(p.m_vertices[i].x) - s.x, ay = double(p.m_vertices[i].y) - s.y;
        const double bx = double(p.m_vertices[i + 1].x) - s.x, by = double(p.m_vertices[i + 1].y) - s.y;
        const double a = (ax * by - ay * bx) / 2;
        area += a;
        cx += a * (ax + bx) / 3;
        cy += a * (ay + by) / 3;
        inertia += a / 6 * (ax * ax + ax * bx + bx * bx + ay * ay + ay * by + by * by);
    }
    if (area <= 0)
        return m;
    cx /= area;
    cy /= area;
    m.mass = density * area;
    m.centre = b2Vec2(float(cx + s.x), float(cy + s.y));
    // The sums gave the inertia about the first vertex; taking away area times squared distance
    // moves it to the centroid. A 2 x 1 box of density 1 sums to 3.333, its centroid is (1, 0.5)
    // from the corner, and 3.333 - 2 * 1.25 leaves 0.833.
    m.inertia = density * (inertia - area * (cx * cx + cy * cy));
    for (int i = 0; i < n; ++i)
        m.reach = std::max(m.reach, double(b2Distance(p.m_vertices[i], m.centre)));
    return m;
}

// Box2D sums the fixtures' inertia about the body's origin in floats and then takes away the mass times
// the squared distance to the centre of mass, asserting that something positive is left. Pieces small
// and far from the origin lose their whole inertia in that rounding.
bool inertiaSurvivesFloats(const std::vector<MassPart>& parts) {
    double mass = 0, mx = 0, my = 0, scale = 0;
    for (const auto& p : parts) {
        mass += p.mass;
        mx += p.mass * p.centre.x;
        my += p.mass * p.centre.y;
        // An estimate of how large the numbers are that Box2D adds up about the origin; its
        // rounding error grows with this, not with the inertia that remains.
        scale += p.mass * (double(p.centre.x) * p.centre.x + double(p.centre.y) * p.centre.y + p.reach * p.reach);
    }
    if (!(mass > 0))
        return true;  // Box2D gives it a unit mass and no rotation of its own
    // A float ends near 3.4e38, so sums of this size are refused well before they could overflow.
    if (!std::isfinite(scale) || scale > 1e30)
        return false;
    const double cx = mx / mass, cy = my / mass;
    double inertia = 0;
    for (const auto& p : parts)
        inertia += p.inertia + p.mass * ((p.centre.x - cx) * (p.centre.x - cx) + (p.centre.y - cy) * (p.centre.y - cy));
    // A circle of radius 0.01 m placed 10 m out has inertia 0.00005 per kg against a limit of
    // about 0.001, and fails. With radius 0.1 m it has 0.005 and passes.
    return inertia > 1e-5 * scale;
}

} // namespace

void World::addFixtures(Body& body, const std::vector<FixtureDef>& fixtures, Vec2 defaultBox) {
    std::vector<FixtureDef> defs = fixtures;
    // A caller with no box to offer passes 0 by 0, and the body then stays without fixtures.
    if (defs.empty() && defaultBox.x > 0 && defaultBox.y > 0)
        defs.push_back(FixtureDef::box(defaultBox.x, defaultBox.y));
    // Skipped definitions count too, so element numbers keep matching the positions in the
    // caller's list.
    body.elements_ = int(defs.size());

    // Every shape first, checked, so nothing Box2D would assert on reaches it.
    struct Piece {
        std::size_t def;
        b2CircleShape circle;
        b2PolygonShape polygon;
        bool isCircle = false;
        const b2Shape& shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : polygon; }
    };
    std::vector<Piece> pieces;
    std::vector<MassPart> parts;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        FixtureDef& def = defs[i];
        def.density = bounded(def.density, maxDensity, "density");
        def.friction = bounded(def.friction, maxFriction, "friction");
        def.bounce = bounded(def.bounce, maxBounce, "bounce");
        if (def.radius) {
            const double r = toMetres(*def.radius);
            // Negated so that a NaN radius is skipped too. The circle made below stays centred on
            // the body's origin.
            if (!(r > 0) || r > maxReach) {
                log::debug("physics: skipping a circle of radius " + std::to_string(*def.radius));
                continue;
            }
            Piece piece{i, {}, {}, true};
            piece.circle.m_radius = float(r);
            pieces.push_back(piece);
        } else {
            const auto cut = convexPieces(def.shape, scale_);
            if (cut.empty()) {
                log::debug("physics: skipping fixture " + std::to_string(i + 1) +
                           ": its polygon has no area or reaches too far");
                continue;
            }
            for (const auto& corners : cut) {
                Piece piece{i, {}, {}, false};
                piece.polygon.Set(corners.data(), int(corners.size()));
                pieces.push_back(piece);
            }
        }
    }
    for (const auto& piece : pieces)
        parts.push_back(massOf(piece.shape(), defs[piece.def].density));
    // Box2D works out rotational inertia for dynamic bodies only, so static and kinematic ones may
    // keep such shapes. The check covers all pieces together because their inertias are summed.
    if (body.type_ == BodyType::dynamicBody && !inertiaSurvivesFloats(parts)) {
        log::debug("physics: a body's fixtures are too small for how far they sit from its centre; it gets none");
        pieces.clear();
    }

    std::vector<bool> made(defs.size(), false);
    for (const auto& piece : pieces) {
        const FixtureDef& def = defs[piece.def];
        // Pieces of one definition are adjacent in the list, so one tag is made at the first of
        // them and tags_.back() is right for the rest. If the second definition was cut into three
        // triangles, all three report element 2.
        if (!made[piece.def]) {
            made[piece.def] = true;
            body.tags_.push_back(std::make_unique<Body::FixtureTag>(Body::FixtureTag{&body, int(piece.def) + 1}));
        }
        b2FixtureDef fd;
        fd.density = float(def.density);
        fd.friction = float(def.friction);
        fd.restitution = float(def.bounce);
        fd.isSensor = def.isSensor;
        fd.filter.categoryBits = def.filter.categoryBits;
        fd.filter.maskBits = def.filter.maskBits;
        fd.filter.groupIndex = def.filter.groupIndex;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(body.tags_.back().get());
        // Pointing at a local is fine because CreateFixture clones the shape.
        fd.shape = &piece.shape();
        body.body_->CreateFixture(&fd);
    }
    measure(body);
}

namespace {

// The shape's least width across (for a polygon, over its edges' normals) and its reach from the origin.
std::pair<double, double> extentOf(const b2Shape& shape) {
    if (shape.GetType() == b2Shape::e_circle) {
        const auto& c = static_cast<const b2CircleShape&>(shape);
        return {2.0 * c.m_radius, double(c.m_p.Length()) + c.m_radius};
    }
    const auto& p = static_cast<const b2PolygonShape&>(shape);
    double thinnest = std::numeric_limits<double>::infinity(), reach = 0;
    for (int i = 0; i < p.m_count; ++i) {
        double width = 0;
        // Normals point outwards, so the other corners give negative dot products and the largest
        // negated one is the width across this edge. A 4 x 1 box gives widths 1 and 4, so its
        // thinnest is 1.
        for (int j = 0; j < p.m_count; ++j)
            width = std::max(width, -double(b2Dot(p.m_normals[i], p.m_vertices[j] - p.m_vertices[i])));
        thinnest = std::min(thinnest, width);
        reach = std::max(reach, double(p.m_vertices[i].Length()));
    }
    return {thinnest, reach};
}

} // namespace

void World::measure(Body& body) {
    body.thinnest_ = 0;
    body.reach_ = 0;
    for (b2Fixture* f = body.body_->GetFixtureList(); f; f = f->GetNext()) {
        // Sensors do not block anything, so tunnelling through them does not matter to anyFast.
        if (f->IsSensor())
            continue;
        const auto [thin, reach] = extentOf(*f->GetShape());
        body.thinnest_ = body.thinnest_ > 0 ? std::min(body.thinnest_, thin) : thin;
        body.reach_ = std::max(body.reach_, reach);
        // The minimum over the whole world, with 0 meaning no solid shape yet. Destroying the
        // thinnest body does not raise it again; the low value only makes anyFast switch
        // continuous collision on sooner.
        thinnestShape_ = thinnestShape_ > 0 ? std::min(thinnestShape_, thin) : thin;
    }
}

// Continuous collision only pays off for a body that can pass a good part of a shape in one step.
bool World::anyFast() const {
    constexpr double share = 0.25;
    for (const auto& body : bodies_) {
        const b2Body* b = body->body_;
        if (!b || b->GetType() == b2_staticBody || !b->IsAwake() || body->thinnest_ <= 0)
            continue;
        // Upper estimate of how far a point of the body moves in one step: its linear speed plus
        // the speed of its farthest point from turning. If the thinner width is 0.4 m, the limit
        // is 0.1 m per step, which is 6 m/s without rotation.
        const double travel =
            (double(b->GetLinearVelocity().Length()) + std::abs(double(b->GetAngularVelocity())) * body->reach_) * stepSeconds;
        if (travel > share * std::min(body->thinnest_, thinnestShape_))
            return true;
    }
    return false;
}

std::shared_ptr<Body> World::createBody(BodyType type, double x, double y, double rotation,
                                        const std::vector<FixtureDef>& fixtures, Vec2 defaultBox) {
    b2World& w = ensureWorld();
    std::shared_ptr<Body> body(new Body());
    body->world_ = this;
    body->type_ = type;
    b2BodyDef def;
    def.type = toB2(type);
    def.position = toMetres(x, y);
    def.angle = radians(rotation);
    body->body_ = w.CreateBody(&def);
    addFixtures(*body, fixtures, defaultBox);
    // Must equal the body's position in bodies_; destroyBody uses it to find the slot without
    // searching.
    body->index_ = bodies_.size();
    bodies_.push_back(body);
    return body;
}

void World::destroyBody(Body& body) {
    if (!body.body_ || !world_)
        return;
    // bodies_ may hold the last other reference, and the body is still used after it leaves that
    // list.
    auto self = body.shared_from_this();
    // Joints first, so their handles see the removal; Box2D then reports the contacts that end.
    for (b2JointEdge* je = body.body_->GetJointList(); je;) {
        b2Joint* j = je->joint;
        // Advance first: DestroyJoint frees the joint together with the edge this loop stands on.
        je = je->next;
        // Box2D calls the destruction listener only for joints it destroys along with a body, so
        // an explicit DestroyJoint needs this call to clear the handle.
        SayGoodbye(j);
        world_->DestroyJoint(j);
    }
    body.listeners_.clear();
    body.postListeners_.clear();
    // Holds the display object until the "ended" events about this body have been delivered;
    // dispatch lets go of it.
    if (body.hasObject_)
        body.keepAlive_ = body.object_.lock();
    if (body.hasObject_) {
        auto it = objectBodies_.find(body.objectId_);
        // The object may already have a newer body under the same id, and that entry must stay.
        if (it != objectBodies_.end() && it->second.lock().get() == &body)
            objectBodies_.erase(it);
    }
    b2Body* b = body.body_;
    world_->DestroyBody(b);  // EndContact runs here for every touching contact
    body.body_ = nullptr;
    // Swap-remove from the list of living bodies.
    const std::size_t i = body.index_;
    if (i < bodies_.size() && bodies_[i].get() == &body) {
        // The last body moves into the freed slot, so its index_ has to be updated with it. Loops
        // that remove bodies while walking the list must look at slot i again, as step() does.
        bodies_[i] = bodies_.back();
        bodies_[i]->index_ = i;
        bodies_.pop_back();
    }
    // Bodies removed between steps land here as well, and keep their object until the end of the
    // next dispatch. The other branch only has to protect records that are being delivered now.
    if (body.keepAlive_)
        removedDuringDelivery_.push_back(self);
    else if (dispatching_)
        heldForDelivery_.push_back(self);
}

void World::teleport(Body& body, double x, double y, double rotation) {
    if (!body.body_)
        return;
    body.body_->SetTransform(toMetres(x, y), radians(rotation));
    body.body_->SetAwake(true);
    // Something asleep on top of the moved body would otherwise stay hanging in the air, because
    // SetTransform wakes nobody.
    for (b2ContactEdge* ce = body.body_->GetContactList(); ce; ce = ce->next)
        ce->other->SetAwake(true);
}

void World::pushFromObject(Body& body) {
    if (!body.body_ || !body.hasObject_)
        return;
    // This can remove the body, so callers have to check it again afterwards.
    if (objectGone(body)) {
        body.remove();
        return;
    }
    double rotation = 0;
    const auto centre = objectCentre(body, &rotation);
    if (!centre)
        return;
    const Body::Synced& s = body.synced_;
    // The object is compared with the last synced values, not with the body's current position, so
    // that only a move made on the display side counts. The tolerance keeps rounding from causing
    // a teleport, which would wake the body and its neighbours.
    if (std::abs(centre->x - s.x) > syncTolerance || std::abs(centre->y - s.y) > syncTolerance ||
        std::abs(rotation - s.rotation) > syncTolerance) {
        teleport(body, centre->x, centre->y, rotation);
        body.synced_ = {centre->x, centre->y, rotation};
    }
}

void World::pullToObjects() {
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        Body& body = *bodies_[i];
        if (!body.hasObject_ || body.body_->GetType() == b2_staticBody || !body.body_->IsAwake())
            continue;
        writeObject(body);
    }
}

// --- stepping and delivery ------------------------------------------------------------------

void World::step() {
    // A listener that calls step() would otherwise start a second step in the middle of delivery.
    if (!world_ || dispatching_)
        return;
    // Display changes made since the last step win over the bodies.
    for (std::size_t i = 0; i < bodies_.size();) {
        Body* b = bodies_[i].get();
        pushFromObject(*b);
        if (i < bodies_.size() && bodies_[i].get() == b)
            ++i;  // else it was removed and another body took its place
    }
    if (running_) {
        // Decided anew before each Step from the current velocities, so slow scenes do not pay for
        // continuous collision.
        world_->SetContinuousPhysics(anyFast());
        world_->Step(float(stepSeconds), velocityIterations_, positionIterations_);
        pullToObjects();
    }
    // Also runs while paused, so that the contacts ended by removing a body are still reported. It
    // comes after pullToObjects so that listeners see the objects in their new places.
    dispatch();
}

void World::record(b2Contact* contact, Phase phase) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Body::FixtureTag* ta = tagOf(fa);
    Body::FixtureTag* tb = tagOf(fb);
    if (!ta || !tb)
        return;
    Record r;
    r.phase = phase;
    // The record shares ownership, so a body destroyed before delivery can still be named in the
    // event.
    r.a = ta->body->shared_from_this();
    r.b = tb->body->shared_from_this();
    r.elementA = ta->element;
    r.elementB = tb->element;
    b2Vec2 point(0, 0);
    const int count = contact->GetManifold()->pointCount;
    if (count > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        for (int i = 0; i < count; ++i)
            point += wm.points[i];
        point *= 1.0f / float(count);
    } else {
        const b2AABB& a = fa->GetAABB(contact->GetChildIndexA());
        const b2AABB& b = fb->GetAABB(contact->GetChildIndexB());
        // The overlap runs from the larger lower bound to the smaller upper one: spans 0 to 4 and
        // 3 to 6 give 3 to 4, centre 3.5. For boxes already apart, such as 0 to 2 and 3 to 5, the
        // same sum gives 2.5, the middle of the gap.
        const b2Vec2 lo = b2Max(a.lowerBound, b.lowerBound);
        const b2Vec2 hi = b2Min(a.upperBound, b.upperBound);
        point = 0.5f * (lo + hi);
    }
    r.x = toUnits(point.x);
    r.y = toUnits(point.y);
    queue_.push_back(std::move(r));
}

void World::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    Body::FixtureTag* ta = tagOf(contact->GetFixtureA());
    Body::FixtureTag* tb = tagOf(contact->GetFixtureB());
    if (!ta || !tb)
        return;
    // The sums are needed before the filter below can decide. A list without listeners has an
    // infinite floor, so a contact nobody listens to is not queued, which matters because this
    // runs for each solved contact in every step.
    double force = 0, friction = 0;
    for (int i = 0; i < impulse->count; ++i) {
        force += impulse->normalImpulses[i];
        friction += impulse->tangentImpulses[i];
    }
    // Only what some listener wants to hear.
    if (!(force >= ta->body->postListeners_.floor() || force >= tb->body->postListeners_.floor() ||
          force >= postListeners_.floor()))
        return;
    Record& r = queue_.emplace_back();
    r.post = true;
    // Plain pointers are enough here: the record is delivered in the same step() call that queued
    // it, and destroyBody parks bodies that listeners remove meanwhile.
    r.postA = ta->body;
    r.postB = tb->body;
    r.elementA = ta->element;
    r.elementB = tb->element;
    r.force = force;
    r.friction = friction;
}

void World::SayGoodbye(b2Joint* j) {
    auto* joint = reinterpret_cast<Joint*>(j->GetUserData().pointer);
    if (!joint)
        return;
    // Cleared before the erase below, which may release the last reference to the handle; nothing
    // may touch it after that.
    joint->joint_ = nullptr;
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const auto& p) { return p.get() == joint; });
    if (it != joints_.end())
        joints_.erase(it);
}

void World::destroyJoint(Joint& joint) {
    if (!joint.joint_ || !world_)
        return;
    // SayGoodbye nulls joint.joint_, so the pointer is copied first for DestroyJoint.
    b2Joint* j = joint.joint_;
    // Keep the handle alive while it leaves the list (the caller's may be the only other owner).
    auto it = std::find_if(joints_.begin(), joints_.end(), [&](const auto& p) { return p.get() == &joint; });
    const std::shared_ptr<Joint> keep = it != joints_.end() ? *it : nullptr;
    SayGoodbye(j);
    world_->DestroyJoint(j);
}

void World::deliver(Record& r) {
    auto guard = [this](auto&& fn) { guarded(fn); };
    // Asked again before each listener, so once one of them removes the body, its remaining
    // listeners are skipped, while the other body and the world are still told.
    auto aliveA = [&] { return !r.a->isRemoved(); };
    auto aliveB = [&] { return !r.b->isRemoved(); };
    auto always = [] { return true; };
    if (r.post) {
        Body& a = *r.postA;
        Body& b = *r.postB;
        auto postAliveA = [&] { return !a.isRemoved(); };
        auto postAliveB = [&] { return !b.isRemoved(); };
        const PostCollisionEvent e{a.shared_from_this(), b.shared_from_this(), r.force, r.friction, r.elementA, r.elementB};
        if (r.force >= a.postListeners_.floor())
            a.postListeners_.call(e, guard, postAliveA, r.force);
        if (r.force >= b.postListeners_.floor() && postAliveB()) {
            // The second body gets the event mirrored: self and other trade places, and so do the
            // element numbers.
            const PostCollisionEvent f{e.other, e.self, r.force, r.friction, r.elementB, r.elementA};
            b.postListeners_.call(f, guard, postAliveB, r.force);
        }
        if (r.force >= postListeners_.floor())
            postListeners_.call(e, guard, always, r.force);
        return;
    }
    Vec2 p{r.x, r.y};
    // Converted at delivery, so the point follows the setting and the reference group as they are
    // now, not as they were during the step.
    if (contentReports_)
        p = worldToContent(r.x, r.y);
    const CollisionEvent e{r.phase, r.a, r.b, p.x, p.y, r.elementA, r.elementB};
    if (!r.a->listeners_.empty())
        r.a->listeners_.call(e, guard, aliveA);
    if (!r.b->listeners_.empty() && aliveB()) {
        const CollisionEvent f{r.phase, r.b, r.a, p.x, p.y, r.elementB, r.elementA};
        r.b->listeners_.call(f, guard, aliveB);
    }
    if (!listeners_.empty())
        listeners_.call(e, guard, always);
}

void World::dispatch() {
    if (dispatching_)
        return;  // records appended meanwhile are delivered by the running loop
    dispatching_ = true;
    // Goes by index and reads the size on each turn, because records that listeners cause by
    // removing bodies are appended and belong to this same delivery.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        Record r = std::move(queue_[i]);  // out of the queue: listeners may append to it
        deliver(r);
    }
    queue_.clear();
    // Only now is no record left that could mention these bodies, so their display objects can be
    // released.
    for (auto& body : removedDuringDelivery_)
        body->keepAlive_.reset();
    removedDuringDelivery_.clear();
    heldForDelivery_.clear();
    dispatching_ = false;
    if (firstError_) {
        auto error = firstError_;
        // Cleared before the throw, or the next dispatch would raise the same error again. Queue,
        // lists and dispatching_ are already reset, so the world can be stepped after the caller
        // catches it.
        firstError_ = nullptr;
        std::rethrow_exception(error);
    }
}

// --- listeners --------------------------------------------------------------------------------

ListenerId World::addCollisionListener(CollisionListener l) {
    const ListenerId id = nextId();
    // When added from inside a listener of this same list, it first hears the next event.
    listeners_.add(id, std::move(l));
    return id;
}

// Works during delivery too: the entry is emptied at once but keeps its place until the running
// call ends, so the loop's indices stay valid.
bool World::removeCollisionListener(ListenerId id) { return listeners_.remove(id); }

ListenerId World::addPostCollisionListener(PostCollisionListener l, double minForce) {
    const ListenerId id = nextId();
    // The floor is applied twice: PostSolve uses the lowest one to decide whether to queue a
    // contact, and the list then checks each listener's own. With floors 2 and 8, a force of 5 is
    // queued but reaches only the first.
    postListeners_.add(id, std::move(l), minForce);
    return id;
}

bool World::removePostCollisionListener(ListenerId id) { return postListeners_.remove(id); }

} // namespace platform::physics
