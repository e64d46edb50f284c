// Display glue: bodies on display objects. Placeholder until the display list lands.
#include "platform/log.h"
#include "platform/physics/world.h"

namespace platform::physics {

std::shared_ptr<Body> World::attach(const std::shared_ptr<DisplayObject>&, BodyType, std::vector<FixtureDef>) {
    log::warn("physics: display objects are not available yet");
    return nullptr;
}

std::shared_ptr<Body> World::bodyOf(const DisplayObject&) const { return nullptr; }
bool World::objectGone(const Body&) const { return false; }
std::optional<Vec2> World::objectCentre(const Body&, double*) const { return std::nullopt; }
void World::writeObject(Body&) {}
Vec2 World::contentToWorld(double x, double y) const { return {x, y}; }
Vec2 World::worldToContent(double x, double y) const { return {x, y}; }

} // namespace platform::physics
