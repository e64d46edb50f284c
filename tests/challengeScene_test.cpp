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
#include "modules/powerups/crosshair.h"
#include "playWorld.h"
#include "scenes/loadingScene.h"
#include "support/harness.h"

namespace {

using platform::TouchPhase;
using scenes::ChallengeParams;
using scenes::PlayState;
namespace tbl = modules::gameTblClass;

// Searches depth first in child order and returns the first match, or null when no text in the
// tree fits.
std::shared_ptr<platform::Text> findText(const platform::Group& g, const std::function<bool(const std::string&)>& match) {
    for (const auto& c : g.children()) {
        if (auto t = std::dynamic_pointer_cast<platform::Text>(c); t && match(t->text())) return t;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto t = findText(*sub, match)) return t;
    }
    return nullptr;
}

// Runs the whole game in a harness and replaces the game-over hook with a recorder, so a win
// leaves its time in `results` and its record in `resultParams` for the test to check.
class Play : public ::testing::Test {
protected:
    void SetUp() override {
        h.startGame();
        h.stepMs(300);  // past the start-up's cross-fade into the main menu
        // Set to the defaults first, so that just the hooks a test replaces differ. Tests that
        // need the pause card's record put in showPauseCard themselves.
        scenes::playHooks() = scenes::defaultPlayHooks();
        scenes::playHooks().gameOver = [this](const std::shared_ptr<ChallengeParams>& p) {
            results.push_back(h.now());
            resultParams = p;
        };
    }
    // The hooks outlive the fixture, and the game-over one captures `this`; left in place it would
    // point at a destroyed object.
    void TearDown() override { scenes::playHooks() = scenes::defaultPlayHooks(); }

    // Enters without a transition and runs one frame, which leaves the play built and at the start
    // of its intro. The returned record is the one the play itself uses, so a test can read
    // results and callbacks from it.
    std::shared_ptr<ChallengeParams> enter(int level, int challenge) {
        auto p = std::make_shared<ChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(1);
        return p;
    }
    // Null once the scene is removed. Looked up anew on every call, because a replay puts another
    // scene object in its place.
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
    // The centre of the bounding box in content coordinates, ready to be used as a touch point.
    platform::Point centreOf(const platform::DisplayObject& o) const {
        const auto b = o.contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    /// Drags the shape under `key` onto the world point (x, y), holds it there and lets go.
    void dragShapeTo(int key, double x, double y, std::int64_t id = 1) {
        // Throws if there is no object under `key`. The finger goes down on the shape's centre, so
        // the centre is what ends up at (x, y).
        auto shape = table()->object.at(key);
        const auto from = centreOf(*shape);
        const auto to = onScreen(x, y);
        // Ten moves of a tenth of the way each, as a finger would slide, rather than one jump. The
        // hold before the release gives the shape frames in which to follow.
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
            // Checked before the step, so a countdown that is already running is reported with the
            // current time.
            if (modules::targetClass::isCounting()) return h.now();
            h.step(1);
        }
        return -1;
    }
    std::string hudTargets() const {
        // Takes the first text with a slash in it as the target counter.
        auto t = findText(scene()->view(), [](const std::string& s) { return s.find('/') != std::string::npos; });
        if (!t) return "";
        std::string s = t->text();
        // Strips the spaces, so "0 / 1" and "0/1" compare alike.
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    }
    void screenshot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot(dir / name));
    }

    testsupport::Harness h;
    // Engine time of each game-over call, so its size also tells how often the play ended.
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
    // Physics stands still until the intro ends, so nothing can fall while the view is still
    // moving.
    EXPECT_FALSE(platform::physics::isRunning());
    EXPECT_EQ(t->stackQueueVars.stackQueueSize, 3);
    EXPECT_EQ(t->objectsAtTop, 3);
    EXPECT_EQ(t->timeTarget, (std::vector<double>{20, 45})) << "rated by time: 20 s for three stars, 45 for two";
    EXPECT_EQ(t->shapeTarget, (std::vector<double>{0, 0}));
    // The intro starts zoomed out, at a scale of about 0.533, and ends at the default zoom checked
    // below.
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
    // Together with the 2000 ms above this comes to 5275 ms after the start, just short of the end
    // at 5375. The next 200 ms step over it, so the win is caught neither early nor late.
    h.stepMs(5375 - 2000 - 100);
    EXPECT_TRUE(results.empty());
    h.stepMs(200);
    ASSERT_EQ(results.size(), 1u);
    // 4375 ms of countdown and another 1000 until the game-over hook is called. The tolerance of
    // 40 ms is a little over two frames.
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
    // A second finger id, as the first one was released at the end of the drag.
    h.touch(TouchPhase::began, 2, at.x, at.y);
    // No frame runs between the touch and these checks: the touch handling itself has to stop the
    // countdown.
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
    // The full 5375 ms counted from the second start; the 2000 ms that ran before the hold are not
    // credited.
    EXPECT_NEAR(results[0] - again, 5375, 40);
}

TEST_F(Play, PauseStopsClockPhysicsCountdownAndTransitionsAndResumeGoesOnWhereItWas) {
    std::shared_ptr<ChallengeParams> paused;
    // Keeps the record instead of showing a card. The test then plays the card's part by calling
    // onResume.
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
    // The shape's height is read after the pause and compared 3 s later, so physics or a
    // transition still running would show as a difference.
    const double y = shape->y;
    h.stepMs(3000);
    EXPECT_DOUBLE_EQ(modules::gameTimer::getTotalTime(), clock) << "a pause adds nothing to the clock";
    EXPECT_DOUBLE_EQ(shape->y, y);
    // pause() is what fills in the callback; the record was entered without one.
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
    // 2000 ms of the 5375 had run before the pause, which leaves 3375, plus 100 as a margin.
    h.stepMs(3375 + 100);
    ASSERT_EQ(results.size(), 1u);
    // The 10 s of pause are added to the normal length in full. The tolerance is wider than in the
    // plain win, because the stop and the restart can each shift the end by a frame.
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
    // Falls between the end of the countdown at 4375 ms and the game-over hook at 5375: the play
    // is won but the scene has not been left, which is when pause, the back key and replay must be
    // ignored.
    h.stepMs(4500);
    EXPECT_EQ(scene()->state(), PlayState::won);
    scene()->pause();
    h.key("back", platform::events::KeyPhase::up);
    scene()->replay();
    h.stepMs(1500);
    EXPECT_EQ(cards, 0);
    // Long enough for a replay to have changed scenes, had it been accepted.
    EXPECT_EQ(platform::scenes().currentName(), scenes::challengeSceneName);
}

TEST_F(Play, ReplayRebuildsAFreshPlayWithTheSameRecord) {
    auto params = enter(1, 2);
    runIntro();
    h.stepMs(300);
    // Holding the old table keeps its memory from being reused, so comparing the two pointers
    // later really tells two plays apart.
    auto first = table();
    dragShapeTo(1, 320, 400);
    h.stepMs(400);
    // A shape dropped into the play is counted; the new play has to start from 0 again.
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
    // The condition lets the loop run exactly once, for the pack given as the parameter.
    for (int level = GetParam(); level == GetParam(); ++level) {
        for (int c = 1; c <= modules::dataSave::challengeCount(level); ++c) {
            SCOPED_TRACE(std::to_string(level) + "-" + std::to_string(c));
            enter(level, c);
            runIntro();
            auto t = table();
            auto zoomIn = modules::zoomClass::button(true);
            ASSERT_TRUE(zoomIn);
            const auto at = centreOf(*zoomIn);
            // One tap on the button is enough to go from the default zoom to the largest.
            h.tap(at.x, at.y);
            h.stepMs(300);
            EXPECT_NEAR(t->stage->xScale, modules::zoomClass::maxZoom, 1e-9) << "zoomed in";
            // The keys are noted before the 10 s run, so an object destroyed during it is missed
            // afterwards. Table entries that are not a WorldObject are not followed.
            std::set<int> keys;
            for (auto& [k, o] : t->object)
                if (std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(o)) keys.insert(k);
            h.stepMs(10000);
            for (int k : keys) {
                ASSERT_TRUE(t->object.count(k)) << "object " << k << " was destroyed";
                auto w = std::dynamic_pointer_cast<modules::worldObjects::WorldObject>(t->object.at(k));
                // Not every object has a body; for those it is enough that they are still in the
                // table.
                if (w->physicsBody) {
                    EXPECT_FALSE(w->physicsBody->isRemoved()) << "object " << k;
                    const auto p = w->physicsBody->position();
                    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << "object " << k;
                }
            }
            ++played;
            // Taken down with a frame to spare, so the next challenge is not entered on top of
            // this one.
            platform::scenes().removeScene(scenes::challengeSceneName);
            h.step(1);
        }
    }
    // Compares the plays that reached the end of the loop body with the number the game data holds
    // for the pack.
    EXPECT_EQ(played, shipped);
}

// Range excludes its upper end, so this covers packs 1 to 8, named pack1 to pack8.
INSTANTIATE_TEST_SUITE_P(Packs, PlayPack, ::testing::Range(1, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "pack" + std::to_string(i.param); });

// ---- plays of records made here, entered as the editor's test play enters them ----

using playworld::rectangleRow;
using playworld::settingsRow;
using playworld::userRow;

// Enters a play from a record built in the test instead of shipped data. testMode makes the play
// take the editor's way out, and `rebuilt` counts how often the editor's callback was called.
class TestPlay : public Play {
protected:
    std::shared_ptr<ChallengeParams> enterRecord(modules::importData::ChallengeRecord record) {
        auto p = std::make_shared<ChallengeParams>();
        p->testMode = true;
        p->levelData = std::move(record);
        p->addShapeAfterTest = [this] { ++rebuilt; };
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(1);
        return p;
    }
    // Two boxes centred on x 320 at the visible top + 137: box centres x 260 and 380.
    static modules::importData::ChallengeRecord twoBoxes(const std::string& item1, const std::string& sheet1,
                                                          const std::string& item2, const std::string& sheet2) {
        // The two settings rows also carry the contents of the two boxes, and a kinematic bar is
        // row 3. A row that a test appends therefore gets key 4.
        return {settingsRow("user", sheet1, item1, "top", "horizontal", 2), settingsRow("user", sheet2, item2, "top", "horizontal", 2),
                rectangleRow("world", "friendly", 320, 800, 600, 30, "kinematic")};
    }
    // Boxes are 120 apart and centred on x 320, hence 260 and 380. The height follows the top of
    // the visible area, so it is valid once the table exists.
    platform::Point box(int i) const { return {i == 1 ? 260.0 : 380.0, table()->minY + 137}; }
    int rebuilt = 0;
};

TEST_F(TestPlay, AnEliminateThatLeavesNothingHeldLetsTheCountdownStart) {
    auto record = twoBoxes("99-4", "2", "1-1", "1");
    // Its underside is at y 780 and the bar's top at 785, so it drops 5 units and comes to rest on
    // the bar.
    record.push_back(rectangleRow("world", "friendly", 320, 740, 80, 80, "dynamic"));
    enterRecord(record); // no target zone: the countdown starts once nothing is held
    runIntro();
    h.stepMs(300);
    auto t = table();
    ASSERT_EQ(t->targetCount, 0);
    auto item = std::dynamic_pointer_cast<modules::objectControl::UserShape>(t->object.at(1));
    ASSERT_TRUE(item);
    const auto from = box(1);
    h.touch(TouchPhase::began, 1, from.x, from.y);
    h.touch(TouchPhase::moved, 1, from.x, from.y + 60); // handed off: a crosshair instead
    h.touch(TouchPhase::ended, 1, from.x, from.y + 60);
    // An unchecked cast: it holds because the first box contains the "99-4" item, whose special is
    // a crosshair. Putting another item there would make it invalid.
    auto eliminate = std::static_pointer_cast<modules::powerups::Crosshair>(item->mySpecial);
    ASSERT_TRUE(eliminate);
    auto cross = eliminate->crosshair();
    ASSERT_TRUE(cross);
    const auto c = centreOf(*cross);
    const auto target = centreOf(*t->object.at(4));
    // The crosshair is dragged with a finger of its own, since the one that pulled the item out
    // has been lifted.
    h.touch(TouchPhase::began, 2, c.x, c.y);
    for (int i = 1; i <= 8; ++i)
        h.touch(TouchPhase::moved, 2, c.x + (target.x - c.x) * i / 8, c.y + (target.y - c.y) * i / 8);
    // Gives the crosshair time over the box to arm; it is the release that then eliminates it.
    // Until then the finger counts as a hold and keeps the countdown from starting.
    h.stepMs(200);
    ASSERT_TRUE(eliminate->armed());
    EXPECT_FALSE(modules::targetClass::isCounting());
    h.touch(TouchPhase::ended, 2, target.x, target.y);
    h.stepMs(100);
    EXPECT_FALSE(t->object.count(4)) << "eliminated";
    EXPECT_FALSE(t->touches);
    EXPECT_TRUE(modules::targetClass::isCounting()) << "nothing is held any more";
}

TEST_F(TestPlay, ASecondGravityItemAddsTenSecondsAndTheEndOfThePlayRestoresGravity) {
    // Three gravity items in three boxes (centres x 200, 320, 440), and a free zone: no countdown.
    enterRecord({settingsRow("user", "2", "99-3", "top", "horizontal", 3), settingsRow("user", "2", "99-3", "top", "horizontal", 3),
                 userRow("99-3", "2"), rectangleRow("world", "friendly", 320, 800, 600, 30, "kinematic"),
                 rectangleRow("target", "target", 320, 600, 80, 40)});
    runIntro();
    h.stepMs(300);
    const double y = table()->minY + 137;
    const double normal = appState().defaultGravity;
    EXPECT_DOUBLE_EQ(platform::physics::gravity().y, normal);
    h.tap(200, y); // a gravity item acts on the release of its finger
    const double first = h.now();
    // The item cuts gravity to a twentieth of its normal value.
    EXPECT_NEAR(platform::physics::gravity().y, normal * 0.05, 1e-9);
    h.stepMs(5000);
    h.tap(320, y);
    EXPECT_FALSE(table()->object.count(2) && !table()->object.at(2)->isRemoved()) << "used";
    // Measured from the first tap, whatever time the second one took. The second item came 5 s in:
    // had it merely restarted the 10 s, the effect would have ended at 15 s, but it is still on at
    // 19.5 s and gone at 20.5 s.
    h.stepMs(first + 19500 - h.now());
    EXPECT_NEAR(platform::physics::gravity().y, normal * 0.05, 1e-9) << "20 s in all";
    h.stepMs(1000);
    EXPECT_DOUBLE_EQ(platform::physics::gravity().y, normal);

    // A play left while the effect runs leaves the world's gravity as it found it.
    h.tap(440, y);
    EXPECT_NEAR(platform::physics::gravity().y, normal * 0.05, 1e-9);
    // Removes the scene with the effect still active, so restoring gravity falls to the teardown
    // and not to the effect's own timer.
    platform::scenes().removeScene(scenes::challengeSceneName);
    h.step(1);
    EXPECT_DOUBLE_EQ(platform::physics::gravity().y, normal);
}

TEST_F(TestPlay, PauseReturnsToTheEditorAndTheExitHandsItBackItsBodies) {
    enterRecord(twoBoxes("1-1", "1", "1-2", "1"));
    runIntro();
    EXPECT_TRUE(table()->levelName.empty()) << "a test play has no name";
    // In test mode pausing leaves the play for the loading scene and calls addShapeAfterTest once,
    // which is what `rebuilt` counts.
    scene()->pause();
    h.stepMs(300);
    EXPECT_EQ(platform::scenes().currentName(), scenes::loadingSceneName);
    EXPECT_EQ(rebuilt, 1);
    h.stepMs(600);
    EXPECT_FALSE(platform::scenes().isLoaded(scenes::challengeSceneName)) << "removed 500 ms after it left";
    EXPECT_FALSE(tbl::exists());
}

// Field texts as they might stand in a damaged record, and the number of boxes the play should end
// up with.
struct BadRecordCase {
    const char* name;
    std::string size, limit3, limit2, position;
    int boxes;
};
class BadRecord : public TestPlay, public ::testing::WithParamInterface<BadRecordCase> {};

TEST_P(BadRecord, PlaysWithDefaults) {
    const auto& c = GetParam();
    auto record = twoBoxes("1-1", "1", "1-2", "1");
    // Position and size go into both settings rows alike. The limits share one column instead: the
    // first row holds the one for two stars, the second the one for three.
    for (auto* row : {&record[0], &record[1]}) {
        (*row)[3] = c.position;
        (*row)[5] = c.size;
    }
    record[0][45] = c.limit2;
    record[1][45] = c.limit3;
    enterRecord(record);
    auto t = table();
    // An empty, wordy or too large size falls back to 5 boxes, while a valid 2 is kept even if
    // another field is bad. An unknown position becomes "top".
    EXPECT_EQ(t->stackQueueVars.stackQueueSize, c.boxes);
    EXPECT_EQ(t->stackQueueVars.stackQueuePos, "top");
    EXPECT_EQ(t->shapeTarget.size(), 2u);
    runIntro();
    h.stepMs(2000);
    // Bad fields must not stop the play later on either, so it runs for 2 s after the intro.
    EXPECT_EQ(scene()->state(), PlayState::running);
}

INSTANTIATE_TEST_SUITE_P(Fields, BadRecord,
                         ::testing::Values(BadRecordCase{"emptySize", "", "3", "5", "top", 5},
                                           BadRecordCase{"wordSize", "many", "3", "5", "top", 5},
                                           BadRecordCase{"sizeTooLarge", "9", "3", "5", "top", 5},
                                           BadRecordCase{"limitsNotNumbers", "2", "x", "", "top", 2},
                                           BadRecordCase{"unknownPosition", "2", "3", "5", "side", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Play, RemovingEverySceneDuringTheCountdownTearsThePlayDown) {
    enter(1, 1);
    runIntro();
    h.stepMs(300);
    dragShapeTo(1, 320, 700);
    ASSERT_GT(untilCounting(3000), 0);
    // The scene goes without a pause, a replay or a win, so its own teardown has to stop the
    // countdown and discard the table.
    platform::scenes().removeAll(); // as the error handler does
    h.step(1);
    EXPECT_FALSE(tbl::exists()) << "the per-play table is discarded";
    // Longer than the 5375 ms a countdown needs, so a timer that survived would have reported a
    // win by now.
    h.stepMs(7000);
    EXPECT_TRUE(results.empty()) << "the win timer went with the play";
}

TEST_F(Play, TheBackKeyPausesARunningPlayOnlyAndNothingOnceItIsLeft) {
    int cards = 0;
    scenes::playHooks().showPauseCard = [&](const std::shared_ptr<ChallengeParams>&) { ++cards; };
    auto params = enter(1, 2);
    h.key("back", platform::events::KeyPhase::up);
    EXPECT_EQ(cards, 0) << "not during the intro";
    runIntro();
    h.key("back", platform::events::KeyPhase::up);
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(scene()->state(), PlayState::paused);
    params->onResume();
    // Resumed first, as replay has to start from a running play here. From then on the way out is
    // taken, and the count must stay at 1 both at once and two frames later.
    scene()->replay();
    h.key("back", platform::events::KeyPhase::up); // during the cross-fade to the loading screen
    h.step(2);
    h.key("back", platform::events::KeyPhase::up);
    EXPECT_EQ(cards, 1);
}

} // namespace
