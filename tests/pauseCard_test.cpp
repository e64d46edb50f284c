// The pause card over a real paused play, through the real start-up headless: the sensitivity slider,
// the toggles, Skip, Play and the buttons leading away, with the player record on disk after each.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "appState.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "platform/files/files.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "platform/widgets/slider.h"
#include "scenes/challengeScene.h"
#include "scenes/loadingScene.h"
#include "scenes/overlays/levelCompleteOverlay.h"
#include "scenes/overlays/pauseChallengeOverlay.h"
#include "scenes/overlays/playCards.h"
#include "support/harness.h"

namespace {

namespace ov = scenes::overlays;
using scenes::ChallengeParams;
using scenes::PlayState;

// Takes the place of the level-select and challenge-select scenes. The scene system makes the
// instance itself, so what the scene was given and how often it was created are kept in statics
// that a test can read without holding the scene; SetUp clears them before each test.
struct StandIn : platform::Scene {
    static inline platform::ParamsPtr entered;
    static inline int entries = 0;
    void create(const platform::ParamsPtr& p) override { entered = p, ++entries; }
};

// Searches depth first in child order, testing a child before looking inside it. Both type and
// name must match, so a group that has the name but not the type is still searched through. Gives
// null when nothing matches.
template <class T>
std::shared_ptr<T> findIn(const platform::Group& g, const std::string& name) {
    for (const auto& c : g.children()) {
        if (auto t = std::dynamic_pointer_cast<T>(c); t && c->name == name) return t;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto t = findIn<T>(*sub, name)) return t;
    }
    return nullptr;
}

// Reads the record afresh on each call, so a test sees what has been saved by then. Parse
// exceptions are turned off: a missing or broken file gives a discarded value here.
nlohmann::json onDisk() {
    std::ifstream in(platform::files::pathFor("gameData.json", platform::Dir::documents));
    return nlohmann::json::parse(in, nullptr, false);
}

class PauseCard : public ::testing::Test {
protected:
    void SetUp() override {
        // A registration outlasts the test that made it, so a name is registered just once; an
        // already registered scene is kept.
        for (const char* name : {ov::levelSelectSceneName, ov::challengeSelectSceneName})
            if (!platform::isSceneRegistered(name)) testsupport::Harness::registerScene<StandIn>(name);
        StandIn::entered = nullptr;
        StandIn::entries = 0;
        h.startGame();
        h.stepMs(600);
        // The hook is taken after the start-up, so the wrapper goes around whatever is in place by
        // then. It notes the record of each play that opens and passes done on, without which the
        // intro could not finish.
        auto opening = scenes::playHooks().showOpeningCard;
        scenes::playHooks().showOpeningCard = [this, opening](const std::shared_ptr<ChallengeParams>& p,
                                                              std::function<void()> done) {
            plays.push_back(p);
            opening(p, std::move(done));
        };
    }
    // The wrapper captures this fixture, so it must be replaced before the fixture goes.
    void TearDown() override { scenes::playHooks() = ov::playCards::hooks(); }

    scenes::ChallengeScene* play() const {
        return dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName));
    }
    /// Enters challenge 1-c, runs its intro and pauses it under the card.
    std::shared_ptr<ChallengeParams> pauseIn(int challenge) {
        auto p = std::make_shared<ChallengeParams>();
        p->level = 1;
        p->challenge = challenge;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        // Runs at most 900 frames until the play is running. While the training overlay is up, a
        // tap goes out on every 30th frame (i = 29, 59, ...) to move it along; the spacing leaves
        // it time to react between taps.
        for (int i = 0; i < 900 && play() && play()->state() != PlayState::running; ++i) {
            auto* o = platform::scenes().overlay();
            if (o && o->name() == "scenes.overlays.trainingLevelOverlay" && i % 30 == 29) h.tap(320, 480);
            h.step(1);
        }
        EXPECT_TRUE(play() && play()->state() == PlayState::running);
        play()->pause();
        // Gives the card time to come in before a test looks for its buttons.
        h.stepMs(400);
        EXPECT_TRUE(card());
        return p;
    }
    platform::Scene* card() const {
        auto* o = platform::scenes().overlay();
        return o && o->name() == ov::pauseChallengeOverlayName ? o : nullptr;
    }
    // Looks the button up anew each time, because a toggle replaces its button when pressed. Null
    // when the card is not the current overlay.
    std::shared_ptr<platform::widgets::Button> button(const std::string& id) const {
        return card() ? findIn<platform::widgets::Button>(card()->view(), id) : nullptr;
    }
    // Taps the middle of the button's bounds on screen, so the press goes through the real touch
    // handling. A missing button ends only this helper with a failure; the calling test goes on.
    void press(const std::string& id) {
        auto b = button(id);
        ASSERT_TRUE(b) << id;
        const auto r = b->contentBounds();
        h.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
    }

    testsupport::Harness h;
    std::vector<std::shared_ptr<ChallengeParams>> plays;
};

TEST(Sensitivity, SnapsToHalfStepsFromOneToFive) {
    struct Case {
        double value, sensitivity, snapped;
    };
    // The slider's 0 to 100 covers 1 to 5 in steps of 0.5, each 12.5 wide, and a halfway value
    // rounds up. 6.25 / 12.5 = 0.5 gives one step, so 1.5 and back to 12.5; 18.7 / 12.5 = 1.496
    // also gives one step.
    for (const Case& c : {Case{0, 1, 0}, Case{6.2, 1, 0}, Case{6.25, 1.5, 12.5}, Case{18.7, 1.5, 12.5},
                          Case{40, 2.5, 37.5}, Case{93.75, 5, 100}, Case{100, 5, 100}}) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(ov::sensitivityFor(c.value), c.sensitivity);
        EXPECT_DOUBLE_EQ(ov::sliderValueFor(ov::sensitivityFor(c.value)), c.snapped);
    }
    EXPECT_EQ(ov::sensitivityText(1), "1");
    EXPECT_EQ(ov::sensitivityText(2.5), "2.5");
    EXPECT_EQ(ov::sensitivityText(5), "5");
}

TEST_F(PauseCard, TheSliderSnapsAndHomeKeepsTheSensitivityOnDisk) {
    pauseIn(1);
    auto slider = findIn<platform::widgets::Slider>(card()->view(), "sensitivity");
    ASSERT_TRUE(slider);
    EXPECT_DOUBLE_EQ(slider->value(), ov::sliderValueFor(TOUCHSENSITIVITY));
    // The drag must begin on the thumb, so its start comes from the present value. Its end at 40
    // is 3.2 steps, which snaps to 3: sensitivity 2.5, slider 37.5.
    const auto from = slider->pointOf(slider->value());
    const auto to = slider->pointOf(40);
    h.drag(from.x, from.y, to.x, to.y);
    EXPECT_DOUBLE_EQ(TOUCHSENSITIVITY, 2.5);
    EXPECT_DOUBLE_EQ(slider->value(), 37.5);
    auto caption = findIn<platform::Text>(card()->view(), "sensitivityCaption");
    ASSERT_TRUE(caption);
    EXPECT_NE(caption->text().find(":2.5"), std::string::npos) << caption->text();
    press("home");
    h.stepMs(2000);
    EXPECT_EQ(platform::scenes().currentName(), ov::levelSelectSceneName);
    EXPECT_EQ(StandIn::entered, nullptr) << "the map gets no record";
    EXPECT_EQ(onDisk()["options"]["sensitivity"], 2.5);
}

TEST_F(PauseCard, SkipMarksThePlayedChallengeWithNoStarsAndOpensTheNext) {
    pauseIn(3);
    press("skip");
    h.stepMs(2500);
    // Both arrays count from 0, the play's numbers from 1: level 1 is at index 0 and challenge 3
    // at index 2.
    const auto rec = onDisk()["levels"][0]["playData"][2];
    EXPECT_EQ(rec["didPlay"], true);
    EXPECT_EQ(rec["bestStars"], 0);
    ASSERT_FALSE(plays.empty());
    // The list already holds the play of challenge 3 from pauseIn, so the last entry is the one
    // that Skip opened.
    EXPECT_EQ(plays.back()->challenge, 4);
}

TEST_F(PauseCard, SkipDoesNothingOnThePacksLastChallenge) {
    // Challenges are numbered from 1, so the count is also the last one's number.
    const int last = modules::dataSave::challengeCount(1);
    pauseIn(last);
    EXPECT_FALSE(button("skip")->isEnabled());
    press("skip");
    h.stepMs(1500);
    EXPECT_TRUE(card());
    EXPECT_EQ((*modules::dataSave::playData(1, last))["didPlay"], false);
}

TEST_F(PauseCard, PlayResumesThePlayAndReplayRebuildsItWithTheSameRecord) {
    auto p = pauseIn(1);
    press("play");
    h.stepMs(400);
    EXPECT_FALSE(card());
    EXPECT_EQ(play()->state(), PlayState::running);

    play()->pause();
    h.stepMs(400);
    press("replay");
    // The card may already have gone, and press would then fail the test, so the second tap is
    // made only while the button is there.
    if (button("replay")) press("replay");  // while the card goes
    for (int i = 0; i < 400 && plays.size() < 2; ++i) h.step(1);
    // The first entry came from pauseIn, and resuming must add none. The double tap on replay must
    // add exactly one.
    ASSERT_EQ(plays.size(), 2u) << "one replay";
    EXPECT_EQ(plays[1], p);
    EXPECT_FALSE(p->isReload) << "the record's own flag stays as it was";
}

TEST_F(PauseCard, TheTogglesFlipTheirOptionAndTheirLookAndAreSaved) {
    pauseIn(1);
    // Holding the old button keeps its address from being used again, so the pointer comparison
    // below can tell a new button from the old.
    auto before = button("music");
    press("music");
    EXPECT_EQ(modules::dataSave::gameData()["options"]["music"], false);
    EXPECT_NE(button("music"), before) << "made again with the other frame";
    EXPECT_EQ(onDisk()["options"]["music"], false);
    press("sound");
    EXPECT_EQ(onDisk()["options"]["sound"], false);
    press("sound");
    press("music");
    EXPECT_EQ(onDisk()["options"]["music"], true);
    EXPECT_EQ(onDisk()["options"]["sound"], true);
    EXPECT_TRUE(card()) << "the toggles keep the card";
}

} // namespace
