#pragma once
// The display object of an emitter: where it sits, and (once in a group) where its particles are drawn.
// Stand-in with the placement fields only, until the display list lands.
#include <memory>

namespace platform::particles {

namespace detail {
class EmitterCore;
}

class EmitterObject {
public:
    double x = 0, y = 0, rotation = 0, xScale = 1, yScale = 1;
    void removeSelf() { removed_ = true; }
    bool isRemoved() const { return removed_; }

private:
    friend class Kit;
    std::weak_ptr<detail::EmitterCore> core_;
    bool removed_ = false;
};

} // namespace platform::particles
