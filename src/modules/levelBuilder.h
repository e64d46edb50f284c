#pragma once
// Turns the rows of the challenge being played into the play's objects, one row per call: the queue
// boxes (on row 1), the shapes that start in them, and the world objects and target zones.
#include <memory>

namespace platform {
class Group;
}

namespace modules::levelBuilder {

struct Params {
    int level = 1;
    int challenge = 1;
};

/// Starts a build: takes the current per-play table and makes the sheets and physics-shape tables.
void initParams(const Params& params);
/// The shape, world object or target zone built from record row `i` (from 1), or nullptr.
std::shared_ptr<platform::Group> buildLevel(int i);
/// Releases the per-play table and cleans up the world objects' module.
void cleanup();

} // namespace modules::levelBuilder
