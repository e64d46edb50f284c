// Every challenge the game ships builds into a running world: its queue, shapes, world objects and target
// zones, then a few seconds of physics without any shape or object being lost to the kill walls and with
// every target zone still open.
#include <gtest/gtest.h>

#include <fstream>

#include "modules/dataSave.h"
#include "modules/levelStats.h"
#include "playWorld.h"

namespace {

struct Shipped {
    int pack, challenge;
};

// The shipped document as it stands (read directly: this runs while the tests are registered).
std::optional<nlohmann::json> shippedDocument() {
    std::ifstream in(std::string(CAIRNFALL_RESOURCE_DIR) + "/level_data/levelData.json");
    if (!in) return std::nullopt;
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

std::vector<Shipped> shippedChallenges() {
    auto doc = shippedDocument();
    std::vector<Shipped> out;
    if (!doc || !doc->is_array()) return out;
    modules::dataSave::levelData() = *doc;
    for (int p = 1; p <= static_cast<int>(doc->size()); ++p)
        for (int c = 1; c <= modules::dataSave::challengeCount(p); ++c) out.push_back({p, c});
    return out;
}

class ShippedChallenge : public ::testing::TestWithParam<Shipped> {};

} // namespace

TEST(ShippedChallenges, EveryPackHasChallenges) {
    auto all = shippedChallenges();
    for (int p = 1; p <= 8; ++p)
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Shipped& s) { return s.pack == p; })) << "pack " << p;
}

// The packs open by playing: a player who wins every challenge with two stars reaches pack 5 (and every
// pack before it in turn), one with three stars everywhere reaches pack 8, on the default stores and on
// the stores whose thresholds are two thirds ("nook", "nabi").
TEST(ShippedChallenges, TheStarsOfTheEarlierPacksOpenEachPack) {
    auto doc = shippedDocument();
    ASSERT_TRUE(doc);
    modules::dataSave::levelData() = *doc;
    for (double multiplier : {1.0, 0.6666666666666666}) {
        const auto table = modules::levelStats::compute(multiplier);
        int two = 0, three = 0;
        for (int p = 1; p <= 8; ++p) {
            const int threshold = table[static_cast<size_t>(p - 1)].starsToUnlock;
            if (p <= 5) {
                EXPECT_GE(two, threshold) << "pack " << p << " at " << multiplier << ", two stars each";
            }
            EXPECT_GE(three, threshold) << "pack " << p << " at " << multiplier << ", three stars each";
            two += 2 * modules::dataSave::challengeCount(p);
            three += 3 * modules::dataSave::challengeCount(p);
        }
    }
}

TEST_P(ShippedChallenge, BuildsAndSettlesWithoutLosingAnything) {
    const auto [pack, challenge] = GetParam();
    playworld::PlayWorld w;
    auto doc = shippedDocument();
    ASSERT_TRUE(doc);
    modules::dataSave::levelData() = *doc;
    const nlohmann::json* stored = modules::dataSave::challengeRecord(pack, challenge);
    ASSERT_TRUE(stored);
    auto record = modules::importData::fromJson(*stored);
    ASSERT_GE(record.size(), 2u);
    w.build(record);

    int targets = 0, rows = 0;
    for (const auto& row : record) {
        if (row.empty()) continue;
        if (row[0] == "target") ++targets;
        if (row[0] == "world" || row[0] == "target") ++rows;
    }
    EXPECT_GT(targets, 0) << "a challenge needs a target zone";
    EXPECT_EQ(w.t->targetCount, targets);
    const auto builtBefore = w.t->object.size();
    EXPECT_GE(builtBefore, static_cast<size_t>(rows));

    w.startPlay();
    w.harness.stepMs(3000);
    EXPECT_EQ(w.t->object.size(), builtBefore) << "something fell out of the world or was destroyed";
    EXPECT_TRUE(w.targetChanges.empty()) << "a target zone is covered before the player has placed a shape";
    if (pack == 1 && challenge == 1)
        w.harness.screenshot(std::filesystem::path(CAIRNFALL_BUILD_DIR) / "challenge_1-1.png");
}

INSTANTIATE_TEST_SUITE_P(All, ShippedChallenge, ::testing::ValuesIn(shippedChallenges()),
                         [](const ::testing::TestParamInfo<Shipped>& i) {
                             return "pack" + std::to_string(i.param.pack) + "_" + std::to_string(i.param.challenge);
                         });
