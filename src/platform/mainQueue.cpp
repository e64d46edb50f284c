#include "platform/mainQueue.h"

#include "platform/events.h"

#include <mutex>
#include <vector>

namespace platform::mainQueue {
namespace {
// Never destroyed: the audio thread and the sounds freed at exit still post after static destruction
// has begun (a channel halted by freeing its sound reports its end).
struct Queue {
    std::mutex m;
    std::vector<std::function<void()>> pending;
};
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}
} // namespace

void post(std::function<void()> fn) {
    auto& q = queue();
    std::lock_guard lock(q.m);
    q.pending.push_back(std::move(fn));
}

void drain() {
    std::vector<std::function<void()>> now;
    {
        auto& q = queue();
        std::lock_guard lock(q.m);
        now.swap(q.pending);
    }
    // Each piece of work on its own: one that throws must not lose the rest.
    for (auto& fn : now)
        if (fn) events::guarded("main-thread queue", fn);
}
} // namespace platform::mainQueue
