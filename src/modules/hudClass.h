#pragma once
// The play's HUD: the live star rating (three stars at the top left that fly off one by one as the play
// takes too long or uses too many shapes) and the covered target zones out of all. One HUD for the run,
// built afresh for each play by create(), which reads the current per-play table for the limits and
// the shape count.
#include <memory>
#include <optional>

#include "platform/display/displayObject.h"

namespace modules::hudClass {

// The top of the play screen, in content units below the screen top: a row of small icons (radius 18)
// over a row of numbers, both clear of the boxes of a queue at the top.
inline constexpr double iconRow = 20;
inline constexpr double numberRow = 58;

struct Options {
    bool training = false; // a training entry shows and rates no stars
    double targetX = 368;  // the centre of the target icon and count
};

/// Builds the HUD's group inside `parent` for the current play: the stars, the target icon and the text
/// "0 / 0". Replaces the HUD of an earlier create.
std::shared_ptr<platform::Group> create(platform::Group* parent, Options options = {});

/// Rates the play from its time (`seconds`, given by the clock) and its shape count (given by a shape
/// drop: no seconds). The rating only ever falls; each star above a new, lower rating flies off with a
/// "swoosh". Nothing before create() or after cleanup().
void updateStars(std::optional<double> seconds = std::nullopt);
/// Shows "active/total"; the text pulses when the covered count changed.
void updateTargets(int active, int total);
/// The live rating, 3 at the start of a play.
int starsReward();
/// Stops the HUD's animations and lets go of the per-play table and the group.
void cleanup();

} // namespace modules::hudClass
