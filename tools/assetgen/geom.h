// Plane geometry for sprite outlines: polygons in content units, y grows downwards.
#pragma once

#include <vector>

namespace assetgen {

struct Pt {
    double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
inline double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

using Poly = std::vector<Pt>;

/// Twice the signed area; positive for polygons that run clockwise on the screen (y down).
double signedArea2(const Poly& p);
/// The same polygon running clockwise on the screen.
Poly clockwise(Poly p);
/// True when every turn of the clockwise polygon bends the same way (collinear points allowed).
bool isConvex(const Poly& p);
/// Drops repeated and collinear vertices.
Poly simplify(const Poly& p, double eps = 1e-6);
/// Splits a simple polygon (either winding) into clockwise convex pieces of 3 to maxVerts vertices.
std::vector<Poly> convexPieces(const Poly& p, int maxVerts = 8);

/// Regular outlines, clockwise on the screen.
Poly ellipsePoly(Pt c, double rx, double ry, int segments, double startAngle = 0);
Poly roundRectPoly(Pt c, double w, double h, double r, int segmentsPerCorner);
Poly rotated(const Poly& p, Pt about, double degrees);
Poly translated(const Poly& p, Pt by);

}  // namespace assetgen
