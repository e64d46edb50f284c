// Collision shapes for the "hybrid" drawing mode, collected through Box2D's debug-draw interface.
#include "platform/display/renderer.h"
#include "platform/physics/world.h"


namespace platform::physics {
namespace {

// Turns Box2D's drawing callbacks into DebugShape records in content coordinates. It holds
// references to the world and the output list, so it must not outlive either.
class Collector final : public b2Draw {
public:
    // Only the shape bit is set, so joints, bounding boxes and mass centres are not drawn.
    Collector(const World& world, std::vector<DebugShape>& out) : world_(world), out_(out) { SetFlags(e_shapeBit); }

    void DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { polygon(v, n, c); }
    void DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) override { polygon(v, n, c); }
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& c) override {
        // An outline circle comes without an axis; (1, 0) stands in, because circle() needs a
        // direction for its rim point.
        circle(centre, radius, b2Vec2(1, 0), c);
    }
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& c) override {
        circle(centre, radius, axis, c);
    }
    // The first end is passed as an array of one and the second as the extra point, giving a shape
    // of two points.
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& c) override { polygon(&p1, 1, c, &p2); }
    // Both are pure virtual in b2Draw, so they need bodies even though nothing is collected from
    // them.
    void DrawTransform(const b2Transform&) override {}
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

private:
    // Two steps: metres to world units, then through the reference group to content coordinates.
    Vec2 content(const b2Vec2& v) const {
        const Vec2 u = world_.toUnits(v);
        return world_.worldToContent(u.x, u.y);
    }
    void polygon(const b2Vec2* v, int32 n, const b2Color& c, const b2Vec2* extra = nullptr) {
        DebugShape s;
        for (int32 i = 0; i < n; ++i)
            s.points.push_back(content(v[i]));
        if (extra)
            s.points.push_back(content(*extra));
        s.r = c.r, s.g = c.g, s.b = c.b, s.a = c.a;
        out_.push_back(std::move(s));
    }
    void circle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& c) {
        DebugShape s;
        s.isCircle = true;
        // A circle is kept as centre and rim point, so its radius follows the group's scale and
        // its axis the group's turn. Centre (2, 3) with radius 0.5 and axis (1, 0) gives a rim
        // point of (2.5, 3), in metres before conversion.
        s.points = {content(centre), content(centre + radius * axis)};
        s.r = c.r, s.g = c.g, s.b = c.b, s.a = c.a;
        out_.push_back(std::move(s));
    }

    const World& world_;
    std::vector<DebugShape>& out_;
};

} // namespace

std::vector<DebugShape> World::debugShapes() {
    std::vector<DebugShape> out;
    if (!world_ || drawMode_ != "hybrid")
        return out;
    Collector collector(*this, out);
    world_->SetDebugDraw(&collector);
    world_->DebugDraw();
    // The collector is a local, so Box2D must drop its pointer before this function returns.
    world_->SetDebugDraw(nullptr);
    return out;
}

void World::installDebugOverlay() {
    display::Renderer* renderer = display::renderer();
    if (!renderer)
        return;
    // The callback captures nothing and asks for the world on each call, so a change of draw mode
    // takes effect without installing it again.
    renderer->setDebugOverlay([](std::vector<display::DebugOutline>& out) {
        for (const DebugShape& s : World::instance().debugShapes()) {
            display::DebugOutline d;
            for (const Vec2& v : s.points)
                d.points.push_back({v.x, v.y});
            d.isCircle = s.isCircle;
            // A box has four points and is closed; a segment has two and stays open. A circle also
            // has two, and is told apart by isCircle.
            d.closed = s.points.size() > 2;
            d.color = {s.r, s.g, s.b, s.a};
            out.push_back(std::move(d));
        }
    });
}

} // namespace platform::physics
