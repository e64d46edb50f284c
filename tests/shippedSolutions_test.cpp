// The shipped challenges' winning solutions (assets/solutions/<pack>-<n>.touch, written by the solver): the
// touches, fed headless to the real play scene from the moment the play is entered, win the challenge
// within its three-star limits. One case per pack, so that CTest runs the packs side by side.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/numberFormat.h"
#include "platform/input/touch.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "solverPlay.h"
#include "support/harness.h"

namespace {

struct ScriptTouch {
    double ms;
    platform::TouchPhase phase;
    std::int64_t id;
    double x, y;
};

/// The touches of a solution file; an unreadable line fails the test.
std::vector<ScriptTouch> readScript(const std::filesystem::path& file) {
    std::vector<ScriptTouch> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        ScriptTouch t{};
        std::string phase;
        s >> t.ms >> phase >> t.id >> t.x >> t.y;
        auto p = platform::touchPhaseFromName(phase);
        EXPECT_TRUE(s && p) << file << ": " << line;
        if (!s || !p) return {};
        t.phase = *p;
        out.push_back(t);
    }
    return out;
}

double limit(const nlohmann::json& record, int row, int col) {
    return modules::numberFormat::parse(record.at(row).at(col).get<std::string>()).value_or(0);
}

/// The stars of a win with `shapes` shapes after `seconds`, against the record's limits.
int stars(const nlohmann::json& record, int shapes, double seconds) {
    const double shapes2 = limit(record, 0, 45), shapes3 = limit(record, 1, 45);
    const double time2 = limit(record, 0, 46), time3 = limit(record, 1, 46);
    int s = 1;
    if (time3 != 0) s = seconds <= time3 ? 3 : seconds <= time2 ? 2 : 1;
    if (shapes2 != 0 && shapes <= shapes2) s = shapes <= shapes3 ? 3 : 2;
    return s;
}

std::string englishName(const std::string& key) {
    std::ifstream in(std::string(CAIRNFALL_RESOURCE_DIR) + "/texts/levelNames.json");
    auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("texts") || !doc["texts"].contains(key)) return "(no name)";
    return doc["texts"][key][0].get<std::string>();
}

class ShippedSolutions : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(ShippedSolutions, EveryChallengeOfThePackIsWonWithThreeStarsByItsSolution) {
    const int pack = GetParam();
    int count = 0;
    {
        testsupport::Harness first;
        first.startGame();
        first.step(2);
        count = modules::dataSave::challengeCount(pack);
    }
    ASSERT_GT(count, 0);
    int replayed = 0;
    for (int c = 1; c <= count; ++c) {
        const std::string key = std::to_string(pack) + "-" + std::to_string(c);
        SCOPED_TRACE(key + " " + englishName(key));
        const auto file = std::filesystem::path(CAIRNFALL_SOURCE_DIR) / "assets" / "solutions" / (key + ".touch");
        if (!std::filesystem::exists(file)) continue;  // not solved yet: listed by the solver
        const auto script = readScript(file);
        ASSERT_FALSE(script.empty());
        // Each replay starts the game afresh, as a player starting the challenge would.
        testsupport::Harness h;
        h.startGame();
        h.stepMs(solver::playEntryMs);  // past the start-up's cross-fade into the menu, as the solver plays
        const nlohmann::json* record = modules::dataSave::challengeRecord(pack, c);
        ASSERT_TRUE(record);

        bool won = false;
        int shapes = 0;
        double seconds = 0;
        scenes::playHooks() = scenes::defaultPlayHooks();
        scenes::playHooks().gameOver = [&](const std::shared_ptr<scenes::ChallengeParams>&) {
            won = true;
            shapes = modules::gameTblClass::current()->objectCounter;
            seconds = modules::gameTimer::getTotalTime() / 10;
        };
        auto params = std::make_shared<scenes::ChallengeParams>();
        params->level = pack;
        params->challenge = c;
        const double start = h.now();
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, params});
        for (const auto& t : script) {
            while (h.now() - start + 0.5 < t.ms) h.step(1);
            h.touch(t.phase, t.id, t.x, t.y);
        }
        for (int i = 0; i < 60 * 10 && !won; ++i) h.step(1);
        EXPECT_TRUE(won) << "the solution no longer wins";
        if (won) {
            EXPECT_EQ(stars(*record, shapes, seconds), 3) << shapes << " shapes, " << seconds << " s";
        }
        scenes::playHooks() = scenes::defaultPlayHooks();
        platform::scenes().removeScene(scenes::challengeSceneName);
        h.step(2);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no solution of the pack was replayed";
}

INSTANTIATE_TEST_SUITE_P(Packs, ShippedSolutions, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "pack" + std::to_string(i.param); });
