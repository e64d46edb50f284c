#include "platform/mainQueue.h"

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
    for (auto& fn : now) fn();
}
} // namespace platform::mainQueue
