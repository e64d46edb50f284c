/*
 * Turns reports from target zones into a win, keeping one play's count and timers in a single
 * static State. initParams() starts from a wiped State, checkTargets() arms or cancels the win
 * timer on each report, and onWin() marks the play won and schedules gameOver. The per-play table
 * is held weakly and locked again when a timer fires, so a late callback does nothing once the
 * table has gone.
 */
#include "modules/targetClass.h"

#include <algorithm>
#include <memory>
#include <string>

#include "modules/countdownTimer.h"
#include "modules/gameTblClass.h"
#include "modules/gameTimer.h"
#include "modules/hudClass.h"
#include "modules/soundClass.h"
#include "platform/physics/physics.h"
#include "platform/time/timer.h"

namespace modules::targetClass {
namespace {

namespace timer = platform::timer;

struct State {
    std::weak_ptr<gameTblClass::GameTbl> table;
    int activeTargets = 0;
    int targetCount = 0;
    double targetTime = 5000;
    std::shared_ptr<countdownTimer::CountdownTimer> countDown;
    timer::TimerHandle targetContactTimer;
    timer::TimerHandle gameOverTimer;
    bool won = false;
    bool ready = false; // between initParams and cleanup
};

State& state() {
    static State s;
    return s;
}

void stopDisplay() {
    if (auto& c = state().countDown) c->stopTimer();
}

void onWin() {
    State& s = state();
    auto t = s.table.lock();
    if (!t) return; // the play has gone without its teardown: nothing of it is left to end
    // Set first: from here checkTargets() and stopTimer() return early and leave the gameOver
    // delay running.
    s.won = true;
    if (t->disableTouch) t->disableTouch();
    gameTimer::pauseTimer();
    s.gameOverTimer = timer::performWithDelay(gameOverDelayMs, [] {
        auto table = state().table.lock();
        if (table && table->gameOver) table->gameOver();
    });
    platform::physics::pause();
}

} // namespace

void initParams() {
    // Cancels timers left from an earlier play, whose callbacks would otherwise act on the new
    // State.
    cleanup();
    State& s = state();
    auto t = gameTblClass::current();
    s.table = t;
    s.targetCount = t->targetCount;
    s.targetTime = t->targetTime;
    s.countDown = t->countDown;
    s.ready = true;
    hudClass::updateTargets(0, s.targetCount);
}

void checkTargets(int delta, bool touches) {
    State& s = state();
    // Zones still report while a play is torn down; they must not start a countdown of no play.
    if (!s.ready || s.table.expired()) return;
    s.activeTargets += delta;
    hudClass::updateTargets(s.activeTargets, s.targetCount);
    // Only a newly covered zone sounds, and the pitch file stops at five: a seventh covered zone
    // plays "target5" again.
    if (delta > 0 && s.activeTargets > 0)
        SOUND_CLASS.playSfx("target" + std::to_string(std::min(s.activeTargets, 5)));
    // The count and HUD are already updated, so a later re-check with delta 0 can start the
    // countdown once nothing is held.
    if (touches || s.won) return;
    if (s.activeTargets == s.targetCount) {
        // A re-check during a countdown must not restart it.
        if (s.targetContactTimer) return;
        if (s.countDown) s.countDown->startTimer(s.targetTime);
        // Whole seconds become sweeps and the fraction is dropped: 5000 and 5900 both give 5.
        const double sweeps = static_cast<int>(s.targetTime / 1000);
        s.targetContactTimer = timer::performWithDelay(sweeps * countdownTimer::sweepMs, [] { onWin(); });
    } else {
        stopDisplay();
        stopTimer();
    }
}

void stopTimer() {
    State& s = state();
    if (s.won) return;
    timer::cancel(s.targetContactTimer);
    // The handle is emptied as well as cancelled, because checkTargets() takes a set handle for a
    // running countdown.
    s.targetContactTimer = {};
}

void cleanup() {
    State& s = state();
    timer::cancel(s.targetContactTimer);
    timer::cancel(s.gameOverTimer);
    s = State{};
}

void pauseCountdownTimer() {
    timer::pause(state().targetContactTimer);
    timer::pause(state().gameOverTimer);
}

void resumeCountdownTimer() {
    timer::resume(state().targetContactTimer);
    timer::resume(state().gameOverTimer);
}

int activeTargets() { return state().activeTargets; }

bool isCounting() { return !state().won && timer::isActive(state().targetContactTimer); }

bool hasWon() { return state().won; }

} // namespace modules::targetClass
