/*
 * Moves named numeric properties of a target from their current values to given ones over engine
 * time. start() stores a Tween under a new id, and update() passes each stored id to step(), which
 * waits out the delay, reads the start values, applies eased values and runs the callbacks. Any
 * callback may cancel or start transitions, so step() copies or moves a callback out before
 * running it and looks the id up again before touching the entry afterwards. The pause functions
 * change only time bookkeeping; the values themselves are written in step().
 */
#include "platform/time/transition.h"

#include <algorithm>
#include <map>

#include "platform/events.h"
#include "platform/log.h"
#include "platform/time/clock.h"

namespace platform::transition {
namespace {

// `start` is filled at the first step after the delay and then runs parallel to `props`, index by
// index. `iteration` counts the finished iterations, and `pausedAt` has meaning only while
// `paused` is set.
struct Tween {
    Target target;
    Properties props;
    std::vector<std::optional<double>> start;   // nullopt: the target lacks the property
    TransitionOptions opt;
    double createdAt = 0;
    double pausedAt = 0;
    double pausedTotal = 0;
    bool paused = false;
    bool started = false;
    bool exempt = false;
    int iteration = 0;
};

std::map<std::uint64_t, Tween>& tweens() {
    static std::map<std::uint64_t, Tween> t;
    return t;
}
std::uint64_t nextId = 1;

// Frame times are sums of 1000/60 ms, so differences of them miss whole milliseconds by rounding; a
// transition that has run its time to within this much has run it.
constexpr double kTimeSlackMs = 1e-6;

// A target without an `alive` function counts as always alive.
bool alive(const Tween& t) { return !t.target.alive || t.target.alive(); }

// Interpolates without clamping: from 10 to 30, eased 0.25 gives 15 and an overshooting 1.1 gives
// 32. Must not run before step() has filled `start`.
void apply(Tween& t, double eased) {
    for (std::size_t i = 0; i < t.props.size(); ++i) {
        if (!t.start[i]) continue;
        double from = *t.start[i];
        t.target.set(t.props[i].first, from + (t.props[i].second - from) * eased);
    }
}

double ease(const Tween& t, double p) { return t.opt.easing ? t.opt.easing(p) : p; }

void runCallback(std::uint64_t id, const std::function<void()>& fn, const char* which) {
    if (!fn) return;
    events::guarded(std::string("transition ") + which + " (transition " + std::to_string(id) + ")", fn);
}

// One transition's frame; false when it has ended and must go.
void step(std::uint64_t id, double now) {
    auto it = tweens().find(id);
    if (it == tweens().end()) return;
    Tween& t = it->second;
    // Tested before the pause check, so a paused transition whose target is gone is dropped too.
    if (!alive(t)) {
        tweens().erase(it);
        return;
    }
    if (t.paused) return;
    // Time spent paused does not count, even during the delay: created at 1000 with a delay of 200
    // and 300 paused, a transition at 1750 has run 250 ms.
    double elapsed = now - t.createdAt - t.pausedTotal - t.opt.delay;
    if (elapsed < -kTimeSlackMs) return;
    elapsed = std::max(elapsed, 0.0);
    // Start values are read here rather than at creation, so a delayed transition continues from
    // wherever the target is by then.
    if (!t.started) {
        t.started = true;
        t.start.clear();
        for (auto& [name, value] : t.props) {
            auto v = t.target.get(name);
            if (!v) log::debug("transition: the target has no number named " + name);
            t.start.push_back(v);
        }
        // A copy, because onStart may cancel this transition and so destroy the stored function
        // while it runs.
        auto onStart = t.opt.onStart;
        runCallback(id, onStart, "onStart");
        it = tweens().find(id);
        if (it == tweens().end() || !alive(it->second)) {
            if (it != tweens().end()) tweens().erase(it);
            return;
        }
    }
    Tween& tw = it->second;
    const double time = tw.opt.time;
    // Time within the current iteration: with time 500, elapsed 1200 and two iterations finished,
    // 200 ms are left over, so progress is 0.4. A zero time skips the branch below and goes
    // straight to the final values.
    double local = time > 0 ? elapsed - tw.iteration * time : 1;
    if (time > 0 && local < time - kTimeSlackMs) {
        apply(tw, ease(tw, local / time));
        return;
    }
    // The current iteration is over: its final values first.
    apply(tw, ease(tw, 1));
    bool forever = tw.opt.iterations <= 0;
    if (forever || tw.iteration + 1 < tw.opt.iterations) {
        ++tw.iteration;
        auto onRepeat = tw.opt.onRepeat;
        runCallback(id, onRepeat, "onRepeat");
        it = tweens().find(id);
        if (it == tweens().end() || !alive(it->second) || it->second.paused) return;
        // The next iteration starts again from the start values.
        double next = time > 0 ? elapsed - it->second.iteration * time : 0;
        // Carries the overrun into the new iteration: at elapsed 510 with time 500 it is already
        // 10 ms in. At most one iteration ends per frame, so after a long frame `next` can exceed
        // `time`; the final values then stay and the following frames catch up.
        if (time > 0 && next >= 0 && next < time - kTimeSlackMs) apply(it->second, ease(it->second, next / time));
        return;
    }
    auto onComplete = std::move(tw.opt.onComplete);
    // Erased first, so onComplete sees the transition as inactive and can start another on the
    // same target. `tw` is invalid from here on.
    tweens().erase(it);
    runCallback(id, onComplete, "onComplete");
}

TransitionHandle start(Target target, Properties props, TransitionOptions options, bool exempt) {
    Tween t;
    t.target = std::move(target);
    t.props = std::move(props);
    t.opt = std::move(options);
    t.createdAt = clock::now();
    t.exempt = exempt;
    std::uint64_t id = nextId++;
    tweens().emplace(id, std::move(t));
    return TransitionHandle{id};
}

} // namespace

TransitionHandle to(Target target, Properties props, TransitionOptions options) {
    return start(std::move(target), std::move(props), std::move(options), false);
}

namespace internal {
TransitionHandle toExempt(Target target, Properties props, TransitionOptions options) {
    return start(std::move(target), std::move(props), std::move(options), true);
}
} // namespace internal

bool cancel(TransitionHandle h) { return tweens().erase(h.id) > 0; }

int cancelTag(std::string_view tag) {
    int n = 0;
    for (auto it = tweens().begin(); it != tweens().end();) {
        // An empty tag matches nothing; otherwise it would hit every untagged transition.
        if (!tag.empty() && it->second.opt.tag == tag) {
            it = tweens().erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

bool pause(TransitionHandle h) {
    auto it = tweens().find(h.id);
    if (it == tweens().end() || it->second.paused) return false;
    it->second.paused = true;
    it->second.pausedAt = clock::now();
    return true;
}

bool resume(TransitionHandle h) {
    auto it = tweens().find(h.id);
    if (it == tweens().end() || !it->second.paused) return false;
    it->second.paused = false;
    // Adds up over several pauses, which shifts the timeline so that progress goes on from where
    // it stopped.
    it->second.pausedTotal += clock::now() - it->second.pausedAt;
    return true;
}

PausedSet pauseAll() {
    PausedSet set;
    // pause() changes the entry but not the map, so calling it inside this loop leaves the
    // iteration valid.
    for (auto& [id, t] : tweens())
        if (!t.exempt && pause(TransitionHandle{id})) set.handles.push_back(TransitionHandle{id});
    return set;
}

int pauseTag(std::string_view tag) {
    int n = 0;
    for (auto& [id, t] : tweens())
        if (!tag.empty() && t.opt.tag == tag && pause(TransitionHandle{id})) ++n;
    return n;
}

int resumeTag(std::string_view tag) {
    int n = 0;
    for (auto& [id, t] : tweens())
        if (!tag.empty() && t.opt.tag == tag && resume(TransitionHandle{id})) ++n;
    return n;
}

int resume(const PausedSet& set) {
    int n = 0;
    for (TransitionHandle h : set.handles)
        if (resume(h)) ++n;
    return n;
}

void resumeAll() {
    for (auto& [id, t] : tweens())
        if (t.paused) resume(TransitionHandle{id});
}

bool isActive(TransitionHandle h) { return tweens().count(h.id) > 0; }

// Steps a snapshot of ids, so a transition started by a callback first moves in the next update.
// Ids ascend, so when two transitions set the same property, the newer one writes last and wins.
void update(double nowMs) {
    std::vector<std::uint64_t> ids;
    ids.reserve(tweens().size());
    for (auto& [id, t] : tweens()) ids.push_back(id);
    for (std::uint64_t id : ids) step(id, nowMs);
}

void cancelAll() { tweens().clear(); }

} // namespace platform::transition
