/*
 * Tests the countdown to the win. Reports of covered zones go to targetClass; once enough zones
 * are covered and no shape is held, it starts the win timer and, beside it, the display in
 * table->countDown. The display runs five sweeps of 875 ms, 4375 ms in all, after which touch is
 * disabled, and the game-over call follows a second later. The tests step a simulated clock and
 * read both sides, so they also show that the two start, stop and pause together. The drum roll is
 * the exception, as its sounds end in real time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "modules/androidBackKeyClass.h"
#include "modules/soundClass.h"
#include "platform/files/files.h"
#include "platform/mainQueue.h"
#include "platform/time/transition.h"
#include "playHudTesting.h"

namespace targetClass = modules::targetClass;
namespace audio = platform::audio;

namespace {

// Looks at direct children only and returns the first match, or null. Objects in nested groups are
// not found.
std::shared_ptr<platform::DisplayObject> named(const platform::Group& g, const std::string& name) {
    for (auto& c : g.children())
        if (c->name == name) return c;
    return nullptr;
}

class WinCountdown : public playhud::PlayHudTest {
protected:
    void SetUp() override {
        PlayHudTest::SetUp();
        // The back key callback is module state that outlives a test, so one left by an earlier
        // countdown would make the check for it pass by itself.
        modules::androidBackKeyClass::resetForTest();
    }
    // The volumes of the beeps sounding now, rounded to tenths. Rounding makes the set lookup work
    // on doubles: the caller rounds its expected value the same way, so both sides give the same
    // number. Being a sorted set, its last element is the loudest beep.
    std::set<double> beepVolumes() const {
        std::set<double> v;
        for (int c = 3; c <= audio::totalChannels(); ++c)
            if (auto s = audio::soundOn(c); s && audio::soundName(s).find("/beep.") != std::string::npos)
                v.insert(std::round(audio::getVolume(c) * 10) / 10);
        return v;
    }
    /// Frames until the trigger has disabled touch; the engine time then.
    double runUntilWin(double limitMs) {
        // The limit keeps a countdown that never wins from looping for ever. In that case the
        // returned time is past the limit, and the caller's range check fails. The counter must be
        // 0 on entry, or the loop ends at once.
        const double end = harness.now() + limitMs;
        while (disableTouchCalls == 0 && harness.now() < end) harness.step();
        return harness.now();
    }
};

TEST_F(WinCountdown, FiveSweepsWithRisingBeepsFrameByFrameThenTheWin) {
    startTrigger(2);
    platform::physics::start();
    auto& cd = *table->countDown;
    targetClass::checkTargets(+1, false);
    // Both of the two zones are covered now, but the second argument says a shape is held, so the
    // countdown must wait.
    targetClass::checkTargets(+1, true); // the last zone covered while a shape is still held
    EXPECT_FALSE(targetClass::isCounting());
    EXPECT_EQ(cd.group()->alpha, 0);
    EXPECT_EQ(sounds->playing(), (std::vector<std::string>{"target1", "target2"}));

    // A change of 0 only re-checks: 2 of 2 zones are still covered and nothing is held any more,
    // so both sides start.
    targetClass::checkTargets(0, false); // released
    ASSERT_TRUE(targetClass::isCounting());
    EXPECT_EQ(cd.shown(), 5);
    auto line = named(*cd.group(), "tLine");
    auto mainText = std::dynamic_pointer_cast<platform::Text>(named(*cd.group(), "mainText"));
    ASSERT_TRUE(line && mainText);

    const double t0 = harness.now();
    int lastShown = 5;
    double winAt = -1, gameOverAt = -1;
    // Long enough for the win at 4375 ms and the game-over call about 1000 ms after it.
    while (harness.now() - t0 < 6000) {
        harness.step();
        const double e = harness.now() - t0;
        if (winAt < 0 && disableTouchCalls) winAt = e;
        if (gameOverAt < 0 && gameOverCalls) gameOverAt = e;
        // Time within the current sweep. At e = 2000 two sweeps are done, so 3 is shown; the sweep
        // is 250 ms old and the line stands at 360 * 250 / 875, about 103 degrees. The group's
        // alpha grows with the square of the whole time: 0.8 * (2000 / 4375)^2, about 0.167.
        const double intoSweep = std::fmod(e, 875);
        // Within a millisecond of a change of sweep the display may be on either side of it, so
        // those frames are skipped.
        const bool nearBoundary = intoSweep < 1 || intoSweep > 874;
        if (e < 4375 && !nearBoundary) {
            EXPECT_EQ(cd.shown(), 5 - static_cast<int>(e / 875)) << "at " << e << " ms";
            EXPECT_EQ(mainText->text(), std::to_string(cd.shown()));
            EXPECT_NEAR(line->rotation, 360 * intoSweep / 875, 0.5) << "at " << e << " ms";
            EXPECT_NEAR(cd.group()->alpha, 0.8 * (e / 4375) * (e / 4375), 0.002) << "at " << e << " ms";
        }
        if (cd.shown() != lastShown && cd.shown() > 0) {
            // Each sweep but the last ends with a beep, louder each time.
            const double expected = 0.2 * (5 - cd.shown());
            // An earlier beep may still be sounding, so the new volume has to be in the set and be
            // the loudest. The change to 4 expects 0.2 and the change to 1 expects 0.8.
            const auto volumes = beepVolumes();
            EXPECT_TRUE(volumes.count(std::round(expected * 10) / 10)) << "beep before " << cd.shown();
            EXPECT_NEAR(*volumes.rbegin(), expected, 1e-9);
        }
        // The end of the last sweep has a sound of its own, and from here the back key is taken
        // over.
        if (cd.shown() == 0 && lastShown == 1) {
            auto playing = sounds->playing();
            EXPECT_NE(std::find(playing.begin(), playing.end(), "beep2"), playing.end());
            EXPECT_TRUE(modules::androidBackKeyClass::hasCallback()) << "the back key does nothing now";
        }
        lastShown = cd.shown();
    }
    EXPECT_EQ(cd.shown(), 0);
    EXPECT_NEAR(line->rotation, 360, 1e-9);
    EXPECT_EQ(cd.group()->alpha, 0) << "faded out after the end";
    EXPECT_GE(winAt, 4375);
    // The win comes on the first frame at or after 4375 ms, hence the margin of one frame.
    EXPECT_LT(winAt, 4375 + 17);
    EXPECT_EQ(disableTouchCalls, 1);
    EXPECT_FALSE(platform::physics::isRunning());
    EXPECT_FALSE(modules::gameTimer::isRunning());
    EXPECT_NEAR(gameOverAt - winAt, 1000, 17);
    EXPECT_EQ(gameOverCalls, 1);

    // Won: nothing starts a second countdown.
    targetClass::checkTargets(-1, false);
    targetClass::checkTargets(+1, false);
    targetClass::stopTimer();
    targetClass::checkTargets(0, false);
    // Longer than a full countdown and the game-over delay together, so a second run would show in
    // the counters.
    harness.stepMs(6000);
    EXPECT_EQ(disableTouchCalls, 1);
    EXPECT_EQ(gameOverCalls, 1);
    EXPECT_EQ(cd.group()->alpha, 0);
}

// The two ways a running countdown is broken off: a zone loses its shape, or the player takes hold
// of a shape.
enum class Interruption { zoneFreed, shapeHeld };
class WinCountdownInterrupted : public WinCountdown, public ::testing::WithParamInterface<Interruption> {};

TEST_P(WinCountdownInterrupted, CancelsBothAndStartsAgainFromFive) {
    startTrigger(1);
    auto& cd = *table->countDown;
    targetClass::checkTargets(+1, false);
    harness.stepMs(2000);
    // 2000 ms is two full sweeps of 875 and part of a third, so the display has gone from 5 to 3.
    ASSERT_EQ(cd.shown(), 3);
    if (GetParam() == Interruption::zoneFreed) {
        // This one report has to stop the win timer and the display together, unlike the hold
        // below, where the caller stops each of them.
        targetClass::checkTargets(-1, false);
    } else { // a hold begins: the play re-checks with the hold and stops both sides itself
        targetClass::checkTargets(0, true);
        EXPECT_TRUE(targetClass::isCounting()) << "a re-check while held leaves the timers alone";
        cd.stopTimer();
        targetClass::stopTimer();
    }
    EXPECT_FALSE(targetClass::isCounting());
    EXPECT_FALSE(cd.isRunning());
    EXPECT_EQ(cd.group()->alpha, 0);
    // 2375 ms were left, so a timer that had survived would have fired in this time.
    harness.stepMs(4000);
    EXPECT_EQ(disableTouchCalls, 0) << "no win from the cancelled countdown";
    EXPECT_EQ(cd.shown(), 3) << "the display stays where it was stopped";

    if (GetParam() == Interruption::zoneFreed) targetClass::checkTargets(+1, false);
    else targetClass::checkTargets(0, false); // released
    EXPECT_EQ(cd.shown(), 5);
    const double t1 = harness.now();
    const double won = runUntilWin(6000);
    // The full length again: the 2000 ms already counted are not credited to the new run.
    EXPECT_GE(won - t1, 4375);
    EXPECT_LT(won - t1, 4375 + 17);
}

INSTANTIATE_TEST_SUITE_P(Ways, WinCountdownInterrupted,
                         ::testing::Values(Interruption::zoneFreed, Interruption::shapeHeld),
                         [](const auto& info) { return info.param == Interruption::zoneFreed ? "zoneFreed" : "shapeHeld"; });

TEST_F(WinCountdown, TargetSoundsRiseWithTheCoveredZonesAndAChallengeWithoutZonesStartsAtOnce) {
    startTrigger(7);
    // Six of seven zones, one short of a start. The sounds go up to "target5" and the sixth zone
    // repeats it; the freed zone below adds no sound.
    for (int i = 0; i < 6; ++i) targetClass::checkTargets(+1, true);
    targetClass::checkTargets(-1, true);
    EXPECT_EQ(sounds->playing(),
              (std::vector<std::string>{"target1", "target2", "target3", "target4", "target5", "target5"}));
    EXPECT_EQ(targetClass::activeTargets(), 5);
    EXPECT_FALSE(targetClass::isCounting());

    targetClass::cleanup();
    startTrigger(0);
    // With no zones required, a plain re-check with nothing held is enough to start.
    targetClass::checkTargets(0, false);
    EXPECT_TRUE(targetClass::isCounting());
    EXPECT_EQ(runUntilWin(5000) > 0, true);
    EXPECT_EQ(disableTouchCalls, 1);
}

TEST_F(WinCountdown, PauseFreezesTheWinTimerAndTheDisplayWhereTheyWere) {
    startTrigger(1);
    auto& cd = *table->countDown;
    auto line = named(*cd.group(), "tLine");
    targetClass::checkTargets(+1, false);
    const double t0 = harness.now();
    harness.stepMs(1200);
    // The win timer and the display are separate clocks: this call stops the first and pauseAll
    // stops the second. Pausing just one would let them drift apart.
    targetClass::pauseCountdownTimer();
    platform::transition::pauseAll();
    const double rotation = line->rotation, alpha = cd.group()->alpha;
    harness.stepMs(3000);
    // 1200 ms is one sweep and 325 ms of the next, so 4 stays on show through the pause.
    EXPECT_EQ(cd.shown(), 4);
    EXPECT_EQ(line->rotation, rotation);
    EXPECT_EQ(cd.group()->alpha, alpha);
    EXPECT_EQ(disableTouchCalls, 0);
    targetClass::resumeCountdownTimer();
    platform::transition::resumeAll();
    const double won = runUntilWin(6000);
    // The pause adds its 3000 ms and nothing else. Stopping and resuming may each cost a frame,
    // hence two frames of tolerance.
    EXPECT_NEAR(won - t0, 4375 + 3000, 34);
}

class DrumRoll : public WinCountdown, public ::testing::WithParamInterface<bool> {};

TEST_P(DrumRoll, HandsOverToTheMenuMusicOnlyWhileThePlayIsStillThere) {
    const bool leaveDuringDrum = GetParam();
    // Short drums, so the roll ends soon in real time.
    for (int i = 1; i <= 10; ++i)
        platform::files::write("audio/sfx/drum" + std::to_string(i) + ".mp3", support::toneWav(0.2),
                               platform::Dir::resource);
    // Empties the table of loaded sounds before loading it again, so that the short drum files
    // written above are the ones played.
    SOUND_CLASS.sfx.clear();
    SOUND_CLASS.loadSfx();
    SOUND_CLASS.playLevelMusic();
    ASSERT_TRUE(audio::isChannelActive(modules::soundClass::levelChannel));

    startTrigger(1);
    auto& cd = *table->countDown;
    targetClass::checkTargets(+1, false);
    while (cd.shown() != 0) harness.step();
    // The steps are placed just past the two events, counted from the moment 0 is shown: 520 ms
    // for the fade at 500, then 620 ms for the drum at 600.
    harness.stepMs(520);
    EXPECT_TRUE(audio::isChannelFading(modules::soundClass::levelChannel)) << "the level music fades at +500";
    harness.stepMs(100);
    auto playing = sounds->playing();
    // rfind with position 0 matches at the start of the string only, so this asks whether the id
    // begins with "drum", whichever of the ten was picked.
    ASSERT_TRUE(std::any_of(playing.begin(), playing.end(), [](auto& id) { return id.rfind("drum", 0) == 0; }))
        << "a drum roll at +600";
    if (leaveDuringDrum) cd.cleanUp();
    // The simulated clock does not end the sound; the wait runs until no drum is playing.
    ASSERT_TRUE(support::drainUntil([&] {
        auto now = sounds->playing();
        return std::none_of(now.begin(), now.end(), [](auto& id) { return id.rfind("drum", 0) == 0; });
    }));
    // The hand-over may still be queued when the drum falls silent, so the queue is emptied before
    // the menu channel is read. Without this the case that expects no music could pass too early.
    platform::mainQueue::drain();
    EXPECT_EQ(audio::isChannelActive(modules::soundClass::menuChannel), !leaveDuringDrum);
}

INSTANTIATE_TEST_SUITE_P(Exit, DrumRoll, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "playLeftDuringTheDrum" : "playStays"; });

} // namespace

namespace {

TEST_F(WinCountdown, ReportsAfterThePlaysTeardownStartNothing) {
    startTrigger(0);
    platform::physics::start();
    targetClass::cleanup();
    // With zero zones this very call starts a countdown in a live play, so it shows that cleanup
    // has switched the trigger off.
    targetClass::checkTargets(0, false); // a zone's last report while the play is torn down
    EXPECT_FALSE(targetClass::isCounting());
    // Switches the trigger on again; the same call now starts the countdown that the rest of the
    // test abandons.
    targetClass::initParams();
    targetClass::checkTargets(0, false);
    ASSERT_TRUE(targetClass::isCounting());
    modules::gameTblClass::discard(); // the play removed without its teardown
    table.reset();
    // Past the 4375 ms at which the win would have come. With the table gone it must neither
    // disable touch nor stop the physics.
    harness.stepMs(5000);
    EXPECT_EQ(disableTouchCalls, 0);
    EXPECT_TRUE(platform::physics::isRunning()) << "the next screen's physics keeps running";
    table = modules::gameTblClass::current();
}

} // namespace
