#pragma once
// The particle-effects kit's simulation: emission and motion of particles, free of any drawing. The kit
// (particles.h) feeds it the placement of each emitter once per frame and draws what it holds.
#include <cstdint>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/particles/definition.h"
#include "platform/particles/emission.h"

namespace platform::particles::detail {

using Affine = platform::Affine;


/// Small, fast and reproducible random numbers (xorshift64*).
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double unit() {  // [0, 1)
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        return static_cast<double>((s_ * 0x2545F4914F6CDD1Dull) >> 11) * (1.0 / 9007199254740992.0);
    }
    double upTo(double span) { return unit() * span; }

private:
    std::uint64_t s_;
};

struct Type {
    std::string name;
    Definition def;
    // Image cache keys of def.imagePath, found when first drawn; empty for a file that cannot be read.
    mutable std::vector<std::string> imageKeys;
    mutable bool keysResolved = false;
};

struct Particle {
    float x, y;        // position in the emitter's particle space
    float dirX, dirY;  // unit direction of travel
    float speed;       // along the direction, units per second
    float gx, gy;      // velocity gained from weight
    float age, life;   // ms
    float alpha, scale, rotation;
    float r, g, b;
    std::uint16_t image;
    bool hidden;
};

/// Where an emitter is this frame.
struct Placement {
    /// Emitter's own coordinates -> particle space (identity when the particles are attached to it).
    Affine emitterToSpace;
    /// Particle space -> content coordinates (for draw areas and the screen test).
    Affine spaceToContent;
    /// Turn of the emitter in the group that holds it, in degrees.
    double rotation = 0;
    /// Unit vector of "down" on the screen, in particle space (where weight pulls).
    double downX = 0, downY = 1;
};

/// One particle type attached to an emitter, with its emission schedule and its living particles.
struct Attachment {
    std::shared_ptr<const Type> type;
    double rate = 0, duration = 0, delay = 0;

    bool running = false;
    bool burst = false;
    double elapsed = 0;   // ms since the start
    long burstCount = 0;  // particles of this burst
    long burstDone = 0;   // of them emitted so far
    double carry = 0;     // particles owed by a continuous emission
    double pathCursor = 0;
    std::vector<Particle> particles;

};

class EmitterCore {
public:
    bool attachParticles = false;  // particles live in the emitter's own coordinates
    bool clearOnStart = false;
    std::vector<Attachment> attachments;

    Attachment* find(const std::string& typeName);
    void setPath(const EmissionPath& path);
    void start(bool burst);
    /// Advances `dtMs`: moves and retires particles, then emits what is due. `budget` is the number of
    /// particles the kit may still hold; emission beyond it is dropped.
    void update(double dtMs, const Placement& where, const Area& screen, Rng& rng, long& budget);
    void clear();
    std::size_t particleCount() const;
    bool finished() const;  // nothing to emit, nothing alive

private:
    struct PathPoint {
        double x, y;    // start of a segment, emitter coordinates
        double dx, dy;  // unit direction
        double angle;   // degrees
        double from;    // distance along the path at its start
        double length;
    };
    void emit(Attachment& at, long count, const Placement& where, const Area& screen, Rng& rng, long& budget);
    bool pointOnPath(double s, double& x, double& y, double& angle) const;

    std::vector<PathPoint> path_;
    double pathLength_ = 0;
    bool pathInOrder_ = false;
    bool pathAlign_ = false;
};

} // namespace platform::particles::detail
