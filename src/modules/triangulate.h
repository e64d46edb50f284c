#pragma once
// Ear-clipping triangulation of a simple polygon, for bodies of drawn (possibly concave) polygons:
// every triangle becomes one convex fixture.
#include <array>
#include <vector>

namespace modules::triangulate {

/// One cut triangle: x, y of the previous vertex, of the ear, of the next vertex.
struct Triangle {
    std::array<double, 6> shape;
};

struct Result {
    std::vector<double> vertices;     // flat copy x1, y1, x2, y2, ... of the input vertices
    std::vector<Triangle> triangles;  // in the order they were cut
};

/// Cuts the polygon `flatVertices` (x1, y1, x2, y2, ...; clockwise on the screen, y down) into
/// triangles. A simple polygon of n >= 4 vertices gives n - 2 triangles; three vertices give none
/// (the caller uses them as one fixture); vertices in the other order give an incomplete set or none.
/// The work is bounded (999 passes of at most 999 steps) whatever the input. A trailing odd number
/// is ignored.
Result go(const std::vector<double>& flatVertices);

} // namespace modules::triangulate
