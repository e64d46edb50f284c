/*
 * Walks packs and challenge numbers in two nested loops, collects what importData::getFile returns
 * for each file that exists, and hands the finished array to dataSave.
 */
#include "modules/levelDataClass.h"

#include <string>

#include "appState.h"
#include "modules/checkForFile.h"
#include "modules/dataSave.h"
#include "modules/importData.h"

namespace modules::levelDataClass {

nlohmann::json buildLevelData() {
    nlohmann::json doc = nlohmann::json::array();
    for (int p = 1; p <= appState().totalLevels; ++p) {
        nlohmann::json challenges = nlohmann::json::array();
        for (int c = 1; c <= appState().maxChallangesPerLvl; ++c) {
            std::string name = "challenge_data/" + std::to_string(p) + "-" + std::to_string(c) + ".csv";
            if (checkForFile::doesFileExist(name))
                challenges.push_back(importData::getFile(name, platform::Dir::resource));
        }
        // A pack without files still gets an entry, so pack p stays at array index p - 1.
        doc.push_back({{"levelData", std::move(challenges)}, {"trainingLevelData", nlohmann::json::array()}});
    }
    return doc;
}

bool createLevelData() { return dataSave::saveTable(buildLevelData(), dataSave::workingLevelDataFile); }

} // namespace modules::levelDataClass
