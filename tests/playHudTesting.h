#pragma once
// A bare play for the HUD, clock and win-countdown tests: the engine headless, a fresh per-play table
// whose root group is on screen, the real sound service with the effects these modules play, and the
// play's callbacks counted.
#include <filesystem>
#include <optional>

#include "appState.h"
#include "modules/countdownTimer.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/hudClass.h"
#include "modules/targetClass.h"
#include "platform/audio/audio.h"
#include "platform/display/displayObject.h"
#include "platform/physics/physics.h"
#include "support/gameSounds.h"
#include "support/harness.h"
#include "support/soundFiles.h"

namespace playhud {

class PlayHudTest : public ::testing::Test {
protected:
    PlayHudTest() = default;
    explicit PlayHudTest(testsupport::Harness::Options options) : harness(std::move(options)) {}

    void SetUp() override {
        harness.start();
        appState() = AppState{};
        modules::dataSave::gameData() = {{"options", {{"music", true}, {"sound", true}}}};
        sounds.emplace(std::initializer_list<const char*>{
            "beep", "beep2", "swoosh", "target1", "target2", "target3", "target4", "target5", "drum1", "drum2",
            "drum3", "drum4", "drum5", "drum6", "drum7", "drum8", "drum9", "drum10"});
        modules::gameTblClass::discard();
        table = modules::gameTblClass::current();
        platform::display::scenesLayer().insert(table->dg);
        table->disableTouch = [this] { ++disableTouchCalls; };
        table->gameOver = [this] { ++gameOverCalls; };
    }
    void TearDown() override {
        modules::targetClass::cleanup();
        modules::hudClass::cleanup();
        modules::gameTimer::cleanUp();
        if (table->countDown) table->countDown->cleanUp();
        modules::gameTblClass::discard();
        sounds.reset();
    }

    /// The countdown display in the root group, handed to the win trigger with `zones` target zones.
    void startTrigger(int zones) {
        table->targetCount = zones;
        table->countDown = modules::countdownTimer::create();
        table->dg->insert(table->countDown->group());
        table->countDown->newTimer();
        modules::hudClass::create(table->dg.get());
        modules::targetClass::initParams();
    }

    /// Volume of the channel playing effect `id`; nullopt when it does not play.
    static std::optional<double> volumeOf(const std::string& id) {
        namespace audio = platform::audio;
        for (int c = 3; c <= audio::totalChannels(); ++c)
            if (auto s = audio::soundOn(c); s && audio::soundName(s).find("/" + id + ".") != std::string::npos)
                return audio::getVolume(c);
        return std::nullopt;
    }

    static std::filesystem::path screenshotPath(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        return dir / name;
    }

    testsupport::Harness harness;
    std::optional<support::GameSounds> sounds;
    std::shared_ptr<modules::gameTblClass::GameTbl> table;
    int disableTouchCalls = 0;
    int gameOverCalls = 0;
};

} // namespace playhud
