#pragma once
// Internal: turning a fixture's polygon into pieces Box2D accepts (convex, 3 to 8 vertices, with area).
#include <box2d/box2d.h>

#include <vector>

namespace platform::physics {

// Box2D works in floats and asserts on what they cannot hold, so everything handed to it is bounded.
constexpr double maxCoordinate = 1e5;  // metres: positions, anchors and speeds are clamped to this
constexpr double maxReach = 1e4;       // metres: how far a fixture may reach from its body's origin
constexpr double maxDensity = 1e6;     // kg per square metre
constexpr double maxFriction = 1e3;
constexpr double maxBounce = 10;

/// The convex pieces, in metres, of the polygon `flat` (x, y pairs in content units, either winding).
/// A convex polygon of up to 8 vertices is one piece; a concave or larger one is cut into triangles;
/// slivers and repeated points are dropped. Empty when nothing with area is left, or when a vertex is
/// beyond maxReach.
std::vector<std::vector<b2Vec2>> convexPieces(const std::vector<double>& flat, double unitsPerMetre);

} // namespace platform::physics
