#pragma once
// One play of a shipped challenge for the solver: moves (drop a queue shape, carry a world object, tap a
// queue item) turned into the touches a player would make, the win and its stars as the game rates them.
#include <optional>
#include <string>
#include <vector>

#include "modules/importData.h"

namespace solver {

using Record = modules::importData::ChallengeRecord;

double num(const std::string& text);

/// Engine time after the start-up at which a solution's play is entered, once the cross-fade into the
/// menu has ended; a solution replays alike only from the same moment (the replay test uses it too).
inline constexpr double playEntryMs = 400;

struct Move {
    /// use: a nail or eliminate item pulled out of its box, its crosshair let go at the point.
    enum class Kind { drop, drag, tap, use } kind = Kind::drop;
    int index = 1;  // queue row (drop, tap, use) or object number from 1 (drag)
    double x = 0, y = 0;  // world point where it is let go
    int box = 0;    // when not 0: the queue box to take from, whatever row it holds
};

/// A touch on the screen, `ms` after the play began.
struct Touch {
    double ms = 0;
    std::string phase;
    int id = 1;
    double x = 0, y = 0;
};

struct Outcome {
    bool won = false;
    bool movesDone = false;  // every move could be made
    int covered = 0;         // target zones covered once the last move has settled
    int targets = 0;
    int stars = 0;
    int shapes = 0;
    double seconds = 0;
    std::vector<Touch> touches;
};

/// The record of challenge "pack-n" from the built level data, empty when it is not shipped.
Record shippedRecord(const std::string& key);
/// Stars for a win with `shapes` shapes after `seconds`, as the win result rates it.
int rate(const Record& record, int shapes, double seconds);

/// Plays challenge `key` through the real play scene when the game has one, else in the play's world
/// alone. `shots`: when not empty, a screenshot after every move and at the end, named from it.
/// `finish`: false stops once the last move has settled (no wait for the win).
Outcome play(const std::string& key, const Record& record, const std::vector<Move>& moves, const std::string& shots = {},
             bool finish = true);
/// `shots`: when not empty, a screenshot of the end, named from it.
Outcome replay(const std::string& key, const Record& record, const std::vector<Touch>& touches,
               const std::string& shots = {});
/// Whether play and replay go through the real play scene.
bool playScene();

/// One line of a solution file, and back; a comment or a broken line reads as nothing.
std::string formatTouch(const Touch& t);
std::optional<Touch> parseTouch(const std::string& line);
/// The touches as a solution file holds them (times and points rounded as written).
std::vector<Touch> asWritten(const std::vector<Touch>& touches);

}  // namespace solver
