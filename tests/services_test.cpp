// Keys and system events, the command line, touch scripts, device information and analytics.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game.h"
#include "platform/analytics/analytics.h"
#include "platform/app.h"
#include "platform/commandLine.h"
#include "platform/device/device.h"
#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/files/files.h"
#include "platform/input/touch.h"
#include "platform/settings/settings.h"
#include "support/harness.h"

using namespace platform;
using testsupport::Harness;

TEST(Events, KeyListenersRunInOrderUntilOneConsumesAndSystemEventsReachEveryListener) {
    Harness h;
    h.start();
    std::vector<std::string> seen;
    events::addKeyListener([&](const events::KeyEvent& k) {
        seen.push_back("first:" + k.keyName + ":" + std::string(events::keyPhaseName(k.phase)));
        // Only the release of "back" is consumed here, so its press still reaches the second
        // listener and its release does not.
        return k.keyName == "back" && k.phase == events::KeyPhase::up;
    });
    auto second = events::addKeyListener([&](const events::KeyEvent& k) {
        seen.push_back("second:" + k.keyName + ":" + std::string(events::keyPhaseName(k.phase)));
        return true;
    });
    h.key("back", platform::events::KeyPhase::down);
    h.key("back", platform::events::KeyPhase::up);
    // With the second listener gone nobody consumes "s", so the dispatch reports false although
    // the first listener heard it.
    events::removeKeyListener(second);
    EXPECT_FALSE(events::dispatchKey({"s", platform::events::KeyPhase::down}));
    EXPECT_EQ(seen, (std::vector<std::string>{"first:back:down", "second:back:down", "first:back:up", "first:s:down"}));

    std::vector<std::string> system;
    // System listeners return nothing and so cannot stop an event; both hear the suspend, in the
    // order they were added.
    events::addSystemListener([&](const events::SystemEvent& e) { system.push_back("1:" + std::string(events::systemEventName(e.type))); });
    events::addSystemListener([&](const events::SystemEvent& e) { system.push_back("2:" + std::string(events::systemEventName(e.type))); });
    h.system(platform::events::SystemEventType::applicationSuspend);
    EXPECT_EQ(system, (std::vector<std::string>{"1:applicationSuspend", "2:applicationSuspend"}));
}

// ---- command line ----

struct FlagCase {
    std::vector<std::string> args;
    bool ok;
    // A piece of the expected message, looked for only when ok is false; a fragment leaves the
    // wording around it free to change.
    const char* errorPart;  // for bad ones
};

class Flags : public ::testing::TestWithParam<FlagCase> {
protected:
    // Registration has to precede the parse, as the table uses switches that come from the game's
    // settings.
    void SetUp() override { registerGameSettings(); }  // the game's switches and --platform
};

TEST_P(Flags, ParseOrGiveAClearMessage) {
    const FlagCase& c = GetParam();
    commandLine::Options o;
    std::string error;
    EXPECT_EQ(commandLine::parse(c.args, o, error), c.ok) << error;
    if (!c.ok) {
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

// A value may follow its flag as the next argument or after "=", but a plain switch such as --dev
// refuses one. In "--content-scale -1" the second word is read as a value despite its dash, so the
// complaint is about its range. An empty directory and an empty key before "=" are errors as well.
INSTANTIATE_TEST_SUITE_P(CommandLine, Flags, ::testing::Values(
    FlagCase{{}, true, ""},
    FlagCase{{"--headless", "--frames", "60", "--screenshot", "out.png"}, true, ""},
    FlagCase{{"--frames=3", "--pixel-size", "768x1024", "--content-scale", "0.5", "--not-simulator"}, true, ""},
    FlagCase{{"--dev", "--debug", "--set", "appleAppId=123", "--platform", "nook"}, true, ""},
    FlagCase{{"--bogus"}, false, "unknown flag '--bogus'"},
    FlagCase{{"--headless"}, false, "--headless needs --frames"},
    FlagCase{{"--frames"}, false, "--frames needs a value"},
    FlagCase{{"--frames", "0"}, false, "at least 1"},
    FlagCase{{"--frames", "ten"}, false, "'ten'"},
    FlagCase{{"--pixel-size", "640"}, false, "WIDTHxHEIGHT"},
    FlagCase{{"--content-scale", "-1"}, false, "above 0"},
    FlagCase{{"--platform", "windows"}, false, "apple, google"},
    FlagCase{{"--set", "=x"}, false, "KEY=VALUE"},
    FlagCase{{"--dev=yes"}, false, "takes no value"},
    FlagCase{{"--documents", ""}, false, "needs a directory"}));

TEST(CommandLine, FlagsBecomeSettingsDirectoriesAndDeviceOverrides) {
    Harness h;
    h.start();
    auto dir = h.dir(Dir::temporary);
    {
        // The enclosing block closes the stream, so the JSON is fully written before the settings
        // are loaded.
        std::ofstream f(dir / "settings.json");
        f << R"({"version": "free", "devMode": false, "analyticsKey": "abc"})";
    }
    commandLine::Options o;
    std::string error;
    // Parsing only fills the options; nothing takes effect until apply. That is why a settings
    // file that does not exist still parses.
    ASSERT_TRUE(commandLine::parse({"--settings", (dir / "settings.json").string(), "--dev", "--platform", "amazon",
                                    "--caches", (dir / "c").string(), "--device-language", "fr",
                                    "--pixel-size", "768x1024", "--settings", (dir / "missing.json").string()},
                                   o, error)) << error;
    commandLine::apply(o);  // the missing file is a warning
    EXPECT_TRUE(settings::getBool("devMode"));       // the command line wins over the file
    // The value from the first settings file survives the missing second one.
    EXPECT_EQ(settings::get("version"), "free");
    EXPECT_EQ(settings::get("platform"), "amazon");
    EXPECT_EQ(files::directory(Dir::caches), dir / "c");
    device::Info d = device::info();
    EXPECT_EQ(d.language, "fr");
    EXPECT_EQ(d.pixelWidth, 768);
    // The two ratios are 0.833 and 0.9375. The larger makes the screen 720 x 960 content units,
    // which holds the whole 640 x 960; the smaller would cut the height to about 853.
    EXPECT_DOUBLE_EQ(d.contentScaleX, 0.9375);        // letterbox: max(640 / 768, 960 / 1024)
    EXPECT_TRUE(d.isSimulator);
    std::string help = commandLine::helpText();
    // The entries with runs of spaces pin the column layout of the help as well as its words.
    for (const char* flag : {"--headless", "--touch-script", "--set KEY=VALUE", "--not-simulator", "devMode = true",
                             "--dev                    devMode: the challenge editor",
                             "--platform NAME          the store of this build: apple, google, amazon, nook, nabi"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

struct ScriptCase {
    const char* text;
    bool ok;
    // Compared only for a script that parses.
    std::size_t touches;
};

class TouchScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(TouchScripts, ParseLineByLine) {
    std::vector<ScriptedTouch> out;
    std::string error;
    EXPECT_EQ(parseTouchScript(GetParam().text, out, error), GetParam().ok) << error;
    if (GetParam().ok) {
        EXPECT_EQ(out.size(), GetParam().touches);
    } else {
        // Each bad script has a good first line and its mistake on the second, so the message must
        // count lines from 1 and name the right one.
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// A line holds time in milliseconds, phase, touch id, x and y. Comments, blank lines and lines of
// spaces yield no touch, and a carriage return at the end is accepted. The bad lines have, in
// turn, an unknown phase, a missing y, a negative time and a word too many.
INSTANTIATE_TEST_SUITE_P(Scripts, TouchScripts, ::testing::Values(
    ScriptCase{"100 began 1 320 480\n150 moved 1 330.5 490\n200 ended 1 330 490\n", true, 3},
    ScriptCase{"# a tap\n\n  \n100 began 2 10 10\r\n", true, 1},
    ScriptCase{"100 began 1 320 480\n150 pressed 1 0 0\n", false, 0},
    ScriptCase{"100 began 1 320 480\n150 moved 1 0\n", false, 0},
    ScriptCase{"100 began 1 320 480\n-5 moved 1 0 0\n", false, 0},
    ScriptCase{"100 began 1 320 480\n150 moved 1 0 0 extra\n", false, 0}));

TEST(TouchScript, ReplaysTouchesAtTheirTimes) {
    Harness h;
    h.start();
    std::vector<ScriptedTouch> script;
    std::string error;
    ASSERT_TRUE(parseTouchScript("40 began 3 320 480\n100 ended 3 320 480\n", script, error));
    App::instance().setTouchScript(script);
    auto r = newRect(nullptr, 320, 480, 100, 100);
    std::vector<std::pair<TouchPhase, std::uint64_t>> seen;
    r->addTouchListener([&](const TouchEvent& e) {
        seen.emplace_back(e.phase, App::instance().frameCount());
        return true;
    });
    h.step(10);
    // A touch is delivered in the first frame whose time has reached its own. With frames of a
    // sixtieth of a second, 40 ms has passed by frame 3 (50 ms) but not by frame 2 (33 ms), and
    // 100 ms is reached at frame 6.
    EXPECT_EQ(seen, (std::vector<std::pair<TouchPhase, std::uint64_t>>{{TouchPhase::began, 3}, {TouchPhase::ended, 6}}));
}

TEST(Binary, HeadlessRunWritesTheLastFrameAndABadFlagExitsWithTwo) {
    Harness h;
    h.start();
    auto dir = h.dir(Dir::temporary);
    std::string exe = std::string(CAIRNFALL_BUILD_DIR) + "/cairnfall";
    // The program runs as a separate process that knows nothing of the harness's directories, so
    // it gets its own through flags.
    std::string dirs = " --documents " + (dir / "d").string() + " --caches " + (dir / "c").string() +
                       " --temporary " + (dir / "t").string();
    std::string png = (dir / "out.png").string();
    int rc = std::system((exe + " --headless --frames 3 --screenshot " + png + dirs + " 2>/dev/null").c_str());
    // std::system returns a wait status, not the exit code itself; WEXITSTATUS takes the code out
    // of it.
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    // file_size throws when the file does not exist, so a missing image fails the test as well as
    // a tiny one.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // The order of the redirections matters: stdout goes to the file first, then stderr is sent to
    // the same place. Reversed, stderr would miss the file.
    rc = std::system((exe + " --no-such-flag > " + (dir / "err.txt").string() + " 2>&1").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    std::ifstream err(dir / "err.txt");
    std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("unknown flag '--no-such-flag'"), std::string::npos);
    EXPECT_NE(text.find("usage: cairnfall"), std::string::npos);
}

// ---- device ----

struct LocaleCase {
    // May be a bare language or a whole locale name; in the latter case the country is left empty.
    const char* language;
    const char* country;
    const char* code;
};

class Locales : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(Locales, GiveTheInterfaceLanguageCode) {
    EXPECT_EQ(device::languageFromLocale(GetParam().language, GetParam().country), GetParam().code);
}

// Encoding and "@" suffixes are dropped, and so is the region, except for Chinese, where it picks
// the script: CN gives zh-Hans and TW gives zh-Hant. "C" and an empty name fall back to English.
INSTANTIATE_TEST_SUITE_P(Device, Locales, ::testing::Values(
    LocaleCase{"fr_FR.UTF-8", "", "fr"},
    LocaleCase{"de", "DE", "de"},
    LocaleCase{"pt-BR", "", "pt"},
    LocaleCase{"zh_CN", "", "zh-Hans"},
    LocaleCase{"zh", "TW", "zh-Hant"},
    LocaleCase{"ja_JP@euro", "", "ja"},
    LocaleCase{"C", "", "en"},
    LocaleCase{"", "", "en"}));

TEST(Device, OverridesWinOverWhatIsDetected) {
    Harness h({{"--platform-name", "Android", "--platform-version", "7.1", "--architecture", "iPad4,1",
                "--display-inches", "5.5", "--target-store", "apple", "--not-simulator", "--content-scale", "0.5"}});
    h.start();
    device::Info d = device::info();
    EXPECT_FALSE(d.isSimulator);
    EXPECT_EQ(d.platformName, "Android");
    EXPECT_EQ(d.platformVersion, "7.1");
    EXPECT_EQ(d.architecture, "iPad4,1");
    // The height is an optional; comparing it with a number also fails when it is empty.
    EXPECT_EQ(d.displayHeightInches, 5.5);
    EXPECT_EQ(d.targetStore, "apple");
    EXPECT_DOUBLE_EQ(d.contentScaleY, 0.5);
    // Drops the overrides given on the command line, so the following checks see detected values
    // again.
    device::reset();
    EXPECT_TRUE(device::info().isSimulator);
    EXPECT_FALSE(device::info().displayHeightInches.has_value());  // headless: no DPI to tell
}

// ---- analytics ----

TEST(Analytics, EventsGoToALocalFileOneJsonObjectALineWithoutTheKey) {
    Harness h;
    h.start();
    // Before init an event is refused and not even an empty file is created.
    EXPECT_FALSE(analytics::logEvent("too early"));
    EXPECT_FALSE(files::exists(analytics::kEventsFile, Dir::documents));
    analytics::init("secret-key-123");
    EXPECT_TRUE(analytics::logEvent("App Started Version is: paid"));
    std::string longName;
    for (int i = 0; i < 300; ++i) longName += "\xC3\xA9";   // 300 two-byte characters
    EXPECT_TRUE(analytics::logEvent(longName));
    // A missing file becomes empty text, so the count of events below fails instead of an
    // exception ending the test.
    auto text = files::read(analytics::kEventsFile, Dir::documents).value_or("");
    EXPECT_EQ(text.find("secret-key-123"), std::string::npos);
    std::istringstream lines(text);
    std::vector<nlohmann::json> events;
    // The parser throws on a line that is not complete JSON, so this loop also checks that each
    // event keeps to one line.
    for (std::string line; std::getline(lines, line);) events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "App Started Version is: paid");
    // The limit is 255 characters, not bytes: 510 of the 600 bytes remain. A cut at 255 bytes
    // would split a two-byte character and leave invalid UTF-8.
    EXPECT_EQ(events[1]["event"].get<std::string>(), longName.substr(0, 255 * 2));
    EXPECT_TRUE(events[1].contains("time"));
}
