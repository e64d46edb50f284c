#pragma once
// Explosions: a burst of sparks, a puff of smoke, a short flash and a zap where an unfriendly object
// destroys a shape or strikes an indestructable one. A pool of five spark and five smoke emitters is
// used in turn, so a play never holds more however many objects explode.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/particles/particles.h"

namespace modules::explosionClass {

inline constexpr int poolSize = 5;

class ExplosionPool {
public:
    /// Prepares the pool for a play: the particle types "explosionParts" and "smokeParticle" in the kit
    /// and the emitters "explosionEm" 1 to 5 and "smokeEmitter" 1 to 5; explosions will appear in `group`.
    void create(const std::shared_ptr<platform::Group>& group, std::shared_ptr<platform::particles::Kit> particleKit);
    /// One explosion at (x, y) in the coordinates of the group, with as many sparks as `obj` is large
    /// (the body that exploded or was struck). Nothing at all, not even a sound, without `obj` or when
    /// it has no width.
    void newExplosion(double x, double y, const platform::DisplayObject* obj);
    /// Forgets the emitters' display objects (the kit's own clean-up removes the emitters).
    void cleanup();

    /// Empty group made by init (kept for the pool's owner; the pool draws nothing into it).
    std::shared_ptr<platform::Group> dg;
    std::shared_ptr<platform::particles::Kit> particles;
    std::weak_ptr<platform::Group> group;
    /// Number (1 to 5) of the emitter pair used last; 0 before the first explosion of a play.
    int explosionCount = 0;
    /// Display objects of the spark and smoke emitters used so far; pair k at index k - 1.
    std::vector<std::weak_ptr<platform::particles::EmitterObject>> explosion, smokeEmitter;

    /// Plays a sound effect by id ("zap1" to "zap3"): SOUND_CLASS.playSfx from init. Empty: silent.
    std::function<void(std::string_view id)> playSfx;

private:
    double sparkCount(double width, double height);
    std::mt19937 random_{std::random_device{}()};
};

/// A new pool with its empty `dg`.
std::unique_ptr<ExplosionPool> init();

} // namespace modules::explosionClass
