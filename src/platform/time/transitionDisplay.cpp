// Transitions on display objects: a display object is a transition target while it is alive and not removed.
#include "platform/display/displayObject.h"
#include "platform/time/transition.h"

namespace platform::transition {
namespace {

Target displayTarget(std::weak_ptr<DisplayObject> weak) {
    Target t;
    t.alive = [weak] {
        auto o = weak.lock();
        return o && !o->isRemoved();
    };
    t.get = [weak](std::string_view prop) -> std::optional<double> {
        auto o = weak.lock();
        return o ? o->getNumber(prop) : std::nullopt;
    };
    t.set = [weak](std::string_view prop, double v) {
        auto o = weak.lock();
        return o && o->setNumber(prop, v);
    };
    return t;
}

} // namespace

TransitionHandle to(std::weak_ptr<DisplayObject> target, Properties props, TransitionOptions options) {
    return to(displayTarget(std::move(target)), std::move(props), std::move(options));
}

namespace internal {
TransitionHandle toExempt(std::weak_ptr<DisplayObject> target, Properties props, TransitionOptions options) {
    return toExempt(displayTarget(std::move(target)), std::move(props), std::move(options));
}
} // namespace internal

} // namespace platform::transition
