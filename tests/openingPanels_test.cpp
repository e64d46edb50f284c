// The demo panels of the opening card (1-2 shape counter, 1-4 targets, 1-5 play clock), driven through
// the real start-up headless on the virtual clock: their entry, their loops, their fly-outs, the card
// closing once, and nothing left running once the card has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config.h"
#include "modules/gameTblClass.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "platform/time/easing.h"
#include "scenes/challengeScene.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "support/harness.h"

namespace {

namespace ov = scenes::overlays;
using Obj = std::shared_ptr<platform::DisplayObject>;

// Takes the menu's place under its name, so that the start-up ends on a scene without content.
class Backdrop : public platform::Scene {};
class Elsewhere : public platform::Scene {};

// Searches depth first and returns the first match. A group is compared by its own name before its
// children are searched, so an outer object wins over an inner one of the same name. Empty child
// slots are skipped, and no match gives nullptr.
Obj findIn(const platform::Group& g, const std::string& name) {
    for (const auto& c : g.children()) {
        if (!c) continue;
        if (c->name == name) return c;
        if (auto sub = std::dynamic_pointer_cast<platform::Group>(c))
            if (auto found = findIn(*sub, name)) return found;
    }
    return nullptr;
}

// A missing object or one that is not a text gives a marker string, so a comparison fails with a
// readable message instead of a crash.
std::string textOf(const Obj& o) {
    auto t = std::dynamic_pointer_cast<platform::Text>(o);
    return t ? t->text() : "<no text>";
}

// x and y are measured in the parent's space, so the parent does the conversion. The result is the
// object's reference point and not a corner of its bounds; the object must have a parent.
platform::Point onScreen(const Obj& o) { return o->parent()->localToContent({o->x, o->y}); }

class OpeningPanel : public ::testing::Test {
protected:
    // Some tests call this once per round, so the callback count starts again at 0 here. The table
    // is fetched anew and filled before show, where the card is made from it.
    void startIn(const std::string& language = "en") {
        h = std::make_unique<testsupport::Harness>(testsupport::Harness::Options{{"--device-language", language}});
        testsupport::Harness::registerScene<Backdrop>("scenes.menuScene");
        testsupport::Harness::registerScene<Elsewhere>("test.elsewhere");
        h->startGame();
        h->stepMs(600);
        modules::gameTblClass::discard();
        table = modules::gameTblClass::current();
        table->levelName = "Demo";
        table->shapeTarget = {3, 5};
        table->timeTarget = {0, 0};
        callbacks = 0;
    }
    // Tests that loop over languages or challenges also call this by hand between rounds, so it
    // has to bear running twice: resetting an empty pointer does nothing.
    void TearDown() override {
        modules::gameTblClass::discard();
        h.reset();
    }
    /// Shows the card for `level`-`challenge` and runs to its entry (the end of the 250 ms fade), where
    /// the panel is built; t0 is then that moment.
    void show(int level, int challenge) {
        auto p = std::make_shared<ov::OpeningParams>();
        p->level = level;
        p->challenge = challenge;
        p->callback = [this] { ++callbacks; };
        platform::scenes().showOverlay(ov::challengeOpeningOverlayName, {platform::SceneEffect::fade, 250, p, true});
        // The fade of 250 ms takes about 15 frames, so 30 are ample, and the bound keeps a change
        // that never ends from hanging the test. Single steps let t0 fall on the frame in which
        // the change ends.
        for (int i = 0; i < 30 && platform::scenes().isChanging(); ++i) h->step(1);
        t0 = h->now();
    }
    /// Runs frames until `ms` after t0 has been reached.
    void until(double ms) {
        while (h->now() < t0 + ms - 1e-6) h->step(1);
    }
    double since() const { return h->now() - t0; }
    /// A loop's next round: from `ms` after t0 (a frame early), the first frame where `reset` holds.
    double nextRound(double ms, const std::function<bool()>& reset) {
        // Starting 17 ms early puts the search in the last frame of the old round, so the first
        // frame of the new one is not passed over. The returned time is the measured start, which
        // may lie a frame after the nominal one.
        until(ms - 17);
        while (!reset()) h->step(1);
        return since();
    }
    Obj find(const std::string& name) const {
        auto* o = platform::scenes().overlay();
        return o ? findIn(o->view(), name) : nullptr;
    }
    bool showing() const { return platform::scenes().overlay() != nullptr; }
    void shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h->screenshot(dir / (name + ".png")));
    }

    std::unique_ptr<testsupport::Harness> h;
    std::shared_ptr<modules::gameTblClass::GameTbl> table;
    int callbacks = 0;
    double t0 = 0;
};

struct PanelCase {
    int level, challenge;
    const char* piece;  // a piece only that challenge's panel has; nullptr: no panel
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.level << "-" << c.challenge; }

// OpeningPanel already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class OpeningPanelFor : public OpeningPanel, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(OpeningPanelFor, OnlyItsChallengeHasOneAndItWaitsForATouchAfterItHasArrived) {
    const PanelCase c = GetParam();
    startIn();
    show(c.level, c.challenge);
    if (!c.piece) {
        EXPECT_EQ(find("panel"), nullptr);
        until(1800 + 20);
        EXPECT_EQ(callbacks, 1) << "a card without a panel closes by itself";
        return;
    }
    ASSERT_NE(find("panel"), nullptr);
    // Comparing for each name covers both directions: the expected piece must be there, and the
    // two pieces of the other panels must not.
    for (const char* other : {"queueBox", "targetIcon", "clockIcon"})
        EXPECT_EQ(find(other) != nullptr, std::string(other) == c.piece) << other;

    // The panel arrives at 150 + 750 = 900 ms, so a tap at 880 ms still comes too early and must
    // not close the card, even much later.
    until(880);
    h->tap(320, 480);  // before the panel has arrived
    until(6000);
    EXPECT_TRUE(showing()) << "no auto-close with a panel";
    EXPECT_EQ(callbacks, 0);

    h->touch(platform::TouchPhase::began, 1, 100, 900);
    const double closedAt = h->now();
    EXPECT_EQ(callbacks, 0) << "the callback waits 900 ms";
    h->touch(platform::TouchPhase::ended, 1, 100, 900);
    // A second touch while the card is closing must neither bring the callback forward nor cause
    // another one.
    h->tap(320, 480);
    while (h->now() < closedAt + 900 - 1e-6) {
        EXPECT_EQ(callbacks, 0);
        h->step(1);
    }
    EXPECT_EQ(callbacks, 1);
    // The callback comes at 900 ms and the fade ends at 1000 ms, so the card is still there now
    // and gone 200 ms later.
    EXPECT_TRUE(showing()) << "the card fades over 1000 ms";
    h->tap(320, 480);
    h->stepMs(200);
    EXPECT_FALSE(showing());
    h->stepMs(3000);
    EXPECT_EQ(callbacks, 1);
}

// Level 2 repeats challenges 2, 4 and 5 without a panel, which shows that the choice depends on
// both numbers and not on the challenge alone.
INSTANTIATE_TEST_SUITE_P(Challenges, OpeningPanelFor,
                         ::testing::Values(PanelCase{1, 1, nullptr}, PanelCase{1, 2, "queueBox"},
                                           PanelCase{1, 3, nullptr}, PanelCase{1, 4, "targetIcon"},
                                           PanelCase{1, 5, "clockIcon"}, PanelCase{1, 6, nullptr},
                                           PanelCase{2, 2, nullptr}, PanelCase{2, 4, nullptr},
                                           PanelCase{2, 5, nullptr}),
                         [](const ::testing::TestParamInfo<PanelCase>& i) {
                             return "challenge" + std::to_string(i.param.level) + "_" + std::to_string(i.param.challenge);
                         });

// Each frame is compared with the expected curve. The panel waits 150 ms and slides for 750, from
// x 920 to 320; the card waits 200 ms and drops for 500, from y 480 to 730. At 525 ms, for
// example, slide is (525 - 150) / 750 = 0.5. The clamp holds both ends still.
TEST_F(OpeningPanel, SlidesInWhileTheCardMovesDownFrameByFrame) {
    startIn();
    show(1, 4);
    auto panel = find("panel");
    auto card = find("card");
    ASSERT_TRUE(panel && card);
    while (since() < 1000) {
        const double t = std::round(since() * 1e6) / 1e6;  // frame times carry rounding
        const double slide = std::clamp((t - 150) / 750, 0.0, 1.0);
        const double drop = std::clamp((t - 200) / 500, 0.0, 1.0);
        EXPECT_NEAR(panel->x, 920 - 600 * platform::easing::outExpo(slide), 1e-3) << t;
        EXPECT_NEAR(panel->y, 400, 1e-9);
        EXPECT_NEAR(card->y, 480 + 250 * platform::easing::outExpo(drop), 1e-3) << t;
        h->step(1);
    }
    EXPECT_DOUBLE_EQ(panel->x, 320);
    EXPECT_DOUBLE_EQ(card->y, 730);
}

// One round lasts 8400 ms. Count k appears at 400 + 1200 k: 2 at 2800 ms, where star 3 leaves, and
// 4 at 5200 ms, where star 2 leaves. The count of 6 comes at 7600 ms and stays until the round
// starts again.
TEST_F(OpeningPanel, ShapeCounterCountsAndStarsFlyOffAtTwoAndFour) {
    startIn();
    show(1, 2);
    auto counter = find("counter");
    auto star2 = find("panelStar2"), star3 = find("panelStar3");
    ASSERT_TRUE(counter && star2 && star3);
    const auto place3 = platform::Point{star3->x, star3->y};
    const auto place2 = platform::Point{star2->x, star2->y};

    // The count shows k from 400 + 1200 k ms on.
    double start = 0;
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k <= 6; ++k) {
            until(start + 400 + 1200 * k + 17);
            EXPECT_EQ(textOf(counter), std::to_string(k)) << "round " << round << " at " << since();
            if (k == 2) {
                // Half way, the star has risen 50 of 100 units, its alpha is 0.5 and its scale
                // (0.36 + 0.75) / 2 = 0.555. One frame is about a thirtieth of the 500 ms, which
                // moves these by about 3.3, 0.033 and 0.013; the tolerances are just above that.
                until(start + 2800 + 250);
                // Half way through its 500 ms, give or take the frame its step landed in.
                EXPECT_NEAR(star3->y, place3.y - 50, 3.5);
                EXPECT_NEAR(star3->alpha, 0.5, 0.035);
                EXPECT_NEAR(star3->xScale, 0.555, 0.014);
                EXPECT_DOUBLE_EQ(star2->alpha, 1);
                until(start + 2800 + 520);
                EXPECT_DOUBLE_EQ(star3->y, place3.y - 100);
                EXPECT_DOUBLE_EQ(star3->alpha, 0);
                EXPECT_DOUBLE_EQ(star3->xScale, 0.75);
            }
            if (k == 4) {
                until(start + 5200 + 520);
                EXPECT_DOUBLE_EQ(star2->y, place2.y - 100);
                EXPECT_DOUBLE_EQ(star2->alpha, 0);
            }
        }
        until(start + 8400 - 17);
        EXPECT_EQ(textOf(counter), "6");
        const double next = nextRound(start + 8400, [&] { return textOf(counter) == "0"; });
        EXPECT_NEAR(next, start + 8400, 17) << "the loop starts again";
        EXPECT_DOUBLE_EQ(star3->alpha, 1);
        EXPECT_DOUBLE_EQ(star3->y, place3.y);
        EXPECT_DOUBLE_EQ(star3->xScale, 0.36);
        EXPECT_DOUBLE_EQ(star2->y, place2.y);
        // The next round is timed from its measured start, so the frame by which a loop may be
        // late does not add up over the rounds.
        start = next;
    }
}

TEST_F(OpeningPanel, TargetsAreCoveredOneEvery800Ms) {
    startIn();
    show(1, 4);
    auto counter = find("counter");
    ASSERT_NE(counter, nullptr);
    auto circle = [&](int i) { return std::dynamic_pointer_cast<platform::Circle>(find("target" + std::to_string(i))); };
    // A covered target shows three signs at once: a green stroke, a pale green tint and a visible
    // check mark. The stroke decides the result, and the other two are checked against it on each
    // call, so a target changed only in part fails here.
    auto covered = [&](int i) {
        auto c = circle(i);
        const auto s = c->strokeColor(), t = c->tint();
        const bool green = std::abs(s.r - 102 / 255.0) < 1e-3 && std::abs(s.g - 204 / 255.0) < 1e-3 &&
                           std::abs(s.b - 68 / 255.0) < 1e-3;
        const bool tinted = std::abs(t.r - 233 / 255.0) < 1e-3 && t.g == 1 && std::abs(t.b - 233 / 255.0) < 1e-3;
        const bool checked = find("check" + std::to_string(i))->isVisible;
        EXPECT_EQ(green, tinted) << i;
        EXPECT_EQ(green, checked) << i;
        return green;
    };
    double start = 0;
    for (int round = 0; round < 2; ++round) {
        until(start + 17);
        EXPECT_EQ(textOf(counter), "0/3");
        for (int i = 1; i <= 3; ++i) {
            EXPECT_FALSE(covered(i));
            EXPECT_EQ(circle(i)->strokeWidth(), 3);
        }
        // Each change is looked at a frame before and a frame after its time. The targets turn at
        // 800, 1600 and 2400 ms; the full count then stays for 1000 ms until the round ends at
        // 3400.
        for (int n = 1; n <= 3; ++n) {
            until(start + 800 * n - 17);
            EXPECT_FALSE(covered(n));
            until(start + 800 * n + 17);
            EXPECT_EQ(textOf(counter), std::to_string(n) + "/3");
            for (int i = 1; i <= 3; ++i) EXPECT_EQ(covered(i), i <= n) << "after " << n;
        }
        until(start + 3400 - 17);
        EXPECT_TRUE(covered(3));
        const double next = nextRound(start + 3400, [&] { return textOf(counter) == "0/3"; });
        EXPECT_NEAR(next, start + 3400, 17) << "the loop starts again";
        start = next;
    }
}

// Second s appears at 80 (s - 1) ms: 31 at 2400 ms, where star 3 leaves, 46 at 3600 ms, where star
// 2 leaves, and 70 at 5520 ms. That last value stays for 200 ms, which makes a round 5720 ms long.
TEST_F(OpeningPanel, PlayClockCountsEvery80MsAndStarsFlyOffAt31And46) {
    startIn();
    show(1, 5);
    auto time = find("timeText");
    auto star2 = find("panelStar2"), star3 = find("panelStar3");
    ASSERT_TRUE(time && star2 && star3);
    const double place3 = star3->y;
    EXPECT_EQ(textOf(time), " 0:01") << "the first second shows at once";
    double start = 0;
    for (int round = 0; round < 2; ++round) {
        for (int s = 1; s <= 70; ++s) {
            until(start + 80 * (s - 1) + 1);
            // The expected text pads the seconds to two digits on both sides of the minute: 5
            // gives " 0:05", 65 gives " 1:05", and 70 gives " 1:10" without the extra zero.
            EXPECT_EQ(textOf(time), s < 60 ? " 0:" + std::string(s < 10 ? "0" : "") + std::to_string(s)
                                            : " 1:" + std::string(s < 70 ? "0" : "") + std::to_string(s - 60))
                << since();
            if (s == 30) {
                EXPECT_DOUBLE_EQ(star3->alpha, 1);
            }
            if (s == 45) {
                EXPECT_DOUBLE_EQ(star2->alpha, 1);
            }
        }
        EXPECT_DOUBLE_EQ(star3->alpha, 0) << "gone at 31";
        EXPECT_DOUBLE_EQ(star3->y, place3 - 100);
        EXPECT_LT(star2->alpha, 0.5) << "going since 46";
        until(start + 5720 - 17);
        EXPECT_EQ(textOf(time), " 1:10");
        const double next = nextRound(start + 5720, [&] { return textOf(time) == " 0:01"; });
        EXPECT_NEAR(next, start + 5720, 17) << "the loop starts again";
        EXPECT_DOUBLE_EQ(star3->alpha, 1);
        EXPECT_DOUBLE_EQ(star2->alpha, 1);
        start = next;
    }
}

// Places are given against the top of the visible screen, which need not be y 0, while x is used
// as it stands. The scale is the one a piece has after landing.
struct FlyCase {
    int challenge;
    double touchAt;  // ms after the entry
    std::vector<std::pair<const char*, std::array<double, 3>>> pieces;  // name: x, y below the top, scale
};

void PrintTo(const FlyCase& c, std::ostream* os) { *os << "1-" << c.challenge; }

class OpeningPanelFlyOut : public OpeningPanel, public ::testing::WithParamInterface<FlyCase> {};

TEST_P(OpeningPanelFlyOut, ThePiecesReachTheirHudPlacesIn800Ms) {
    const FlyCase c = GetParam();
    startIn();
    show(1, c.challenge);
    const auto screen = config::screen();
    until(c.touchAt);
    auto counter = find(c.challenge == 5 ? "timeText" : "counter");
    ASSERT_NE(counter, nullptr);
    h->touch(platform::TouchPhase::began, 1, 320, 480);
    const double touched = h->now();
    // The revision is taken right after the touch and compared after the flight, so a demo loop
    // that went on counting would show up as a difference.
    const auto revision = std::dynamic_pointer_cast<platform::Text>(counter)->revision();
    // The pieces are looked up before the flight, so the same objects are followed to the end. A
    // missing one is stored as null and reported in the loop below.
    std::vector<Obj> pieces;
    for (const auto& [name, at] : c.pieces) pieces.push_back(find(name));
    for (int i = 1; i <= 3; ++i)
        if (auto e = find("panelStarEmpty" + std::to_string(i))) {
            EXPECT_FALSE(e->isVisible) << "empty stars go";
        }
    while (h->now() < touched + 800 - 1e-6) h->step(1);
    // One more frame lets the step that ends the 800 ms flight take effect before exact places are
    // compared.
    h->step(1);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& [name, at] = c.pieces[i];
        ASSERT_NE(pieces[i], nullptr) << name;
        const auto p = onScreen(pieces[i]);
        EXPECT_NEAR(p.x, at[0], 1e-6) << name;
        EXPECT_NEAR(p.y, screen.screenTop + at[1], 1e-6) << name;
        EXPECT_DOUBLE_EQ(pieces[i]->xScale, at[2]) << name;
        EXPECT_DOUBLE_EQ(pieces[i]->alpha, 1) << name;
    }
    EXPECT_EQ(std::dynamic_pointer_cast<platform::Text>(counter)->revision(), revision)
        << "the demo loop stopped when the card closed";
    shot("opening-panel-1-" + std::to_string(c.challenge) + "-flyout");
}

// A touch at 1000 ms comes after the panel's arrival at 900, so it counts. It is also early enough
// for the loop check: the counts of challenges 2 and 4 would next change at 1600 ms and the clock
// within 80 ms, all before the flight ends at 1800.
INSTANTIATE_TEST_SUITE_P(
    Panels, OpeningPanelFlyOut,
    ::testing::Values(FlyCase{4, 1000, {{"targetIcon", {368, 25, 1}}, {"counter", {368, 65, 1}}}},
                      FlyCase{5, 1000, {{"clockIcon", {272, 25, 1}}, {"timeText", {240, 65, 1}}}},
                      FlyCase{2, 1000, {{"queueBox", {272, 25, 1}}}}),
    [](const ::testing::TestParamInfo<FlyCase>& i) { return "challenge1_" + std::to_string(i.param.challenge); });

TEST_F(OpeningPanel, StarsReachTheHudRowEvenWhenStarThreeWasFlyingOff) {
    // Star 3 leaves at 2800 ms on the shape panel and at 2400 ms on the clock panel. 200 ms into
    // its 500 ms it is partly faded, so a flight that carried on would spoil both its place and
    // its alpha.
    for (const auto& [challenge, touchAt] : {std::pair{2, 2800.0 + 200}, std::pair{5, 2400.0 + 200}}) {
        SCOPED_TRACE(challenge);
        startIn();
        show(1, challenge);
        until(touchAt);
        auto star3 = find("panelStar3");
        ASSERT_TRUE(star3);
        EXPECT_LT(star3->alpha, 1) << "star 3 is on its way off";
        h->touch(platform::TouchPhase::began, 1, 320, 480);
        const double touched = h->now();
        EXPECT_DOUBLE_EQ(star3->alpha, 1) << "back at once";
        EXPECT_DOUBLE_EQ(star3->xScale, 0.36);
        while (h->now() < touched + 800 - 1e-6) h->step(1);
        h->step(1);
        const auto screen = config::screen();
        for (int i = 1; i <= 3; ++i) {
            auto star = find("panelStar" + std::to_string(i));
            ASSERT_NE(star, nullptr);
            const auto p = onScreen(star);
            // The row starts 32 from the left edge with 40 between stars, so they land at 32, 72
            // and 112.
            EXPECT_NEAR(p.x, screen.screenLeft + 32 + 40 * (i - 1), 1e-6) << i;
            EXPECT_NEAR(p.y, screen.screenTop + 30, 1e-6) << i;
            EXPECT_DOUBLE_EQ(star->xScale, 0.3);
            EXPECT_DOUBLE_EQ(star->alpha, 1);
        }
        h->stepMs(1000);
        EXPECT_EQ(callbacks, 1);
        TearDown();
    }
}

TEST_F(OpeningPanel, LeavingMidAnimationLeavesNothingRunning) {
    for (int challenge : {2, 4, 5}) {
        SCOPED_TRACE(challenge);
        startIn();
        show(1, challenge);
        until(500);  // the panel still sliding, the loop running
        // These pointers keep the objects alive after the card has gone, so their values can still
        // be read once the scene has changed.
        auto panel = find("panel");
        auto text = std::dynamic_pointer_cast<platform::Text>(find(challenge == 5 ? "timeText" : "counter"));
        auto star = find(challenge == 4 ? "target1" : "panelStar3");
        ASSERT_TRUE(panel && text && star);
        platform::scenes().gotoScene("test.elsewhere");
        h->step(2);
        EXPECT_FALSE(showing());
        const double x = panel->x;
        const auto revision = text->revision();
        const auto tint = star->tint();
        const double alpha = star->alpha;
        // 10 seconds is longer than a round of any of the three demos, the longest being 8400 ms,
        // so a loop still running would have changed something.
        h->stepMs(10000);
        EXPECT_EQ(panel->x, x) << "the slide stopped";
        EXPECT_EQ(text->revision(), revision) << "the demo loop stopped";
        EXPECT_EQ(star->alpha, alpha);
        EXPECT_EQ(star->tint().g, tint.g);
        EXPECT_EQ(callbacks, 0) << "a card taken away never closed";
        TearDown();
    }
}

TEST_F(OpeningPanel, ScreenshotsOfEachPanelAtSeveralMoments) {
    struct Moment {
        int challenge;
        double at;
        const char* name;
    };
    startIn();
    // The times follow the loops: 450 ms falls within the slide, 1700 just after the count of 1 at
    // 1600, 3050 half way through the flight of star 3, and 7700 just after the count of 6 at
    // 7600.
    for (const Moment& m : {Moment{2, 450, "sliding"}, Moment{2, 1700, "count1"}, Moment{2, 3050, "star3-off"},
                            Moment{2, 7700, "count6"}, Moment{4, 1000, "one"}, Moment{4, 2500, "all"},
                            Moment{5, 1000, "0-10"}, Moment{5, 4500, "0-57"}}) {
        show(1, m.challenge);
        until(m.at);
        shot("opening-panel-1-" + std::to_string(m.challenge) + "-" + m.name);
        platform::scenes().hideOverlay();
        h->step(2);
    }
}

TEST_F(OpeningPanel, TextsStayInsideThePanelInEveryLanguage) {
    for (const char* language : {"en", "de", "fr", "it", "es", "ja", "zh-Hans", "ko", "pt"}) {
        startIn(language);
        for (int challenge : {2, 4, 5}) {
            SCOPED_TRACE(std::string(language) + " 1-" + std::to_string(challenge));
            show(1, challenge);
            // At 1000 ms the panel has arrived, so its bounds and those of its children no longer
            // move.
            until(1000);
            auto panel = std::dynamic_pointer_cast<platform::Group>(find("panel"));
            ASSERT_NE(panel, nullptr);
            const auto frame = panel->child(0)->contentBounds();
            // Starts at the frame's top edge and grows downwards with each training text, as y
            // increases towards the bottom. The pictures checked after the loop must begin at or
            // below the lowest of these texts, so a translation that runs to more lines fails
            // here.
            double lowestText = frame.yMin;
            for (const auto& c : panel->children()) {
                if (c->name == "closeSign") continue;  // sits on the corner
                const auto b = c->contentBounds();
                EXPECT_GE(b.xMin, frame.xMin) << c->name;
                EXPECT_LE(b.xMax, frame.xMax) << c->name;
                EXPECT_GE(b.yMin, frame.yMin) << c->name;
                EXPECT_LE(b.yMax, frame.yMax) << c->name;
                if (c->name.rfind("training", 0) == 0) lowestText = std::max(lowestText, b.yMax);
            }
            for (const char* piece : {"queueBox", "targetIcon", "clockIcon", "target1", "panelStar1"})
                if (auto p = find(piece)) {
                    EXPECT_GE(p->contentBounds().yMin, lowestText) << piece << " under the texts";
                }
            shot(std::string("opening-panel-1-") + std::to_string(challenge) + "-" + language);
            platform::scenes().hideOverlay();
            h->step(2);
        }
        TearDown();
    }
}

} // namespace

namespace {

// Over a real play of each challenge: the intro waits for the touch, the play then starts, and the
// panel's pieces land on the HUD's own.
TEST(OpeningPanelOverAPlay, ThePlayWaitsForTheTouchAndThePiecesLandOnTheHud) {
    for (int challenge : {2, 4, 5}) {
        SCOPED_TRACE(challenge);
        testsupport::Harness h;
        h.startGame();
        h.stepMs(600);
        auto p = std::make_shared<scenes::ChallengeParams>();
        p->level = 1;
        p->challenge = challenge;
        platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
        auto play = [] { return dynamic_cast<scenes::ChallengeScene*>(platform::scenes().find(scenes::challengeSceneName)); };
        auto overlayFind = [](const std::string& name) -> Obj {
            auto* o = platform::scenes().overlay();
            return o ? findIn(o->view(), name) : nullptr;
        };
        // The panel appears only after the scene has been set up and the card has faded in, so it
        // is awaited frame by frame, for 300 frames at the longest.
        for (int i = 0; i < 300 && !overlayFind("panel"); ++i) h.step(1);
        ASSERT_NE(overlayFind("panel"), nullptr);
        h.stepMs(1000);
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot(dir / ("opening-panel-over-play-1-" + std::to_string(challenge) + ".png")));
        h.stepMs(4000);
        ASSERT_TRUE(play());
        EXPECT_EQ(play()->state(), scenes::PlayState::intro) << "the play waits for the card";

        // The pairs are gathered before the tap, while the card is still there to be searched;
        // afterwards the pointers are enough to follow the pieces.
        std::vector<std::pair<Obj, Obj>> landings;  // a panel piece and the HUD piece it flies to
        auto hud = [&](const std::string& name) { return findIn(play()->view(), name); };
        if (challenge == 4) {
            landings.push_back({overlayFind("targetIcon"), hud("targetIcon")});
            landings.push_back({overlayFind("counter"), hud("targetText")});
        } else {
            for (int i = 1; i <= 3; ++i)
                landings.push_back({overlayFind("panelStar" + std::to_string(i)), hud("star" + std::to_string(i))});
            landings.push_back({overlayFind(challenge == 2 ? "queueBox" : "clockIcon"), hud("modeIcon")});
        }
        if (challenge == 5) landings.push_back({overlayFind("timeText"), hud("timerText")});
        h.tap(320, 480);
        // 820 ms is the 800 ms flight and about one frame more. It ends before the callback at 900
        // ms, so the pieces are compared while the card is still on the screen.
        h.stepMs(820);
        EXPECT_TRUE(h.screenshot(dir / ("opening-panel-over-play-1-" + std::to_string(challenge) + "-landed.png")));
        for (const auto& [piece, place] : landings) {
            ASSERT_TRUE(piece && place);
            const auto a = onScreen(piece), b = onScreen(place);
            EXPECT_NEAR(a.x, b.x, 1e-6);
            EXPECT_NEAR(a.y, b.y, 1e-6);
            if (piece->name.rfind("panelStar", 0) == 0) {
                EXPECT_NEAR(piece->xScale, place->xScale, 1e-9);
            }
            // Equal positions only mean that the reference points meet. With different anchors a
            // text would still lie to one side of its counterpart, so the anchors have to agree as
            // well.
            EXPECT_EQ(piece->anchorX, place->anchorX) << piece->name;
        }
        for (int i = 0; i < 600 && play()->state() != scenes::PlayState::running; ++i) h.step(1);
        EXPECT_EQ(play()->state(), scenes::PlayState::running);
        EXPECT_EQ(platform::scenes().overlay(), nullptr);
        // The table of this play is dropped before the next round, which starts its own game with
        // a new harness.
        modules::gameTblClass::discard();
    }
}

} // namespace
