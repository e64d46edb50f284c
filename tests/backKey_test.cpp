/*
 * Sends back key events through the platform's dispatcher and checks whether they are consumed,
 * which action runs and which sound plays. The BackKey fixture starts the handler by hand, so its
 * tests can install actions and send keys straight away. BackKeyAtStartUp leaves starting to the
 * game itself, because whether that happens is what it tests. The handler's state lives outside
 * the tests, so both reset it before and after.
 */
#include <gtest/gtest.h>

#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "platform/events.h"
#include "support/gameSounds.h"
#include "support/harness.h"

namespace backKey = modules::androidBackKeyClass;

namespace {

class BackKey : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        // Sound is switched on in the saved options because the tests read the list of playing
        // sounds.
        modules::dataSave::gameData() = {{"options", {{"sound", true}}}};
        backKey::resetForTest();
        backKey::start();
    }
    void TearDown() override { backKey::resetForTest(); }

    testsupport::Harness h_;
    support::GameSounds sounds_;
};

struct KeyCase {
    const char* name;
    bool callbackInstalled;
    const char* key;
    platform::events::KeyPhase phase;
    // What dispatchKey returns: true for a back release even with no action installed, false for
    // the key going down or for another key.
    bool consumed;
    int calls;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class BackKeyEvent : public BackKey, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(BackKeyEvent, EveryReleaseIsConsumedAndOnlyAnInstalledActionRunsAndSounds) {
    const KeyCase& c = GetParam();
    int calls = 0;
    if (c.callbackInstalled) backKey::setCallback([&] { ++calls; });
    EXPECT_EQ(platform::events::dispatchKey({c.key, c.phase}), c.consumed);
    EXPECT_EQ(calls, c.calls);
    // The sound goes with the calls, not with consumption: a release without an action is consumed
    // in silence.
    EXPECT_EQ(sounds_.playing(), c.calls ? std::vector<std::string>{"button"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, BackKeyEvent,
                         ::testing::Values(KeyCase{"releaseWithoutAction", false, "back", platform::events::KeyPhase::up, true, 0},
                                           KeyCase{"release", true, "back", platform::events::KeyPhase::up, true, 1},
                                           KeyCase{"held", true, "back", platform::events::KeyPhase::down, false, 0},
                                           KeyCase{"otherKey", true, "s", platform::events::KeyPhase::up, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackKey, TheLastInstalledActionRunsOncePerRelease) {
    std::vector<std::string> ran;
    backKey::setCallback([&] { ran.push_back("menu"); });
    // This action installs its successor while it is itself running, so the stored callback is
    // overwritten in the middle of its own call.
    backKey::setCallback([&] {
        ran.push_back("grid");
        backKey::setCallback([&] { ran.push_back("map"); });  // the action leads to a screen with its own
    });
    h_.key("back", platform::events::KeyPhase::down);
    h_.key("back", platform::events::KeyPhase::down);
    EXPECT_TRUE(ran.empty());
    h_.key("back", platform::events::KeyPhase::up);
    EXPECT_EQ(ran, std::vector<std::string>{"grid"});
    h_.key("back", platform::events::KeyPhase::up);  // the map installed nothing else: its action stays
    h_.key("back", platform::events::KeyPhase::up);
    EXPECT_EQ(ran, (std::vector<std::string>{"grid", "map", "map"}));
}

TEST_F(BackKey, AnEmptyActionStillSoundsAndStartingTwiceKeepsOneListener) {
    // A null action still counts as installed: the release is consumed and sounds although there
    // is nothing to run.
    backKey::setCallback(nullptr);
    EXPECT_TRUE(backKey::hasCallback());
    backKey::start();
    EXPECT_TRUE(platform::events::dispatchKey({"back", platform::events::KeyPhase::up}));
    EXPECT_EQ(sounds_.playing(), std::vector<std::string>{"button"}) << "one listener, one sound";
}

} // namespace

namespace {

struct StoreCase {
    const char* platform;
    bool consumed;
};
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.platform; }

class BackKeyAtStartUp : public ::testing::TestWithParam<StoreCase> {};

TEST_P(BackKeyAtStartUp, TheStartUpStartsTheHandlerExceptOnApple) {
    // Reset before the game starts, so that a handler started by an earlier test cannot answer for
    // this start-up.
    backKey::resetForTest();
    testsupport::Harness h({{"--platform", GetParam().platform}});
    h.startGame();
    h.step(2);
    EXPECT_EQ(platform::events::dispatchKey({"back", platform::events::KeyPhase::up}), GetParam().consumed);
    backKey::resetForTest();
}

INSTANTIATE_TEST_SUITE_P(Stores, BackKeyAtStartUp,
                         ::testing::Values(StoreCase{"google", true}, StoreCase{"amazon", true},
                                           StoreCase{"apple", false}),
                         [](const auto& info) { return std::string(info.param.platform); });

} // namespace
