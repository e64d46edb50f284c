/*
 * Drives the play HUD's clock, stars and target counter in simulated time and checks the texts,
 * ratings and scales that come out. Time moves on when a test steps the harness, so a test creates
 * the HUD parts on the shared table, starts the timer, steps, and then reads the result. Limits
 * and shape counts are written straight into the table, and a clock tick or a call to updateStars
 * turns them into a rating. The screen tests carry the same path through to screenshots at three
 * screen sizes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "config.h"
#include "platform/display/displayObject.h"
#include "platform/time/transition.h"
#include "playHudTesting.h"

namespace gameTimer = modules::gameTimer;
namespace hudClass = modules::hudClass;

namespace {

// Searches the group's direct children and returns the first with that name, or null when none
// matches; a part nested in a subgroup is not found.
std::shared_ptr<platform::DisplayObject> named(const platform::Group& g, const std::string& name) {
    for (auto& c : g.children())
        if (c->name == name) return c;
    return nullptr;
}

// ---- The clock ----

struct FormatCase {
    // Tenths of a second, cut down rather than rounded: 754.5 is 75.45 s and reads 1:15, and 599.9
    // still reads 0:59.
    double tenths;
    const char* text;
};
class ClockFormat : public ::testing::TestWithParam<FormatCase> {};
TEST_P(ClockFormat, MinutesAndSecondsCutDown) { EXPECT_EQ(gameTimer::formatValue(GetParam().tenths), GetParam().text); }
INSTANTIATE_TEST_SUITE_P(Values, ClockFormat,
                         ::testing::Values(FormatCase{0, "0:00"}, FormatCase{599.9, "0:59"}, FormatCase{600, "1:00"},
                                           FormatCase{754.5, "1:15"}, FormatCase{5999, "9:59"},
                                           FormatCase{6000, "10:00"}));

using PlayClock = playhud::PlayHudTest;

// The total is in tenths: 5 s of running give 50, the 7 s pause adds nothing, 54.5 s more give 595
// (0:59), and one further second gives 605 (1:00).
TEST_F(PlayClock, CountsRunningTimeOnlyAndShowsIt) {
    auto group = gameTimer::create(table->dg.get(), 240, 65);
    auto text = std::dynamic_pointer_cast<platform::Text>(group->child(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "0:00");
    gameTimer::startTimer();
    harness.stepMs(5000);
    gameTimer::pauseTimer();
    harness.stepMs(7000); // paused: not counted
    EXPECT_NEAR(gameTimer::getTotalTime(), 50, 0.01);
    gameTimer::startTimer();
    harness.stepMs(54500);
    EXPECT_EQ(text->text(), "0:59");
    harness.stepMs(1000);
    EXPECT_EQ(text->text(), "1:00");
    EXPECT_NEAR(gameTimer::getTotalTime(), 605, 0.01);
    gameTimer::resetTimer();
    EXPECT_EQ(gameTimer::getTotalTime(), 0);
}

// A start that left an earlier tick running would change the total more often than every 250 ms,
// and the gaps measured below would show it.
TEST_F(PlayClock, KeepsOneTickHoweverOftenPausedAndStarted) {
    gameTimer::create(table->dg.get(), 240, 65);
    for (int i = 0; i < 6; ++i) {
        gameTimer::startTimer();
        // The running stretches last 7 to 12 steps, so the pauses fall at different points of a
        // tick.
        harness.step(7 + i);
        gameTimer::pauseTimer();
        harness.step(3);
    }
    gameTimer::startTimer();
    std::vector<double> counted;
    double last = gameTimer::getTotalTime();
    for (int f = 0; f < 180; ++f) {
        harness.step();
        // A change of the total marks a tick; its time is kept to measure the gaps.
        if (gameTimer::getTotalTime() != last) counted.push_back(harness.now());
        last = gameTimer::getTotalTime();
    }
    ASSERT_GE(counted.size(), 2u);
    for (size_t i = 1; i < counted.size(); ++i) EXPECT_NEAR(counted[i] - counted[i - 1], 250, 17) << "tick " << i;

    // A start after cleanUp must be undone by the next cleanUp as well; the 1000 ms that follow
    // would hold four ticks.
    gameTimer::cleanUp();
    gameTimer::startTimer();
    gameTimer::cleanUp();
    last = gameTimer::getTotalTime();
    harness.stepMs(1000);
    EXPECT_EQ(gameTimer::getTotalTime(), last) << "no tick after cleanUp";
}

// The targets are in seconds and the total in tenths, so 30 s is 300. The clock moves 2.5 tenths a
// tick and a total equal to the limit keeps the star, so the rating drops at 302.5.
TEST_F(PlayClock, RatesByTimeAtTheFirstTickPastEachLimit) {
    table->timeTarget = {30, 60};
    // Zeros switch the shape limits off, leaving time alone to rate.
    table->shapeTarget = {0, 0};
    hudClass::create(table->dg.get());
    gameTimer::create(table->dg.get(), 240, 65);
    gameTimer::startTimer();
    while (hudClass::starsReward() == 3 && harness.now() < 40000) harness.step();
    EXPECT_GT(gameTimer::getTotalTime(), 300);
    EXPECT_LE(gameTimer::getTotalTime(), 302.5 + 0.01);
    while (hudClass::starsReward() == 2 && harness.now() < 70000) harness.step();
    EXPECT_GT(gameTimer::getTotalTime(), 600);
    EXPECT_LE(gameTimer::getTotalTime(), 602.5 + 0.01);
    EXPECT_EQ(hudClass::starsReward(), 1);
}

// ---- The stars ----

struct Update {
    int shapes;                    // objectCounter at the update
    std::optional<double> seconds; // from a clock tick; none from a shape drop
    int rating;                    // the live rating after it
};
struct StarsCase {
    const char* name;
    // First the three-star limit, then the two-star limit; a value equal to a limit still earns
    // its rating. With {6, 10} six shapes give 3 stars, seven give 2 and eleven give 1.
    std::vector<double> timeTarget, shapeTarget;
    std::vector<Update> updates;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its bytes.
void PrintTo(const StarsCase& c, std::ostream* os) { *os << c.name; }

class HudStars : public playhud::PlayHudTest, public ::testing::WithParamInterface<StarsCase> {};

// One HUD lives through all updates of a case, so a star lost at one update must still be gone at
// the later ones.
TEST_P(HudStars, FlyOffAsTheRatingFallsAndNeverComeBack) {
    const auto& c = GetParam();
    table->timeTarget = c.timeTarget;
    table->shapeTarget = c.shapeTarget;
    auto hud = hudClass::create(table->dg.get());
    for (const auto& u : c.updates) {
        table->objectCounter = u.shapes;
        hudClass::updateStars(u.seconds);
        EXPECT_EQ(hudClass::starsReward(), u.rating) << u.shapes << " shapes";
        // The flight has to end before the alpha can be compared with exactly 0.
        harness.stepMs(520);
        for (int star = 1; star <= 3; ++star) {
            auto full = named(*hud, "star" + std::to_string(star));
            ASSERT_TRUE(full);
            EXPECT_EQ(full->alpha, star <= u.rating ? 1 : 0) << "star " << star << " at " << u.shapes << " shapes";
            EXPECT_EQ(named(*hud, "star_empty" + std::to_string(star))->alpha, 1);
        }
    }
}

// In twoStepsAtOnce both limits are 30, so 31 s takes the rating from 3 to 1 in one update and two
// stars must leave together.
INSTANTIATE_TEST_SUITE_P(
    Modes, HudStars,
    ::testing::Values(
        StarsCase{"shapesOnly", {0, 0}, {6, 10}, {{6, {}, 3}, {7, {}, 2}, {10, {}, 2}, {11, {}, 1}, {20, {}, 1}}},
        StarsCase{"timeOnly", {30, 60}, {0, 0}, {{50, {}, 3}, {0, 30, 3}, {0, 30.1, 2}, {0, 60, 2}, {0, 60.1, 1}}},
        StarsCase{"twoStepsAtOnce", {30, 30}, {0, 0}, {{0, 31, 1}}},
        // With both limits a shape count past the three-star limit would replace a worse time result.
        StarsCase{"bothLimitsNeverRise", {30, 60}, {6, 10}, {{0, 61, 1}, {7, {}, 1}, {7, 62, 1}}},
        StarsCase{"bothLimitsShapesFirst", {30, 60}, {6, 10}, {{5, 10, 3}, {7, 11, 2}, {11, 12, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Five shapes pass both limits of {1, 2}, yet training keeps the rating at 3.
TEST_F(PlayClock, TrainingShowsAndRatesNoStars) {
    table->shapeTarget = {1, 2};
    auto hud = hudClass::create(table->dg.get(), {.training = true});
    EXPECT_FALSE(named(*hud, "star1"));
    table->objectCounter = 5;
    hudClass::updateStars();
    EXPECT_EQ(hudClass::starsReward(), 3);
}

// The scale jumps to 1.2 at the change itself and then eases back: still between 1 and 1.2 after
// 120 ms, exactly 1 after 270 ms.
TEST_F(PlayClock, TargetCounterShowsTheCountAndPulsesOnChange) {
    auto hud = hudClass::create(table->dg.get());
    auto text = std::dynamic_pointer_cast<platform::Text>(named(*hud, "targetText"));
    ASSERT_TRUE(text);
    hudClass::updateTargets(0, 3);
    EXPECT_EQ(text->text(), "0/3");
    EXPECT_EQ(text->xScale, 1) << "no pulse without a change";
    hudClass::updateTargets(1, 3);
    EXPECT_EQ(text->text(), "1/3");
    EXPECT_EQ(text->xScale, 1.2);
    harness.stepMs(120);
    EXPECT_GT(text->xScale, 1);
    EXPECT_LT(text->xScale, 1.2);
    harness.stepMs(150);
    EXPECT_EQ(text->xScale, 1);
    EXPECT_EQ(text->yScale, 1);
}

struct Screen {
    const char* name;
    const char* pixels;
};
class HudScreens : public playhud::PlayHudTest, public ::testing::WithParamInterface<Screen> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so it can be read here to
    // give the base class its screen size.
    HudScreens() : PlayHudTest({{"--pixel-size", GetParam().pixels}}) {}
};

TEST_P(HudScreens, ScreenshotsOfTheHudAndTheCountdown) {
    const std::string tag = GetParam().name;
    const auto s = config::screen();
    auto backdrop = platform::newRect(table->dg.get(), 320, 480, s.visibleWidth, s.visibleHeight);
    backdrop->setFillColor({0.55, 0.75, 0.9, 1});
    table->shapeTarget = {6, 10};
    table->timeTarget = {30, 60};
    startTrigger(3);
    gameTimer::create(table->dg.get(), 240, s.screenTop + 65);
    gameTimer::startTimer();
    harness.stepMs(31000);
    EXPECT_EQ(hudClass::starsReward(), 2);
    modules::targetClass::checkTargets(+1, false);
    modules::targetClass::checkTargets(+1, false);
    // Gives the lost star time to reach alpha 0; the loop below skips such parts, as their bounds
    // may lie off the screen.
    harness.stepMs(600);
    // Everything the HUD shows lies on the screen (the flown star has gone).
    for (auto& hud : table->dg->children()) {
        if (hud->name != "hud") continue;
        for (auto& part : std::static_pointer_cast<platform::Group>(hud)->children()) {
            if (part->alpha == 0) continue;
            const auto b = part->contentBounds();
            EXPECT_GE(b.xMin, s.screenLeft) << part->name;
            EXPECT_LE(b.xMax, s.screenRight) << part->name;
            EXPECT_GE(b.yMin, s.screenTop) << part->name;
        }
    }
    EXPECT_TRUE(harness.screenshot(screenshotPath("hud-" + tag + ".png")));
    // The third target completes the count given to startTrigger, and the countdown follows.
    modules::targetClass::checkTargets(+1, false);
    harness.stepMs(2000);
    EXPECT_EQ(table->countDown->shown(), 3);
    EXPECT_TRUE(harness.screenshot(screenshotPath("countdown-" + tag + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudScreens,
                         ::testing::Values(Screen{"design", "640x960"}, Screen{"tallPhone", "1080x2340"},
                                           Screen{"tablet", "1536x2048"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
