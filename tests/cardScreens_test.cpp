// Each card over a real play of 1-1, in English and Japanese, written as screenshots into the build
// tree: the opening card, the pause card, the level-complete card after the win.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "modules/gameTblClass.h"
#include "platform/input/touch.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "scenes/overlays/levelCompleteOverlay.h"
#include "scenes/overlays/pauseChallengeOverlay.h"
#include "scenes/overlays/trainingLevelOverlay.h"
#include "support/harness.h"

namespace {

namespace ov = scenes::overlays;
using platform::TouchPhase;


// Empty when no overlay is shown, so callers can compare the result without a null check.
std::string overlayName() {
    auto* o = platform::scenes().overlay();
    return o ? o->name() : "";
}

TEST(CardScreens, EachCardOverARealPlayInEnglishAndJapanese) {
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
    std::filesystem::create_directories(dir);
    for (const std::string language : {"en", "ja"}) {
        SCOPED_TRACE(language);
        // Constructed inside the loop, so each language plays in a game of its own that ends with
        // the iteration.
        testsupport::Harness h(testsupport::Harness::Options{{"--device-language", language}});
        h.startGame();
        h.stepMs(600);
        auto p = std::make_shared<scenes::ChallengeParams>();
        p->level = 1;
        p->challenge = 1;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        // Looks the scene up on each call and yields null when it is gone, so no pointer is kept
        // across frames in which the scene could be removed.
        auto play = [] { return dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName)); };
        bool shotOpening = false;
        // At most 900 frames, 15 s at 60 a second. Losing the scene ends the loop too, and the
        // assertion after it reports that.
        for (int i = 0; i < 900 && play() && play()->state() != scenes::PlayState::running; ++i) {
            h.step(1);
            // A training overlay holds the play back until it is tapped, so a tap goes out on
            // every 30th frame it is up, about twice a second.
            if (overlayName() == ov::trainingLevelOverlayName && i % 30 == 29) h.tap(320, 480);
            if (!shotOpening && overlayName() == ov::challengeOpeningOverlayName) {
                h.stepMs(400);
                EXPECT_TRUE(h.screenshot(dir / ("opening-" + language + ".png")));
                shotOpening = true;
            }
        }
        EXPECT_TRUE(shotOpening);
        ASSERT_TRUE(play() && play()->state() == scenes::PlayState::running);
        h.stepMs(300);
        play()->pause();
        h.stepMs(400);
        EXPECT_EQ(overlayName(), ov::pauseChallengeOverlayName);
        EXPECT_TRUE(h.screenshot(dir / ("pause-" + language + ".png")));
        // The test does what the card's button would: the callback sets the play running again,
        // and the overlay is then hidden separately.
        p->onResume();
        platform::scenes().hideOverlay();
        h.stepMs(400);
        ASSERT_EQ(play()->state(), scenes::PlayState::running);

        // Every shape of the queue onto the target, one after another, until the play is won.
        auto t = modules::gameTblClass::current();
        // `p` is the record the running play writes to, so a non-zero starsReward is the sign of
        // the win. A missing key means the queue has no more shapes.
        for (int key = 1; key <= 6 && p->starsReward == 0; ++key) {
            auto it = t->object.find(key);
            if (it == t->object.end()) break;
            const auto b = it->second->contentBounds();
            const platform::Point from{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
            // The target is a point of the world, while touches are in content coordinates;
            // `master` carries the zoom and scroll between them.
            const auto to = t->master->localToContent({320, 700});
            h.touch(TouchPhase::began, 1, from.x, from.y);
            for (int i = 1; i <= 10; ++i)
                h.touch(TouchPhase::moved, 1, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
            h.stepMs(400);
            h.touch(TouchPhase::ended, 1, to.x, to.y);
            // Up to 8 s for the shape to settle and the countdown to run out before the next shape
            // is tried.
            for (int i = 0; i < 480 && p->starsReward == 0; ++i) h.step(1);
        }
        ASSERT_GE(p->starsReward, 1);
        // Training may come up again between the win and the card, so it is tapped away here as
        // well.
        for (int i = 0; i < 600 && overlayName() != ov::levelCompleteOverlayName; ++i) {
            h.step(1);
            if (overlayName() == ov::trainingLevelOverlayName && i % 30 == 29) h.tap(320, 480);
        }
        h.stepMs(2500);
        EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName);
        EXPECT_TRUE(h.screenshot(dir / ("level-complete-" + language + ".png")));
        // Done while the harness still exists, so the next language starts without this play's
        // table.
        modules::gameTblClass::discard();
    }
}

} // namespace
