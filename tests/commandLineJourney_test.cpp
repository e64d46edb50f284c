// The game binary driven from the command line, as a person would script it: from launch to a won
// challenge, and an exit in the middle of a play.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct GameRun {
    // Stays -1 until std::system has answered, so a run that never started can't pass for the 0
    // the tests expect.
    int status = -1;
    fs::path documents;
};

GameRun runGame(const std::string& name, int frames, const fs::path& script, const fs::path& shot) {
    GameRun r;
    const fs::path root = fs::path(CAIRNFALL_BUILD_DIR) / "journeys" / name;
    // Cleared first, so that a record left by an earlier run can't satisfy the checks.
    fs::remove_all(root);
    r.documents = root / "documents";
    fs::create_directories(r.documents);
    // The paths are quoted so that spaces survive the shell. Both output streams go to log.txt
    // under root, which has to exist before the shell opens that file.
    const std::string cmd = "\"" + (fs::path(CAIRNFALL_BUILD_DIR) / "cairnfall").string() + "\" --headless --frames " +
                            std::to_string(frames) + " --touch-script \"" + script.string() + "\" --documents \"" +
                            r.documents.string() + "\" --temporary \"" + (root / "tmp").string() + "\" --caches \"" +
                            (root / "caches").string() + "\" --screenshot \"" + shot.string() + "\" > \"" +
                            (root / "log.txt").string() + "\" 2>&1";
    fs::create_directories(root / "tmp");
    fs::create_directories(root / "caches");
    r.status = std::system(cmd.c_str());
    return r;
}

TEST(CommandLineJourney, FromLaunchToAWonFirstChallengeWithTheRecordOnDisk) {
    const fs::path shot = fs::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "journey-won.png";
    fs::create_directories(shot.parent_path());
    const GameRun r = runGame("won", 1500, fs::path(CAIRNFALL_TEST_DATA_DIR) / "journey-1-1.touch", shot);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(fs::exists(shot));
    std::ifstream in(r.documents / "gameData.json");
    // With exceptions off, a missing or cut-short file gives a discarded value, which the next
    // assertion reports instead of a throw.
    const auto record = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(record.is_discarded());
    const auto& play = record["levels"][0]["playData"][0];
    EXPECT_TRUE(play["didPlay"].get<bool>());
    EXPECT_EQ(play["bestStars"].get<int>(), 3);
    EXPECT_EQ(play["bestShapes"].get<int>(), 1);
}

TEST(CommandLineJourney, QuittingInTheMiddleOfAPlayExitsCleanly) {
    // The same road, ended while the play runs: the scenes are torn down before the engine's own state.
    const fs::path script = fs::path(CAIRNFALL_BUILD_DIR) / "journeys" / "midplay.touch";
    // The script lies beside the run's own folder, journeys/midplay, because runGame empties that
    // folder before it starts the game.
    fs::create_directories(script.parent_path());
    std::ifstream src(fs::path(CAIRNFALL_TEST_DATA_DIR) / "journey-1-1.touch");
    std::ofstream out(script);
    out << src.rdbuf();
    // Closing flushes the copy to the file before the game, a separate process, reads it.
    out.close();
    // The same touches get 720 frames here instead of the 1500 of the won run, so the game ends
    // part-way.
    const GameRun r = runGame("midplay", 720, script, fs::path(CAIRNFALL_BUILD_DIR) / "journeys" / "midplay.png");
    EXPECT_EQ(r.status, 0);
}

} // namespace
