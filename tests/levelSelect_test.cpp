// The level-pack map: the progression rule that opens packs, the pulsing pack, the drop-in intro, the
// scroll hand-over and the locked-pack notice, driven through the real game.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "appState.h"
#include "modules/dataSave.h"
#include "modules/soundClass.h"
#include "platform/audio/audio.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "menusTesting.h"
#include "scenes/levelSelectScene.h"
#include "scenes/overlays/levelLockedOverlay.h"
#include "support/gameSounds.h"

using namespace menustest;
using testsupport::Harness;

namespace {

// This gives null when another scene is current. The scene manager owns the result, so it is
// fetched afresh after a scene change.
scenes::LevelSelectScene* map() { return dynamic_cast<scenes::LevelSelectScene*>(platform::scenes().current()); }

// Spreads `stars` best stars over pack 1's challenges (3 each), clearing every other pack.
void giveStars(int stars) {
    auto& levels = modules::dataSave::gameData()["levels"];
    for (auto& pack : levels)
        for (auto& c : pack["playData"]) c["bestStars"] = 0;
    // Challenges are filled in order with up to 3 stars each: 7 becomes 3, 3 and 1, and 36 takes
    // twelve challenges. With 0 the first challenge gets 0 and the function returns.
    for (auto& pack : levels)
        for (auto& c : pack["playData"]) {
            const int s = std::min(3, stars);
            c["bestStars"] = s;
            stars -= s;
            if (stars == 0) return;
        }
}

// The half second covers the change of scene but not the whole intro, which is why most tests call
// waitForIntro next.
void toMap(Harness& h) {
    press(h, "play");
    h.stepMs(500);
    ASSERT_EQ(currentScene(), "scenes.levelSelectScene");
}

void waitForIntro(Harness& h) { h.stepMs(1500); }

// Packs are numbered from 1 and stored from 0. An object's x and y are relative to its parent, so
// the parent converts them into the content coordinates that taps and drags use.
platform::Point packPoint(int pack) {
    const auto& object = map()->packs()[static_cast<std::size_t>(pack - 1)].object;
    return object->parent()->localToContent({object->x, object->y});
}

// Ends the effects still sounding (they play on the audio device's own clock, not the test's).
void silence(Harness& h) {
    // Channels below the first effect channel are left playing.
    for (int c = modules::soundClass::firstEffectChannel; c <= platform::audio::totalChannels(); ++c)
        platform::audio::stop(c);
    h.step(2);
}

struct RuleCase {
    const char* name;
    int stars;
    int flaggedPack;  // 0: none
    std::vector<std::string> args;
    std::vector<int> open;  // packs drawn open
    int pulsing;
};
class Progression : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Progression, PacksOpenByStarsOrTheirFlagAndOnePulses) {
    const RuleCase& c = GetParam();
    Harness h({c.args});
    startAtMenu(h);
    giveStars(c.stars);
    // Stars and flags are set before the map opens, so that its packs are made from them.
    if (c.flaggedPack) modules::dataSave::gameData()["levels"][c.flaggedPack - 1]["unlocked"] = true;
    toMap(h);
    std::vector<int> open;
    for (const auto& pack : map()->packs())
        if (!pack.isLocked) open.push_back(pack.myID);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(map()->pulsingPack(), c.pulsing);
    for (const auto& pack : map()->packs()) {
        EXPECT_EQ(pack.object->sequence(), pack.isLocked ? "locked" : "on") << pack.myID;
        EXPECT_EQ(pack.starText->isVisible, !pack.isLocked);
        EXPECT_EQ(pack.starsRequiredToUnlock, scenes::progression::threshold(pack.myID));
    }
}

// 36 stars open pack 2 and 35 do not; on the nook platform 24 are enough. A flag opens pack 3 even
// while pack 2 stays locked. Pack 1 pulses in every case, because stars alone do not make a pack
// started; didPlay does.
INSTANTIATE_TEST_SUITE_P(Rule, Progression, ::testing::Values(
    RuleCase{"fresh", 0, 0, {}, {1}, 1},
    RuleCase{"thresholdMet", 36, 0, {}, {1, 2}, 1},
    RuleCase{"oneShort", 35, 0, {}, {1}, 1},
    RuleCase{"flagSet", 0, 3, {}, {1, 3}, 1},
    RuleCase{"nookThreshold", 24, 0, {"--platform", "nook"}, {1, 2}, 1},
    RuleCase{"devMode", 0, 0, {"--dev"}, {1, 2, 3, 4, 5, 6, 7, 8}, 1},
    RuleCase{"unlockedMode", 0, 0, {"--unlocked"}, {1, 2, 3, 4, 5, 6, 7, 8}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelMap, ThePulseGoesToTheLowestOpenPackNotYetStartedAndNoneOnceAllAreStarted) {
    Harness h({{"--dev"}});
    startAtMenu(h);
    // Pack 2 is now open by its stars, while packs 3 to 8 are open only through --dev, so the
    // pulse can move to pack 2 but no further.
    giveStars(36);
    auto& levels = modules::dataSave::gameData()["levels"];
    levels[0]["playData"][0]["didPlay"] = true;
    toMap(h);
    EXPECT_EQ(map()->pulsingPack(), 2) << "pack 3 and up are open only by developer mode";
    h.stepMs(600);
    EXPECT_GT(map()->packs()[1].object->xScale, 1.05);
    levels[1]["playData"][0]["didPlay"] = true;
    // Leaving the map and entering it again makes it choose the pulsing pack anew from the changed
    // data.
    press(h, "back");
    h.stepMs(600);
    press(h, "play");
    h.stepMs(600);
    // 0 means no pack pulses, although packs 3 to 8 have not been started.
    EXPECT_EQ(map()->pulsingPack(), 0);
}

TEST(LevelMap, TheIntroDropsThePacksOnceARunAndThenTheScrollOpens) {
    Harness h;
    h.start();
    support::GameSounds sounds({"button", "leveldrop", "lock"});
    h.startGame();
    h.stepMs(500);
    toMap(h);
    EXPECT_TRUE(map()->scrollView()->isLocked());
    EXPECT_LT(map()->packs()[7].object->y, 150) << "pack 8 starts above its place";
    bool dropped = false;
    // The sound is looked for after every step, because one look at a later moment could miss it.
    for (int i = 0; i < 90 && !dropped; ++i) {
        h.step();
        for (const auto& id : sounds.playing()) dropped = dropped || id == "leveldrop";
    }
    EXPECT_TRUE(dropped);
    waitForIntro(h);
    EXPECT_DOUBLE_EQ(map()->packs()[7].object->y, 150);
    EXPECT_DOUBLE_EQ(map()->packs()[0].starText->alpha, 1);
    EXPECT_FALSE(map()->scrollView()->isLocked());
    EXPECT_TRUE(h.screenshot(shot("map_en")));

    press(h, "back");
    h.stepMs(600);
    // A sound left over from the first visit would be taken for one from the second.
    silence(h);
    press(h, "play");
    // This watches for as many steps as the first visit allowed for the sound to appear, so its
    // absence means something.
    for (int i = 0; i < 90; ++i) {
        h.step();
        for (const auto& id : sounds.playing()) EXPECT_NE(id, "leveldrop") << "the second visit has no intro";
    }
    EXPECT_DOUBLE_EQ(map()->packs()[7].object->y, 150);
}

TEST(LevelMap, ATouchMovingMoreThanTenUnitsScrollsAndOpensNothing) {
    Harness h;
    startAtMenu(h);
    toMap(h);
    waitForIntro(h);
    const auto p = packPoint(1);
    const double before = map()->scrollView()->scrollPosition();
    const double farLayerBefore = map()->layer(1)->y;
    // The touch travels 71 units down, well over the limit of 10, so it counts as a scroll and not
    // as a tap.
    h.drag(p.x, p.y, p.x, p.y + 11 + 60, 6);
    EXPECT_EQ(currentScene(), "scenes.levelSelectScene");
    EXPECT_LT(map()->scrollView()->scrollPosition(), before) << "the content was dragged down";
    h.step();
    EXPECT_GT(map()->layer(1)->y, farLayerBefore) << "the picture layers follow";
    EXPECT_GT(map()->layer(2)->y, map()->layer(1)->y) << "the near layer follows further";
}

TEST(LevelMap, ATouchMovingTenUnitsOrSidewaysOpensThePack) {
    // A move of exactly 10 is still a tap, as scrolling needs more than that. Only vertical
    // movement counts, so 80 units sideways also open the pack.
    for (const auto& [dx, dy] : {std::pair{0.0, 10.0}, std::pair{80.0, 0.0}}) {
        Harness h;
        startAtMenu(h);
        toMap(h);
        waitForIntro(h);
        auto* m = map();
        const double before = m->scrollView()->scrollPosition();
        const auto p = packPoint(1);
        h.drag(p.x, p.y, p.x + dx, p.y + dy, 5);
        // The position is read before time advances, since the map may be gone once the next scene
        // has opened.
        EXPECT_DOUBLE_EQ(m->scrollView()->scrollPosition(), before);
        h.stepMs(600);
        EXPECT_EQ(currentScene(), "scenes.challengeSelectScene") << dx << "," << dy;
    }
}

TEST(LevelMap, ALockedPackShowsAFreshNoticeOnTheBigStoresAndOnlyTheLockSoundElsewhere) {
    {
        Harness h;
        h.start();
        support::GameSounds sounds({"button", "lock"});
        h.startGame();
        h.stepMs(500);
        giveStars(7);
        toMap(h);
        waitForIntro(h);
        const auto p = packPoint(2);
        // Clearing earlier effects leaves only the sounds of the tap in the list checked next.
        silence(h);
        h.tap(p.x, p.y);
        EXPECT_EQ(sounds.playing(), (std::vector<std::string>{"button", "lock"}));
        h.stepMs(400);
        ASSERT_EQ(overlayName(), scenes::levelLockedOverlayName);
        auto* text = findNamed(platform::scenes().overlay()->view(), "stars");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(static_cast<platform::Text*>(text)->text(), "7 / 36");
        EXPECT_TRUE(h.screenshot(shot("locked_en")));
        press(h, "noThanks");
        h.stepMs(400);
        EXPECT_EQ(overlayName(), "");
        // Closing unloads the notice instead of hiding it, so the next tap builds it from the
        // current stars: "7 / 36" becomes "8 / 36" without leaving the map.
        EXPECT_FALSE(platform::scenes().isLoaded(scenes::levelLockedOverlayName));
        giveStars(8);
        h.tap(p.x, p.y);
        h.stepMs(400);
        text = findNamed(platform::scenes().overlay()->view(), "stars");
        EXPECT_EQ(static_cast<platform::Text*>(text)->text(), "8 / 36");
        h.key("back", platform::events::KeyPhase::up);  // the notice leaves the map's back key in force
        h.stepMs(600);
        EXPECT_EQ(currentScene(), "scenes.menuScene");
    }
    // The block above has destroyed the first harness, so this one starts the game afresh on
    // another platform.
    Harness h({{"--platform", "nook"}});
    h.start();
    support::GameSounds sounds({"button", "lock"});
    h.startGame();
    h.stepMs(500);
    toMap(h);
    waitForIntro(h);
    const auto p = packPoint(2);
    silence(h);
    h.tap(p.x, p.y);
    EXPECT_EQ(sounds.playing(), (std::vector<std::string>{"button", "lock"}));
    h.stepMs(400);
    EXPECT_EQ(overlayName(), "");
}

} // namespace

// The packs stand in a pile, each upper one behind the one below: every pack keeps most of its picture in
// view, so the player sees, and taps, what each object is.
TEST(LevelMap, EveryPackShowsMostOfItsPictureInThePile) {
    Harness h({{"--pixel-size", "640x1400"}}); // the whole pile on one screen
    startAtMenu(h);
    toMap(h);
    waitForIntro(h);
    auto* r = platform::display::renderer();
    ASSERT_TRUE(r);
    const auto& packs = map()->packs();
    // The labels are hidden so that only the pack pictures take part in the comparison.
    for (const auto& pack : packs) pack.starText->isVisible = pack.lockedStarText->isVisible = false;
    // Frames are rendered without stepping the game, so nothing moves between them and any
    // difference comes from visibility alone. Every second pixel is read in both directions.
    // Screen row y is content y - 220, since the tall screen begins 220 units above the content's
    // origin.
    auto frame = [&](int only) { // only: 0 none, -1 all, else that pack
        for (const auto& pack : packs) pack.object->isVisible = only == -1 || only == pack.myID;
        r->render();
        std::vector<platform::Color> px;
        for (double y = 0; y < 1400; y += 2)
            for (double x = 0; x < 640; x += 2) px.push_back(r->readContentPixel({x, y - 220}));
        return px;
    };
    // The three channel differences are added up, and the small margin keeps slight rendering
    // variation from counting as a change.
    auto same = [](platform::Color a, platform::Color b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.03;
    };
    const auto none = frame(0), pile = frame(-1);
    for (const auto& pack : packs) {
        const auto alone = frame(pack.myID);
        int own = 0, shown = 0;
        for (size_t i = 0; i < alone.size(); ++i) {
            // A sample belongs to the pack if drawing the pack alone changes the empty picture. It
            // counts as shown if the full pile has the same colour there.
            if (same(alone[i], none[i])) continue;
            ++own;
            if (same(alone[i], pile[i])) ++shown;
        }
        // This proves that the pack was drawn and keeps the division below away from zero. With
        // 1000 samples of its own, a pack may have at most 50 covered.
        ASSERT_GT(own, 500) << "pack " << pack.myID << " is drawn";
        EXPECT_GE(double(shown) / own, 0.95) << "pack " << pack.myID << " is hidden behind the packs in front";
    }
    for (const auto& pack : packs) pack.object->isVisible = true;
    EXPECT_TRUE(h.screenshot(shot("map_pile")));
}
