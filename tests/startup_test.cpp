// The game's start-up run headless through the harness: app state, languages, the player record on
// disk, system events and the unhandled-error path.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "appState.h"
#include "game.h"
#include "modules/dataSave.h"
#include "modules/facebookShare.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/audio/audio.h"
#include "platform/display/displayObject.h"
#include "platform/files/files.h"
#include "platform/mainQueue.h"
#include "platform/scene/scene.h"
#include "support/harness.h"

using testsupport::Harness;

namespace {

// With exceptions turned off, a missing or malformed file gives a discarded value, for which
// is_object() is false, instead of a throw.
nlohmann::json readJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

// Returns the events in file order, one JSON object per line. A missing file gives an empty list,
// so callers can take the size before an action and find the new events from that index on.
std::vector<std::string> analyticsEvents(const Harness& h) {
    std::vector<std::string> out;
    std::ifstream in(h.dir(platform::Dir::documents) / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line)["event"]);
    return out;
}

std::filesystem::path recordPath(const Harness& h) { return h.dir(platform::Dir::documents) / "gameData.json"; }

} // namespace

TEST(StartUp, FirstLaunchTakesTheDeviceLanguageAndTheSecondRestoresItFromTheRecord) {
    std::string saved;
    {
        // The inner scope ends the first launch before the second harness is built; the record's
        // text survives in `saved`.
        Harness h({{"--device-language", "fr"}});
        h.startGame();
        h.step(2);
        EXPECT_EQ(appState().currentLanguage, 3);
        EXPECT_DOUBLE_EQ(appState().currentFontSize, 44);
        auto record = readJson(recordPath(h));
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record["onLoad"], 1);
        EXPECT_EQ(record["options"]["language"], "fr");
        EXPECT_EQ(record["levels"].size(), 8u);
        std::ifstream in(recordPath(h));
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A different device language, so French (index 3, size 44) can come from nowhere but the
    // record.
    Harness h({{"--device-language", "ja"}});
    // start() is called separately so that the record can be put in place before startGame() reads
    // it.
    h.start();
    std::ofstream(recordPath(h)) << saved;
    h.startGame();
    h.step(2);
    EXPECT_EQ(appState().currentLanguage, 3);
    EXPECT_DOUBLE_EQ(appState().currentFontSize, 44);
    EXPECT_EQ(readJson(recordPath(h))["options"]["language"], "fr");
}

TEST(StartUp, AnUnsupportedDeviceLanguageGivesEnglish) {
    Harness h({{"--device-language", "ru"}});
    h.startGame();
    h.step(1);
    EXPECT_EQ(appState().currentLanguage, 1);
    // The fallback is written to the record too, not just applied to the running game.
    EXPECT_EQ(readJson(recordPath(h))["options"]["language"], "en");
}

TEST(StartUp, SensitivityComesFromTheRecordWithinOneToFiveAndDefaultsWhenAbsent) {
    const nlohmann::json absent;  // null: the key is left out
    // Numbers are clamped to 1..5, so 0 and -2 give 1 and 9 gives 5, with both ends allowed. The
    // string "2" is not a number and gets the default 1.5 rather than 2.
    for (auto [stored, expected] : {std::pair<nlohmann::json, double>{absent, 1.5}, {3.5, 3.5}, {1, 1}, {5, 5},
                                    {0, 1}, {-2, 1}, {9, 5}, {"2", 1.5}}) {
        // The first run produces a complete record, so that the second differs from a normal one
        // in this single key.
        Harness h;
        h.startGame();
        h.step(1);
        auto record = readJson(recordPath(h));
        if (stored.is_null()) record["options"].erase("sensitivity");
        else record["options"]["sensitivity"] = stored;
        Harness again;
        again.start();
        std::ofstream(recordPath(again)) << record.dump();
        again.startGame();
        EXPECT_DOUBLE_EQ(TOUCHSENSITIVITY, expected) << "stored " << stored;
        // The loaded record must hold the corrected value as well, or a later save would write the
        // bad one back.
        EXPECT_DOUBLE_EQ(modules::dataSave::gameData()["options"]["sensitivity"].get<double>(), expected);
    }
}

// `args` are the harness options that describe the device, `zoom` the default zoom expected from
// them.
struct ZoomCase {
    std::vector<std::string> args;
    double zoom;
};
class StartUpZoom : public ::testing::TestWithParam<ZoomCase> {};
TEST_P(StartUpZoom, DefaultZoomFollowsTheDevice) {
    Harness h({GetParam().args});
    h.startGame();
    EXPECT_DOUBLE_EQ(appState().defaultZoom, GetParam().zoom);
}
// On an Apple device the architecture decides: the iPhone gets 1.25 although its display is given
// as 9 inches. Elsewhere the display size decides, 5.8 inches giving 1.25 and 7 giving 1, and an
// unstated size counts as a small screen.
INSTANTIATE_TEST_SUITE_P(Devices, StartUpZoom, ::testing::Values(
    ZoomCase{{}, 1},  // the desktop simulator
    ZoomCase{{"--not-simulator", "--platform", "apple", "--architecture", "iPad3,4"}, 1},
    ZoomCase{{"--not-simulator", "--platform", "apple", "--architecture", "iPhone5,2", "--display-inches", "9"}, 1.25},
    ZoomCase{{"--not-simulator", "--display-inches", "5.8"}, 1.25},
    ZoomCase{{"--not-simulator", "--display-inches", "7"}, 1},
    ZoomCase{{"--not-simulator"}, 1.25}));

TEST(StartUp, StoreAndDeviceDerivedValues) {
    {
        Harness h({{"--platform", "nook"}});
        h.startGame();
        EXPECT_DOUBLE_EQ(appState().starMultipler, 0.6666666666666666);
        EXPECT_FALSE(appState().ignoreMasking);
    }
    Harness h({{"--architecture", "iPad4,1", "--platform-version", "7.1"}});
    h.startGame();
    EXPECT_DOUBLE_EQ(appState().starMultipler, 1);
    EXPECT_TRUE(appState().ignoreMasking);
}

TEST(StartUp, TheAudioLoadsItsSoundsAMomentAfterAndTheShareGetsTheAppId) {
    // SOUND_CLASS is global and may hold sounds from an earlier test, which would spoil the check
    // that "button" is not loaded yet.
    SOUND_CLASS.sfx.clear();
    {
        Harness h({{"--set", "facebookAppId=app-5"}});
        h.startGame();
        EXPECT_EQ(modules::facebookShare::facebookAppID(), "app-5");
        EXPECT_TRUE(platform::audio::isReady());
        // The loading is delayed: nothing after 50 ms, everything checked here after 150 ms in
        // total.
        h.stepMs(50);
        EXPECT_FALSE(SOUND_CLASS.isLoaded("button"));
        h.stepMs(100);
        EXPECT_TRUE(SOUND_CLASS.isLoaded("button"));
        EXPECT_TRUE(SOUND_CLASS.menuMusic);
        EXPECT_EQ(SOUND_CLASS.levelMusic.size(), static_cast<size_t>(TOTAL_MUSIC_TRACKS));
    }
    // The global outlives the harness, so its handles are dropped while the audio still runs; then
    // the audio is shut down and the main queue emptied, so that later tests don't inherit them.
    SOUND_CLASS.sfx.clear();
    SOUND_CLASS.menuMusic.reset();
    SOUND_CLASS.levelMusic.clear();
    platform::audio::shutdown();
    platform::mainQueue::drain();
}

TEST(StartUp, SystemEventsCountOpeningsAndSaveTheRecord) {
    Harness h;
    h.startGame();
    h.step(1);  // applicationStart
    EXPECT_EQ(readJson(recordPath(h))["appOpened"], 1);
    // Changes the record in memory only. Finding it in the file below shows that the suspend event
    // saved it.
    modules::dataSave::gameData()["options"]["music"] = false;
    h.system(platform::events::SystemEventType::applicationSuspend);
    auto record = readJson(recordPath(h));
    // Suspending saves but does not count; the resume below is the second opening.
    EXPECT_EQ(record["appOpened"], 1);
    EXPECT_EQ(record["options"]["music"], false);
    h.system(platform::events::SystemEventType::applicationResume);
    EXPECT_EQ(readJson(recordPath(h))["appOpened"], 2);
    auto events = analyticsEvents(h);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "App Started Version is: paid");
}

TEST(StartUp, ErrorEventsAreCutOnCharacterBoundaries) {
    EXPECT_EQ(game::cutUtf8("abc", 248), "abc");
    std::string accents;
    for (int i = 0; i < 200; ++i) accents += "é";  // two bytes each
    // 124 characters of two bytes fill the limit exactly.
    EXPECT_EQ(game::cutUtf8(accents, 248).size(), 248u);
    // The leading byte shifts the pairs: 1 + 123 * 2 = 247, and one more character would need 249.
    EXPECT_EQ(game::cutUtf8("a" + accents, 248).size(), 247u);
    // The character would end at byte 5, past the limit of 4, so the cut falls back to 2.
    EXPECT_EQ(game::cutUtf8("ab\xE3\x81\x82", 4), "ab");  // never half of a three-byte character

    // The handler sends the first 248 bytes of the message and the first 242 of the stack trace.
    Harness h;
    h.startGame();
    // Start-up logs events of its own, so the new ones are looked up from this count on.
    const auto before = analyticsEvents(h).size();
    // The two-byte "é" takes bytes 248 and 249 and straddles the limit, so it is dropped whole and
    // 247 letters remain.
    game::onUnhandledError(std::string(247, 'm') + "é and more", std::string(300, 's'));
    auto events = analyticsEvents(h);
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before], "ERROR: " + std::string(247, 'm'));
    EXPECT_EQ(events[before + 1], "STACK TRACE: " + std::string(242, 's'));
}

namespace {
// Throws on entry, so the error reaches the handler through a real scene change instead of a
// direct call.
struct ThrowingScene : platform::Scene {
    void enter(const platform::ParamsPtr&) override { throw std::runtime_error("the stack fell over"); }
};
// Stands in for the main menu until the real one is part of the build.
struct MenuStandIn : platform::Scene {};
// Draws one rectangle so that the screenshot has something to show.
struct DrawnScene : platform::Scene {
    void create(const platform::ParamsPtr&) override { platform::newRect(&view(), 320, 480, 200, 100); }
};
} // namespace

// `debug` adds the --debug option, which changes the alert's wording but not the two logged
// events.
struct ErrorCase {
    const char* name;
    bool debug;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
class StartUpError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(StartUpError, AnErrorInASceneLogsTwoEventsAndShowsOneAlert) {
    Harness::registerScene<ThrowingScene>("scenes.test.throwing");
    // Registered only if the name is free, so a real menu scene is not replaced.
    if (!platform::isSceneRegistered("scenes.menuScene")) Harness::registerScene<MenuStandIn>("scenes.menuScene");
    Harness h(GetParam().debug ? Harness::Options{{"--debug"}} : Harness::Options{});
    h.startGame();
    h.stepMs(400);  // the cross-fade into the menu
    // Counted after the menu has settled, so that events logged on the way there are left out.
    auto before = analyticsEvents(h).size();
    platform::scenes().gotoScene("scenes.test.throwing");
    h.step(2);
    auto events = analyticsEvents(h);
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before], "ERROR: the stack fell over");
    // The trace's text can vary, so only its prefix is compared; rfind with position 0 matches at
    // the start of the string or not at all.
    EXPECT_EQ(events[before + 1].rfind("STACK TRACE: ", 0), 0u);
    ASSERT_EQ(h.alerts().size(), 1u);
    const auto alert = h.alerts()[0];
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"OK"});
    if (GetParam().debug) {
        EXPECT_EQ(alert.title, "ERROR");
        // In debug mode the raw message comes first, followed by a blank line.
        EXPECT_EQ(alert.message.rfind("the stack fell over\n\n", 0), 0u) << alert.message;
    } else {
        EXPECT_EQ(alert.title, modules::languages::getText("error"));
        EXPECT_EQ(alert.message, modules::languages::getText("errorMessage"));
        EXPECT_EQ(alert.message.find("the stack fell over"), std::string::npos) << "no raw message for players";
    }

    // Its button removes every scene and goes back to the main menu through the loading screen.
    ASSERT_TRUE(h.answerAlert(1));
    // Two frames on, the loading scene must already be current and the failed scene gone; the menu
    // follows within the next 1500 ms.
    h.step(2);
    EXPECT_EQ(platform::scenes().currentName(), "scenes.loadingScene");
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.test.throwing"));
    h.stepMs(1500);
    EXPECT_EQ(platform::scenes().currentName(), "scenes.menuScene");
    EXPECT_TRUE(h.alerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, StartUpError,
                         ::testing::Values(ErrorCase{"release", false}, ErrorCase{"debug", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// `saves` tells whether the key should write a picture with these harness options.
struct ScreenshotKeyCase {
    const char* name;
    std::vector<std::string> args;
    bool saves;
};
void PrintTo(const ScreenshotKeyCase& c, std::ostream* os) { *os << c.name; }
class StartUpScreenshotKey : public ::testing::TestWithParam<ScreenshotKeyCase> {};

TEST_P(StartUpScreenshotKey, TheSKeySavesTheSceneOnlyOnTheDesktop) {
    Harness::registerScene<DrawnScene>("scenes.test.drawn");
    Harness h({GetParam().args});
    h.startGame();
    platform::scenes().gotoScene("scenes.test.drawn");
    // Also moves the clock past 400 ms, which gives the lower bound for the time in the file name.
    h.stepMs(400);
    // The release of "s" and the press of "a" must do nothing; the last of the three calls is the
    // one that may save.
    h.key("s", platform::events::KeyPhase::up);
    h.key("a", platform::events::KeyPhase::down);
    h.key("s", platform::events::KeyPhase::down);
    // The name carries the picture's size and, as the captured number, the game time in
    // milliseconds.
    const std::regex name(R"(640x960_(\d+)\.png)");
    std::vector<std::string> shots;
    for (const auto& f : platform::files::list(platform::Dir::documents))
        if (f.size() > 4 && f.substr(f.size() - 4) == ".png") shots.push_back(f);
    // Leaves before the checks below, which need a first picture to look at.
    if (!GetParam().saves) {
        EXPECT_TRUE(shots.empty());
        return;
    }
    ASSERT_EQ(shots.size(), 1u) << "one picture, for the key-down of \"s\" only";
    std::smatch m;
    ASSERT_TRUE(std::regex_match(shots[0], m, name)) << shots[0];
    const double ms = std::stod(m[1]);
    EXPECT_GT(ms, 400);
    EXPECT_LE(ms, h.now());
    // value_or(0) makes a file without a size fail like an empty one.
    EXPECT_GT(platform::files::size(shots[0], platform::Dir::documents).value_or(0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Devices, StartUpScreenshotKey,
                         ::testing::Values(ScreenshotKeyCase{"desktop", {}, true},
                                           ScreenshotKeyCase{"device", {"--not-simulator"}, false}),
                         [](const auto& info) { return std::string(info.param.name); });
