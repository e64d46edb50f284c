// The play scene driven headless through the real game: shipped challenges built and entered, the intro,
// shapes dragged onto the targets by injected touches, the win countdown, pause and resume, replay, the
// power-ups, and the teardown on every way out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <algorithm>
#include <set>

#include "appState.h"
#include "modules/androidBackKeyClass.h"
#include "modules/countdownTimer.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/objectControl.h"
#include "modules/targetClass.h"
#include "modules/worldObjects.h"
#include "modules/zoomClass.h"
#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/input/touch.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "support/harness.h"

namespace {

using platform::TouchPhase;
using scenes::ChallengeParams;
using scenes::PlayState;
namespace tbl = modules::gameTblClass;

std::shared_ptr<platform::Text> findText(const platform::Group& g, const std::function<bool(const std::string&)>& match) {
    for (const auto& c : g.children()) {
        if (auto t = std::dynamic_pointer_cast<platform::Text>(c); t && match(t->text())) return t;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto t = findText(*sub, match)) return t;
    }
    return nullptr;
}

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        h.startGame();
        h.stepMs(300);  // past the start-up's cross-fade into the main menu
        scenes::playHooks() = scenes::defaultPlayHooks();
        scenes::playHooks().gameOver = [this](const std::shared_ptr<ChallengeParams>& p) {
            results.push_back(h.now());
            resultParams = p;
        };
    }
    void TearDown() override { scenes::playHooks() = scenes::defaultPlayHooks(); }

    std::shared_ptr<ChallengeParams> enter(int level, int challenge) {
        auto p = std::make_shared<ChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(1);
        return p;
    }
    scenes::ChallengeScene* scene() const {
        return dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName));
    }
    std::shared_ptr<tbl::GameTbl> table() const { return tbl::current(); }
    /// Runs frames until the intro has ended (at most 6 s).
    void runIntro() {
        for (int i = 0; i < 360 && scene() && scene()->state() != PlayState::running; ++i) h.step(1);
        ASSERT_TRUE(scene());
        ASSERT_EQ(scene()->state(), PlayState::running);
    }
    /// A content point of the world.
    platform::Point onScreen(double x, double y) const { return table()->master->localToContent({x, y}); }
    platform::Point centreOf(const platform::DisplayObject& o) const {
        const auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    /// Drags the shape under `key` onto the world point (x, y), holds it there and lets go.
    void dragShapeTo(int key, double x, double y, std::int64_t id = 1) {
        auto shape = table()->object.at(key);
        const auto from = centreOf(*shape);
        const auto to = onScreen(x, y);
        h.touch(TouchPhase::began, id, from.x, from.y);
        for (int i = 1; i <= 10; ++i)
            h.touch(TouchPhase::moved, id, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
        h.stepMs(400);
        h.touch(TouchPhase::ended, id, to.x, to.y);
    }
    /// Runs until the countdown starts (at most `ms`); the engine time then, or a negative one.
    double untilCounting(double ms) {
        const double end = h.now() + ms;
        while (h.now() < end) {
            if (modules::targetClass::isCounting()) return h.now();
            h.step(1);
        }
        return -1;
    }
    std::string hudTargets() const {
        auto t = findText(scene()->view(), [](const std::string& s) { return s.find('/') != std::string::npos; });
        if (!t) return "";
        std::string s = t->text();
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    }
    void screenshot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot(dir / name));
    }

    testsupport::Harness h;
    std::vector<double> results;
    std::shared_ptr<ChallengeParams> resultParams;
};

TEST_F(Play, ABuiltChallengeShowsNoTargetCoveredOfItsZonesAndNothingIsTouchable) {
    enter(1, 3);
    ASSERT_TRUE(scene());
    EXPECT_EQ(scene()->state(), PlayState::intro);
    auto t = table();
    EXPECT_EQ(t->targetCount, 1);
    EXPECT_EQ(hudTargets(), "0/1");
    EXPECT_FALSE(t->canExit);
    EXPECT_FALSE(platform::physics::isRunning());
    EXPECT_EQ(t->stackQueueVars.stackQueueSize, 3);
    EXPECT_EQ(t->objectsAtTop, 3);
    EXPECT_EQ(t->timeTarget, (std::vector<double>{20, 45})) << "rated by time: 20 s for three stars, 45 for two";
    EXPECT_EQ(t->shapeTarget, (std::vector<double>{0, 0}));
    EXPECT_NEAR(t->stage->xScale, 1 / 1.875, 1e-12);
    runIntro();
    EXPECT_TRUE(t->canExit);
    EXPECT_TRUE(platform::physics::isRunning());
    EXPECT_NEAR(t->stage->xScale, appState().defaultZoom, 1e-9);
    EXPECT_NEAR(t->bg[0]->contentBounds().yMax, t->maxY, 1) << "the stage's bottom edge on the screen's";
    h.stepMs(500);
    screenshot("play-1-3.png");
}

TEST_F(Play, CoveringEveryTargetAndLettingGoWinsAfterTheCountdown) {
    enter(1, 1);
    runIntro();
    h.stepMs(300); // the door is open
    dragShapeTo(1, 320, 700);
    const double started = untilCounting(3000);
    ASSERT_GT(started, 0) << "the zone is covered and nothing is held";
    EXPECT_EQ(hudTargets(), "1/1");
    h.stepMs(2000);
    screenshot("play-1-1-countdown.png");
    h.stepMs(5375 - 2000 - 100);
    EXPECT_TRUE(results.empty());
    h.stepMs(200);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0] - started, 4375 + 1000, 40);
    EXPECT_EQ(scene()->state(), PlayState::won);
    EXPECT_FALSE(platform::physics::isRunning());
}

TEST_F(Play, AHoldDuringTheCountdownStopsItAndTheReleaseStartsAgainFromFive) {
    enter(1, 1);
    runIntro();
    h.stepMs(300);
    dragShapeTo(1, 320, 700);
    ASSERT_GT(untilCounting(3000), 0);
    h.stepMs(2000);
    auto t = table();
    auto cd = t->countDown;
    ASSERT_TRUE(cd);
    EXPECT_LT(cd->shown(), 5);
    const auto at = centreOf(*t->object.at(1));
    h.touch(TouchPhase::began, 2, at.x, at.y);
    EXPECT_FALSE(modules::targetClass::isCounting());
    EXPECT_FALSE(cd->isRunning());
    h.stepMs(5000);
    EXPECT_TRUE(results.empty()) << "nothing counts down while the shape is held";
    h.touch(TouchPhase::ended, 2, at.x, at.y);
    const double again = untilCounting(1000);
    ASSERT_GT(again, 0);
    EXPECT_EQ(cd->shown(), 5);
    h.stepMs(5500);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0] - again, 5375, 40);
}

TEST_F(Play, PauseStopsClockPhysicsCountdownAndTransitionsAndResumeGoesOnWhereItWas) {
    std::shared_ptr<ChallengeParams> paused;
    scenes::playHooks().showPauseCard = [&](const std::shared_ptr<ChallengeParams>& p) { paused = p; };
    auto params = enter(1, 5); // rated by time and shapes: the clock runs
    runIntro();
    h.stepMs(300);
    dragShapeTo(1, 320, 380);
    h.stepMs(1500);
    const double clock = modules::gameTimer::getTotalTime();
    EXPECT_GT(clock, 0);
    scene()->pause();
    ASSERT_EQ(paused, params) << "the pause card gets the play's own record";
    EXPECT_EQ(scene()->state(), PlayState::paused);
    EXPECT_FALSE(platform::physics::isRunning());
    auto shape = table()->object.at(1);
    const double y = shape->y;
    h.stepMs(3000);
    EXPECT_DOUBLE_EQ(modules::gameTimer::getTotalTime(), clock) << "a pause adds nothing to the clock";
    EXPECT_DOUBLE_EQ(shape->y, y);
    ASSERT_TRUE(params->onResume);
    params->onResume();
    EXPECT_EQ(scene()->state(), PlayState::running);
    EXPECT_TRUE(platform::physics::isRunning());
    h.stepMs(1000);
    EXPECT_GT(modules::gameTimer::getTotalTime(), clock);
}

TEST_F(Play, PausingDuringTheCountdownFreezesItAndResumeFinishesIt) {
    std::shared_ptr<ChallengeParams> paused;
    scenes::playHooks().showPauseCard = [&](const std::shared_ptr<ChallengeParams>& p) { paused = p; };
    enter(1, 1);
    runIntro();
    h.stepMs(300);
    dragShapeTo(1, 320, 700);
    const double started = untilCounting(3000);
    ASSERT_GT(started, 0);
    h.stepMs(2000);
    const int shown = table()->countDown->shown();
    scene()->pause();
    ASSERT_TRUE(paused);
    h.stepMs(10000);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(table()->countDown->shown(), shown);
    paused->onResume();
    h.stepMs(3375 + 100);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NEAR(results[0] - started, 5375 + 10000, 60);
}

TEST_F(Play, PauseAndReplayDoNothingDuringTheIntroNorOnceWon) {
    int cards = 0;
    scenes::playHooks().showPauseCard = [&](const std::shared_ptr<ChallengeParams>&) { ++cards; };
    enter(1, 1);
    scene()->pause();
    scene()->replay();
    EXPECT_EQ(cards, 0);
    EXPECT_EQ(scene()->state(), PlayState::intro);
    runIntro();
    h.stepMs(300);
    dragShapeTo(1, 320, 700);
    ASSERT_GT(untilCounting(3000), 0);
    h.stepMs(4500);
    EXPECT_EQ(scene()->state(), PlayState::won);
    scene()->pause();
    h.key("back", platform::events::KeyPhase::up);
    scene()->replay();
    h.stepMs(1500);
    EXPECT_EQ(cards, 0);
    EXPECT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
}

TEST_F(Play, ReplayRebuildsAFreshPlayWithTheSameRecord) {
    auto params = enter(1, 2);
    runIntro();
    h.stepMs(300);
    auto first = table();
    dragShapeTo(1, 320, 400);
    h.stepMs(400);
    EXPECT_EQ(first->objectCounter, 1);
    params->starsReward = 2; // as a win would have left it
    scene()->replay();
    EXPECT_TRUE(params->isReload);
    h.key("back", platform::events::KeyPhase::up); // the way out is taken: the back key no longer pauses
    h.stepMs(1500);
    ASSERT_TRUE(scene());
    EXPECT_EQ(scene()->params(), params) << "the very same record";
    EXPECT_FALSE(params->isReload) << "reset by the enter step";
    EXPECT_EQ(params->starsReward, 2);
    auto second = table();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->objectCounter, 0);
    EXPECT_EQ(second->sceneParams, params);
    runIntro();
}

// One case per pack, so that CTest runs the packs side by side.
class PlayPack : public Play, public ::testing::WithParamInterface<int> {};

TEST_P(PlayPack, EveryShippedChallengeBuildsZoomsInAndRunsTenSecondsWithoutLosingABody) {
    int played = 0;
    const int shipped = modules::dataSave::challengeCount(GetParam());
    ASSERT_GT(shipped, 0);
    for (int level = GetParam(); level == GetParam(); ++level) {
        for (int c = 1; c <= modules::dataSave::challengeCount(level); ++c) {
            SCOPED_TRACE(std::to_string(level) + "-" + std::to_string(c));
            enter(level, c);
            runIntro();
            auto t = table();
            auto zoomIn = modules::zoomClass::button(true);
            ASSERT_TRUE(zoomIn);
            const auto at = centreOf(*zoomIn);
            h.tap(at.x, at.y);
            h.stepMs(300);
            EXPECT_NEAR(t->stage->xScale, modules::zoomClass::maxZoom, 1e-9) << "zoomed in";
            std::set<int> keys;
            for (auto& [k, o] : t->object)
                if (std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(o)) keys.insert(k);
            h.stepMs(10000);
            for (int k : keys) {
                ASSERT_TRUE(t->object.count(k)) << "object " << k << " was destroyed";
                auto w = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(t->object.at(k));
                if (w->physicsBody) {
                    EXPECT_FALSE(w->physicsBody->isRemoved()) << "object " << k;
                    const auto p = w->physicsBody->position();
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "object " << k;
                }
            }
            ++played;
            platform::scenes().removeScene(scenes::challengeSceneName);
            h.step(1);
        }
    }
    EXPECT_EQ(played, shipped);
}

INSTANTIATE_TEST_SUITE_P(Packs, PlayPack, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "pack" + std::to_string(i.param); });

} // namespace
