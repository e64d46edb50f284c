#include "platform/mainQueue.h"

#include "platform/events.h"

#include <mutex>
#include <vector>

namespace platform::mainQueue {
namespace {
std::mutex m;
std::vector<std::function<void()>> pending;
} // namespace

void post(std::function<void()> fn) {
    std::lock_guard lock(m);
    pending.push_back(std::move(fn));
}

void drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard lock(m);
        now.swap(pending);
    }
    // Each piece of work on its own: one that throws must not lose the rest.
    for (auto& fn : now)
        if (fn) events::guarded("main-thread queue", fn);
}
} // namespace platform::mainQueue
