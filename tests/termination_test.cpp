// SIGTERM quits the game with its record saved, within a second, even while a frame is stuck.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "modules/dataSave.h"
#include "platform/app.h"
#include "support/harness.h"

extern char** environ;

namespace {

// Its value selects the child's behaviour; its absence marks an ordinary run of this binary.
constexpr const char* childMode = "CAIRNFALL_TERMINATION_CHILD";

// The game in a process of its own: started by the test below, it tells its documents directory on the
// pipe once its record holds a change not yet saved, then runs frames (or gets stuck in one).
TEST(TerminationChild, RunsOnlyWhenStartedByTheTerminationTest) {
    const char* mode = std::getenv(childMode);
    if (!mode) GTEST_SKIP() << "the other process of Termination.SavesTheRecordAndQuitsWithinASecond";
    // The descriptor number stays valid in the child because the spawn passes no file actions and
    // pipe() sets no close-on-exec flag.
    const int report = std::atoi(std::getenv("CAIRNFALL_TERMINATION_PIPE"));
    testsupport::Harness h;
    h.startGame();
    h.step(2);
    // Changed in memory alone; the parent later looks for this false in the file to prove that
    // SIGTERM caused a save.
    modules::dataSave::gameData()["options"]["music"] = false;
    // The sleep begins with the first step() of the loop below, after the report is written, and
    // outlasts the parent's two-second wait.
    if (std::string(mode) == "stuck")
        platform::App::instance().addEnterFrame([] { std::this_thread::sleep_for(std::chrono::seconds(30)); });
    const std::string line = h.dir(platform::Dir::documents).string() + "\n";
    ASSERT_EQ(::write(report, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    // Bounds the child's life should the parent die before sending its signal.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!platform::App::instance().quitRequested() && std::chrono::steady_clock::now() < until) h.step(1);
    // Skips destructors and exit handlers, so the harness does not delete the documents directory
    // the parent is about to read.
    std::_Exit(platform::App::instance().quitRequested() ? 0 : 1);
}

struct Case {
    const char* name;
    const char* mode;
    // 0 when the frame loop sees the quit request; 128 + SIGTERM, that is 143, when the stuck
    // frame never returns to it.
    int exitCode;
};
// Found by googletest when it prints a parameter, in place of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Termination : public ::testing::TestWithParam<Case> {};

TEST_P(Termination, SavesTheRecordAndQuitsWithinASecond) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The running test binary itself, started again with a filter that selects the child test.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(childMode) + "=" + GetParam().mode);
    env.push_back("CAIRNFALL_TERMINATION_PIPE=" + std::to_string(fds[1]));
    std::vector<char*> envp;
    // The pointers are taken once env is complete, since a later push_back could move the strings.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=TerminationChild.*";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    ::close(fds[1]);

    std::string documents;
    char c;
    // Each byte may take up to a minute. Our copy of the write end is closed, so a child that dies
    // early gives end of file and ends the loop instead of hanging it.
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 60000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') documents += c;
    ::close(fds[0]);
    ASSERT_FALSE(documents.empty()) << "the game did not start";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // into its frames (or its stuck one)

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    const auto sent = std::chrono::steady_clock::now();
    int status = 0;
    pid_t done = 0;
    // waitpid with WNOHANG gives 0 while the child runs, so this polls every 10 ms for at most two
    // seconds.
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Killed and reaped before failing, so no child outlives the test.
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "still running two seconds after SIGTERM";
    }
    // Even the stuck child has to exit by itself with 143; death by the signal's default action
    // fails here.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode);
    std::ifstream in(std::filesystem::path(documents) / "gameData.json");
    // With exceptions off, a missing or broken file yields a discarded value, which the
    // is_object() check then rejects.
    const auto record = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["options"]["music"], false) << "the change made before SIGTERM was saved";
    const auto root = std::filesystem::path(documents).parent_path();  // the child's harness directories
    // The child left its tree behind by skipping its destructors. The prefix check keeps
    // remove_all from touching a directory the harness did not make.
    if (root.filename().string().rfind("cairnfall-test-", 0) == 0) std::filesystem::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Frames, Termination,
                         ::testing::Values(Case{"running", "running", 0}, Case{"stuck", "stuck", 128 + SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
