/*
 * Drives the loading and reload scenes frame by frame and checks what they hand on: which scene
 * becomes current, after how long, which old scene is removed and which music fades. In most tests
 * they lead to a ProbeScene, registered under two names, which notes its builds, entries and
 * removals in the static members of Probe. Records travel as shared pointers, so a test can change
 * a field after a scene has entered and see the change at the next entry. Loading holds the
 * set-up, and the parameterised fixtures LoadingFades and Reload derive from it.
 */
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
#include "scenes/loadingScene.h"
#include "scenes/theReloadScene.h"
#include "support/gameSounds.h"
#include "support/harness.h"

namespace audio = platform::audio;
using scenes::LoadingParams;
using scenes::ReloadParams;

namespace {

// The heavy scene's own record; `note` stands for a field a card writes before a replay.
struct PlayRecord : platform::SceneParams {
    int level = 0;
    int challenge = 0;
    int note = 0;
};
std::shared_ptr<PlayRecord> playRecord(int level, int challenge) {
    auto r = std::make_shared<PlayRecord>();
    r->level = level;
    r->challenge = challenge;
    return r;
}

// What one entry was handed, and the note it read from it when it entered.
struct Entry {
    platform::ParamsPtr record;
    // -1 means that no PlayRecord arrived; a record with an untouched note gives 0.
    int noteSeen = -1;
};

// A stand-in for a heavy scene: counts how often it is built and keeps what each entry was handed.
struct Probe {
    // Static because the scene manager holds the scene instances, not the test; both registered
    // names add to the same counters.
    static inline int creates = 0;
    static inline int destroys = 0;
    static inline std::vector<Entry> entries;
    static void reset() {
        creates = destroys = 0;
        entries.clear();
    }
};

class ProbeScene : public platform::Scene {
public:
    void create(const platform::ParamsPtr&) override { ++Probe::creates; }
    void enter(const platform::ParamsPtr& params) override {
        const auto* r = platform::paramsAs<PlayRecord>(params);
        // The note is copied now, since later writes go through the same shared record and would
        // show up in earlier entries too.
        Probe::entries.push_back({params, r ? r->note : -1});
    }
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
        // The counters outlive a test, so they are cleared before the first scene is entered.
        Probe::reset();
        modules::dataSave::gameData() = {{"options", {{"music", true}, {"sound", true}}}};
        modules::androidBackKeyClass::resetForTest();
        modules::androidBackKeyClass::start();
    }
    void TearDown() override { modules::androidBackKeyClass::resetForTest(); }

    // Any effect other than none runs for 250 ms, so a caller must step past that before the
    // change of scene is over.
    void go(const std::string& name, platform::ParamsPtr params = nullptr,
            platform::SceneEffect effect = platform::SceneEffect::none) {
        platform::scenes().gotoScene(name, {effect, effect == platform::SceneEffect::none ? 0.0 : 250.0,
                                            std::move(params)});
    }
    static std::shared_ptr<LoadingParams> loading(std::string next, double timeToUse = 500) {
        auto p = std::make_shared<LoadingParams>();
        p->nextScene = std::move(next);
        p->timeToUse = timeToUse;
        return p;
    }
    std::string current() const { return platform::scenes().currentName(); }

    testsupport::Harness h_;
    support::GameSounds sounds_;
};

struct FadeCase {
    const char* name;
    const char* nextScene;
    bool isReload;
    bool menuFades;
    bool levelFades;
};
// GoogleTest finds this by argument type and prints the case name rather than the raw bytes of the
// struct.
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.name; }

class LoadingFades : public Loading, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(LoadingFades, TheMusicFadesAsTheNextSceneNeeds) {
    const FadeCase& c = GetParam();
    SOUND_CLASS.playLevelMusic();
    SOUND_CLASS.playMenuMusic();
    // Both channels must be active first, otherwise a channel that does not fade would prove
    // nothing.
    ASSERT_TRUE(audio::isChannelActive(1) && audio::isChannelActive(2));
    // A minute of loading time keeps this screen current while the fades are looked at.
    auto params = loading(c.nextScene, 60000);
    params->isReload = c.isReload;
    go("scenes.loadingScene", params);
    h_.step(2);
    ASSERT_EQ(current(), "scenes.loadingScene");
    EXPECT_EQ(audio::isChannelFading(1), c.menuFades);
    EXPECT_EQ(audio::isChannelFading(2), c.levelFades);
}

// Channel 1 carries the menu music and channel 2 the level music. On the way to either selection
// scene only the level music fades, a first play fades both, and a replay leaves the level music
// running.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadingFades,
    ::testing::Values(FadeCase{"toTheMap", "scenes.levelSelectScene", false, false, true},
                      FadeCase{"toTheGrid", "scenes.challengeSelectScene", false, false, true},
                      FadeCase{"toAPlay", "scenes.challengeScene", false, true, true},
                      FadeCase{"aReplay", "scenes.challengeScene", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, ItShowsTheLoadingTextThenEntersTheNextSceneWithItsOwnRecord) {
    auto record = playRecord(2, 7);
    auto params = std::make_shared<LoadingParams>();
    params->nextScene = play;
    params->sceneParams = record;
    go("scenes.loadingScene", params);
    h_.step(1);
    auto* loading = platform::scenes().find("scenes.loadingScene");
    ASSERT_TRUE(loading);
    // The cast gives null when this child is not a text, and the ASSERT then ends the test before
    // the pointer is used.
    auto text = std::dynamic_pointer_cast<platform::Text>(loading->view().child(1));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), modules::languages::getText("loading"));
    EXPECT_EQ(text->options().font, appState().font);
    EXPECT_DOUBLE_EQ(text->options().fontSize, 1.2 * appState().currentFontSize);
    EXPECT_EQ(h_.pixel(5, 5), (platform::Color{0, 0, 0, 1}));

    // With the first frame added, 400 ms still falls short of the default 500, and the next 150 ms
    // goes past it.
    h_.stepMs(400);
    EXPECT_EQ(current(), "scenes.loadingScene") << "500 ms when timeToUse is absent";
    h_.stepMs(150);
    EXPECT_EQ(current(), play);
    ASSERT_EQ(Probe::entries.size(), 1u);
    EXPECT_EQ(Probe::entries[0].record, record) << "the very same record, not a copy";
    h_.step(2);
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.loadingScene")) << "it removes itself once it has exited";
}

// The wait follows timeToUse: still loading after about 900 ms, moved on after about 1050.
TEST_F(Loading, WithoutSceneParamsTheNextSceneGetsNoRecordAfterTimeToUse) {
    go("scenes.loadingScene", loading(play, 1000));
    h_.stepMs(900);
    EXPECT_EQ(current(), "scenes.loadingScene");
    h_.stepMs(150);
    ASSERT_EQ(Probe::entries.size(), 1u);
    EXPECT_EQ(Probe::entries[0].record, nullptr);
}

TEST_F(Loading, SceneToKillGoesAsSoonAsTheScreenIsUp) {
    go(other);
    h_.step(2);
    auto params = loading(play, 1000);
    params->sceneToKill = other;
    go("scenes.loadingScene", params);
    h_.step(1);
    EXPECT_FALSE(platform::scenes().isLoaded(other));
    // Only the other scene has been built so far, so the one removal must be its own.
    EXPECT_EQ(Probe::destroys, 1);
}

TEST_F(Loading, TwoReplaysInARowBothRebuildThePlayWithTheSameRecord) {
    auto record = playRecord(1, 3);
    go(play, record);
    h_.step(2);
    for (int round = 1; round <= 2; ++round) {
        record->note = round;  // written while the play is up, as its pause card does
        auto replay = loading(play);
        replay->sceneToKill = play;
        replay->isReload = true;
        // Taken from the running scene rather than from the local variable, so the check also
        // covers that the scene still holds the shared record.
        replay->sceneParams = platform::scenes().current()->params();
        go("scenes.loadingScene", replay, platform::SceneEffect::crossFade);
        // Covers the 250 ms cross-fade and the 500 ms of loading, 750 ms together, with 100 ms to
        // spare.
        h_.stepMs(300 + 550);
        ASSERT_EQ(current(), play) << "round " << round;
        EXPECT_EQ(Probe::entries.back().record, record) << "round " << round;
        EXPECT_EQ(Probe::entries.back().noteSeen, round) << "the rebuilt play sees the field written before";
    }
    // Three builds are the first entry plus one for each replay; the two removals are the plays
    // that the replays replaced.
    EXPECT_EQ(Probe::creates, 3);
    EXPECT_EQ(Probe::destroys, 2);
}

TEST_F(Loading, TheBackKeyJustSoundsWhileTheScreenIsUp) {
    go("scenes.loadingScene", loading(play, 1000));
    h_.step(1);
    // The key must be reported as handled and play exactly one sound, without cutting the loading
    // short.
    EXPECT_TRUE(platform::events::dispatchKey({"back", platform::events::KeyPhase::up}));
    EXPECT_EQ(sounds_.playing(), std::vector<std::string>{"button"});
    h_.step(2);
    EXPECT_EQ(current(), "scenes.loadingScene");
}

TEST_F(Loading, AScreenTakenAwayEarlySendsNobodyOnward) {
    go("scenes.loadingScene", loading(play));
    h_.step(1);
    // The screen goes while its 500 ms wait is still pending. The 700 ms below runs past that
    // moment, so a timer left alive would show itself by building the play scene.
    platform::scenes().removeAll();
    go(other);
    h_.stepMs(700);
    EXPECT_EQ(current(), other);
    EXPECT_EQ(Probe::creates, 1) << "only the other scene was built";
}

struct ReloadCase {
    const char* name;
    bool remove;
};
void PrintTo(const ReloadCase& c, std::ostream* os) { *os << c.name; }

class Reload : public Loading, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(Reload, EntersTheSceneAgainWithTheSameRecordBuildingItAfreshOnlyWhenRemoveIsTrue) {
    auto record = playRecord(1, 1);
    go(play, record);
    h_.step(2);
    // Written after the first entry, so the second entry can see 7 only by reading the live
    // record.
    record->note = 7;
    auto params = std::make_shared<ReloadParams>();
    params->scene = play;
    params->remove = GetParam().remove;
    params->params = platform::scenes().current()->params();
    go("scenes.theReloadScene", params);
    h_.stepMs(400);
    EXPECT_EQ(current(), play);
    EXPECT_EQ(Probe::creates, GetParam().remove ? 2 : 1);
    // There are two entries in both cases: with remove false the existing instance is entered
    // again, which is why the build count stays at 1.
    ASSERT_EQ(Probe::entries.size(), 2u);
    EXPECT_EQ(Probe::entries[1].record, record) << "the very same record, not a copy";
    EXPECT_EQ(Probe::entries[1].noteSeen, 7);
    EXPECT_FALSE(platform::scenes().isLoaded("scenes.theReloadScene"));
    EXPECT_TRUE(modules::androidBackKeyClass::hasCallback());
}

INSTANTIATE_TEST_SUITE_P(Cases, Reload,
                         ::testing::Values(ReloadCase{"removeTrue", true}, ReloadCase{"removeFalse", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loading, TheEmptyTemplateIsRegistered) {
    EXPECT_TRUE(platform::isSceneRegistered("scenes.emptyScene"));
    go("scenes.emptyScene");
    h_.step(1);
    EXPECT_EQ(current(), "scenes.emptyScene");
}

} // namespace
