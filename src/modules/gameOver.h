#pragma once
// The result of a won play: its star rating against the challenge's time or shape limits, the
// challenge's play record that never worsens, and the next pack opened once the star total reaches
// its threshold. The play's gameOver (in the play scene's result hook) runs these on the player record.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace modules::gameOver {

/// A challenge's limits: {three-star, two-star}. A two-star shape limit of 0 means no shape target,
/// a three-star time limit of 0 no time target.
struct Limits {
    std::vector<double> shapeTarget;
    std::vector<double> timeTarget;

    double shape3() const { return shapeTarget.size() > 0 ? shapeTarget[0] : 0; }
    double shape2() const { return shapeTarget.size() > 1 ? shapeTarget[1] : 0; }
    double time3() const { return timeTarget.size() > 0 ? timeTarget[0] : 0; }
    double time2() const { return timeTarget.size() > 1 ? timeTarget[1] : 0; }
    bool byShapes() const { return shape2() != 0; }
    bool byTime() const { return time3() != 0; }
};

/// One to three stars for a win in `seconds` with `shapes` taken from the queue. Each limit counts as
/// met when equalled. With both limits, a shape count within the two-star limit decides; one above it
/// leaves the time's rating.
int rate(const Limits& limits, double seconds, int shapes);

/// The stored best-time text: "00:00" for 0, else "mm:ss", or "hh:mm:ss" from an hour on; each part
/// two digits, cut down.
std::string bestTimeText(double seconds);

/// Writes this win into the challenge's play record: the time (time-scored challenges) or the shape
/// count (shape-scored ones) when it is the best so far, the better star count, and didPlay.
void updateRecord(nlohmann::json& playRecord, const Limits& limits, int rating, double seconds, int shapes);

/// The sum of bestStars over every play record of every pack of the player record.
int earnedStars(const nlohmann::json& gameData);

/// Opens pack `level` + 1 when the player record has it, it is still locked and the star total
/// reaches its threshold; true when this call opened it.
bool unlockNext(nlohmann::json& gameData, int level);

/// The win's picture in the caches directory, read by the level-complete card and its share.
inline constexpr const char* winPicture = "win.jpeg";

/// Saves the screen as it is now, framed by a white border, as "win.jpeg" in the caches directory.
/// The previous win's picture is removed first, so a failed save leaves no picture at all (never
/// another challenge's). True when the picture was written.
bool saveWinScreenshot();

} // namespace modules::gameOver
