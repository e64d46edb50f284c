#pragma once
// What a particle type looks like and how it moves: the definition format of the particle-effects kit.
//
// Units and conventions used by every field:
//   - times in milliseconds, speeds per second;
//   - lengths in the units of the group the emitter sits in (content units when it is not scaled);
//   - angles in degrees, clockwise on a y-down screen;
//   - "Variation" fields add a random amount from 0 up to the variation to their start value, drawn anew
//     for every particle (directionVariation instead spreads the direction evenly on both sides);
//   - colours are fractions 0..1 of red, green and blue.
//
// A particle's life: it is born at its emission point (see emissionShape) with its start values, then every
// frame it moves with its velocity and weight, grows by scaleInSpeed, turns by rotationChange and shifts its
// colour by colorChange. Its alpha first rises by fadeInSpeed until it reaches 1; fadeOutDelay ms after its
// birth the rise stops and alpha changes by fadeOutSpeed instead. It dies when it has faded out to 0, when
// it is lifeTime ms old, or (killOutsideScreen) when it leaves its draw area.
#include <optional>
#include <string>
#include <vector>

#include "platform/display/drawBatch.h"

namespace platform::particles {

/// How particles mix with what lies below them: normal, add (glows, sparks) or screen (smoke, haze).
using BlendMode = platform::BlendMode;

/// Emission shapes: where around its emission point a particle is born.
enum EmissionShape : int {
    point = 0,  // exactly at the emission point
    line = 1,   // on a line through the point along the emitter's x axis, emissionRadius to each side
    disc = 2,   // anywhere inside a circle of emissionRadius about the point
    ring = 3,   // on a circle of emissionRadius about the point (the point itself when the radius is 0)
};

struct Rgb {
    double r = 1, g = 1, b = 1;
};

/// An area of the screen in content coordinates.
struct Area {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Definition {
    /// Image of a particle (a file of the resource directory); with several paths, each particle takes one
    /// of them at random. A path that cannot be loaded draws a soft dot of the particle's colour instead.
    std::vector<std::string> imagePath;
    /// Size of a particle at scale 1.
    double imageWidth = 16;
    double imageHeight = 16;

    /// Speed at birth, in units per second, in the particle's direction.
    double velocityStart = 0;
    double velocityVariation = 0;
    /// Change of that speed per second (negative slows down; the speed never turns negative).
    double velocityChange = 0;
    /// Direction of travel: the emitter's "up" (its rotation turns it), spread by up to half this angle to
    /// either side; 360 sends particles every way.
    double directionVariation = 0;

    /// Opacity at birth.
    double alphaStart = 1;
    double alphaVariation = 0;
    /// Opacity gained per second from birth until it reaches 1 or the fade-out begins.
    double fadeInSpeed = 0;
    /// Opacity change per second once the fade-out has begun (negative values fade; 0 never fades).
    double fadeOutSpeed = 0;
    /// Age in ms at which the fade-out begins.
    double fadeOutDelay = 0;

    /// Size factor at birth (1 = imageWidth x imageHeight).
    double scaleStart = 1;
    double scaleVariation = 0;
    /// Size factor gained per second (negative shrinks, never below 0).
    double scaleInSpeed = 0;

    /// Gravity on the particle: 1 accelerates it downwards by gravityPerWeight units per second each
    /// second; negative values make it rise (smoke).
    double weight = 0;

    /// Where a particle is born around its emission point; see EmissionShape.
    int emissionShape = point;
    double emissionRadius = 0;

    /// With a draw area, a particle that leaves it dies at once; without one, the visible screen counts.
    bool killOutsideScreen = false;
    /// Longest life of a particle in ms.
    double lifeTime = 1000;

    BlendMode blendMode = BlendMode::normal;

    /// Turn of the image at birth, in degrees.
    double rotationStart = 0;
    double rotationVariation = 0;
    /// Turn per second.
    double rotationChange = 0;
    /// True: the emitter's rotation is added to the particle's turn at birth.
    bool useEmitterRotation = true;

    /// Tint of the image at birth (white = the image's own colours) and its change per second.
    Rgb colorStart{1, 1, 1};
    Rgb colorChange{0, 0, 0};

    /// Point of the image that sits on the particle's position, as fractions of its width and height
    /// (0.5, 0.5 = centre; 0.5, 0 = middle of the top edge); the image turns about it.
    double xReference = 0.5;
    double yReference = 0.5;

    /// Part of the screen (content coordinates) where the particles are drawn; a particle outside it is
    /// hidden until it comes back (or dies, with killOutsideScreen). None: drawn everywhere.
    std::optional<Area> drawArea;
};

/// One frame of the kit (it updates once per frame), in ms.
inline constexpr double frameMs = 1000.0 / 60.0;

/// Downward acceleration of a particle of weight 1, in units per second per second.
inline constexpr double gravityPerWeight = 200;

} // namespace platform::particles
