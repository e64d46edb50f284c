/*
 * Checks the table of eight packs that compute() builds from a star multiplier: first the stars
 * each pack needs under five multipliers, then the sizes and counts at multiplier 1. The last
 * checks turn to level() and layerImage(), which count packs from 1, while the computed table is
 * indexed from 0.
 */
#include <gtest/gtest.h>

#include "modules/levelStats.h"

namespace ls = modules::levelStats;

struct ThresholdCase {
    const char* store;
    double multiplier;
    std::array<int, 8> stars;
};
class Thresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(Thresholds, FollowTheStarMultiplier) {
    auto table = ls::compute(GetParam().multiplier);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(table[p].starsToUnlock, GetParam().stars[p]) << "pack " << p + 1;
}

// At 0.5 the 210 stars of pack 5 become 105; at 0 no pack needs any stars.
INSTANTIATE_TEST_SUITE_P(Stores, Thresholds, ::testing::Values(
    ThresholdCase{"google", 1, {0, 36, 60, 120, 210, 300, 390, 480}},
    // 36 x 0.6666666666666666 is exactly 24 in double precision, so pack 2 needs 24, not 23.
    ThresholdCase{"nook", 0.6666666666666666, {0, 24, 40, 80, 140, 200, 260, 320}},
    ThresholdCase{"nabi", 2.0 / 3.0, {0, 24, 40, 80, 140, 200, 260, 320}},
    ThresholdCase{"half", 0.5, {0, 18, 30, 60, 105, 150, 195, 240}},
    ThresholdCase{"none", 0, {0, 0, 0, 0, 0, 0, 0, 0}}));

TEST(LevelStats, GroundsLayersAndImages) {
    auto table = ls::compute(1);
    const double ground[8] = {80, 90, 90, 80, 100, 84, 87, 88};
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(table[p].groundHeight, ground[p]);
        EXPECT_EQ(table[p].layer(1).width, 720);
        EXPECT_EQ(table[p].layer(1).height, 1140);
        EXPECT_EQ(table[p].totalStars, 3);
        EXPECT_EQ(table[p].challenges, p == 0 ? 40 : 30);
    }
    // Compared exactly, not within a tolerance: reordering the arithmetic behind these sizes can
    // shift the last digit, as in 1012.0000000000001, and fail the test.
    EXPECT_EQ(table[0].layer(2).width, 1012.0000000000001);
    EXPECT_EQ(table[0].layer(4).height, 60);
    EXPECT_EQ(table[4].layer(2).width, 1233.888888888889);
    EXPECT_EQ(table[4].layer(3).width, 681.1111111111111);
    EXPECT_EQ(table[6].layer(3).height, 620.6145251396649);
    EXPECT_EQ(table[7].layer(4).height, 46.927374301675975);
    EXPECT_EQ(ls::level(3).groundHeight, 90);  // the live table, made from appState
    EXPECT_EQ(ls::level(8).starsToUnlock, 480);
    EXPECT_EQ(ls::layerImage(3, 1), "lvl3/1.jpg");
    EXPECT_EQ(ls::layerImage(3, 2), "lvl3/2.png");
    EXPECT_EQ(ls::layerImage(8, 4), "lvl8/4.png");
}
