#pragma once
// Persistence: whole records as JSON files, the player record and the level data held for the run.
// Nothing here throws; failures are values and debug-log lines.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/files/files.h"

namespace modules::dataSave {

inline constexpr std::string_view gameDataFile = "gameData.json";                   // documents
inline constexpr std::string_view shippedLevelDataFile = "level_data/levelData.json";  // resource
inline constexpr std::string_view workingLevelDataFile = "levelData.json";            // documents

/// False selects plain JSON files. Any other value (the value before the start-up sets it to false)
/// selects the scrambled form.
extern bool isEncrypted;

/// The player record loaded at start-up, changed in place and written whole at each save point.
nlohmann::json& gameData();
/// The level-data document: a list of packs, each {"levelData": [...], "trainingLevelData": [...]}.
nlohmann::json& levelData();

/// Writes `record` whole as JSON into `name` inside `directory`, replacing the old file atomically, and
/// returns true. False, with nothing written, when the file cannot be written (a missing directory
/// included). The player record also keeps its last good copy beside it, as "gameData.json.bak".
bool saveTable(const nlohmann::json& record, std::string_view name,
               platform::Dir directory = platform::Dir::documents);

/// The record stored in `name` inside `directory`. For a missing file: a new record
/// {"gameData": {"init": 1}}, which is first saved under `name` in the documents directory. No value for
/// a file that cannot be read or whose text is not JSON.
std::optional<nlohmann::json> loadTable(std::string_view name,
                                        platform::Dir directory = platform::Dir::documents);

/// The scrambled form of a text and back; characters outside the printable range stay as they are.
std::string scramble(std::string_view text);
std::string unscramble(std::string_view text);

/// Builds the first-run contents into `record` (keeping what else it holds, such as the stub's
/// "gameData" entry): one "levels" entry per pack of `levels` and one "playData" entry per challenge of
/// each pack's "levelData" list; `language` is the code stored in the options.
void buildDefaults(nlohmann::json& record, const nlohmann::json& levels, std::string_view language);

/// Adds first-run entries for whatever an older record lacks (packs, challenges, options, counters),
/// never changing a value that is there. True when something was added.
bool completeRecord(nlohmann::json& record, const nlohmann::json& levels, std::string_view language);

struct StartupResult {
    bool firstRun = false;          // the first-run defaults were built and saved
    std::string language;           // the language code stored in the record's options
    bool recordDamaged = false;     // a damaged player record was set aside
    bool restoredFromBackup = false;  // ...and its last good copy was used
};

/// The data part of the start-up, in order: loads the shipped level data (in developer mode the
/// working copy in the documents directory, made from the shipped one when it is missing); loads the
/// player record, setting a damaged one aside and falling back to its last good copy or to the
/// first-run defaults; builds and saves the defaults on a first run (`language` = the code chosen from
/// the device), otherwise completes an older record once and sets TOUCHSENSITIVITY from its options.
/// The caller then applies `language` of the result when it is not a first run. Reads isEncrypted,
/// which the caller sets first.
StartupResult loadAtStartup(std::string_view language);

/// Adds one to the record's count of openings ("appOpened"); a count that is not a whole number in
/// range starts again.
void countOpening();

/// Pack `pack`'s progress entry of gameData (pack numbers from 1); nullptr when there is none.
nlohmann::json* levelEntry(int pack);
/// The progress entry of challenge `challenge` of pack `pack` (both from 1); nullptr when there is none.
nlohmann::json* playData(int pack, int challenge);
/// The challenge record of `challenge` of pack `pack` in the level data (both from 1), or of the pack's
/// training list; nullptr when there is none.
const nlohmann::json* challengeRecord(int pack, int challenge, bool training = false);
/// How many challenges pack `pack` lists in the level data; 0 for a pack that is not there.
int challengeCount(int pack);

} // namespace modules::dataSave
