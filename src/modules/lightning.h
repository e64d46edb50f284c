#pragma once
// The lightning that crackles along an unfriendly world object: an emitter of the particle kit whose
// emission path runs round a box of 80 % of the object, drawn behind the object and in front of nothing
// else of it. Every effect made in the run gets a new number, so its kit names ("spark" n, "sparkEm" n)
// are unique.
#include <memory>
#include <string>

#include "platform/display/displayObject.h"
#include "platform/particles/emission.h"

namespace platform::particles {
class EmitterObject;
class Kit;
}

namespace modules::worldObjects {
class WorldObject;
}

namespace modules::lightning {

struct Lightning {
    std::string emitterName;                                     // "sparkEm" n while the effect runs
    std::weak_ptr<platform::particles::EmitterObject> sparkEmitter;
    std::weak_ptr<platform::particles::Kit> kit;                 // the kit that holds the emitter
    bool running = false;
};

/// Lightning effects made so far in this run (never reset).
int counter();
/// The emission path round a box of 80 % of a w x h object, starting at its top-left corner.
platform::particles::EmissionPath outline(double w, double h);
/// Starts a new effect on the object, in the object's kit or else the game's own.
void make(worldObjects::WorldObject& obj);
/// Ends the effect, when there is one; the particle type stays in the kit. Harmless after the kit's
/// clean-up.
void remove(worldObjects::WorldObject& obj);
/// Puts the emitter on the body's current place and rotation.
void align(worldObjects::WorldObject& obj);

} // namespace modules::lightning
