/*
 * Unpacks flat sprite, fixture and vertex tables into a map of fixtures by name and answers
 * lookups from it. build() applies the scale once, so the lookups hand out sizes that are already
 * scaled. A name the map lacks gives an empty list or no value, not an error.
 */
#include "physicsShapes.h"

namespace physicsShapes {

std::vector<Fixture> PhysicsData::get(std::string_view name) const {
    auto it = data.find(name);
    if (it == data.end()) return {};
    return it->second;
}

std::optional<std::string> PhysicsData::getFixtureId(std::string_view name, int i) const {
    auto it = data.find(name);
    // Fixtures count from 1: i = 1 reads element 0, and 0 or anything past the count gives no
    // value.
    if (it == data.end() || i < 1 || i > static_cast<int>(it->second.size())) return std::nullopt;
    return it->second[static_cast<size_t>(i - 1)].pe_fixture_id;
}

PhysicsData build(std::span<const SpriteEntry> sprites, std::span<const FixtureEntry> fixtures,
                  std::span<const double> vertices, double scale) {
    PhysicsData out;
    for (const SpriteEntry& s : sprites) {
        // A name that occurs twice collects the fixtures of both entries in one list.
        std::vector<Fixture>& list = out.data[s.name];
        list.reserve(static_cast<size_t>(s.count));
        for (int k = 0; k < s.count; ++k) {
            const FixtureEntry& e = fixtures[static_cast<size_t>(s.first + k)];
            Fixture f;
            f.density = e.density;
            f.friction = e.friction;
            f.bounce = e.bounce;
            // A radius of 0 or more marks a circle, whose shape stays empty; a negative one marks
            // a polygon.
            if (e.radius >= 0) {
                f.radius = e.radius * scale;
            } else {
                f.shape.reserve(static_cast<size_t>(e.count) * 2);
                // `first` and `count` are in vertices of two numbers each: first 3 with count 4
                // reads numbers 6 to 13, which must lie within the table.
                for (int v = 0; v < e.count * 2; ++v) f.shape.push_back(vertices[static_cast<size_t>(e.first * 2 + v)] * scale);
            }
            list.push_back(std::move(f));
        }
    }
    return out;
}

std::vector<platform::physics::FixtureDef> fixtureDefs(const PhysicsData& data, std::string_view name) {
    std::vector<platform::physics::FixtureDef> out;
    auto it = data.data.find(name);
    if (it == data.data.end()) return out;
    out.reserve(it->second.size());
    for (const Fixture& f : it->second) {
        platform::physics::FixtureDef d;
        d.density = f.density;
        d.friction = f.friction;
        d.bounce = f.bounce;
        d.filter.categoryBits = static_cast<std::uint16_t>(f.filter.categoryBits);
        d.filter.maskBits = static_cast<std::uint16_t>(f.filter.maskBits);
        // Signed, unlike the two bit masks, so a negative group keeps its sign.
        d.filter.groupIndex = static_cast<std::int16_t>(f.filter.groupIndex);
        d.radius = f.radius;
        d.shape = f.shape;
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace physicsShapes
