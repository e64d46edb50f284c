/*
 * Checks the cutting of a polygon into triangles. The function go takes a flat list of x and y
 * values, hands the same list back and adds triangles of six numbers each. Fixed examples pin down
 * the exact triangles and their order, an octagon is checked by area, and broken lists must end
 * with few or no triangles.
 */
#include "modules/triangulate.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

namespace {

using modules::triangulate::go;
using Tri = std::array<double, 6>;

struct CutCase {
    const char* name;
    std::vector<double> vertices;
    std::vector<Tri> triangles;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes when a case fails.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TriangulateExamples : public ::testing::TestWithParam<CutCase> {};

TEST_P(TriangulateExamples, CutsExactlyTheseTrianglesInThisOrder) {
    const CutCase& c = GetParam();
    const auto result = go(c.vertices);
    EXPECT_EQ(result.vertices, c.vertices);
    std::vector<Tri> got;
    for (const auto& t : result.triangles)
        got.push_back(t.shape);
    EXPECT_EQ(got, c.triangles);
}

// Two rows expect no triangles at all: a list of just three vertices, and the square given
// counterclockwise.
INSTANTIATE_TEST_SUITE_P(
    Polygons, TriangulateExamples,
    ::testing::Values(
        CutCase{"square", {0, 0, 100, 0, 100, 100, 0, 100}, {{0, 100, 0, 0, 100, 0}, {100, 0, 100, 100, 0, 100}}},
        CutCase{"squareCounterClockwise", {0, 0, 0, 100, 100, 100, 100, 0}, {}},
        CutCase{"concaveHexagon",
                {0, 0, 100, 0, 100, 40, 45, 45, 40, 100, 0, 100},
                {{0, 0, 100, 0, 100, 40}, {0, 0, 100, 40, 45, 45}, {0, 0, 45, 45, 40, 100}, {40, 100, 0, 100, 0, 0}}},
        CutCase{"triangle", {0, 0, 100, 0, 50, 80}, {}},
        CutCase{"lShape",
                {0, 0, 100, 0, 100, 50, 50, 50, 50, 100, 0, 100},
                {{0, 100, 0, 0, 100, 0}, {100, 0, 100, 50, 50, 50}, {50, 50, 50, 100, 0, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Signed area, positive for a clockwise triangle with y pointing down. For {0, 0, 100, 0, 100, 40}
// it is 0.5 * (100 * 40 - 100 * 0) = 2000.
double area(const Tri& t) {
    return 0.5 * ((t[2] - t[0]) * (t[5] - t[1]) - (t[4] - t[0]) * (t[3] - t[1]));
}

// A convex polygon of n vertices clockwise on the screen is tiled by n - 2 triangles of the same total area.
TEST(Triangulate, ConvexOctagonIsTiled) {
    const std::vector<double> octagon{30, 0, 70, 0, 100, 30, 100, 70, 70, 100, 30, 100, 0, 70, 0, 30};
    const auto result = go(octagon);
    ASSERT_EQ(result.triangles.size(), 6u);
    double sum = 0;
    for (const auto& t : result.triangles) {
        EXPECT_GT(area(t.shape), 0);
        sum += area(t.shape);
    }
    // The square of 100 less four corner triangles of 450 each: 10000 - 1800 = 8200.
    EXPECT_DOUBLE_EQ(sum, 100 * 100 - 4 * (30 * 30 / 2.0));
}

// Broken input never hangs or crashes: the passes are capped.
TEST(Triangulate, DegenerateInputEndsQuietly) {
    EXPECT_TRUE(go({}).triangles.empty());
    EXPECT_TRUE(go({5, 5}).triangles.empty());
    // Five numbers: the last x has no y.
    EXPECT_TRUE(go({0, 0, 10, 10, 7}).triangles.empty());
    const auto line = go({0, 0, 10, 0, 20, 0, 30, 0});
    EXPECT_TRUE(line.triangles.empty());
    const auto bowtie = go({0, 0, 100, 100, 100, 0, 0, 100});
    EXPECT_LE(bowtie.triangles.size(), 2u);
}

} // namespace
