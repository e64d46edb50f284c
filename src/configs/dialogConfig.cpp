/*
 * Finds a challenge's tutorial and hint pages in a fixed table, using the key that levelNames
 * builds.
 */
#include "configs/dialogConfig.h"

#include "configs/levelNames.h"

namespace configs::dialogConfig {

const std::map<std::string, DialogEntry, std::less<>>& challengeConfig() {
    static const std::map<std::string, DialogEntry, std::less<>> table{
        {"1-1", {1, 1}},
        {"1-2", {std::nullopt, 2}},
        {"1-3", {3, 3}},
        {"1-4", {std::nullopt, 4}},
    };
    return table;
}

// Challenge 1-2 gives an entry whose trainingID is empty, while 1-5 gives no entry at all.
std::optional<DialogEntry> entryFor(int level, int challenge) {
    const auto& table = challengeConfig();
    if (auto it = table.find(levelNames::challengeKey(level, challenge)); it != table.end()) return it->second;
    return std::nullopt;
}

} // namespace configs::dialogConfig
