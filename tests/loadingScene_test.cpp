#include <gtest/gtest.h>

#include "appState.h"
#include "modules/androidBackKeyClass.h"
#include "modules/dataSave.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/audio/audio.h"
#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/scene/scene.h"
#include "support/gameSounds.h"
#include "support/harness.h"

namespace audio = platform::audio;
using nlohmann::json;

namespace {

// A stand-in for a heavy scene: counts how often it is built and keeps what each entry was handed.
struct Probe {
    static inline int creates = 0;
    static inline int destroys = 0;
    static inline std::vector<json> entries;
    static void reset() {
        creates = destroys = 0;
        entries.clear();
    }
};

class ProbeScene : public platform::Scene {
public:
    void create(platform::Params&) override { ++Probe::creates; }
    void enter(platform::Params& params) override { Probe::entries.push_back(params); }
    void destroy() override { ++Probe::destroys; }
};

constexpr const char* play = "test.playScene";
constexpr const char* other = "test.otherScene";

class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        testsupport::Harness::registerScene<ProbeScene>(play);
        testsupport::Harness::registerScene<ProbeScene>(other);
        Probe::reset();
        modules::dataSave::gameData() = {{"options", {{"music", true}, {"sound", true}}}};
        modules::androidBackKeyClass::resetForTest();
        modules::androidBackKeyClass::start();
    }
    void TearDown() override { modules::androidBackKeyClass::resetForTest(); }

    void go(const std::string& name, json params, const std::string& effect = "") {
        platform::scenes().gotoScene(name, {effect, effect.empty() ? 0.0 : 250.0, platform::makeParams(std::move(params))});
    }
    std::string current() const { return platform::scenes().currentName(); }

    testsupport::Harness h_;
    support::GameSounds sounds_;
};

struct FadeCase {
    const char* name;
    const char* nextScene;
    json isReload;
    bool menuFades;
    bool levelFades;
};
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class LoadingFades : public Loading, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(LoadingFades, TheMusicFadesAsTheNextSceneNeeds) {
    const FadeCase& c = GetParam();
    SOUND_CLASS.playLevelMusic();
    SOUND_CLASS.playMenuMusic();
    ASSERT_TRUE(audio::isChannelActive(1) && audio::isChannelActive(2));
    json params = {{"nextScene", c.nextScene}, {"timeToUse", 60000}};
    if (!c.isReload.is_null()) params["isReload"] = c.isReload;
    go("scenes.loadingScene", params);
    h_.step(2);
    ASSERT_EQ(current(), "scenes.loadingScene");
    EXPECT_EQ(audio::isChannelFading(1), c.menuFades);
    EXPECT_EQ(audio::isChannelFading(2), c.levelFades);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingFades,
    ::testing::Values(FadeCase{"toTheMap", "scenes.levelSelectScene", nullptr, false, true},
                      FadeCase{"toTheGrid", "scenes.challengeSelectScene", nullptr, false, true},
                      FadeCase{"toAPlay", "scenes.challengeScene", nullptr, true, true},
                      FadeCase{"aReplay", "scenes.challengeScene", true, true, false},
                      FadeCase{"reloadNotTrue", "scenes.challengeScene", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, ItShowsTheLoadingTextThenEntersTheNextSceneWithItsParameters) {
    go("scenes.loadingScene", {{"nextScene", play}, {"sceneParams", {{"level", 2}, {"challenge", 7}}}});
    h_.step(1);
    auto* loading = platform::scenes().find("scenes.loadingScene");
    ASSERT_TRUE(loading);
    auto text = std::dynamic_pointer_cast<platform::Text>(loading->view().child(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), modules::languages::getText("loading"));
    EXPECT_EQ(text->options().font, appState().font);
    EXPECT_DOUBLE_EQ(text->options().fontSize, 1.2 * appState().currentFontSize);
    EXPECT_EQ(h_.pixel(5, 5), (platform::Color{0, 0, 0, 1}));

    h_.stepMs(400);
    EXPECT_EQ(current(), "scenes.loadingScene") << "500 ms when timeToUse is absent";
    h_.stepMs(150);
    EXPECT_EQ(current(), play);
    ASSERT_EQ(Probe::entries.size(), 1u);
    EXPECT_EQ(Probe::entries[0], (json{{"level", 2}, {"challenge", 7}}));
    h_.step(2);
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.loadingScene")) << "it removes itself once it has exited";
}

TEST_F(Loading, WithoutSceneParamsTheNextSceneGetsAnEmptyRecordAfterTimeToUse) {
    go("scenes.loadingScene", {{"nextScene", play}, {"timeToUse", 1000}});
    h_.stepMs(900);
    EXPECT_EQ(current(), "scenes.loadingScene");
    h_.stepMs(150);
    ASSERT_EQ(Probe::entries.size(), 1u);
    EXPECT_EQ(Probe::entries[0], json::object());
}

TEST_F(Loading, SceneToKillGoesAsSoonAsTheScreenIsUp) {
    go(other, json::object());
    h_.step(2);
    go("scenes.loadingScene", {{"nextScene", play}, {"sceneToKill", other}, {"timeToUse", 1000}});
    h_.step(1);
    EXPECT_FALSE(platform::scenes().isLoaded(other));
    EXPECT_EQ(Probe::destroys, 1);
}

TEST_F(Loading, TwoReplaysInARowBothRebuildThePlay) {
    const json replay = {{"nextScene", play}, {"sceneToKill", play}, {"isReload", true}, {"timeToUse", 500},
                         {"sceneParams", {{"level", 1}, {"challenge", 3}}}};
    go(play, {{"level", 1}, {"challenge", 3}});
    h_.step(2);
    for (int round = 0; round < 2; ++round) {
        go("scenes.loadingScene", replay, "crossFade");
        h_.stepMs(300 + 550);
        ASSERT_EQ(current(), play) << "round " << round;
    }
    EXPECT_EQ(Probe::creates, 3);
    EXPECT_EQ(Probe::destroys, 2);
    EXPECT_EQ(Probe::entries.back(), (json{{"level", 1}, {"challenge", 3}}));
}

TEST_F(Loading, TheBackKeyJustSoundsWhileTheScreenIsUp) {
    go("scenes.loadingScene", {{"nextScene", play}, {"timeToUse", 1000}});
    h_.step(1);
    EXPECT_TRUE(platform::events::dispatchKey({"back", "up"}));
    EXPECT_EQ(sounds_.playing(), std::vector<std::string>{"button"});
    h_.step(2);
    EXPECT_EQ(current(), "scenes.loadingScene");
}

TEST_F(Loading, AScreenTakenAwayEarlySendsNobodyOnward) {
    go("scenes.loadingScene", {{"nextScene", play}, {"timeToUse", 500}});
    h_.step(1);
    platform::scenes().removeAll();
    go(other, json::object());
    h_.stepMs(700);
    EXPECT_EQ(current(), other);
    EXPECT_EQ(Probe::creates, 1) << "only the other scene was built";
}

struct ReloadCase {
    const char* name;
    json remove;
    bool rebuilt;
};
void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

class Reload : public Loading, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reload, EntersTheSceneAgainBuildingItAfreshOnlyWhenRemoveIsTrue) {
    go(play, {{"challenge", 1}});
    h_.step(2);
    json params = {{"scene", play}, {"params", {{"challenge", 2}}}};
    if (!GetParam().remove.is_null()) params["remove"] = GetParam().remove;
    go("scenes.theReloadScene", params);
    h_.stepMs(400);
    EXPECT_EQ(current(), play);
    EXPECT_EQ(Probe::creates, GetParam().rebuilt ? 2 : 1);
    ASSERT_EQ(Probe::entries.size(), 2u);
    EXPECT_EQ(Probe::entries[1], (json{{"challenge", 2}}));
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.theReloadScene"));
    EXPECT_TRUE(modules::androidBackKeyClass::hasCallback());
}

INSTANTIATE_TEST_SUITE_P(Cases, Reload,
                         ::testing::Values(ReloadCase{"removeTrue", true, true}, ReloadCase{"removeFalse", false, false},
                                           ReloadCase{"removeText", "true", false},
                                           ReloadCase{"removeAbsent", nullptr, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, TheEmptyTemplateIsRegistered) {
    EXPECT_TRUE(platform::isSceneRegistered("scenes.emptyScene"));
    go("scenes.emptyScene", json::object());
    h_.step(1);
    EXPECT_EQ(current(), "scenes.emptyScene");
}

} // namespace
