#pragma once
// Emitter options of the particle-effects kit: the three emitter flags and the emission path.
#include <vector>

namespace platform::particles {

/// The three flags of an emitter, in order.
struct EmitterFlags {
    /// The emitter deletes itself (and its display object) once its emission has ended and its last
    /// particle has died.
    bool autoDestroy = false;
    /// Particles stay attached to the emitter: they move and turn with its display object. Otherwise they
    /// are left in the group that holds the emitter and keep their place when the emitter moves.
    bool attachParticles = false;
    /// Starting the emitter again removes the particles of its previous start. Otherwise they live on.
    bool clearOnStart = false;
};

/// One straight piece of an emission path.
struct PathSegment {
    double length = 0;
    double angle = 0;  // degrees; 0 runs along the emitter's x axis, 90 along its y axis (down)
};

/// The three flags of an emission path, in order.
struct PathFlags {
    /// Each segment's angle turns from the previous segment's direction instead of from the x axis.
    bool relativeAngles = false;
    /// Particles are born at evenly spaced points walking along the path (one lap per rate particles)
    /// instead of at random points of it.
    bool inOrder = false;
    /// A particle's turn at birth follows the direction of the segment it is born on.
    bool alignRotation = false;
};

/// A path in the emitter's own coordinates along which particles are born (instead of at its point):
/// it starts `startDistance` from the emitter's point in the direction `startAngle` (degrees, as for
/// segments) and runs through the segments one after the other.
struct EmissionPath {
    double startDistance = 0;
    double startAngle = 0;
    std::vector<PathSegment> segments;
    PathFlags flags;
};

} // namespace platform::particles
