#pragma once
// The level-data generator: assembles the level-data document from one challenge file per challenge.
#include <nlohmann/json.hpp>

namespace modules::levelDataClass {

/// The document built from "challenge_data/<pack>-<challenge>.csv" in the resource directory, packs 1 to
/// totalLevels, challenge numbers 1 to maxChallangesPerLvl; missing numbers close up, so files 1, 2 and 4
/// become challenges 1, 2 and 3. Training lists stay empty.
nlohmann::json buildLevelData();

/// Builds the document and saves it as "levelData.json" in the documents directory; false when it
/// could not be written.
bool createLevelData();

} // namespace modules::levelDataClass
