#pragma once
// Which challenges have a tutorial page before play and a hint page after a win short of three stars.
#include <map>
#include <optional>
#include <string>

namespace configs::dialogConfig {

struct DialogEntry {
    std::optional<int> trainingID; // the tutorial page shown before play
    std::optional<int> hintID;     // the hint page shown after a win below three stars
    friend bool operator==(const DialogEntry&, const DialogEntry&) = default;
};

/// The pages by challenge key ("1-1", ...); a challenge without an entry has neither page.
const std::map<std::string, DialogEntry, std::less<>>& challengeConfig();

/// The entry of challenge `challenge` of pack `level`; no value when it has no pages.
std::optional<DialogEntry> entryFor(int level, int challenge);

} // namespace configs::dialogConfig
