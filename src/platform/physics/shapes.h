#pragma once
// Internal: turning a fixture's polygon into pieces Box2D accepts (convex, 3 to 8 vertices, with area).
#include <box2d/box2d.h>

#include <vector>

namespace platform::physics {

/// The convex pieces, in metres, of the polygon `flat` (x, y pairs in content units, either winding).
/// A convex polygon of up to 8 vertices is one piece; a concave or larger one is cut into triangles;
/// slivers and repeated points are dropped. Empty when nothing with area is left.
std::vector<std::vector<b2Vec2>> convexPieces(const std::vector<double>& flat, double unitsPerMetre);

} // namespace platform::physics
