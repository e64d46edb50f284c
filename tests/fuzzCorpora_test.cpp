// The fuzz targets' corpora (fuzz/corpus/<target>/), the inputs that once crashed the game among them,
// replayed through the targets' bodies: none may crash, hang or trip the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/harness.h"
#include "targets.h"

namespace {

// The name is both the corpus folder and the suffix of the test's name, so it may hold only
// letters, digits and underscores.
struct Target {
    const char* name;
    void (*run)(const std::uint8_t*, std::size_t);
};
// Without this, gtest would print the struct as raw bytes in its messages.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzCorpus : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputRunsThroughItsTarget) {
    // One started harness serves all the inputs of a target.
    testsupport::Harness h;
    h.start();
    const auto dir = std::filesystem::path(CAIRNFALL_SOURCE_DIR) / "fuzz" / "corpus" / GetParam().name;
    std::vector<std::filesystem::path> inputs;
    for (const auto& e : std::filesystem::directory_iterator(dir)) inputs.push_back(e.path());
    // Directory iteration has no fixed order; sorting makes a failure that depends on earlier
    // inputs repeatable.
    std::sort(inputs.begin(), inputs.end());
    // An empty folder fails here too, instead of passing with nothing run.
    ASSERT_TRUE(std::any_of(inputs.begin(), inputs.end(),
                            [](const auto& p) { return p.filename().string().rfind("crash-", 0) == 0; }))
        << "the crash cases are part of the corpus";
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        // Binary mode keeps the bytes as they are; an empty file is still run, with size 0.
        std::ifstream in(input, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        GetParam().run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values(Target{"challenge", fuzzing::challenge}, Target{"record", fuzzing::record}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
