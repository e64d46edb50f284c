// The result of a won play with every card plugged in, through the real start-up headless: the opening
// card over a fresh play, the rating, the record on disk, the result fields and the hint page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "modules/dataSave.h"
#include "modules/facebookShare.h"
#include "modules/gameOver.h"
#include "modules/gameTblClass.h"
#include "modules/targetClass.h"
#include "platform/audio/audio.h"
#include "platform/files/files.h"
#include "platform/net/social.h"
#include "platform/input/touch.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "scenes/overlays/levelCompleteOverlay.h"
#include "scenes/overlays/playCards.h"
#include "scenes/overlays/trainingLevelOverlay.h"
#include "support/harness.h"
#include "support/soundFiles.h"
#include "platform/widgets/button.h"

namespace {

namespace ov = scenes::overlays;
namespace cards = scenes::overlays::playCards;
using platform::TouchPhase;
using scenes::ChallengeParams;


// An empty scene to park on, so that cards raised by calling the result code directly lie over
// neither a menu nor a play.
class Backdrop : public platform::Scene {};
constexpr const char* backdropName = "tests.cardsBackdrop";

/// Stands in for a menu scene that is not built yet; keeps the record it was entered with.
struct StandIn : platform::Scene {
    // Static because the engine makes the scene from its registration, so a test holds no instance
    // to ask; SetUp clears it between tests.
    static inline platform::ParamsPtr entered;
    void create(const platform::ParamsPtr& p) override { entered = p; }
};

// Searches the overlay's view depth first, checking each child as a button before going into it as
// a group. Returns null when no overlay is up or it has no button of that name, so it also serves
// to ask whether a button is there.
std::shared_ptr<platform::widgets::Button> cardButton(const std::string& id) {
    auto* o = platform::scenes().overlay();
    if (!o) return nullptr;
    // Held in a std::function so that the lambda can call itself by name.
    std::function<std::shared_ptr<platform::widgets::Button>(const platform::Group&)> find =
        [&](const platform::Group& g) -> std::shared_ptr<platform::widgets::Button> {
        for (const auto& c : g.children()) {
            if (auto b = std::dynamic_pointer_cast<platform::widgets::Button>(c); b && b->name == id) return b;
            if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
                if (auto b = find(*sub)) return b;
        }
        return nullptr;
    };
    return find(o->view());
}

std::string overlayName() {
    auto* o = platform::scenes().overlay();
    return o ? o->name() : "";
}

// Reads the file on disk rather than the table in memory, so it sees only what was really saved.
// Parsing without exceptions turns a missing or broken file into a discarded value.
nlohmann::json savedRecord() {
    std::ifstream in(platform::files::pathFor(cards::gameDataFile, platform::Dir::documents));
    return nlohmann::json::parse(in, nullptr, false);
}

class WinResult : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {ov::levelSelectSceneName, ov::challengeSelectSceneName})
            if (!platform::isSceneRegistered(name)) testsupport::Harness::registerScene<StandIn>(name);
        StandIn::entered = nullptr;
        testsupport::Harness::registerScene<Backdrop>(backdropName);
        h.startGame();
        h.stepMs(600);
        platform::scenes().gotoScene(backdropName);
        h.step(2);
    }
    void TearDown() override { modules::gameTblClass::discard(); }

    /// A running per-play table with these limits and shape count, as the win leaves it.
    std::shared_ptr<ChallengeParams> wonPlay(std::vector<double> shapes, std::vector<double> times, int used) {
        // Discarding first makes the next call to current build a fresh table, so no limits or
        // counters remain from an earlier play.
        modules::gameTblClass::discard();
        auto t = modules::gameTblClass::current();
        t->shapeTarget = std::move(shapes);
        t->timeTarget = std::move(times);
        t->objectCounter = used;
        auto p = std::make_shared<ChallengeParams>();
        // Challenge 1-2 is stored at levels[0], playData[1], as both indices on disk count from
        // zero.
        p->level = 1;
        p->challenge = 2;
        return p;
    }

    /// Enters 1-1 with `p`, runs its intro, drops its shape on the target and runs until the win's result.
    void winOneOne(const std::shared_ptr<ChallengeParams>& p, bool* sawCard = nullptr) {
        // Returns nothing because GoogleTest's ASSERT macros need a void function; a failed one
        // leaves only this helper, and the calling test goes on. The record must arrive with no
        // stars, since the wait at the end takes the first star as the sign of the result.
        p->level = 1;
        p->challenge = 1;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        // Bounded, so a play that never starts fails the checks below instead of hanging the test.
        for (int i = 0; i < 900 && play() && play()->state() != scenes::PlayState::running; ++i) {
            // Once seen, the card stays noted, as it is gone again by the time the play runs.
            if (sawCard) *sawCard = *sawCard || overlayName() == ov::challengeOpeningOverlayName;
            // One tap every 30 frames closes the training page and leaves it time to go before the
            // next tap.
            if (overlayName() == ov::trainingLevelOverlayName && i % 30 == 29) h.tap(320, 480);
            h.step(1);
        }
        ASSERT_TRUE(play());
        ASSERT_EQ(play()->state(), scenes::PlayState::running);
        h.stepMs(300);
        auto t = modules::gameTblClass::current();
        auto shape = t->object.at(1);
        const auto b = shape->contentBounds();
        const platform::Point from{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
        // The drop point is given in the coordinates of the master group and converted, because
        // touches are sent in content coordinates.
        const auto to = t->master->localToContent({320, 700});
        h.touch(TouchPhase::began, 1, from.x, from.y);
        // The finger travels in ten moves rather than one jump, so the drag passes through points
        // between the shape and the target.
        for (int i = 1; i <= 10; ++i)
            h.touch(TouchPhase::moved, 1, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10);
        h.stepMs(400);
        h.touch(TouchPhase::ended, 1, to.x, to.y);
        for (int i = 0; i < 600 && p->starsReward == 0; ++i) h.step(1);
        ASSERT_GE(p->starsReward, 1);
    }
    // Looked up anew at each call, so it follows a replay to its new scene; null when there is no
    // such scene.
    static scenes::ChallengeScene* play() {
        return dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName));
    }

    /// Taps a button of the card at its centre.
    void press(const std::string& id) {
        // A missing button fails the test and skips the tap, but the caller carries on.
        auto b = cardButton(id);
        ASSERT_TRUE(b) << id;
        const auto r = b->contentBounds();
        h.tap((r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2);
    }

    testsupport::Harness h;
};

TEST_F(WinResult, RatesWritesTheRecordAndTheFieldsAndSavesBeforeTheCard) {
    // Seven shapes miss the three-star limit of 0 and keep within the two-star limit of 10, so the
    // play earns 2 stars.
    auto p = wonPlay({0, 10}, {0, 0}, 7);
    cards::gameOver(p);
    EXPECT_EQ(p->starsReward, 2);
    EXPECT_EQ(p->objectsUsed, 7);
    EXPECT_TRUE(p->levelSheet.sheet);
    EXPECT_TRUE(platform::files::exists(modules::gameOver::winPicture, platform::Dir::caches));
    // No frame has run since the result was made, so finding the record on disk here shows it was
    // saved before any card could appear.
    const auto disk = savedRecord();
    ASSERT_FALSE(disk.is_discarded());
    const auto& rec = disk["levels"][0]["playData"][1];
    EXPECT_EQ(rec["bestShapes"], 7);
    EXPECT_EQ(rec["bestStars"], 2);
    EXPECT_EQ(rec["didPlay"], true);
}

TEST_F(WinResult, AFailedSaveKeepsTheResultInMemoryAndTheNextSaveWritesIt) {
    const auto documents = platform::files::pathFor("", platform::Dir::documents);
    // The documents path is pointed at a folder that does not exist, so the save fails. The real
    // path must be put back before the second save.
    platform::files::setDirectory(platform::Dir::documents, std::filesystem::path(documents) / "missing");
    auto p = wonPlay({0, 10}, {0, 0}, 4);
    cards::gameOver(p);
    EXPECT_EQ((*modules::dataSave::playData(1, 2))["bestShapes"], 4);
    platform::files::setDirectory(platform::Dir::documents, documents);
    ASSERT_TRUE(modules::dataSave::saveTable(modules::dataSave::gameData(), cards::gameDataFile));
    EXPECT_EQ(savedRecord()["levels"][0]["playData"][1]["bestShapes"], 4);
}

TEST_F(WinResult, TheHintPageComesFirstOnlyForAnImperfectWinOfAChallengeThatHasOne) {
    struct Case {
        const char* name;
        int used;           // shapes: 3 stars at 6, 2 at 10
        bool hasHint;
        bool testMode;
        bool hintPage;
    };
    // Eight shapes are over 6 but within 10, giving 2 stars; five are within 6, giving all 3. A
    // hint page needs an imperfect win, a dialog entry and a play that is not a test.
    for (const Case& c : {Case{"imperfect with a hint", 8, true, false, true},
                          Case{"perfect with a hint", 5, true, false, false},
                          Case{"imperfect without a hint", 8, false, false, false},
                          Case{"a test play", 8, true, true, false}}) {
        SCOPED_TRACE(c.name);
        // Takes down the card left by the previous row, which would otherwise be mistaken for this
        // row's.
        platform::scenes().hideOverlay();
        h.step(2);
        auto p = wonPlay({6, 10}, {0, 0}, c.used);
        p->testMode = c.testMode;
        if (c.hasHint) p->dialogConfig = scenes::DialogEntry{std::nullopt, 1};
        cards::gameOver(p);
        h.stepMs(300);
        if (c.testMode) {
            EXPECT_EQ(p->starsReward, 0) << "a test play has no result";
            EXPECT_EQ(overlayName(), "");
            continue;
        }
        if (!c.hintPage) {
            EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName);
            continue;
        }
        // After 300 ms nothing may be up yet, so this check relies on hintDelayMs being longer
        // than that.
        EXPECT_EQ(overlayName(), "") << "the hint page waits";
        h.stepMs(cards::hintDelayMs);
        EXPECT_EQ(overlayName(), ov::trainingLevelOverlayName);
        h.tap(320, 480);
        h.stepMs(800);
        EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName) << "the card follows the hint page";
    }
}

TEST_F(WinResult, TheCardsButtonsLeadWhereTheySayWithThePlaysRecordAndActOnce) {
    struct Case {
        const char* button;
        const char* scene;  // where the game ends up
        bool sameRecord;    // that scene gets the play's own record
    };
    for (const Case& c : {Case{"home", ov::levelSelectSceneName, true},
                          Case{"list", ov::challengeSelectSceneName, true},
                          Case{"replay", scenes::challengeSceneName, true},
                          Case{"next", scenes::challengeSceneName, false}}) {
        SCOPED_TRACE(c.button);
        std::vector<std::shared_ptr<ChallengeParams>> plays;
        // Records each play that starts and never calls the continuation it is given. The hook
        // holds plays by reference, so the standard hooks go back in before the row ends and the
        // vector dies.
        scenes::playHooks().showOpeningCard = [&](const std::shared_ptr<ChallengeParams>& p, std::function<void()>) {
            plays.push_back(p);
        };
        auto p = wonPlay({0, 10}, {0, 0}, 7);
        p->challenge = 3;
        cards::gameOver(p);
        h.stepMs(1500);
        ASSERT_EQ(overlayName(), ov::levelCompleteOverlayName);
        press(c.button);
        // A second press on a card that is still leaving must not start another scene change; the
        // count of one new play below would show it.
        if (cardButton(c.button)) press(c.button);  // while the card goes
        h.stepMs(2500);
        EXPECT_EQ(platform::scenes().currentName(), c.scene);
        // One side is made a std::string so that the text is compared and not two pointers.
        if (c.scene == std::string(scenes::challengeSceneName)) {
            ASSERT_EQ(plays.size(), 1u) << "one new play";
            // Replay passes on the very same record, still at challenge 3, while Next makes a new
            // one for challenge 4.
            EXPECT_EQ(plays[0] == p, c.sameRecord);
            EXPECT_EQ(plays[0]->challenge, c.sameRecord ? 3 : 4);
        } else {
            ASSERT_TRUE(platform::scenes().current());
            EXPECT_EQ(platform::scenes().current()->params(), p) << "handed on through the loading scene";
        }
        scenes::playHooks() = cards::hooks();
        platform::scenes().gotoScene(backdropName);
        h.stepMs(600);
    }
}

TEST_F(WinResult, NextIsDisabledAfterThePacksLastChallengeAndShareNeedsThePicture) {
    auto last = wonPlay({0, 10}, {0, 0}, 7);
    // The number of challenges in the pack is also the number of its last one, so Next has nowhere
    // to lead.
    last->challenge = modules::dataSave::challengeCount(1);
    cards::gameOver(last);
    h.stepMs(2000);
    auto next = cardButton("next");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_NEAR(next->alpha, 0.5, 1e-9);
    press("next");
    h.stepMs(1500);
    EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName) << "a disabled Next does nothing";

    // The opener stays installed in the social module after this test, so it shares ownership of
    // the counter instead of pointing at a local. It returns true to report that the browser
    // opened.
    auto logins = std::make_shared<int>(0);
    platform::net::social::setBrowserOpener([logins](const std::string&) { return ++*logins, true; });
    modules::facebookShare::setFacebookID("app-1");
    press("share");
    EXPECT_EQ(*logins, 1) << "the share logs in first";
    ASSERT_TRUE(modules::facebookShare::imgAttachment());
    EXPECT_EQ(modules::facebookShare::imgAttachment()->source.filename, modules::gameOver::winPicture);
    EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName) << "the card stays open";

    platform::scenes().hideOverlay();
    h.stepMs(300);
    // Clears the share state, the login and the picture, so that the card shown again differs only
    // by having nothing to share.
    modules::facebookShare::resetForTest();
    platform::net::social::logout();
    platform::files::remove(modules::gameOver::winPicture, platform::Dir::caches);
    platform::scenes().showOverlay(ov::levelCompleteOverlayName, {platform::SceneEffect::none, 0, last, true});
    h.stepMs(1500);
    EXPECT_FALSE(cardButton("share")) << "no picture, nothing to share";
    EXPECT_TRUE(cardButton("home"));
}

// A real play of 1-1 with the cards in place: the opening card, the run, the win, the record on disk.
TEST_F(WinResult, AShippedChallengePlayedThroughIsRatedAndSaved) {
    auto p = std::make_shared<ChallengeParams>();
    bool sawCard = false;
    winOneOne(p, &sawCard);
    EXPECT_TRUE(sawCard);
    EXPECT_EQ(play()->state(), scenes::PlayState::won);
    h.stepMs(1500);
    EXPECT_EQ(overlayName(), ov::levelCompleteOverlayName);
    EXPECT_TRUE(platform::files::exists(modules::gameOver::winPicture, platform::Dir::caches));
    // Challenge 1-1 is the first entry of the first level.
    const auto rec = savedRecord()["levels"][0]["playData"][0];
    EXPECT_EQ(rec["didPlay"], true);
    EXPECT_EQ(rec["bestStars"], p->starsReward);
    EXPECT_EQ(p->objectsUsed, 1);
    auto t = modules::gameTblClass::current();
    // The limits come from the shipped challenge, so the test asks them which kind of rating
    // applies and checks the matching field: the shape count or the raw time.
    const modules::gameOver::Limits limits{t->shapeTarget, t->timeTarget};
    if (limits.byShapes())
        EXPECT_EQ(rec["bestShapes"], 1);
    else
        EXPECT_NEAR(rec["rawTime"].get<double>(), p->timeUsed, 1e-9);
}

// The drum roll after the countdown ends in the menu music only while the won play is on screen: a
// Replay pressed before the roll ends gets the new level track alone.
TEST_F(WinResult, AReplayBeforeTheDrumRollEndsGetsNoMenuMusic) {
    auto p = std::make_shared<ChallengeParams>();
    winOneOne(p);
    // Waits until the button is there and has begun to fade in, so the press comes as early as the
    // card allows.
    for (int i = 0; i < 300 && !(cardButton("replay") && cardButton("replay")->alpha > 0.05); ++i) h.step(1);
    press("replay");
    // The old play still reports that it is won, so the wait ends only when the replay itself is
    // running.
    for (int i = 0; i < 600 && !(play() && play()->state() == scenes::PlayState::running); ++i) {
        if (overlayName() == ov::trainingLevelOverlayName && i % 30 == 29) h.tap(320, 480);
        h.step(1);
    }
    ASSERT_TRUE(play() && play()->state() == scenes::PlayState::running);
    // Effects end on the device's own clock: wait for every effect (the roll too) to end, then run a few frames.
    EXPECT_TRUE(support::drainUntil([] {
        // Effects play on channels 3 and up; 1 carries the menu music and 2 the level track, so
        // those two are left out of the wait.
        for (int c = 3; c <= 32; ++c)
            if (platform::audio::isChannelActive(c)) return false;
        return true;
    }));
    // Gives whatever follows the end of the roll some frames to run; checking at once could miss
    // menu music that starts late.
    h.stepMs(500);
    EXPECT_FALSE(platform::audio::isChannelActive(1)) << "no menu music over the replay";
    EXPECT_TRUE(platform::audio::isChannelActive(2)) << "the level track plays";
}

} // namespace
