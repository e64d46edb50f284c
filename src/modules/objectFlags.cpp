/*
 * Reads a display object's flags from its tag slot, or creates them there when they are to be
 * written.
 */
#include "modules/objectFlags.h"

#include "platform/display/displayObject.h"

namespace modules {

const ObjectFlags& flagsOf(const platform::DisplayObject& o) {
    static const ObjectFlags none;
    const auto* flags = dynamic_cast<const ObjectFlags*>(o.tag.get());
    return flags ? *flags : none;
}

ObjectFlags& flagsFor(platform::DisplayObject& o) {
    auto* flags = dynamic_cast<ObjectFlags*>(o.tag.get());
    if (flags) return *flags;
    auto made = std::make_unique<ObjectFlags>();
    flags = made.get();
    // A tag of another type fails the cast too, so it is replaced here.
    o.tag = std::move(made);
    return *flags;
}

} // namespace modules
