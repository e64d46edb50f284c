#pragma once
// Turns the rows of the challenge being played into the play's objects, one row per call: the queue
// boxes (on row 1), the shapes that start in them, and the world objects and target zones.
#include <memory>

namespace platform {
class Group;
}

namespace modules::levelBuilder {

/// The ranges an object row's numbers must keep; a row outside them is left out (logged). Coordinates
/// (x, y, pins, polygon vertices, button places and offsets) and sizes are in content units.
namespace limits {
constexpr double coordinate = 10000;
constexpr double size = 10000;
constexpr double rotation = 3600;  // degrees
constexpr double density = 1000;
constexpr double friction = 100;
constexpr double bounce = 10;
constexpr int polygonVertices = 200;
constexpr int rows = 500;  // rows of a challenge, the two queue rows included; later ones are not built
} // namespace limits

struct Params {
    int level = 1;
    int challenge = 1;
};

/// Starts a build: makes the sheets and physics-shape tables. The rows are built into the play's table.
void initParams(const Params& params);
/// The shape, world object or target zone built from record row `i` (from 1), or nullptr.
std::shared_ptr<platform::Group> buildLevel(int i);
/// Cleans up the world objects' module.
void cleanup();

} // namespace modules::levelBuilder
