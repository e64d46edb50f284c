#pragma once
// Internal: a list of listeners that may be added and removed while it is being called. Removed ones are
// skipped at once, added ones wait for the next event; the list keeps its order.
#include "platform/physics/types.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::physics::detail {

template <class Event>
class ListenerList {
public:
    using Fn = std::function<void(const Event&)>;

    void add(ListenerId id, Fn fn) {
        entries_.push_back({id, std::make_shared<Fn>(std::move(fn))});
        ++live_;
    }
    bool remove(ListenerId id) {
        for (auto& e : entries_)
            if (e.id == id && e.fn) {
                drop(e);
                return true;
            }
        return false;
    }
    void clear() {
        for (auto& e : entries_)
            if (e.fn)
                drop(e);
    }
    bool empty() const { return live_ == 0; }

    /// Calls each listener with `event` while `alive()` holds; `guard` runs each call.
    template <class Guard, class Alive>
    void call(const Event& event, Guard&& guard, Alive&& alive) {
        const std::size_t n = entries_.size();
        ++depth_;
        for (std::size_t i = 0; i < n && alive(); ++i) {
            std::shared_ptr<Fn> fn = entries_[i].fn;  // the listener may remove itself
            if (fn)
                guard([&] { (*fn)(event); });
        }
        if (--depth_ == 0 && holes_)
            compact();
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Fn> fn;
    };
    void drop(Entry& e) {
        e.fn.reset();
        --live_;
        holes_ = true;
        if (depth_ == 0)
            compact();
    }
    void compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        holes_ = false;
    }

    std::vector<Entry> entries_;
    std::size_t live_ = 0;
    int depth_ = 0;
    bool holes_ = false;
};

} // namespace platform::physics::detail
