// Display glue: bodies on display objects, and the world frame (the reference group's coordinates).
//
// A body sits at the centre of its object: the centre of a shape's, text's or image's own bounds, the
// origin of a group. The object's x, y stay its anchor point, so the object is placed from the body
// by undoing that offset through its rotation and scale.
#include "platform/display/displayObject.h"
#include "platform/log.h"
#include "platform/physics/world.h"

#include <cmath>
#include <numbers>

namespace platform::physics {
namespace {

constexpr double radToDeg = 180.0 / std::numbers::pi;

// The object's centre in its own local frame (anchor point at the origin); groups use their origin.
bool isGroup(const DisplayObject& o) { return o.kind() == DisplayKind::group; }

Point localCentre(const DisplayObject& o) {
    const Bounds b = o.localBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// The object's placement in its parent, without a group's children offset.
Affine placement(const DisplayObject& o) { return Affine::transform(o.x, o.y, o.rotation, o.xScale, o.yScale); }

double angleOf(const Affine& m) { return std::atan2(m.b, m.a) * radToDeg; }

} // namespace

// Parent frame -> world frame, or nullopt when it is the identity (the common case: the object sits
// directly in the reference group, or in the stage with no reference group).
static std::optional<Affine> parentToWorld(const DisplayObject& object, const std::shared_ptr<Group>& ref) {
    const Group* parent = object.parent();
    if (ref ? parent == ref.get() : (parent == nullptr))
        return std::nullopt;
    if (ref) {
        // Under the reference group: the placements from it down to the parent. The reference's own place
        // on the screen cancels out, and finding it can mean measuring every object (an anchored stage).
        Affine m{};
        for (const Group* g = parent; g; g = g->parent()) {
            if (g == ref.get())
                return m;
            m = g->localTransform() * m;
        }
    }
    Affine m = parent ? parent->contentTransform() : Affine{};
    if (ref)
        m = ref->contentTransform().inverse() * m;
    return m;
}

static std::shared_ptr<Group> liveReference(const std::weak_ptr<Group>& weak) {
    auto ref = weak.lock();
    return ref && !ref->isRemoved() ? ref : nullptr;
}

Vec2 World::contentToWorld(double x, double y) const {
    auto ref = liveReference(reference_);
    if (!ref)
        return {x, y};
    const Point p = ref->contentToLocal({x, y});
    return {p.x, p.y};
}

Vec2 World::worldToContent(double x, double y) const {
    auto ref = liveReference(reference_);
    if (!ref)
        return {x, y};
    const Point p = ref->localToContent({x, y});
    return {p.x, p.y};
}

bool World::objectGone(const Body& body) const {
    auto object = body.object_.lock();
    return !object || object->isRemoved();
}

std::optional<Vec2> World::objectCentre(const Body& body, double* rotation) const {
    auto object = body.object_.lock();
    if (!object)
        return std::nullopt;
    Point p = isGroup(*object) ? Point{object->x, object->y} : placement(*object).apply(localCentre(*object));
    double rot = object->rotation;
    if (auto m = parentToWorld(*object, liveReference(reference_))) {
        p = m->apply(p);
        rot += angleOf(*m);
    }
    *rotation = rot;
    return Vec2{p.x, p.y};
}

void World::writeObject(Body& body) {
    auto object = body.object_.lock();
    if (!object || !body.body_)
        return;
    const Vec2 centre = toUnits(body.body_->GetPosition());
    const double angle = body.body_->GetAngle() * radToDeg;
    body.synced_ = {centre.x, centre.y, angle};
    Point p{centre.x, centre.y};
    double rot = angle;
    if (auto m = parentToWorld(*object, liveReference(reference_))) {
        p = m->inverse().apply(p);
        rot -= angleOf(*m);
    }
    object->rotation = rot;
    if (isGroup(*object)) {
        object->x = p.x;
        object->y = p.y;
        return;
    }
    // x, y is the anchor point: the centre less the centre's offset, turned and scaled like the object.
    const Point c = localCentre(*object);
    const Affine turn = Affine::transform(0, 0, rot, object->xScale, object->yScale);
    const Point off = turn.apply(c);
    object->x = p.x - off.x;
    object->y = p.y - off.y;
}

std::shared_ptr<Body> World::attach(const std::shared_ptr<DisplayObject>& object, BodyType type,
                                    std::vector<FixtureDef> fixtures) {
    if (auto old = bodyOf(*object)) {
        log::debug("physics: '" + object->name + "' already had a body; it is replaced");
        old->remove();
    }
    if (object->isRemoved()) {
        log::debug("physics: no body for a removed display object");
        return nullptr;
    }
    Body probe;  // only to read the object's world transform
    probe.object_ = object;
    double rotation = 0;
    const Vec2 centre = *objectCentre(probe, &rotation);
    const Vec2 box{std::abs(object->width() * object->xScale), std::abs(object->height() * object->yScale)};
    auto body = createBody(type, centre.x, centre.y, rotation, fixtures, box);
    body->hasObject_ = true;
    body->object_ = object;
    body->objectId_ = object->id();
    body->synced_ = {centre.x, centre.y, rotation};
    objectBodies_[object->id()] = body;
    if (hooked_.insert(object->id()).second) {
        const std::uint64_t id = object->id();
        object->addRemoveHook([id] { World::instance().objectRemoved(id); });
    }
    return body;
}

void World::objectRemoved(std::uint64_t objectId) {
    hooked_.erase(objectId);
    auto it = objectBodies_.find(objectId);
    if (it == objectBodies_.end())
        return;
    if (auto body = it->second.lock())
        body->remove();
}

std::shared_ptr<Body> World::bodyOf(const DisplayObject& object) const {
    auto it = objectBodies_.find(object.id());
    if (it == objectBodies_.end())
        return nullptr;
    auto body = it->second.lock();
    return body && !body->isRemoved() ? body : nullptr;
}

} // namespace platform::physics
