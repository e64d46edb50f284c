/*
 * Scores a won play, merges it into the player record and captures the screen for the result card.
 * The functions keep no state of their own: rate turns time and shape count into stars,
 * updateRecord stores them, and unlockNext reads the stored stars back through earnedStars. A win
 * therefore counts towards the next pack only if updateRecord ran before unlockNext. Missing or
 * malformed parts of the record count as zero or are skipped.
 */
#include "modules/gameOver.h"

#include <cmath>
#include <cstdio>

#include "config.h"
#include "modules/levelStats.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/files/files.h"
#include "platform/log.h"

namespace modules::gameOver {

using nlohmann::json;

namespace {

double number(const json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_number() ? it->get<double>() : 0;
}

std::string twoDigits(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02.f", v);
    return buf;
}

} // namespace

int rate(const Limits& limits, double seconds, int shapes) {
    int stars = 1;
    if (limits.byTime()) {
        if (seconds <= limits.time2()) stars = 2;
        if (seconds <= limits.time3()) stars = 3;
    }
    if (limits.byShapes()) {
        // Shapes are checked last and overwrite the time's stars, downwards too. With time limits
        // {20, 40} and shape limits {3, 5}, 15 seconds and 4 shapes give 3 stars by time, then 2
        // by shapes; with 6 shapes the 3 stand.
        if (shapes <= limits.shape2()) stars = 2;
        if (shapes <= limits.shape3()) stars = 3;
    }
    return stars;
}

std::string bestTimeText(double t) {
    // Written as a negation so that a NaN ends here too, along with zero and negative times.
    if (!(t > 0)) return "00:00";
    // 3725.9 gives 1 hour, then 2 minutes from the 62 whole ones, then 5 seconds from the 5.9
    // left: "01:02:05".
    const double hours = std::floor(t / 3600);
    const double minutes = std::floor(t / 60 - hours * 60);
    const double seconds = std::floor(t - hours * 3600 - minutes * 60);
    std::string text = twoDigits(minutes) + ":" + twoDigits(seconds);
    return hours > 0 ? twoDigits(hours) + ":" + text : text;
}

void updateRecord(json& play, const Limits& limits, int rating, double seconds, int shapes) {
    if (!play.is_object()) play = json::object();
    if (limits.byShapes()) {
        const double best = number(play, "bestShapes");
        // A stored 0 reads as no best yet, so the first win is written whatever its count.
        if (shapes < best || best == 0) play["bestShapes"] = shapes;
        // A true best of 0 would look like no best and be overwritten above by, say, a later 4.
        // Where the three-star limit is 0, three stars, old or new, put the 0 back.
        if (limits.shape3() == 0 && (number(play, "bestStars") == 3 || rating == 3)) play["bestShapes"] = 0;
    } else {
        const double best = number(play, "rawTime");
        if (seconds < best || best == 0) {
            play["rawTime"] = seconds;
            play["bestTime"] = bestTimeText(seconds);
        }
    }
    play["bestStars"] = std::max(static_cast<int>(number(play, "bestStars")), rating);
    play["didPlay"] = true;
}

int earnedStars(const json& gameData) {
    int total = 0;
    auto levels = gameData.find("levels");
    if (levels == gameData.end() || !levels->is_array()) return 0;
    for (const json& pack : *levels) {
        if (!pack.is_object()) continue;
        auto plays = pack.find("playData");
        if (plays == pack.end() || !plays->is_array()) continue;
        for (const json& play : *plays)
            if (play.is_object()) total += static_cast<int>(number(play, "bestStars"));
    }
    return total;
}

bool unlockNext(json& gameData, int level) {
    const int next = level + 1;
    auto levels = gameData.find("levels");
    // Packs count from 1 and the array from 0, so winning in level 1 opens index 1. The lower
    // bound turns away level 0 and below before the index is formed.
    if (next < 2 || next > levelStats::packCount || levels == gameData.end() || !levels->is_array() ||
        static_cast<size_t>(next) > levels->size())
        return false;
    json& pack = (*levels)[static_cast<size_t>(next - 1)];
    if (!pack.is_object()) return false;
    if (auto u = pack.find("unlocked"); u != pack.end() && u->is_boolean() && u->get<bool>()) return false;
    if (earnedStars(gameData) < levelStats::level(next).starsToUnlock) return false;
    pack["unlocked"] = true;
    return true;
}

bool saveWinScreenshot() {
    platform::files::remove(winPicture, platform::Dir::caches);
    auto* renderer = platform::display::renderer();
    if (!renderer) {
        platform::log::warn("win picture: no renderer to capture the screen with");
        return false;
    }
    const auto screen = config::screen();
    auto group = platform::newGroup(nullptr);
    // The border exceeds the visible screen by 35 units each way, which leaves about 17.5 on each
    // side of the centred capture.
    auto border = platform::newRect(group.get(), config::contentWidth / 2, config::contentHeight / 2,
                                    screen.visibleWidth + 35, screen.visibleHeight + 35);
    border->setFillColor({1, 1, 1, 1});
    group->isVisible = false;  // kept out of its own capture
    auto capture = renderer->captureScreen(group.get());
    group->isVisible = true;
    bool ok = false;
    if (capture) {
        capture->x = border->x;
        capture->y = border->y;
        ok = renderer->saveObject(*group, platform::files::pathFor(winPicture, platform::Dir::caches),
                                  {0, 0, 0, 0});
    }
    group->removeSelf();
    if (!ok) {
        platform::log::warn("win picture: the screen could not be saved; the card shows none");
        // Clears whatever a failed save may have left behind, so the card does not find a broken
        // picture.
        platform::files::remove(winPicture, platform::Dir::caches);
    }
    return ok;
}

} // namespace modules::gameOver
