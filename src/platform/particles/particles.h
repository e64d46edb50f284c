#pragma once
// The particle-effects kit: particle types made from definitions (definition.h explains every field),
// named emitters that emit them, one update per frame and a clean-up.
//
// How it is used:
//   kit.createParticleType("sparks", def);
//   kit.createEmitter("boom", 100, 200, 0, {});               // name, point, rotation, flags
//   kit.attachParticleType("boom", "sparks", 10, 0, 0);        // rate, duration ms, delay ms
//   group->insert(kit.emitterObject("boom"));                  // its particles appear in that group
//   kit.startEmitter("boom", true);                            // true: one burst; false: continuous
//   ... kit.update() once per frame ...
//   kit.deleteEmitter("boom");  kit.cleanUp();
//
// Rate, duration and delay of an attached type:
//   - a burst emits `rate` particles (rounded to a whole number), the first `delay` ms after the start and
//     the others evenly spread over the next `duration` ms (all at once when the duration is 0);
//   - a continuous emission emits `rate` particles every frame (a fractional rate carries over, so 0.25
//     is one particle every fourth frame), from `delay` ms after the start for `duration` ms.
// Starting an emitter that is still running starts its emission over (from the point where its display
// object is now); the particles already out live on unless the emitter was made with clearOnStart.
//
// Particles are born at the emitter's point (or along its emission path) as placed by its display object
// at the moment of birth. The display object can be moved, turned and inserted into any group; an emitter
// whose display object has been removed from the display emits nothing and loses its particles.
//
// Unknown names are harmless everywhere: the call does nothing (and says so in the debug log when the
// debug switch is on), so deleting an emitter after the clean-up is safe.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/particles/definition.h"
#include "platform/particles/emission.h"
#include "platform/particles/emitterObject.h"

namespace platform::particles {

namespace detail {
class EmitterCore;
class Rng;
struct Type;
} // namespace detail

/// One living particle, as tests and debugging tools see it. Positions are in the coordinates of the
/// group that holds the emitter, or of the emitter itself when its particles are attached to it.
struct ParticleInfo {
    std::string type;
    double x = 0, y = 0;
    double alpha = 0, scale = 0, rotation = 0;
    Rgb color;
    std::string image;  // the path it draws, empty when its type has none
    bool hidden = false;
    double age = 0;
};

class Kit {
public:
    /// `seed` makes the random variations reproducible.
    explicit Kit(std::uint64_t seed = 1);
    ~Kit();
    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    /// Makes (or replaces) the particle type `name`. Particles already out keep their old definition.
    void createParticleType(const std::string& name, Definition definition);
    bool hasParticleType(const std::string& name) const;

    /// Makes the emitter `name` at (x, y) turned by `rotation` degrees, with its display object not yet in
    /// any group. An emitter of the same name is deleted first.
    void createEmitter(const std::string& name, double x, double y, double rotation, EmitterFlags flags);
    bool hasEmitter(const std::string& name) const;
    /// The emitter's display object: place it (x, y, rotation) and insert it where its particles should
    /// appear. Null for an unknown name.
    std::shared_ptr<EmitterObject> emitterObject(const std::string& name) const;

    /// Attaches the particle type `type` to the emitter; attaching it again replaces rate, duration and
    /// delay. False when either name is unknown.
    bool attachParticleType(const std::string& emitter, const std::string& type, double rate, double duration,
                            double delay);
    /// New rate of an attached type; it counts from the next start (bursts) or at once (continuous).
    bool setParticleTypeRate(const std::string& emitter, const std::string& type, double rate);
    /// Makes the emitter's particles be born along `path` (emitter coordinates) instead of at its point.
    bool setEmissionPath(const std::string& emitter, const EmissionPath& path);

    /// Starts (or restarts) every attached type: `burst` true emits one burst, false a continuous emission.
    bool startEmitter(const std::string& name, bool burst);

    /// Removes the emitter, its particles and its display object. Harmless for an unknown name.
    void deleteEmitter(const std::string& name);

    /// Advances every emitter and particle by one frame (1000/60 ms).
    void update();
    /// Removes every emitter (with its display object) and every particle type.
    void cleanUp();

    /// Debug switch: when on, the kit reports its emitters, starts, deletions and unknown names in the
    /// debug log.
    void setDebug(bool on) { debug_ = on; }
    bool debug() const { return debug_; }

    /// Part of the screen, in content coordinates, that counts for killOutsideScreen when a type has no
    /// draw area. The visible screen (when the kit was made) by default.
    void setScreenArea(Area area) { screen_ = area; }

    std::size_t particleCount() const;
    std::vector<ParticleInfo> particles(const std::string& emitter) const;

    /// Most particles the kit holds at once; emission beyond it is dropped.
    static constexpr long maxParticles = 20000;
    static constexpr double frameMs = particles::frameMs;

private:
    struct Emitter;
    Emitter* find(const std::string& name) const;
    void note(const std::string& message) const;

    std::map<std::string, std::shared_ptr<const detail::Type>> types_;
    std::vector<std::unique_ptr<Emitter>> emitters_;  // in creation order
    std::unique_ptr<detail::Rng> rng_;
    Area screen_;
    bool debug_ = false;
};

/// The game's own kit, made at first use and kept for the whole run: the play hands it to its explosions,
/// updates it every frame and cleans it up at its exit; world objects draw their lightning with it unless
/// given another.
std::shared_ptr<Kit> shared();

} // namespace platform::particles
