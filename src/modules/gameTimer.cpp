/*
 * Adds up play time in tenths of a second from a repeating tick and passes it to the clock's text
 * and the HUD's stars. startTimer marks the present moment, and update adds the time since that
 * mark and moves it on. create must come first for the text to show, though counting works without
 * it. All of it shares one static state that holds the display objects weakly.
 */
#include "modules/gameTimer.h"

#include <cmath>
#include <cstdio>

#include "appState.h"
#include "modules/hudClass.h"
#include "platform/time/clock.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace modules::gameTimer {
namespace {

struct State {
    double value = 0; // tenths
    bool running = false;
    double startTime = 0;
    platform::timer::TimerHandle tick;
    platform::transition::TransitionHandle fade;
    std::weak_ptr<platform::Group> timerGroup;
    std::weak_ptr<platform::Text> timerText;
};

State& state() {
    static State s;
    return s;
}

} // namespace

std::shared_ptr<platform::Group> create(platform::Group* parent, double x, double y) {
    State& s = state();
    if (auto old = s.timerGroup.lock()) old->removeSelf();
    // A fresh play starts at 0 even when the last one never reached its exit.
    platform::timer::cancel(s.tick);
    // Must follow the cancel above: the assignment drops the tick's handle, after which that tick
    // could no longer be stopped from here.
    s = State{};
    auto group = platform::newGroup(parent);
    platform::TextOptions o;
    o.text = "0:00";
    o.font = appState().font;
    o.fontSize = appState().baseFontSize * 0.9;
    auto text = platform::newText(group.get(), o);
    text->setFillColor({1, 1, 1, 1});
    text->anchorX = 0;
    text->x = x;
    text->y = y;
    text->name = "timerText";
    s.timerGroup = group;
    s.timerText = text;
    return group;
}

void startTimer() {
    State& s = state();
    s.startTime = platform::clock::now();
    s.running = true;
    platform::timer::cancel(s.tick);
    s.tick = platform::timer::performWithDelay(tickMs, [] { update(); }, 0);
}

// The tick itself goes on, but update returns at once while this flag is off.
void pauseTimer() { state().running = false; }

void resetTimer() {
    state().running = false;
    state().value = 0;
}

double getTotalTime() { return state().value; }

bool isRunning() { return state().running; }

std::string formatValue(double tenths) {
    const int minutes = static_cast<int>(tenths / 600);
    // For 1299 tenths, minutes is 2 and the 99 left over make 9 whole seconds: "2:09".
    const int seconds = static_cast<int>((tenths - 600.0 * minutes) / 10);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%01d:%02d", minutes, seconds);
    return buf;
}

void update() {
    State& s = state();
    if (!s.running) return;
    const double now = platform::clock::now();
    const double timeElapsed = now - s.startTime;
    // Leaves startTime where it was, so a short interval is not lost: 60 ms skipped here and 250
    // ms more add 3.1 tenths at the next tick.
    if (timeElapsed < 100) return;
    s.startTime = now;
    s.value += timeElapsed / 100;
    if (auto text = s.timerText.lock()) text->setText(formatValue(s.value));
    // The HUD gets seconds, a tenth of the stored value.
    hudClass::updateStars(s.value / 10);
}

void hideTimer() {
    State& s = state();
    // An earlier fade is stopped first so that two never run on the same group. Counting is not
    // affected by hiding.
    platform::transition::cancel(s.fade);
    if (auto group = s.timerGroup.lock()) s.fade = platform::transition::to(group, {{"alpha", 0}}, [] {
            platform::transition::TransitionOptions o;
            o.time = 500;
            return o;
        }());
}

// The elapsed value is kept, so getTotalTime still answers afterwards. The group is only let go
// here, not removed from the display.
void cleanUp() {
    State& s = state();
    platform::timer::cancel(s.tick);
    platform::transition::cancel(s.fade);
    s.tick = {};
    s.fade = {};
    s.running = false;
    s.timerGroup.reset();
    s.timerText.reset();
}

} // namespace modules::gameTimer
