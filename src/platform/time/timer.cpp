/*
 * Keeps pending timers in one map and fires the due ones from update(), which the frame loop has
 * to call with a time on the same scale as clock::now(). A handle is only an id looked up on each
 * call, so a handle to an ended timer simply finds nothing. Callbacks may create, pause or cancel
 * timers, their own included, because update() works from a snapshot of ids and looks each one up
 * again.
 */
#include "platform/time/timer.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/time/clock.h"

namespace platform::timer {
namespace {

struct Timer {
    double delay = 0;
    double due = 0;
    int iterations = 1;   // 0 = forever
    int count = 0;
    bool paused = false;
    double remainingWhenPaused = 0;
    std::function<void(const TimerEvent&)> fn;
};

// Keyed by id: ids grow, so map order is creation order.
std::map<std::uint64_t, Timer>& timers() {
    static std::map<std::uint64_t, Timer> t;
    return t;
}
// Starts at 1 because a handle with id 0 tests false; ids are not reused, so an old handle cannot
// reach a newer timer.
std::uint64_t nextId = 1;

} // namespace

TimerHandle performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations) {
    Timer t;
    t.delay = std::max(0.0, delayMs);
    t.due = clock::now() + t.delay;
    t.iterations = std::max(0, iterations);
    t.fn = std::move(fn);
    std::uint64_t id = nextId++;
    timers().emplace(id, std::move(t));
    return TimerHandle{id};
}

TimerHandle performWithDelay(double delayMs, std::function<void()> fn, int iterations) {
    // The wrapping lambda is itself never empty, so the check for an empty fn has to sit inside
    // it.
    return performWithDelay(
        delayMs, [fn = std::move(fn)](const TimerEvent&) { if (fn) fn(); }, iterations);
}

TimerHandle performWithDelay(double delayMs, std::function<void(int)> fn, int iterations) {
    return performWithDelay(
        delayMs, [fn = std::move(fn)](const TimerEvent& e) { if (fn) fn(e.count); }, iterations);
}

bool cancel(TimerHandle h) { return timers().erase(h.id) > 0; }

bool pause(TimerHandle h) {
    auto it = timers().find(h.id);
    if (it == timers().end() || it->second.paused) return false;
    it->second.paused = true;
    // An overdue timer freezes at 0 and is therefore due as soon as it is resumed.
    it->second.remainingWhenPaused = std::max(0.0, it->second.due - clock::now());
    return true;
}

bool resume(TimerHandle h) {
    auto it = timers().find(h.id);
    if (it == timers().end() || !it->second.paused) return false;
    it->second.paused = false;
    it->second.due = clock::now() + it->second.remainingWhenPaused;
    return true;
}

bool isActive(TimerHandle h) { return timers().count(h.id) > 0; }

double remaining(TimerHandle h) {
    auto it = timers().find(h.id);
    if (it == timers().end()) return 0;
    if (it->second.paused) return it->second.remainingWhenPaused;
    return std::max(0.0, it->second.due - clock::now());
}

void update(double nowMs) {
    // Only timers that exist now and are due; ones made by callbacks wait for the next frame.
    struct DueTimer { double due; std::uint64_t id; };
    std::vector<DueTimer> due;
    for (auto& [id, t] : timers())
        if (!t.paused && t.due <= nowMs) due.push_back({t.due, id});
    std::stable_sort(due.begin(), due.end(), [](const DueTimer& a, const DueTimer& b) { return a.due < b.due; });

    for (const DueTimer& d : due) {
        auto it = timers().find(d.id);
        if (it == timers().end() || it->second.paused) continue;  // cancelled or paused by an earlier callback
        Timer& t = it->second;
        TimerEvent e{++t.count, TimerHandle{d.id}};
        bool last = t.iterations != 0 && t.count >= t.iterations;
        // Counts from the old due time, not from now, so late frames do not add up: with a 40 ms
        // delay, a firing due at 40 but run at 50 is next due at 80, not 90.
        if (!last) t.due += t.delay;
        auto fn = last ? std::move(t.fn) : t.fn;   // the callback may cancel its own timer
        // Erased before the call, so within its last callback the timer is already inactive. After
        // the call neither `t` nor `it` may be used, since the callback can erase the entry.
        if (last) timers().erase(it);
        if (fn) events::guarded("timer callback (timer " + std::to_string(d.id) + ")", [&] { fn(e); });
    }
}

void cancelAll() { timers().clear(); }

} // namespace platform::timer
