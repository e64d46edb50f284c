// The solver's plays: what it plays and checks is exactly what its solution file holds, so a shipped
// solution wins in the replay test as it won in the solver.
#include <gtest/gtest.h>

#include <algorithm>

#include "solverPlay.h"

namespace {

// A drop over the zone of a challenge, off the zone's centre so that the finger's path crosses
// fractions of a content unit.
solver::Outcome playDrop(const solver::Record& record, double dx) {
    const auto zone = std::find_if(record.begin(), record.end(), [](const auto& r) { return !r.empty() && r[0] == "target"; });
    const double x = solver::num((*zone)[5]) + dx, y = solver::num((*zone)[6]) - solver::num((*zone)[8]) / 2 - 70;
    return solver::play("1-1", record, {{solver::Move::Kind::drop, 1, x, y}});
}

}  // namespace

TEST(Solver, WhatItPlaysIsWhatItsSolutionFileHoldsAndWinsAgainFromTheFile) {
    const auto record = solver::shippedRecord("1-1");
    ASSERT_FALSE(record.empty());
    for (double dx : {0.0, 7.3, -13.7}) {
        SCOPED_TRACE(dx);
        const auto played = playDrop(record, dx);
        ASSERT_TRUE(played.won);
        const auto written = solver::asWritten(played.touches);
        ASSERT_EQ(written.size(), played.touches.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].x, played.touches[i].x) << "touch " << i;
            EXPECT_EQ(written[i].y, played.touches[i].y) << "touch " << i;
            EXPECT_EQ(written[i].phase, played.touches[i].phase);
            EXPECT_NEAR(written[i].ms, played.touches[i].ms, 0.5);  // the same frame
        }
        const auto again = solver::replay("1-1", record, written);
        EXPECT_TRUE(again.won);
        EXPECT_EQ(again.shapes, played.shapes);
        EXPECT_EQ(again.stars, played.stars);
    }
}

TEST(Solver, ASolutionLineReadsBackAndABrokenOneReadsAsNothing) {
    const solver::Touch t{2716.67, "moved", 3, 147.3, 88};
    const auto back = solver::parseTouch(solver::formatTouch(t));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ms, 2717);
    EXPECT_EQ(back->phase, "moved");
    EXPECT_EQ(back->id, 3);
    EXPECT_DOUBLE_EQ(back->x, 147.3);
    EXPECT_DOUBLE_EQ(back->y, 88);
    for (const char* line : {"", "# a comment", "2717 moved 3 147.3", "later moved 3 1 2"})
        EXPECT_FALSE(solver::parseTouch(line)) << line;
}
