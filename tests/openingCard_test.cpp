// The opening card over a per-play table, driven through the real start-up headless.
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "support/harness.h"

namespace {

namespace ov = scenes::overlays;

// An empty scene that takes the menu's name, so the start-up runs without the real menu's content.
class Backdrop : public platform::Scene {};

class OpeningCard : public ::testing::Test {
protected:
    // The scene is registered before startGame, which may look it up by name. The table is
    // discarded and fetched again, so a test fills fresh values; it has to do so before show, when
    // the card is made from them.
    void startIn(const char* language) {
        h = std::make_unique<testsupport::Harness>(testsupport::Harness::Options{{"--device-language", language}});
        testsupport::Harness::registerScene<Backdrop>("scenes.menuScene");
        h->startGame();
        h->stepMs(600);
        modules::gameTblClass::discard();
        table = modules::gameTblClass::current();
    }
    void TearDown() override { modules::gameTblClass::discard(); }
    void show(int level, int challenge) {
        auto p = std::make_shared<ov::OpeningParams>();
        p->level = level;
        p->challenge = challenge;
        p->callback = [this] { ++callbacks; };
        platform::scenes().showOverlay(ov::challengeOpeningOverlayName, {platform::SceneEffect::fade, 250, p, true});
        // Running out the 250 ms fade here lets the tests count the card's own time from the
        // moment it has fully appeared.
        h->stepMs(250);
    }
    bool showing() const { return platform::scenes().overlay() != nullptr; }

    std::unique_ptr<testsupport::Harness> h;
    std::shared_ptr<modules::gameTblClass::GameTbl> table;
    int callbacks = 0;
};

TEST_F(OpeningCard, ClosesByItselfAfterItsTimeAndALaterTouchDoesNothing) {
    startIn("en");
    table->timeTarget = {30, 60};
    table->shapeTarget = {0, 0};
    table->levelName = "Short";
    show(1, 3);
    // The two waits bracket the closing time: 100 ms before it nothing has happened, and 50 ms
    // after it the callback has run once.
    h->stepMs(ov::openingAutoCloseMs - 100);
    EXPECT_EQ(callbacks, 0);
    h->stepMs(150);
    EXPECT_EQ(callbacks, 1);
    h->tap(320, 480);  // during the 200 ms fade
    h->stepMs(400);
    EXPECT_FALSE(showing());
    EXPECT_EQ(callbacks, 1);
    h->stepMs(2000);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(OpeningCard, ATouchClosesItFirstAndTheTimerThenDoesNothing) {
    startIn("en");
    table->timeTarget = {30, 60};
    show(1, 3);
    h->touch(platform::TouchPhase::began, 1, 100, 100);
    EXPECT_EQ(callbacks, 1);
    h->touch(platform::TouchPhase::ended, 1, 100, 100);
    h->stepMs(2500);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(showing());
}

TEST_F(OpeningCard, ShowsTheBestStarsMarksAndBestLine) {
    for (const char* language : {"en", "ja"}) {
        startIn(language);
        auto* play = modules::dataSave::playData(1, 3);
        ASSERT_NE(play, nullptr);
        (*play)["bestStars"] = 2;
        (*play)["rawTime"] = 45.3;
        table->timeTarget = {30, 60};
        table->shapeTarget = {0, 0};
        table->levelName = "The Long Wobbly Bridge Over Deep Water";
        show(1, 3);
        auto* card = platform::scenes().overlay();
        ASSERT_NE(card, nullptr);
        int fullShown = 0;
        for (int i = 0; i < card->view().numChildren(); ++i) (void)i;
        // A std::function rather than a plain lambda, because the walk has to call itself for
        // nested groups.
        std::function<void(platform::Group&)> walk = [&](platform::Group& g) {
            for (int i = 0; i < g.numChildren(); ++i) {
                auto c = g.child(i);
                // The prefix and the length of 5 together admit "star1" but not a longer name that
                // also starts with "star". Hidden stars are left out of the count.
                if (c->name.rfind("star", 0) == 0 && c->name.size() == 5 && c->isVisible) ++fullShown;
                if (c->name == "title") EXPECT_LE(c->width() * c->xScale, 490.5);
                if (auto sub = std::dynamic_pointer_cast<platform::Group>(c)) walk(*sub);
            }
        };
        walk(card->view());
        EXPECT_EQ(fullShown, 2);
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h->screenshot(dir / (std::string("opening_") + language + ".png")));
        h->stepMs(2500);
        modules::gameTblClass::discard();
        // The old harness goes before the next round makes its own. Assigning over it in startIn
        // would build the new one while the old one is still alive.
        h.reset();
    }
}

} // namespace
