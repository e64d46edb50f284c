#pragma once
// The display object of an emitter. Place it (x, y, rotation, scale) and insert it into a group: its
// particles are born where it is and drawn in that group, in its place in the drawing order, as
// textured quads with their type's blend mode.
#include <memory>

#include "platform/display/displayObject.h"

namespace platform::particles {

namespace detail {
class EmitterCore;
}

class EmitterObject : public CustomObject {
public:
    static std::shared_ptr<EmitterObject> make();
    void draw(DrawBatch& batch, const Affine& toPixels, double alpha) const override;

private:
    friend class Kit;
    EmitterObject() = default;
    std::weak_ptr<detail::EmitterCore> core_;
};

} // namespace platform::particles
