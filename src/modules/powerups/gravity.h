#pragma once
// The gravity power-up's module: the effect is entirely the play scene's, so both operations do nothing.
#include <memory>

namespace platform {
class Group;
}

namespace modules::powerups::gravity {

class Gravity {
public:
    template <class... Args>
    void add(Args&&...) {}
    void destroy() {}
};

std::shared_ptr<Gravity> create();

} // namespace modules::powerups::gravity
