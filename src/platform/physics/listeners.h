#pragma once
// Internal: a list of listeners that may be added and removed while it is being called. Removed ones are
// skipped at once, added ones wait for the next event; the list keeps its order. A listener may state a
// floor: it is called only with values at or above it.
#include "platform/physics/types.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace platform::physics::detail {

template <class Event>
class ListenerList {
public:
    using Fn = std::function<void(const Event&)>;

    void add(ListenerId id, Fn fn, double floor = -std::numeric_limits<double>::infinity()) {
        entries_.push_back({id, std::make_shared<Fn>(std::move(fn)), floor});
        ++live_;
        floor_ = std::min(floor_, floor);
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
    /// The lowest floor of the live listeners; infinity when there are none.
    double floor() const { return floor_; }

    /// Calls each listener whose floor `value` reaches with `event` while `alive()` holds; `guard` runs
    /// each call.
    template <class Guard, class Alive>
    void call(const Event& event, Guard&& guard, Alive&& alive,
              double value = std::numeric_limits<double>::infinity()) {
        const std::size_t n = entries_.size();
        ++depth_;
        for (std::size_t i = 0; i < n && alive(); ++i) {
            if (!(value >= entries_[i].floor))
                continue;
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
        double floor;
    };
    void drop(Entry& e) {
        e.fn.reset();
        --live_;
        holes_ = true;
        floor_ = std::numeric_limits<double>::infinity();
        for (const Entry& other : entries_)
            if (other.fn)
                floor_ = std::min(floor_, other.floor);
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
    double floor_ = std::numeric_limits<double>::infinity();
};

} // namespace platform::physics::detail
