// The form shared by the physics-shape data modules (gamePhysics, objectsPhysics, objects2Physics):
// per sprite frame name, the ordered fixtures its body is made of.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/types.h"

namespace physicsShapes {

struct Filter {
    int categoryBits = 1;
    int maskBits = 65535;
    int groupIndex = 0;
};

struct Fixture {
    std::string pe_fixture_id;  // "" in every fixture
    double density = 1, friction = 0, bounce = 0;
    Filter filter;
    /// Convex polygon, flat x1, y1, x2, y2, ... about the sprite's centre, clockwise on the screen (y down);
    /// empty for a circle.
    std::vector<double> shape;
    /// Circle about the sprite's centre, instead of shape.
    std::optional<double> radius;
};

/// A scaled copy of a module's data; every call of physicsData builds a new one.
struct PhysicsData {
    std::map<std::string, std::vector<Fixture>, std::less<>> data;

    /// The fixtures of name as separate values; empty for a name the data does not hold.
    std::vector<Fixture> get(std::string_view name) const;
    /// pe_fixture_id of fixture i (1 is the first) of name; no value when there is no such fixture.
    std::optional<std::string> getFixtureId(std::string_view name, int i) const;
};

/// The fixtures of name as the physics layer takes them, in order; empty for a name the data does not hold.
std::vector<platform::physics::FixtureDef> fixtureDefs(const PhysicsData& data, std::string_view name);

// Rows of the generated tables.
struct FixtureEntry {
    double density, friction, bounce;
    double radius;  // negative for a polygon
    int first, count;  // the polygon's vertices in the vertex table (x, y pairs)
};
struct SpriteEntry {
    const char* name;
    int first, count;  // the sprite's fixtures in the fixture table
};

/// Builds a fresh record from generated tables, every coordinate and radius multiplied by scale.
PhysicsData build(std::span<const SpriteEntry> sprites, std::span<const FixtureEntry> fixtures,
                  std::span<const double> vertices, double scale);

}  // namespace physicsShapes
